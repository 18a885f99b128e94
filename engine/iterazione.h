// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The escape-time iteration of z <- z^2 + c, exactly as written.

#include <cstddef>
#include <cstdint>

namespace quintavelo {

// Most steps an orbit is iterated for: a count is the step at which it left
// the disc, 1..passi_massimi.
inline constexpr std::int16_t passi_massimi = 1024;
// The count of an orbit that stayed in the disc for every step: "inside".
inline constexpr std::int16_t conto_dentro = passi_massimi + 1;
// Entries of a table indexed by count: 0 (a cell never computed) to conto_dentro.
inline constexpr std::size_t voci_conti = conto_dentro + 1;

// Escape-time count of c = (cx, cy) from z0 = (zreal, zimm): 1..passi_massimi,
// or conto_dentro; zr, zi are left at the last iterate.
std::int16_t conta_fuga(double cx, double cy, double zreal, double zimm, double& zr, double& zi);

}  // namespace quintavelo
