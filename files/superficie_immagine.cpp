/*
 * Draws coloured points into an in-memory picture, addressed in pixels or in coordinates mapped
 * onto it by an origin and a scale per axis. Setting the coordinates derives those scales from the
 * picture's current size; point and row drawing apply them, and the reverse conversion divides by
 * them. Whatever falls outside the picture is dropped. A resize keeps the scales as they were, so
 * the coordinates must be set again for the new size.
 */
#include "files/superficie_immagine.h"

#include <QPainter>
#include <cmath>

namespace quintavelo {

superficie_immagine::superficie_immagine(int larghezza, int altezza)
    : immagine_(std::max(larghezza, 0), std::max(altezza, 0), QImage::Format_RGB32) {
    immagine_.fill(Qt::black);
}

void superficie_immagine::unita_pixel() {
    in_pixel_ = true;
    sinistra_ = alto_ = 0;
    scala_x_ = scala_y_ = 1;
}

// With a width of 200 and x from -1 to 1 the scale is 100: x = 0 lands in column 100, while x = 1
// gives 200 and is outside. If basso is below alto the scale is negative, and y grows upwards.
void superficie_immagine::imposta_coordinate(double sinistra, double alto, double destra, double basso) {
    in_pixel_ = false;
    sinistra_ = sinistra;
    alto_ = alto;
    // A degenerate span (an area under 2 pixels) maps nothing.
    scala_x_ = destra != sinistra ? immagine_.width() / (destra - sinistra) : 0;
    scala_y_ = basso != alto ? immagine_.height() / (basso - alto) : 0;
}

void superficie_immagine::punto(float x, float y, colore c) {
    if (scala_x_ == 0 || scala_y_ == 0) return;
    // The pixel is the floor of the scaled position; inside the picture
    // (0 <= v < size, which also turns NaN away) that is the truncation.
    const double px = (x - sinistra_) * scala_x_;
    const double py = (y - alto_) * scala_y_;
    if (!(px >= 0 && px < immagine_.width() && py >= 0 && py < immagine_.height())) return;
    auto* riga = reinterpret_cast<QRgb*>(immagine_.scanLine(static_cast<int>(py)));
    riga[static_cast<int>(px)] = qRgb(c.r, c.g, c.b);
}

// The caller must rule out a zero scale first: it would send every finite y to row 0.
QRgb* superficie_immagine::riga_di(float y) {
    const double py = (y - alto_) * scala_y_;
    if (!(py >= 0 && py < immagine_.height())) return nullptr;
    return reinterpret_cast<QRgb*>(immagine_.scanLine(static_cast<int>(py)));
}

// Each sample moves the generator on by three steps, drawn or not, so the later random colours
// don't depend on which samples were visible. If both y fall in the same row, the random colour
// overwrites the sample's.
void superficie_immagine::riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) {
    QRgb* const riga = scala_y_ != 0 ? riga_di(y) : nullptr;
    QRgb* const avanti = scala_y_ != 0 ? riga_di(y_avanti) : nullptr;
    const int w = immagine_.width();
    for (int i = 0; i < n; ++i) {
        // the mapping of punto: inside the picture the floor is the truncation
        const double px = (x[i] - sinistra_) * scala_x_;
        if (!(scala_x_ != 0 && px >= 0 && px < w)) {
            stato_ += 3 * passo_;  // three values nobody sees
            continue;
        }
        const int c = static_cast<int>(px);
        if (riga) riga[c] = qRgb(colori[i].r, colori[i].g, colori[i].b);
        if (avanti) {
            const std::uint32_t k1 = prossimo_24();
            const std::uint32_t k2 = prossimo_24();
            const std::uint32_t k3 = prossimo_24();
            avanti[c] = qRgb(canale_24(k1), canale_24(k2), canale_24(k3));
        } else {
            stato_ += 3 * passo_;
        }
    }
}

void superficie_immagine::ridimensiona(int larghezza, int altezza) {
    larghezza = std::max(larghezza, 0);
    altezza = std::max(altezza, 0);
    if (larghezza == immagine_.width() && altezza == immagine_.height()) return;
    QImage nuova(larghezza, altezza, QImage::Format_RGB32);
    nuova.fill(Qt::black);
    {
        // The old picture stays at the top left, cropped or bordered in black, never stretched.
        // The inner block ends the painter before its image is moved.
        QPainter p(&nuova);
        p.drawImage(0, 0, immagine_);
    }
    immagine_ = std::move(nuova);
}

QPointF superficie_immagine::in_coordinate(QPointF pixel) const {
    if (in_pixel_ || scala_x_ == 0 || scala_y_ == 0) return pixel;
    return {sinistra_ + pixel.x() / scala_x_, alto_ + pixel.y() / scala_y_};
}

}  // namespace quintavelo
