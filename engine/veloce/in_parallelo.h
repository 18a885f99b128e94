// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many rows of one view at once, on every core: for a pass whose rows may be
// computed in any order, because nothing can change the view between them.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/vista.h"

namespace quintavelo {

// Rows' counts each thread holds at once: the row its lanes are being fed
// from and those whose last points are still in them.
inline constexpr int righe_in_volo_per_thread = 3;

// calcolatore_righe::conta_righe on threads_da_usare(threads) threads in all,
// the caller's included, never more than rows; a thread that cannot be
// started leaves its rows to the others. Returns once every thread started
// here (each with its signals blocked) has ended.
void conta_righe_in_parallelo(const vista_righe& v, const std::vector<double>& yy, int threads,
                              const std::function<void(std::size_t k, const std::int16_t* conti)>& fatta);
// The same for the samples whose real parts are cx (every row the same),
// in place of the sweep's: fatta gets cx.size() counts.
void conta_righe_in_parallelo(const std::vector<double>& cx, const vista_righe& v, const std::vector<double>& yy,
                              int threads, const std::function<void(std::size_t k, const std::int16_t* conti)>& fatta);

}  // namespace quintavelo
