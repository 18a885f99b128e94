// SPDX-License-Identifier: GPL-3.0-or-later
// The vector kernel: blocks of samples iterated side by side in the lanes of
// the vector unit, compiled once for each instruction set and chosen at run
// time. Every lane does exactly the plain iteration, in the written order,
// with a separate multiply and add (the build never fuses them).

#include <algorithm>
#include <cmath>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/veloce/veloce_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/veloce/flusso_righe.h"
#include "engine/veloce/veloce.h"

// (this file is compiled once per instruction set: what all share, once)
#ifndef QUINTAVELO_CONTEGGIO_NUCLEO
#define QUINTAVELO_CONTEGGIO_NUCLEO
namespace quintavelo {
// What one call of the kernel did: the lane-steps executed, the samples
// counted, and those that ran every step without escaping or closing a cycle.
struct conteggio_nucleo {
    std::uint64_t eseguite = 0, campioni = 0, al_limite = 0;
};

// Both kernels look at their lanes every this many steps.
constexpr int passi_tra_sguardi = 8;

// Which inside points the limit N left undecided is one rule for every
// kernel, whatever ends each lane: a point is proved inside by an exact cycle
// when at some look t <= N (t = 8, 16, ...) its iterate equals bit for bit
// the one of the last power-of-two step below t (z0 for t = 8), or the one
// of the look before. (The second makes the orbit repeat from step t - 8 on,
// with a period dividing 8, so it holds at every later look: at the last
// look within the limit whenever at any.)
}  // namespace quintavelo
#endif

HWY_BEFORE_NAMESPACE();
namespace quintavelo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors per block: independent chains hide the latency of multiply and add.
constexpr int vettori = 3;
// Iterations between two looks at the lanes: escapes are found afterwards
// by doing those iterations again one by one.
constexpr int passi = passi_tra_sguardi;
constexpr int massimo_lanes = 64;  // room for any vector width

