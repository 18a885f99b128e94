// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's second phase: what is refused before the render, while
// refusing costs nothing.

#include "tools/render_opzioni.h"

namespace quintavelo {

// False after a refusal (already reported): outputs that could not be
// written (a name the save command would refuse, a picture format no writer
// here takes, a folder, two outputs naming one file) and a size beyond the
// machine's memory.
bool controlla(const opzioni& o);

}  // namespace quintavelo
