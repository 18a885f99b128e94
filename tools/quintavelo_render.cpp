// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render: one render pass of a view on an off-screen picture, for
// batch renders of saved views and for measuring. No window, no display.
// A run goes through its phases in turn, each in a file of its own: the
// options, the checks, the render, the files' bytes and their writing.

#include <QCoreApplication>
#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "files/lingua.h"
#include "tools/render_codifica.h"
#include "tools/render_controlli.h"
#include "tools/render_film.h"
#include "tools/render_opzioni.h"
#include "tools/render_passata.h"
#include "tools/render_scrittura.h"

#if defined(__has_feature)
#define QUINTAVELO_ASAN_CLANG __has_feature(address_sanitizer)
#else
#define QUINTAVELO_ASAN_CLANG 0
#endif

using namespace quintavelo;

int main(int argc, char** argv) {
    // The texts in the user's language (LC_ALL, LC_MESSAGES, LANG, LANGUAGE),
    // English where there is no translation.
    QCoreApplication app(argc, argv);
    installa_traduzioni(app, QLocale());
    QString solo_testo;
    const std::optional<opzioni> o = leggi_argomenti(argc, argv, solo_testo);
    if (!solo_testo.isEmpty()) {
        std::fputs(solo_testo.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!o) return 1;
    if (e_un_viaggio(*o)) return gira_viaggio(*o);
    if (!controlla(*o)) return 1;
    insieme_parametri p;
    if (const int stato = parametri_vista(*o, p); stato != 0) return stato;
    const campioni_contati prima = campioni_contati_finora();
    // A view is rendered while its files are written, band by band; only an
    // area too small for the bands (and the plain loop) is rendered whole first.
    resa r;
    std::unique_ptr<sorgente_render> sorgente;
    if (resa_intera(*o)) {
        if (const int stato = disegna_vista(*o, p, r); stato != 0) return stato;
        sorgente = sorgente_intera(r);
    } else {
        sorgente = sorgente_bande(*o, p);
    }
    std::vector<uscita_file> file;
    codifica(*o, p, *sorgente, file);
    int stato = 0;
    const auto inizio = std::chrono::steady_clock::now();
    if (!file.empty())
        stato = scrivi_uscite(file);
    else if (!resa_intera(*o))
        sorgente->pixel({});  // no file: the render alone, as it is timed
    if (std::getenv("QUINTAVELO_TEMPI")) {
        // for the benchmark: where the time went; what the write path spent
        // outside the contents' functions is its syncs, renames and removals
        const double tutto = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        const tempi_codifica t = tempi_spesi();
        std::fprintf(stderr, "times: compute %.3f s, encode %.3f s, write %.3f s, sync %.3f s, all %.3f s\n",
                     t.calcolo, t.codifica, t.scrittura, file.empty() ? 0.0 : tutto - t.produzione, tutto);
    }
    if (stato == 0) avviso_limite(*o, prima);

#if !defined(__SANITIZE_ADDRESS__) && !QUINTAVELO_ASAN_CLANG
    // Everything is written and closed: the process ends here, and the
    // picture, the grid and the idle worker threads go with it at once
    // instead of being taken apart one by one (10 ms at 1600 x 1200). The
    // sanitizer builds end normally, for their leak check.
    std::fflush(nullptr);
    std::_Exit(stato);
#endif
    return stato;
}
