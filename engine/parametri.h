// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one parameter set of the program and its defaults.

#include <cstdint>
#include <string_view>

namespace quintavelo {

// Plain record of the 21 fields (the parameter file stores them in an order
// of its own). Passes read it field by field at the moment of use; nothing
// keeps a copy of it.
struct insieme_parametri {
    double ingr = 0;      // magnification: the width spans 4/ingr units
    double centrox = 0;   // view centre
    double centroy = 0;
    double zreal = 0;     // start value z0 of the iteration
    double zimm = 0;
    std::int16_t rp = 0, vp = 0, bp = 0;  // zebra: even counts
    std::int16_t rd = 0, vd = 0, bd = 0;  // zebra: odd counts
    std::int16_t ri = 0, vi = 0, bi = 0;  // zebra: inside
    double vel1 = 0, vel2 = 0, vel3 = 0;  // multicolour wave speeds
    std::int16_t lum = 0;   // luminance, percent
    std::int16_t sat = 0;   // saturation, percent
    std::int16_t modo = 0;  // scheme 1..5
    std::int16_t perm = 0;  // channel permutation 1..6

    bool operator==(const insieme_parametri&) const = default;
};

// The defaults that the window starts with.
insieme_parametri parametri_predefiniti();

// Labels of the six channel permutations, indexed 1..6; index 0 is unused.
// Each label gives, for red, green and blue, the wave that feeds the channel.
inline constexpr std::string_view perm_nomi[7] = {"", "123", "132", "213", "231", "312", "321"};

// Label of a permutation; a number outside 1..6 (only a file can bring one)
// has no label and gives the empty text, never a read outside the table.
std::string_view perm_nome(int perm);

}  // namespace quintavelo
