// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/film/gira.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "files/file_parametri.h"
#include "tools/film/in_ordine.h"
#include "tools/film/viaggio.h"
#include "tools/film/testi_film.h"

namespace quintavelo {


namespace {

using orologio = std::chrono::steady_clock;

// Taken from the steady clock, so a change of the system time cannot make a duration negative.
double secondi_da(orologio::time_point t) { return std::chrono::duration<double>(orologio::now() - t).count(); }

// A frame on its way: the picture's bytes, or the movie's frame.
struct pronto {
    // A run fills just one of the two: dati when it makes pictures, yuv when it makes a movie.
    QByteArray dati;
    quadro_yuv yuv;
};

}  // namespace

tappa_film tappa_di(const piano_film& piano, int k) {
    tappa_film t;
    // The step is counted over the plan's fotogrammi, not from primo to ultimo, so a partial run
    // asks for the same frames as the full one.
    t.parametri = tappa(piano.a, piano.b, piano.fotogrammi, k);
    if (piano.iterazioni_da > 0) t.iterazioni = rampa_geometrica(piano.iterazioni_da, piano.iterazioni_a, piano.fotogrammi, k);
    return t;
}

// Parameter files come first, then the pictures or, when none are asked for, the movie. The first
// failure ends the run.
esito gira_film(const piano_film& piano, const funzioni_film& f, tempi_film* tempi) {
    const orologio::time_point inizio = orologio::now();
    tempi_film t;
    std::mutex mutex_tempi;  // the workers add theirs
    const auto somma = [&](double tempi_film::*campo, orologio::time_point da) {
        // Read before locking, so a wait for the mutex is not counted. Times of parallel workers
        // add up: four drawing for one second each give 4 s, so a sum can exceed totale.
        const double s = secondi_da(da);
        const std::lock_guard<std::mutex> l(mutex_tempi);
        t.*campo += s;
    };
    // Its destructor hands the times over on every return, failures included. It refers to t, so
    // it must be declared after it.
    struct alla_fine {
        tempi_film* fuori;
        tempi_film& t;
        orologio::time_point inizio;
        ~alla_fine() {
            t.totale = secondi_da(inizio);
            if (fuori) *fuori = t;
        }
    } consegna{tempi, t, inizio};

    if (piano.parametri) {
        const orologio::time_point da = orologio::now();
        // All the sets are gathered first and go out in one scrivi_insieme call, before any frame
        // is drawn.
        std::vector<uscita_file> file;
        for (int k = piano.primo; k <= piano.ultimo; ++k)
            file.push_back({piano.parametri->nome(k), testo_parametri(tappa_di(piano, k).parametri)});
        const esito e = scrivi_insieme(file, piano.regole);
        somma(&tempi_film::scrittura, da);
        if (!e) return e;
    }
    if (!piano.immagini && piano.filmato.vuoto()) return {};

    // Both ends are included: 10 to 19 is 10 frames.
    const int totali = piano.ultimo - piano.primo + 1;
    const int anticipo = 2 * piano.paralleli;
    const auto fatto = [&](int k) {
        // The count comes from k itself (k 12 with primo 10 is 3), so it is right only when frames
        // are reported in rising order.
        if (f.avanzamento) f.avanzamento(k - piano.primo + 1, totali);
    };

    if (piano.immagini) {
        return in_ordine<pronto>(
            piano.primo, piano.ultimo, piano.paralleli, anticipo,
            [&](int k, pronto& p) {
                const orologio::time_point da = orologio::now();
                const tappa_film tp = tappa_di(piano, k);
                esito e = f.immagine(tp.parametri, tp.iterazioni, piano.immagini->nome(k), p.dati);
                somma(&tempi_film::disegno, da);
                return e;
            },
            [&](int k, pronto& p) {
                const orologio::time_point da = orologio::now();
                // Each picture is a write of its own, so a later failure does not undo it here.
                esito e = scrivi_file(piano.immagini->nome(k), p.dati, piano.regole);
                somma(&tempi_film::scrittura, da);
                if (e) fatto(k);
                return e;
            });
    }

    // The movie is made inside its write: the frames go to the codec as they
    // come, and the file takes its place only once the movie is whole.
    esito senza_scrittura;  // a failure that is not the write's, reported as itself
    // Seconds spent inside produci, taken off the write's time at the end.
    double nel_produttore = 0;
    const produttore produci = [&](destinazione& d) -> int {
        const orologio::time_point entrata = orologio::now();
        struct all_uscita {
            double& s;
            orologio::time_point da;
            ~all_uscita() { s = secondi_da(da); }
        } misura{nel_produttore, entrata};
        // Shared with the second function below, which leaves the encoder's errno here; it stays 0
        // when a frame fails before reaching the encoder.
        int errore = 0;
        std::unique_ptr<codificatore> c;
        {
            const orologio::time_point da = orologio::now();
            c = apri_codificatore(piano.impostazioni, d, errore);
            somma(&tempi_film::codifica, da);
        }
        if (!c) return errore;
        const esito r = in_ordine<pronto>(
            piano.primo, piano.ultimo, piano.paralleli, anticipo,
            [&](int k, pronto& p) {
                const orologio::time_point da = orologio::now();
                double in_conversione = 0;
                const tappa_film tp = tappa_di(piano, k);
                esito e = f.pixel(tp.parametri, tp.iterazioni, [&](const std::uint32_t* pixel, std::ptrdiff_t passo) {
                    const orologio::time_point da_c = orologio::now();
                    thread_local convertitore_yuv conv;  // one a worker
                    // Converting inside the callback leaves p with its own planes instead of a
                    // pointer into the renderer's picture.
                    const bool ok = conv.converti(pixel, piano.impostazioni.larghezza, piano.impostazioni.altezza, passo, p.yuv);
                    in_conversione = secondi_da(da_c);
                    return ok ? esito{} : fallito(testi_film::tr("not enough memory to convert a frame"));
                });
                const double tutto = secondi_da(da);
                // Locked by hand for both fields at once; calling somma under this lock would
                // deadlock on the same mutex.
                const std::lock_guard<std::mutex> l(mutex_tempi);
                // Conversion runs within f.pixel and is taken out: 0.50 s in all with 0.08 s
                // converting is 0.42 s of drawing.
                t.disegno += tutto - in_conversione;
                t.conversione += in_conversione;
                return e;
            },
            [&](int k, pronto& p) {
                const orologio::time_point da = orologio::now();
                errore = c->aggiungi(p.yuv);
                somma(&tempi_film::codifica, da);
                // The empty failure only stops in_ordine; the cause is in errore.
                if (errore) return fallito({});
                fatto(k);
                return esito{};
            });
        if (!r) {
            // An encoder's errno goes back as it is. A failed drawing or conversion has none, so
            // its message is set aside and ECANCELED makes the write fail.
            if (errore) return errore;
            senza_scrittura = r;
            return ECANCELED;
        }
        const orologio::time_point da = orologio::now();
        // Only after the last frame: it drains the encoder and ends the container, and its errno
        // still fails the write.
        errore = c->chiudi();
        somma(&tempi_film::codifica, da);
        return errore;
    };
    // the write's own time: the syncing and renaming around the movie
    const orologio::time_point da = orologio::now();
    esito e = scrivi_insieme({{piano.filmato, {}, produci}}, piano.regole);
    // With 10 s around the call and 9.5 s in produci, 0.5 s is the write's.
    t.scrittura += secondi_da(da) - nel_produttore;
    // The write reports just the ECANCELED, so the failure set aside replaces it.
    if (!e && !senza_scrittura) return senza_scrittura;
    return e;
}

}  // namespace quintavelo
