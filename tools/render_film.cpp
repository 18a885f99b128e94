// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_film.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/veloce/veloce.h"
#include "files/scrittura.h"
#include "files/sistema.h"
#include "tools/film/gira.h"
#include "tools/film/viaggio.h"
#include "tools/render_avanzamento.h"
#include "tools/render_codifica.h"
#include "tools/render_passata.h"
#include "tools/render_scrittura.h"
#include "tools/render_testi.h"

namespace quintavelo {

namespace {

// A frame's options: the run's size, samples and threads, its one picture,
// and no rows shown on the way (the frames are).
opzioni opzioni_fotogramma(const opzioni& o, int threads) {
    // Fields not copied keep their defaults, so a frame carries none of the journey's own options
    // and no save or count outputs; f.immagine sets the picture's name later, on its own copy.
    opzioni f;
    f.larghezza = o.larghezza;
    f.altezza = o.altezza;
    f.campionamento = o.campionamento;
    f.passi = o.passi;
    f.threads = threads;
    f.avanzamento = false;
    return f;
}

// The frame's render, as a run of the renderer for p alone renders it: in
// bands, or whole for an area only the sweep gives.
struct resa_fotogramma {
    // Filled only where the picture is rendered whole. Declared before sorgente, so it is
    // destroyed after it and outlives the source made from it.
    resa intera;
    std::unique_ptr<sorgente_render> sorgente;
};

// Leaves in r the source the frame's pixels are read from. The caller owns r and keeps it alive
// until it has finished reading.
esito rendi_fotogramma(const opzioni& f, const insieme_parametri& p, resa_fotogramma& r) {
    if (!resa_intera(f)) {
        r.sorgente = sorgente_bande(f, p);
        return {};
    }
    // The failure carries an empty text on purpose: gira_viaggio prints only a non-empty one, so
    // the user doesn't see the same error twice.
    if (disegna_vista(f, p, r.intera) != 0) return fallito({});  // reported
    r.sorgente = sorgente_intera(r.intera);
    return {};
}

// The content a file's producer writes, made in memory: what the write path
// would put into the temporary file beside the file's place.
esito in_memoria(const uscita_file& u, QByteArray& dati) {
    // A reason given by the producer wins over the errno text, being closer to what went wrong.
    const auto fallimento = [&](int e, const QString& motivo) {
        return fallito(testi_render::tr("cannot write %1: %2").arg(u.percorso.mostrato(), motivo.isEmpty() ? motivo_errno(e, false) : motivo));
    };
    // Producers write to a file descriptor, so an anonymous memory file lets the same code yield
    // bytes with nothing on disk. MFD_CLOEXEC keeps a program started meanwhile from inheriting
    // it.
    const int fd = ::memfd_create("quintavelo-fotogramma", MFD_CLOEXEC);
    if (fd < 0) return fallimento(errno, {});
    destinazione d{fd, true, {}};
    // From here e is an errno value, 0 while all is well, and each later step runs only if it is
    // still 0. That way the descriptor is closed on one path whatever failed.
    int e = u.produci ? u.produci(d) : scrivi_tutto(fd, u.dati.constData(), static_cast<std::size_t>(u.dati.size()));
    struct stat st;
    // The producer doesn't report how much it wrote, so the length comes from the file itself.
    if (!e && ::fstat(fd, &st) != 0) e = errno;
    if (!e) {
        dati.resize(static_cast<qsizetype>(st.st_size));
        // pread takes its own offset, so the position left by the writing doesn't matter and no
        // seek is needed. A short read just moves letti on, an interrupted one is tried again, and
        // an end before the expected size becomes EIO, since going on would loop forever.
        for (qsizetype letti = 0; letti < dati.size() && !e;) {
            const ssize_t k = ::pread(fd, dati.data() + letti, static_cast<std::size_t>(dati.size() - letti), letti);
            if (k > 0) letti += k;
            else if (k == 0) e = EIO;
            else if (errno != EINTR) e = errno;
        }
    }
    ::close(fd);
    return e ? fallimento(e, d.motivo) : esito{};
}

// "FIRST:LAST" within 0..n-1.
bool leggi_intervallo(const QByteArray& t, int n, int& primo, int& ultimo) {
    // Splits at the first colon, and intero then needs each side to be a number to its end: with n
    // = 100, "0:99" passes, while "5:100", "7:3", ":9" and "1:2:3" are refused. After a refusal
    // primo and ultimo may already have been changed.
    const qsizetype due_punti = t.indexOf(':');
    if (due_punti < 0) return false;
    const std::string_view v(t.constData(), static_cast<std::size_t>(t.size()));
    const auto p = static_cast<std::size_t>(due_punti);
    return intero(v.substr(0, p), primo) && intero(v.substr(p + 1), ultimo) && 0 <= primo && primo <= ultimo &&
           ultimo < n;
}

// What one frame in flight holds at most: its bands, its whole picture (for
// the movie, or Qt's writers, with their copy), its file's bytes or its
// movie frame; the count grid too where it is rendered whole.
double memoria_fotogramma(const opzioni& o) {
    // In double, because the product of two large sides could overflow an int. At 1920 x 1080
    // rendered in bands it is 16 MB + 12.5 x 2073600 bytes, about 41 MB.
    const double pixel = double(o.larghezza) * o.altezza;
    return 16.0 * 1048576 + 12.5 * pixel + (resa_intera(o) ? memoria_griglia(o) : 0);
}

}  // namespace

// Each test asks whether an option was given, through its unset value: 0 for the counts, empty for
// texts and names, negative for the quality, where 0 is a real choice.
bool e_un_viaggio(const opzioni& o) {
    return !o.verso.vuoto() || o.fotogrammi > 0 || !o.filmato.vuoto() || !o.parametri_fotogrammi.vuoto() ||
           !o.fps.isEmpty() || !o.intervallo.isEmpty() || o.qualita >= 0 || o.passi_fine > 0;
}

// Goes from the cheapest check to the dearest: combinations of options, names and formats, memory,
// the two views, and only then the frames. Nothing is rendered until all of them have passed.
int gira_viaggio(const opzioni& o) {
    const auto rifiuta = [](const QString& messaggio) {
        errore(messaggio);
        return 1;
    };
    if (o.verso.vuoto())
        return rifiuta(testi_render::tr("--frames, --movie, --frame-params, --frame-range, --fps, --quality and --iterations A:B "
                          "belong to a journey: give its last view with --zoom-to FILE"));
    // 0 can only mean that the option is missing, since leggi_argomenti takes no number below 2.
    if (o.fotogrammi == 0) return rifiuta(testi_render::tr("--zoom-to needs --frames N, the journey's frames in all"));
    if (!o.salva.vuoto() || !o.conti.vuoto())
        return rifiuta(testi_render::tr("--save and --counts are for one view; a journey writes --picture PATTERN, --movie FILE "
                          "or --frame-params DIR"));
    if (!o.immagine.vuoto() && !o.filmato.vuoto())
        return rifiuta(testi_render::tr("a journey writes --picture PATTERN or --movie FILE, not both"));
    if (o.immagine.vuoto() && o.filmato.vuoto() && o.parametri_fotogrammi.vuoto())
        return rifiuta(testi_render::tr("a journey needs --picture PATTERN, --movie FILE or --frame-params DIR"));
    if (o.filmato.vuoto() && (!o.fps.isEmpty() || o.qualita >= 0))
        return rifiuta(testi_render::tr("--fps and --quality are for --movie"));

    piano_film piano;
    // The range starts as the whole journey; --frame-range narrows it but leaves the total alone,
    // so a frame keeps its number and its place in the zoom.
    piano.fotogrammi = o.fotogrammi;
    piano.primo = 0;
    piano.ultimo = o.fotogrammi - 1;
    if (!o.intervallo.isEmpty() && !leggi_intervallo(o.intervallo, o.fotogrammi, piano.primo, piano.ultimo))
        return rifiuta(testi_render::tr("--frame-range %1: give FIRST:LAST, frames of 0 to %2 with FIRST not after LAST")
                           .arg(mostrabile(o.intervallo))
                           .arg(o.fotogrammi - 1));
    piano.regole = regole_uscite;
    std::vector<percorso_file> uscite;
    if (!o.immagine.vuoto()) {
        nomi_fotogrammi nomi;
        if (esito e = nomi_fotogrammi::leggi(o.immagine, nomi); !e) return rifiuta(e.errore);
        // The pattern itself is no file name, so the first frame's name stands in for the format
        // check; the extension is what counts.
        if (esito e = controlla_formato(nomi.nome(piano.primo)); !e) return rifiuta(e.errore);
        piano.immagini = nomi;
        uscite = {nomi.nome(piano.primo), nomi.nome(piano.ultimo)};
    }
    if (!o.filmato.vuoto()) {
        impostazioni_filmato& i = piano.impostazioni;
        if (!tipo_filmato_di(o.filmato, i.tipo))
            return rifiuta(testi_render::tr("cannot write %1: not a movie format of its name (.mp4, .mkv, .webm, .y4m, or \"-\" for "
                              "standard output)")
                               .arg(o.filmato.mostrato()));
        i.larghezza = o.larghezza;
        i.altezza = o.altezza;
        if (!o.fps.isEmpty() && !leggi_frequenza(o.fps, i.fps))
            return rifiuta(testi_render::tr("--fps %1: give frames a second from 1 to 1000 (30, 29.97 or 30000/1001)")
                               .arg(mostrabile(o.fps)));
        // A negative value means not given and leaves the default of the settings.
        if (o.qualita >= 0) i.qualita = o.qualita;
        if (esito e = controlla_filmato(i, o.filmato); !e) return rifiuta(e.errore);
        piano.filmato = o.filmato;
        uscite.push_back(o.filmato);
    }
    if (!o.parametri_fotogrammi.vuoto()) {
        struct stat st;
        const QByteArray& cartella = o.parametri_fotogrammi.byte();
        if (::stat(cartella.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return rifiuta(testi_render::tr("--frame-params %1: not a folder").arg(o.parametri_fotogrammi.mostrato()));
        // With a picture pattern the parameter files take its numbering, so the two series match.
        // Otherwise, as with a movie, the names are made here: folder "out" and frame 7 give
        // "out/frame-00007.qvl", the slash added only if it isn't there.
        piano.parametri = piano.immagini ? piano.immagini->in_cartella(cartella, "qvl")
                                         : nomi_fotogrammi::semplice(cartella + (cartella.endsWith('/') ? "" : "/") + "frame-",
                                                                     ".qvl", 5);
        uscite.push_back(piano.parametri->nome(piano.primo));
        uscite.push_back(piano.parametri->nome(piano.ultimo));
    }
    // the first and the last of each series stand for the rest
    if (piano.primo == piano.ultimo)
        for (std::size_t i = 1; i < uscite.size(); ++i)
            if (uscite[i] == uscite[i - 1]) uscite.erase(uscite.begin() + static_cast<std::ptrdiff_t>(i--));
    // In a one-frame range a series' first and last names are the same, and two outputs naming one
    // file are refused; hence the loop above, which keeps one of each equal pair.
    if (esito e = controlla_uscite(uscite, piano.regole); !e) return rifiuta(e.errore);

    // Frames at once: as many as the cores the frames leave idle call for,
    // within the memory the machine has.
    const int threads = threads_da_usare(o.threads);
    // (measured at 1920 x 1080 on 15 cores: 4 at once on 4 threads each beat 2, 3 and 8 at once)
    piano.paralleli = o.insieme > 0 ? o.insieme : std::max(1, (threads + 2) / 4);
    const double fisica = memoria_fisica();
    const double per_fotogramma = 2 * memoria_fotogramma(opzioni_fotogramma(o, 1));  // one being made, one waiting
    if (fisica > 0 && per_fotogramma > fisica)
        return rifiuta(testi_render::tr("not enough memory: a frame of %1x%2 needs %3 MB, the machine has %4 MB")
                           .arg(o.larghezza)
                           .arg(o.altezza)
                           .arg(std::ceil(per_fotogramma / 1048576), 0, 'f', 0)
                           .arg(std::floor(fisica / 1048576), 0, 'f', 0));
    // Automatic or asked for with --insieme, the number of frames at once is held to half the
    // machine's memory. With 8192 MB and about 81 MB a frame that allows 50, so 4 stay 4. The
    // lower bound of 1 matters when a single frame needs more than half but still fits.
    if (fisica > 0) piano.paralleli = std::max(1, std::min(piano.paralleli, static_cast<int>(fisica / 2 / per_fotogramma)));
    // Rounded up, so that no core is left over: 15 threads and 4 frames at once give (15 + 3) / 4
    // = 4 each.
    const int threads_fotogramma = std::max(1, (threads + piano.paralleli - 1) / piano.paralleli);

    // The defaults are the first view when --load is absent. A view that can't be read ends with
    // status 2, unlike the refusals around it, which give 1.
    piano.a = parametri_predefiniti();
    if (!o.carica.vuoto())
        if (esito e = leggi_vista(o.carica, piano.a); !e) {
            errore(e.errore);
            return 2;
        }
    if (esito e = leggi_vista(o.verso, piano.b); !e) {
        errore(e.errore);
        return 2;
    }
    if (esito e = controlla_viaggio(piano.a, piano.b); !e) return rifiuta(e.errore);

    avanzamento_render avanzamento(avanzamento_render::unita::fotogrammi);
    const opzioni per_fotogramma_o = opzioni_fotogramma(o, threads_fotogramma);
    funzioni_film f;
    f.immagine = [&](const insieme_parametri& p, int passi, const percorso_file& nome, QByteArray& dati) {
        // A copy for each call: frames are made at once on several threads, and each changes its
        // own steps and name.
        opzioni fo = per_fotogramma_o;
        // A positive count comes from the ramp of --iterations A:B; otherwise the run's own number
        // stays.
        if (passi > 0) fo.passi = passi;
        fo.immagine = nome;
        resa_fotogramma r;
        if (esito e = rendi_fotogramma(fo, p, r); !e) return e;
        std::vector<uscita_file> file;
        // The picture is the only output set in fo, so the first entry is the one wanted. Nothing
        // is written at its path here: in_memoria collects the bytes while r, which the producer
        // may still read, is in scope.
        codifica(fo, p, *r.sorgente, file);
        return in_memoria(file.front(), dati);
    };
    f.pixel = [&](const insieme_parametri& p, int passi, const funzioni_film::uso_pixel& usa) {
        opzioni fo = per_fotogramma_o;
        if (passi > 0) fo.passi = passi;
        resa_fotogramma r;
        if (esito e = rendi_fotogramma(fo, p, r); !e) return e;
        std::ptrdiff_t passo = 0;
        // The pixels belong to r, which ends with this call, so usa has to be done with them
        // before it returns. passo receives the distance between rows.
        const pixel_rgb* pixel = r.sorgente->intera(passo);
        if (!pixel) return fallito(testi_render::tr("not enough memory for a picture of %1x%2").arg(o.larghezza).arg(o.altezza));
        return usa(pixel, passo);
    };
    f.avanzamento = [&](int fatti, int totali) { avanzamento.mostra(fatti, totali); };
    if (o.passi_fine > 0) {
        piano.iterazioni_da = o.passi;
        piano.iterazioni_a = o.passi_fine;
    }
    tempi_film t;
    // Taken before the first frame, so that the hint at the end weighs this journey's samples
    // alone.
    const campioni_contati prima = campioni_contati_finora();
    const esito e = gira_film(piano, f, &t);
    // Before any message below goes to standard error, where it would mix with the progress line.
    avanzamento.cancella();
    if (std::getenv("QUINTAVELO_TEMPI")) {
        // for the benchmark: where the time went (the frames' seconds summed
        // over the threads that made them at once)
        const tempi_codifica c = tempi_spesi();
        std::fprintf(stderr,
                     "times: frames %.3f s (of which bands computed %.3f s, pictures encoded %.3f s), to YUV %.3f s, "
                     "codec %.3f s, write %.3f s, all %.3f s; %d frames at once on %d threads each\n",
                     t.disegno, c.calcolo, c.codifica, t.conversione, t.codifica, t.scrittura, t.totale, piano.paralleli,
                     threads_fotogramma);
    }
    if (!e.avviso.isEmpty()) errore(e.avviso);
    fine_se_uscita_chiusa(e);  // | head: quietly, as the standard tools
    if (!e) {
        if (!e.errore.isEmpty()) errore(e.errore);  // else reported where it happened
        return 1;
    }
    // the hint of a limit that shows, once for all the frames
    opzioni limite = o;
    // The hint is about the highest limit in use, whichever end of the ramp has it: both
    // 1000:20000 and 20000:1000 give 20000.
    if (o.passi_fine > 0) limite.passi = std::max(o.passi, o.passi_fine);
    avviso_limite(limite, prima);
    return 0;
}

}  // namespace quintavelo
