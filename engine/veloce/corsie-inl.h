// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel whose lanes never idle, compiled once per instruction set inside
// veloce_hwy.cpp (after its block kernel, which it uses for rows that go
// mostly inside).
//
// A few independent vectors of lanes run the plain iteration side by side;
// each lane holds its own point, from any row of the thread's stream. Every
// `passi_flusso` steps the lanes are looked at: a lane whose point has
// escaped, reached the limit or closed an exact cycle writes its count and
// takes the next point at once. The step of an escape is read from the masks
// of the escape test kept at every step meanwhile, so nothing is computed
// twice; a lane computes on past its escape until the look, and that is all
// it wastes. The cycle test is the block kernel's: the iterate is compared
// bit for bit at every look with the one saved when the lane's step count
// was last a power of two, counted from its own point's start, and at the
// last look within the limit with the look's before too, so that both
// kernels prove the same points inside (see passi_tra_sguardi in
// veloce_hwy.cpp).

#if defined(QUINTAVELO_CORSIE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUINTAVELO_CORSIE_INL_H_
#undef QUINTAVELO_CORSIE_INL_H_
#else
#define QUINTAVELO_CORSIE_INL_H_
#endif

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/veloce/flusso_righe.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace quintavelo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors in flight: four independent chains hide the latency of multiply
// and add. Steps between two looks at the lanes.
constexpr int vettori_flusso = 4;
constexpr int passi_flusso = passi_tra_sguardi;

// f(std::integral_constant<int, k>) for k = 0 .. n - 1: the indices known
// when compiling, so that the vectors of the step loop stay in registers
// (its lambdas always inlined, or the vectors would live in memory).
#ifndef QUINTAVELO_IN_LINEA
#define QUINTAVELO_IN_LINEA __attribute__((always_inline))
#endif
template <int... k, class F>
HWY_INLINE void per_ogni(std::integer_sequence<int, k...>, F&& f) {
    (f(std::integral_constant<int, k>{}), ...);
}
template <int n, class F>
HWY_INLINE void per_ogni(F&& f) {
    per_ogni(std::make_integer_sequence<int, n>{}, f);
}

// A mask as bits, lane l at bit l.
template <class D>
HWY_INLINE std::uint64_t bit_maschera(D d, hn::Mask<D> m) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    (void)d;
    return m.raw;  // a mask register
#elif HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
    (void)d;
    return hn::detail::BitsFromMask(m);
#else
    std::uint8_t b[8] = {};
    hn::StoreMaskBits(d, m, b);
    std::uint64_t v = 0;
    std::memcpy(&v, b, sizeof v);
    return v;
#endif
}

