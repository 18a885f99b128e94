// The vector kernel: blocks of samples iterated side by side in the lanes of
// the vector unit, compiled once for each instruction set and chosen at run
// time. Every lane does exactly the plain iteration, in the written order,
// with a separate multiply and add (the build never fuses them).

#include <algorithm>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/veloce/veloce_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/veloce/veloce.h"

HWY_BEFORE_NAMESPACE();
namespace quintavelo {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors per block: independent chains hide the latency of multiply and add.
constexpr int vettori = 3;
// Iterations between two looks at the lanes: escapes are found afterwards
// by doing those iterations again one by one.
constexpr int passi = 8;
constexpr int massimo_lanes = 64;  // room for any vector width

// One block of vettori * Lanes(d) samples. conti gets each count as a double.
template <class D>
std::uint64_t blocco(D d, const double* cx_in, double cy_s, double zr0, double zi0, double* conti_out) {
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
        conti[j] = hn::Set(d, 1025.0);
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
    for (int n = 0; n < 1024; n += passi) {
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
            for (int s = 0; s < passi; ++s) {
                const V conto = hn::Set(d, static_cast<double>(n + s + 1));
                for (int j = 0; j < vettori; ++j) {
                    const M esce = passo(j);
                    conti[j] = hn::IfThenElse(hn::AndNot(fatto[j], esce), conto, conti[j]);
                    fatto[j] = hn::Or(fatto[j], esce);
                }
            }
            eseguite += passi * vettori * lanes;
        }

        // An iterate equal bit for bit to the saved one closes a cycle whose
        // points have all passed the test: the orbit never escapes (1025).
        // The saved iterate moves on at every power of two (Brent).
        const int fatti = n + passi;
        bool tutti = true;
        for (int j = 0; j < vettori; ++j) {
            const auto uguale = hn::And(hn::Eq(hn::BitCast(du, zr[j]), hn::BitCast(du, sr[j])),
                                        hn::Eq(hn::BitCast(du, zi[j]), hn::BitCast(du, si[j])));
            fatto[j] = hn::Or(fatto[j], hn::RebindMask(d, uguale));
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

std::uint64_t conta_campioni_hwy(const double* cx, int n, double cy, double zreal, double zimm,
                                 std::int16_t* conti) {
    const hn::ScalableTag<double> d;
    const int largo = static_cast<int>(vettori * hn::Lanes(d));
    HWY_ALIGN double uscita[massimo_lanes];
    HWY_ALIGN double resto[massimo_lanes];
    std::uint64_t eseguite = 0;
    for (int i = 0; i < n; i += largo) {
        const int m = std::min(largo, n - i);
        const double* ingresso = cx + i;
        if (m < largo) {
            // the last, partial block: its spare lanes repeat the last sample
            for (int k = 0; k < largo; ++k) resto[k] = cx[i + std::min(k, m - 1)];
            ingresso = resto;
        }
        eseguite += blocco(d, ingresso, cy, zreal, zimm, uscita);
        for (int k = 0; k < m; ++k) conti[i + k] = static_cast<std::int16_t>(uscita[k]);
    }
    return eseguite;
}

std::int64_t variante_hwy() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace quintavelo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quintavelo {

HWY_EXPORT(conta_campioni_hwy);
HWY_EXPORT(variante_hwy);

std::uint64_t conta_campioni(const double* cx, int n, double cy, double zreal, double zimm, std::int16_t* conti) {
    return HWY_DYNAMIC_DISPATCH(conta_campioni_hwy)(cx, n, cy, zreal, zimm, conti);
}

std::vector<std::int64_t> varianti_vettoriali() {
    std::vector<std::int64_t> v = hwy::SupportedAndGeneratedTargets();
    std::sort(v.begin(), v.end());  // lower bits are the better sets
    return v;
}

std::int64_t variante_in_uso() { return HWY_DYNAMIC_DISPATCH(variante_hwy)(); }

void forza_variante(std::int64_t variante) { hwy::SetSupportedTargetsForTest(variante); }

std::string nome_variante(std::int64_t variante) { return hwy::TargetName(variante); }

}  // namespace quintavelo
#endif  // HWY_ONCE
