// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/veloce/in_parallelo.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "engine/fili.h"
#include "engine/veloce/veloce.h"

namespace quintavelo {

void conta_righe_in_parallelo(const vista_righe& v, const std::vector<double>& yy, int threads,
                              const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    conta_righe_in_parallelo(punti_riga(v), v, yy, threads, fatta);
}

void conta_righe_in_parallelo(const std::vector<double>& cx, const vista_righe& v, const std::vector<double>& yy,
                              int threads, const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    const int n = static_cast<int>(cx.size());
    const std::size_t usati = static_cast<std::size_t>(threads_da_usare(threads));
    threads = static_cast<int>(std::clamp<std::size_t>(yy.size(), 1, usati));
    // every buffer made here, so that nothing in the threads can fail
    std::vector<std::vector<std::int16_t>> conti(static_cast<std::size_t>(threads), std::vector<std::int16_t>(cx.size()));
    // One row at a time from one cursor: rows cost from microseconds to
    // milliseconds, and a thread preempted under load holds back one row at most.
    std::atomic<std::size_t> prossima{0};
    const auto lavora = [&](std::vector<std::int16_t>& c) {
        for (std::size_t k; (k = prossima.fetch_add(1, std::memory_order_relaxed)) < yy.size();) {
            conta_campioni(cx.data(), n, punto_piano(v.centroy, yy[k], v.xmax, v.ingr), v.zreal, v.zimm, c.data(),
                           v.passi);
            fatta(k, c.data());
        }
    };
    std::vector<std::thread> threads_avviati;
    threads_avviati.reserve(static_cast<std::size_t>(threads - 1));  // so that only a start can fail below
    {
        const segnali_bloccati blocco;
        for (int t = 1; t < threads; ++t) {
            try {
                threads_avviati.emplace_back(lavora, std::ref(conti[static_cast<std::size_t>(t)]));
            } catch (const std::system_error&) {
                break;  // no more threads to be had: those there are take every row
            }
            nomina_filo(threads_avviati.back(), "quintavelo-righ");
        }
    }
    lavora(conti[0]);
    for (std::thread& t : threads_avviati) t.join();  // and what they wrote is seen from here on
}

}  // namespace quintavelo
