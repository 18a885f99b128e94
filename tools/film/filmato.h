// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movies from frames: H.264 or VP9 through FFmpeg's libraries (the
// container and the codec from the name's extension), or a YUV4MPEG2
// stream, written onto an open file descriptor.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/scrittura.h"

namespace quintavelo {

enum class tipo_filmato {
    mp4,   // .mp4: H.264
    mkv,   // .mkv: H.264 in Matroska
    webm,  // .webm: VP9
    y4m,   // .y4m, or "-" for standard output: YUV4MPEG2, uncompressed
};

// The kind of movie a name asks for, from its extension (any case); "-" is
// a YUV4MPEG2 stream. False for any other name.
bool tipo_filmato_di(const percorso_file& nome, tipo_filmato& tipo);

struct frequenza {  // frames per second, num / den
    int num = 30, den = 1;
};
// "30", "29.97" or "30000/1001"; false when it is none of these, or not
// between 1 and 1000 frames a second.
bool leggi_frequenza(const QByteArray& testo, frequenza& f);

struct impostazioni_filmato {
    tipo_filmato tipo = tipo_filmato::mp4;
    int larghezza = 0, altezza = 0;
    frequenza fps;
    // 0 (smallest file) to 100 (lossless): the codec's constant quality,
    // H.264's CRF 51..0 and VP9's 63..0 in proportion; the default gives
    // H.264 CRF 18 and VP9 CRF 22, hard to tell from the frames.
    int qualita = qualita_predefinita;
    static constexpr int qualita_predefinita = 65;
};

// Whether such a movie can be made here, before any work: a codec the
// libraries have, a size it takes (H.264 wants an even width and height).
esito controlla_filmato(const impostazioni_filmato& i, const percorso_file& nome);

// A frame in the movies' colours: 4:2:0 YUV of limited range, the BT.709
// matrix for a picture at least 1280 wide or more than 576 high and BT.601
// below (what players assume of a stream that does not say), planes packed
// without padding.
struct quadro_yuv {
    int larghezza = 0, altezza = 0;
    std::vector<std::uint8_t> y, u, v;  // the chroma planes (larghezza + 1) / 2 x (altezza + 1) / 2
};

// Pictures of 0xFFRRGGBB pixels (the renderer's, and QImage's RGB32) into
// quadro_yuv. One per thread: it keeps libswscale's state for one size.
class convertitore_yuv {
public:
    convertitore_yuv();
    ~convertitore_yuv();
    convertitore_yuv(const convertitore_yuv&) = delete;
    convertitore_yuv& operator=(const convertitore_yuv&) = delete;
    // The rows of larghezza x altezza pixels, passo pixels apart. False only
    // when libswscale has no memory for it.
    bool converti(const std::uint32_t* pixel, int larghezza, int altezza, std::ptrdiff_t passo, quadro_yuv& yuv);

private:
    struct stato;
    std::unique_ptr<stato> s_;
};

// A movie being written: frames in order, then chiudi. Each returns 0, or
// the errno of a failed write (a closed pipe: EPIPE), or EIO for a failure
// of the codec or the container, whose reason then stands in the
// destination's motivo.
class codificatore {
public:
    virtual ~codificatore() = default;
    // The next frame, of the movie's size.
    virtual int aggiungi(const quadro_yuv& quadro) = 0;
    // Flushes the codec and ends the container; the movie is whole once
    // this succeeds. Nothing may be added after it.
    virtual int chiudi() = 0;
};

// A movie into the write path's destination d, from its start: a regular
// file (seekable, and read back for the MP4's index at the front) or a
// pipe, FIFO or terminal (an MP4 there is written in fragments). Null, with
// the errno in errore (and the reason in d.motivo), when the codec or the
// container cannot be opened. Writes go through the write path's own
// calls, so its test seam reaches them.
std::unique_ptr<codificatore> apri_codificatore(const impostazioni_filmato& i, destinazione& d, int& errore);

}  // namespace quintavelo
