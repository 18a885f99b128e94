// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One parameter set rendered into rows of pixels, top row first, band by
// band on every core: the renderer's picture (and its count grid as text)
// without ever holding the whole of either, the same pixels as the pass
// that paints a whole picture. What the renderer, and every frame of a
// movie, goes through.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/iterazione.h"
#include "engine/parametri.h"
#include "engine/vista.h"
#include "files/scrittura.h"
#include "files/superficie_pixel.h"

namespace quintavelo {

inline constexpr int campionamento_massimo = 8;

struct richiesta_righe {
    // As the pass reads them; the magnification floor is applied here.
    insieme_parametri parametri;
    int larghezza = 0, altezza = 0;
    // K: each pixel the mean of K x K samples laid evenly inside it (see
    // tools/README.md); 1 is the pass's own picture, sample for sample.
    int campionamento = 1;
    int passi = passi_massimi;  // most steps per point, 1..limite_passi
    int threads = 0;  // 0: every core this process may use
    bool immagine = true;  // the pixel rows
    bool conti = false;    // the count grid as text, always of the pass's own samples
    int righe_per_fascia = 0;  // rows a band computes at most; 0: as many as a few megabytes hold
};

// One band, handed over in order.
struct fascia_righe {
    int da = 0, n = 0;                 // device rows da .. da + n - 1 (0 is the top row)
    const pixel_rgb* pixel = nullptr;  // those rows, larghezza pixels each, or null
    // The count text that the band completes (testa_conti below).
    std::string_view conti;
};

struct consumatori_righe {
    // Each device row as soon as it is done, on whichever thread made it,
    // several at once; must not throw.
    std::function<void(int riga, const pixel_rgb* pixel)> riga;
    // Each band in order, on a thread of its own while the next band is
    // computed; a failure stops the work and is what produci_righe returns.
    // All the pixel bands come before the first count band.
    std::function<esito(const fascia_righe&)> fascia;
    // Rows done of the rows in all, now and then, on the calling thread.
    std::function<void(long long fatte, long long totali)> avanzamento;
    // The pixel bands bottom first (for a BMP written in file order); not
    // with the counts.
    bool dal_basso = false;
    // Where set, the seconds the bands took to compute (on every core, the
    // consumers' waits left out) are added here.
    double* secondi_calcolo = nullptr;
};

// Device rows 0 .. altezza - 1 cut into bands of per_fascia rows (the last
// may have fewer), numbered in the order they are handed over: from the
// top, or with dal_basso from the bottom. Band b is rows da(b) .. a(b) - 1.
struct fasce_uniformi {
    int altezza = 0, per_fascia = 1;
    bool dal_basso = false;
    int numero() const { return (altezza + per_fascia - 1) / per_fascia; }
    int da(int b) const { return dal_basso ? std::max(0, altezza - (b + 1) * per_fascia) : b * per_fascia; }
    int a(int b) const { return dal_basso ? altezza - b * per_fascia : std::min(altezza, (b + 1) * per_fascia); }
};

// The count text, as --counts writes it: its first line "xmin xmax ymin
// ymax", then one line per grid row from ymax down to ymin, the counts of
// the row's cells from xmin, one space between them (0: never computed).
void testa_conti(std::string& t, const geometria& g);
// Appends count v to a line of it; ultima: the line's last, which ends it.
inline void voce_conti(std::string& t, int v, bool ultima) {
    char buf[12];
    t.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    t += ultima ? '\n' : ' ';
}

// Whether an area's rows can be made this way: at least 10 pixels each way,
// and every progress pixel of the pass painted over by a later row. Where
// not, the pass's picture keeps something of its sweep, and only the pass
// itself gives it.
bool righe_possibili(int larghezza, int altezza);

// Renders r into c. The count text of the pass's samples is exactly what a
// pass on a fresh grid leaves over the area (the cell of the last sample
// rounding to it).
esito produci_righe(const richiesta_righe& r, const consumatori_righe& c);

// Bytes held at most while rendering r (the bands in flight and their
// buffers, not what the consumers keep).
double memoria_righe(const richiesta_righe& r);

}  // namespace quintavelo
