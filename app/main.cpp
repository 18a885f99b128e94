// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLocale>
#include <cstdio>

#include "app/avvio.h"
#include "app/linea_comando.h"
#include "app/traduzioni.h"
#include "files/lingua.h"
#include "window/qvl_base.h"

using namespace quintavelo;

int main(int argc, char* argv[]) {
    imposta_identita();
    linea_comando linea = leggi_linea_comando(argc, argv);
    if (linea.cosa != linea_comando::azione::finestra) {
        // help, version or a usage error: no display and no window, the
        // words read again with an application object, which they need
        QCoreApplication app(argc, argv);
        // in the user's language (LC_ALL, LC_MESSAGES, LANG, LANGUAGE)
        installa_traduzioni(app, QLocale());
        linea = leggi_linea_comando(argc, argv);
        const bool aiuto = linea.cosa == linea_comando::azione::testo;
        std::fputs(linea.testo.toLocal8Bit().constData(), aiuto ? stdout : stderr);
        return aiuto ? 0 : 1;
    }
    QApplication app(argc, argv);
    // without them Qt's dialogs simply speak English
    carica_traduzioni_qt(app);
    qvl_base finestra;
    finestra.show();
    apri_all_avvio(finestra, linea.file);
    // Closing the window during a pass stops the pass; the pump then ends.
    return app.exec();
}
