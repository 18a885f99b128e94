// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo_riferimento: a tuned exact kernel to measure the renderer
// against, in the same run on the same machine. It computes the counts of the
// very points the renderer's pass computes (the rows some pixel or grid cell
// keeps, every sample of each), the same counts as the plain loop, and
// nothing else: no picture, no file.
//
// Per thread, a few independent vectors of the machine's width; each lane
// takes the next point the moment its point ends (escaped, proved inside by
// the step limit), so no lane idles while points remain. Every `passi` steps
// the lanes are looked at: the step at which a lane escaped is read from the
// per-step masks kept meanwhile, and nothing is computed twice. Inside points
// run every step, as in the plain loop; with --cicli the lanes also end on the
// engine's exact cycle test (an iterate equal bit for bit to the one saved at
// the last power of two closes a cycle whose points all passed the test), for
// a comparison that leaves the renderer no advantage of its own.
//
//   quintavelo_riferimento --size WxH [--view CX CY INGR] [--z0 ZR ZI]
//       [--iterations N] [--threads T] [--ripeti R] [--cicli] [--verifica]
//   prints "riferimento W H THREADS N POINTS SECONDS LANE_STEPS NEEDED_STEPS
//   UNIT" (the best of R runs, threads started and joined inside the time;
//   the lane-steps executed and those the points needed; the vector unit it
//   was compiled for), and with --verifica
//   "verifica ok" or the first point whose count differs from the plain loop's.

#include <hwy/highway.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/arrotonda.h"
#include "engine/iterazione.h"
#include "engine/spazzata.h"
#include "engine/veloce/veloce.h"
#include "engine/vista.h"

namespace hn = hwy::HWY_NAMESPACE;
using namespace quintavelo;

namespace {

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
constexpr std::size_t lanes = hn::MaxLanes(D());
constexpr int vettori = 4;  // independent vectors per thread: they hide the latency of multiply and add
constexpr int passi = 8;    // steps between two looks at the lanes
static_assert(passi * lanes <= 64, "the per-step masks of one vector fit 64 bits");

// The points: every sample of each row the renderer computes.
struct lavoro {
    std::vector<double> cx, cy;  // per sample, per row
    double zreal = 0, zimm = 0;
    int limite = 1024;  // most steps per point
    bool cicli = false;  // a lane also ends on an exact cycle
    std::vector<std::int16_t> conti;  // row by row
    std::atomic<int> prossima{0};     // next row to claim
};

struct totali {
    std::uint64_t eseguiti = 0, necessari = 0;
};

// The rows the renderer's pass keeps: the last row on each device row of an
// H-pixel picture (top edge ymax, bottom edge ymin) and the last on each grid
// row. The landing is the floor rule; a row within rounding of a pixel edge
// may land one pixel off here, which changes the count of rows by one at most.
std::vector<double> righe_tenute(const geometria& g, int altezza) {
    std::vector<double> ys;
    ogni_posizione(g.ymin, g.ymax, [&](double y) { ys.push_back(y); });
    const auto pixel = [&](double y) {
        const double q = ((static_cast<double>(static_cast<float>(y)) - g.ymax) * altezza) / (g.ymin - g.ymax);
        return q >= 0 && q < altezza ? static_cast<int>(q) : -1;
    };
    std::vector<int> ultima_pixel(static_cast<std::size_t>(altezza), -1), ultima_cella(static_cast<std::size_t>(g.ymax - g.ymin + 1), -1);
    for (std::size_t j = 0; j < ys.size(); ++j) {
        if (const int p = pixel(ys[j]); p >= 0) ultima_pixel[static_cast<std::size_t>(p)] = static_cast<int>(j);
        ultima_cella[static_cast<std::size_t>(arrotonda(ys[j]) - g.ymin)] = static_cast<int>(j);
    }
    std::vector<double> tenute;
    for (std::size_t j = 0; j < ys.size(); ++j) {
        const int p = pixel(ys[j]);
        if ((p >= 0 && ultima_pixel[static_cast<std::size_t>(p)] == static_cast<int>(j)) ||
            ultima_cella[static_cast<std::size_t>(arrotonda(ys[j]) - g.ymin)] == static_cast<int>(j))
            tenute.push_back(ys[j]);
    }
    return tenute;
}

// One thread's stream of points, row after row as it claims them.
class flusso {
public:
    explicit flusso(lavoro& w) : w_(w), n_(static_cast<int>(w.cx.size())) {}
    bool prossimo(double& cx, double& cy, std::int64_t& dove) {
        if (i_ == n_) {
            riga_ = w_.prossima.fetch_add(1, std::memory_order_relaxed);
            if (riga_ >= static_cast<int>(w_.cy.size())) return false;  // and stays at the end
            i_ = 0;
        }
        cx = w_.cx[static_cast<std::size_t>(i_)];
        cy = w_.cy[static_cast<std::size_t>(riga_)];
        dove = static_cast<std::int64_t>(riga_) * n_ + i_;
        ++i_;
        return true;
    }

private:
    lavoro& w_;
    const int n_;
    int riga_ = -1, i_ = n_;  // none yet
};

// A mask as bits, lane l at bit l.
template <class M>
std::uint64_t bit_maschera(M m) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    return m.raw;  // a mask register
#elif HWY_ARCH_X86
    return hn::detail::BitsFromMask(m);
#else
    std::uint8_t b[8] = {};
    hn::StoreMaskBits(D(), m, b);
    std::uint64_t v = 0;
    std::memcpy(&v, b, sizeof v);
    return v;
#endif
}

