// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The counts of one row: the pure computation at the heart of a render.
// The render pass asks a row computer for each row's counts; the plain one
// iterates sample by sample, a faster one (engine/veloce) may do the same
// work on several cores and ahead of time, as long as every count is the same.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/iterazione.h"
#include "engine/vista.h"

namespace quintavelo {

// What is made for a row besides its counts, by whoever computes the row
// ahead of the sweep; the pass takes it over on its own thread.
struct riga_preparata {
    virtual ~riga_preparata() = default;
};

// The work done for each row once its counts are known, on any thread: pure
// computation over the object's own copies (taken on the pass's thread when
// it was made), never the parameter set, the grid or the picture.
class preparazione_righe {
public:
    virtual ~preparazione_righe() = default;
    // The extras of row yy, the j-th row (from 0) since the preparation was made.
    virtual std::unique_ptr<riga_preparata> prepara(int j, double yy, const std::int16_t* conti, int n) const = 0;
};

// Makes, on the pass's thread, the preparation for the rows from the one
// being asked on; null prepares nothing.
class fabbrica_preparazioni {
public:
    virtual ~fabbrica_preparazioni() = default;
    virtual std::shared_ptr<const preparazione_righe> crea() = 0;
};

class calcolatore_righe {
public:
    virtual ~calcolatore_righe() = default;
    // Fills conti[0..n) with the counts of the row at yy under v, n being
    // campioni_riga(v.xmin, v.xmax). limite_y is the running pass's row
    // bound: the rows yy + 0.9, yy + 1.8, ... up to it are likely to follow.
    virtual void conta_riga(const vista_righe& v, double yy, double limite_y, std::int16_t* conti, int n) = 0;
    // conta_riga, and the row's extras if they were prepared with its counts
    // ahead of the sweep (null otherwise: the caller makes them itself). The
    // factory is asked whenever the work ahead starts again from this row.
    virtual std::unique_ptr<riga_preparata> conta_riga_preparata(const vista_righe& v, double yy, double limite_y,
                                                                 std::int16_t* conti, int n, fabbrica_preparazioni&) {
        conta_riga(v, yy, limite_y, conti, n);
        return nullptr;
    }
    // The rows prepared ahead no longer hold (a colour or the surface has
    // changed): the next request starts the work ahead again.
    virtual void ricomincia() {}
    // The pass that asked has ended; work ahead for it may stop.
    virtual void fine_passata() {}
    // The counts of the rows at yy[0..) under v, for a pass whose rows may come
    // in any order: fatta(k, conti) once for each k, on whichever thread
    // computed the row, with its counts (valid during the call only); it may
    // run on several threads at once and must not throw. Returns when every
    // row is done. This default computes them in turn on the calling thread.
    virtual void conta_righe(const vista_righe& v, const std::vector<double>& yy,
                             const std::function<void(std::size_t k, const std::int16_t* conti)>& fatta);
};

// Rows done of totali, counted from whichever thread did each (as
// conta_righe's fatta runs); the progress mostra(fatte, totali) is shown
// from the thread that made the count only.
template <class N>
class righe_fatte {
public:
    righe_fatte(const std::function<void(N, N)>& mostra, N totali) : mostra_(mostra), totali_(totali) {}
    void fatta() {
        const N f = fatte_.fetch_add(1, std::memory_order_relaxed) + 1;
        if (mostra_ && std::this_thread::get_id() == chiamante_) mostra_(f, totali_);
    }

private:
    const std::function<void(N, N)>& mostra_;
    const N totali_;
    std::atomic<N> fatte_{0};
    const std::thread::id chiamante_ = std::this_thread::get_id();
};

// Every count of an area under v, row by row as a render asks for them,
// then the end of the pass.
std::vector<std::int16_t> conta_area(calcolatore_righe& c, const vista_righe& v, const geometria& g);

// The plain one: each sample iterated in turn, on the calling thread.
std::unique_ptr<calcolatore_righe> calcolatore_semplice();

}  // namespace quintavelo
