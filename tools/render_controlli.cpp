// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_controlli.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "engine/arrotonda.h"
#include "files/file_parametri.h"
#include "files/salvataggio.h"
#include "tools/render_codifica.h"
#include "tools/render_scrittura.h"

namespace quintavelo {

namespace {

// What a render of the size holds in memory at its peak: the picture, the
// count grid and the files' bytes before they are written.
double memoria_necessaria(const opzioni& o) {
    const double colonne = 2.0 * arrotonda(o.larghezza / 2.0) + 1, righe = 2.0 * arrotonda(o.altezza / 2.0) + 1;
    double byte = 4.0 * o.larghezza * o.altezza + 2.0 * std::max(colonne, 1601.0) * std::max(righe, 1201.0);
    const double bmp = 54 + double((3 * o.larghezza + 3) / 4 * 4) * o.altezza;
    if (!o.salva.vuoto()) byte += bmp;
    if (!o.immagine.vuoto()) byte += bmp;  // a compressed format needs less, a BMP this much
    if (!o.conti.vuoto()) byte += 5 * colonne * righe;  // at most "1025 " a cell
    return byte;
}

}  // namespace

bool controlla(const opzioni& o) {
    // FIFOs, terminals and devices are written in place; "-" is standard output.
    std::vector<percorso_file> uscite;
    if (!o.salva.vuoto()) {
        if (esito e = controlla_nome(o.salva); !e) {
            errore(e.errore);
            return false;
        }
        uscite = {o.salva, percorso_bmp(o.salva)};
    }
    if (!o.immagine.vuoto()) {
        if (esito e = controlla_formato(o.immagine); !e) {
            errore(e.errore);
            return false;
        }
        uscite.push_back(o.immagine);
    }
    if (!o.conti.vuoto()) uscite.push_back(o.conti);
    if (esito e = controlla_uscite(uscite, regole_uscite); !e) {
        errore(e.errore);
        return false;
    }

    // Refused before anything is allocated: with overcommit a size beyond the
    // machine would start and be killed later.
    const double serve = memoria_necessaria(o);
    const double fisica = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    if (fisica > 0 && serve > fisica) {
        errore(QString("MEMORIA INSUFFICIENTE: %1x%2 CHIEDE %3 MB, LA MACCHINA NE HA %4 MB")
                   .arg(o.larghezza)
                   .arg(o.altezza)
                   .arg(std::ceil(serve / 1048576), 0, 'f', 0)
                   .arg(std::floor(fisica / 1048576), 0, 'f', 0));
        return false;
    }
    return true;
}

}  // namespace quintavelo
