// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/veloce/veloce.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/bit.h"
#include "engine/spazzata.h"
#include "engine/fili.h"
#include "engine/veloce/flusso_righe.h"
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

// The tuning numbers; none of them changes a count.
// Samples per piece of work: tens of microseconds to a millisecond each, a
// whole number of vector blocks for every vector width; so few pieces to a
// row that what each piece costs beside its counts (its claim, its lanes
// draining at its end) stays small.
constexpr int campioni_pezzo = 576;
// Rows kept ahead of the sweep: this many per thread, within these bounds,
// and no more than a bound on their samples (bounded memory for wide rows).
// Enough that the threads work on while the sweep's thread is held up a few
// milliseconds (a repaint waiting for the display server, say).
constexpr int righe_per_thread = 16, righe_avanti_minime = 16, righe_avanti_massime = 256;
constexpr std::size_t campioni_avanti_massimi = std::size_t{1} << 20;
// New rows go out once the rows ahead are down to this fraction of the
// window, in batches: most rows wake nobody, and the threads woken for a batch
// have half a window of finished rows' time to wake before the sweep needs
// the new ones.
constexpr int frazione_rilancio = 2;
// Queued rows a thread takes at one look under the lock.
constexpr std::size_t righe_per_sguardo = 32;
// How long the sweep waits for pieces a thread is on: this many times the
// slowest piece of the last row finished (neighbouring rows cost alike, and
// the pieces of one row do not: the mean would give up on a slow piece a
// thread is just finishing) and the mean time of a row's extras, plus a
// margin, within these bounds; then it computes them itself. While it waits
// it computes unclaimed pieces of the rows after.
constexpr int pezzi_di_attesa = 2;
constexpr std::chrono::nanoseconds margine_attesa{20000}, attesa_minima{20000}, attesa_massima{1000000};
// The first guesses of those times, and each new extras time's weight 1/peso_media.
constexpr std::chrono::nanoseconds durata_iniziale{100000}, durata_extra_iniziale{50000};
constexpr std::int64_t peso_media = 8, limite_media = 4;

using orologio = std::chrono::steady_clock;

// A running mean for hints: each new time moves it by 1/peso_media of the
// difference, a time above limite_media times the mean counting as that (a
// thread the system put aside mid-piece says nothing of the work; the mean
// still grows to a view whose pieces are slower within a dozen or so). A rough
// guide is enough: racing updates may lose one.
void aggiorna_media(std::atomic<std::int64_t>& media, orologio::time_point da) {
    const std::int64_t d = std::chrono::duration_cast<std::chrono::nanoseconds>(orologio::now() - da).count();
    const std::int64_t m = media.load(std::memory_order_relaxed);
    media.store(m + (std::min(d, limite_media * m + 1000) - m) / peso_media, std::memory_order_relaxed);
}

// The rows of one view (and one preparation), in sweep order. The threads
// read only this and the rows; nothing here changes once made, but `annullato`.
struct flusso {
    flusso(const vista_righe& vista, std::shared_ptr<const preparazione_righe> p, int threads)
        : v(vista), cx(punti_riga(vista)), prep(std::move(p)),
          finestra(std::clamp(std::min(righe_per_thread * threads,
                                       static_cast<int>(campioni_avanti_massimi / std::max<std::size_t>(cx.size(), 1))),
                              righe_avanti_minime, righe_avanti_massime)) {}
    const vista_righe v;
    const std::vector<double> cx;
    const std::shared_ptr<const preparazione_righe> prep;
    const int finestra;  // rows kept ahead
    mutable std::atomic<bool> annullato{false};  // the pass no longer wants these rows
    mutable std::atomic<bool> a_blocchi{false};  // the last row done went mostly inside
};

// A piece of a row of f: by blocks after a row that went mostly inside (every
// lane runs long there), otherwise with lanes refilled as their points end.
// Its samples go to *contati, or to the process's tallies without it.
void conta_pezzo(const flusso& f, const double* cx, int n, double cy, std::int16_t* conti,
                 campioni_contati* contati = nullptr) {
    (f.a_blocchi.load(std::memory_order_relaxed) ? conta_campioni : conta_campioni_corsie)(cx, n, cy, f.v.zreal, f.v.zimm,
                                                                                           conti, f.v.passi, contati);
}
// What a row done shows, for the rows after it.
void nota_riga(const flusso& f, const std::int16_t* conti, int n) {
    f.a_blocchi.store(prossima_a_blocchi(conti, n, f.v.passi), std::memory_order_relaxed);
}

