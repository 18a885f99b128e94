// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's third phase: the view rendered on an off-screen picture.

#include <memory>

#include "engine/motore.h"
#include "files/superficie_immagine.h"
#include "tools/render_opzioni.h"

namespace quintavelo {

// What a render leaves for the files: the picture and the engine (its
// parameter set and count grid).
struct resa {
    std::unique_ptr<superficie_immagine> sup;
    std::unique_ptr<motore> m;
};

// Renders the view o asks for into r. 0 when done; otherwise the exit status
// (1 for a size whose memory could not be had, 2 for a parameter file that
// cannot be read), the reason already reported.
int disegna_vista(const opzioni& o, resa& r);

}  // namespace quintavelo
