// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render: one render pass of a view on an off-screen picture, for
// batch renders of saved views and for measuring. No window, no display.

#include <QByteArray>
#include <QBuffer>
#include <QImageWriter>
#include <QString>
#include <charconv>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "engine/arrotonda.h"
#include "engine/motore.h"
#include "engine/veloce/veloce.h"
#include "files/file_parametri.h"
#include "files/numeri.h"
#include "files/salvataggio.h"
#include "files/superficie_immagine.h"
#include "tools/disegno_parallelo.h"

#if defined(__has_feature)
#define QUINTAVELO_ASAN_CLANG __has_feature(address_sanitizer)
#else
#define QUINTAVELO_ASAN_CLANG 0
#endif

using namespace quintavelo;

namespace {

const char* const uso =
    "usage: quintavelo-render [--size WxH] [--load FILE] [--save FILE] [--picture FILE] [--counts FILE]\n"
    "                         [--threads N]\n"
    "\n"
    "Renders one view on an off-screen picture, exactly as the window draws it.\n"
    "\n"
    "  --size WxH     drawing area in pixels (default 480x400, at least 2x2)\n"
    "  --load FILE    start from the parameter file FILE instead of the defaults\n"
    "  --save FILE    write the parameter file FILE and the BMP picture beside it,\n"
    "                 as the save command does (FILE's last three characters\n"
    "                 replaced by \"bmp\")\n"
    "  --picture FILE write the picture in the format of FILE's extension (png, jpg,\n"
    "                 bmp, ...), with or without --save\n"
    "  --counts FILE  write the count grid as text: \"xmin xmax ymin ymax\", then one\n"
    "                 line per row from ymax down to ymin (0: never computed);\n"
    "                 \"-\" is standard output\n"
    "  --threads N    worker threads (default: all cores); the output is the same for every N\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments or a failed write, 2 a parameter file\n"
    "that cannot be read.\n";

const char* const versione = "quintavelo-render " QUINTAVELO_VERSIONE "\n";

constexpr int lato_massimo = 65534;  // the engine's half sizes are 16-bit

struct opzioni {
    int larghezza = 480, altezza = 400;
    percorso_file carica, salva, conti;  // the names' bytes as given
    percorso_file immagine;  // --picture
    int threads = 0;  // 0: every core this process may use
    bool semplice = false;  // the plain loop, for the benchmark (not in the usage text)
};

void errore(const QString& messaggio) { std::fprintf(stderr, "%s\n", messaggio.toLocal8Bit().constData()); }

bool intero(std::string_view t, int& v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

// nullopt after a usage error (already reported), or after --help or
// --version with the text to show in solo_testo (exit 0).
std::optional<opzioni> leggi_argomenti(int argc, char** argv, const char*& solo_testo) {
    opzioni o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            solo_testo = arg == "--version" ? versione : uso;
            return std::nullopt;
        }
        if (arg == "--semplice") {
            o.semplice = true;
            continue;
        }
        std::string_view valore;
        bool con_uguale = false;
        if (const auto uguale = arg.find('='); arg.starts_with("--") && uguale != std::string_view::npos) {
            valore = arg.substr(uguale + 1);
            arg = arg.substr(0, uguale);
            con_uguale = true;
        }
        const bool nota = arg == "--size" || arg == "--load" || arg == "--save" || arg == "--counts" || arg == "--threads" ||
                          arg == "--picture";
        if (!nota) {
            errore(QString("OPZIONE SCONOSCIUTA: %1 (--help PER L'USO)").arg(QString::fromLocal8Bit(argv[i])));
            return std::nullopt;
        }
        if (!con_uguale) {
            if (i + 1 >= argc) {
                errore(QString("MANCA IL VALORE DI %1").arg(QString::fromLocal8Bit(arg.data(), arg.size())));
                return std::nullopt;
            }
            valore = argv[++i];
        }
        const QString testo = QString::fromLocal8Bit(valore.data(), static_cast<qsizetype>(valore.size()));
        if (arg == "--size") {
            const auto x = valore.find_first_of("xX");
            int w = 0, h = 0;
            if (x == std::string_view::npos || !intero(valore.substr(0, x), w) || !intero(valore.substr(x + 1), h)) {
                errore(QString("DIMENSIONE NON VALIDA: %1 (ATTESA LARGHEZZAxALTEZZA)").arg(testo));
                return std::nullopt;
            }
            if (w < 2 || h < 2 || w > lato_massimo || h > lato_massimo) {
                errore(QString("DIMENSIONE NON VALIDA: %1 (DA 2x2 A %2x%2)").arg(testo).arg(lato_massimo));
                return std::nullopt;
            }
            o.larghezza = w;
            o.altezza = h;
        } else if (arg == "--threads") {
            if (!intero(valore, o.threads) || o.threads < 1 || o.threads > 4096) {
                errore(QString("NUMERO DI THREAD NON VALIDO: %1").arg(testo));
                return std::nullopt;
            }
        } else {
            if (valore.empty()) {
                errore(QString("MANCA IL NOME DEL FILE DI %1").arg(QString::fromLocal8Bit(arg.data(), arg.size())));
                return std::nullopt;
            }
            const auto percorso = percorso_file::da_byte(QByteArray(valore.data(), static_cast<qsizetype>(valore.size())));
            (arg == "--load" ? o.carica : arg == "--save" ? o.salva : arg == "--picture" ? o.immagine : o.conti) = percorso;
        }
    }
    return o;
}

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

