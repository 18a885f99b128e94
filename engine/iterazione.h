// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The escape-time iteration of z <- z^2 + c, exactly as written.

#include <cstddef>
#include <cstdint>

namespace quintavelo {

// Most steps an orbit is iterated for: a count is the step at which it left
// the disc, 1..passi_massimi. The window always iterates passi_massimi steps;
// the renderer may take any limit from 1 to limite_passi, whose inside count
// (one more) is the largest a 16-bit grid cell holds.
inline constexpr std::int16_t passi_massimi = 1024;
inline constexpr int limite_passi = 32766;
// The count of an orbit that stayed in the disc for every one of passi steps: "inside".
constexpr std::int16_t conto_dentro_di(int passi) { return static_cast<std::int16_t>(passi + 1); }
// Entries of a table indexed by count under the limit passi: 0 (a cell never
// computed) to conto_dentro_di(passi).
constexpr std::size_t voci_conti_di(int passi) { return static_cast<std::size_t>(passi) + 2; }

// Escape-time count of c = (cx, cy) from z0 = (zreal, zimm) in at most passi
// steps (1..limite_passi): 1..passi, or passi + 1; zr, zi are left at the
// last iterate.
std::int16_t conta_fuga(double cx, double cy, double zreal, double zimm, double& zr, double& zi,
                        int passi = passi_massimi);

}  // namespace quintavelo
