// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tassello_colore.h"

#include <QPainter>

namespace quintavelo {

// No background of its own: an oval's corners show what lies below it.
tassello_colore::tassello_colore(QWidget* genitore, const char* nome, forma f, QRect r, QColor c)
    : QWidget(genitore), forma_(f), colore_(c) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(r);
}

void tassello_colore::imposta_colore(const QColor& c) {
    if (c == colore_) return;
    colore_ = c;
    update();
}

void tassello_colore::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(colore_);
    if (forma_ == forma::rettangolo) {
        p.drawRect(rect());
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(QRectF(rect()));
    }
}

}  // namespace quintavelo
