// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BMP file of a picture, piece by piece, without a picture object: the
// bytes Qt's BMP writer gives an RGB32 picture (a 14-byte file header, a
// 40-byte info header, then the rows bottom up, blue, green, red, each
// padded with zeros to 4 bytes), so that the rows can be made and written
// where and when they are ready.

#include <array>
#include <cstddef>
#include <cstdint>

namespace quintavelo {

inline constexpr std::size_t testa_bmp_byte = 14 + 40;
// The resolution field: about 96 dots per inch, as Qt writes it without an
// application object.
inline constexpr std::int32_t bmp_punti_per_metro = 3780;

// Bytes of one row of a picture larghezza pixels wide.
std::size_t riga_bmp_byte(int larghezza);
// Bytes of the whole file.
std::uint64_t bmp_byte(int larghezza, int altezza);
// Whether the file's size fits the 32 bits its header gives it.
bool bmp_possibile(int larghezza, int altezza);
// The headers (for a picture bmp_possibile allows).
std::array<char, testa_bmp_byte> testa_bmp(int larghezza, int altezza);
// Where picture row riga (0 is the top) starts in the file.
std::uint64_t posizione_riga_bmp(int riga, int larghezza, int altezza);
// A row of pixels 0xFFRRGGBB as the file has it, riga_bmp_byte bytes.
void riga_in_bmp(const std::uint32_t* pixel, int larghezza, char* riga);

}  // namespace quintavelo
