// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_scrittura.h"

#include <csignal>
#include <cstdio>

#include "tools/render_opzioni.h"

namespace quintavelo {

int scrivi_uscite(const std::vector<uscita_file>& file) {
    const esito e = scrivi_insieme(file, regole_uscite);
    if (!e.avviso.isEmpty()) errore(e.avviso);
    if (!e && e.uscita_chiusa) {
        // A reader that went away (| head) ends the program as it ends
        // the standard tools: by SIGPIPE, with no message. Every file
        // stands as it was: the write path has put them back already.
        std::fflush(nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    if (!e) errore(e.errore);
    return e ? 0 : 1;
}

}  // namespace quintavelo
