// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's render pass: the ordinary sweep's picture, grid and state,
// finished on every core where nothing can run between the rows.

#include <functional>

#include "engine/motore.h"
#include "files/superficie_immagine.h"

namespace quintavelo {

// Runs the render pass of m, whose surface is s, and leaves the picture, the
// grid, the parameter set, the render state, the generator and the beep as
// m.disegno() leaves them.
//
// With nothing running during the yields, a sweep's last picture is, pixel
// by pixel, the colour of the last sample landing there, since every
// progress pixel lands in a device row that a later row paints again (true
// of any area at least 10 pixels each way); and the grid is, cell by cell,
// the count of the last sample rounding there. So where s says it draws only
// into its picture (solo_immagine), the area is that large, the coordinates
// the pass sets are whole-number ones, and every progress row is indeed
// painted again later, the pass computes just that: the rows that some pixel
// or cell keeps, in any order on `threads` threads (0: every core), and no
// progress pixel or random value. Otherwise m.disegno() runs.
//
// avanzamento(fatte, totali) runs now and then on the calling thread, with
// the rows done so far; it must not throw. True when the finish ran, false
// for the sweep.
bool disegno_in_parallelo(motore& m, superficie_immagine& s, int threads,
                          const std::function<void(int fatte, int totali)>& avanzamento = {});

}  // namespace quintavelo