// One row ahead of the sweep. Its pieces go, in order, to whoever comes
// first: one of the computer's threads, or the sweep itself when it needs the row.
struct riga_avanti {
    riga_avanti(std::shared_ptr<const flusso> fl, int indice, double y)
        : f(std::move(fl)), j(indice), yy(y), cy(punto_piano(f->v.centroy, y, f->v.xmax, f->v.ingr)),
          pezzi(static_cast<int>((f->cx.size() + campioni_pezzo - 1) / campioni_pezzo)),
          conti(std::make_unique_for_overwrite<std::int16_t[]>(f->cx.size())),
          contati(std::make_unique<campioni_contati[]>(static_cast<std::size_t>(pezzi))),
          pezzo_contato(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(pezzi))) {}
    const std::shared_ptr<const flusso> f;
    const int j;  // place in the stream
    const double yy, cy;
    const int pezzi;
    const std::unique_ptr<std::int16_t[]> conti;               // each piece's part written once, by its claimer
    const std::unique_ptr<campioni_contati[]> contati;         // each piece's samples, the same way
    const std::unique_ptr<std::atomic<bool>[]> pezzo_contato;  // piece k's counts are in conti
    std::atomic<int> prossimo_pezzo{0};                        // the next piece to claim
    std::atomic<int> pezzi_contati{0};                         // how many pieces are in conti
    std::atomic<bool> finita{false};                           // counts and extras all made
    std::atomic<bool> superata{false};                         // the sweep has counted it itself: no extras
    std::atomic<std::int64_t> pezzo_lento{0};                  // its slowest piece so far, in nanoseconds
    std::unique_ptr<riga_preparata> preparata;                 // made before finita
};

// The threads: the sweep's (the pass that asks, never blocked for long) and
// the computer's own, threads_ - 1 of them. What they share, and what
// publishes it:
//
//   m_ (a mutex)                  coda_, threads_dormienti_, fine_; cv_lavoro_ and cv_riga_ wait on it.
//                                 Within a stream the sweep only try_locks it.
//   flusso, a row's const fields  made before the row is queued under m_, never changed.
//   prossimo_pezzo                a claim counter (relaxed): it hands out pieces to the threads and to the
//                                 sweep (its row's, and while it waits those of the rows after); it
//                                 publishes nothing.
//   conti, contati, pezzo_contato a piece's counts and samples, then its flag (release); read after the
//                                 flag (acquire).
//   pezzi_contati                 acq_rel: the last piece's finisher sees every piece before it makes the extras.
//   preparata, finita             the extras, then finita (seq_cst); read after finita (acquire).
//   riga_attesa_                  seq_cst, the sweep's half of the handshake with finita (see attendi).
//   annullato, a_blocchi,         hints only (relaxed): no count depends on them (a row the sweep has
//   superata, pezzo_lento,        counted itself may still end with its extras, which it then takes).
//   durata_lenta_, durata_extra_
//   the process's tallies         relaxed sums (aggiungi_contati): the sweep adds a row's when it takes the
//                                 row, on its own thread, so they are complete once the pass returns.
//
// Everything else belongs to the sweep's thread alone.
class veloce final : public calcolatore_righe {
public:
    explicit veloce(int threads) : threads_(threads) {}

