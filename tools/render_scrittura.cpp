// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_scrittura.h"

#include <csignal>
#include <cstdio>

#include "tools/render_opzioni.h"

namespace quintavelo {

int scrivi_uscite(const std::vector<uscita_file>& file) {
    const esito e = scrivi_insieme(file, regole_uscite);
    if (!e.avviso.isEmpty()) errore(e.avviso);
    // Must come before the error line, which a closed reader's SIGPIPE then leaves unprinted.
    fine_se_uscita_chiusa(e);
    if (!e) errore(e.errore);
    return e ? 0 : 1;
}

void fine_se_uscita_chiusa(const esito& e) {
    if (e || !e.uscita_chiusa) return;
    // Death by a signal skips exit's flush of the stdio buffers.
    std::fflush(nullptr);
    // Were SIGPIPE still ignored, raise would simply return.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
}

}  // namespace quintavelo
