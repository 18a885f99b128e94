#include "engine/veloce/veloce.h"

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <deque>

#include "engine/bit.h"
#include "engine/spazzata.h"

namespace quintavelo {

std::vector<double> punti_riga(const vista_righe& v) {
    std::vector<double> cx;
    cx.reserve(static_cast<std::size_t>(campioni_riga(v.xmin, v.xmax)));
    ogni_posizione(v.xmin, v.xmax, [&](double xx) { cx.push_back(punto_piano(v.centrox, xx, v.xmax, v.ingr)); });
    return cx;
}

namespace {

// Samples per piece of work: a few microseconds to a millisecond each, a
// whole number of vector blocks for every vector width.
constexpr int campioni_pezzo = 144;

// A view's inputs, copied: the workers read nothing else.
struct vista_avanti {
    explicit vista_avanti(const vista_righe& vista) : v(vista), cx(punti_riga(vista)) {}
    const vista_righe v;
    const std::vector<double> cx;
    std::atomic<bool> annullata{false};  // the pass no longer wants these rows
};

// One row ahead of the sweep. Its pieces go, in order, to whoever comes
// first: a worker, or the pass itself while it waits for the row.
struct riga_avanti {
    riga_avanti(double y, const vista_avanti& va)
        : yy(y), cy(punto_piano(va.v.centroy, y, va.v.xmax, va.v.ingr)),
          pezzi(static_cast<int>((va.cx.size() + campioni_pezzo - 1) / campioni_pezzo)), conti(va.cx.size()) {}
    const double yy, cy;
    const int pezzi;
    std::vector<std::int16_t> conti;
    std::atomic<int> prossimo{0};  // next piece to claim
    std::atomic<int> fatti{0};     // pieces finished
};

void calcola_pezzo(const vista_avanti& va, riga_avanti& r, int k) {
    const int n = static_cast<int>(va.cx.size());
    const int a = k * campioni_pezzo;
    const int b = std::min(n, a + campioni_pezzo);
    conta_campioni(va.cx.data() + a, b - a, r.cy, va.v.zreal, va.v.zimm, r.conti.data() + a);
    // release: the counts are seen by whoever sees the row finished
    if (r.fatti.fetch_add(1, std::memory_order_acq_rel) + 1 == r.pezzi) r.fatti.notify_all();
}

class veloce final : public calcolatore_righe {
public:
    explicit veloce(int threads) : threads_(threads), finestra_(std::clamp(4 * threads, 8, 64)) {
        // the calling thread is one of the threads: it computes while it waits
        if (threads_ > 1) lavoro_ = std::make_unique<lavoratori>(threads_ - 1);
    }

    ~veloce() override {
        ferma();
        if (lavoro_) {
            lavoro_->gruppo.cancel();
            lavoro_->arena.execute([this] { lavoro_->gruppo.wait(); });
        }
    }

    void conta_riga(const vista_righe& v, double yy, double limite_y, std::int16_t* conti, int n) override {
        if (!vista_ || !stessa_vista(vista_->v, v)) {
            ferma();
            vista_ = std::make_shared<vista_avanti>(v);
        }
        if (n != static_cast<int>(vista_->cx.size())) {
            riga_qui(v, yy, conti, n);
            return;
        }
        if (!lavoro_) {
            conta_campioni(vista_->cx.data(), n, punto_piano(v.centroy, yy, v.xmax, v.ingr), v.zreal, v.zimm, conti);
            return;
        }
        if (righe_.empty() || !stessi_bit(righe_.front()->yy, yy)) {
            // Not the row the work ahead expected: start again from this one.
            ricomincia();
            accoda(yy);
            prossima_y_ = yy + passo_spazzata;
        }
        const std::shared_ptr<riga_avanti> r = righe_.front();
        righe_.pop_front();
        // the rows that follow, by the same repeated addition as the pass
        while (static_cast<int>(righe_.size()) < finestra_ && prossima_y_ <= limite_y) {
            accoda(prossima_y_);
            prossima_y_ += passo_spazzata;
        }

        int k;
        while ((k = r->prossimo.fetch_add(1, std::memory_order_relaxed)) < r->pezzi) calcola_pezzo(*vista_, *r, k);
        for (int f; (f = r->fatti.load(std::memory_order_acquire)) != r->pezzi;) r->fatti.wait(f, std::memory_order_acquire);
        std::copy(r->conti.begin(), r->conti.end(), conti);
    }

    void fine_passata() override { ferma(); }

private:
    void ferma() {
        ricomincia();
        vista_.reset();
    }

    // Drops the rows ahead; their queued pieces find the view given up.
    void ricomincia() {
        if (vista_ && !righe_.empty()) {
            vista_->annullata.store(true, std::memory_order_relaxed);
            vista_ = std::make_shared<vista_avanti>(vista_->v);
        }
        righe_.clear();
    }

    void accoda(double yy) {
        auto r = std::make_shared<riga_avanti>(yy, *vista_);
        for (int i = 0; i < r->pezzi; ++i) {
            lavoro_->arena.enqueue(lavoro_->gruppo.defer([va = vista_, r] {
                if (va->annullata.load(std::memory_order_relaxed)) return;
                const int k = r->prossimo.fetch_add(1, std::memory_order_relaxed);
                if (k < r->pezzi) calcola_pezzo(*va, *r, k);
            }));
        }
        righe_.push_back(std::move(r));
    }

    // A row of another length than the view gives (not from a pass): its
    // first n samples, or all it has, computed here.
    void riga_qui(const vista_righe& v, double yy, std::int16_t* conti, int n) {
        conta_campioni(vista_->cx.data(), std::min(n, static_cast<int>(vista_->cx.size())),
                       punto_piano(v.centroy, yy, v.xmax, v.ingr), v.zreal, v.zimm, conti);
    }

    const int threads_;
    const int finestra_;  // rows kept ahead: bounded memory
    struct lavoratori {
        explicit lavoratori(int n) : arena(n, 0) {}
        tbb::task_arena arena;
        tbb::task_group gruppo;  // every piece ever queued, waited for at the end
    };
    std::unique_ptr<lavoratori> lavoro_;  // none with one thread
    std::shared_ptr<vista_avanti> vista_;
    std::deque<std::shared_ptr<riga_avanti>> righe_;  // rows ahead, in sweep order
    double prossima_y_ = 0;
};

}  // namespace

std::unique_ptr<calcolatore_righe> calcolatore_veloce(int threads) {
    // No more threads than the cores this process may run on (its affinity
    // mask): more would only wait, and the thread library would warn.
    const int core = tbb::info::default_concurrency();
    if (threads <= 0 || threads > core) threads = core;
    return std::make_unique<veloce>(std::max(threads, 1));
}

}  // namespace quintavelo
