// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/vista.h"

#include <algorithm>

#include "engine/arrotonda.h"
#include "engine/bit.h"
#include "engine/spazzata.h"

namespace quintavelo {

// Maps a drawing area's pixel size, and a press on it, to centred coordinates with y growing
// upwards, and tells whether two views would give identical rows.
geometria geometria_area(int larghezza, int altezza) {
    // no real screen comes near the 16-bit limit
    const auto meta = [](int lato) { return static_cast<std::int16_t>(arrotonda(std::clamp(lato, 0, 65534) / 2.0)); };
    geometria g;
    // At the clamp's top 65534 / 2 = 32767, the largest 16-bit value, so the negation below fits
    // too.
    g.xmax = meta(larghezza);
    g.xmin = static_cast<std::int16_t>(-g.xmax);
    g.ymax = meta(altezza);
    g.ymin = static_cast<std::int16_t>(-g.ymax);
    return g;
}

bool stessa_vista(const vista_righe& a, const vista_righe& b) {
    // Bits, not values: 0.0 and -0.0 count as different.
    return stessi_bit(a.centrox, b.centrox) && stessi_bit(a.centroy, b.centroy) && stessi_bit(a.ingr, b.ingr) &&
           stessi_bit(a.zreal, b.zreal) && stessi_bit(a.zimm, b.zimm) && a.xmin == b.xmin && a.xmax == b.xmax &&
           a.passi == b.passi;
}

int campioni_riga(std::int16_t xmin, std::int16_t xmax) { return numero_posizioni(xmin, xmax); }

posizione_premuta pressione_prima_passata(int larghezza, int altezza, double px, double py) {
    const geometria g = geometria_area(larghezza, altezza);
    // With width 640, xmax is 320, the scale 1 and px 100 gives -220.
    const double x = g.xmin + px / (larghezza / (2.0 * g.xmax));
    const double y = g.ymax + py / (altezza / (-2.0 * g.ymax));
    return {static_cast<float>(x), static_cast<float>(y), static_cast<double>(g.xmax)};
}

}  // namespace quintavelo
