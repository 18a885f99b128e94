// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Nearest integer, halves to even: the rounding of half sizes, grid indices,
// colour channels and progress channels.

#include <algorithm>
#include <cmath>

namespace quintavelo {

// v to the nearest integer, halves to even, for |v| below 2^51: adding and
// removing 2^52 leaves no fraction bits, and the default rounding mode breaks
// ties to even.
inline double arrotonda_pari(double v) {
    constexpr double due52 = 4503599627370496.0;
    return v >= 0 ? (v + due52) - due52 : (v - due52) + due52;
}

inline int arrotonda(double v) {
    constexpr double due51 = 2251799813685248.0;
    if (std::isnan(v)) return 0;
    if (!(std::fabs(v) < due51)) return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
    return static_cast<int>(arrotonda_pari(v));
}

}  // namespace quintavelo