// The rows of one thread's stream through the lanes; counts land in the
// rows' own buffers. Returns what it did, for the statistics.
template <class D>
conteggio_nucleo flusso_corsie(D d, righe_in_flusso& f) {
    using V = hn::Vec<D>;
    const hn::RebindToUnsigned<D> du;
    constexpr int lanes = static_cast<int>(hn::MaxLanes(D()));
    constexpr int corsie = vettori_flusso * lanes;
    static_assert(passi_flusso * lanes <= 64, "the per-step masks of one vector fit 64 bits");
    static_assert(corsie <= 32, "a mask of every lane fits 32 bits");
    constexpr std::uint32_t tutte_vettore = (std::uint32_t{1} << lanes) - 1;
    // the bits of lane 0 among a vector's per-step masks (step s, lane l at bit s * lanes + l)
    constexpr std::uint64_t bit_corsia = [] {
        std::uint64_t b = 0;
        for (int s = 0; s < passi_flusso; ++s) b |= std::uint64_t{1} << (s * lanes);
        return b;
    }();
    const int limite = f.passi, n = f.n;
    conteggio_nucleo esito;

    // The rows taken and not yet handed back: one per lane at most, and the
    // one being fed.
    struct riga_presa {
        std::size_t k = 0;
        double cy = 0;
        std::int16_t* conti = nullptr;
        int restanti = 0;  // counts still to come
        int dentro = 0;    // inside so far
        bool libera = true;
    };
    riga_presa prese[corsie + 1];
    int nutrita = -1, prossimo = 0;  // the row being fed (-1: none) and its next sample
    bool finite = false;             // no rows left to take
    bool attesa = false;             // no room for a row until one is handed back
    bool a_blocchi = false;          // the last row handed back went mostly inside
    int da_consegnare[corsie + 1];   // rows whose last count is in
    int n_da_consegnare = 0;

    // Out of line, since it calls the stream and the block kernel (the lanes'
    // vectors are saved around it only when it runs, about once a row):
    // hands back the rows done, then takes rows until one is being fed with
    // samples left, or none can be.
    const auto cambia_riga = [&]() __attribute__((noinline)) {
        for (int i = 0; i < n_da_consegnare; ++i) {
            riga_presa& r = prese[da_consegnare[i]];
            a_blocchi = prossima_a_blocchi(r.dentro, n);
            r.libera = true;
            attesa = false;
            f.finita(r.k, r.conti);
        }
        n_da_consegnare = 0;
        while ((nutrita < 0 || prossimo == n) && !finite && !attesa) {
            nutrita = -1;
            std::size_t k;
            double cy;
            std::int16_t* conti;
            const righe_in_flusso::presa p = f.prendi(k, cy, conti);
            if (p != righe_in_flusso::presa::riga) {
                (p == righe_in_flusso::presa::nessuna ? finite : attesa) = true;
                break;
            }
            if (a_blocchi || n == 0) {
                // a row after one that went mostly inside: by blocks, at once
                const conteggio_nucleo c = conta_campioni_hwy(f.cx, n, cy, f.zreal, f.zimm, conti, limite);
                esito.eseguite += c.eseguite;
                esito.campioni += c.campioni;
                esito.al_limite += c.al_limite;
                a_blocchi = prossima_a_blocchi(conti, n, limite);
                f.finita(k, conti);
                continue;
            }
            esito.campioni += static_cast<std::uint64_t>(n);
            int s = 0;
            while (!prese[s].libera) ++s;
            prese[s] = {k, cy, conti, n, 0, false};
            nutrita = s;
            prossimo = 0;
        }
    };

    // Per lane, in memory (the iterates are in registers): the point, the
    // saved iterate, the steps done and the step count at which the lane
    // saves next (a power of two), all exact in double; where its count goes.
    // And the iterate of the look before the last one within the limit.
    HWY_ALIGN double cx[corsie], cy[corsie], sr[corsie], si[corsie], fatti[corsie], salva[corsie], pr[corsie],
        pi[corsie];
    std::int16_t* dove[corsie];
    int riga_di[corsie];
    std::uint32_t attive = 0;  // lanes with a point
    for (int k = 0; k < corsie; ++k) {
        cx[k] = cy[k] = sr[k] = si[k] = fatti[k] = salva[k] = pr[k] = pi[k] = 0;
        dove[k] = nullptr;
        riga_di[k] = 0;
    }
    // Lane k takes the next sample of the row being fed, if it has one left.
    const auto riempi = [&](int k) QUINTAVELO_IN_LINEA {
        if (nutrita < 0 || prossimo == n) return false;
        riga_presa& r = prese[nutrita];
        cx[k] = f.cx[prossimo];
        cy[k] = r.cy;
        sr[k] = f.zreal;
        si[k] = f.zimm;
        fatti[k] = 0;
        salva[k] = passi_flusso;
        dove[k] = r.conti + prossimo;
        riga_di[k] = nutrita;
        ++prossimo;
        attive |= std::uint32_t{1} << k;
        return true;
    };
    // Every idle lane takes a point while there are any; the lanes refilled.
    const auto riempi_inattive = [&] {
        std::uint32_t riempite = 0;
        for (int k = 0; k < corsie; ++k) {
            if ((attive >> k) & 1) continue;
            if (!riempi(k)) {
                cambia_riga();
                if (!riempi(k)) break;
            }
            riempite |= std::uint32_t{1} << k;
        }
        return riempite;
    };

    const V zr0 = hn::Set(d, f.zreal), zi0 = hn::Set(d, f.zimm);
    const V dif0 = hn::Sub(hn::Mul(zr0, zr0), hn::Mul(zi0, zi0));
    const V due = hn::Set(d, 2.0), quattro = hn::Set(d, 4.0), tetto = hn::Set(d, limite),
            un_giro = hn::Set(d, passi_flusso);
    // At the last look within the limit the iterate is also compared with the
    // look's before, as the block kernel compares every look's ends: an orbit
    // settled there on a period dividing 8 is proved inside there by either
    // kernel (at the look of step 8 the saved iterate is z0, the same test).
    const int ultimo = limite / passi_flusso * passi_flusso;
    const bool con_ultimo = ultimo >= 2 * passi_flusso;
    const V v_ultimo = hn::Set(d, ultimo), v_vicino = hn::Set(d, con_ultimo ? ultimo - passi_flusso : limite);
    V vzr[vettori_flusso], vzi[vettori_flusso], vdif[vettori_flusso];
    per_ogni<vettori_flusso>([&](auto j) QUINTAVELO_IN_LINEA {
        vzr[j] = zr0;
        vzi[j] = zi0;
        vdif[j] = dif0;
    });

    // the refilled lanes start again from z0
    const auto da_capo = [&](std::uint32_t riempite) QUINTAVELO_IN_LINEA {
        per_ogni<vettori_flusso>([&](auto j) QUINTAVELO_IN_LINEA {
            const std::uint8_t bit = static_cast<std::uint8_t>((riempite >> (j * lanes)) & tutte_vettore);
            if (bit == 0) return;
            const auto nuove = hn::LoadMaskBits(d, &bit);
            vzr[j] = hn::IfThenElse(nuove, zr0, vzr[j]);
            vzi[j] = hn::IfThenElse(nuove, zi0, vzi[j]);
            vdif[j] = hn::IfThenElse(nuove, dif0, vdif[j]);
        });
    };

    for (;;) {
        if (attive == 0) {
            // every lane idle (at the start, or once no rows were left)
            da_capo(riempi_inattive());
            if (attive == 0) break;
        }
        std::uint64_t fuori[vettori_flusso] = {};
        per_ogni<passi_flusso>([&](auto s) QUINTAVELO_IN_LINEA {
            per_ogni<vettori_flusso>([&](auto j) QUINTAVELO_IN_LINEA {
                // t = zr*zr - zi*zi + cx; zi = 2*zi*zr + cy (old zr); zr = t.
                // The difference of the squares is the last step's.
                vzi[j] = hn::Add(hn::Mul(hn::Mul(due, vzi[j]), vzr[j]), hn::Load(d, cy + j * lanes));
                vzr[j] = hn::Add(vdif[j], hn::Load(d, cx + j * lanes));
                const V zr2 = hn::Mul(vzr[j], vzr[j]), zi2 = hn::Mul(vzi[j], vzi[j]);
                vdif[j] = hn::Sub(zr2, zi2);
                fuori[j] |= bit_maschera(d, hn::Gt(hn::Add(zr2, zi2), quattro)) << (s * lanes);
            });
        });
        esito.eseguite += static_cast<std::uint64_t>(passi_flusso) * corsie;
        // Lanes that end: escaped, at the limit, or back bit for bit at the
        // saved iterate (compared before this look saves it again) or, at
        // the last look within the limit, at the look's before.
        std::uint32_t concluse = 0, vicine = 0;
        std::uint32_t fine_cicli[vettori_flusso];  // of each vector's lanes: a cycle closed
        per_ogni<vettori_flusso>([&](auto j) QUINTAVELO_IN_LINEA {
            const std::size_t o = static_cast<std::size_t>(j) * lanes;
            const V fatti_ora = hn::Add(hn::Load(d, fatti + o), un_giro);
            hn::Store(fatti_ora, d, fatti + o);
            const V vsr = hn::Load(d, sr + o), vsi = hn::Load(d, si + o), vsalva = hn::Load(d, salva + o);
            const auto uguale = hn::And(hn::Eq(hn::BitCast(du, vzr[j]), hn::BitCast(du, vsr)),
                                        hn::Eq(hn::BitCast(du, vzi[j]), hn::BitCast(du, vsi)));
            // lanes near the limit, looked at below
            vicine |= static_cast<std::uint32_t>((bit_maschera(d, hn::Ge(fatti_ora, v_vicino)) & tutte_vettore) << o);
            const auto ora = hn::Eq(fatti_ora, vsalva);
            hn::Store(hn::IfThenElse(ora, vzr[j], vsr), d, sr + o);
            hn::Store(hn::IfThenElse(ora, vzi[j], vsi), d, si + o);
            hn::Store(hn::IfThenElse(ora, hn::Add(vsalva, vsalva), vsalva), d, salva + o);
            std::uint64_t uscita = fuori[j];  // each lane's steps folded onto its bit
            for (int s = passi_flusso / 2; s >= 1; s /= 2) uscita |= uscita >> (s * lanes);
            const std::uint64_t fine = uscita | (bit_maschera(d, hn::RebindMask(d, uguale)) << 32);
            // bits 0..lanes-1: escaped; 32..: a cycle closed
            concluse |= static_cast<std::uint32_t>(((fine | (fine >> 32)) & tutte_vettore) << o);
            fine_cicli[j] = static_cast<std::uint32_t>(fine >> 32) & tutte_vettore;
        });
        if ((vicine & attive) != 0) {
            // (a look or two a point) Lanes at the limit end; at the last look
            // within it, so do those back at the previous look's iterate,
            // which the look before keeps for them.
            per_ogni<vettori_flusso>([&](auto j) QUINTAVELO_IN_LINEA {
                const std::size_t o = static_cast<std::size_t>(j) * lanes;
                if (((vicine >> o) & tutte_vettore) == 0) return;
                const V fatti_ora = hn::Load(d, fatti + o);
                concluse |= static_cast<std::uint32_t>((bit_maschera(d, hn::Ge(fatti_ora, tetto)) & tutte_vettore) << o);
                if (!con_ultimo) return;
                const V vpr = hn::Load(d, pr + o), vpi = hn::Load(d, pi + o);
                const auto fermo = hn::And(hn::Eq(hn::BitCast(du, vzr[j]), hn::BitCast(du, vpr)),
                                           hn::Eq(hn::BitCast(du, vzi[j]), hn::BitCast(du, vpi)));
                const std::uint32_t fermi = static_cast<std::uint32_t>(
                    bit_maschera(d, hn::And(hn::RebindMask(d, fermo), hn::Eq(fatti_ora, v_ultimo))) & tutte_vettore);
                fine_cicli[j] |= fermi;
                concluse |= fermi << o;
                const auto prima_ultimo = hn::Eq(fatti_ora, v_vicino);
                hn::Store(hn::IfThenElse(prima_ultimo, vzr[j], vpr), d, pr + o);
                hn::Store(hn::IfThenElse(prima_ultimo, vzi[j], vpi), d, pi + o);
            });
        }
        concluse &= attive;
        if (concluse == 0) continue;
        std::uint32_t riempite = 0;
        bool senza_punto = false;  // some lane found the fed row used up
        for (std::uint32_t resto = concluse; resto != 0; resto &= resto - 1) {
            const int k = std::countr_zero(resto);
            const int j = k / lanes, l = k % lanes;
            const int prima = static_cast<int>(fatti[k]) - passi_flusso;  // steps before this look's
            const std::uint64_t esce = (fuori[j] >> l) & bit_corsia;
            const int passo_fuga = prima + std::countr_zero(esce) / lanes + 1;
            riga_presa& r = prese[riga_di[k]];
            if (esce != 0 && passo_fuga <= limite) {
                *dove[k] = static_cast<std::int16_t>(passo_fuga);
            } else {
                // the limit, or a cycle: inside; at the limit unless a cycle
                // closed at a look within the limit (with no escape in it: a
                // look past the limit is the only one that may see both)
                *dove[k] = static_cast<std::int16_t>(limite + 1);
                ++r.dentro;
                if (esce != 0 || ((fine_cicli[j] >> l) & 1) == 0 || prima + passi_flusso > limite) ++esito.al_limite;
            }
            if (--r.restanti == 0) da_consegnare[n_da_consegnare++] = riga_di[k];
            attive &= ~(std::uint32_t{1} << k);
            if (riempi(k))
                riempite |= std::uint32_t{1} << k;
            else
                senza_punto = true;
        }
        if (n_da_consegnare > 0 || senza_punto) {
            cambia_riga();
            riempite |= riempi_inattive();
        }
        da_capo(riempite);
    }
    return esito;
}

conteggio_nucleo conta_flusso_hwy(righe_in_flusso& f) { return flusso_corsie(hn::ScalableTag<double>(), f); }

}  // namespace HWY_NAMESPACE
}  // namespace quintavelo
HWY_AFTER_NAMESPACE();

#endif  // toggle guard
