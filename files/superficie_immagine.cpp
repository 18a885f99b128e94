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

float superficie_immagine::casuale() {
    // xorshift64*: the top 24 bits give a float uniform in [0, 1)
    stato_ ^= stato_ >> 12;
    stato_ ^= stato_ << 25;
    stato_ ^= stato_ >> 27;
    const std::uint64_t v = stato_ * 0x2545F4914F6CDD1Dull;
    // 24 bits: exact in a float (through 32 bits, the quick conversion)
    return static_cast<float>(static_cast<std::int32_t>(v >> 40)) * (1.0f / 16777216.0f);
}

void superficie_immagine::ridimensiona(int larghezza, int altezza) {
    larghezza = std::max(larghezza, 0);
    altezza = std::max(altezza, 0);
    if (larghezza == immagine_.width() && altezza == immagine_.height()) return;
    QImage nuova(larghezza, altezza, QImage::Format_RGB32);
    nuova.fill(Qt::black);
    {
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
