#include "engine/righe.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/arrotonda.h"

namespace quintavelo {

namespace {

bool stessi_bit(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

class semplice final : public calcolatore_righe {
public:
    void conta_riga(const vista_righe& v, double yy, double, std::int16_t* conti, int n) override {
        const double cy = punto_piano(v.centroy, yy, v.xmax, v.ingr);
        double xx = v.xmin;
        double zr, zi;
        for (int i = 0; i < n; ++i) {
            conti[i] = conta_fuga(punto_piano(v.centrox, xx, v.xmax, v.ingr), cy, v.zreal, v.zimm, zr, zi);
            xx += 0.9;
        }
    }
};

}  // namespace

bool stessa_vista(const vista_righe& a, const vista_righe& b) {
    return stessi_bit(a.centrox, b.centrox) && stessi_bit(a.centroy, b.centroy) && stessi_bit(a.ingr, b.ingr) &&
           stessi_bit(a.zreal, b.zreal) && stessi_bit(a.zimm, b.zimm) && a.xmin == b.xmin && a.xmax == b.xmax;
}

std::int16_t conta_fuga(double cx, double cy, double zreal, double zimm, double& zr, double& zi) {
    zr = zreal;
    zi = zimm;
    for (std::int16_t n = 1; n <= 1024; ++n) {
        const double t = zr * zr - zi * zi + cx;
        zi = 2.0 * zi * zr + cy;  // the old zr
        zr = t;
        // tested after both parts are updated; exactly 4 stays inside
        if (zr * zr + zi * zi > 4.0) return n;
    }
    return 1025;
}

geometria geometria_area(int larghezza, int altezza) {
    // no real screen comes near the 16-bit limit
    const auto meta = [](int lato) { return static_cast<std::int16_t>(arrotonda(std::clamp(lato, 0, 65534) / 2.0)); };
    geometria g;
    g.xmax = meta(larghezza);
    g.xmin = static_cast<std::int16_t>(-g.xmax);
    g.ymax = meta(altezza);
    g.ymin = static_cast<std::int16_t>(-g.ymax);
    return g;
}

int campioni_riga(std::int16_t xmin, std::int16_t xmax) {
    const double limite = xmax;
    int n = 0;
    for (double xx = xmin; xx <= limite; xx += 0.9) ++n;
    return n;
}

std::vector<std::int16_t> conta_area(calcolatore_righe& c, const vista_righe& v, const geometria& g) {
    const int n = campioni_riga(v.xmin, v.xmax);
    std::vector<std::int16_t> tutti, riga(static_cast<std::size_t>(n));
    const double limite = g.ymax;
    for (double yy = g.ymin; yy <= limite; yy += 0.9) {
        c.conta_riga(v, yy, limite, riga.data(), n);
        tutti.insert(tutti.end(), riga.begin(), riga.end());
    }
    c.fine_passata();
    return tutti;
}

std::unique_ptr<calcolatore_righe> calcolatore_semplice() { return std::make_unique<semplice>(); }

}  // namespace quintavelo
