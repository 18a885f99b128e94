// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render_opzioni.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/render_testi.h"
#include "tools/righe_immagine.h"

namespace quintavelo {

namespace {

// The usage, in the user's language: the options' names stay as they are.
QString uso() {
    // Two separately translated texts, joined by an empty line. The limits are written out in
    // them, while the parser takes some from constants such as limite_passi and
    // campionamento_massimo, so a change there has to be repeated here. No arg() is applied, which
    // lets the %05d of the pattern stand as it is.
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
        "that cannot be read.\n") +
           '\n' +
           testi_render::tr(
               "A zoom movie: N frames from the view of --load (or the default view) to\n"
               "the view of --zoom-to, the magnification growing by the same factor every\n"
               "frame, the other values moving evenly; frame 0 is the first view, frame N-1\n"
               "the second.\n"
               "\n"
               "       quintavelo-render [--load A.qvl] --zoom-to B.qvl --frames N\n"
               "                         [--size WxH] (--picture PATTERN | --movie FILE)\n"
               "                         [--fps F] [--quality Q] [--frame-params DIR]\n"
               "                         [--frame-range FIRST:LAST] [--supersample K]\n"
               "                         [--iterations N|A:B] [--threads N]\n"
               "\n"
               "  --zoom-to FILE      the parameter file of the journey's last frame\n"
               "  --frames N          frames in all, at least 2\n"
               "  --picture PATTERN   one picture per frame, named by a pattern with one\n"
               "                      number field: frame-%05d.png (any format --picture\n"
               "                      takes)\n"
               "  --movie FILE        one movie: .mp4 or .mkv (H.264), .webm (VP9), .y4m or\n"
               "                      \"-\" (YUV4MPEG2, uncompressed; \"-\" is standard output)\n"
               "  --fps F             frames a second (default 30; 29.97 or 30000/1001 too)\n"
               "  --quality Q         0 (smallest) to 100 (lossless), default 65\n"
               "  --frame-params DIR  also write each frame's parameter file into DIR, named\n"
               "                      like its picture (frame-00000.qvl ...)\n"
               "  --frame-range A:B   only frames A to B of the same journey, numbered as in\n"
               "                      the whole (for sharing one journey among machines)\n"
               "  --iterations A:B    the most steps per point from A at the first frame to\n"
               "                      B at the last, by the same factor every frame;\n"
               "                      --iterations N and --supersample K apply to every frame\n");
}

// Joined from adjacent literals at compile time, so QUINTAVELO_VERSIONE has to be defined as a
// quoted string.
const QString versione = QStringLiteral("quintavelo-render " QUINTAVELO_VERSIONE "\n");

}  // namespace

// The message goes through "%s" and never serves as the format, since file names and option values
// inside it may contain percent signs. It is turned into the locale's encoding for the terminal.
void errore(const QString& messaggio) { std::fprintf(stderr, "%s\n", messaggio.toLocal8Bit().constData()); }

