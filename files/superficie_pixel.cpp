// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/superficie_pixel.h"

namespace quintavelo {

// Turns user coordinates into pixel positions and writes colours into rows that a derived class
// keeps. Setting a coordinate system fixes both axes for landing and a signed scale for the way
// back. Plots and sample rows put in any overdue black, then ask for the rows anew. A pass that
// paints rows directly must call inizia_righe first, which stores the row pointer and colour table
// dipingi_riga reads.
void superficie_pixel::unita_pixel() {
    in_pixel_ = true;
    asse_x_ = asse_y_ = asse_pixel{};
    sinistra_ = alto_ = 0;
    scala_x_ = scala_y_ = 1;
}

void superficie_pixel::imposta_coordinate(double sinistra, double alto, double destra, double basso) {
    in_pixel_ = false;
    const int w = larghezza_pixel(), h = altezza_pixel();
    asse_x_ = asse_pixel::tra(sinistra, destra, w);
    asse_y_ = asse_pixel::tra(alto, basso, h);
    sinistra_ = sinistra;
    alto_ = alto;
    // Edges -2 and 2 over 400 columns give a scale of 100, so in_coordinate takes pixel 100 back
    // to -1. Coinciding edges give 0, which in_coordinate tests before dividing.
    scala_x_ = destra != sinistra ? w / (destra - sinistra) : 0;
    scala_y_ = basso != alto ? h / (basso - alto) : 0;
}

void superficie_pixel::punto(float x, float y, colore c) {
    annerisci();
    const int colonna = colonna_pixel(x), riga = riga_pixel(y);
    if (colonna < 0 || riga < 0) return;
    std::ptrdiff_t passo = 0;
    righe_scrivibili(passo)[riga * passo + colonna] = pixel_di(c.r, c.g, c.b);
}

pixel_rgb* superficie_pixel::riga_di(float y) {
    annerisci();
    const int riga = riga_pixel(y);
    if (riga < 0) return nullptr;
    std::ptrdiff_t passo = 0;
    return righe_scrivibili(passo) + riga * passo;
}

void superficie_pixel::riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) {
    pixel_rgb* const riga = riga_di(y);
    pixel_rgb* const avanti = riga_di(y_avanti);
    for (int i = 0; i < n; ++i) {
        const int c = colonna_pixel(x[i]);
        if (c < 0) {
            salta_valori(valori_avanzamento);  // values nobody sees
            continue;
        }
        // Drawn before the progress pixel: if both positions land on one row, the progress colour
        // stays on top.
        if (riga) riga[c] = pixel_di(colori[i].r, colori[i].g, colori[i].b);
        if (avanti) {
            // Drawn in separate statements because C++ leaves the evaluation order of function
            // arguments open, and red, green and blue must take successive values.
            const std::uint32_t k1 = prossimo_24();
            const std::uint32_t k2 = prossimo_24();
            const std::uint32_t k3 = prossimo_24();
            avanti[c] = pixel_di(canale_24(k1), canale_24(k2), canale_24(k3));
        } else {
            salta_valori(valori_avanzamento);
        }
    }
}

// With ogni_pixel the overdue black is cancelled for good, so a pixel the pass then skips keeps
// whatever the memory held. The stored pointer goes stale once the rows move, for instance on a
// resize.
void superficie_pixel::inizia_righe(const colore* colori, std::size_t voci, bool ogni_pixel) {
    if (ogni_pixel)
        da_annerire_ = false;
    else
        annerisci();
    tavola_righe_ = pixel_dei_colori(colori, voci);
    righe_ = righe_scrivibili(passo_righe_);  // here, once, not in the threads
}

std::vector<pixel_rgb> pixel_dei_colori(const colore* colori, std::size_t voci) {
    std::vector<pixel_rgb> p(voci);
    for (std::size_t n = 0; n < voci; ++n) p[n] = pixel_di(colori[n].r, colori[n].g, colori[n].b);
    return p;
}

std::pair<double, double> superficie_pixel::in_coordinate(double x, double y) const {
    if (in_pixel_ || scala_x_ == 0 || scala_y_ == 0) return {x, y};
    return {sinistra_ + x / scala_x_, alto_ + y / scala_y_};
}

}  // namespace quintavelo
