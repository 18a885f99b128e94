// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The escape-time count written straight from the iteration's rule, for
// tests that check the engine from outside: never the engine's own code.

namespace quintavelo::prova {

// Steps of z <- z^2 + c from z0 = 0 until zr^2 + zi^2 > 4: 1..1024, or
// 1025 for an orbit that stays in the disc.
inline int conta_a_mano(double cx, double cy) {
    double zr = 0, zi = 0;
    for (int n = 1; n <= 1024; ++n) {
        const double t = zr * zr - zi * zi + cx;
        zi = 2 * zi * zr + cy;
        zr = t;
        if (zr * zr + zi * zi > 4) return n;
    }
    return 1025;
}

}  // namespace quintavelo::prova
