// SPDX-License-Identifier: GPL-3.0-or-later
// Render speed, in one run: the plain loop against the fast row computer on
// one thread and on every core, counts alone and whole passes through the
// off-screen surface, the recolour pass, the longest wait for the event
// pump and the peak memory. Every fast run is also checked against the
// plain counts.
//
//   quintavelo_bench [--ripeti N] [--solo-piccolo]
//   quintavelo_bench --passate WxH [--ripeti N] [--threads 0,1]
//       the renderer's pass alone, for each thread count (0: all), one
//       line per view and thread count: "passata VIEW W H THREADS SWEEP_S
//       WORST_WAIT_MS WORST_ROW ROWS WORST_BUT_FIRST_MS RENDERER_S" (the
//       sweep through the off-screen surface, its longest wait between two
//       yields, after how many yields it came (0: before the first), the
//       worst but the first; the renderer's own pass, negative where it
//       swept), for bench/passate.py
//   quintavelo_bench --finestra WxH [--ripeti N]   the window's render pass on
//       the platform in use (offscreen unless QT_QPA_PLATFORM says otherwise)
//       and the renderer's pass at that size, classic and deep views and one
//       where every point escapes at once (the cost beside the counting), one
//       line per view: "finestra VIEW W H WINDOW_S RENDERER_S"
//   quintavelo_bench --iterazioni WxH   per view, "iterazioni VIEW N": the
//       iterations the plain loop does for all the samples of a sweep
//   quintavelo_bench --solo-unita   the vector unit in use, alone

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/motore.h"
#include "engine/spazzata.h"
#include "engine/veloce/veloce.h"
#include "immagine/superficie_immagine.h"
#include "window/qvl_base.h"

using namespace quintavelo;

