// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/veloce/veloce.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/bit.h"
#include "engine/spazzata.h"
#include "engine/fili.h"
#include "engine/veloce/in_parallelo.h"

namespace quintavelo {

std::vector<double> punti_riga(const vista_righe& v) {
    std::vector<double> cx;
    cx.reserve(static_cast<std::size_t>(campioni_riga(v.xmin, v.xmax)));
    ogni_posizione(v.xmin, v.xmax, [&](double xx) { cx.push_back(punto_piano(v.centrox, xx, v.xmax, v.ingr)); });
    return cx;
}

int threads_disponibili() {
#ifdef __linux__
    // the process's affinity mask: taskset or a container may narrow it
    cpu_set_t insieme_cpu;
    if (sched_getaffinity(0, sizeof insieme_cpu, &insieme_cpu) == 0) return std::max(CPU_COUNT(&insieme_cpu), 1);
#endif
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int threads_da_usare(int threads) {
    // more than the cores this process may run on would only wait
    const int core = threads_disponibili();
    return threads <= 0 || threads > core ? core : threads;
}

namespace {

// Samples per piece of work: a few microseconds to a millisecond each, a
// whole number of vector blocks for every vector width.
constexpr int campioni_pezzo = 144;

using orologio = std::chrono::steady_clock;

// The rows of one view (and one preparation), in sweep order. Workers read
// only this and the rows; nothing here changes once made, but `annullato`.
struct flusso {
    flusso(const vista_righe& vista, std::shared_ptr<const preparazione_righe> p)
        : v(vista), cx(punti_riga(vista)), prep(std::move(p)) {}
    const vista_righe v;
    const std::vector<double> cx;
    const std::shared_ptr<const preparazione_righe> prep;
    mutable std::atomic<bool> annullato{false};  // the pass no longer wants these rows
};

// One row ahead of the sweep. Its pieces go, in order, to whoever comes
// first: a worker, or the pass itself when it needs the row.
struct riga_avanti {
    riga_avanti(std::shared_ptr<const flusso> fl, int indice, double y)
        : f(std::move(fl)), j(indice), yy(y), cy(punto_piano(f->v.centroy, y, f->v.xmax, f->v.ingr)),
          pezzi(static_cast<int>((f->cx.size() + campioni_pezzo - 1) / campioni_pezzo)), conti(f->cx.size()),
          fatto(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(pezzi))) {}
    const std::shared_ptr<const flusso> f;
    const int j;  // place in the stream
    const double yy, cy;
    const int pezzi;
    std::vector<std::int16_t> conti;
    const std::unique_ptr<std::atomic<bool>[]> fatto;  // each piece's counts are in conti
    std::atomic<int> prossimo{0};                      // next piece to claim
    std::atomic<int> fatti{0};                         // pieces finished
    std::atomic<bool> completa{false};                 // counts and extras all done
    std::unique_ptr<riga_preparata> preparata;         // written before completa
};

class veloce final : public calcolatore_righe {
public:
    explicit veloce(int threads) : lavoratori_(threads - 1), finestra_(std::clamp(4 * threads, 8, 64)) {}

    ~veloce() override {
        ricomincia_lavoro();
        {
            const std::lock_guard l(m_);
            fine_ = true;
        }
        sveglia_.notify_all();
        for (std::thread& t : fili_) t.join();
    }

    void conta_riga(const vista_righe& v, double yy, double limite_y, std::int16_t* conti, int n) override {
        richiesta(v, yy, limite_y, conti, n, nullptr);
    }

    std::unique_ptr<riga_preparata> conta_riga_preparata(const vista_righe& v, double yy, double limite_y,
                                                         std::int16_t* conti, int n,
                                                         fabbrica_preparazioni& fabbrica) override {
        return richiesta(v, yy, limite_y, conti, n, &fabbrica);
    }

    void ricomincia() override { da_capo_ = true; }

    void fine_passata() override {
        ricomincia_lavoro();
        flusso_.reset();
    }

    void conta_righe(const vista_righe& v, const std::vector<double>& yy,
                     const std::function<void(std::size_t, const std::int16_t*)>& fatta) override {
        conta_righe_in_parallelo(v, yy, lavoratori_ + 1, fatta);
    }

private:
    std::unique_ptr<riga_preparata> richiesta(const vista_righe& v, double yy, double limite_y, std::int16_t* conti,
                                              int n, fabbrica_preparazioni* fabbrica) {
        if (lavoratori_ == 0) {
            // One thread: each row on the caller when asked; nothing is prepared.
            if (!solo_ || !stessa_vista(solo_->v, v)) solo_ = std::make_shared<flusso>(v, nullptr);
            conta_qui(*solo_, yy, conti, n);
            return nullptr;
        }
        const bool con_prep = fabbrica != nullptr;
        if (da_capo_ || !flusso_ || !stessa_vista(flusso_->v, v) || con_prep_ != con_prep || righe_.empty() ||
            !stessi_bit(righe_.front()->yy, yy)) {
            // Not the row the work ahead expected: start again from this one.
            // The calling thread is one of the threads; the workers start with
            // the first work ahead, so a computer never asked costs none.
            if (fili_.empty()) avvia_lavoratori();
            da_capo_ = false;
            con_prep_ = con_prep;
            ricomincia_lavoro();
            flusso_ = std::make_shared<const flusso>(v, fabbrica ? fabbrica->crea() : nullptr);
            prossimo_j_ = 0;
            prossima_y_ = yy;
            pubblica(limite_y);
        }
        if (righe_.empty() || static_cast<std::size_t>(n) != flusso_->cx.size()) {
            // beyond the bound, or not of this view's length: no pass asks for such a row
            conta_qui(*flusso_, yy, conti, n);
            return nullptr;
        }
        const std::shared_ptr<riga_avanti> r = righe_.front();
        righe_.pop_front();
        // Rows ahead go out in batches of three quarters of the window, so
        // that most rows wake nobody.
        if (static_cast<int>(righe_.size()) <= finestra_ / 4 && prossima_y_ <= limite_y) pubblica(limite_y);
        else consegna();
        prendi(*r, conti);
        if (r->completa.load(std::memory_order_acquire)) return std::move(r->preparata);
        return nullptr;
    }

    void avvia_lavoratori() {
        const segnali_bloccati blocco;
        for (int i = 0; i < lavoratori_; ++i) {
            fili_.emplace_back([this] { lavora(); });
            nomina_filo(fili_.back(), "quintavelo-calc");
        }
    }

    // The rows from prossima_y_ on, by the same repeated addition as the
    // pass, up to finestra_ of them ahead (bounded memory), made outside the
    // lock.
    void pubblica(double limite_y) {
        while (static_cast<int>(righe_.size()) < finestra_ && prossima_y_ <= limite_y) {
            auto r = std::make_shared<riga_avanti>(flusso_, prossimo_j_++, prossima_y_);
            righe_.push_back(r);
            pendenti_.push_back(std::move(r));
            prossima_y_ += passo_spazzata;
        }
        consegna();
    }

    // Hands the rows made since to the workers and wakes one sleeping worker
    // (each worker that finds more work than it takes wakes the next, so the
    // sweep pays for one wake-up at most). Never waits for the lock: a worker
    // the system has put aside while holding it must not hold the sweep up;
    // the rows then go at the next row, and the sweep computes what it needs.
    void consegna() {
        if (pendenti_.empty()) return;
        std::unique_lock l(m_, std::try_to_lock);
        if (!l.owns_lock()) return;
        coda_.insert(coda_.end(), pendenti_.begin(), pendenti_.end());
        pendenti_.clear();
        const bool sveglia = dormienti_ > 0;
        l.unlock();
        if (sveglia) sveglia_.notify_one();
    }

    // Drops the rows ahead; pieces still running find their stream given up.
    void ricomincia_lavoro() {
        if (flusso_) flusso_->annullato.store(true, std::memory_order_relaxed);
        righe_.clear();
        pendenti_.clear();
        const std::lock_guard l(m_);
        coda_.clear();
    }

    // The counts of r into conti: the pieces nobody has claimed computed here,
    // those done copied, and those a worker is still on waited for a while,
    // then computed here as well (a worker the system has put aside must not
    // hold the sweep up).
    void prendi(riga_avanti& r, std::int16_t* conti) {
        for (int k; (k = r.prossimo.fetch_add(1, std::memory_order_relaxed)) < r.pezzi;) calcola(r, k);
        if (!r.completa.load(std::memory_order_acquire)) {
            // the lock held by a worker put aside: no wait at all
            std::unique_lock l(m_, std::try_to_lock);
            if (l.owns_lock()) {
                attesa_.store(&r, std::memory_order_seq_cst);
                const auto limite = std::chrono::nanoseconds(std::clamp<std::int64_t>(
                    2 * durata_pezzo_.load(std::memory_order_relaxed) + 20000, 20000, 1000000));
                pronta_.wait_for(l, limite, [&] { return r.completa.load(std::memory_order_acquire); });
                attesa_.store(nullptr, std::memory_order_relaxed);
            }
        }
        const int n = static_cast<int>(r.conti.size());
        for (int k = 0; k < r.pezzi; ++k) {
            const int a = k * campioni_pezzo, b = std::min(n, a + campioni_pezzo);
            if (r.fatto[static_cast<std::size_t>(k)].load(std::memory_order_acquire)) {
                std::copy(r.conti.begin() + a, r.conti.begin() + b, conti + a);
            } else {
                conta_campioni(r.f->cx.data() + a, b - a, r.cy, r.f->v.zreal, r.f->v.zimm, conti + a);
            }
        }
    }

    // Piece k of r, by whoever claimed it; the one finishing the row last
    // also prepares its extras.
    void calcola(riga_avanti& r, int k) {
        const flusso& f = *r.f;
        const int n = static_cast<int>(f.cx.size());
        const int a = k * campioni_pezzo, b = std::min(n, a + campioni_pezzo);
        const auto t0 = orologio::now();
        conta_campioni(f.cx.data() + a, b - a, r.cy, f.v.zreal, f.v.zimm, r.conti.data() + a);
        const std::int64_t d = std::chrono::duration_cast<std::chrono::nanoseconds>(orologio::now() - t0).count();
        const std::int64_t media = durata_pezzo_.load(std::memory_order_relaxed);
        durata_pezzo_.store(media + (d - media) / 8, std::memory_order_relaxed);  // a rough guide is enough
        r.fatto[static_cast<std::size_t>(k)].store(true, std::memory_order_release);
        if (r.fatti.fetch_add(1, std::memory_order_acq_rel) + 1 != r.pezzi) return;
        if (f.prep && !f.annullato.load(std::memory_order_relaxed)) r.preparata = f.prep->prepara(r.j, r.yy, r.conti.data(), n);
        r.completa.store(true, std::memory_order_seq_cst);
        if (attesa_.load(std::memory_order_seq_cst) == &r) {
            const std::lock_guard l(m_);
            pronta_.notify_all();
        }
    }

    void lavora() {
        std::shared_ptr<riga_avanti> r;
        for (;;) {
            if (!r) {
                bool altri = false;
                {
                    std::unique_lock l(m_);
                    for (;;) {
                        if (fine_) return;
                        while (!coda_.empty() &&
                               coda_.front()->prossimo.load(std::memory_order_relaxed) >= coda_.front()->pezzi)
                            coda_.pop_front();
                        if (!coda_.empty()) break;
                        ++dormienti_;
                        sveglia_.wait(l);
                        --dormienti_;
                    }
                    r = coda_.front();
                    altri = dormienti_ > 0 &&
                            (coda_.size() > 1 || r->pezzi - r->prossimo.load(std::memory_order_relaxed) > 1);
                }
                if (altri) sveglia_.notify_one();  // more than this worker will take: wake the next
            }
            const int k = r->prossimo.fetch_add(1, std::memory_order_relaxed);
            if (k >= r->pezzi || r->f->annullato.load(std::memory_order_relaxed)) {
                r.reset();
                continue;
            }
            calcola(*r, k);
        }
    }

    // A row computed on the caller from its stream's sample points.
    static void conta_qui(const flusso& f, double yy, std::int16_t* conti, int n) {
        conta_campioni(f.cx.data(), std::min(n, static_cast<int>(f.cx.size())),
                       punto_piano(f.v.centroy, yy, f.v.xmax, f.v.ingr), f.v.zreal, f.v.zimm, conti);
    }

    const int lavoratori_;
    const int finestra_;  // rows kept ahead: bounded memory
    std::vector<std::thread> fili_;

    // The sweep's side (the pass's thread only).
    std::shared_ptr<const flusso> solo_;                // one thread: the last view
    std::shared_ptr<const flusso> flusso_;
    std::deque<std::shared_ptr<riga_avanti>> righe_;  // rows ahead, in sweep order
    std::vector<std::shared_ptr<riga_avanti>> pendenti_;  // made, not yet handed to the workers
    int prossimo_j_ = 0;
    double prossima_y_ = 0;
    bool con_prep_ = false;
    bool da_capo_ = false;

    // Shared with the workers.
    std::mutex m_;
    std::condition_variable sveglia_;                 // workers sleep here when nothing is queued
    std::condition_variable pronta_;                  // the pass waits here for a row's last pieces
    std::deque<std::shared_ptr<riga_avanti>> coda_;  // rows with pieces maybe unclaimed (under m_)
    int dormienti_ = 0;                               // under m_
    bool fine_ = false;                               // under m_
    std::atomic<riga_avanti*> attesa_{nullptr};       // the row the pass waits for
    std::atomic<std::int64_t> durata_pezzo_{100000};  // nanoseconds, a running mean
};

}  // namespace

std::unique_ptr<calcolatore_righe> calcolatore_veloce(int threads) {
    return std::make_unique<veloce>(threads_da_usare(threads));
}

}  // namespace quintavelo
