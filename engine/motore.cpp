#include "engine/motore.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/veloce.h"

namespace quintavelo {

namespace {

bool stessi_bit(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Everything colore_pixel reads.
bool stessi_colori(const insieme_parametri& a, const insieme_parametri& b) {
    return a.modo == b.modo && a.rp == b.rp && a.vp == b.vp && a.bp == b.bp && a.rd == b.rd && a.vd == b.vd &&
           a.bd == b.bd && a.ri == b.ri && a.vi == b.vi && a.bi == b.bi && stessi_bit(a.vel1, b.vel1) &&
           stessi_bit(a.vel2, b.vel2) && stessi_bit(a.vel3, b.vel3) && a.lum == b.lum && a.sat == b.sat &&
           a.perm == b.perm;
}

}  // namespace

motore::motore(superficie& s) : sup_(s), calcolo_(calcolatore_veloce()) {}

void motore::inizializza() { parametri = parametri_predefiniti(); }

void motore::usa_calcolatore(std::unique_ptr<calcolatore_righe> c) {
    calcolo_ = c ? std::move(c) : calcolatore_semplice();
}

void motore::imposta_scala() {
    sup_.unita_pixel();
    const geometria g = geometria_area(sup_.larghezza_pixel(), sup_.altezza_pixel());
    ymax = g.ymax;
    ymin = g.ymin;
    xmax = g.xmax;
    xmin = g.xmin;
    sup_.imposta_coordinate(xmin, ymax, xmax, ymin);
}

void motore::applica_minimo() {
    if (std::fabs(parametri.ingr) < 0.1) parametri.ingr = 0.1;
}

void motore::itera() { n_iter = conta_fuga(cx, cy, parametri.zreal, parametri.zimm, zr, zi); }

const motore::colonne& motore::colonne_riga() {
    if (colonne_.pronte && colonne_.xmin == xmin && colonne_.xmax == xmax) return colonne_;
    colonne_.xmin = xmin;
    colonne_.xmax = xmax;
    colonne_.xx.clear();
    colonne_.x.clear();
    colonne_.colonna.clear();
    const double limite_x = xmax;
    double x = xmin;
    for (; x <= limite_x; x += 0.9) {
        colonne_.xx.push_back(x);
        colonne_.x.push_back(static_cast<float>(x));
        colonne_.colonna.push_back(arrotonda(x));
    }
    colonne_.dopo = x;
    colonne_.pronte = true;
    return colonne_;
}

const colore* motore::tavola_colori() {
    if (!tavola_pronta_ || !stessi_colori(parametri, chiave_tavola_)) {
        for (std::int16_t n = 1; n <= 1025; ++n) tavola_[static_cast<std::size_t>(n)] = colore_pixel(n, parametri);
        chiave_tavola_ = parametri;
        tavola_pronta_ = true;
    }
    return tavola_.data();
}

void motore::disegno() {
    if (sup_.chiusa()) return;
    imposta_scala();
    // The grid covers the whole area once, before the first row (and the two
    // rows below it that a pass resumed after a stopped recolour may reach).
    if (xmax != 0) mappa.copri(xmin, xmax, ymin - 2, ymax);
    const double limite_y = ymax;  // fixed for this run of the row loop
    yy = ymin;
    while (yy <= limite_y) {
        // An area under 2 pixels wide has no scale (xmax 0): nothing to compute.
        if (xmax == 0) break;
        // Nothing yields inside a row, so the floor applied here holds for
        // every sample of the row as well.
        applica_minimo();
        cy = punto_piano(parametri.centroy, yy, xmax, parametri.ingr);
        const vista_righe vista{parametri.centrox, parametri.centroy, parametri.ingr,
                                parametri.zreal,   parametri.zimm,    xmin, xmax};
        // The samples from xmin while xx <= xmax, as the sweep forms them.
        const colonne& col = colonne_riga();
        const int n = static_cast<int>(col.x.size());
        conti_riga_.resize(static_cast<std::size_t>(n));
        calcolo_->conta_riga(vista, yy, limite_y, conti_riga_.data(), n);

        const int riga = arrotonda(yy);
        mappa.copri(xmin, xmax, riga, riga);
        tavola_colori();
        colori_riga_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            mappa.scrivi(col.colonna[k], riga, conti_riga_[k]);
            colori_riga_[k] = colore_di(conti_riga_[k]);
        }
        // each sample, then its progress pixel five units above, in the sweep's order
        sup_.riga_campioni(col.x.data(), n, static_cast<float>(yy), static_cast<float>(yy + 5), colori_riga_.data());
        xx = col.dopo;
        // The sample members hold the row's last sample, as if iterated in place.
        cx = punto_piano(parametri.centrox, col.xx[static_cast<std::size_t>(n - 1)], xmax, parametri.ingr);
        itera();

        sup_.cedi_eventi();
        if (sup_.chiusa()) {
            calcolo_->fine_passata();
            return;
        }
        yy += 0.9;
    }
    calcolo_->fine_passata();
    sup_.bip();
}

void motore::agg_cols() {
    if (sup_.chiusa()) return;
    imposta_scala();
    const double limite_y = ymax;
    yy = ymin;
    while (yy <= limite_y) {
        const int riga = arrotonda(yy);
        // The samples from the current xmin while xx <= the current xmax.
        const colonne& col = colonne_riga();
        const int n_campioni = static_cast<int>(col.x.size());
        tavola_colori();
        colori_riga_.resize(static_cast<std::size_t>(n_campioni));
        int fino = 0;  // samples before the first never-computed cell
        std::int16_t conto = 0;
        if (const std::int16_t* celle = mappa.celle_riga(riga, xmin, xmax)) {
            for (; fino < n_campioni; ++fino) {
                conto = celle[col.colonna[static_cast<std::size_t>(fino)]];
                if (conto == 0) break;
                colori_riga_[static_cast<std::size_t>(fino)] = colore_di(conto);
            }
        } else {
            // partly outside the grid: outside is never computed
            for (; fino < n_campioni; ++fino) {
                conto = mappa.leggi(col.colonna[static_cast<std::size_t>(fino)], riga);
                if (conto == 0) break;
                colori_riga_[static_cast<std::size_t>(fino)] = colore_di(conto);
            }
        }
        n_iter = conto;
        sup_.riga_campioni(col.x.data(), fino, static_cast<float>(yy), static_cast<float>(yy + 5), colori_riga_.data());
        if (fino < n_campioni) {
            // never computed: stop here, just below this row for a pass we interrupted
            xx = col.xx[static_cast<std::size_t>(fino)];
            sup_.bip();
            yy -= 2;
            return;
        }
        xx = col.dopo;
        sup_.cedi_eventi();
        if (sup_.chiusa()) return;
        yy += 0.9;
    }
    sup_.bip();
}

}  // namespace quintavelo
