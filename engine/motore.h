#pragma once
// The exploration engine: parameter set, render state, count grid and the
// render and recolour passes, as plain state of one object that the window
// owns. The passes take no arguments; they read and write these members.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/colore.h"
#include "engine/griglia.h"
#include "engine/parametri.h"
#include "engine/righe.h"
#include "engine/superficie.h"

namespace quintavelo {

class motore {
public:
    explicit motore(superficie& s);

    insieme_parametri parametri;

    // Render state, shared by every pass (one copy, nested passes included).
    std::int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xx = 0, yy = 0;  // sweep position in user units
    double cx = 0, cy = 0;  // point of the current sample
    double zr = 0, zi = 0;  // last iterate
    std::int16_t n_iter = 0;

    griglia mappa;

    // Gives the parameter set its defaults.
    void inizializza();
    // Render pass: computes, stores, colours and plots every sample, row by
    // row from the bottom edge, yielding after each row; beeps at the end.
    void disegno();
    // Recolour pass: paints the stored counts again; stops with a beep at
    // the first never-computed cell.
    void agg_cols();

    // Geometry and user coordinates from the surface's size.
    void imposta_scala();
    // Magnification floor: a size below 0.1 becomes 0.1.
    void applica_minimo();
    // Count of (cx, cy) into n_iter, leaving zr, zi at the last iterate.
    void itera();

    // Replaces the row computer (the plain one by default).
    void usa_calcolatore(std::unique_ptr<calcolatore_righe> c);

private:
    void punto_avanzamento();

    superficie& sup_;
    std::unique_ptr<calcolatore_righe> calcolo_;
    std::vector<std::int16_t> conti_riga_;  // one row, used between computing and plotting it
};

// Nearest integer, halves to even (the rounding used for sizes, indices, channels).
int arrotonda(double v);

}  // namespace quintavelo