void aggiungi(QByteArray& t, int v) {
    char buf[12];
    t.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

// What a render of the size holds in memory at its peak: the picture, the
// count grid and the files' bytes before they are written.
double memoria_necessaria(const opzioni& o) {
    const double colonne = 2.0 * arrotonda(o.larghezza / 2.0) + 1, righe = 2.0 * arrotonda(o.altezza / 2.0) + 1;
    double byte = 4.0 * o.larghezza * o.altezza + 2.0 * std::max(colonne, 1601.0) * std::max(righe, 1201.0);
    const double bmp = 54 + double((3 * o.larghezza + 3) / 4 * 4) * o.altezza;
    if (!o.salva.vuoto()) byte += bmp;
    if (!o.immagine.vuoto()) byte += bmp;  // a compressed format needs less, a BMP this much
    if (!o.conti.vuoto()) byte += 5 * colonne * righe;  // at most "1025 " a cell
    return byte;
}

// The count grid over the drawing area, top row first.
QByteArray testo_conti(const motore& m) {
    QByteArray t;
    t.reserve((m.xmax - m.xmin + 1) * (m.ymax - m.ymin + 1) * 5 + 32);
    for (int v : {int(m.xmin), int(m.xmax), int(m.ymin), int(m.ymax)}) {
        aggiungi(t, v);
        t += ' ';
    }
    t.chop(1);
    t += '\n';
    for (int riga = m.ymax; riga >= m.ymin; --riga) {
        for (int col = m.xmin; col <= m.xmax; ++col) {
            aggiungi(t, m.mappa.leggi(col, riga));
            if (col < m.xmax) t += ' ';
        }
        t += '\n';
    }
    return t;
}

// The format a picture name asks for: its extension in lower case, after the
// file name's last dot (none when the name's only dot is its first byte).
QByteArray formato_di(const percorso_file& p) {
    const QByteArray nome = p.byte().mid(p.byte().lastIndexOf('/') + 1);
    const qsizetype punto = nome.lastIndexOf('.');
    return punto > 0 ? nome.mid(punto + 1).toLower() : QByteArray();
}

// A picture name whose extension no image writer here takes is refused
// before the render.
esito controlla_formato(const percorso_file& p) {
    const QList<QByteArray> scrivibili = QImageWriter::supportedImageFormats();
    const QByteArray formato = formato_di(p);
    if (!formato.isEmpty() && scrivibili.contains(formato)) return {};
    QStringList elenco;
    for (const QByteArray& f : scrivibili) elenco << QString::fromLatin1(f.toUpper());
    return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2 (FORMATI: %3)")
                       .arg(p.mostrato(),
                            formato.isEmpty() ? QString("NOME SENZA ESTENSIONE DI FORMATO") : QString("FORMATO DI IMMAGINE SCONOSCIUTO"),
                            elenco.join(' ')));
}

