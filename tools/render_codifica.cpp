// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_codifica.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "engine/veloce/veloce.h"
#include "engine/vista.h"
#include "files/bmp.h"
#include "files/file_parametri.h"
#include "tools/png_righe.h"
#include "tools/render_avanzamento.h"
#include "tools/scrittori_qt.h"
#include "tools/render_testi.h"

namespace quintavelo {

namespace {

using orologio = std::chrono::steady_clock;

// What tempi_spesi reports, in nanoseconds, from several threads (the
// encoders and writers of one picture, and the pictures of a journey's
// frames made at once).
struct {
    // Several threads add to these at once, so they are atomic and hold sums over the threads,
    // which may exceed the time on the clock. Rendering, encoding and writing all happen inside a
    // producer, so produzione covers the other three and must not be added to them.
    std::atomic<long long> calcolo{0}, produzione{0}, codifica{0}, scrittura{0};
} tempi;

// The steady clock does not follow changes of the system time, so a duration cannot come out
// negative.
long long ns_da(orologio::time_point inizio) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(orologio::now() - inizio).count();
}

// The time counts whether or not the write succeeds; 0 means success and anything else is handed
// up as the errno.
int scrivi_misurato(int fd, const char* dati, std::size_t n) {
    const auto inizio = orologio::now();
    const int e = scrivi_tutto(fd, dati, n);
    tempi.scrittura += ns_da(inizio);
    return e;
}

// The same for a write at a given place in the file, which lets the BMP's bands be written out of
// file order.
int scrivi_a_misurato(int fd, const char* dati, std::size_t n, long long posizione) {
    const auto inizio = orologio::now();
    const int e = scrivi_a(fd, dati, n, posizione);
    tempi.scrittura += ns_da(inizio);
    return e;
}

// A producer, timed.
produttore misurato(produttore p) {
    // The producer pulls the rows itself, so its time includes the rendering done on its behalf.
    // What p holds by reference must live until the returned function has run.
    return [p = std::move(p)](destinazione& d) {
        const auto inizio = orologio::now();
        const int e = p(d);
        tempi.produzione += ns_da(inizio);
        return e;
    };
}

// Rows of a whole picture handed over as a render in bands hands them:
// each row, then the bands in order (rows apart gathered into one band).
esito righe_da_intera(const pixel_rgb* base, std::ptrdiff_t passo, int w, int h, const consumatori_righe& c) {
    // The bands follow the order the consumer asked for, but the rows inside a band stay top first
    // either way.
    const fasce_uniformi fasce{h, 64, c.dal_basso};
    const std::size_t byte_riga = static_cast<std::size_t>(w) * sizeof(pixel_rgb);
    std::vector<pixel_rgb> fascia;
    for (int b = 0; b < fasce.numero(); ++b) {
        const int da = fasce.da(b), a = fasce.a(b);
        // passo counts pixels, not bytes, so it can be added to base as it is.
        if (c.riga)
            for (int r = da; r < a; ++r) c.riga(r, base + r * passo);
        // A consumer of single rows alone needs no gathered band.
        if (!c.fascia) continue;
        const pixel_rgb* righe = base + da * passo;
        // Band consumers find row i at i * w, so rows with a gap between them must be packed
        // first. With w = 100 and passo = 104, the four pixels after each row are left out. The
        // buffer is reused, so a band's pixels hold only until its call returns.
        if (passo != w) {
            fascia.resize(static_cast<std::size_t>(a - da) * static_cast<std::size_t>(w));
            for (int r = da; r < a; ++r)
                std::memcpy(fascia.data() + static_cast<std::size_t>(r - da) * static_cast<std::size_t>(w),
                            base + r * passo, byte_riga);
            righe = fascia.data();
        }
        fascia_righe f;
        f.da = da;
        f.n = a - da;
        f.pixel = righe;
        // The first refusal ends the walk, and its reason goes back unchanged.
        if (esito e = c.fascia(f); !e) return e;
    }
    return {};
}

// The count grid over the drawing area, top row first.
std::string testo_conti(const motore& m) {
    // About five characters a cell and some room for the head: 1601 x 1201 cells reserve 9,614,037
    // bytes. Longer counts still fit, since the string grows.
    std::string t;
    t.reserve(static_cast<std::size_t>(m.xmax - m.xmin + 1) * static_cast<std::size_t>(m.ymax - m.ymin + 1) * 5 + 32);
    testa_conti(t, {m.xmin, m.xmax, m.ymin, m.ymax});
    // Rows count upwards in the grid, so the top one is ymax. The flag passed with the last column
    // tells voce_conti that the row ends there.
    for (int riga = m.ymax; riga >= m.ymin; --riga)
        for (int col = m.xmin; col <= m.xmax; ++col) voce_conti(t, m.mappa.leggi(col, riga), col == m.xmax);
    return t;
}

// Renders anew at each call of pixel or conti, unless a whole picture was kept from an earlier
// pass. quadro_ is the buffer for it, and tenuta_ says that a complete render has filled it; only
// then may it be read in place of rendering.
class bande final : public sorgente_render {
public:
    bande(const opzioni& o, const insieme_parametri& p, bool tieni) : o_(o), r_(richiesta_bande(o)), tieni_(tieni) {
        r_.parametri = p;
        // rows a band takes, for tests that put band boundaries where they like
        int righe = 0;
        // Text that is not a number, zero and negative values leave the request's own band height.
        if (const char* v = std::getenv("QUINTAVELO_RIGHE_FASCIA"); v && intero(v, righe) && righe > 0)
            r_.righe_per_fascia = righe;
    }
    int larghezza() const override { return r_.larghezza; }
    int altezza() const override { return r_.altezza; }

