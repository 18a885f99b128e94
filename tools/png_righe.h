// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PNG file written row by row through libpng as the rows come, so that a
// picture of any size passes through a few rows of memory: 8-bit RGB, no
// interlacing.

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
    scrittore_png(int larghezza, int altezza, uscita scrivi);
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

    int larghezza_, altezza_;
    uscita scrivi_;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    bool iniziato_ = false, guasto_ = false;
    int errore_ = 0;
    std::vector<unsigned char> tampone_;  // bytes not yet handed to scrivi
};

}  // namespace quintavelo
