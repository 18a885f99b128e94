// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The count grid: one 16-bit count per cell, 0 for a cell never computed.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quintavelo {

class griglia {
public:
    // Columns -800..800 and rows -600..600 at least, and the rows under them
    // that a resumed render reaches (see sotto_arresto), all never computed.
    griglia();

    // The count at (colonna, riga); 0 for a cell outside the grid.
    std::int16_t leggi(int colonna, int riga) const {
        if (colonna < col_min_ || colonna > col_max_ || riga < riga_min_ || riga > riga_max_) return 0;
        return celle_[indice(colonna, riga)];
    }
    // Stores a count; the cell must lie inside the grid (see copri).
    void scrivi(int colonna, int riga, std::int16_t n) { celle_[indice(colonna, riga)] = n; }
    // The cells of row riga, indexed by column, for a row whose columns
    // col_min..col_max all lie in the grid; null otherwise. (Column 0 is
    // always in the grid.)
    const std::int16_t* celle_riga(int riga, int col_min, int col_max) const {
        if (!contiene(col_min, riga) || !contiene(col_max, riga)) return nullptr;
        return &celle_[indice(0, riga)];
    }
    // Stores n counts in row riga from column da on; those cells must lie in the grid.
    void scrivi_tratto(int da, int riga, const std::int16_t* conti, int n) {
        std::copy(conti, conti + n, celle_.get() + indice(da, riga));
    }
    bool contiene(int colonna, int riga) const {
        return colonna >= col_min_ && colonna <= col_max_ && riga >= riga_min_ && riga <= riga_max_;
    }
    // Grows the grid, if needed, so that it holds the given ranges; stored
    // counts keep their cells. A drawing area larger than the usual
    // 1601 x 1201 cells thus still renders and recolours completely.
    void copri(int col_min, int col_max, int riga_min, int riga_max);

    int col_min() const { return col_min_; }
    int col_max() const { return col_max_; }
    int riga_min() const { return riga_min_; }
    int riga_max() const { return riga_max_; }

private:
    std::size_t indice(int colonna, int riga) const {
        return static_cast<std::size_t>(riga - riga_min_) * larghezza_ + static_cast<std::size_t>(colonna - col_min_);
    }
    int col_min_, col_max_, riga_min_, riga_max_;
    std::size_t larghezza_;
    // Row by row, from calloc: a large grid comes as zeroed pages, so that a
    // render pays only for the cells its threads write, each page faulted in
    // by the thread that first touches it, and the rest never.
    struct libera {
        void operator()(std::int16_t* p) const { std::free(p); }
    };
    using celle_zero = std::unique_ptr<std::int16_t[], libera>;
    static celle_zero zeri(std::size_t n);
    celle_zero celle_;
};

}  // namespace quintavelo