    // Replays the kept picture if there is one; otherwise renders, copying the rows aside when a
    // buffer is to be had.
    esito pixel(const consumatori_righe& c) override {
        if (tenuta_) return righe_da_intera(quadro_.get(), r_.larghezza, r_.larghezza, r_.altezza, c);
        // Without memory for the buffer the render still goes on, and a later call renders again.
        if (tieni_ && !quadro_) quadro_ = quadro(r_.larghezza, r_.altezza);
        consumatori_righe cc = c;
        if (quadro_)
            cc.riga = [&](int riga, const pixel_rgb* p) {
                // The row's number gives its place, so the rows may arrive in any order.
                std::memcpy(quadro_.get() + static_cast<std::size_t>(riga) * static_cast<std::size_t>(r_.larghezza), p,
                            static_cast<std::size_t>(r_.larghezza) * sizeof(pixel_rgb));
                // This is the caller's own row function in c; the one in cc is this wrapper.
                if (c.riga) c.riga(riga, p);
            };
        esito e = rendi(r_, cc);
        // Set only after success, so a picture left half filled by a failed render is never
        // replayed.
        tenuta_ = e.ok && quadro_;
        return e;
    }

    esito conti(const std::function<esito(std::string_view)>& scrivi) override {
        if (!righe_possibili(r_.larghezza, r_.altezza)) {
            // supersampled pixels of an area too small for the pass's own
            // bands: its counts from the sweep itself
            opzioni semplice = o_;
            // The counts are those of a plain pass, one sample a pixel, whatever the picture's
            // sampling.
            semplice.campionamento = 1;
            resa r;
            if (disegna_vista(semplice, r_.parametri, r) != 0) return fallito(testi_render::tr("out of memory"));
            return scrivi(testo_conti(*r.m));
        }
        // A copy, so that r_ still asks for pixels in later calls. The counts therefore take a
        // pass of their own, and each band's text goes to scrivi as it comes instead of being
        // gathered here.
        richiesta_righe r = r_;
        r.immagine = false;
        r.conti = true;
        consumatori_righe c;
        c.fascia = [&](const fascia_righe& f) { return scrivi(f.conti); };
        return rendi(r, c);
    }

