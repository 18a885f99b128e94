// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/comandi_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "files/file_parametri.h"
#include "immagine/salvataggio.h"
#include "immagine/superficie_immagine.h"
#include "window/controlli.h"

namespace quintavelo {

void comandi_file::salva() {
    const QString percorso = dialogo_(&finestra_, true);
    if (percorso.isEmpty()) return;
    // A failed save writes nothing and leaves the panel as it was.
    const esito e = salva_vista(percorso, parametri_, immagine_.immagine());
    if (!e) {
        messaggio_(&finestra_, e.errore);
        return;
    }
    nascondi_();
    // saved, but something is left over that the user should know of
    if (!e.avviso.isEmpty()) messaggio_(&finestra_, e.avviso);
}

void comandi_file::carica() {
    const QString percorso = dialogo_(&finestra_, false);
    if (!percorso.isEmpty()) carica_file(percorso);
}

void comandi_file::carica_file(const percorso_file& percorso) {
    // Read into a copy: a file that cannot be loaded changes nothing at all.
    insieme_parametri letti = parametri_;
    if (const esito e = leggi_parametri(percorso, letti); !e) {
        messaggio_(&finestra_, e.errore);
        return;
    }
    nascondi_();
    parametri_ = letti;
    mostra_e_disegna_();
}

QString comandi_file::cartella_iniziale() {
    const QString cartella =
        QSettings().value(QLatin1String(chiave_cartella), QStringLiteral("c:\\quintavelo")).toString();
    const QFileInfo info(cartella);
    return info.isAbsolute() && info.isDir() ? cartella : QDir::homePath();
}

void comandi_file::messaggio_errore(QWidget* genitore, const QString& testo) {
    QMessageBox m(QMessageBox::Warning, QStringLiteral("QUINTAVELO"), testo, QMessageBox::Ok, genitore);
    // a file name with markup in it is shown as it is, not as markup
    m.setTextFormat(Qt::PlainText);
    m.setFont(carattere_stretto(9.75));
    m.exec();
}

}  // namespace quintavelo
