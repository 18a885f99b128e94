// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The escape-time iteration of z <- z^2 + c, exactly as written.

#include <cstdint>

namespace quintavelo {

// Escape-time count of c = (cx, cy) from z0 = (zreal, zimm): 1..1024, or
// 1025 for an orbit that stays in the disc; zr, zi are left at the last iterate.
std::int16_t conta_fuga(double cx, double cy, double zreal, double zimm, double& zr, double& zi);

}  // namespace quintavelo
