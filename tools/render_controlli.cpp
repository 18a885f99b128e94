// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_controlli.h"

#include <QByteArrayList>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "files/bmp.h"
#include "files/file_parametri.h"
#include "tools/render_codifica.h"
#include "tools/render_passata.h"
#include "tools/render_scrittura.h"
#include "tools/render_testi.h"
#include "tools/righe_immagine.h"

namespace quintavelo {

namespace {

// A BMP's header gives its size in 32 bits.
double mb_bmp(const opzioni& o) { return std::ceil(double(bmp_byte(o.larghezza, o.altezza)) / 1048576); }

// --save names the parameter file; a picture's extension there is a
// mistake for --picture (it would write the parameters under that name).
// A name ending in "bmp" has a rule of its own (its picture would be the
// file itself), and one in "BMP" is taken, as the window takes it.
bool nome_di_immagine(const percorso_file& p) {
    static const QByteArrayList estensioni = {"png", "jpg", "jpeg", "gif", "tif", "tiff", "webp", "ppm", "pgm",
                                              "pbm", "xpm", "xbm",  "ico",  "cur", "svg",  "avif", "heic"};
    return estensioni.contains(formato_di(p));
}

bool cartella(const percorso_file& p) {
    struct stat s {};
    return p.byte().endsWith('/') || (::stat(p.byte().constData(), &s) == 0 && S_ISDIR(s.st_mode));
}

}  // namespace

bool controlla(const opzioni& o) {
    // FIFOs, terminals and devices are written in place; "-" is standard output.
    std::vector<percorso_file> uscite;
    if (!o.salva.vuoto()) {
        if (nome_di_immagine(o.salva)) {
            errore(testi_render::tr("cannot save %1: --save names the parameter file, with its BMP picture beside it; "
                                    "for a %2 picture use --picture %1")
                       .arg(o.salva.mostrato(), QString::fromLatin1(formato_di(o.salva).toUpper())));
            return false;
        }
        if (esito e = controlla_nome(o.salva); !e) {
            errore(e.errore);
            return false;
        }
        uscite = {o.salva, percorso_bmp(o.salva)};
    }
    if (!o.immagine.vuoto()) {
        if (cartella(o.immagine)) {
            errore(testi_render::tr("cannot write %1: it is a folder").arg(o.immagine.mostrato()));
            return false;
        }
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
    // the save's picture, or a BMP picture, beyond what the format can hold
    const bool salva_bmp = !o.salva.vuoto(), immagine_bmp = !o.immagine.vuoto() && formato_bmp(o.immagine);
    if ((salva_bmp || immagine_bmp) && !bmp_possibile(o.larghezza, o.altezza)) {
        const QString testo =
            salva_bmp ? testi_render::tr("cannot save %1: a BMP of %2x%3 takes %4 MB, beyond the 4 GB the format can "
                                         "hold (PNG has no such limit)")
                      : testi_render::tr("cannot write %1: a BMP of %2x%3 takes %4 MB, beyond the 4 GB the format can "
                                         "hold (PNG has no such limit)");
        errore(testo.arg((salva_bmp ? o.salva : o.immagine).mostrato())
                   .arg(o.larghezza)
                   .arg(o.altezza)
                   .arg(mb_bmp(o), 0, 'f', 0));
        return false;
    }

    // Refused before anything is allocated: with overcommit a size beyond the
    // machine would start and be killed later. The bands need little; what
    // must be held whole is what counts.
    const double serve = memoria_intera(o) + (resa_intera(o) ? 0 : memoria_righe(richiesta_bande(o)));
    const double fisica = memoria_fisica();
    if (fisica > 0 && serve > fisica) {
        errore(testi_render::tr("not enough memory: %1x%2 needs %3 MB, the machine has %4 MB")
                   .arg(o.larghezza)
                   .arg(o.altezza)
                   .arg(std::ceil(serve / 1048576), 0, 'f', 0)
                   .arg(std::floor(fisica / 1048576), 0, 'f', 0));
        return false;
    }
    return true;
}

}  // namespace quintavelo