    // The pointer belongs to this object and is valid as long as it lives.
    const pixel_rgb* intera(std::ptrdiff_t& passo) override {
        passo = r_.larghezza;
        if (tenuta_) return quadro_.get();
        tieni_ = true;
        // The buffer is taken before rendering, so a lack of memory shows before any time is
        // spent.
        if (!quadro_) quadro_ = quadro(r_.larghezza, r_.altezza);
        // A render with no consumers still fills quadro_, through the row function that pixel puts
        // in. A failed render gives null as well.
        if (!quadro_ || !pixel({}) || !tenuta_) return nullptr;
        return quadro_.get();
    }

private:
    // Every band render passes through here. c is taken by value, so the progress and timing hooks
    // do not reach the caller's consumers.
    esito rendi(const richiesta_righe& r, consumatori_righe c) {
        // One source may render several times, and each pass needs its own start for the time
        // left.
        avanzamento_.ricomincia();
        if (o_.avanzamento) c.avanzamento = [&](long long fatte, long long totali) { avanzamento_.mostra(fatte, totali); };
        double calcolo = 0;
        c.secondi_calcolo = &calcolo;
        esito e;
        try {
            // A failed allocation becomes an ordinary failure here, so the producers need to
            // handle only an esito.
            e = produci_righe(r, c);
        } catch (const std::bad_alloc&) {
            e = fallito(testi_render::tr("out of memory"));
        }
        tempi.calcolo += std::llround(calcolo * 1e9);
        // The progress line goes before the caller can print an error on the same terminal.
        avanzamento_.cancella();
        return e;
    }

