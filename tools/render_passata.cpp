// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_passata.h"

#include <QStringDecoder>
#include <algorithm>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/veloce/veloce.h"
#include "engine/vista.h"
#include "files/file_parametri.h"
#include "files/numeri.h"
#include "tools/render_avanzamento.h"
#include "tools/render_testi.h"
#include "tools/righe_immagine.h"

namespace quintavelo {

std::unique_ptr<pixel_rgb[]> quadro(int larghezza, int altezza) {
    try {
        return std::make_unique_for_overwrite<pixel_rgb[]>(static_cast<std::size_t>(larghezza) *
                                                           static_cast<std::size_t>(altezza));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

superficie_resa::superficie_resa(int larghezza, int altezza, int righe)
    : larghezza_(std::max(larghezza, 0)), altezza_(std::max(altezza, 0)), pixel_(quadro(larghezza_, altezza_)),
      righe_(righe) {}

void superficie_resa::riempi_nero() const {
    std::fill_n(pixel_.get(), static_cast<std::size_t>(larghezza_) * static_cast<std::size_t>(altezza_), pixel_nero);
}

namespace {

// What a file that is no parameter file is, from its first bytes: a
// picture of a known format, another binary file, or (empty) text. Only a
// regular file is looked into, never waited on.
QString tipo_non_testo(const percorso_file& nome) {
    const int fd = ::open(nome.byte().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat s {};
    char inizio[512];
    ssize_t n = -1;
    if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) n = ::read(fd, inizio, sizeof inizio);
    ::close(fd);
    if (n <= 0) return {};
    const QByteArray b(inizio, n);
    struct firma {
        const char* byte;
        int lunghezza;
        const char* formato;
    };
    static const firma firme[] = {{"BM", 2, "BMP"},           {"\x89PNG\r\n\x1a\n", 8, "PNG"},
                                  {"\xff\xd8\xff", 3, "JPEG"},  {"GIF87a", 6, "GIF"},
                                  {"GIF89a", 6, "GIF"},         {"II*\0", 4, "TIFF"},
                                  {"MM\0*", 4, "TIFF"},         {"\0\0\1\0", 4, "ICO"}};
    for (const firma& f : firme)
        if (b.startsWith(QByteArray(f.byte, f.lunghezza)))
            return testi_render::tr("cannot read %1: it is a %2 picture, not a parameter file")
                .arg(nome.mostrato(), QString::fromLatin1(f.formato));
    if (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP")
        return testi_render::tr("cannot read %1: it is a %2 picture, not a parameter file").arg(nome.mostrato(), "WebP");
    if (b.size() > 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && QByteArray(" \t\r\n").contains(b[2]))
        return testi_render::tr("cannot read %1: it is a %2 picture, not a parameter file").arg(nome.mostrato(), "PNM");
    // text has no control characters but the spacing ones, and reads as
    // UTF-8 (a character cut at the end of the bytes read is held, not wrong)
    for (const char c : b)
        if ((static_cast<unsigned char>(c) < 0x20 && !QByteArray("\t\n\v\f\r").contains(c)) || c == 0x7f)
            return testi_render::tr("cannot read %1: it is a binary file, not a parameter file").arg(nome.mostrato());
    QStringDecoder utf8(QStringDecoder::Utf8);
    if (const QString letto = utf8(b); utf8.hasError() || letto.isNull())
        return testi_render::tr("cannot read %1: it is a binary file, not a parameter file").arg(nome.mostrato());
    return {};
}

}  // namespace

esito leggi_vista(const percorso_file& nome, insieme_parametri& p) {
    if (esito e = leggi_parametri(nome, p); !e) {
        // a picture or another binary file, rather than the bytes it starts with
        if (const QString tipo = tipo_non_testo(nome); !tipo.isEmpty()) e.errore = tipo;
        return e;
    }
    for (double* v : {&p.ingr, &p.centrox, &p.centroy, &p.zreal, &p.zimm}) *v = val_testo(num_testo(*v));
    return {};
}

int parametri_vista(const opzioni& o, insieme_parametri& p) {
    p = parametri_predefiniti();
    if (o.carica.vuoto()) return 0;
    if (esito e = leggi_vista(o.carica, p); !e) {
        errore(e.errore);
        return 2;
    }
    // the magnification the pass leaves, which --save then writes, as the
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
    const geometria g = geometria_area(o.larghezza, o.altezza);
    auto sup = std::make_unique<superficie_resa>(o.larghezza, o.altezza, campioni_riga(g.ymin, g.ymax));
    superficie_resa& s = *sup;
    r.sup = std::move(sup);
    if (!s.allocata()) {
        errore(testi_render::tr("not enough memory for a picture of %1x%2").arg(o.larghezza).arg(o.altezza));
        return 1;
    }
    r.m = std::make_unique<motore>(s);
    motore& m = *r.m;
    m.inizializza();
    m.parametri = p;
    m.passi = o.passi;
    // The same counts, bytes, picture and hint of the limit for every number
    // of threads (the sweep, for an area too narrow or too low for the
    // finish, counts each row once as it takes it); an area of a few samples
    // is done before threads would have started.
    const bool finitura = !o.semplice && m.finitura_possibile();
    const bool poche = double(o.larghezza) * double(o.altezza) < 1e5;
    m.usa_calcolatore(o.semplice ? calcolatore_semplice() : calcolatore_veloce(poche ? 1 : o.threads));
    try {
        if (finitura)
            m.finitura([&](int fatte, int totali) { s.avanzamento.mostra(fatte, totali); });
        else
            m.disegno();  // the sweep; with --semplice the plain loop, sweep and all
    } catch (const std::bad_alloc&) {  // the count grid of a huge area
        s.avanzamento.cancella();
        errore(testi_render::tr("not enough memory for a picture of %1x%2").arg(o.larghezza).arg(o.altezza));
        return 1;
    }
    s.avanzamento.cancella();
    return 0;
}

}  // namespace quintavelo
