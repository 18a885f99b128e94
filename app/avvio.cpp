// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avvio.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "files/scrittura.h"
#include "window/qvl_base.h"

namespace quintavelo {

void imposta_identita() {
    // The file dialog's initial folder is the one setting, kept under this name.
    QCoreApplication::setOrganizationName(QStringLiteral("quintavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("quintavelo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUINTAVELO_VERSIONE));
    // so that a desktop matches the window to the installed entry and its icon
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quintavelo.quintavelo"));
}

namespace {

// Waits for the window's first exposure, then queues the load: the render
// then takes the size the desktop gave the window, and runs from the event
// pump as a click on "CARICA" would, not inside the exposure.
class apertura : public QObject {
public:
    apertura(qvl_base& finestra, percorso_file file) : QObject(&finestra), finestra_(&finestra), file_(std::move(file)) {}
    void avvia() {
        QWindow* w = finestra_->windowHandle();
        if (w && w->isExposed()) return carica();
        if (w) w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed()) {
            o->removeEventFilter(this);
            carica();
        }
        return false;
    }

private:
    void carica() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (finestra_) finestra_->file.carica_file(file_);
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    QPointer<qvl_base> finestra_;
    percorso_file file_;
};

}  // namespace

void apri_all_avvio(qvl_base& finestra, const percorso_file& file) {
    if (file.vuoto()) return;
    (new apertura(finestra, file))->avvia();
}

}  // namespace quintavelo
