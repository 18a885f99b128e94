// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Between the movie writers (filmato.cpp) and their side that needs FFmpeg's
// libraries (filmato_av.cpp), a module the renderer loads only for a movie:
// those libraries bring some 130 shared objects, which took 60 ms of every
// run's start. A program that links filmato_av.cpp in (the tests) uses it
// as it is.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

#include "tools/film/tipi_filmato.h"

namespace quintavelo {

// The program's own calls of the write path, which the module writes
// through (so that the program's test seam reaches the movie's writes).
struct chiamate_scrittura {
    int (*scrivi_tutto)(int fd, const char* dati, std::size_t n);
    int (*fstat)(int fd, struct stat* st);
};

struct tavola_av {
    // Whether the libraries have the encoder a movie of this kind needs.
    bool (*ha_codificatore)(tipo_filmato tipo);
    // The fraction nearest v with terms up to 1001000 (29.97 is 30000/1001).
    frequenza (*frazione)(double v);
    // libswscale's state for one size, one per thread (convertitore_yuv).
    void* (*nuovo_convertitore)();
    void (*libera_convertitore)(void* stato);
    bool (*converti)(void* stato, const std::uint32_t* pixel, int larghezza, int altezza, std::ptrdiff_t passo,
                     quadro_yuv& yuv);
    // A movie onto fd from its start (a_offset: a regular file, which can
    // also be read back), or null with the errno in errore. The libraries'
    // reason for a failure, now or later, goes into motivo.
    codificatore* (*apri)(const impostazioni_filmato& i, int fd, bool a_offset, QString& motivo,
                          const chiamate_scrittura& chiamate, int& errore);
};

// H.264 or VP9, by the name the libraries know them.
inline const char* nome_codec(tipo_filmato t) { return t == tipo_filmato::webm ? "libvpx-vp9" : "libx264"; }

}  // namespace quintavelo

// The module's one entry point, which dlsym finds.
extern "C" const quintavelo::tavola_av* quintavelo_filmati_av();