    const opzioni o_;
    richiesta_righe r_;
    bool tieni_;
    bool tenuta_ = false;
    std::unique_ptr<pixel_rgb[]> quadro_;
    avanzamento_render avanzamento_;
};

// Serves rows and counts from a view already drawn, so repeated calls cost no new render. It keeps
// only a reference: the resa must outlive it.
class intera_fatta final : public sorgente_render {
public:
    explicit intera_fatta(const resa& r) : r_(r) {}
    int larghezza() const override { return r_.sup->larghezza_pixel(); }
    int altezza() const override { return r_.sup->altezza_pixel(); }
    esito pixel(const consumatori_righe& c) override {
        std::ptrdiff_t passo;
        const pixel_rgb* base = intera(passo);
        // The surface's rows may lie further apart than the width; righe_da_intera packs them if
        // so.
        return righe_da_intera(base, passo, larghezza(), altezza(), c);
    }
    esito conti(const std::function<esito(std::string_view)>& scrivi) override {
        return scrivi(testo_conti(*r_.m));
    }
    const pixel_rgb* intera(std::ptrdiff_t& passo) override { return r_.sup->pixel(passo); }

private:
    const resa& r_;
};

// The first failure of several threads' writes.
class primo_errore {
public:
    void segna(int e) {
        // The exchange succeeds only while the value is still 0: after ENOSPC, a later EIO changes
        // nothing. Relaxed order is enough, as the number guards no other data.
        int nessuno = 0;
        e_.compare_exchange_strong(nessuno, e, std::memory_order_relaxed);
    }
    int errore() const { return e_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> e_{0};
};

// An encoder's or a render's failure that no errno names.
int fallimento(destinazione& d, const esito& e, const QString& motivo) {
    // The render's own reason is more exact than the general one, which stands in only when there
    // is none.
    d.motivo = e.errore.isEmpty() ? motivo : e.errore;
    return EIO;
}

// The BMP, its header first. Into the temporary file each band, top band
// first, goes to its place in one write from the band thread while the
// next band is computed (rows written by the workers themselves, each at its
// place, took the file's lock in turn and held the workers up: at 6400 x
// 4800 the summed writes took 0.9 s against 0.03 s, the bands 0.27 against
// 0.15 s); into a FIFO or a terminal the bands come bottom first, in the
// file's order.
int scrivi_bmp(destinazione& d, sorgente_render& s) {
    const int w = s.larghezza(), h = s.altezza();
    const auto testa = testa_bmp(w, h);
    const std::size_t byte_riga = riga_bmp_byte(w);
    primo_errore guasto;
    consumatori_righe c;
    if (d.a_offset) {
        // The head has its fixed place at 0, and each band then finds its own offset, so the bands
        // need not follow the file's order.
        if (const int e = scrivi_a_misurato(d.fd, testa.data(), testa.size(), 0)) return e;
        c.fascia = [&, blocco = std::vector<char>()](const fascia_righe& f) mutable {
            const auto inizio = orologio::now();
            blocco.resize(static_cast<std::size_t>(f.n) * byte_riga);
            // A BMP stores its bottom row first, so the band is turned over in the block: of 64
            // rows, row 0 goes to slot 63 and row 63 to slot 0.
            for (int i = 0; i < f.n; ++i)
                riga_in_bmp(f.pixel + static_cast<std::size_t>(i) * static_cast<std::size_t>(w), w,
                            blocco.data() + static_cast<std::size_t>(f.n - 1 - i) * byte_riga);
            tempi.codifica += ns_da(inizio);
            // The block begins where the band's lowest row belongs. In a picture 100 rows high,
            // the band of rows 0 to 63 starts at row 63, which has 36 rows before it in the file.
            if (const int e = scrivi_a_misurato(d.fd, blocco.data(), blocco.size(),
                                                static_cast<long long>(posizione_riga_bmp(f.da + f.n - 1, w, h)))) {
                guasto.segna(e);
                // The empty reason only stops the render; the errno waits in guasto.
                return fallito({});
            }
            return esito{};
        };
    } else {
        if (const int e = scrivi_misurato(d.fd, testa.data(), testa.size())) return e;
        // A stream cannot go back, so both the bands and the rows within them must run from the
        // bottom up.
        c.dal_basso = true;
        c.fascia = [&, byte = std::vector<char>(byte_riga)](const fascia_righe& f) mutable {
            for (int i = f.n - 1; i >= 0; --i) {
                const auto inizio = orologio::now();
                riga_in_bmp(f.pixel + static_cast<std::size_t>(i) * static_cast<std::size_t>(w), w, byte.data());
                tempi.codifica += ns_da(inizio);
                if (const int e = scrivi_misurato(d.fd, byte.data(), byte_riga)) {
                    guasto.segna(e);
                    return fallito({});
                }
            }
            return esito{};
        };
    }
    const esito e = s.pixel(c);
    // The write's errno comes first: the esito it caused has no text and would otherwise pass for
    // a failed render.
    if (guasto.errore()) return guasto.errore();
    return e ? 0 : fallimento(d, e, testi_render::tr("the picture could not be made"));
}

// The PNG, band by band as the rows come, through libpng.
int scrivi_png(destinazione& d, sorgente_render& s, int threads) {
    long long scritto = 0;  // the writes' time inside the encoder's
    scrittore_png png(s.larghezza(), s.altezza(), [&](const void* dati, std::size_t n) {
        const auto inizio = orologio::now();
        const int e = scrivi_misurato(d.fd, static_cast<const char*>(dati), n);
        scritto += ns_da(inizio);
        return e;
    }, threads);
    const auto codifica = [&](auto&& passo) {
        const auto inizio = orologio::now();
        const long long prima = scritto;
        const bool ok = passo();
        // The encoder writes from inside its own calls, so that share is taken out: a step of 10
        // ms with 3 ms of writes counts as 7 ms of encoding.
        tempi.codifica += ns_da(inizio) - (scritto - prima);
        return ok;
    };
    consumatori_righe c;
    c.fascia = [&](const fascia_righe& f) {
        return codifica([&] { return png.righe(f.pixel, f.n); }) ? esito{} : fallito({});
    };
    const esito e = s.pixel(c);
    // The file's end is written only after every row went through; a failed render must not close
    // the PNG as if complete.
    if (e && codifica([&] { return png.fine(); })) return 0;
    if (png.errore()) return png.errore();
    return fallimento(d, e, testi_render::tr("PNG encoder failure"));
}

// Another format through Qt's writer, which takes the whole picture.
int scrivi_con_qt(destinazione& d, sorgente_render& s, const QByteArray& formato) {
    std::ptrdiff_t passo = 0;
    // This may render the whole view, so it stands before the clock starts and its time does not
    // count as encoding.
    const pixel_rgb* base = s.intera(passo);
    if (!base) {
        d.motivo = testi_render::tr("not enough memory for a picture of %1x%2").arg(s.larghezza()).arg(s.altezza());
        return ENOMEM;
    }
    QByteArray dati;
    const auto inizio = orologio::now();
    if (!codifica_qt(base, passo, s.larghezza(), s.altezza(), formato, dati, d.motivo)) return EIO;
    tempi.codifica += ns_da(inizio);
    return scrivi_misurato(d.fd, dati.constData(), static_cast<std::size_t>(dati.size()));
}

// The first failed write stops the counts, and its errno is preferred to the empty reason that
// stopped them.
int scrivi_conti(destinazione& d, sorgente_render& s) {
    int guasto = 0;
    const esito e = s.conti([&](std::string_view t) {
        guasto = scrivi_misurato(d.fd, t.data(), t.size());
        return guasto ? fallito({}) : esito{};
    });
    if (guasto) return guasto;
    return e ? 0 : fallimento(d, e, testi_render::tr("the counts could not be made"));
}

// The functions returned hold s by reference and run later, so s must still exist when the files
// are written.
produttore produttore_immagine(const percorso_file& p, sorgente_render& s, int threads) {
    const QByteArray formato = formato_di(p);
    if (formato == "bmp") return misurato([&s](destinazione& d) { return scrivi_bmp(d, s); });
    if (formato == "png") return misurato([&s, threads](destinazione& d) { return scrivi_png(d, s, threads); });
    return misurato([&s, formato](destinazione& d) { return scrivi_con_qt(d, s, formato); });
}

}  // namespace

QByteArray formato_di(const percorso_file& p) {
    // Cutting at the last slash first keeps a folder's dots out: "a.b/foto" has no format, while
    // "a.b/foto.PNG" gives "png".
    const QByteArray nome = p.byte().mid(p.byte().lastIndexOf('/') + 1);
    const qsizetype punto = nome.lastIndexOf('.');
    // A dot at 0, as in ".png", marks a hidden name and not an extension; no dot gives -1 and also
    // ends up empty.
    return punto > 0 ? nome.mid(punto + 1).toLower() : QByteArray();
}

bool formato_bmp(const percorso_file& p) { return formato_di(p) == "bmp"; }

bool formato_a_righe(const percorso_file& p) {
    const QByteArray f = formato_di(p);
    return f == "bmp" || f == "png";
}

// BMP and PNG pass without asking Qt; for other names Qt's list decides, and the refusal shows
// that list.
esito controlla_formato(const percorso_file& p) {
    if (formato_a_righe(p)) return {};
    QString motivo;
    const QList<QByteArray> scrivibili = formati_qt(motivo);
    if (!motivo.isEmpty()) return fallito(testi_render::tr("cannot write %1: %2").arg(p.mostrato(), motivo));
    const QByteArray formato = formato_di(p);
    if (!formato.isEmpty() && scrivibili.contains(formato)) return {};
    QStringList elenco;
    for (const QByteArray& f : scrivibili) elenco << QString::fromLatin1(f.toUpper());
    return fallito(testi_render::tr("cannot write %1: %2 (formats: %3)")
                       .arg(p.mostrato(),
                            formato.isEmpty() ? testi_render::tr("a name without a format's extension") : testi_render::tr("an unknown picture format"),
                            elenco.join(' ')));
}

richiesta_righe richiesta_bande(const opzioni& o) {
    richiesta_righe r;
    r.larghezza = o.larghezza;
    r.altezza = o.altezza;
    r.campionamento = o.campionamento;
    r.passi = o.passi;
    r.threads = o.threads;
    return r;
}

std::unique_ptr<sorgente_render> sorgente_bande(const opzioni& o, const insieme_parametri& p) {
    // a second picture from the first one's rows, where they fit twice over
    const int immagini = (o.salva.vuoto() ? 0 : 1) + (o.immagine.vuoto() ? 0 : 1);
    // Starting from 4.0 makes the whole product a double: 50000 x 50000 pixels would overflow an
    // int.
    const double byte = 4.0 * o.larghezza * o.altezza;
    // The picture must take less than half the memory: at 20000 x 10000 it is 800 MB, kept only on
    // a machine with more than 1.6 GB. An unknown memory size of 0 or less keeps nothing.
    return std::make_unique<bande>(o, p, immagini > 1 && 2 * byte < memoria_fisica());
}

std::unique_ptr<sorgente_render> sorgente_intera(const resa& r) { return std::make_unique<intera_fatta>(r); }

// Nothing is rendered here: apart from the parameter text, the entries are functions that use s
// when the files are written. With all three options there are four entries: parameters, BMP,
// picture, counts.
void codifica(const opzioni& o, const insieme_parametri& p, sorgente_render& s, std::vector<uscita_file>& file) {
    if (!o.salva.vuoto()) {
        file.push_back({o.salva, testo_parametri(p)});
        file.push_back({percorso_bmp(o.salva), {}, misurato([&s](destinazione& d) { return scrivi_bmp(d, s); })});
    }
    if (!o.immagine.vuoto()) file.push_back({o.immagine, {}, produttore_immagine(o.immagine, s, threads_da_usare(o.threads))});
    if (!o.conti.vuoto()) file.push_back({o.conti, {}, misurato([&s](destinazione& d) { return scrivi_conti(d, s); })});
}

tempi_codifica tempi_spesi() {
    const auto secondi = [](const std::atomic<long long>& ns) { return double(ns.load()) * 1e-9; };
    // The values are matched by position, so they follow the fields of tempi_codifica, where
    // produzione is last.
    return {secondi(tempi.calcolo), secondi(tempi.codifica), secondi(tempi.scrittura), secondi(tempi.produzione)};
}

// Both factors become doubles before the product: 4,194,304 pages of 4096 bytes make about 17.2e9,
// too much for 32 bits.
double memoria_fisica() { return double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE)); }

