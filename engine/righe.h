#pragma once
// The counts of one row: the pure computation at the heart of a render.
// The render pass asks a row computer for each row's counts; the plain one
// iterates sample by sample, a faster one (engine/veloce) may do the same
// work on several cores and ahead of time, as long as every count is the same.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/iterazione.h"
#include "engine/vista.h"

namespace quintavelo {

class calcolatore_righe {
public:
    virtual ~calcolatore_righe() = default;
    // Fills conti[0..n) with the counts of the row at yy under v, n being
    // campioni_riga(v.xmin, v.xmax). limite_y is the running pass's row
    // bound: the rows yy + 0.9, yy + 1.8, ... up to it are likely to follow.
    virtual void conta_riga(const vista_righe& v, double yy, double limite_y, std::int16_t* conti, int n) = 0;
    // The pass that asked has ended; work ahead for it may stop.
    virtual void fine_passata() {}
};

// Every count of an area under v, row by row as a render asks for them,
// then the end of the pass.
std::vector<std::int16_t> conta_area(calcolatore_righe& c, const vista_righe& v, const geometria& g);

// The plain one: each sample iterated in turn, on the calling thread.
std::unique_ptr<calcolatore_righe> calcolatore_semplice();

}  // namespace quintavelo
