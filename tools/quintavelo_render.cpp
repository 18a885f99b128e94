// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render: one render pass of a view on an off-screen picture, for
// batch renders of saved views and for measuring. No window, no display.
// A run goes through its phases in turn, each in a file of its own: the
// options, the checks, the render, the files' bytes and their writing.

#include <cstdio>
#include <cstdlib>

#include "tools/render_codifica.h"
#include "tools/render_controlli.h"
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
    const char* solo_testo = nullptr;
    const std::optional<opzioni> o = leggi_argomenti(argc, argv, solo_testo);
    if (solo_testo) {
        std::fputs(solo_testo, stdout);
        return 0;
    }
    if (!o) return 1;
    if (!controlla(*o)) return 1;
    resa r;
    if (const int stato = disegna_vista(*o, r); stato != 0) return stato;
    std::vector<uscita_file> file;
    if (!codifica(*o, r, file)) return 1;
    const int stato = scrivi_uscite(file);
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
