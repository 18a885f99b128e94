// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_avanzamento.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/render_opzioni.h"

namespace quintavelo {

namespace {

// A time left as a person reads it: "7 S", "2 MIN 05 S", "1 H 20 MIN".
std::string tempo_restante(double secondi) {
    const long s = std::lround(std::ceil(secondi));
    char t[40];
    if (s < 60)
        std::snprintf(t, sizeof t, "%ld S", s);
    else if (s < 3600)
        std::snprintf(t, sizeof t, "%ld MIN %02ld S", s / 60, s % 60);
    else
        std::snprintf(t, sizeof t, "%ld H %02ld MIN", s / 3600, s / 60 % 60);
    return t;
}

// How long work runs before it shows its progress: a second, or the
// milliseconds in QUINTAVELO_AVANZAMENTO_MS (for tests, which cannot wait
// for a render of more than a second on every build).
std::chrono::milliseconds attesa_avanzamento() {
    const char* v = std::getenv("QUINTAVELO_AVANZAMENTO_MS");
    int ms = 0;
    return std::chrono::milliseconds(v && intero(v, ms) && ms >= 0 ? ms : 1000);
}

}  // namespace

avanzamento_render::avanzamento_render()
    : terminale_(isatty(fileno(stderr)) != 0), attesa_(attesa_avanzamento()), inizio_(std::chrono::steady_clock::now()) {}

void avanzamento_render::ricomincia() { inizio_ = std::chrono::steady_clock::now(); }

void avanzamento_render::mostra(long long fatte, long long totali) {
    if (!terminale_ || fatte <= 0 || fatte >= totali) return;
    const auto ora = std::chrono::steady_clock::now();
    if (ora - inizio_ < attesa_ || (larghezza_ > 0 && ora - ultima_ < std::chrono::milliseconds(200))) return;
    ultima_ = ora;
    const double trascorsi = std::chrono::duration<double>(ora - inizio_).count();
    char riga[128];
    const int n = std::snprintf(riga, sizeof riga, "%3d%%  RIGA %lld DI %lld  ANCORA %s",
                                static_cast<int>(100 * fatte / totali), fatte, totali,
                                tempo_restante(trascorsi * static_cast<double>(totali - fatte) / static_cast<double>(fatte)).c_str());
    // spaces over the end of a longer line before
    std::fprintf(stderr, "\r%s%*s", riga, std::max(0, larghezza_ - n), "");
    std::fflush(stderr);
    larghezza_ = std::max(larghezza_, n);
}

void avanzamento_render::cancella() {
    if (larghezza_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", larghezza_, "");
    std::fflush(stderr);
    larghezza_ = 0;
}

}  // namespace quintavelo