namespace {

using orologio = std::chrono::steady_clock;

double secondi(orologio::time_point a, orologio::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Best of n runs: the machine may be shared.
double migliore(int n, const std::function<void()>& f) {
    double b = 1e300;
    for (int i = 0; i < n; ++i) {
        const auto t0 = orologio::now();
        f();
        b = std::min(b, secondi(t0, orologio::now()));
    }
    return b;
}

long picco_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct vista_prova {
    const char* nome;
    double centrox, centroy, ingr;
};

const vista_prova viste[] = {
    {"classic", -0.5, 0, 1},
    {"boundary", -0.743643887037151, 0.131825904205330, 1e4},
    {"inside", -0.1, 0, 8},
};
const vista_prova vista_profonda = {"deep", -0.743643887037151, 0.131825904205330, 4e5};

// The one-thread fast path without the row computer around it, counting
// the lane-iterations that the vector unit executes.
std::uint64_t conta_kernel(const vista_righe& v, const geometria& g, std::vector<std::int16_t>& tutti) {
    const std::vector<double> cx = punti_riga(v);
    const int n = static_cast<int>(cx.size());
    tutti.assign(0, 0);
    std::vector<std::int16_t> riga(static_cast<std::size_t>(n));
    std::uint64_t corsie = 0;
    ogni_posizione(g.ymin, g.ymax, [&](double yy) {
        corsie += conta_campioni(cx.data(), n, punto_piano(v.centroy, yy, v.xmax, v.ingr), v.zreal, v.zimm, riga.data());
        tutti.insert(tutti.end(), riga.begin(), riga.end());
    });
    return corsie;
}

// The off-screen surface, timing the gaps between yields.
class superficie_cronometrata : public superficie_immagine {
public:
    using superficie_immagine::superficie_immagine;
    void unita_pixel() override {
        superficie_immagine::unita_pixel();
        ultimo_ = orologio::now();
    }
    void cedi_eventi() override {
        const auto t = orologio::now();
        const double attesa = secondi(ultimo_, t);
        if (attesa > attesa_massima) {
            attesa_massima = attesa;
            riga_peggiore = cedute;
        }
        if (cedute > 0) attesa_dopo_prima = std::max(attesa_dopo_prima, attesa);
        ++cedute;
        ultimo_ = t;
    }
    // The longest wait, after how many yields it came, and the longest but
    // the first (which holds the pass's set-up).
    double attesa_massima = 0, attesa_dopo_prima = 0;
    int riga_peggiore = 0, cedute = 0;

private:
    orologio::time_point ultimo_ = orologio::now();
};

// A fresh engine on the default parameters, moved to the view.
void prepara_vista(motore& m, const vista_prova& vp) {
    m.inizializza();
    m.parametri.centrox = vp.centrox;
    m.parametri.centroy = vp.centroy;
    m.parametri.ingr = vp.ingr;
}

// The drawing area's counts, rows in order, for comparing two passes.
std::vector<std::int16_t> celle_area(const motore& m, int w, int h) {
    std::vector<std::int16_t> celle;
    const geometria g = geometria_area(w, h);
    for (int r = g.ymin; r <= g.ymax; ++r)
        for (int k = g.xmin; k <= g.xmax; ++k) celle.push_back(m.mappa.leggi(k, r));
    return celle;
}

struct passata {
    double tempo, ricolore, attesa_massima;  // the longest wait of the render pass
    std::vector<std::int16_t> celle;
    double attesa_dopo_prima = 0;
    int riga_peggiore = 0, righe = 0;
};

// A whole render (and then a recolour) of a fresh window-sized surface.
passata esegui_passata(int w, int h, const vista_prova& vp, std::unique_ptr<calcolatore_righe> c, int ripeti) {
    passata p{1e300, 1e300, 0, {}};
    for (int i = 0; i < ripeti; ++i) {
        superficie_cronometrata s(w, h);
        motore m(s);
        prepara_vista(m, vp);
        if (c) m.usa_calcolatore(std::move(c));
        else m.usa_calcolatore(calcolatore_veloce(0));
        const auto t0 = orologio::now();
        m.disegno();
        const auto t1 = orologio::now();
        if (s.attesa_massima > p.attesa_massima) {
            p.attesa_massima = s.attesa_massima;
            p.riga_peggiore = s.riga_peggiore;
        }
        p.righe = s.cedute;
        p.attesa_dopo_prima = std::max(p.attesa_dopo_prima, s.attesa_dopo_prima);
        m.agg_cols();
        const auto t2 = orologio::now();
        p.tempo = std::min(p.tempo, secondi(t0, t1));
        p.ricolore = std::min(p.ricolore, secondi(t1, t2));
        if (i == 0) p.celle = celle_area(m, w, h);
    }
    return p;
}

// Peak memory of a process that only renders and recolours the classic
// view at 1600 x 1200 on every core: at its start, with the picture, with
// the engine and its grid, after the passes. Measured in a child started
// before this process has any thread.
bool memoria_passata(long kb[4]) {
    int tubo[2];
    if (pipe(tubo) != 0) return false;
    const pid_t figlio = fork();
    if (figlio < 0) return false;
    if (figlio == 0) {
        close(tubo[0]);
        long misure[4];
        misure[0] = picco_kb();
        {
            superficie_immagine s(1600, 1200);
            misure[1] = picco_kb();
            motore m(s);
            m.usa_calcolatore(calcolatore_veloce(0));
            misure[2] = picco_kb();
            m.inizializza();
            m.disegno();
            m.agg_cols();
            misure[3] = picco_kb();
        }
        const bool ok = write(tubo[1], misure, sizeof misure) == static_cast<ssize_t>(sizeof misure);
        _exit(ok ? 0 : 1);
    }
    close(tubo[1]);
    const bool ok = read(tubo[0], kb, 4 * sizeof(long)) == static_cast<ssize_t>(4 * sizeof(long));
    close(tubo[0]);
    int stato = 0;
    waitpid(figlio, &stato, 0);
    return ok && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

// The window's render pass (yield, repaint and event pump once per row)
// against the off-screen renderer's pass, classic view, same size, all cores.
void passata_finestra(int argc, char** argv, int ripeti) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qvl_base w;
    w.resize(1600, 1200);
    w.show();
    for (int i = 0; i < 20 && !w.isVisible(); ++i) QApplication::processEvents();
    QApplication::processEvents();
    if (w.area.larghezza_pixel() != 1600 || w.area.altezza_pixel() != 1200) {
        std::printf("\nwindow pass: the drawing area is %d x %d, not 1600 x 1200; not measured\n",
                    w.area.larghezza_pixel(), w.area.altezza_pixel());
        return;
    }
    const double t_finestra = migliore(ripeti, [&] { w.mot.disegno(); });
    superficie_immagine s(1600, 1200);
    motore m(s);
    m.usa_calcolatore(calcolatore_veloce(0));
    m.inizializza();
    const double t_fuori = migliore(ripeti, [&] { m.disegno(); });
    std::printf("\nwindow pass (%s platform), classic 1600 x 1200, all cores: %.4f s; off-screen renderer's pass: "
                "%.4f s; ratio %.2f\n",
                qPrintable(QGuiApplication::platformName()), t_finestra, t_fuori, t_finestra / t_fuori);
}

std::uint64_t iterazioni_semplici(const std::vector<std::int16_t>& conti) {
    std::uint64_t n = 0;
    for (const std::int16_t c : conti) n += static_cast<std::uint64_t>(std::min<int>(c, 1024));
    return n;
}

}  // namespace

// The renderer's own surface: its yields run nothing.
class superficie_solo : public superficie_immagine {
public:
    superficie_solo(int w, int h) : superficie_immagine(w, h, false) {}
    bool solo_immagine() const override { return true; }
};

// The renderer's pass as the renderer runs it (finished on every core where
// it may), best of ripeti, on a fresh engine and picture each time; the
// grid is checked against the sweep's cells. Negative when the sweep ran.
double passata_renderer(int w, int h, const vista_prova& vp, int threads, int ripeti,
                        const std::vector<std::int16_t>& celle, bool& esatto) {
    double migliore_t = 1e300;
    bool in_parallelo = true;
    for (int i = 0; i < ripeti; ++i) {
        superficie_solo s(w, h);
        motore m(s);
        prepara_vista(m, vp);
        m.usa_calcolatore(calcolatore_veloce(threads));
        const auto t0 = orologio::now();
        const bool finita = m.finitura_possibile();
        if (finita)
            m.finitura();
        else
            m.disegno();
        in_parallelo = finita && in_parallelo;
        migliore_t = std::min(migliore_t, secondi(t0, orologio::now()));
        if (i == 0) esatto = esatto && celle_area(m, w, h) == celle;
    }
    return in_parallelo ? migliore_t : -migliore_t;
}

// The renderer's pass alone (no start-up, no file), on every core and on
// one thread: the sweep through the off-screen surface (which the window
// also does) and the renderer's own pass; for the script that times the
// whole program around it.
bool solo_passate(int w, int h, int ripeti, const std::vector<int>& conti_threads) {
    bool esatto = true;
    std::vector<vista_prova> tutte(std::begin(viste), std::end(viste));
    tutte.push_back(vista_profonda);
    for (const vista_prova& vp : tutte) {
        for (const int threads : conti_threads) {
            const passata p = esegui_passata(w, h, vp, calcolatore_veloce(threads), 1);
            passata migliore_p = p;
            for (int i = 1; i < ripeti; ++i) {
                const passata q = esegui_passata(w, h, vp, calcolatore_veloce(threads), 1);
                migliore_p.tempo = std::min(migliore_p.tempo, q.tempo);
                migliore_p.attesa_dopo_prima = std::max(migliore_p.attesa_dopo_prima, q.attesa_dopo_prima);
                if (q.attesa_massima > migliore_p.attesa_massima) {
                    migliore_p.attesa_massima = q.attesa_massima;
                    migliore_p.riga_peggiore = q.riga_peggiore;
                }
            }
            const double t_renderer = passata_renderer(w, h, vp, threads, ripeti, p.celle, esatto);
            std::printf("passata %s %d %d %d %.6f %.3f %d %d %.3f %.6f\n", vp.nome, w, h,
                        threads ? threads : threads_disponibili(), migliore_p.tempo,
                        migliore_p.attesa_massima * 1e3, migliore_p.riga_peggiore, migliore_p.righe,
                        migliore_p.attesa_dopo_prima * 1e3, t_renderer);
            std::fflush(stdout);
        }
    }
    if (!esatto) std::printf("the renderer's pass left a grid cell other than the sweep's\n");
    return esatto;
}

// The window's render pass at w x h on the platform in use (offscreen unless
// QT_QPA_PLATFORM says otherwise), with the renderer's pass at the same size,
// interleaved run by run so that other load falls on both alike: one line
// per view, "finestra VIEW W H WINDOW_S RENDERER_S" (best of ripeti each).
bool passate_finestra(int argc, char** argv, int w, int h, int ripeti) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qvl_base f;
    f.resize(w, h);
    f.show();
    for (int i = 0; i < 20 && !f.isVisible(); ++i) QApplication::processEvents();
    QApplication::processEvents();
    if (f.area.larghezza_pixel() != w || f.area.altezza_pixel() != h) {
        std::fprintf(stderr, "the drawing area is %d x %d, not %d x %d\n", f.area.larghezza_pixel(),
                     f.area.altezza_pixel(), w, h);
        return false;
    }
    // Every point escapes at its first step: the pass's cost beside the counting.
    const vista_prova fuga = {"escape", 20, 0, 1};
    for (const vista_prova& vp : {viste[0], vista_profonda, fuga}) {
        f.mot.parametri.centrox = vp.centrox;
        f.mot.parametri.centroy = vp.centroy;
        f.mot.parametri.ingr = vp.ingr;
        f.mot.disegno();  // the first pass at this size and view sets up the grid
        double t_finestra = 1e300, t_renderer = 1e300;
        for (int i = 0; i < ripeti; ++i) {
            t_finestra = std::min(t_finestra, migliore(1, [&] { f.mot.disegno(); }));
            superficie_solo s(w, h);
            motore m(s);
            prepara_vista(m, vp);
            m.usa_calcolatore(calcolatore_veloce(0));
            const auto t0 = orologio::now();
            if (m.finitura_possibile()) m.finitura();
            else m.disegno();
            t_renderer = std::min(t_renderer, secondi(t0, orologio::now()));
        }
        std::printf("finestra %s %d %d %.6f %.6f\n", vp.nome, w, h, t_finestra, t_renderer);
        std::fflush(stdout);
    }
    return true;
}

