// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/navigazione.h"

#include <cmath>

#include "engine/motore.h"
#include "engine/vista.h"
#include "window/superficie_finestra.h"

namespace quintavelo {

namespace {

posizione_premuta posizione_pressione(const motore& mot, const superficie_finestra& area, QPointF pixel) {
    if (mot.xmax != 0) {
        const QPointF u = area.in_coordinate(pixel);
        return {static_cast<float>(u.x()), static_cast<float>(u.y()), static_cast<double>(mot.xmax)};
    }
    // No pass yet: the press lands where the next render puts the pixel.
    return pressione_prima_passata(area.larghezza_pixel(), area.altezza_pixel(), pixel.x(), pixel.y());
}

// A result that is not finite (a zero divisor, an overflow) never reaches a
// parameter: the old value stays.
void sposta(double& campo, double nuovo) {
    if (std::isfinite(nuovo)) campo = nuovo;
}

}  // namespace

int valore_shift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

void naviga(motore& mot, superficie_finestra& area, int shift, QPointF pixel) {
    if (shift != 1 && shift != 2 && shift != 4) return;  // two or three modifiers together do nothing
    const posizione_premuta pos = posizione_pressione(mot, area, pixel);
    insieme_parametri& p = mot.parametri;
    const auto ricentra = [&](double ingr) {
        sposta(p.centrox, punto_piano(p.centrox, pos.x, pos.meta_larghezza, ingr));
        sposta(p.centroy, punto_piano(p.centroy, pos.y, pos.meta_larghezza, ingr));
    };
    switch (shift) {
        case 1:  // re-centre on the pressed point of the picture shown
            p.ingr = ingr_minimo(p.ingr);
            ricentra(p.ingr);
            break;
        case 2: {  // re-centre and zoom in ten times, with no floor first
            // A magnification of exactly 0 was shown as 0.1 by the render.
            const double ingr = p.ingr == 0 ? ingr_minimo(0) : p.ingr;
            ricentra(ingr);
            sposta(p.ingr, ingr * 10);
            break;
        }
        case 4:  // zoom out ten times about the same centre
            sposta(p.ingr, p.ingr / 10);
            break;
    }
    area.bip();
    mot.disegno();
}

}  // namespace quintavelo
