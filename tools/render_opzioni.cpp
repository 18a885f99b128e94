// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_opzioni.h"

#include <QByteArray>
#include <charconv>
#include <cstdio>

#include "tools/render_testi.h"
#include "tools/righe_immagine.h"
#include "tools/render_testi.h"

namespace quintavelo {

namespace {

const char* const uso =
    "usage: quintavelo-render [--size WxH] [--load FILE] [--save FILE] [--picture FILE] [--counts FILE]\n"
    "                         [--supersample K] [--iterations N] [--threads N]\n"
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
    "  --supersample K\n"
    "                 each pixel of the picture (--save, --picture) the mean of\n"
    "                 K x K samples laid evenly inside it, K from 1 to 8 (default\n"
    "                 1: the window's own picture); --counts keeps one count per\n"
    "                 sample of the plain grid, as without it\n"
    "  --iterations N most steps per point, 1 to 32766 (default 1024, as the window);\n"
    "                 a point still in the disc after N steps is inside\n"
    "  --threads N    worker threads (default: all cores); the output is the same for every N\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments or a failed write, 2 a parameter file\n"
    "that cannot be read.\n";

const char* const versione = "quintavelo-render " QUINTAVELO_VERSIONE "\n";

}  // namespace

void errore(const QString& messaggio) { std::fprintf(stderr, "%s\n", messaggio.toLocal8Bit().constData()); }

bool intero(std::string_view t, int& v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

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
                          arg == "--picture" || arg == "--supersample" || arg == "--iterations";
        if (!nota) {
            errore(QString("OPZIONE SCONOSCIUTA: %1 (--help PER L'USO)").arg(mostrabile(argv[i])));
            return std::nullopt;
        }
        if (!con_uguale) {
            if (i + 1 >= argc) {
                errore(QString("MANCA IL VALORE DI %1").arg(mostrabile(QByteArray(arg.data(), static_cast<qsizetype>(arg.size())))));
                return std::nullopt;
            }
            valore = argv[++i];
        }
        const QString testo = mostrabile(QByteArray(valore.data(), static_cast<qsizetype>(valore.size())));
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
        } else if (arg == "--supersample") {
            if (!intero(valore, o.campionamento) || o.campionamento < 1 || o.campionamento > campionamento_massimo) {
                errore(testi_render::tr("invalid supersampling: %1 (1 to %2)").arg(testo).arg(campionamento_massimo));
                return std::nullopt;
            }
        } else if (arg == "--iterations") {
            if (!intero(valore, o.passi) || o.passi < 1 || o.passi > limite_passi) {
                errore(testi_render::tr("invalid number of iterations: %1 (1 to %2)").arg(testo).arg(limite_passi));
                return std::nullopt;
            }
        } else if (arg == "--threads") {
            if (!intero(valore, o.threads) || o.threads < 1 || o.threads > 4096) {
                errore(QString("NUMERO DI THREAD NON VALIDO: %1").arg(testo));
                return std::nullopt;
            }
        } else {
            if (valore.empty()) {
                errore(QString("MANCA IL NOME DEL FILE DI %1").arg(mostrabile(QByteArray(arg.data(), static_cast<qsizetype>(arg.size())))));
                return std::nullopt;
            }
            const auto percorso = percorso_file::da_byte(QByteArray(valore.data(), static_cast<qsizetype>(valore.size())));
            (arg == "--load" ? o.carica : arg == "--save" ? o.salva : arg == "--picture" ? o.immagine : o.conti) = percorso;
        }
    }
    return o;
}

}  // namespace quintavelo
