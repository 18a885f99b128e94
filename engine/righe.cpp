// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/righe.h"

#include "engine/spazzata.h"

namespace quintavelo {

namespace {

// Computes counts row by row. semplice iterates a row's samples through conta_fuga, while
// conta_righe and conta_area drive conta_riga over many rows: the first hands each row to a
// callback, the second gathers them in one array and ends the pass with fine_passata.
class semplice final : public calcolatore_righe {
public:
    void conta_riga(const vista_righe& v, double yy, double, std::int16_t* conti, int n) override {
        const double cy = punto_piano(v.centroy, yy, v.xmax, v.ingr);
        double zr, zi;
        int i = 0;
        ogni_posizione(v.xmin, v.xmax, [&](double xx) {
            // The test on i keeps writes inside conti when the row has more than n samples.
            if (i < n) conti[i++] = conta_fuga(punto_piano(v.centrox, xx, v.xmax, v.ingr), cy, v.zreal, v.zimm, zr, zi, v.passi);
        });
    }
};

}  // namespace

void calcolatore_righe::conta_righe(const vista_righe& v, const std::vector<double>& yy,
                                    const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    const int n = campioni_riga(v.xmin, v.xmax);
    std::vector<std::int16_t> conti(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < yy.size(); ++k) {
        // yy.back() is reached only inside the loop, so an empty yy is harmless.
        conta_riga(v, yy[k], yy.back(), conti.data(), n);
        fatta(k, conti.data());
    }
}

// Sample i of row j ends at j * n + i, row 0 being at ymin: with n = 5, row 2 starts at 10.
std::vector<std::int16_t> conta_area(calcolatore_righe& c, const vista_righe& v, const geometria& g) {
    const int n = campioni_riga(v.xmin, v.xmax);
    std::vector<std::int16_t> tutti, riga(static_cast<std::size_t>(n));
    const double limite = g.ymax;
    ogni_posizione(g.ymin, limite, [&](double yy) {
        c.conta_riga(v, yy, limite, riga.data(), n);
        tutti.insert(tutti.end(), riga.begin(), riga.end());
    });
    c.fine_passata();
    return tutti;
}

std::unique_ptr<calcolatore_righe> calcolatore_semplice() { return std::make_unique<semplice>(); }

}  // namespace quintavelo
