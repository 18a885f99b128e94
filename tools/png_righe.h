// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PNG file written band by band as the rows come, so that a picture of any
// size passes through a few bands of memory: 8-bit RGB, no interlacing, no
// filters. Each band's rows are deflated by zlib in pieces, side by side on
// up to `threads` threads (each piece primed with the 32 KB before it, ended
// on a byte with a sync flush), and libpng writes the pieces as the
// picture's data chunks, in order. The pieces follow from the band alone, so
// the file is the same for every number of threads. Rows too wide for
// zlib's 32-bit counts in a piece go through libpng's row API.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/righe_immagine.h"

struct png_struct_def;
struct png_info_def;

namespace quintavelo {

class scrittore_png {
public:
    // scrivi(dati, n) takes the file's bytes in order and returns 0, or the
    // errno of its failure.
    using uscita = std::function<int(const void* dati, std::size_t n)>;
    scrittore_png(int larghezza, int altezza, uscita scrivi, int threads = 1);
    ~scrittore_png();
    scrittore_png(const scrittore_png&) = delete;
    scrittore_png& operator=(const scrittore_png&) = delete;

    // The next n rows, top first, larghezza pixels each; the first call
    // writes the file's head. False after a failure.
    bool righe(const pixel_rgb* pixel, int n);
    // After the last row: the file's end. False after a failure.
    bool fine();
    // The errno of the failed write, or 0 for a failure inside libpng.
    int errore() const { return errore_; }

private:
    static void scrivi_png(png_struct_def* png, unsigned char* dati, std::size_t n);
    static void svuota_png(png_struct_def* png);
    bool svuota();
    bool inizia();
    // The rows deflated in pieces, up to threads_ at once (see above); the
    // chunks written by fine_a_pezzi.
    bool righe_a_pezzi(const pixel_rgb* pixel, int n);
    bool fine_a_pezzi();

    int larghezza_, altezza_;
    uscita scrivi_;
    int threads_;
    bool a_pezzi_;  // rows narrow enough for the pieces' 32-bit counts
    unsigned long adler_ = 1;            // of every row's bytes so far
    std::vector<unsigned char> coda_;    // the last 32 KB of them, which the next piece is primed with
    bool testa_zlib_ = false;            // the stream's two head bytes written
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    bool iniziato_ = false, guasto_ = false;
    int errore_ = 0;
    std::vector<unsigned char> tampone_;  // bytes not yet handed to scrivi
};

}  // namespace quintavelo
