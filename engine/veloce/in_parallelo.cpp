// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/veloce/in_parallelo.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/fili.h"
#include "engine/veloce/flusso_righe.h"
#include "engine/veloce/veloce.h"

namespace quintavelo {

void conta_righe_in_parallelo(const vista_righe& v, const std::vector<double>& yy, int threads,
                              const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    conta_righe_in_parallelo(punti_riga(v), v, yy, threads, fatta);
}

namespace {

constexpr std::size_t nessuna = static_cast<std::size_t>(-1);

// The rows to compute, and for each computed row the others that take its
// counts: those of the mirror image across the real axis.
//
// When z0 lies on the real axis (zimm == 0, either zero) and two rows' points
// have imaginary parts cy and -cy, their counts are equal sample for sample:
// with the same cx, let z' be the orbit of (cx, -cy). Call two doubles
// opposite when they compare equal after negating one (a zero of either sign
// is opposite to either zero). By induction z'_n has the real part of z_n
// (equal) and the opposite imaginary part, or both orbits have a NaN in the
// same place: at n = 0 both start at (zreal, +-0). For a step, -zi' and zi are
// equal, and negation is exact, so 2 * zi' * zr' is opposite to 2 * zi * zr
// (the same magnitudes are rounded, and rounding to nearest is symmetric
// about 0), and adding -cy to it gives the opposite of the sum with cy; the
// squares of opposite or equal values are the same double, so zr' * zr' -
// zi' * zi' + cx is zr * zr - zi * zi + cx exactly; an infinity or NaN turns
// up at the same operation of both. The escape test reads only those squares,
// so both orbits leave the disc at the same step or neither does.
// The rows' cy are compared bit for bit here, at run time, as computed: a row
// is copied only where the arithmetic itself has made -cy (their absolute
// values have the same bits; two rows with the very same cy are copies too).
struct righe_da_contare {
    std::vector<std::size_t> calcolate;  // in order
    std::vector<std::size_t> uguale;     // of each row, the next row with its counts; nessuna at the end
};

righe_da_contare righe_da_contare_di(const vista_righe& v, const std::vector<double>& yy) {
    righe_da_contare r;
    r.uguale.assign(yy.size(), nessuna);
    if (!(v.zimm == 0)) {
        for (std::size_t k = 0; k < yy.size(); ++k) r.calcolate.push_back(k);
        return r;
    }
    std::unordered_map<std::uint64_t, std::size_t> ultima;  // the last row met of each |cy|
    for (std::size_t k = 0; k < yy.size(); ++k) {
        const double cy = punto_piano(v.centroy, yy[k], v.xmax, v.ingr);
        const auto [dove, nuova] = ultima.try_emplace(std::bit_cast<std::uint64_t>(std::fabs(cy)), k);
        if (nuova) {
            r.calcolate.push_back(k);
        } else {
            r.uguale[dove->second] = k;
            dove->second = k;
        }
    }
    return r;
}

// One thread's share: rows from the common cursor, each into a buffer of its own.
class righe_del_thread final : public righe_in_flusso {
public:
    righe_del_thread(const std::vector<double>& punti, const vista_righe& v, const std::vector<double>& yy,
                     const righe_da_contare& righe, std::atomic<std::size_t>& prossima, int threads,
                     std::vector<std::int16_t>& memoria, const std::function<void(std::size_t, const std::int16_t*)>& fatta)
        : righe_in_flusso(punti.data(), static_cast<int>(punti.size()), v.zreal, v.zimm, v.passi), v_(v), yy_(yy),
          righe_(righe), prossima_(prossima), threads_(static_cast<std::size_t>(threads)), fatta_(fatta) {
        for (int i = 0; i < righe_in_volo_per_thread; ++i) libere_[i] = memoria.data() + static_cast<std::size_t>(i) * punti.size();
        n_libere_ = righe_in_volo_per_thread;
    }

    presa prendi(std::size_t& k, double& cy, std::int16_t*& conti) override {
        if (n_libere_ == 0) return presa::non_ora;
        const std::size_t tutte = righe_.calcolate.size();
        // Once fewer rows are left than threads, a thread takes another only
        // when it has none in flight, so that the last rows spread out.
        if (n_libere_ < righe_in_volo_per_thread && tutte - std::min(tutte, prossima_.load(std::memory_order_relaxed)) < threads_)
            return presa::non_ora;
        // One row at a time from one cursor: rows cost from microseconds to
        // milliseconds, and a thread preempted under load holds back a few rows at most.
        const std::size_t i = prossima_.fetch_add(1, std::memory_order_relaxed);
        if (i >= tutte) return presa::nessuna;
        k = righe_.calcolate[i];
        cy = punto_piano(v_.centroy, yy_[k], v_.xmax, v_.ingr);
        conti = libere_[--n_libere_];
        return presa::riga;
    }
    void finita(std::size_t k, std::int16_t* conti) override {
        for (std::size_t r = k; r != nessuna; r = righe_.uguale[r]) fatta_(r, conti);
        libere_[n_libere_++] = conti;
    }

private:
    const vista_righe& v_;
    const std::vector<double>& yy_;
    const righe_da_contare& righe_;
    std::atomic<std::size_t>& prossima_;
    const std::size_t threads_;
    const std::function<void(std::size_t, const std::int16_t*)>& fatta_;
    std::int16_t* libere_[righe_in_volo_per_thread];
    int n_libere_ = 0;
};

}  // namespace

void conta_righe_in_parallelo(const std::vector<double>& cx, const vista_righe& v, const std::vector<double>& yy,
                              int threads, const std::function<void(std::size_t, const std::int16_t*)>& fatta) {
    // every buffer made here, so that nothing in the threads can fail
    const righe_da_contare righe = righe_da_contare_di(v, yy);
    const std::size_t usati = static_cast<std::size_t>(threads_da_usare(threads));
    threads = static_cast<int>(std::clamp<std::size_t>(righe.calcolate.size(), 1, usati));
    std::vector<std::vector<std::int16_t>> memoria(static_cast<std::size_t>(threads),
                                                   std::vector<std::int16_t>(righe_in_volo_per_thread * cx.size()));
    std::atomic<std::size_t> prossima{0};
    const auto lavora = [&](std::vector<std::int16_t>& m) {
        righe_del_thread mie(cx, v, yy, righe, prossima, threads, m, fatta);
        conta_flusso(mie);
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
