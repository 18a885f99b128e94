// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/png_righe.h"

#include <png.h>

#include <bit>
#include <csetjmp>

namespace quintavelo {

namespace {

// Measured on pictures of this program (a classic view, a multicolour
// boundary): the fastest level, without filters, compresses a multicolour
// picture as well as the default and runs two to four times as fast; a
// poster spends most of its time here.
constexpr int livello = 1;
constexpr std::size_t byte_tampone = 1 << 20;

// libpng's messages are not the user's: a failure is told by the caller.
void zitto(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void zitto_avviso(png_structp, png_const_charp) {}

}  // namespace

scrittore_png::scrittore_png(int larghezza, int altezza, uscita scrivi)
    : larghezza_(larghezza), altezza_(altezza), scrivi_(std::move(scrivi)) {
    tampone_.reserve(byte_tampone);
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, zitto, zitto_avviso);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) guasto_ = true;
}

scrittore_png::~scrittore_png() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
}

void scrittore_png::scrivi_png(png_struct_def* png, unsigned char* dati, std::size_t n) {
    auto* s = static_cast<scrittore_png*>(png_get_io_ptr(png));
    s->tampone_.insert(s->tampone_.end(), dati, dati + n);
    if (s->tampone_.size() >= byte_tampone && !s->svuota()) png_error(png, "write");
}

void scrittore_png::svuota_png(png_struct_def*) {}

bool scrittore_png::svuota() {
    if (tampone_.empty()) return true;
    const int e = scrivi_(tampone_.data(), tampone_.size());
    tampone_.clear();
    if (e != 0) errore_ = e;
    return e == 0;
}

// Every call into libpng below sits behind its own setjmp, with nothing
// in the frame that a longjmp would skip the destructor of.
bool scrittore_png::righe(const pixel_rgb* pixel, int n) {
    if (guasto_) return false;
    if (setjmp(png_jmpbuf(png_))) {
        guasto_ = true;
        return false;
    }
    if (!iniziato_) {
        iniziato_ = true;
        png_set_write_fn(png_, this, &scrittore_png::scrivi_png, &scrittore_png::svuota_png);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(larghezza_), static_cast<png_uint_32>(altezza_), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png_, livello);
        png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_buffer_size(png_, byte_tampone);
        png_write_info(png_, info_);
        // 0xFFRRGGBB in memory: B, G, R, filler on a little-endian machine
        if constexpr (std::endian::native == std::endian::little) {
            png_set_bgr(png_);
            png_set_filler(png_, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png_, 0, PNG_FILLER_BEFORE);
        }
    }
    for (int i = 0; i < n; ++i)
        png_write_row(png_, reinterpret_cast<png_const_bytep>(pixel + static_cast<std::size_t>(i) * larghezza_));
    return true;
}

bool scrittore_png::fine() {
    if (guasto_ || !iniziato_) return false;
    if (setjmp(png_jmpbuf(png_))) {
        guasto_ = true;
        return false;
    }
    png_write_end(png_, info_);
    if (!svuota()) guasto_ = true;
    return !guasto_;
}

}  // namespace quintavelo
