// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_opzioni.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/render_testi.h"
#include "tools/righe_immagine.h"
#include "tools/render_testi.h"

namespace quintavelo {

namespace {

// The usage, in the user's language: the options' names stay as they are.
QString uso() {
    return testi_render::tr(
        "usage: quintavelo-render [--size WxH] [--longest-side N] [--load FILE]\n"
        "                         [--save FILE] [--picture FILE] [--counts FILE]\n"
        "                         [--supersample K] [--iterations N] [--threads N]\n"
        "\n"
        "Renders one view on an off-screen picture, exactly as the window draws it.\n"
        "\n"
        "  --size WxH     drawing area in pixels (default 480x400, at least 2x2)\n"
        "  --longest-side N\n"
        "                 the drawing area of --size, scaled to a longer side of N\n"
        "                 pixels with its shape kept (for thumbnails)\n"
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
        "  --iterations N most steps per point, 1 to 32766 (default 1024, as the\n"
        "                 window); a point still in the disc after N steps is inside\n"
        "  --threads N    worker threads (default: all cores); the output is the same\n"
        "                 for every N\n"
        "  --help         show this text\n"
        "  --version      show the version\n"
        "\n"
        "Exit status: 0 done, 1 bad arguments or a failed write, 2 a parameter file\n"
        "that cannot be read.\n");
}

const QString versione = QStringLiteral("quintavelo-render " QUINTAVELO_VERSIONE "\n");

}  // namespace

void errore(const QString& messaggio) { std::fprintf(stderr, "%s\n", messaggio.toLocal8Bit().constData()); }

bool intero(std::string_view t, int& v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

std::optional<opzioni> leggi_argomenti(int argc, char** argv, QString& solo_testo) {
    opzioni o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            solo_testo = arg == "--version" ? versione : uso();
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
                          arg == "--picture" || arg == "--supersample" || arg == "--iterations" ||
                          arg == "--longest-side";
        if (!nota) {
            errore(testi_render::tr("unknown option: %1 (--help for the usage)").arg(mostrabile(argv[i])));
            return std::nullopt;
        }
        if (!con_uguale) {
            if (i + 1 >= argc) {
                errore(testi_render::tr("no value given for %1").arg(mostrabile(QByteArray(arg.data(), static_cast<qsizetype>(arg.size())))));
                return std::nullopt;
            }
            valore = argv[++i];
        }
        const QString testo = mostrabile(QByteArray(valore.data(), static_cast<qsizetype>(valore.size())));
        if (arg == "--size") {
            const auto x = valore.find_first_of("xX");
            int w = 0, h = 0;
            if (x == std::string_view::npos || !intero(valore.substr(0, x), w) || !intero(valore.substr(x + 1), h)) {
                errore(testi_render::tr("invalid size: %1 (expected WIDTHxHEIGHT)").arg(testo));
                return std::nullopt;
            }
            if (w < 2 || h < 2 || w > lato_massimo || h > lato_massimo) {
                errore(testi_render::tr("invalid size: %1 (from 2x2 to %2x%2)").arg(testo).arg(lato_massimo));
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
        } else if (arg == "--longest-side") {
            if (!intero(valore, o.lato_maggiore) || o.lato_maggiore < 2 || o.lato_maggiore > lato_massimo) {
                errore(testi_render::tr("invalid longest side: %1 (2 to %2)").arg(testo).arg(lato_massimo));
                return std::nullopt;
            }
        } else if (arg == "--threads") {
            if (!intero(valore, o.threads) || o.threads < 1 || o.threads > 4096) {
                errore(testi_render::tr("invalid number of threads: %1").arg(testo));
                return std::nullopt;
            }
        } else {
            if (valore.empty()) {
                errore(testi_render::tr("no file name given for %1").arg(mostrabile(QByteArray(arg.data(), static_cast<qsizetype>(arg.size())))));
                return std::nullopt;
            }
            const auto percorso = percorso_file::da_byte(QByteArray(valore.data(), static_cast<qsizetype>(valore.size())));
            (arg == "--load" ? o.carica : arg == "--save" ? o.salva : arg == "--picture" ? o.immagine : o.conti) = percorso;
        }
    }
    if (o.lato_maggiore > 0) {
        // the longer side N, the other in proportion (at least 2), rounded
        const bool larga = o.larghezza >= o.altezza;
        const double corto = double(larga ? o.altezza : o.larghezza) * o.lato_maggiore / (larga ? o.larghezza : o.altezza);
        const int c = std::max(2, static_cast<int>(std::lround(corto)));
        o.larghezza = larga ? o.lato_maggiore : c;
        o.altezza = larga ? c : o.lato_maggiore;
    }
    return o;
}

}  // namespace quintavelo
