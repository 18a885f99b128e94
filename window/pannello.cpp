// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pannello.h"

#include <QApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QPainter>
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

QRect pannello::didascalia() const {
    const QFontMetrics fm(font());
    return QRect(8, 0, fm.horizontalAdvance(title()) + 4, fm.height());
}

QRect pannello::cornice() const {
    const int alto = didascalia().center().y();
    return QRect(0, alto, width(), height() - alto);
}

void pannello::paintEvent(QPaintEvent*) {
    // The ground is the palette's Window, filled exactly (autoFillBackground).
    QPainter p(this);
    // An etched frame, a dark line with a light one inside it, open where
    // the caption crosses its top edge.
    const QRect c = cornice();
    const QRect t = didascalia();
    const QPalette& sistema = QApplication::palette();
    for (int i = 0; i < 2; ++i) {
        const QRect r = c.adjusted(i, i, i - 1, i - 1);
        p.setPen(sistema.color(i == 0 ? QPalette::Dark : QPalette::Light));
        p.drawLine(r.left(), r.top(), t.left() - 1, r.top());
        p.drawLine(t.right() + 1, r.top(), r.right(), r.top());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(t, Qt::AlignCenter, title());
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
