// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's zoom movies: a journey from one view to another, its frames
// rendered several at once and written as pictures or as one movie.

#include "tools/render_opzioni.h"

namespace quintavelo {

// Whether o asks for a journey (--zoom-to, or any option that only a journey
// takes).
bool e_un_viaggio(const opzioni& o);

// The whole journey run: its checks before any work, the frames, their
// files. The exit status: 0 done, 1 a bad argument or a failed write, 2 a
// parameter file that cannot be read.
int gira_viaggio(const opzioni& o);

}  // namespace quintavelo
