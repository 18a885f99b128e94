// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/film/viaggio.h"

#include <cmath>

#include "engine/arrotonda.h"
#include "engine/vista.h"
#include "files/numeri.h"
#include "tools/film/testi_film.h"

namespace quintavelo {

namespace {

// As the parameter file keeps it: what a frame's file gives back when loaded.
double come_nel_file(double v) { return val_testo(num_testo(v)); }

// (da (n - 1 - k) + a k) / (n - 1) in integers, to the nearest, halves to
// even: exact, where the same in floating point would put a value such as
// 76.5 a hair off its half and round it the wrong way.
std::int16_t lineare(std::int16_t da, std::int16_t a, int n, int k) {
    const std::int64_t d = n - 1;
    const std::int64_t num = std::int64_t(da) * (d - k) + std::int64_t(a) * k;
    std::int64_t q = num / d, r = num % d;
    if (r < 0) q -= 1, r += d;  // floor
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return static_cast<std::int16_t>(q);
}

}  // namespace

esito controlla_viaggio(const insieme_parametri& a, const insieme_parametri& b) {
    if (a.modo != b.modo)
        return fallito(testi_film::tr("the two views use different schemes (modo %1 and %2): a journey keeps one").arg(a.modo).arg(b.modo));
    if ((ingr_minimo(a.ingr) < 0) != (ingr_minimo(b.ingr) < 0))
        return fallito(testi_film::tr("one view is turned by half a turn (a negative magnification) and the other is not: no "
                          "frame could lie between them"));
    return {};
}

insieme_parametri tappa(const insieme_parametri& a, const insieme_parametri& b, int n, int k) {
    if (k <= 0) return a;
    if (k >= n - 1) return b;
    const double t = double(k) / double(n - 1);

    // The magnification by the same factor every frame; g = m_k / m_a.
    const double ma = ingr_minimo(a.ingr), mb = ingr_minimo(b.ingr);
    const double r = mb / ma;
    const double g = std::isfinite(r) && r > 0 ? std::pow(r, t)
                                               : std::exp(t * (std::log(std::fabs(mb)) - std::log(std::fabs(ma))));
    insieme_parametri p = a;
    p.ingr = ma * g;
    // b's centre at (1 - t) times its place on screen in frame 0: on screen a
    // point c lies at (c - centre) * m, so centre_k = c_b - (1 - t) (c_b - c_a) m_a / m_k.
    // Taken from c_b, the centre stays exact to the last digit as the view closes in.
    p.centrox = b.centrox + (1 - t) * (a.centrox - b.centrox) / g;
    p.centroy = b.centroy + (1 - t) * (a.centroy - b.centroy) / g;

    p.zreal = std::lerp(a.zreal, b.zreal, t);
    p.zimm = std::lerp(a.zimm, b.zimm, t);
    p.vel1 = std::lerp(a.vel1, b.vel1, t);
    p.vel2 = std::lerp(a.vel2, b.vel2, t);
    p.vel3 = std::lerp(a.vel3, b.vel3, t);
    for (double* v : {&p.ingr, &p.centrox, &p.centroy, &p.zreal, &p.zimm, &p.vel1, &p.vel2, &p.vel3})
        *v = come_nel_file(*v);

    p.rp = lineare(a.rp, b.rp, n, k);
    p.vp = lineare(a.vp, b.vp, n, k);
    p.bp = lineare(a.bp, b.bp, n, k);
    p.rd = lineare(a.rd, b.rd, n, k);
    p.vd = lineare(a.vd, b.vd, n, k);
    p.bd = lineare(a.bd, b.bd, n, k);
    p.ri = lineare(a.ri, b.ri, n, k);
    p.vi = lineare(a.vi, b.vi, n, k);
    p.bi = lineare(a.bi, b.bi, n, k);
    p.lum = lineare(a.lum, b.lum, n, k);
    p.sat = lineare(a.sat, b.sat, n, k);
    // a choice, not a quantity: it changes once, at the middle
    p.perm = 2 * k < n - 1 ? a.perm : b.perm;
    p.modo = a.modo;
    return p;
}

std::int32_t rampa_geometrica(std::int32_t da, std::int32_t a, int n, int k) {
    if (k <= 0) return da;
    if (k >= n - 1) return a;
    const double t = double(k) / double(n - 1);
    return static_cast<std::int32_t>(arrotonda(double(da) * std::pow(double(a) / double(da), t)));
}

}  // namespace quintavelo
