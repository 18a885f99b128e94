// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_scrittura.h"

#include "tools/render_opzioni.h"

namespace quintavelo {

int scrivi_uscite(const std::vector<uscita_file>& file) {
    const esito e = scrivi_insieme(file, regole_uscite);
    if (!e.avviso.isEmpty()) errore(e.avviso);
    if (!e) errore(e.errore);
    return e ? 0 : 1;
}

}  // namespace quintavelo
