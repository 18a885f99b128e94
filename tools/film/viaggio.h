// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zoom journey between two parameter sets: the parameter set of every
// frame, as a pure function of the two ends, the number of frames and the
// frame's number.

#include <cstdint>

#include "engine/parametri.h"
#include "files/scrittura.h"

namespace quintavelo {

// Whether a journey from a to b can be made: both must use the same scheme
// (modo), and their magnifications, as a render takes them, the same sign
// (a negative one turns the picture by half a turn).
esito controlla_viaggio(const insieme_parametri& a, const insieme_parametri& b);

// Frame k (0 <= k < n, n >= 2) of the journey from a to b. Frame 0 is a and
// frame n - 1 is b, field for field. In between, with t = k / (n - 1):
// - the magnification is m_a (m_b / m_a)^t, the same factor every frame
//   (m_a, m_b: the two magnifications as a render takes them, floor applied);
// - the centre is c_b + (1 - t) (c_a - c_b) m_a / m_k: b's centre lies on
//   screen at (1 - t) times where it lies in frame 0, so it moves in a
//   straight line towards the middle, the same share of the way every
//   frame, with no sideways swing;
// - the start value, the speeds, the nine colours, lum and sat move
//   linearly (the integers rounded to the nearest, halves to even), and
//   perm is a's in the first half and b's from the middle on;
// - every float is given as the parameter file keeps it (15 significant
//   digits), so the frame's file, loaded, renders this very frame.
insieme_parametri tappa(const insieme_parametri& a, const insieme_parametri& b, int n, int k);

// The value of frame k of n on a geometric ramp from da to a (both at
// least 1): da (a / da)^t rounded to the nearest integer, halves to even;
// exactly da and a at the two ends.
std::int32_t rampa_geometrica(std::int32_t da, std::int32_t a, int n, int k);

}  // namespace quintavelo