// One block of vettori * Lanes(d) samples, at most limite steps each. conti
// gets each count as a double, negative for a lane that ran every step
// without escaping or closing a cycle (inside as far as the limit tells).
template <class D>
std::uint64_t blocco(D d, const double* cx_in, double cy_s, double zr0, double zi0, int limite, double* conti_out) {
    using V = hn::Vec<D>;
    using M = hn::Mask<D>;
    const hn::RebindToUnsigned<D> du;
    const std::size_t lanes = hn::Lanes(d);
    const V cy = hn::Set(d, cy_s);
    const V due = hn::Set(d, 2.0);
    const V quattro = hn::Set(d, 4.0);

    V cx[vettori], zr[vettori], zi[vettori], zr2[vettori], zi2[vettori];
    V sr[vettori], si[vettori], conti[vettori];  // saved iterate; counts
    M fatto[vettori];                            // escaped or proved inside
    for (int j = 0; j < vettori; ++j) {
        cx[j] = hn::LoadU(d, cx_in + j * lanes);
        zr[j] = hn::Set(d, zr0);
        zi[j] = hn::Set(d, zi0);
        zr2[j] = hn::Mul(zr[j], zr[j]);
        zi2[j] = hn::Mul(zi[j], zi[j]);
        sr[j] = zr[j];
        si[j] = zi[j];
        conti[j] = hn::Set(d, -static_cast<double>(conto_dentro_di(limite)));
        fatto[j] = hn::FirstN(d, 0);
    }

    // t = zr*zr - zi*zi + cx; zi = 2*zi*zr + cy (old zr); zr = t. The squares
    // of the new iterate serve both its escape test and the next step.
    const auto passo = [&](int j) {
        const V t = hn::Add(hn::Sub(zr2[j], zi2[j]), cx[j]);
        zi[j] = hn::Add(hn::Mul(hn::Mul(due, zi[j]), zr[j]), cy);
        zr[j] = t;
        zr2[j] = hn::Mul(zr[j], zr[j]);
        zi2[j] = hn::Mul(zi[j], zi[j]);
        return hn::Gt(hn::Add(zr2[j], zi2[j]), quattro);
    };

    std::uint64_t eseguite = 0;
    for (int n = 0; n < limite; n += passi) {
        V zr_s[vettori], zi_s[vettori], zr2_s[vettori], zi2_s[vettori];
        M fuori[vettori];
        for (int j = 0; j < vettori; ++j) {
            zr_s[j] = zr[j];
            zi_s[j] = zi[j];
            zr2_s[j] = zr2[j];
            zi2_s[j] = zi2[j];
            fuori[j] = hn::FirstN(d, 0);
        }
        for (int s = 0; s < passi; ++s) {
            for (int j = 0; j < vettori; ++j) fuori[j] = hn::Or(fuori[j], passo(j));
        }
        eseguite += passi * vettori * lanes;

        bool nuovi = false;
        for (int j = 0; j < vettori; ++j) nuovi |= !hn::AllFalse(d, hn::AndNot(fatto[j], fuori[j]));
        if (nuovi) {
            // Some lane escaped within these steps: redo them one by one to
            // find each lane's exact count.
            for (int j = 0; j < vettori; ++j) {
                zr[j] = zr_s[j];
                zi[j] = zi_s[j];
                zr2[j] = zr2_s[j];
                zi2[j] = zi2_s[j];
            }
            // (none beyond the limit: a lane escaping there stays inside)
            for (int s = 0; s < passi && n + s < limite; ++s) {
                const V conto = hn::Set(d, static_cast<double>(n + s + 1));
                for (int j = 0; j < vettori; ++j) {
                    const M esce = passo(j);
                    conti[j] = hn::IfThenElse(hn::AndNot(fatto[j], esce), conto, conti[j]);
                    fatto[j] = hn::Or(fatto[j], esce);
                }
            }
            eseguite += passi * vettori * lanes;
        }

        // An iterate equal bit for bit to an earlier one closes a cycle whose
        // points have all passed the test: the orbit never escapes (inside).
        // The earlier ones: the one saved at the last power of two (Brent),
        // and the one at this look's start, which catches a settled orbit of
        // period 1, 2, 4 or 8 within a look. A lane so ended within the limit
        // is proved inside (its count made positive); one ended at a look
        // past it stays at the limit (negative).
        const int fatti = n + passi;
        const bool entro = fatti <= limite;
        bool tutti = true;
        for (int j = 0; j < vettori; ++j) {
            const auto uguale = hn::Or(hn::And(hn::Eq(hn::BitCast(du, zr[j]), hn::BitCast(du, sr[j])),
                                               hn::Eq(hn::BitCast(du, zi[j]), hn::BitCast(du, si[j]))),
                                       hn::And(hn::Eq(hn::BitCast(du, zr[j]), hn::BitCast(du, zr_s[j])),
                                               hn::Eq(hn::BitCast(du, zi[j]), hn::BitCast(du, zi_s[j]))));
            const M ciclo = hn::AndNot(fatto[j], hn::RebindMask(d, uguale));
            if (entro) conti[j] = hn::IfThenElse(ciclo, hn::Abs(conti[j]), conti[j]);
            fatto[j] = hn::Or(fatto[j], ciclo);
            tutti = tutti && hn::AllTrue(d, fatto[j]);
        }
        if (tutti) break;
        if ((fatti & (fatti - 1)) == 0) {
            for (int j = 0; j < vettori; ++j) {
                sr[j] = zr[j];
                si[j] = zi[j];
            }
        }
    }
    for (int j = 0; j < vettori; ++j) hn::StoreU(conti[j], d, conti_out + j * lanes);
    return eseguite;
}

