// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/veloce/in_parallelo.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "engine/fili.h"
#include "engine/veloce/flusso_righe.h"
#include "engine/veloce/veloce.h"

namespace quintavelo {

void conta_righe_in_parallelo(const vista_righe& v, const std::vector<double>& yy, int threads,
                              const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    conta_righe_in_parallelo(punti_riga(v), v, yy, threads, fatta);
}

namespace {

// One thread's share: rows from the common cursor, each into a buffer of its own.
class righe_del_thread final : public righe_in_flusso {
public:
    righe_del_thread(const std::vector<double>& punti, const vista_righe& v, const std::vector<double>& yy,
                     std::atomic<std::size_t>& prossima, int threads, std::vector<std::int16_t>& memoria,
                     const std::function<void(std::size_t, const std::int16_t*)>& fatta)
        : righe_in_flusso(punti.data(), static_cast<int>(punti.size()), v.zreal, v.zimm, v.passi), v_(v), yy_(yy),
          prossima_(prossima), threads_(static_cast<std::size_t>(threads)), fatta_(fatta) {
        for (int i = 0; i < righe_in_volo_per_thread; ++i) libere_[i] = memoria.data() + static_cast<std::size_t>(i) * punti.size();
        n_libere_ = righe_in_volo_per_thread;
    }

    presa prendi(std::size_t& k, double& cy, std::int16_t*& conti) override {
        if (n_libere_ == 0) return presa::non_ora;
        // Once fewer rows are left than threads, a thread takes another only
        // when it has none in flight, so that the last rows spread out.
        if (n_libere_ < righe_in_volo_per_thread && yy_.size() - std::min(yy_.size(), prossima_.load(std::memory_order_relaxed)) < threads_)
            return presa::non_ora;
        // One row at a time from one cursor: rows cost from microseconds to
        // milliseconds, and a thread preempted under load holds back a few rows at most.
        k = prossima_.fetch_add(1, std::memory_order_relaxed);
        if (k >= yy_.size()) return presa::nessuna;
        cy = punto_piano(v_.centroy, yy_[k], v_.xmax, v_.ingr);
        conti = libere_[--n_libere_];
        return presa::riga;
    }
    void finita(std::size_t k, std::int16_t* conti) override {
        fatta_(k, conti);
        libere_[n_libere_++] = conti;
    }

private:
    const vista_righe& v_;
    const std::vector<double>& yy_;
    std::atomic<std::size_t>& prossima_;
    const std::size_t threads_;
    const std::function<void(std::size_t, const std::int16_t*)>& fatta_;
    std::int16_t* libere_[righe_in_volo_per_thread];
    int n_libere_ = 0;
};

}  // namespace

void conta_righe_in_parallelo(const std::vector<double>& cx, const vista_righe& v, const std::vector<double>& yy,
                              int threads, const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    const std::size_t usati = static_cast<std::size_t>(threads_da_usare(threads));
    threads = static_cast<int>(std::clamp<std::size_t>(yy.size(), 1, usati));
    // every buffer made here, so that nothing in the threads can fail
    std::vector<std::vector<std::int16_t>> memoria(static_cast<std::size_t>(threads),
                                                   std::vector<std::int16_t>(righe_in_volo_per_thread * cx.size()));
    std::atomic<std::size_t> prossima{0};
    const auto lavora = [&](std::vector<std::int16_t>& m) {
        righe_del_thread righe(cx, v, yy, prossima, threads, m, fatta);
        conta_flusso(righe);
    };
    std::vector<std::thread> threads_avviati;
    threads_avviati.reserve(static_cast<std::size_t>(threads - 1));  // so that only a start can fail below
    {
        const segnali_bloccati blocco;
        for (int t = 1; t < threads; ++t) {
            try {
                threads_avviati.emplace_back(lavora, std::ref(memoria[static_cast<std::size_t>(t)]));
            } catch (const std::system_error&) {
                break;  // no more threads to be had: those there are take every row
            }
            nomina_filo(threads_avviati.back(), "quintavelo-righ");
        }
    }
    lavora(memoria[0]);
    for (std::thread& t : threads_avviati) t.join();  // and what they wrote is seen from here on
}

}  // namespace quintavelo
