// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's third phase: the parameter set to render, and for an area
// too small for the bands (or the plain loop of the benchmark) the view
// rendered whole on an off-screen picture.

#include <memory>

#include "engine/motore.h"
#include "engine/parametri.h"
#include "immagine/superficie_immagine.h"
#include "engine/veloce/veloce.h"
#include "tools/render_opzioni.h"

namespace quintavelo {

// The parameter set o asks for: the defaults, or the file it loads, as the
// window's coordinate fields hold them after the same load. 0, or 2 for a
// parameter file that cannot be read (reported).
int parametri_vista(const opzioni& o, insieme_parametri& p);

// Whether the view is rendered whole, by the pass itself, rather than in
// bands: the plain loop, or an area whose picture only the sweep gives.
bool resa_intera(const opzioni& o);

// What a whole render leaves for the files: the picture and the engine (its
// parameter set and count grid).
struct resa {
    std::unique_ptr<superficie_immagine> sup;
    std::unique_ptr<motore> m;
};

// The hint that the step limit shows: when more than a twentieth of the
// samples computed since `prima` ran every step of o.passi without escaping
// or settling into an exact cycle, one line on standard error with their
// share and that --iterations raises the limit; nothing otherwise.
void avviso_limite(const opzioni& o, const campioni_contati& prima);

// Renders p on the area o asks for into r. 0 when done; otherwise 1 for a
// size whose memory could not be had (reported).
int disegna_vista(const opzioni& o, const insieme_parametri& p, resa& r);

}  // namespace quintavelo
