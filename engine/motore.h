// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exploration engine: parameter set, render state, count grid and the
// render and recolour passes, as plain state of one object that the window
// owns. The passes take no arguments; they read and write these members.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/arrotonda.h"
#include "engine/colore.h"
#include "engine/griglia.h"
#include "engine/parametri.h"
#include "engine/righe.h"
#include "engine/superficie.h"

namespace quintavelo {

class motore : private fabbrica_preparazioni {
public:
    explicit motore(superficie& s);

    insieme_parametri parametri;

    // Render state, shared by every pass (one copy, nested passes included).
    std::int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xx = 0, yy = 0;  // sweep position in user units
    double cx = 0, cy = 0;  // point of the current sample
    double zr = 0, zi = 0;  // last iterate
    std::int16_t n_iter = 0;
    // Most steps per point, 1..limite_passi: the window keeps passi_massimi;
    // the renderer may ask for more (counts up to passi + 1, inside).
    int passi = passi_massimi;

    griglia mappa;

    // Gives the parameter set its defaults.
    void inizializza();
    // Render pass: computes, stores, colours and plots every sample, row by
    // row from the bottom edge, yielding after each row; beeps at the end.
    void disegno();
    // Recolour pass: paints the stored counts again; stops with a beep at
    // the first never-computed cell.
    void agg_cols();

    // The render pass finished on every core (see engine/README.md): true
    // when, on this surface (it offers a tela) and this area, the finish
    // gives exactly disegno's picture. Sets the scale.
    bool finitura_possibile();
    // Leaves the picture, grid, parameter set, render state, generator and
    // beep as disegno does (and runs disegno where the finish may not run).
    // avanzamento(fatte, totali) runs now and then on the calling thread.
    void finitura(const std::function<void(int fatte, int totali)>& avanzamento = {});

    // Geometry and user coordinates from the surface's size.
    void imposta_scala();
    // Magnification floor: a size below 0.1 becomes 0.1.
    void applica_minimo();
    // Count of (cx, cy) into n_iter, leaving zr, zi at the last iterate.
    void itera();

    // Replaces the row computer (the plain one by default, and for null; the
    // window and the renderer give it the fast one of engine/veloce).
    void usa_calcolatore(std::unique_ptr<calcolatore_righe> c);

private:
    // The samples of a row for one geometry: xx by repeated addition from
    // xmin, as float for the surface, and the grid column of each. Shared,
    // never changed once made, with the rows prepared ahead.
    struct colonne {
        std::int16_t xmin = 0, xmax = 0;
        std::vector<double> xx;
        std::vector<float> x;
        std::vector<int> colonna;
        double dopo = 0;  // xx after the row's last sample
    };
    const colonne& colonne_riga();
    // What a row's counts depend on now (after applica_minimo), for the row computer.
    vista_righe vista() const;
    // Colours of counts 0..passi + 1 for one value of the colour fields and
    // the step limit; a new table when one of them has changed since the last row.
    struct tavola {
        campi_colore chiave;
        int passi = passi_massimi;
        std::vector<colore> colori;
    };
    const tavola& tavola_colori();
    colore colore_tavola(std::int16_t n) const {
        return n >= 0 && static_cast<std::size_t>(n) < tavola_->colori.size()
                   ? tavola_->colori[static_cast<std::size_t>(n)]
                   : colore_pixel(n, tavola_->chiave, tavola_->passi);
    }
    // Rows prepared by the row computer's workers: cells and the surface's
    // pixels (colours where the surface prepares none), from copies of the
    // columns, the table and the surface.
    class preparazione;
    struct riga_pronta;
    std::shared_ptr<const preparazione_righe> crea() override;
    // Takes a prepared row over if it still holds; false: nothing done.
    bool prendi_riga(riga_preparata* pronta, const colonne& col, int riga, int n);
    // What the finish computes and where it lands; false where it may not run.
    struct piano_finitura;
    bool prepara_finitura(piano_finitura& p);

    superficie& sup_;
    std::unique_ptr<calcolatore_righe> calcolo_;
    std::vector<std::int16_t> conti_riga_;  // one row, used between computing and plotting it
    std::vector<colore> colori_riga_;
    std::shared_ptr<const colonne> colonne_;
    std::shared_ptr<const tavola> tavola_;
};

}  // namespace quintavelo