conteggio_nucleo conta_campioni_hwy(const double* cx, int n, double cy, double zreal, double zimm,
                                    std::int16_t* conti, int limite) {
    const hn::ScalableTag<double> d;
    const int largo = static_cast<int>(vettori * hn::Lanes(d));
    HWY_ALIGN double uscita[massimo_lanes];
    HWY_ALIGN double resto[massimo_lanes];
    conteggio_nucleo c;
    c.campioni = static_cast<std::uint64_t>(n);
    for (int i = 0; i < n; i += largo) {
        const int m = std::min(largo, n - i);
        const double* ingresso = cx + i;
        if (m < largo) {
            // the last, partial block: its spare lanes repeat the last sample
            for (int k = 0; k < largo; ++k) resto[k] = cx[i + std::min(k, m - 1)];
            ingresso = resto;
        }
        c.eseguite += blocco(d, ingresso, cy, zreal, zimm, limite, uscita);
        for (int k = 0; k < m; ++k) {
            c.al_limite += uscita[k] < 0;
            conti[i + k] = static_cast<std::int16_t>(std::fabs(uscita[k]));
        }
    }
    return c;
}

std::int64_t variante_hwy() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace quintavelo
HWY_AFTER_NAMESPACE();

// the kernel whose lanes never idle, for streams of rows
#include "engine/veloce/corsie-inl.h"

#if HWY_ONCE
#include <atomic>

#if HWY_ARCH_X86
#include <cpuid.h>
#endif

namespace quintavelo {

namespace {

using nucleo = conteggio_nucleo (*)(const double*, int, double, double, double, std::int16_t*, int);

// The variants are chosen here, not through Highway's run-time library, whose
// load alone costs every process some milliseconds (it times its clock).
// Each one needs every extension its target was compiled for, as the
// compiler's own detection (which also asks the OS for the vector state)
// sees them.
#if HWY_ARCH_X86
[[maybe_unused]] bool con_ssse3() { return __builtin_cpu_supports("ssse3"); }
[[maybe_unused]] bool con_sse4() {
    return con_ssse3() && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
           __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
}
// F16C from the CPU itself: not every compiler's detection names it.
[[maybe_unused]] bool con_f16c() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) != 0;
}
[[maybe_unused]] bool con_avx2() {
    return con_sse4() && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma") &&
           con_f16c();
}
[[maybe_unused]] bool con_avx3() {
    return con_avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}
#endif
bool sempre() { return true; }

struct variante_nucleo {
    std::int64_t variante;  // Highway's target bit: lower is better
    nucleo conta;
    conteggio_nucleo (*flusso)(righe_in_flusso&);
    std::int64_t (*compilata)();  // the target the kernel was really built for
    bool (*eseguibile)();
};

// Best first; the build's own baseline last, which every machine runs.
const variante_nucleo nuclei[] = {
#if (HWY_TARGETS & HWY_AVX3) && HWY_STATIC_TARGET != HWY_AVX3
    {HWY_AVX3, &N_AVX3::conta_campioni_hwy, &N_AVX3::conta_flusso_hwy, &N_AVX3::variante_hwy, con_avx3},
#endif
#if (HWY_TARGETS & HWY_AVX2) && HWY_STATIC_TARGET != HWY_AVX2
    {HWY_AVX2, &N_AVX2::conta_campioni_hwy, &N_AVX2::conta_flusso_hwy, &N_AVX2::variante_hwy, con_avx2},
#endif
#if (HWY_TARGETS & HWY_SSE4) && HWY_STATIC_TARGET != HWY_SSE4
    {HWY_SSE4, &N_SSE4::conta_campioni_hwy, &N_SSE4::conta_flusso_hwy, &N_SSE4::variante_hwy, con_sse4},
#endif
#if (HWY_TARGETS & HWY_SSSE3) && HWY_STATIC_TARGET != HWY_SSSE3
    {HWY_SSSE3, &N_SSSE3::conta_campioni_hwy, &N_SSSE3::conta_flusso_hwy, &N_SSSE3::variante_hwy, con_ssse3},
#endif
    {HWY_STATIC_TARGET, &HWY_STATIC_DISPATCH(conta_campioni_hwy), &HWY_STATIC_DISPATCH(conta_flusso_hwy),
     &HWY_STATIC_DISPATCH(variante_hwy), sempre},
};