double memoria_griglia(const opzioni& o) {
    // The bounds are inclusive, hence the + 1 below. At two bytes a cell, the smallest result is
    // 3,845,602 bytes.
    const geometria g = geometria_area(o.larghezza, o.altezza);
    // at least the grid's usual 1601 x 1201 cells
    return 2.0 * std::max(g.xmax - g.xmin + 1, 1601) * std::max(g.ymax - g.ymin + 1, 1201);
}

double memoria_intera(const opzioni& o) {
    // Doubles from the start, so that huge areas give a large estimate and not an overflow.
    const double w = o.larghezza, h = o.altezza;
    const double picture = 4.0 * w * h;
    const geometria g = geometria_area(o.larghezza, o.altezza);
    const double colonne = g.xmax - g.xmin + 1, righe = g.ymax - g.ymin + 1;
    if (resa_intera(o)) {
        // the picture and the grid, and the counts' text
        double byte = picture + memoria_griglia(o);
        // at most the inside count and a space a cell ("1025 " by default)
        if (!o.conti.vuoto()) byte += (static_cast<double>(std::to_string(o.passi + 1).size()) + 1) * colonne * righe;
        return byte;
    }
    // Qt's writers take the whole picture, and give back the whole file
    if (!o.immagine.vuoto() && !formato_a_righe(o.immagine)) return 2 * picture;
    // Bands suffice for BMP, PNG and counts. A picture kept for a second file is not counted, as
    // sorgente_bande weighs it against the memory itself.
    return 0;
}

}  // namespace quintavelo
