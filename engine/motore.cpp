// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/motore.h"

#include "engine/spazzata.h"

namespace quintavelo {

motore::motore(superficie& s) : sup_(s), calcolo_(calcolatore_semplice()) {}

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

void motore::applica_minimo() { parametri.ingr = ingr_minimo(parametri.ingr); }

void motore::itera() { n_iter = conta_fuga(cx, cy, parametri.zreal, parametri.zimm, zr, zi, passi); }

const motore::colonne& motore::colonne_riga() {
    if (colonne_ && colonne_->xmin == xmin && colonne_->xmax == xmax) return *colonne_;
    auto c = std::make_shared<colonne>();
    c->xmin = xmin;
    c->xmax = xmax;
    c->dopo = ogni_posizione(xmin, xmax, [&](double x) {
        c->xx.push_back(x);
        c->x.push_back(static_cast<float>(x));
        c->colonna.push_back(arrotonda(x));
    });
    colonne_ = std::move(c);
    return *colonne_;
}

vista_righe motore::vista() const {
    return {parametri.centrox, parametri.centroy, parametri.ingr, parametri.zreal, parametri.zimm, xmin, xmax, passi};
}

const motore::tavola& motore::tavola_colori() {
    const campi_colore ora = campi_colore_di(parametri);
    if (!tavola_ || !(ora == tavola_->chiave) || passi != tavola_->passi) {
        auto t = std::make_shared<tavola>();
        t->chiave = ora;
        t->passi = passi;
        t->colori = colori_conti(ora, passi);
        tavola_ = std::move(t);
    }
    return *tavola_;
}

struct motore::riga_pronta final : riga_preparata {
    std::shared_ptr<const tavola> tav;  // the colours it was made with
    int campioni = 0;
    std::vector<std::int16_t> celle;  // the row's cells from its first sample's column on
    std::unique_ptr<riga_superficie> sup;
    std::vector<colore> colori;  // where the surface prepared nothing
};

class motore::preparazione final : public preparazione_righe {
public:
    preparazione(std::shared_ptr<const colonne> c, std::shared_ptr<const tavola> t,
                 std::shared_ptr<const preparazione_superficie> s)
        : col_(std::move(c)), tav_(std::move(t)), sup_(std::move(s)) {}

