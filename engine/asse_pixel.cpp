// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/asse_pixel.h"

#include <cmath>

namespace quintavelo {

namespace {

// Whole numbers small enough that every product below is an exact double.
bool intero_piccolo(double v) { return v == std::trunc(v) && std::fabs(v) <= 1e9; }

}  // namespace

asse_pixel asse_pixel::tra(double da, double a, int n) { return {da, a, n, intero_piccolo(da) && intero_piccolo(a)}; }

int asse_pixel::pixel(float p, int limite) const {
    const double s = a - da;
    if (s == 0) return -1;  // a degenerate span (an area under 2 pixels) maps nothing
    const double q = ((p - da) * n) / s;
    // inside the picture 0 <= q < limite (which also turns NaN away); the
    // check below may still move a position within rounding by one pixel
    if (!(q > -1 && q < limite + 1.0)) return -1;
    int c = q >= 0 ? static_cast<int>(q) : -1;
    if (intero) {
        // p * n is exact (a float times a 16-bit size), and so is every
        // pixel edge da * n + k * s
        const double t = static_cast<double>(p) * n, base = da * n;
        if (s > 0) {
            if (t < base + c * s) --c;
            else if (t >= base + (c + 1) * s) ++c;
        } else {
            if (t > base + c * s) --c;
            else if (t <= base + (c + 1) * s) ++c;
        }
    }
    return c >= 0 && c < limite ? c : -1;
}

}  // namespace quintavelo
