// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "SALVA" and "CARICA": the file dialog CommonDialog1, its initial folder
// (the program's one setting) and the message that says why a command failed.

#include <QString>
#include <functional>

class QWidget;

namespace quintavelo {

class qvl_base;

class comandi_file {
public:
    explicit comandi_file(qvl_base& finestra) : finestra_(finestra) {}

    // Saves the parameter set and the picture beside it under a chosen name;
    // a failure, or a warning of a save that succeeded, goes to the message.
    void salva();
    // Loads a chosen parameter file, shows it, selects its scheme and renders it.
    void carica();

    // The file dialog of the save (salvataggio) and load commands: the full
    // path chosen, or an empty text for a cancel.
    using funzione_dialogo = std::function<QString(QWidget* genitore, bool salvataggio)>;
    // Tells the user why a command failed.
    using funzione_messaggio = std::function<void(QWidget* genitore, const QString& testo)>;
    void imposta_dialogo(funzione_dialogo f) { dialogo_ = std::move(f); }
    void imposta_messaggio(funzione_messaggio f) { messaggio_ = std::move(f); }

    // The default dialog, CommonDialog1: modal, one file type, no default
    // extension, an empty name, starting in cartella_iniziale().
    static QString dialogo_file(QWidget* genitore, bool salvataggio);
    // The default message: a modal warning box.
    static void messaggio_errore(QWidget* genitore, const QString& testo);
    // The dialog's initial folder: the setting chiave_cartella (default
    // "c:\quintavelo"), or the home folder where that folder does not exist.
    static QString cartella_iniziale();
    static constexpr const char* chiave_cartella = "cartella_iniziale";

private:
    qvl_base& finestra_;
    funzione_dialogo dialogo_ = &comandi_file::dialogo_file;
    funzione_messaggio messaggio_ = &comandi_file::messaggio_errore;
};

}  // namespace quintavelo
