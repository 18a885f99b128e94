#include <QApplication>

#include "window/qvl_base.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The file dialog's initial folder is the one setting, kept under this name.
    QApplication::setOrganizationName(QStringLiteral("quintavelo"));
    QApplication::setApplicationName(QStringLiteral("quintavelo"));
    quintavelo::qvl_base finestra;
    finestra.show();
    // Closing the window during a pass stops the pass; the pump then ends.
    return app.exec();
}
