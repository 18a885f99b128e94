// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number text: the one text form in which numbers are shown, typed and
// stored. "." is always the decimal point; no locale is ever consulted.

#include <cstdint>
#include <string>
#include <string_view>

namespace quintavelo {

// A sign position (blank, or "-" for a negative value) and then the number.
// A double is rounded to 15 significant digits (ties to the even digit) and
// written with as few digits as that needs, without a "0" before the point:
// in plain form when the rounded value is 0 or its magnitude lies in
// [1E-4, 1E15), in exponent form otherwise (" 1E+20", "-2.5E-07").
// Where the rounding would pass the largest double, the last digit goes
// toward zero instead (" 1.79769313486231E+308"). An infinity is written as
// the largest finite double with its sign, NaN as " 0": every text is a
// finite number, for val_testo and for any strict reader.
std::string num_testo(double v);
std::string num_testo(std::int16_t v);
std::string num_testo(std::int32_t v);

// The numeric beginning of a text: blanks, an optional sign, digits with at
// most one ".", an optional exponent ("E" or "e", optional sign, digits);
// everything after it is ignored. No digit gives 0. The result is the
// nearest double; a number beyond the double range gives the largest finite
// double with its sign (never an infinity), one too small for it gives 0.
double val_testo(std::string_view testo);

// The same scan, for callers that must know whether the whole text is one
// number: returns how many characters the number took (0 if none).
std::size_t leggi_numero(std::string_view testo, double& valore);

}  // namespace quintavelo
