#include "window/superficie_finestra.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace quintavelo {

superficie_finestra::superficie_finestra(QWidget& finestra, int larghezza, int altezza)
    : superficie_immagine(larghezza, altezza), finestra_(finestra) {}

void superficie_finestra::misura_righe() {
    // The mapping is linear: two device rows give its offset and slope.
    const double u0 = in_coordinate(QPointF(0, 0)).y();
    const double u1 = in_coordinate(QPointF(0, 1)).y();
    riga_per_unita_ = u1 != u0 ? 1.0 / (u1 - u0) : 0;
    riga_0_ = -u0 * riga_per_unita_;
}

void superficie_finestra::unita_pixel() {
    superficie_immagine::unita_pixel();
    misura_righe();
}

void superficie_finestra::imposta_coordinate(double sinistra, double alto, double destra, double basso) {
    superficie_immagine::imposta_coordinate(sinistra, alto, destra, basso);
    misura_righe();
}

void superficie_finestra::punto(float x, float y, colore c) {
    superficie_immagine::punto(x, y, c);
    segna_riga(y);
}

void superficie_finestra::riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) {
    superficie_immagine::riga_campioni(x, n, y, y_avanti, colori);
    if (n == 0) return;
    segna_riga(y);
    segna_riga(y_avanti);
}

void superficie_finestra::segna_riga(float y) {
    // A row either side covers the rounding of this estimate.
    const double r = riga_0_ + y * riga_per_unita_;
    if (!std::isfinite(r)) return;
    const int riga = static_cast<int>(std::clamp(std::floor(r), -2.0, immagine_.height() + 1.0));
    if (prima_ > ultima_) {
        prima_ = riga - 1;
        ultima_ = riga + 1;
    } else {
        prima_ = std::min(prima_, riga - 1);
        ultima_ = std::max(ultima_, riga + 1);
    }
}

void superficie_finestra::cedi_eventi() {
    if (prima_ <= ultima_) {
        finestra_.update(QRect(0, prima_, immagine_.width(), ultima_ - prima_ + 1));
        prima_ = 1;
        ultima_ = 0;
    }
    QCoreApplication::processEvents();
}

void superficie_finestra::bip() {
    ++bip_;
    QApplication::beep();
}

}  // namespace quintavelo
