// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parametri.h"

namespace quintavelo {

// Builds the starting parameter set, whose view is 4 units wide around -0.5 (real parts -2.5 to
// 1.5), and looks up permutation labels behind a range check.
insieme_parametri parametri_predefiniti() {
    insieme_parametri p;
    p.ingr = 1.0;
    p.centrox = -0.5;
    p.centroy = 0;
    p.zreal = 0;
    p.zimm = 0;
    p.rp = p.vp = p.bp = 255;
    p.rd = p.vd = p.bd = 255;
    p.ri = p.vi = p.bi = 0;
    p.vel1 = 3.0;
    p.vel2 = 4.3;
    p.vel3 = 5.3;
    p.lum = 100;
    p.sat = 100;
    p.modo = 1;
    p.perm = 1;
    return p;
}

std::string_view perm_nome(int perm) {
    if (perm < 1 || perm > 6) return {};
    return perm_nomi[perm];
}

}  // namespace quintavelo