    std::unique_ptr<riga_preparata> prepara(int j, double y, const std::int16_t* conti, int n) const override {
        auto r = std::make_unique<riga_pronta>();
        r->tav = tav_;
        r->campioni = n;
        const std::vector<int>& colonna = col_->colonna;
        // Neighbouring samples lie less than a unit apart: their cells follow
        // one another or coincide, and the later count stays, as in the sweep.
        r->celle.resize(static_cast<std::size_t>(colonna[static_cast<std::size_t>(n - 1)] - colonna[0] + 1));
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
            r->celle[static_cast<std::size_t>(colonna[i] - colonna[0])] = conti[i];
        if (sup_) r->sup = sup_->prepara(j, static_cast<float>(y), y_avanzamento(y), conti, n);
        if (!r->sup) {
            // the colours, for the pass to plot
            r->colori.resize(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
                r->colori[i] = tav_->colori[static_cast<std::size_t>(conti[i])];
        }
        return r;
    }

private:
    const std::shared_ptr<const colonne> col_;
    const std::shared_ptr<const tavola> tav_;
    const std::shared_ptr<const preparazione_superficie> sup_;
};

std::shared_ptr<const preparazione_righe> motore::crea() {
    const colonne& col = colonne_riga();
    if (col.colonna.empty()) return nullptr;
    const tavola& t = tavola_colori();
    return std::make_shared<preparazione>(colonne_, tavola_,
                                          sup_.preparazione(col.x.data(), static_cast<int>(col.x.size()),
                                                            t.colori.data(), t.colori.size()));
}

bool motore::prendi_riga(riga_preparata* pronta, const colonne& col, int riga, int n) {
    auto* p = dynamic_cast<riga_pronta*>(pronta);
    // Made for other colours, or for a surface that has moved on since: the
    // rows after it too.
    if (!p || p->tav != tavola_ || p->campioni != n || (p->sup && !sup_.riga_pronta(*p->sup))) {
        if (p) calcolo_->ricomincia();
        return false;
    }
    mappa.scrivi_tratto(col.colonna[0], riga, p->celle.data(), static_cast<int>(p->celle.size()));
    if (!p->sup) sup_.riga_campioni(col.x.data(), n, static_cast<float>(yy), y_avanzamento(yy), p->colori.data());
    return true;
}

void motore::disegno() {
    if (sup_.chiusa()) return;
    imposta_scala();
    // The grid covers the whole area once, before the first row (and the rows
    // below it that a pass resumed after a stopped recolour may reach).
    if (xmax != 0) mappa.copri(xmin, xmax, ymin - sotto_arresto, ymax);
    const double limite_y = ymax;  // fixed for this run of the row loop
    bool chiusa = false;
    spazza(yy, ymin, limite_y, [&] {
        // An area under 2 pixels wide has no scale (xmax 0): nothing to compute.
        if (xmax == 0) return false;
        // Nothing yields inside a row, so the floor applied here holds for
        // every sample of the row as well.
        applica_minimo();
        cy = punto_piano(parametri.centroy, yy, xmax, parametri.ingr);
        // The samples from xmin while xx <= xmax, as the sweep forms them.
        const colonne& col = colonne_riga();
        const int n = static_cast<int>(col.x.size());
        conti_riga_.resize(static_cast<std::size_t>(n));
        tavola_colori();
        const std::unique_ptr<riga_preparata> pronta =
            calcolo_->conta_riga_preparata(vista(), yy, limite_y, conti_riga_.data(), n, *this);

        const int riga = arrotonda(yy);
        mappa.copri(xmin, xmax, riga, riga);
        if (!prendi_riga(pronta.get(), col, riga, n)) {
            colori_riga_.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                mappa.scrivi(col.colonna[k], riga, conti_riga_[k]);
                colori_riga_[k] = colore_tavola(conti_riga_[k]);
            }
            // each sample, then its progress pixel, in the sweep's order
            sup_.riga_campioni(col.x.data(), n, static_cast<float>(yy), y_avanzamento(yy), colori_riga_.data());
        }
        xx = col.dopo;
        // The sample members hold the row's last sample, as if iterated in place.
        cx = punto_piano(parametri.centrox, col.xx[static_cast<std::size_t>(n - 1)], xmax, parametri.ingr);
        itera();

        sup_.cedi_eventi();
        chiusa = sup_.chiusa();
        return !chiusa;
    });
    calcolo_->fine_passata();
    if (!chiusa) sup_.bip();
}

void motore::agg_cols() {
    if (sup_.chiusa()) return;
    imposta_scala();
    const double limite_y = ymax;
    bool finita = spazza(yy, ymin, limite_y, [&] {
        const int riga = arrotonda(yy);
        // The samples from the current xmin while xx <= the current xmax.
        const colonne& col = colonne_riga();
        const int n_campioni = static_cast<int>(col.x.size());
        tavola_colori();
        colori_riga_.resize(static_cast<std::size_t>(n_campioni));
        // A row partly outside the grid reads outside as never computed.
        const std::int16_t* celle = mappa.celle_riga(riga, xmin, xmax);
        int fino = 0;  // samples before the first never-computed cell
        std::int16_t conto = 0;
        for (; fino < n_campioni; ++fino) {
            const int c = col.colonna[static_cast<std::size_t>(fino)];
            conto = celle ? celle[c] : mappa.leggi(c, riga);
            if (conto == 0) break;
            colori_riga_[static_cast<std::size_t>(fino)] = colore_tavola(conto);
        }
        n_iter = conto;
        sup_.riga_campioni(col.x.data(), fino, static_cast<float>(yy), y_avanzamento(yy), colori_riga_.data());
        if (fino < n_campioni) {
            // never computed: stop here, just below this row for a pass we interrupted
            xx = col.xx[static_cast<std::size_t>(fino)];
            sup_.bip();
            yy -= sotto_arresto;
            return false;
        }
        xx = col.dopo;
        sup_.cedi_eventi();
        return !sup_.chiusa();
    });
    if (finita) sup_.bip();
}

}  // namespace quintavelo
