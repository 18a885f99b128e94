// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/griglia.h"

#include <algorithm>
#include <new>

#include "engine/spazzata.h"

namespace quintavelo {

// Rows below -600 as well: a render covers the rows under its area that a
// pass resumed below a stopped recolour may reach, so a render of the usual
// largest area, 1600 x 1200, never has to grow the grid.
griglia::griglia()
    : col_min_(-800), col_max_(800), riga_min_(-600 - sotto_arresto), riga_max_(600), larghezza_(1601),
      celle_(zeri(std::size_t{1601} * static_cast<std::size_t>(riga_max_ - riga_min_ + 1))) {}

griglia::celle_zero griglia::zeri(std::size_t n) {
    auto* p = static_cast<std::int16_t*>(std::calloc(n, sizeof(std::int16_t)));
    if (!p) throw std::bad_alloc();
    return celle_zero(p);
}

void griglia::copri(int col_min, int col_max, int riga_min, int riga_max) {
    if (col_min >= col_min_ && col_max <= col_max_ && riga_min >= riga_min_ && riga_max <= riga_max_) return;
    // Each side that must grow grows by at least half the grid's extent, so a
    // run of small requests (one row at a time) costs linear time overall.
    const int larg = col_max_ - col_min_ + 1, alt = riga_max_ - riga_min_ + 1;
    const int nc_min = col_min < col_min_ ? std::min(col_min, col_min_ - larg / 2) : col_min_;
    const int nc_max = col_max > col_max_ ? std::max(col_max, col_max_ + larg / 2) : col_max_;
    const int nr_min = riga_min < riga_min_ ? std::min(riga_min, riga_min_ - alt / 2) : riga_min_;
    const int nr_max = riga_max > riga_max_ ? std::max(riga_max, riga_max_ + alt / 2) : riga_max_;
    const std::size_t nlarg = static_cast<std::size_t>(nc_max - nc_min + 1);
    celle_zero nuove = zeri(nlarg * static_cast<std::size_t>(nr_max - nr_min + 1));
    for (int r = riga_min_; r <= riga_max_; ++r) {
        const std::int16_t* da = celle_.get() + indice(col_min_, r);
        const std::size_t a = static_cast<std::size_t>(r - nr_min) * nlarg + static_cast<std::size_t>(col_min_ - nc_min);
        std::copy(da, da + larghezza_, nuove.get() + a);
    }
    col_min_ = nc_min;
    col_max_ = nc_max;
    riga_min_ = nr_min;
    riga_max_ = nr_max;
    larghezza_ = nlarg;
    celle_ = std::move(nuove);
}

}  // namespace quintavelo
