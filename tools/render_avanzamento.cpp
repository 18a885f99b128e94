// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_avanzamento.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "tools/render_opzioni.h"
#include "tools/render_testi.h"

namespace quintavelo {

namespace {

// A time left as a person reads it: "7 s", "2 min 05 s", "1 h 20 min".
QString tempo_restante(double secondi) {
    const long long s = std::llround(std::ceil(secondi));
    const auto due_cifre = [](long long v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    if (s < 60) return testi_render::tr("%1 s", "time left").arg(s);
    if (s < 3600) return testi_render::tr("%1 min %2 s", "time left").arg(s / 60).arg(due_cifre(s % 60));
    return testi_render::tr("%1 h %2 min", "time left").arg(s / 3600).arg(due_cifre(s / 60 % 60));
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

avanzamento_render::avanzamento_render(unita u)
    : unita_(u), terminale_(isatty(fileno(stderr)) != 0), attesa_(attesa_avanzamento()), inizio_(std::chrono::steady_clock::now()) {}

void avanzamento_render::ricomincia() { inizio_ = std::chrono::steady_clock::now(); }

void avanzamento_render::mostra(long long fatte, long long totali) {
    if (!terminale_ || fatte <= 0 || fatte >= totali) return;
    const auto ora = std::chrono::steady_clock::now();
    if (ora - inizio_ < attesa_ || (larghezza_ > 0 && ora - ultima_ < std::chrono::milliseconds(200))) return;
    ultima_ = ora;
    const double trascorsi = std::chrono::duration<double>(ora - inizio_).count();
    const QString riga =
        (unita_ == unita::righe
             ? testi_render::tr("%1%  row %2 of %3  %4 left", "progress: percent, rows done, rows in all, time left")
             : testi_render::tr("%1%  frame %2 of %3  %4 left", "progress: percent, frames done, frames in all, time left"))
            .arg(100 * fatte / totali, 3)
            .arg(fatte)
            .arg(totali)
            .arg(tempo_restante(trascorsi * static_cast<double>(totali - fatte) / static_cast<double>(fatte)));
    const int n = static_cast<int>(riga.size());
    // spaces over the end of a longer line before
    std::fprintf(stderr, "\r%s%*s", riga.toLocal8Bit().constData(), std::max(0, larghezza_ - n), "");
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
