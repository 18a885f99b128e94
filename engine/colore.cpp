// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/colore.h"

#include <cmath>

#include "engine/arrotonda.h"

namespace quintavelo {

namespace {

std::uint8_t canale(double v) {
    if (!(v > 0)) return 0;  // negative, zero and NaN
    if (v > 255) return 255;
    return static_cast<std::uint8_t>(arrotonda(v));  // 255.4 rounds to 255, never above
}

constexpr colore tavolozza[16] = {
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};

// Sources of R, G and B (0-based wave numbers) for each permutation 1..6.
constexpr int sorgenti[7][3] = {
    {0, 1, 2}, {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0},
};

// Each channel follows a wave in log(n), so its bands widen as the count grows. Count 1 has log 0:
// the sine form gives 128 in all three channels before luminosity, the cosine form 0. Count 0
// gives a NaN in every channel, which canale turns to black.
colore multicolore(std::int16_t n, const campi_colore& p, bool seno, int passi) {
    if (n > passi) return {};
    const double l = std::log(static_cast<double>(n));
    const double vel[3] = {p.vel1, p.vel2, p.vel3};
    double s[3];
    for (int k = 0; k < 3; ++k) {
        s[k] = seno ? 128.0 * (1.0 + std::sin(l * vel[k])) : 128.0 * (1.0 - std::cos(l * vel[k]));
    }
    // A permutation outside 1..6 (only a file can bring one) keeps the
    // identity order "123".
    const int* src = sorgenti[(p.perm >= 1 && p.perm <= 6) ? p.perm : 0];
    double c[3] = {s[src[0]], s[src[1]], s[src[2]]};
    // The mean is taken before the loop changes c. Channels 200, 100, 0 with sat 50 and lum 50
    // have mean 100, become 150, 100, 50, then 75, 50, 25. Nothing is clamped until forma_colore,
    // so luminosity can bring a channel above 255 back into range.
    const double m = (c[0] + c[1] + c[2]) / 3.0;
    for (double& v : c) v = m + ((v - m) * p.sat) / 100.0;
    for (double& v : c) v = (v * p.lum) / 100.0;
    return forma_colore(c[0], c[1], c[2]);
}

}  // namespace

colore forma_colore(double r, double g, double b) { return {canale(r), canale(g), canale(b)}; }

// The mask wraps any k into the table: 16 gives entry 0, -1 gives entry 15.
colore colore_tavolozza(int k) { return tavolozza[k & 15]; }

campi_colore campi_colore_di(const insieme_parametri& p) {
    return {p.modo, p.rp, p.vp, p.bp, p.rd, p.vd, p.bd, p.ri, p.vi, p.bi, p.vel1, p.vel2, p.vel3, p.lum, p.sat, p.perm};
}

colore colore_pixel(std::int16_t n, const campi_colore& p, int passi) {
    switch (p.modo) {
    case 1:
        // A negative channel (only a file can bring one) is taken as 0.
        if (n > passi) return forma_colore(p.ri, p.vi, p.bi);
        if ((n & 1) == 0) return forma_colore(p.rp, p.vp, p.bp);
        return forma_colore(p.rd, p.vd, p.bd);
    case 2:
        if (n > passi) return {};
        // Needs n >= 0 to stay a valid index; count 17 takes entry 1 here and entry 14 in scheme
        // 3.
        return tavolozza[n % 16];
    case 3:
        if (n > passi) return {};
        return tavolozza[15 - n % 16];
    case 4: return multicolore(n, p, true, passi);
    case 5: return multicolore(n, p, false, passi);
    default: return {};
    }
}

// Entry 0 is filled too, so a count indexes the table directly; passi + 1 must fit in 16 bits.
std::vector<colore> colori_conti(const campi_colore& c, int passi) {
    std::vector<colore> t(voci_conti_di(passi));
    for (std::size_t n = 0; n < t.size(); ++n) t[n] = colore_pixel(static_cast<std::int16_t>(n), c, passi);
    return t;
}

}  // namespace quintavelo
