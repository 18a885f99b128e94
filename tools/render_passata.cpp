// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_passata.h"

#include <algorithm>
#include <new>

#include "engine/arrotonda.h"
#include "engine/veloce/veloce.h"
#include "engine/vista.h"
#include "files/file_parametri.h"
#include "files/numeri.h"
#include "tools/render_avanzamento.h"
#include "tools/render_testi.h"
#include "tools/righe_immagine.h"

namespace quintavelo {

superficie_resa::superficie_resa(int larghezza, int altezza, int righe)
    : larghezza_(std::max(larghezza, 0)), altezza_(std::max(altezza, 0)), righe_(righe) {
    try {
        pixel_ = std::make_unique_for_overwrite<pixel_rgb[]>(static_cast<std::size_t>(larghezza_) *
                                                             static_cast<std::size_t>(altezza_));
    } catch (const std::bad_alloc&) {
    }
}

void superficie_resa::riempi_nero() const {
    std::fill_n(pixel_.get(), static_cast<std::size_t>(larghezza_) * static_cast<std::size_t>(altezza_), pixel_nero);
}

int parametri_vista(const opzioni& o, insieme_parametri& p) {
    p = parametri_predefiniti();
    if (o.carica.vuoto()) return 0;
    if (esito e = leggi_parametri(o.carica, p); !e) {
        errore(e.errore);
        return 2;
    }
    // what the window's coordinate fields hold after the same load
    for (double* v : {&p.ingr, &p.centrox, &p.centroy, &p.zreal, &p.zimm}) *v = val_testo(num_testo(*v));
    // and the magnification the pass leaves, which --save then writes, as the
    // window's save after the same render
    p.ingr = ingr_minimo(p.ingr);
    return 0;
}

void avviso_limite(const opzioni& o, const campioni_contati& prima) {
    const campioni_contati ora = campioni_contati_finora();
    const double tutti = static_cast<double>(ora.tutti - prima.tutti);
    const double al_limite = static_cast<double>(ora.al_limite - prima.al_limite);
    // (the plain loop of the benchmark counts nothing here, and says nothing)
    if (tutti == 0 || al_limite <= tutti / 20) return;
    const QString aumento = o.passi < limite_passi ? testi_render::tr("--iterations raises it (up to %1)").arg(limite_passi)
                                                   : testi_render::tr("this is the largest limit");
    errore(testi_render::tr("%1% of the samples reached the step limit, %2, without escaping or settling into a "
                            "cycle; %3")
               .arg(100 * al_limite / tutti, 0, 'f', 1)
               .arg(o.passi)
               .arg(aumento));
}

bool resa_intera(const opzioni& o) {
    return o.campionamento == 1 && (o.semplice || !righe_possibili(o.larghezza, o.altezza));
}

int disegna_vista(const opzioni& o, const insieme_parametri& p, resa& r) {
    const int righe = campioni_riga(static_cast<std::int16_t>(-arrotonda(o.altezza / 2.0)),
                                    static_cast<std::int16_t>(arrotonda(o.altezza / 2.0)));
    auto sup = std::make_unique<superficie_resa>(o.larghezza, o.altezza, righe);
    superficie_resa& s = *sup;
    r.sup = std::move(sup);
    if (!s.allocata()) {
        errore(QString("MEMORIA INSUFFICIENTE PER UN'IMMAGINE DI %1x%2").arg(o.larghezza).arg(o.altezza));
        return 1;
    }
    r.m = std::make_unique<motore>(s);
    motore& m = *r.m;
    m.inizializza();
    m.parametri = p;
    m.passi = o.passi;
    // The same counts, bytes and picture for every number of threads; an
    // area of a few samples is done before threads would have started.
    const bool poche = double(o.larghezza) * double(o.altezza) < 1e5;
    m.usa_calcolatore(o.semplice ? calcolatore_semplice() : calcolatore_veloce(poche ? 1 : o.threads));
    try {
        if (!o.semplice && m.finitura_possibile())
            m.finitura([&](int fatte, int totali) { s.avanzamento.mostra(fatte, totali); });
        else
            m.disegno();  // the sweep; with --semplice the plain loop, sweep and all
    } catch (const std::bad_alloc&) {  // the count grid of a huge area
        s.avanzamento.cancella();
        errore(QString("MEMORIA INSUFFICIENTE PER UN'IMMAGINE DI %1x%2").arg(o.larghezza).arg(o.altezza));
        return 1;
    }
    s.avanzamento.cancella();
    return 0;
}

}  // namespace quintavelo
