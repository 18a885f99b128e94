// SPDX-License-Identifier: GPL-3.0-or-later
#include "immagine/superficie_immagine.h"

#include <QPainter>

namespace quintavelo {

superficie_immagine::superficie_immagine(int larghezza, int altezza, bool nera)
    : immagine_(std::max(larghezza, 0), std::max(altezza, 0), QImage::Format_RGB32), da_annerire_(true) {
    if (nera) annerisci();
}

void superficie_immagine::unita_pixel() {
    in_pixel_ = true;
    asse_x_ = asse_y_ = asse{};
    sinistra_ = alto_ = 0;
    scala_x_ = scala_y_ = 1;
}

void superficie_immagine::imposta_coordinate(double sinistra, double alto, double destra, double basso) {
    in_pixel_ = false;
    const int w = immagine_.width(), h = immagine_.height();
    asse_x_ = asse_pixel::tra(sinistra, destra, w);
    asse_y_ = asse_pixel::tra(alto, basso, h);
    sinistra_ = sinistra;
    alto_ = alto;
    scala_x_ = destra != sinistra ? w / (destra - sinistra) : 0;
    scala_y_ = basso != alto ? h / (basso - alto) : 0;
}

void superficie_immagine::punto(float x, float y, colore c) {
    annerisci();
    const int colonna = colonna_pixel(x), riga = riga_pixel(y);
    if (colonna < 0 || riga < 0) return;
    reinterpret_cast<QRgb*>(immagine_.scanLine(riga))[colonna] = qRgb(c.r, c.g, c.b);
}

QRgb* superficie_immagine::riga_di(float y) {
    annerisci();
    const int riga = riga_pixel(y);
    return riga >= 0 ? reinterpret_cast<QRgb*>(immagine_.scanLine(riga)) : nullptr;
}

void superficie_immagine::riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) {
    QRgb* const riga = riga_di(y);
    QRgb* const avanti = riga_di(y_avanti);
    for (int i = 0; i < n; ++i) {
        const int c = colonna_pixel(x[i]);
        if (c < 0) {
            salta_valori(valori_avanzamento);  // values nobody sees
            continue;
        }
        if (riga) riga[c] = qRgb(colori[i].r, colori[i].g, colori[i].b);
        if (avanti) {
            const std::uint32_t k1 = prossimo_24();
            const std::uint32_t k2 = prossimo_24();
            const std::uint32_t k3 = prossimo_24();
            avanti[c] = qRgb(canale_24(k1), canale_24(k2), canale_24(k3));
        } else {
            salta_valori(valori_avanzamento);
        }
    }
}

void superficie_immagine::ridimensiona(int larghezza, int altezza) {
    larghezza = std::max(larghezza, 0);
    altezza = std::max(altezza, 0);
    if (larghezza == immagine_.width() && altezza == immagine_.height()) return;
    annerisci();
    QImage nuova(larghezza, altezza, QImage::Format_RGB32);
    nuova.fill(Qt::black);
    {
        QPainter p(&nuova);
        p.drawImage(0, 0, immagine_);
    }
    immagine_ = std::move(nuova);
}

void superficie_immagine::inizia_righe(const colore* colori, std::size_t voci, bool ogni_pixel) {
    if (ogni_pixel)
        da_annerire_ = false;
    else
        annerisci();
    tavola_righe_.resize(voci);
    for (std::size_t n = 0; n < voci; ++n) tavola_righe_[n] = qRgb(colori[n].r, colori[n].g, colori[n].b);
    righe_ = immagine_.bits();  // detaches here, once, not in the threads
    passo_righe_ = immagine_.bytesPerLine();
}

QPointF superficie_immagine::in_coordinate(QPointF pixel) const {
    if (in_pixel_ || scala_x_ == 0 || scala_y_ == 0) return pixel;
    return {sinistra_ + pixel.x() / scala_x_, alto_ + pixel.y() / scala_y_};
}

}  // namespace quintavelo
