// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's fourth phase: the bytes of every file asked for.

#include <vector>

#include "files/scrittura.h"
#include "tools/render_opzioni.h"
#include "tools/render_passata.h"

namespace quintavelo {

// A picture name whose extension no image writer here takes is refused
// before the render.
esito controlla_formato(const percorso_file& p);

// Appends to file, in order, the parameter file and its BMP (--save), the
// picture (--picture) and the count grid as text (--counts) of the render r.
// False after a failure (already reported).
bool codifica(const opzioni& o, const resa& r, std::vector<uscita_file>& file);

}  // namespace quintavelo
