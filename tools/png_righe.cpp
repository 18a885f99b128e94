// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/png_righe.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/fili.h"

namespace quintavelo {

namespace {

// Measured on pictures of this program (a classic view, a multicolour
// boundary): the fastest level, without filters, compresses a multicolour
// picture as well as the default and runs two to four times as fast; a
// poster spends most of its time here.
constexpr int livello = 1;
constexpr std::size_t byte_tampone = 1 << 20;
// deflate's window: what a piece is primed with
constexpr std::size_t finestra = 32768;
// a piece is worth a thread from this many bytes of rows on
constexpr std::size_t byte_pezzo_minimo = 1 << 18;
// A band's pieces follow from its rows alone, never from the threads that
// deflate them: the file is the same bytes for every thread count, so a
// picture (or a movie's frame) made on any machine is the same file.
constexpr int pezzi_massimi = 16;

// A row as the picture's data holds it: its filter (none), then R, G, B.
void riga_png(const pixel_rgb* p, int w, unsigned char* d) {
    *d++ = 0;
    for (int x = 0; x < w; ++x, d += 3) {
        d[0] = static_cast<unsigned char>(p[x] >> 16);
        d[1] = static_cast<unsigned char>(p[x] >> 8);
        d[2] = static_cast<unsigned char>(p[x]);
    }
}

// One piece of rows, deflated on its own: raw deflate, primed with the bytes
// before it, ended with a sync flush (byte-aligned, not the stream's last).
struct pezzo {
    std::vector<unsigned char> righe, uscita;
    unsigned long adler = 1;
    bool ok = false;
};

void deflata(pezzo& p, const unsigned char* prima, std::size_t n_prima) {
    z_stream z{};
    if (deflateInit2(&z, livello, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    if (n_prima > 0) deflateSetDictionary(&z, prima, static_cast<uInt>(n_prima));
    p.uscita.resize(deflateBound(&z, static_cast<uLong>(p.righe.size())) + 16);
    z.next_in = p.righe.data();
    z.avail_in = static_cast<uInt>(p.righe.size());
    z.next_out = p.uscita.data();
    z.avail_out = static_cast<uInt>(p.uscita.size());
    p.ok = deflate(&z, Z_SYNC_FLUSH) == Z_OK && z.avail_in == 0;
    p.uscita.resize(z.total_out);
    deflateEnd(&z);
    p.adler = adler32(1, p.righe.data(), static_cast<uInt>(p.righe.size()));
}

// libpng's messages are not the user's: a failure is told by the caller.
void zitto(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void zitto_avviso(png_structp, png_const_charp) {}

}  // namespace

scrittore_png::scrittore_png(int larghezza, int altezza, uscita scrivi, int threads)
    : larghezza_(larghezza), altezza_(altezza), scrivi_(std::move(scrivi)), threads_(std::max(threads, 1)),
      // each piece's bytes must stay within zlib's 32-bit counts
      a_pezzi_((1 + 3 * static_cast<std::size_t>(larghezza)) * 64 <= 0x7FFFFFFFu) {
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
bool scrittore_png::inizia() {
    if (setjmp(png_jmpbuf(png_))) {
        guasto_ = true;
        return false;
    }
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
    return true;
}

bool scrittore_png::righe(const pixel_rgb* pixel, int n) {
    if (guasto_) return false;
    if (!iniziato_ && !inizia()) return false;
    if (a_pezzi_) return righe_a_pezzi(pixel, n);
    if (setjmp(png_jmpbuf(png_))) {
        guasto_ = true;
        return false;
    }
    for (int i = 0; i < n; ++i)
        png_write_row(png_, reinterpret_cast<png_const_bytep>(pixel + static_cast<std::size_t>(i) * larghezza_));
    return true;
}

bool scrittore_png::righe_a_pezzi(const pixel_rgb* pixel, int n) {
    if (n <= 0) return true;
    const std::size_t riga = 1 + 3 * static_cast<std::size_t>(larghezza_);
    const int per_pezzo_minimo = static_cast<int>(std::max<std::size_t>(1, byte_pezzo_minimo / riga));
    const int pezzi = std::clamp(n / per_pezzo_minimo, 1, pezzi_massimi);
    std::vector<pezzo> p(static_cast<std::size_t>(pezzi));
    const auto inizio = [&](int k) { return static_cast<int>(static_cast<long long>(n) * k / pezzi); };
    // piece k is primed with the bytes before it: the end of piece k - 1,
    // or for the first the end of the band before
    const auto fai = [&](int k) {
        pezzo& x = p[static_cast<std::size_t>(k)];
        const int da = inizio(k), a = inizio(k + 1);
        const int prima = k == 0 ? 0 : std::min(da, static_cast<int>((finestra + riga - 1) / riga));
        x.righe.resize(static_cast<std::size_t>(a - da + prima) * riga);
        for (int r = da - prima; r < a; ++r)
            riga_png(pixel + static_cast<std::size_t>(r) * static_cast<std::size_t>(larghezza_), larghezza_,
                     x.righe.data() + static_cast<std::size_t>(r - da + prima) * riga);
        std::vector<unsigned char> innesco;
        if (k == 0)
            innesco = coda_;
        else
            innesco.assign(x.righe.end() - static_cast<std::ptrdiff_t>(static_cast<std::size_t>(a - da) * riga) -
                               static_cast<std::ptrdiff_t>(std::min(finestra, static_cast<std::size_t>(prima) * riga)),
                           x.righe.end() - static_cast<std::ptrdiff_t>(static_cast<std::size_t>(a - da) * riga));
        x.righe.erase(x.righe.begin(), x.righe.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(prima) * riga));
        deflata(x, innesco.data(), innesco.size());
    };
    // each thread takes the next piece not yet taken
    std::atomic<int> prossimo{0};
    const auto lavora = [&] {
        for (int k; (k = prossimo.fetch_add(1, std::memory_order_relaxed)) < pezzi;) fai(k);
    };
    std::vector<std::thread> aiuti;
    {
        const segnali_bloccati blocco;
        for (int t = 1; t < std::min(threads_, pezzi); ++t) {
            try {
                aiuti.emplace_back(lavora);
            } catch (const std::system_error&) {
                break;  // no thread to be had: those there do it
            }
        }
    }
    lavora();
    for (std::thread& t : aiuti) t.join();

    if (setjmp(png_jmpbuf(png_))) {
        guasto_ = true;
        return false;
    }
    for (pezzo& x : p) {
        if (!x.ok) {
            guasto_ = true;
            return false;
        }
        if (!testa_zlib_) {
            // the zlib stream's head: deflate, 32 KB window, no dictionary of its own
            testa_zlib_ = true;
            x.uscita.insert(x.uscita.begin(), {0x78, 0x01});
        }
        adler_ = adler32_combine(adler_, x.adler, static_cast<z_off_t>(x.righe.size()));
        png_write_chunk(png_, reinterpret_cast<png_const_bytep>("IDAT"), x.uscita.data(), x.uscita.size());
    }
    // the next band's first piece is primed with this band's last bytes
    const std::vector<unsigned char>& ultimi = p.back().righe;
    const std::size_t tieni = std::min(finestra, ultimi.size());
    if (tieni < finestra && !coda_.empty()) {
        std::vector<unsigned char> c(coda_.end() - static_cast<std::ptrdiff_t>(std::min(coda_.size(), finestra - tieni)),
                                     coda_.end());
        c.insert(c.end(), ultimi.end() - static_cast<std::ptrdiff_t>(tieni), ultimi.end());
        coda_ = std::move(c);
    } else {
        coda_.assign(ultimi.end() - static_cast<std::ptrdiff_t>(tieni), ultimi.end());
    }
    return true;
}

bool scrittore_png::fine_a_pezzi() {
    if (setjmp(png_jmpbuf(png_))) {
        guasto_ = true;
        return false;
    }
    // the stream's last block, final and empty, then the rows' adler-32
    std::vector<unsigned char> coda;
    if (!testa_zlib_) coda = {0x78, 0x01};
    const unsigned char fine_zlib[] = {0x03, 0x00, static_cast<unsigned char>(adler_ >> 24),
                                       static_cast<unsigned char>(adler_ >> 16), static_cast<unsigned char>(adler_ >> 8),
                                       static_cast<unsigned char>(adler_)};
    coda.insert(coda.end(), std::begin(fine_zlib), std::end(fine_zlib));
    png_write_chunk(png_, reinterpret_cast<png_const_bytep>("IDAT"), coda.data(), coda.size());
    png_write_chunk(png_, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

bool scrittore_png::fine() {
    if (guasto_ || !iniziato_) return false;
    if (a_pezzi_) {
        if (!fine_a_pezzi()) return false;
    } else {
        if (setjmp(png_jmpbuf(png_))) {
            guasto_ = true;
            return false;
        }
        png_write_end(png_, info_);
    }
    if (!svuota()) guasto_ = true;
    return !guasto_;
}

}  // namespace quintavelo
