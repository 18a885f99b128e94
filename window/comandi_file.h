// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "SALVA" and "CARICA": the file dialog CommonDialog1, its initial folder
// (the program's one setting) and the message that says why a command failed.

#include <QString>
#include <functional>

#include "engine/parametri.h"
#include "files/scrittura.h"
#include "window/dialogo_comune.h"

class QWidget;

namespace quintavelo {

class superficie_immagine;

class comandi_file {
public:
    // What the commands act on: the window (the dialog's and the messages'
    // parent), its parameter set and its picture. nascondi hides the command
    // panel once a command has succeeded; mostra_e_disegna shows a loaded set
    // in the controls and renders it.
    comandi_file(QWidget& finestra, insieme_parametri& parametri, const superficie_immagine& immagine,
                 std::function<void()> nascondi, std::function<void()> mostra_e_disegna)
        : finestra_(finestra), parametri_(parametri), immagine_(immagine), nascondi_(std::move(nascondi)),
          mostra_e_disegna_(std::move(mostra_e_disegna)), comune_(finestra) {}

    // Saves the parameter set and the picture beside it under a chosen name;
    // a failure, or a warning of a save that succeeded, goes to the message.
    void salva();
    // Loads a chosen parameter file, then shows and renders it.
    void carica();
    // What carica does once the file is chosen (for a file named at start-up).
    void carica_file(const percorso_file& percorso);

    // The file dialog of the save (salvataggio) and load commands: the full
    // path chosen, or an empty text for a cancel.
    using funzione_dialogo = std::function<QString(QWidget* genitore, bool salvataggio)>;
    // Tells the user why a command failed.
    using funzione_messaggio = std::function<void(QWidget* genitore, const QString& testo)>;
    void imposta_dialogo(funzione_dialogo f) { dialogo_ = std::move(f); }
    void imposta_messaggio(funzione_messaggio f) { messaggio_ = std::move(f); }

    // The default message: a modal warning box.
    static void messaggio_errore(QWidget* genitore, const QString& testo);
    // The dialog's initial folder: the setting chiave_cartella (default
    // "c:\quintavelo"), or the home folder where that folder does not exist.
    static QString cartella_iniziale();
    static constexpr const char* chiave_cartella = "cartella_iniziale";

private:
    QWidget& finestra_;
    insieme_parametri& parametri_;
    const superficie_immagine& immagine_;
    std::function<void()> nascondi_, mostra_e_disegna_;
    // The default dialog, CommonDialog1: modal, one file type, no default
    // extension, an empty name, starting in cartella_iniziale().
    dialogo_comune comune_;
    funzione_dialogo dialogo_ = [this](QWidget*, bool salvataggio) {
        return comune_.scegli(salvataggio, cartella_iniziale());
    };
    funzione_messaggio messaggio_ = &comandi_file::messaggio_errore;
};

}  // namespace quintavelo
