// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A journey's frames rendered, several at once, and written in order: as
// pictures, one file each, or as one movie.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/parametri.h"
#include "files/scrittura.h"
#include "tools/film/filmato.h"
#include "tools/film/nomi_fotogrammi.h"

namespace quintavelo {

// Everything one run of a journey was asked for.
struct piano_film {
    insieme_parametri a, b;  // the two ends, as loaded
    int fotogrammi = 0;      // n, at least 2
    int primo = 0, ultimo = -1;  // the frames to make, 0 <= primo <= ultimo < n
    std::optional<nomi_fotogrammi> immagini;  // a picture per frame
    percorso_file filmato;                    // or one movie (empty: none)
    impostazioni_filmato impostazioni;        // of the movie
    std::optional<nomi_fotogrammi> parametri;  // each frame's parameter file
    // The count limit of each frame: a geometric ramp from iterazioni_da to
    // iterazioni_a; 0: the renderer's own.
    int iterazioni_da = 0, iterazioni_a = 0;
    int paralleli = 1;  // frames rendered at once
    regole_scrittura regole;
};

// What the renderer does for one frame, on any thread (each call renders on
// its own).
struct funzioni_film {
    // The bytes of the picture file nome of p with the count limit
    // iterazioni (0: the renderer's own), exactly as a render of p alone
    // writes that file.
    std::function<esito(const insieme_parametri& p, int iterazioni, const percorso_file& nome, QByteArray& dati)> immagine;
    // The pixels of p (0xFFRRGGBB, rows passo pixels apart), handed to usa
    // while they last; usa's failure is returned.
    using uso_pixel = std::function<esito(const std::uint32_t* pixel, std::ptrdiff_t passo)>;
    std::function<esito(const insieme_parametri& p, int iterazioni, const uso_pixel& usa)> pixel;
    // After each frame written, on the calling thread: fatti of totali.
    std::function<void(int fatti, int totali)> avanzamento;
};

// Where a run's time went, in seconds: rendering the frames (for pictures,
// with their encoding, which goes band by band with the render) and
// turning them into movie frames, summed over the frames (several threads
// at once); handing frames to the codec and writing, on the calling thread;
// and the run from start to end.
struct tempi_film {
    double disegno = 0, conversione = 0, codifica = 0, scrittura = 0, totale = 0;
};

// The parameter set of frame k, with the count limit it is rendered with.
struct tappa_film {
    insieme_parametri parametri;
    int iterazioni = 0;
};
tappa_film tappa_di(const piano_film& piano, int k);

// The frames' parameter files first (one set, all or nothing), then the
// frames: each picture written whole as soon as it and those before it are
// ready, or the movie written through the one write path (a regular file
// takes its place only once whole). The first failure ends the run with its
// reason; the pictures written before it stay.
esito gira_film(const piano_film& piano, const funzioni_film& f, tempi_film* tempi = nullptr);

}  // namespace quintavelo
