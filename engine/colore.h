#pragma once
// Colour values and the five colouring schemes.

#include <cstdint>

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

// Colour of count n (1..1025, above 1024 is inside) under the current scheme.
// A pure function of n and the colour fields of p.
colore colore_pixel(std::int16_t n, const insieme_parametri& p);

// Entry k (0..15) of the 16-colour palette.
colore colore_tavolozza(int k);

}  // namespace quintavelo
