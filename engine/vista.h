// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The geometry of a drawing area and the mapping of its positions to points
// of the plane: what the passes, the fast computer and mouse navigation share.

#include <cmath>
#include <cstdint>

#include "engine/iterazione.h"

namespace quintavelo {

// The geometry of a drawing area: half sizes W / 2 and H / 2 rounded to the
// nearest integer, halves to even (16-bit: sizes are taken up to 65534).
struct geometria {
    std::int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
geometria geometria_area(int larghezza, int altezza);

// Everything the counts of a row depend on, besides the row's own yy.
// The magnification is the one in effect, after the floor.
struct vista_righe {
    double centrox = 0, centroy = 0, ingr = 0, zreal = 0, zimm = 0;
    std::int16_t xmin = 0, xmax = 0;
    int passi = passi_massimi;  // most steps per point (see iterazione.h)
};

// Same inputs, bit for bit (so that a row computed earlier may be reused).
bool stessa_vista(const vista_righe& a, const vista_righe& b);

// The point of a sample, a row or a press: centro + ((2 * pos) / xmax) / ingr,
// evaluated in exactly that order. Both directions divide by the half width.
inline double punto_piano(double centro, double pos, double xmax, double ingr) {
    return centro + ((2.0 * pos) / xmax) / ingr;
}

// The magnification floor: a magnification whose size is below 0.1 is taken
// as 0.1, positive whatever its sign.
inline double ingr_minimo(double ingr) { return std::fabs(ingr) < 0.1 ? 0.1 : ingr; }

// Samples of a row: xx from xmin while xx <= xmax (see spazzata.h).
int campioni_riga(std::int16_t xmin, std::int16_t xmax);

// A press on the picture in user coordinates, and the half width that the
// navigation divides by.
struct posizione_premuta {
    float x = 0, y = 0;
    double meta_larghezza = 0;
};
// A press at device pixel (px, py) before any pass has set user coordinates:
// where it lies in the centred coordinates that a render of a larghezza x
// altezza area will set, so the centre lands where that render puts the
// pressed pixel. The inverse of the picture's landing, left + px * span / W.
posizione_premuta pressione_prima_passata(int larghezza, int altezza, double px, double py);

}  // namespace quintavelo
