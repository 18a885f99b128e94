// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep of a pass: positions from a start while they stay at or below a
// bound, each the previous one plus 0.9 in 64-bit floating point, never
// start + k * 0.9. Whether a last position just at the bound is taken
// follows from those sums, so every sweep of the program runs through here.

namespace quintavelo {

inline constexpr double passo_spazzata = 0.9;

// Each sample's progress pixel lies this many units above its row: at
// y_avanzamento(yy), the sum taken in 64 bits and handed to the surface as float.
inline constexpr double sopra_avanzamento = 5;
inline float y_avanzamento(double yy) { return static_cast<float>(yy + sopra_avanzamento); }

// A recolour that stops at a never-computed cell leaves the row position this
// many units below that row, so that a render it interrupted resumes below it;
// the grid holds as many rows under an area for such a render.
inline constexpr int sotto_arresto = 2;

// pos from inizio while pos <= limite; f() runs at each position and returns
// false to stop there (pos then as f left it). pos is read again before each
// step: a pass nested inside f that moves it moves this sweep too. True when
// the sweep went past its bound.
template <class F>
bool spazza(double& pos, double inizio, double limite, F&& f) {
    for (pos = inizio; pos <= limite; pos += passo_spazzata)
        if (!f()) return false;
    return true;
}

// f(pos) at every position from inizio to limite; the position after the last.
template <class F>
double ogni_posizione(double inizio, double limite, F&& f) {
    double pos;
    spazza(pos, inizio, limite, [&] {
        f(pos);
        return true;
    });
    return pos;
}

// How many positions a sweep from inizio to limite has.
inline int numero_posizioni(double inizio, double limite) {
    int n = 0;
    ogni_posizione(inizio, limite, [&](double) { ++n; });
    return n;
}

}  // namespace quintavelo
