// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_passata.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

#include "engine/arrotonda.h"
#include "engine/veloce/veloce.h"
#include "files/file_parametri.h"
#include "files/numeri.h"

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

// How long a render runs before it shows its progress: a second, or the
// milliseconds in QUINTAVELO_AVANZAMENTO_MS (for tests, which cannot wait
// for a render of more than a second on every build).
std::chrono::milliseconds attesa_avanzamento() {
    const char* v = std::getenv("QUINTAVELO_AVANZAMENTO_MS");
    int ms = 0;
    return std::chrono::milliseconds(v && intero(v, ms) && ms >= 0 ? ms : 1000);
}

// The off-screen surface. On a terminal, a render that has run for more than
// a second shows, a few times a second, how far it has come and how long it
// still needs, on one line that is wiped when the pass ends; short renders
// and renders whose standard error is not a terminal show nothing. Its
// yields run nothing, so the pass may finish out of order; the black is left
// to the pass.
class superficie_render : public superficie_immagine {
public:
    superficie_render(int larghezza, int altezza, int righe)
        : superficie_immagine(larghezza, altezza, false), righe_(righe), terminale_(isatty(fileno(stderr)) != 0),
          attesa_(attesa_avanzamento()), inizio_(std::chrono::steady_clock::now()) {}
    ~superficie_render() override { cancella_avanzamento(); }
    void cedi_eventi() override { mostra(++fatte_, righe_); }
    bool solo_immagine() const override { return true; }
    // fatte of the pass's righe rows are done.
    void mostra(int fatte, int righe) {
        if (!terminale_ || fatte <= 0 || fatte >= righe) return;
        const auto ora = std::chrono::steady_clock::now();
        if (ora - inizio_ < attesa_ || (larghezza_ > 0 && ora - ultima_ < std::chrono::milliseconds(200)))
            return;
        ultima_ = ora;
        const double trascorsi = std::chrono::duration<double>(ora - inizio_).count();
        char riga[96];
        const int n = std::snprintf(riga, sizeof riga, "%3d%%  RIGA %d DI %d  ANCORA %s",
                                    static_cast<int>(100LL * fatte / righe), fatte, righe,
                                    tempo_restante(trascorsi * (righe - fatte) / fatte).c_str());
        // spaces over the end of a longer line before
        std::fprintf(stderr, "\r%s%*s", riga, std::max(0, larghezza_ - n), "");
        std::fflush(stderr);
        larghezza_ = std::max(larghezza_, n);
    }
    // Wipes the progress line, before anything else goes to standard error.
    void cancella_avanzamento() {
        if (larghezza_ == 0) return;
        std::fprintf(stderr, "\r%*s\r", larghezza_, "");
        std::fflush(stderr);
        larghezza_ = 0;
    }

private:
    int righe_;
    int fatte_ = 0;
    bool terminale_;
    std::chrono::milliseconds attesa_;
    std::chrono::steady_clock::time_point inizio_, ultima_;
    int larghezza_ = 0;  // of the line shown, 0 while none is
};

}  // namespace

int disegna_vista(const opzioni& o, resa& r) {
    const int righe = campioni_riga(static_cast<std::int16_t>(-arrotonda(o.altezza / 2.0)),
                                    static_cast<std::int16_t>(arrotonda(o.altezza / 2.0)));
    auto sup = std::make_unique<superficie_render>(o.larghezza, o.altezza, righe);
    superficie_render& s = *sup;
    r.sup = std::move(sup);
    if (!s.allocata()) {
        errore(QString("MEMORIA INSUFFICIENTE PER UN'IMMAGINE DI %1x%2").arg(o.larghezza).arg(o.altezza));
        return 1;
    }
    r.m = std::make_unique<motore>(s);
    motore& m = *r.m;
    m.inizializza();
    // The same counts, bytes and picture for every number of threads.
    m.usa_calcolatore(o.semplice ? calcolatore_semplice() : calcolatore_veloce(o.threads));

    if (!o.carica.vuoto()) {
        if (esito e = leggi_parametri(o.carica, m.parametri); !e) {
            errore(e.errore);
            return 2;
        }
        // what the window's coordinate fields hold after the same load
        for (double* v : {&m.parametri.ingr, &m.parametri.centrox, &m.parametri.centroy, &m.parametri.zreal,
                          &m.parametri.zimm})
            *v = val_testo(num_testo(*v));
    }

    try {
        if (!o.semplice && m.finitura_possibile())
            m.finitura([&](int fatte, int totali) { s.mostra(fatte, totali); });
        else
            m.disegno();  // the sweep; with --semplice the plain loop, sweep and all
    } catch (const std::bad_alloc&) {  // the count grid of a huge area
        s.cancella_avanzamento();
        errore(QString("MEMORIA INSUFFICIENTE PER UN'IMMAGINE DI %1x%2").arg(o.larghezza).arg(o.altezza));
        return 1;
    }
    s.cancella_avanzamento();
    return 0;
}

}  // namespace quintavelo
