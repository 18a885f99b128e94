#include "window/pannello.h"

#include <QHideEvent>
#include <QShowEvent>
#include <utility>

#include "window/controlli.h"

namespace quintavelo {

pannello::pannello(QWidget* genitore, const char* nome, const char* didascalia, QRect r, QColor sfondo,
                   QColor colore_didascalia)
    : QGroupBox(QString::fromLatin1(didascalia), genitore) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(r);
    setFont(carattere_pesante(9.75));
    setAutoFillBackground(true);
    // A press on a panel's empty part is not a press on the picture.
    setAttribute(Qt::WA_NoMousePropagation);
    QPalette p = genitore->palette();
    p.setColor(QPalette::Window, sfondo);
    p.setColor(QPalette::WindowText, colore_didascalia);
    p.setColor(QPalette::Text, colore_didascalia);
    setPalette(p);
}

void pannello::hideEvent(QHideEvent* e) {
    QGroupBox::hideEvent(e);
    // only when this panel itself is hidden, not the window around it
    if (e->spontaneous() || !isHidden()) return;
    QWidget* finestra = window();
    QWidget* fuoco = finestra->focusWidget();
    if (!fuoco || !isAncestorOf(fuoco)) return;
    fuoco_ = fuoco;
    finestra->setFocus(Qt::OtherFocusReason);
}

void pannello::showEvent(QShowEvent* e) {
    QGroupBox::showEvent(e);
    if (e->spontaneous()) return;
    const QPointer<QWidget> fuoco = std::exchange(fuoco_, nullptr);
    QWidget* finestra = window();
    if (!fuoco || finestra->focusWidget() != finestra || !fuoco->isVisible() || !fuoco->isEnabled()) return;
    // an option given the focus back is not selected by it
    if (auto* o = qobject_cast<opzione*>(fuoco.data()))
        o->dai_fuoco_senza_scegliere();
    else
        fuoco->setFocus(Qt::OtherFocusReason);
}

}  // namespace quintavelo
