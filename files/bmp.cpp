// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/bmp.h"

#include <cstring>

namespace quintavelo {

namespace {

// Little-endian fields of the BMP headers.
char* metti_16(char* d, std::uint16_t v) {
    d[0] = static_cast<char>(v & 0xFF);
    // No mask needed: a 16-bit value shifted by 8 leaves one byte.
    d[1] = static_cast<char>(v >> 8);
    return d + 2;
}
char* metti_32(char* d, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) d[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return d + 4;
}

}  // namespace

// Rounds the bits up to whole 32-bit words: width 3 gives (72 + 31) / 32 = 3 words, 12 bytes.
std::size_t riga_bmp_byte(int larghezza) { return (static_cast<std::size_t>(larghezza) * 24 + 31) / 32 * 4; }

std::uint64_t bmp_byte(int larghezza, int altezza) {
    return testa_bmp_byte + static_cast<std::uint64_t>(riga_bmp_byte(larghezza)) * static_cast<std::uint64_t>(altezza);
}

bool bmp_possibile(int larghezza, int altezza) {
    // The signs are tested first, so a negative size never reaches the unsigned casts in bmp_byte.
    return larghezza > 0 && altezza > 0 && bmp_byte(larghezza, altezza) <= 0xFFFFFFFFu;
}

std::array<char, testa_bmp_byte> testa_bmp(int larghezza, int altezza) {
    const std::uint64_t pixel = bmp_byte(larghezza, altezza) - testa_bmp_byte;
    // Left uninitialised: the writes below must fill exactly 54 bytes, 14 for the file header and
    // 40 for the info header.
    std::array<char, testa_bmp_byte> t;
    char* d = t.data();
    *d++ = 'B';
    *d++ = 'M';
    // The narrowing loses nothing only while bmp_possibile holds for this size.
    d = metti_32(d, static_cast<std::uint32_t>(testa_bmp_byte + pixel));
    d = metti_32(d, 0);  // reserved
    d = metti_32(d, testa_bmp_byte);
    d = metti_32(d, 40);
    d = metti_32(d, static_cast<std::uint32_t>(larghezza));
    // A positive height declares the rows bottom up, the order posizione_riga_bmp follows.
    d = metti_32(d, static_cast<std::uint32_t>(altezza));
    d = metti_16(d, 1);   // planes
    d = metti_16(d, 24);  // bits a pixel
    d = metti_32(d, 0);   // no compression
    d = metti_32(d, static_cast<std::uint32_t>(pixel));
    d = metti_32(d, bmp_punti_per_metro);
    d = metti_32(d, bmp_punti_per_metro);
    d = metti_32(d, 0);  // colours used
    metti_32(d, 0);      // colours important
    return t;
}

std::uint64_t posizione_riga_bmp(int riga, int larghezza, int altezza) {
    // With height 10, row 9 starts right after the headers and row 0 nine rows later. Widening
    // before the product keeps large offsets from overflowing.
    return testa_bmp_byte + static_cast<std::uint64_t>(altezza - 1 - riga) * riga_bmp_byte(larghezza);
}

void riga_in_bmp(const std::uint32_t* pixel, int larghezza, char* riga) {
    unsigned char* b = reinterpret_cast<unsigned char*>(riga);
    for (int x = 0; x < larghezza; ++x) {
        const std::uint32_t c = pixel[x];
        // Lowest byte first gives blue, green, red; the top byte is dropped.
        b[0] = static_cast<unsigned char>(c);
        b[1] = static_cast<unsigned char>(c >> 8);
        b[2] = static_cast<unsigned char>(c >> 16);
        b += 3;
    }
    const std::size_t dati = static_cast<std::size_t>(larghezza) * 3;
    // Zero to three bytes of padding: width 3 has 9 of data and 3 of zeros, width 4 none.
    std::memset(riga + dati, 0, riga_bmp_byte(larghezza) - dati);
}

}  // namespace quintavelo
