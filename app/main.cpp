// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "app/traduzioni.h"
#include "window/qvl_base.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The file dialog's initial folder is the one setting, kept under this name.
    QApplication::setOrganizationName(QStringLiteral("quintavelo"));
    QApplication::setApplicationName(QStringLiteral("quintavelo"));
    // so that a desktop matches the window to the installed entry and its icon
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quintavelo.quintavelo"));
    // without them Qt's dialogs simply speak English
    quintavelo::carica_traduzioni_qt(app);
    quintavelo::qvl_base finestra;
    finestra.show();
    // Closing the window during a pass stops the pass; the pump then ends.
    return app.exec();
}
