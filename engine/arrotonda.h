#pragma once
// Nearest integer, halves to even: the rounding of half sizes, grid indices
// and colour channels.

#include <algorithm>
#include <cmath>

namespace quintavelo {

inline int arrotonda(double v) {
    // Adding and removing 2^52 rounds to the nearest integer, halves to even,
    // in the default rounding mode, for every |v| below 2^51.
    constexpr double due52 = 4503599627370496.0;
    if (std::isnan(v)) return 0;
    if (!(std::fabs(v) < due52 / 2)) return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
    const double r = v >= 0 ? (v + due52) - due52 : (v - due52) + due52;
    return static_cast<int>(r);
}

}  // namespace quintavelo
