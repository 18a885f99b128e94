// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Equality of doubles bit for bit: inputs that compare so give the same
// counts (0 and -0, or two NaNs, may not).

#include <bit>
#include <cstdint>

namespace quintavelo {

inline bool stessi_bit(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace quintavelo