const variante_nucleo* migliore() {
    for (const variante_nucleo& v : nuclei)
        if (v.eseguibile()) return &v;
    return &nuclei[std::size(nuclei) - 1];
}

std::atomic<const variante_nucleo*> forzata{nullptr};  // null: the machine's best

const variante_nucleo& in_uso() {
    static const variante_nucleo* const meglio = migliore();
    const variante_nucleo* f = forzata.load(std::memory_order_acquire);
    return f ? *f : *meglio;
}

// Every sample counted, and those at the limit, in this process.
std::atomic<std::uint64_t> contati_tutti{0}, contati_al_limite{0};

// A kernel's samples into *dove, or the process's tallies without it.
std::uint64_t conta(const conteggio_nucleo& c, campioni_contati* dove = nullptr) {
    const campioni_contati fatti{c.campioni, c.al_limite};
    if (dove)
        *dove += fatti;
    else
        aggiungi_contati(fatti);
    return c.eseguite;
}

}  // namespace

void aggiungi_contati(const campioni_contati& c) {
    if (c.tutti != 0) contati_tutti.fetch_add(c.tutti, std::memory_order_relaxed);
    if (c.al_limite != 0) contati_al_limite.fetch_add(c.al_limite, std::memory_order_relaxed);
}

std::uint64_t conta_campioni(const double* cx, int n, double cy, double zreal, double zimm, std::int16_t* conti,
                             int passi, campioni_contati* contati) {
    return conta(in_uso().conta(cx, n, cy, zreal, zimm, conti, passi), contati);
}

std::uint64_t conta_flusso(righe_in_flusso& f) { return conta(in_uso().flusso(f)); }

std::uint64_t conta_campioni_corsie(const double* cx, int n, double cy, double zreal, double zimm, std::int16_t* conti,
                                    int passi, campioni_contati* contati) {
    // one row, its counts straight into conti
    class una_riga final : public righe_in_flusso {
    public:
        una_riga(const double* punti, int campioni, double z0r, double z0i, int limite, double y, std::int16_t* c)
            : righe_in_flusso(punti, campioni, z0r, z0i, limite), cy_(y), conti_(c) {}
        presa prendi(std::size_t& k, double& cy, std::int16_t*& c) override {
            if (data_) return presa::nessuna;
            data_ = true;
            k = 0;
            cy = cy_;
            c = conti_;
            return presa::riga;
        }
        void finita(std::size_t, std::int16_t*) override {}

    private:
        const double cy_;
        std::int16_t* const conti_;
        bool data_ = false;
    };
    una_riga r(cx, n, zreal, zimm, passi, cy, conti);
    return conta(in_uso().flusso(r), contati);
}

campioni_contati campioni_contati_finora() {
    return {contati_tutti.load(std::memory_order_relaxed), contati_al_limite.load(std::memory_order_relaxed)};
}

std::vector<std::int64_t> varianti_vettoriali() {
    std::vector<std::int64_t> v;
    for (const variante_nucleo& n : nuclei)
        if (n.eseguibile()) v.push_back(n.variante);
    std::sort(v.begin(), v.end());  // lower bits are the better sets
    return v;
}

std::int64_t variante_in_uso() { return in_uso().compilata(); }

void forza_variante(std::int64_t variante) {
    const variante_nucleo* scelta = nullptr;
    for (const variante_nucleo& n : nuclei)
        if (n.variante == variante && n.eseguibile()) scelta = &n;
    forzata.store(scelta, std::memory_order_release);
}

std::string nome_variante(std::int64_t variante) { return hwy::TargetName(variante); }

}  // namespace quintavelo
#endif  // HWY_ONCE