// The bits of one lane among the per-step masks (step s, lane l at bit s * lanes + l).
constexpr std::uint64_t bit_corsia() {
    std::uint64_t b = 0;
    for (int s = 0; s < passi; ++s) b |= std::uint64_t{1} << (s * static_cast<int>(lanes));
    return b;
}

// f(std::integral_constant<int, k>) for k = 0..n-1: indices known when
// compiling, so that the vectors of the loop below stay in registers.
template <int... k, class F>
HWY_INLINE void per_ogni(std::integer_sequence<int, k...>, F&& f) {
    (f(std::integral_constant<int, k>{}), ...);
}
template <int n, class F>
HWY_INLINE void per_ogni(F&& f) {
    per_ogni(std::make_integer_sequence<int, n>{}, f);
}

totali calcola(lavoro& w) {
    const D d;
    const hn::RebindToUnsigned<D> du;
    constexpr int corsie = vettori * static_cast<int>(lanes);
    static_assert(corsie <= 32, "a lane mask fits 32 bits");
    constexpr std::uint32_t corsie_vettore = (1u << lanes) - 1;
    const int limite = w.limite;

    // Per lane, in memory (the iterates are in registers): the point, the
    // saved iterate, the steps done and the steps at which the lane saves
    // next (a power of two), all exact in double.
    HWY_ALIGN double cx[corsie], cy[corsie], sr[corsie], si[corsie], fatti[corsie], salva[corsie];
    std::int64_t dove[corsie];  // where the lane's count goes
    std::uint32_t attive = 0;   // lanes with a point
    totali t;
    flusso f(w);

    // Lane k takes the next point, if there is one.
    const auto riempi = [&](int k) {
        double x, y;
        std::int64_t p;
        if (!f.prossimo(x, y, p)) {
            attive &= ~(1u << k);
            return false;
        }
        cx[k] = x;
        cy[k] = y;
        sr[k] = w.zreal;
        si[k] = w.zimm;
        fatti[k] = 0;
        salva[k] = passi;
        dove[k] = p;
        attive |= 1u << k;
        return true;
    };
    for (int k = 0; k < corsie; ++k) {
        cx[k] = cy[k] = sr[k] = si[k] = fatti[k] = salva[k] = 0;
        riempi(k);
    }

    const V zr0 = hn::Set(d, w.zreal), zi0 = hn::Set(d, w.zimm);
    const V dif0 = hn::Sub(hn::Mul(zr0, zr0), hn::Mul(zi0, zi0));
    V vzr[vettori], vzi[vettori], vdif[vettori];
    per_ogni<vettori>([&](auto j) {
        vzr[j] = zr0;
        vzi[j] = zi0;
        vdif[j] = dif0;
    });
    const V due = hn::Set(d, 2.0), quattro = hn::Set(d, 4.0), tetto = hn::Set(d, limite), un_giro = hn::Set(d, passi);

    while (attive != 0) {
        std::uint64_t fuori[vettori] = {};
        per_ogni<passi>([&](auto s) {
            per_ogni<vettori>([&](auto j) {
                // t = zr*zr - zi*zi + cx; zi = 2*zi*zr + cy (old zr); zr = t. The
                // difference of the squares is kept from the last step's test.
                vzi[j] = hn::Add(hn::Mul(hn::Mul(due, vzi[j]), vzr[j]), hn::Load(d, cy + j * lanes));
                vzr[j] = hn::Add(vdif[j], hn::Load(d, cx + j * lanes));
                const V zr2 = hn::Mul(vzr[j], vzr[j]), zi2 = hn::Mul(vzi[j], vzi[j]);
                vdif[j] = hn::Sub(zr2, zi2);
                fuori[j] |= bit_maschera(hn::Gt(hn::Add(zr2, zi2), quattro)) << (s * lanes);
            });
        });
        t.eseguiti += static_cast<std::uint64_t>(passi) * corsie;
        // Lanes that end: escaped, at the limit, or (with cicli) back bit for
        // bit at the saved iterate (tested before this look saves it again).
        std::uint32_t finite = 0;
        const bool cicli = w.cicli;
        per_ogni<vettori>([&](auto j) {
            const std::size_t o = j * lanes;
            const V n = hn::Add(hn::Load(d, fatti + o), un_giro);
            hn::Store(n, d, fatti + o);
            std::uint64_t esce = fuori[j];
            for (int s = passi / 2; s >= 1; s /= 2) esce |= esce >> (s * static_cast<int>(lanes));
            std::uint64_t fine = esce | bit_maschera(hn::Ge(n, tetto));
            if (cicli) {
                const V vsr = hn::Load(d, sr + o), vsi = hn::Load(d, si + o), vsalva = hn::Load(d, salva + o);
                const auto uguale = hn::And(hn::Eq(hn::BitCast(du, vzr[j]), hn::BitCast(du, vsr)),
                                            hn::Eq(hn::BitCast(du, vzi[j]), hn::BitCast(du, vsi)));
                const auto ora = hn::Eq(n, vsalva);
                hn::Store(hn::IfThenElse(ora, vzr[j], vsr), d, sr + o);
                hn::Store(hn::IfThenElse(ora, vzi[j], vsi), d, si + o);
                hn::Store(hn::IfThenElse(ora, hn::Add(vsalva, vsalva), vsalva), d, salva + o);
                fine |= bit_maschera(hn::RebindMask(d, uguale));
            }
            finite |= static_cast<std::uint32_t>(fine & corsie_vettore) << o;
        });
        finite &= attive;
        if (finite == 0) continue;
        std::uint32_t riempite = 0;
        for (std::uint32_t resto = finite; resto != 0; resto &= resto - 1) {
            const int k = std::countr_zero(resto);
            const int j = k / static_cast<int>(lanes), l = k % static_cast<int>(lanes);
            const std::int64_t prima = static_cast<std::int64_t>(fatti[k]) - passi;  // steps before this look's
            const std::uint64_t esce = (fuori[j] >> l) & bit_corsia();
            const std::int64_t passo_fuga = prima + std::countr_zero(esce) / static_cast<int>(lanes) + 1;
            std::int64_t conto;
            if (esce != 0 && passo_fuga <= limite) {
                conto = passo_fuga;
                t.necessari += static_cast<std::uint64_t>(conto);
            } else {
                // the limit, or a cycle: inside
                conto = limite + 1;
                t.necessari += static_cast<std::uint64_t>(std::min<std::int64_t>(prima + passi, limite));
            }
            w.conti[static_cast<std::size_t>(dove[k])] = static_cast<std::int16_t>(conto);
            if (riempi(k)) riempite |= 1u << k;
        }
        // the refilled lanes start again from z0
        per_ogni<vettori>([&](auto j) {
            const std::uint8_t bit = static_cast<std::uint8_t>((riempite >> (j * lanes)) & corsie_vettore);
            if (bit == 0) return;
            const auto nuove = hn::LoadMaskBits(d, &bit);
            vzr[j] = hn::IfThenElse(nuove, zr0, vzr[j]);
            vzi[j] = hn::IfThenElse(nuove, zi0, vzi[j]);
            vdif[j] = hn::IfThenElse(nuove, dif0, vdif[j]);
        });
    }
    return t;
}

