// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/superficie.h"

namespace quintavelo {

void superficie::riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) {
    for (int i = 0; i < n; ++i) {
        punto(x[i], y, colori[i]);
        // Drawn in separate statements because C++ leaves the evaluation order of call arguments
        // unspecified; nested calls could swap which channel gets which value.
        const float r1 = casuale();
        const float r2 = casuale();
        const float r3 = casuale();
        punto(x[i], y_avanti, colore_avanzamento(r1, r2, r3));
    }
}

}  // namespace quintavelo
