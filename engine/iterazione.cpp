// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/iterazione.h"

namespace quintavelo {

std::int16_t conta_fuga(double cx, double cy, double zreal, double zimm, double& zr, double& zi, int passi) {
    zr = zreal;
    zi = zimm;
    for (std::int16_t n = 1; n <= passi; ++n) {
        const double t = zr * zr - zi * zi + cx;
        zi = 2.0 * zi * zr + cy;  // the old zr
        zr = t;
        // tested after both parts are updated; exactly 4 stays inside
        if (zr * zr + zi * zi > 4.0) return n;
    }
    return conto_dentro_di(passi);
}

}  // namespace quintavelo
