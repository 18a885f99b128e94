// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's first phase: its options, read from the command line, and
// its usage text.

#include <QString>
#include <optional>
#include <string_view>

#include "engine/iterazione.h"
#include "files/scrittura.h"

namespace quintavelo {

// Everything a run was asked for, as given.
struct opzioni {
    int larghezza = 480, altezza = 400;
    percorso_file carica, salva, conti;  // the names' bytes as given
    percorso_file immagine;  // --picture
    int threads = 0;  // 0: every core this process may use
    int campionamento = 1;  // --supersample: K x K samples a pixel
    int passi = passi_massimi;  // --iterations: most steps per point
    int lato_maggiore = 0;  // --longest-side, already applied to larghezza and altezza (0: none)
    int passi_fine = 0;         // --iterations A:B: a journey's last frame's steps (0: no ramp)
    bool semplice = false;  // the plain loop, for the benchmark (not in the usage text)
    bool avanzamento = true;  // a render's rows shown on a terminal (a journey shows its frames instead)
    // A journey to another view (render_film.h), as given.
    percorso_file verso;                 // --zoom-to
    int fotogrammi = 0;                  // --frames
    percorso_file filmato;               // --movie
    percorso_file parametri_fotogrammi;  // --frame-params, a folder
    QByteArray fps, intervallo;          // --fps, --frame-range
    int qualita = -1;                    // --quality; -1: the default
    int insieme = 0;                     // frames at once, for the benchmark (not in the usage text); 0: chosen
};

// The largest side: the engine's half sizes are 16-bit.
inline constexpr int lato_massimo = 65534;

// nullopt after a usage error (already reported), or after --help or
// --version with the text to show in solo_testo (exit 0).
std::optional<opzioni> leggi_argomenti(int argc, char** argv, QString& solo_testo);

// A message on standard error, one line.
void errore(const QString& messaggio);

// t as a whole decimal number and nothing else.
bool intero(std::string_view t, int& v);

}  // namespace quintavelo