    ~veloce() override {
        ricomincia_lavoro();
        {
            const std::lock_guard l(m_);
            fine_ = true;
        }
        cv_lavoro_.notify_all();
        for (std::thread& t : threads_avviati_) t.join();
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
        conta_righe_in_parallelo(v, yy, threads_, fatta);
    }

private:
    std::unique_ptr<riga_preparata> richiesta(const vista_righe& v, double yy, double limite_y, std::int16_t* conti,
                                              int n, fabbrica_preparazioni* fabbrica) {
        // The threads start with the first request, so a computer never asked costs none.
        if (!avviati_) avvia_threads();
        if (threads_avviati_.empty()) {
            // One thread: each row on the caller when asked; nothing is prepared.
            if (!solo_ || !stessa_vista(solo_->v, v)) solo_ = std::make_shared<flusso>(v, nullptr, 1);
            conta_qui(*solo_, yy, conti, n);
            return nullptr;
        }
        const bool con_prep = fabbrica != nullptr;
        if (da_capo_ || !flusso_ || !stessa_vista(flusso_->v, v) || con_prep_ != con_prep || righe_.empty() ||
            !stessi_bit(righe_.front()->yy, yy)) {
            // Not the row the work ahead expected: start again from this one.
            da_capo_ = false;
            con_prep_ = con_prep;
            ricomincia_lavoro();
            flusso_ = std::make_shared<const flusso>(v, fabbrica ? fabbrica->crea() : nullptr, threads_);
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
        if (static_cast<int>(righe_.size()) <= flusso_->finestra / frazione_rilancio && prossima_y_ <= limite_y)
            pubblica(limite_y);
        else
            consegna();
        prendi(*r, conti);
        if (r->finita.load(std::memory_order_acquire)) return std::move(r->preparata);
        return nullptr;
    }

    // The computer's own threads, once. A thread that cannot be started
    // (std::system_error) leaves its share to those there are; with none the
    // computer works as with one thread.
    void avvia_threads() {
        avviati_ = true;
        threads_avviati_.reserve(static_cast<std::size_t>(threads_ - 1));  // so that only a start can fail below
        const segnali_bloccati blocco;
        for (int i = 1; i < threads_; ++i) {
            try {
                threads_avviati_.emplace_back([this] { lavora(); });
            } catch (const std::system_error&) {
                break;
            }
            nomina_filo(threads_avviati_.back(), "quintavelo-calc");
        }
    }

    // The rows from prossima_y_ on, by the same repeated addition as the
    // pass, up to the stream's window of them ahead (bounded memory), made
    // outside the lock.
    void pubblica(double limite_y) {
        while (static_cast<int>(righe_.size()) < flusso_->finestra && prossima_y_ <= limite_y) {
            auto r = std::make_shared<riga_avanti>(flusso_, prossimo_j_++, prossima_y_);
            righe_.push_back(r);
            pendenti_.push_back(std::move(r));
            prossima_y_ += passo_spazzata;
        }
        consegna();
    }

    // Queues the rows made since and wakes the sleeping threads, all in one
    // call: a batch comes every half window, and woken one by one the last
    // would start long after the first. Never waits for the lock: a thread
    // the system has put aside while holding it must not hold the sweep up;
    // the rows then go at the next row, and the sweep computes what it needs.
    void consegna() {
        if (pendenti_.empty()) return;
        std::unique_lock l(m_, std::try_to_lock);
        if (!l.owns_lock()) return;
        coda_.insert(coda_.end(), pendenti_.begin(), pendenti_.end());
        pendenti_.clear();
        const bool sveglia = threads_dormienti_ > 0;
        l.unlock();
        if (sveglia) cv_lavoro_.notify_all();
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
    // those done copied, and those a thread is still on waited for a while
    // (attendi), then computed here as well (a thread the system has put
    // aside must not hold the sweep up). The row's samples count here, once,
    // with the pieces' counts taken: one that a thread ends later counts
    // nothing, and neither do rows ahead that the pass never takes.
    void prendi(riga_avanti& r, std::int16_t* conti) {
        for (int k; (k = r.prossimo_pezzo.fetch_add(1, std::memory_order_relaxed)) < r.pezzi;) calcola(r, k);
        if (!r.finita.load(std::memory_order_acquire)) attendi(r);
        const int n = static_cast<int>(r.f->cx.size());
        campioni_contati riga;
        for (int k = 0; k < r.pezzi; ++k) {
            const int a = k * campioni_pezzo, b = std::min(n, a + campioni_pezzo);
            const std::size_t kk = static_cast<std::size_t>(k);
            if (r.pezzo_contato[kk].load(std::memory_order_acquire)) {
                std::copy(r.conti.get() + a, r.conti.get() + b, conti + a);
                riga += r.contati[kk];
            } else {
                r.superata.store(true, std::memory_order_relaxed);  // its extras would come too late
                conta_pezzo(*r.f, r.f->cx.data() + a, b - a, r.cy, conti + a, &riga);
            }
        }
        aggiungi_contati(riga);
    }

    // Waits for the end of r, whose pieces are all claimed: for about twice
    // the slowest piece of the last row finished and the mean time of a row's
    // extras (or, once every piece is counted, of the extras again).
    // Meanwhile the sweep computes pieces nobody has claimed of the rows
    // after, which it needs next, and sleeps only when there are none.
    void attendi(riga_avanti& r) {
        const auto attesa = [](std::chrono::nanoseconds t) {
            return std::clamp(pezzi_di_attesa * t + margine_attesa, attesa_minima, attesa_massima);
        };
        const std::chrono::nanoseconds pezzo(durata_lenta_.load(std::memory_order_relaxed)),
            extra(durata_extra_.load(std::memory_order_relaxed));
        auto fino = orologio::now() + attesa(pezzo + extra);
        bool prorogata = false;
        std::size_t da = 0;  // the rows before it have no piece left to claim
        for (;;) {
            if (r.finita.load(std::memory_order_acquire)) return;
            const auto ora = orologio::now();
            if (ora >= fino) {
                // every piece counted, the extras under way: those are shorter to wait for than to make
                if (prorogata || r.pezzi_contati.load(std::memory_order_relaxed) != r.pezzi) return;
                prorogata = true;
                fino = ora + attesa(extra);
            }
            if (aiuta(da)) continue;
            // nothing to compute meanwhile: sleep until the row's end, or the while is over
            std::unique_lock l(m_, std::try_to_lock);
            if (!l.owns_lock()) return;  // the lock held by a thread put aside: no wait at all
            // The sweep stores riga_attesa_ then loads finita; the last
            // finisher stores finita then loads riga_attesa_. Both in
            // seq_cst: one of them then sees the other's store, so either the
            // sweep sees the row finished or the finisher wakes it (with
            // acquire both could miss, and the sweep sleep out its whole wait).
            riga_attesa_.store(&r, std::memory_order_seq_cst);
            cv_riga_.wait_until(l, fino, [&] { return r.finita.load(std::memory_order_seq_cst); });
            riga_attesa_.store(nullptr, std::memory_order_relaxed);
            l.unlock();
            if (r.finita.load(std::memory_order_acquire) || prorogata) return;
            // the while is over: once more for the extras, if only they are left
        }
    }

    // One piece nobody has claimed, of the first row ahead from righe_[da]
    // that has one, computed here; false when there is none.
    bool aiuta(std::size_t& da) {
        for (; da < righe_.size(); ++da) {
            riga_avanti& d = *righe_[da];
            if (d.prossimo_pezzo.load(std::memory_order_relaxed) >= d.pezzi) continue;
            const int k = d.prossimo_pezzo.fetch_add(1, std::memory_order_relaxed);
            if (k >= d.pezzi) continue;
            calcola(d, k);
            return true;
        }
        return false;
    }

    // Piece k of r, by whoever claimed it; the one finishing the row last
    // also prepares its extras.
    void calcola(riga_avanti& r, int k) {
        const flusso& f = *r.f;
        const int n = static_cast<int>(f.cx.size());
        const int a = k * campioni_pezzo, b = std::min(n, a + campioni_pezzo);
        const auto t0 = orologio::now();
        conta_pezzo(f, f.cx.data() + a, b - a, r.cy, r.conti.get() + a, &r.contati[static_cast<std::size_t>(k)]);
        const std::int64_t d = std::chrono::duration_cast<std::chrono::nanoseconds>(orologio::now() - t0).count();
        for (std::int64_t l = r.pezzo_lento.load(std::memory_order_relaxed);
             d > l && !r.pezzo_lento.compare_exchange_weak(l, d, std::memory_order_relaxed);) {
        }
        r.pezzo_contato[static_cast<std::size_t>(k)].store(true, std::memory_order_release);
        if (r.pezzi_contati.fetch_add(1, std::memory_order_acq_rel) + 1 != r.pezzi) return;
        durata_lenta_.store(r.pezzo_lento.load(std::memory_order_relaxed), std::memory_order_relaxed);
        nota_riga(f, r.conti.get(), n);
        if (f.prep && !f.annullato.load(std::memory_order_relaxed) && !r.superata.load(std::memory_order_relaxed)) {
            const auto t1 = orologio::now();
            r.preparata = f.prep->prepara(r.j, r.yy, r.conti.get(), n);
            aggiorna_media(durata_extra_, t1);
        }
        r.finita.store(true, std::memory_order_seq_cst);
        if (riga_attesa_.load(std::memory_order_seq_cst) == &r) {
            const std::lock_guard l(m_);
            cv_riga_.notify_all();
        }
    }

    // The loop of each of the computer's threads: the queued rows' pieces in
    // order, asleep while none is left, until the computer goes.
    void lavora() {
        // The queued rows this thread took at its last look, in sweep order:
        // it claims their pieces without the lock, which it takes again only
        // when they are all claimed.
        std::array<std::shared_ptr<riga_avanti>, righe_per_sguardo> prese;
        std::size_t quante = 0, i = 0;
        for (;;) {
            if (i == quante) {
                for (std::size_t j = 0; j < quante; ++j) prese[j].reset();
                i = quante = 0;
                bool altri = false;
                {
                    std::unique_lock l(m_);
                    for (;;) {
                        if (fine_) return;
                        while (!coda_.empty() && coda_.front()->prossimo_pezzo.load(std::memory_order_relaxed) >=
                                                     coda_.front()->pezzi)
                            coda_.pop_front();
                        if (!coda_.empty()) break;
                        ++threads_dormienti_;
                        cv_lavoro_.wait(l);
                        --threads_dormienti_;
                    }
                    for (auto it = coda_.begin(); it != coda_.end() && quante < prese.size(); ++it) prese[quante++] = *it;
                    altri = threads_dormienti_ > 0 &&
                            (coda_.size() > 1 || prese[0]->pezzi - prese[0]->prossimo_pezzo.load(std::memory_order_relaxed) > 1);
                }
                if (altri) cv_lavoro_.notify_one();  // more than this thread will take: wake the next
            }
            riga_avanti& r = *prese[i];
            const int k = r.prossimo_pezzo.fetch_add(1, std::memory_order_relaxed);
            if (k >= r.pezzi || r.f->annullato.load(std::memory_order_relaxed)) {
                ++i;
                continue;
            }
            calcola(r, k);
        }
    }

    // A row computed on the caller from its stream's sample points, counted
    // as it is asked.
    static void conta_qui(const flusso& f, double yy, std::int16_t* conti, int n) {
        const int m = std::min(n, static_cast<int>(f.cx.size()));
        conta_pezzo(f, f.cx.data(), m, punto_piano(f.v.centroy, yy, f.v.xmax, f.v.ingr), conti);
        nota_riga(f, conti, m);
    }

    const int threads_;  // in all, the sweep's included
    bool avviati_ = false;
    std::vector<std::thread> threads_avviati_;  // the computer's own, those that started

    // The sweep's side (the pass's thread only).
    std::shared_ptr<const flusso> solo_;  // one thread: the last view
    std::shared_ptr<const flusso> flusso_;
    std::deque<std::shared_ptr<riga_avanti>> righe_;      // rows ahead, in sweep order
    std::vector<std::shared_ptr<riga_avanti>> pendenti_;  // made, not yet queued for the threads
    int prossimo_j_ = 0;
    double prossima_y_ = 0;
    bool con_prep_ = false;
    bool da_capo_ = false;

    // Shared (see the table above).
    std::mutex m_;
    std::condition_variable cv_lavoro_;               // the computer's threads sleep here when nothing is queued
    std::condition_variable cv_riga_;                 // the sweep waits here for a row's last pieces
    std::deque<std::shared_ptr<riga_avanti>> coda_;  // rows with pieces maybe unclaimed
    int threads_dormienti_ = 0;
    bool fine_ = false;
    std::atomic<riga_avanti*> riga_attesa_{nullptr};  // the row the sweep waits for
    // nanoseconds: the slowest piece of the last row finished, the mean time of a row's extras
    std::atomic<std::int64_t> durata_lenta_{durata_iniziale.count()};
    std::atomic<std::int64_t> durata_extra_{durata_extra_iniziale.count()};
};

}  // namespace

std::unique_ptr<calcolatore_righe> calcolatore_veloce(int threads) {
    return std::make_unique<veloce>(threads_da_usare(threads));
}

}  // namespace quintavelo
