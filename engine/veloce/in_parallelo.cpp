#include "engine/veloce/in_parallelo.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>

#include "engine/veloce/veloce.h"

namespace quintavelo {

void conta_righe_in_parallelo(const vista_righe& v, const std::vector<double>& yy, int threads,
                              const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    const std::vector<double> cx = punti_riga(v);
    const int n = static_cast<int>(cx.size());
    const auto righe = [&](std::size_t da, std::size_t a) {
        std::vector<std::int16_t> conti(cx.size());
        for (std::size_t k = da; k < a; ++k) {
            conta_campioni(cx.data(), n, punto_piano(v.centroy, yy[k], v.xmax, v.ingr), v.zreal, v.zimm,
                           conti.data());
            fatta(k, conti.data());
        }
    };
    const int core = tbb::info::default_concurrency();
    if (threads <= 0 || threads > core) threads = core;
    if (threads <= 1 || yy.size() <= 1) {
        righe(0, yy.size());  // no thread started at all
        return;
    }
    tbb::task_arena arena(threads);
    arena.execute([&] {
        // a row a task: rows cost from microseconds to milliseconds, stealing
        // evens out the dear ones, and a worker preempted under load holds
        // back one row at most
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, yy.size(), 1),
                          [&](const tbb::blocked_range<std::size_t>& r) { righe(r.begin(), r.end()); },
                          tbb::simple_partitioner());
    });
}

}  // namespace quintavelo
