// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movies from frames: H.264 or VP9 through FFmpeg's libraries (the
// container and the codec from the name's extension), or a YUV4MPEG2
// stream, written onto an open file descriptor. FFmpeg's side is a module
// loaded by the first call that needs it (modulo_av.h); when it cannot be
// loaded, those calls fail with the loader's reason.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "files/scrittura.h"
#include "tools/film/tipi_filmato.h"

namespace quintavelo {

// The kind of movie a name asks for, from its extension (any case); "-" is
// a YUV4MPEG2 stream. False for any other name.
bool tipo_filmato_di(const percorso_file& nome, tipo_filmato& tipo);

// "30", "29.97" or "30000/1001"; false when it is none of these, or not
// between 1 and 1000 frames a second (or, for a decimal, when FFmpeg's
// module cannot be loaded).
bool leggi_frequenza(const QByteArray& testo, frequenza& f);

// Whether such a movie can be made here, before any work: FFmpeg's module
// and a codec the libraries have, a size it takes (H.264 wants an even
// width and height).
esito controlla_filmato(const impostazioni_filmato& i, const percorso_file& nome);

// Pictures of 0xFFRRGGBB pixels (the renderer's, and QImage's RGB32) into
// quadro_yuv. One per thread: it keeps libswscale's state for one size.
class convertitore_yuv {
public:
    convertitore_yuv();
    ~convertitore_yuv();
    convertitore_yuv(const convertitore_yuv&) = delete;
    convertitore_yuv& operator=(const convertitore_yuv&) = delete;
    // The rows of larghezza x altezza pixels, passo pixels apart. False only
    // when libswscale has no memory for it (or FFmpeg's module is missing).
    bool converti(const std::uint32_t* pixel, int larghezza, int altezza, std::ptrdiff_t passo, quadro_yuv& yuv);

private:
    struct stato;
    std::unique_ptr<stato> s_;
};

// A movie into the write path's destination d, from its start: a regular
// file (seekable, and read back for the MP4's index at the front) or a
// pipe, FIFO or terminal (an MP4 there is written in fragments). Null, with
// the errno in errore (and the reason in d.motivo), when the codec or the
// container cannot be opened. Writes go through the write path's own
// calls, so its test seam reaches them.
std::unique_ptr<codificatore> apri_codificatore(const impostazioni_filmato& i, destinazione& d, int& errore);

}  // namespace quintavelo