// The number has to fill the text: from_chars stops at the first character it can't use, and the
// pointer test then refuses "12abc", though v is already 12 by then. Empty text, leading spaces, a
// plus sign and values too large for an int are refused too. A minus sign is accepted, so callers
// check the range.
bool intero(std::string_view t, int& v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

// Reads the arguments from left to right and stops at the first bad one. An empty result means
// either that solo_testo holds a text to print, for --help and --version, or that an error has
// already been reported. When an option is repeated, the later value replaces the earlier one.
std::optional<opzioni> leggi_argomenti(int argc, char** argv, QString& solo_testo) {
    // Makes a copy of its own, because a view cut out of an argument need not end in a zero byte.
    const auto byte = [](std::string_view t) { return QByteArray(t.data(), static_cast<qsizetype>(t.size())); };
    // t a whole number from da to a, into v; otherwise the message
    const auto numero = [](std::string_view t, int& v, int da, int a, const QString& messaggio) {
        // v may hold an out-of-range number after a refusal; this does no harm, as the callers
        // then give up the whole result.
        if (intero(t, v) && v >= da && v <= a) return true;
        errore(messaggio);
        return false;
    };
    opzioni o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Compared before the split at "=", as these take no value: "--help=x" isn't matched here
        // and ends as an unknown option.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            solo_testo = arg == "--version" ? versione : uso();
            return std::nullopt;
        }
        // A switch without a value, so it has to be handled before the code below takes the next
        // argument for one.
        if (arg == "--semplice") {
            o.semplice = true;
            continue;
        }
        std::string_view valore;
        bool con_uguale = false;
        // Only the first "=" divides: "--size=640x480" gives "--size" and "640x480", and
        // "--save=a=b.qvl" keeps "a=b.qvl" as the name. Both parts are views into argv and copy
        // nothing.
        if (const auto uguale = arg.find('='); arg.starts_with("--") && uguale != std::string_view::npos) {
            valore = arg.substr(uguale + 1);
            arg = arg.substr(0, uguale);
            con_uguale = true;
        }
        // Checked before a value is fetched, so that an unknown option is reported as such and not
        // as one lacking its value. A new option needs its name here and a branch below: without
        // the branch it would be taken for a file name and end up in o.conti.
        const bool nota = arg == "--size" || arg == "--load" || arg == "--save" || arg == "--counts" || arg == "--threads" ||
                          arg == "--picture" || arg == "--supersample" || arg == "--iterations" ||
                          arg == "--longest-side" || arg == "--zoom-to" || arg == "--frames" || arg == "--movie" ||
                          arg == "--frame-params" || arg == "--fps" || arg == "--frame-range" || arg == "--quality" ||
                          arg == "--insieme";
        if (!nota) {
            errore(testi_render::tr("unknown option: %1 (--help for the usage)").arg(mostrabile(argv[i])));
            return std::nullopt;
        }
        // The flag, not an empty valore, decides: "--save=" did give a value, an empty one, and
        // must not swallow the next argument.
        if (!con_uguale) {
            if (i + 1 >= argc) {
                errore(testi_render::tr("no value given for %1").arg(mostrabile(byte(arg))));
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, even with a leading dash; "-" for
            // standard output depends on this. Advancing i keeps the loop from reading it again as
            // an option.
            valore = argv[++i];
        }
        const QString testo = mostrabile(byte(valore));
        if (arg == "--size") {
            // Either case of the letter divides the sides. The second part runs to the end, so
            // "640x480x2" fails on "480x2".
            const auto x = valore.find_first_of("xX");
            int w = 0, h = 0;
            if (x == std::string_view::npos || !intero(valore.substr(0, x), w) || !intero(valore.substr(x + 1), h)) {
                errore(testi_render::tr("invalid size: %1 (expected WIDTHxHEIGHT)").arg(testo));
                return std::nullopt;
            }
            // Apart from the test above, so that a well-formed size such as 1x400 is told the
            // limits and not the syntax.
            if (w < 2 || h < 2 || w > lato_massimo || h > lato_massimo) {
                errore(testi_render::tr("invalid size: %1 (from 2x2 to %2x%2)").arg(testo).arg(lato_massimo));
                return std::nullopt;
            }
            o.larghezza = w;
            o.altezza = h;
        } else if (arg == "--supersample") {
            if (!numero(valore, o.campionamento, 1, campionamento_massimo,
                        testi_render::tr("invalid supersampling: %1 (1 to %2)").arg(testo).arg(campionamento_massimo)))
                return std::nullopt;
        } else if (arg == "--iterations") {
            // A:B, a journey's ramp
            const auto due_punti = valore.find(':');
            // One message for both ends of the ramp, showing the value as it was typed.
            const QString no = testi_render::tr("invalid number of iterations: %1 (1 to %2)").arg(testo).arg(limite_passi);
            // "100:5000" puts 5000 in passi_fine and 100 in passi. Without a colon the first test
            // is skipped and substr up to npos is the whole text, so the same call reads a plain
            // N. An empty end, as in "100:", is refused because intero takes no empty text.
            if ((due_punti != std::string_view::npos &&
                 !numero(valore.substr(due_punti + 1), o.passi_fine, 1, limite_passi, no)) ||
                !numero(valore.substr(0, due_punti), o.passi, 1, limite_passi, no))
                return std::nullopt;
        } else if (arg == "--longest-side") {
            // Only stored here; it is applied after the loop, so --size may come before or after
            // it.
            if (!numero(valore, o.lato_maggiore, 2, lato_massimo,
                        testi_render::tr("invalid longest side: %1 (2 to %2)").arg(testo).arg(lato_massimo)))
                return std::nullopt;
        } else if (arg == "--threads") {
            if (!numero(valore, o.threads, 1, 4096, testi_render::tr("invalid number of threads: %1").arg(testo)))
                return std::nullopt;
        } else if (arg == "--frames") {
            // The lower bound of 2 also leaves 0 free to mean that no journey length was given.
            if (!numero(valore, o.fotogrammi, 2, 10000000,
                        testi_render::tr("--frames: not a number of frames from 2 to 10000000: %1").arg(testo)))
                return std::nullopt;
        } else if (arg == "--quality") {
            // 0 is a valid quality, which is why the code that uses it tests for a negative number
            // to see that none was given.
            if (!numero(valore, o.qualita, 0, 100, testi_render::tr("--quality: not a quality from 0 to 100: %1").arg(testo)))
                return std::nullopt;
        } else if (arg == "--insieme") {
            // Sets how many frames of a journey are rendered at once, in place of the number
            // gira_viaggio works out from the threads. Its message isn't passed through tr.
            if (!numero(valore, o.insieme, 1, 4096, QString("--insieme: not a number of frames: %1").arg(testo)))
                return std::nullopt;
        } else if (arg == "--fps" || arg == "--frame-range") {
            (arg == "--fps" ? o.fps : o.intervallo) = byte(valore);
        } else {
            // An empty name can't be let through: the rest of the program reads an empty path as
            // an option that wasn't given, and the output would be skipped without a word.
            if (valore.empty()) {
                errore(testi_render::tr("no file name given for %1").arg(mostrabile(byte(arg))));
                return std::nullopt;
            }
            // Built from the argument's bytes and not from the text made for messages, so a name
            // that doesn't decode in the locale isn't altered on the way.
            const auto percorso = percorso_file::da_byte(byte(valore));
            (arg == "--load"           ? o.carica
             : arg == "--save"         ? o.salva
             : arg == "--picture"      ? o.immagine
             : arg == "--zoom-to"      ? o.verso
             : arg == "--movie"        ? o.filmato
             : arg == "--frame-params" ? o.parametri_fotogrammi
                                       : o.conti) = percorso;
        }
    }
    // Has to follow the loop, when the final --size is known. Without --size it scales the default
    // area.
    if (o.lato_maggiore > 0) {
        // the longer side N, the other in proportion (at least 2), rounded
        const bool larga = o.larghezza >= o.altezza;
        // The default 480x400 with N = 100 gives 400 x 100 / 480 = 83.3, so 100x83; 400x600 with N
        // = 300 gives 200x300. Working in double keeps the fraction for the rounding and the
        // product from overflowing an int.
        const double corto = double(larga ? o.altezza : o.larghezza) * o.lato_maggiore / (larga ? o.larghezza : o.altezza);
        // A very thin area would round to nothing: 1000x2 with N = 100 gives 0.2, raised to 2, the
        // least that --size accepts as well.
        const int c = std::max(2, static_cast<int>(std::lround(corto)));
        o.larghezza = larga ? o.lato_maggiore : c;
        o.altezza = larga ? c : o.lato_maggiore;
    }
    return o;
}

}  // namespace quintavelo
