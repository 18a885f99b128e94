// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many rows of one view at once, on every core: for a pass whose rows may be
// computed in any order, because nothing can change the view between them.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/vista.h"

namespace quintavelo {

// The counts of the rows at yy[0..) under v on threads_da_usare(threads)
// threads in all, the calling thread included, and never more than rows; a
// thread that cannot be started leaves its rows to the others. For each k,
// fatta(k, conti) runs once, on whichever thread computed that row, with its
// campioni_riga(v.xmin, v.xmax) counts (valid during the call only). Rows run
// in no set order, and fatta may run on several threads at once (it must not
// throw); returns when every row is done and every thread started here (each
// with its signals blocked) has ended.
void conta_righe_in_parallelo(const vista_righe& v, const std::vector<double>& yy, int threads,
                              const std::function<void(std::size_t k, const std::int16_t* conti)>& fatta);
// The same for the samples whose real parts are cx (every row the same),
// in place of the sweep's: fatta gets cx.size() counts.
void conta_righe_in_parallelo(const std::vector<double>& cx, const vista_righe& v, const std::vector<double>& yy,
                              int threads, const std::function<void(std::size_t k, const std::int16_t* conti)>& fatta);

}  // namespace quintavelo