struct opzioni {
    int larghezza = 1600, altezza = 1200;
    double centrox = -0.5, centroy = 0, ingr = 1, zreal = 0, zimm = 0;
    int limite = 1024, threads = 0, ripeti = 1;
    bool cicli = false, verifica = false;
};

bool leggi(int argc, char** argv, opzioni& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const auto resta = [&](int n) { return i + n < argc; };
        if (a == "--size" && resta(1)) {
            if (std::sscanf(argv[++i], "%dx%d", &o.larghezza, &o.altezza) != 2 || o.larghezza < 2 || o.altezza < 2 ||
                o.larghezza > 65534 || o.altezza > 65534)
                return false;
        } else if (a == "--view" && resta(3)) {
            o.centrox = std::strtod(argv[++i], nullptr);
            o.centroy = std::strtod(argv[++i], nullptr);
            o.ingr = std::strtod(argv[++i], nullptr);
        } else if (a == "--z0" && resta(2)) {
            o.zreal = std::strtod(argv[++i], nullptr);
            o.zimm = std::strtod(argv[++i], nullptr);
        } else if (a == "--iterations" && resta(1)) {
            o.limite = std::atoi(argv[++i]);
            if (o.limite < 1 || o.limite > limite_passi) return false;
        } else if (a == "--threads" && resta(1)) {
            o.threads = std::atoi(argv[++i]);
        } else if (a == "--ripeti" && resta(1)) {
            o.ripeti = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--cicli") {
            o.cicli = true;
        } else if (a == "--verifica") {
            o.verifica = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    opzioni o;
    if (!leggi(argc, argv, o)) {
        std::fprintf(stderr, "usage: quintavelo_riferimento --size WxH [--view CX CY INGR] [--z0 ZR ZI] "
                             "[--iterations N] [--threads T] [--ripeti R] [--cicli] [--verifica]\n");
        return 1;
    }
    const geometria g = geometria_area(o.larghezza, o.altezza);
    const double ingr = ingr_minimo(o.ingr);
    lavoro w;
    w.zreal = o.zreal;
    w.zimm = o.zimm;
    w.limite = o.limite;
    w.cicli = o.cicli;
    ogni_posizione(g.xmin, g.xmax, [&](double xx) { w.cx.push_back(punto_piano(o.centrox, xx, g.xmax, ingr)); });
    for (const double yy : righe_tenute(g, o.altezza)) w.cy.push_back(punto_piano(o.centroy, yy, g.xmax, ingr));
    const std::size_t punti = w.cx.size() * w.cy.size();
    const int threads = threads_da_usare(o.threads);

    double migliore = 1e300;
    totali t;
    for (int r = 0; r < o.ripeti; ++r) {
        w.conti.assign(punti, 0);
        w.prossima.store(0);
        std::vector<totali> parti(static_cast<std::size_t>(threads));
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> altri;
        for (int k = 1; k < threads; ++k) altri.emplace_back([&, k] { parti[static_cast<std::size_t>(k)] = calcola(w); });
        parti[0] = calcola(w);
        for (std::thread& th : altri) th.join();
        migliore = std::min(migliore, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        t = {};
        for (const totali& p : parti) {
            t.eseguiti += p.eseguiti;
            t.necessari += p.necessari;
        }
    }
    std::printf("riferimento %d %d %d %d %zu %.6f %llu %llu %s\n", o.larghezza, o.altezza, threads, o.limite, punti,
                migliore, static_cast<unsigned long long>(t.eseguiti), static_cast<unsigned long long>(t.necessari),
                hwy::TargetName(HWY_TARGET));

    if (o.verifica) {
        // the plain loop over the same points, on every thread
        std::atomic<std::size_t> prossima{0};
        std::atomic<std::size_t> prima_diversa{punti};
        const auto controlla = [&] {
            double zr, zi;
            for (std::size_t r; (r = prossima.fetch_add(1)) < w.cy.size();)
                for (std::size_t i = 0; i < w.cx.size(); ++i) {
                    const std::size_t k = r * w.cx.size() + i;
                    if (conta_fuga(w.cx[i], w.cy[r], w.zreal, w.zimm, zr, zi, w.limite) != w.conti[k]) {
                        std::size_t p = prima_diversa.load();
                        while (k < p && !prima_diversa.compare_exchange_weak(p, k)) {
                        }
                    }
                }
        };
        std::vector<std::thread> altri;
        for (int k = 1; k < threads; ++k) altri.emplace_back(controlla);
        controlla();
        for (std::thread& th : altri) th.join();
        const std::size_t k = prima_diversa.load();
        if (k == punti) {
            std::printf("verifica ok\n");
        } else {
            double zr, zi;
            const std::size_t r = k / w.cx.size(), i = k % w.cx.size();
            std::printf("verifica: row %zu sample %zu: %d instead of %d\n", r, i, w.conti[k],
                        conta_fuga(w.cx[i], w.cy[r], w.zreal, w.zimm, zr, zi, w.limite));
            return 1;
        }
    }
    return 0;
}
