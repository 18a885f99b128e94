// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour values and the five colouring schemes.

#include <cstdint>
#include <vector>

#include "engine/iterazione.h"
#include "engine/parametri.h"

namespace quintavelo {

struct colore {
    std::uint8_t r = 0, g = 0, b = 0;

    // One number, red in the lowest byte: R + 256 G + 65536 B.
    constexpr std::uint32_t impacchettato() const { return r + 256u * g + 65536u * b; }
    bool operator==(const colore&) const = default;
};

// Colour formation: each channel rounded to the nearest integer (halves to
// even), above 255 taken as 255, 0 or below (and NaN) taken as 0.
colore forma_colore(double r, double g, double b);

// The fields of the parameter set that the colouring reads, and only those:
// colore_pixel sees nothing else, so colours made for one value of them hold
// while it compares equal (compared as a whole, a field added here is never
// left out; 0 and -0 give the same colours, a NaN speed only rebuilds).
struct campi_colore {
    std::int16_t modo = 0;
    std::int16_t rp = 0, vp = 0, bp = 0, rd = 0, vd = 0, bd = 0, ri = 0, vi = 0, bi = 0;
    double vel1 = 0, vel2 = 0, vel3 = 0;
    std::int16_t lum = 0, sat = 0, perm = 0;

    bool operator==(const campi_colore&) const = default;
};
campi_colore campi_colore_di(const insieme_parametri& p);

// Colour of count n (1..passi + 1, above passi is inside) under the current
// scheme, for a step limit passi. A pure function of n, the colour fields and
// the limit.
colore colore_pixel(std::int16_t n, const campi_colore& c, int passi = passi_massimi);
inline colore colore_pixel(std::int16_t n, const insieme_parametri& p) { return colore_pixel(n, campi_colore_di(p)); }
// The colour of every count 0..passi + 1, indexed by count.
std::vector<colore> colori_conti(const campi_colore& c, int passi);

// Entry k (0..15) of the 16-colour palette.
colore colore_tavolozza(int k);

}  // namespace quintavelo