// The picture's bytes in the name's format: for BMP the save's own file
// (its rows shared among the threads), for the others Qt's image writer.
esito byte_immagine(const QImage& immagine, const percorso_file& p, int threads, QByteArray& dati) {
    const QByteArray formato = formato_di(p);
    if (formato == "bmp") {
        dati = bmp_immagine(immagine, threads);
        return {};
    }
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, formato);
    if (!scrittore.write(immagine))
        return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2").arg(p.mostrato(), scrittore.errorString().toUpper()));
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const char* solo_testo = nullptr;
    const std::optional<opzioni> o = leggi_argomenti(argc, argv, solo_testo);
    if (solo_testo) {
        std::fputs(solo_testo, stdout);
        return 0;
    }
    if (!o) return 1;
    // Outputs that could not be written are refused before the render: a
    // name the save command would refuse, a folder, two outputs naming one
    // file. FIFOs, terminals and devices are written in place; "-" is
    // standard output.
    const regole_scrittura regole{.speciali_in_posto = true, .trattino_uscita = true};
    std::vector<percorso_file> uscite;
    if (!o->salva.vuoto()) {
        if (esito e = controlla_nome(o->salva); !e) {
            errore(e.errore);
            return 1;
        }
        uscite = {o->salva, percorso_bmp(o->salva)};
    }
    if (!o->immagine.vuoto()) {
        if (esito e = controlla_formato(o->immagine); !e) {
            errore(e.errore);
            return 1;
        }
        uscite.push_back(o->immagine);
    }
    if (!o->conti.vuoto()) uscite.push_back(o->conti);
    if (esito e = controlla_uscite(uscite, regole); !e) {
        errore(e.errore);
        return 1;
    }

    // Refused before anything is allocated: with overcommit a size beyond the
    // machine would start and be killed later.
    const double serve = memoria_necessaria(*o);
    const double fisica = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    if (fisica > 0 && serve > fisica) {
        errore(QString("MEMORIA INSUFFICIENTE: %1x%2 CHIEDE %3 MB, LA MACCHINA NE HA %4 MB")
                   .arg(o->larghezza)
                   .arg(o->altezza)
                   .arg(std::ceil(serve / 1048576), 0, 'f', 0)
                   .arg(std::floor(fisica / 1048576), 0, 'f', 0));
        return 1;
    }

    const int righe = campioni_riga(static_cast<std::int16_t>(-arrotonda(o->altezza / 2.0)),
                                    static_cast<std::int16_t>(arrotonda(o->altezza / 2.0)));
    superficie_render sup(o->larghezza, o->altezza, righe);
    if (!sup.allocata()) {
        errore(QString("MEMORIA INSUFFICIENTE PER UN'IMMAGINE DI %1x%2").arg(o->larghezza).arg(o->altezza));
        return 1;
    }
    motore m(sup);
    m.inizializza();
    // The same counts, bytes and picture for every number of threads.
    m.usa_calcolatore(o->semplice ? calcolatore_semplice() : calcolatore_veloce(o->threads));

    if (!o->carica.vuoto()) {
        if (esito e = leggi_parametri(o->carica, m.parametri); !e) {
            errore(e.errore);
            return 2;
        }
        // what the window's coordinate fields hold after the same load
        for (double* v : {&m.parametri.ingr, &m.parametri.centrox, &m.parametri.centroy, &m.parametri.zreal,
                          &m.parametri.zimm})
            *v = val_testo(num_testo(*v));
    }

    try {
        if (o->semplice)
            m.disegno();  // the plain loop, sweep and all
        else
            disegno_in_parallelo(m, sup, o->threads, [&](int fatte, int tutte) { sup.mostra(fatte, tutte); });
    } catch (const std::bad_alloc&) {  // the count grid of a huge area
        sup.cancella_avanzamento();
        errore(QString("MEMORIA INSUFFICIENTE PER UN'IMMAGINE DI %1x%2").arg(o->larghezza).arg(o->altezza));
        return 1;
    }

    sup.cancella_avanzamento();

    // One set: after a failure every old file stands as it was.
    std::vector<uscita_file> file;
    const int threads = o->threads > 0 ? o->threads : threads_disponibili();
    if (!o->salva.vuoto())
        if (esito e = file_vista(o->salva, m.parametri, sup.immagine(), file, threads);
            !e) {
            errore(e.errore);
            return 1;
        }
    if (!o->immagine.vuoto()) {
        QByteArray dati;
        if (esito e = byte_immagine(sup.immagine(), o->immagine, threads, dati); !e) {
            errore(e.errore);
            return 1;
        }
        file.push_back({o->immagine, std::move(dati)});
    }
    if (!o->conti.vuoto()) file.push_back({o->conti, testo_conti(m)});
    const esito e = scrivi_insieme(file, regole);
    if (!e.avviso.isEmpty()) errore(e.avviso);
    if (!e) errore(e.errore);
    const int stato = e ? 0 : 1;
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
