// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a movie is made of, shared by the movie writers and their module of
// FFmpeg's codecs (modulo_av.h): its kind and settings, a frame in the
// movies' colours, and a movie being written.

#include <cstdint>
#include <vector>

namespace quintavelo {

enum class tipo_filmato {
    mp4,   // .mp4: H.264
    mkv,   // .mkv: H.264 in Matroska
    webm,  // .webm: VP9
    y4m,   // .y4m, or "-" for standard output: YUV4MPEG2, uncompressed
};

struct frequenza {  // frames per second, num / den
    int num = 30, den = 1;
};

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

// A frame in the movies' colours: 4:2:0 YUV of limited range, the BT.709
// matrix for a picture at least 1280 wide or more than 576 high and BT.601
// below (what players assume of a stream that does not say), planes packed
// without padding.
struct quadro_yuv {
    int larghezza = 0, altezza = 0;
    std::vector<std::uint8_t> y, u, v;  // the chroma planes (larghezza + 1) / 2 x (altezza + 1) / 2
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

}  // namespace quintavelo
