// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows one thread computes, as one stream of points for the kernel whose
// lanes never idle: each lane takes the next point the moment its point
// ends, whichever row it belongs to. The kernel asks for a row whenever it
// needs points and hands each row back once all its counts are in.

#include <cstddef>
#include <cstdint>

namespace quintavelo {

class righe_in_flusso {
public:
    righe_in_flusso(const double* punti, int campioni, double z0_reale, double z0_immaginario, int limite)
        : cx(punti), n(campioni), zreal(z0_reale), zimm(z0_immaginario), passi(limite) {}

    // The samples' real parts, the same for every row; z0; the step limit.
    const double* const cx;
    const int n;
    const double zreal, zimm;
    const int passi;

    enum class presa { riga, nessuna, non_ora };
    // The next row: its place k, its imaginary part cy and where its n counts
    // go (the kernel's until it hands them back). nessuna: there are no more
    // rows; non_ora: no room for another row until one is handed back.
    virtual presa prendi(std::size_t& k, double& cy, std::int16_t*& conti) = 0;
    // Row k's counts are all in conti.
    virtual void finita(std::size_t k, std::int16_t* conti) = 0;

protected:
    ~righe_in_flusso() = default;
};

// Whether the row after one with dentro of its n counts inside goes by
// blocks of samples side by side (every lane runs long there) rather than
// through lanes refilled as their points end. No count depends on it.
inline bool prossima_a_blocchi(int dentro, int n) { return 2 * dentro > n; }
// The same from the row's counts under the limit passi.
inline bool prossima_a_blocchi(const std::int16_t* conti, int n, int passi) {
    int dentro = 0;
    for (int i = 0; i < n; ++i) dentro += conti[i] > passi;
    return prossima_a_blocchi(dentro, n);
}

// Computes every row f gives, on the calling thread, with the vector unit
// in use: rows whose predecessor went mostly inside by blocks of samples
// side by side, the others with lanes refilled as their points end. Returns
// the lane-steps executed (idle lanes included), for the benchmark.
std::uint64_t conta_flusso(righe_in_flusso& f);

}  // namespace quintavelo
