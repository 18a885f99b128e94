#include "engine/motore.h"

#include <algorithm>
#include <cmath>

namespace quintavelo {

int arrotonda(double v) {
    // Adding and removing 2^52 rounds to the nearest integer, halves to even,
    // in the default rounding mode, for every |v| below 2^51.
    constexpr double due52 = 4503599627370496.0;
    if (std::isnan(v)) return 0;
    if (!(std::fabs(v) < due52 / 2)) return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
    const double r = v >= 0 ? (v + due52) - due52 : (v - due52) + due52;
    return static_cast<int>(r);
}

motore::motore(superficie& s) : sup_(s), calcolo_(calcolatore_semplice()) {}

void motore::inizializza() { parametri = parametri_predefiniti(); }

void motore::usa_calcolatore(std::unique_ptr<calcolatore_righe> c) {
    calcolo_ = c ? std::move(c) : calcolatore_semplice();
}

void motore::imposta_scala() {
    sup_.unita_pixel();
    // Half sizes are 16-bit; no real screen comes near the limit.
    const int h = std::clamp(sup_.altezza_pixel(), 0, 65534);
    ymax = static_cast<std::int16_t>(arrotonda(h / 2.0));
    ymin = static_cast<std::int16_t>(-ymax);
    const int w = std::clamp(sup_.larghezza_pixel(), 0, 65534);
    xmax = static_cast<std::int16_t>(arrotonda(w / 2.0));
    xmin = static_cast<std::int16_t>(-xmax);
    sup_.imposta_coordinate(xmin, ymax, xmax, ymin);
}

void motore::applica_minimo() {
    if (std::fabs(parametri.ingr) < 0.1) parametri.ingr = 0.1;
}

void motore::itera() { n_iter = conta_fuga(cx, cy, parametri.zreal, parametri.zimm, zr, zi); }

void motore::punto_avanzamento() {
    const float r1 = sup_.casuale();
    const float r2 = sup_.casuale();
    const float r3 = sup_.casuale();
    const colore c{static_cast<std::uint8_t>(arrotonda(r1 * 255.0)), static_cast<std::uint8_t>(arrotonda(r2 * 255.0)),
                   static_cast<std::uint8_t>(arrotonda(r3 * 255.0))};
    // five rows ahead, where the sweep has still to come
    sup_.punto(static_cast<float>(xx), static_cast<float>(yy + 5), c);
}

void motore::disegno() {
    if (sup_.chiusa()) return;
    imposta_scala();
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
        const int n = campioni_riga(xmin, xmax);
        conti_riga_.resize(static_cast<std::size_t>(n));
        calcolo_->conta_riga(vista, yy, limite_y, conti_riga_.data(), n);

        const int riga = arrotonda(yy);
        mappa.copri(xmin, xmax, riga, riga);
        xx = xmin;
        double ultimo = xx;
        for (int i = 0; i < n; ++i) {
            n_iter = conti_riga_[static_cast<std::size_t>(i)];
            mappa.scrivi(arrotonda(xx), riga, n_iter);
            sup_.punto(static_cast<float>(xx), static_cast<float>(yy), colore_pixel(n_iter, parametri));
            punto_avanzamento();
            ultimo = xx;
            xx += 0.9;
        }
        // The sample members hold the row's last sample, as if iterated in place.
        cx = punto_piano(parametri.centrox, ultimo, xmax, parametri.ingr);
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
        const double limite_x = xmax;
        const int riga = arrotonda(yy);
        xx = xmin;
        while (xx <= limite_x) {
            n_iter = mappa.leggi(arrotonda(xx), riga);
            if (n_iter == 0) {
                // never computed: stop here, just below this row for a pass we interrupted
                sup_.bip();
                yy -= 2;
                return;
            }
            sup_.punto(static_cast<float>(xx), static_cast<float>(yy), colore_pixel(n_iter, parametri));
            punto_avanzamento();
            xx += 0.9;
        }
        sup_.cedi_eventi();
        if (sup_.chiusa()) return;
        yy += 0.9;
    }
    sup_.bip();
}

}  // namespace quintavelo
