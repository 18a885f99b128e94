#include "window/navigazione.h"

#include <cmath>

#include "engine/motore.h"
#include "window/superficie_finestra.h"

namespace quintavelo {

namespace {

// A press position in the surface's current coordinates, and the half
// width that the navigation formulas divide by.
struct posizione {
    float x, y;
    double meta_larghezza;
};

posizione posizione_pressione(const motore& mot, const superficie_finestra& area, QPointF pixel) {
    if (mot.xmax != 0) {
        const QPointF u = area.in_coordinate(pixel);
        return {static_cast<float>(u.x()), static_cast<float>(u.y()), static_cast<double>(mot.xmax)};
    }
    // No pass yet: take the press in the centred coordinates that a render
    // of the current client size will set, so the centre lands where the
    // next render puts the pressed pixel.
    const int w = area.larghezza_pixel(), h = area.altezza_pixel();
    const int mx = arrotonda(w / 2.0), my = arrotonda(h / 2.0);
    const double x = -mx + pixel.x() / (w / (2.0 * mx));
    const double y = my + pixel.y() / (h / (-2.0 * my));
    return {static_cast<float>(x), static_cast<float>(y), static_cast<double>(mx)};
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
    const posizione pos = posizione_pressione(mot, area, pixel);
    insieme_parametri& p = mot.parametri;
    switch (shift) {
        case 1:  // re-centre on the pressed point of the picture shown
            if (std::fabs(p.ingr) < 0.1) p.ingr = 0.1;
            sposta(p.centrox, p.centrox + 2.0 * pos.x / pos.meta_larghezza / p.ingr);
            sposta(p.centroy, p.centroy + 2.0 * pos.y / pos.meta_larghezza / p.ingr);
            break;
        case 2: {  // re-centre and zoom in ten times
            // A magnification of exactly 0 was shown as 0.1 by the render.
            const double ingr = p.ingr == 0 ? 0.1 : p.ingr;
            sposta(p.centrox, p.centrox + 2.0 * pos.x / pos.meta_larghezza / ingr);
            sposta(p.centroy, p.centroy + 2.0 * pos.y / pos.meta_larghezza / ingr);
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