int main(int argc, char** argv) {
    int ripeti = 3;
    bool solo_piccolo = false;
    int passate_w = 0, passate_h = 0, iterazioni_w = 0, iterazioni_h = 0, finestra_w = 0, finestra_h = 0;
    std::vector<int> conti_threads = {0, 1};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--ripeti") && i + 1 < argc) ripeti = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--solo-piccolo")) solo_piccolo = true;
        else if (!std::strcmp(argv[i], "--solo-unita")) {
            std::printf("%s\n", nome_variante(variante_in_uso()).c_str());
            return 0;
        } else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
            conti_threads.clear();
            for (const char* t = argv[++i]; *t;) {
                char* fine = nullptr;
                const long n = std::strtol(t, &fine, 10);
                if (fine == t || n < 0 || n > 4096) {
                    std::fprintf(stderr, "--threads N,N,...: thread counts (0: every core)\n");
                    return 1;
                }
                conti_threads.push_back(static_cast<int>(n));
                t = *fine == ',' ? fine + 1 : fine;
            }
        } else if (!std::strcmp(argv[i], "--iterazioni") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &iterazioni_w, &iterazioni_h) != 2 || iterazioni_w < 2 ||
                iterazioni_h < 2) {
                std::fprintf(stderr, "--iterazioni WxH: a size of at least 2x2\n");
                return 1;
            }
        } else if (!std::strcmp(argv[i], "--finestra") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &finestra_w, &finestra_h) != 2 || finestra_w < 10 || finestra_h < 10) {
                std::fprintf(stderr, "--finestra WxH: a size of at least 10x10\n");
                return 1;
            }
        } else if (!std::strcmp(argv[i], "--passate") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &passate_w, &passate_h) != 2 || passate_w < 10 || passate_h < 10) {
                std::fprintf(stderr, "--passate WxH: a size of at least 10x10\n");
                return 1;
            }
        }
    }
    if (finestra_w) return passate_finestra(argc, argv, finestra_w, finestra_h, ripeti) ? 0 : 1;
    if (passate_w) return solo_passate(passate_w, passate_h, ripeti, conti_threads) ? 0 : 1;
    if (iterazioni_w) {
        // the counts of every sample (the fast computer gives the plain ones)
        const geometria g = geometria_area(iterazioni_w, iterazioni_h);
        const auto veloce = calcolatore_veloce(0);
        std::vector<vista_prova> tutte(std::begin(viste), std::end(viste));
        tutte.push_back(vista_profonda);
        for (const vista_prova& vp : tutte) {
            const vista_righe v{vp.centrox, vp.centroy, vp.ingr, 0, 0, g.xmin, g.xmax};
            std::printf("iterazioni %s %llu\n", vp.nome,
                        static_cast<unsigned long long>(iterazioni_semplici(conta_area(*veloce, v, g))));
        }
        return 0;
    }
    long mem[4] = {0, 0, 0, 0};
    const bool mem_ok = memoria_passata(mem);

    std::printf("vector unit: %s; threads: %d (all cores)\n", nome_variante(variante_in_uso()).c_str(),
                threads_disponibili());
    bool tutto_esatto = true;
    struct misura {
        int w, h;
    };
    std::vector<misura> misure = {{480, 400}};
    if (!solo_piccolo) misure.push_back({1600, 1200});

    for (const misura& ms : misure) {
        const geometria g = geometria_area(ms.w, ms.h);
        std::printf("\n== %d x %d ==\n", ms.w, ms.h);
        std::printf("counts only        plain s   fast 1 s   fast all s   1-thr x   all x   plain Git/s  fast1 Glane-it/s  all Glane-it/s\n");
        std::vector<passata> semplici;
        for (const vista_prova& vp : viste) {
            const vista_righe v{vp.centrox, vp.centroy, vp.ingr, 0, 0, g.xmin, g.xmax};
            std::vector<std::int16_t> attesi, avuti;
            const double t_semplice = migliore(1, [&] { attesi = conta_area(*calcolatore_semplice(), v, g); });
            std::uint64_t corsie = 0;
            const double t_uno = migliore(ripeti, [&] { corsie = conta_kernel(v, g, avuti); });
            tutto_esatto = tutto_esatto && avuti == attesi;
            const auto veloce = calcolatore_veloce(0);
            const double t_tutti = migliore(ripeti, [&] { avuti = conta_area(*veloce, v, g); });
            tutto_esatto = tutto_esatto && avuti == attesi;
            const double it = static_cast<double>(iterazioni_semplici(attesi));
            std::printf("  %-14s %9.4f  %9.4f  %11.4f  %8.1f  %6.1f  %11.2f  %17.2f  %14.2f\n", vp.nome, t_semplice, t_uno,
                        t_tutti, t_semplice / t_uno, t_semplice / t_tutti, it / t_semplice / 1e9,
                        static_cast<double>(corsie) / t_uno / 1e9, static_cast<double>(corsie) / t_tutti / 1e9);
        }
        std::printf("whole pass         plain s   fast 1 s   fast all s   1-thr x   all x   recolour ms  worst row ms (all, render)\n");
        for (const vista_prova& vp : viste) {
            const passata ps = esegui_passata(ms.w, ms.h, vp, calcolatore_semplice(), 1);
            passata p1{1e300, 1e300, 0, {}};
            for (int i = 0; i < ripeti; ++i) {
                const passata p = esegui_passata(ms.w, ms.h, vp, calcolatore_veloce(1), 1);
                p1.tempo = std::min(p1.tempo, p.tempo);
                tutto_esatto = tutto_esatto && p.celle == ps.celle;
            }
            const passata pa = esegui_passata(ms.w, ms.h, vp, nullptr, ripeti);
            tutto_esatto = tutto_esatto && pa.celle == ps.celle;
            std::printf("  %-14s %9.4f  %9.4f  %11.4f  %8.1f  %6.1f  %11.1f  %18.2f\n", vp.nome, ps.tempo, p1.tempo,
                        pa.tempo, ps.tempo / p1.tempo, ps.tempo / pa.tempo, pa.ricolore * 1e3, pa.attesa_massima * 1e3);
        }
    }
    if (!solo_piccolo) passata_finestra(argc, argv, ripeti);
    if (mem_ok) {
        std::printf("\npeak memory (getrusage) of a render and recolour at 1600 x 1200, all cores: %ld KiB =\n"
                    "  %ld at start + %ld the picture + %ld the engine and its grid + %ld the passes\n"
                    "  (the last: code first run, threads, rows ahead, per-column tables)\n",
                    mem[3], mem[0], mem[1] - mem[0], mem[2] - mem[1], mem[3] - mem[2]);
    }
    std::printf("grid 1601 x 1201 x 2 bytes: %ld KiB; picture 1600 x 1200 x 4 bytes: %ld KiB\n", 1601L * 1201 * 2 / 1024,
                1600L * 1200 * 4 / 1024);
    std::printf("peak memory of this whole benchmark (its own count buffers included): %ld KiB\n", picco_kb());
    std::printf("every fast count equal to the plain one: %s\n", tutto_esatto ? "yes" : "NO");
    return tutto_esatto ? 0 : 1;
}
