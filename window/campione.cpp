#include "window/campione.h"

#include <QPainter>

namespace quintavelo {

// No background of its own: an oval's corners show what lies below it.
campione::campione(forma f, QWidget* genitore) : QWidget(genitore), forma_(f) {}

void campione::imposta_colore(const QColor& c) {
    if (c == colore_) return;
    colore_ = c;
    update();
}

void campione::paintEvent(QPaintEvent*) {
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
