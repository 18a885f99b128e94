#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user waits for, timed in one run (by hand, never by CTest).

  1. the whole quintavelo-render process with --save, at 1600 x 1200, for four
     views, on all threads and on one, against the plain loop in the same run;
  2. the same at 3200 x 2400 and 6400 x 4800, and each size's time against the
     previous one's;
  3. the pass alone in one process (quintavelo_bench --passate): the sweep, its
     longest wait between two yields, and the renderer's own pass;
  4. the real window on an X display (Xvfb): from the press to the closing
     beep, the longest wait between two yields, the peak memory, and its
     pixels against the renderer's picture, at 1600 x 1200 (three views)
     and 3200 x 2400;
  5. thread scaling 1, 2, 4, 8, all, of the whole process and of the pass,
     without and with a second render running beside; the window with it;
  6. quintavelo_bench itself: the counts alone and the whole pass in one
     process, each fast count checked against the plain one.

Each figure is printed beside its target, met or not, and a summary of the
targets ends the run. Run through scripts/bench.sh, which builds first.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

QUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, QUI)

# name, centre x, centre y, magnification
VISTE = [
    ("classic", "-0.5", "0", "1"),
    ("inside", "-0.1", "0", "8"),
    ("boundary", "-0.743643887037151", "0.131825904205330", "10000"),
    ("deep", "-0.743643887037151", "0.131825904205330", "400000"),
]
# the least speed-up over the plain loop, whole process: all threads, one thread
OBIETTIVI = {"classic": (25, 10), "inside": (120, 60), "boundary": (25, 5), "deep": (40, 6)}
DIMENSIONI = [(1600, 1200), (3200, 2400), (6400, 4800)]
CRESCITA_MASSIMA = 5.0    # each size (four times the pixels) at most 5x the previous
FINESTRA_MASSIMA = 1.5    # window press-to-beep against the renderer's pass
RUMORE = 0.05             # a whole process run to run on a shared virtual machine: "slower" means beyond this


def esito(ok):
    return "met" if ok else "NOT MET"


def carico():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def _tempi_cpu():
    with open("/proc/stat") as f:
        v = [int(x) for x in f.readline().split()[1:]]
    return sum(v), v[3] + v[4], v[7]   # all, idle + waiting for I/O, stolen by the host


def occupate(secondi=1.0):
    """CPUs busy over the next `secondi` (whoever keeps them busy, the host's steal included), and of those
    the CPUs' worth the host took for itself (steal)."""
    t0, i0, r0 = _tempi_cpu()
    time.sleep(secondi)
    t1, i1, r1 = _tempi_cpu()
    tutti = max(1, t1 - t0)
    return (1 - (i1 - i0) / tutti) * os.cpu_count(), (r1 - r0) / tutti * os.cpu_count()


def stato_macchina(attendi=None, limite=120):
    """The machine's load, printed at the head of each section; with attendi, first waits (up to limite s)
    until fewer than attendi CPUs are busy."""
    atteso = 0.0
    n, rubate = occupate()
    if attendi is not None:
        inizio = time.perf_counter()
        while n >= attendi and time.perf_counter() - inizio < limite:
            n, rubate = occupate(2.0)
        atteso = time.perf_counter() - inizio
    testo = "machine: %.1f of %d CPUs busy with other work in the last second (%.1f taken by the host), load" \
            " average %s" % (n, os.cpu_count(), rubate, carico())
    if attendi is not None:
        testo += " (waited %.0f s for fewer than %g busy%s)" % (atteso, attendi, "" if n < attendi else
                                                                   ": gave up")
    return testo


class banco:
    def __init__(self, a):
        self.a = a
        self.build = os.path.abspath(a.build)
        self.render = os.path.join(self.build, "tools", "quintavelo-render")
        self.app = os.path.join(self.build, "app", "quintavelo")
        self.bench = os.path.join(self.build, "bench", "quintavelo_bench")
        for p in (self.render, self.bench):
            if not os.access(p, os.X_OK):
                sys.exit("missing %s: build first (scripts/bench.sh does)" % p)
        # on the build's own disk, where a user's files would go, not in a RAM disk
        self.cartella = tempfile.mkdtemp(prefix="bench-", dir=self.build)
        self.viste = {}
        for nome, cx, cy, ingr in VISTE:
            p = os.path.join(self.cartella, nome + ".qvl")
            with open(p, "w") as f:
                f.write(" %s %s %s\n 0 0 1\n 255 255 255\n 255 255 255\n 0 0 0\n 3 4.3 5.3\n 1 100 100\n"
                        % (ingr, cx, cy))
            self.viste[nome] = p
        self.risultati = {}
        self.tutti_threads = len(os.sched_getaffinity(0))

    def chiudi(self):
        shutil.rmtree(self.cartella, ignore_errors=True)

    # --- one process -------------------------------------------------------

    def processo(self, argv, limite=600):
        """Wall seconds and peak resident KiB of one run; exits on failure."""
        with open(os.path.join(self.cartella, "stderr"), "w+") as err:
            t0 = time.perf_counter()
            p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=err)
            # a blocking wait (no polling delay), with a timer that ends a run gone astray
            guardia = threading.Timer(limite, p.kill)
            guardia.start()
            _, stato, uso = os.wait4(p.pid, 0)
            t1 = time.perf_counter()
            guardia.cancel()
            if os.WIFSIGNALED(stato) and os.WTERMSIG(stato) == 9:
                sys.exit("time-out after %d s: %s" % (limite, " ".join(argv)))
            p.returncode = os.waitstatus_to_exitcode(stato)
            if p.returncode != 0:
                err.seek(0)
                sys.exit("failed (%d): %s\n%s" % (p.returncode, " ".join(argv), err.read()))
        self.cpu_ultimo = uso.ru_utime + uso.ru_stime
        return t1 - t0, uso.ru_maxrss

    def rendi(self, vista, w, h, threads=None, semplice=False, uscita="out", salva=True):
        argv = [self.render, "--size", "%dx%d" % (w, h), "--load", self.viste[vista]]
        if salva:
            argv += ["--save", os.path.join(self.cartella, uscita + ".qvl")]
        if semplice:
            argv.append("--semplice")
        elif threads:
            argv += ["--threads", str(threads)]
        return self.processo(argv)

    def migliore(self, n, *args, **kw):
        tempi, picco = [], 0
        for _ in range(n):
            t, kb = self.rendi(*args, **kw)
            tempi.append(t)
            picco = max(picco, kb)
        return min(tempi), statistics.median(tempi), picco

    def picture(self, uscita):
        with open(os.path.join(self.cartella, uscita + ".bmp"), "rb") as f:
            return f.read()

    # --- sections ----------------------------------------------------------

    def macchina(self):
        info = {}
        out = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        for riga in out.splitlines():
            if ":" in riga:
                k, v = riga.split(":", 1)
                info[k.strip()] = v.strip()
        flags = info.get("Flags", "").split()
        mhz = ""
        try:
            with open("/proc/cpuinfo") as f:
                for riga in f:
                    if riga.startswith("cpu MHz"):
                        mhz = "%.2f GHz" % (float(riga.split(":")[1]) / 1000)
                        break
        except OSError:
            pass
        vettore = subprocess.run([self.bench, "--solo-unita"], capture_output=True, text=True).stdout.strip()
        m = {
            "cpu": info.get("Model name", "?"),
            "cpus": info.get("CPU(s)", "?"),
            "threads_per_core": info.get("Thread(s) per core", "?"),
            "hypervisor": info.get("Hypervisor vendor", "none"),
            "clock": mhz,
            "avx2": "avx2" in flags,
            "avx512": "avx512f" in flags,
            "affinity": self.tutti_threads,
            "memory_gib": round(os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE") / 2**30, 1),
            "vector_unit": vettore,
            "load_at_start": carico(),
        }
        self.risultati["machine"] = m
        print("machine: %s, %s CPUs (%s thread per core), %s, hypervisor %s; AVX2 %s, AVX-512 %s; %.1f GiB"
              % (m["cpu"], m["cpus"], m["threads_per_core"], m["clock"], m["hypervisor"],
                 "yes" if m["avx2"] else "no", "yes" if m["avx512"] else "no", m["memory_gib"]))
        print("this process may run on %d CPUs; vector unit in use: %s" % (m["affinity"], vettore or "?"))
        print(stato_macchina())
        t = min(self.processo(["/bin/true"])[0] for _ in range(20))
        print("starting and reaping a process from this script costs %.1f ms (best of 20; included in every time"
              " below)" % (t * 1e3))

    def processo_intero(self):
        n = self.a.ripeti
        w, h = DIMENSIONI[0]
        print("\n== whole quintavelo-render process with --save, %d x %d (best of %d; plain loop: best of %d) =="
              % (w, h, n, self.a.ripeti_semplice))
        print(stato_macchina(self.a.attendi))
        out = subprocess.run([self.bench, "--iterazioni", "%dx%d" % (w, h)], capture_output=True, text=True,
                             timeout=600).stdout.split("\n")
        iterazioni = {p[1]: int(p[2]) for p in (r.split() for r in out) if len(p) == 3 and p[0] == "iterazioni"}
        print("%-9s %8s %6s %7s %9s %9s %8s %8s %9s %9s   %s" % (
            "view", "plain s", "cpu %", "G it/s", "all s", "1 thr s", "all x", "1 thr x", "target", "target",
            "bytes"))
        print("%-9s %8s %6s %7s %9s %9s %8s %8s %9s %9s" % ("", "", "", "plain", "", "", "", "", "all", "1 thr"))
        righe = {}
        for nome, *_ in VISTE:
            tp, cpu_p = 1e300, 0
            for _ in range(self.a.ripeti_semplice):
                t, _ = self.rendi(nome, w, h, semplice=True, uscita="semplice")
                if t < tp:
                    tp, cpu_p = t, self.cpu_ultimo
            ta, ma, kb = self.migliore(n, nome, w, h, uscita="tutti")
            t1, m1, _ = self.migliore(n, nome, w, h, threads=1, uscita="uno")
            uguali = self.picture("semplice") == self.picture("tutti") == self.picture("uno")
            oa, o1 = OBIETTIVI[nome]
            xa, x1 = tp / ta, tp / t1
            righe[nome] = {"plain": tp, "plain_cpu": cpu_p, "all": ta, "all_median": ma, "one": t1, "one_median": m1,
                           "all_x": xa, "one_x": x1, "target_all": oa, "target_one": o1,
                           "met_all": xa >= oa, "met_one": x1 >= o1, "same_bytes": uguali, "peak_kib": kb}
            ritmo = iterazioni.get(nome, 0) / max(cpu_p, 1e-9) / 1e9
            righe[nome]["plain_rate"] = ritmo
            print("%-9s %8.3f %6.0f %7.3f %9.4f %9.4f %8.1f %8.1f %5.0fx %-3s %5.0fx %-3s   %s" % (
                nome, tp, 100 * cpu_p / tp, ritmo, ta, t1, xa, x1, oa, "ok" if xa >= oa else "NO", o1, "ok" if x1 >= o1 else "NO",
                "same" if uguali else "DIFFER"))
        self.risultati["process_1600"] = righe
        print("  (cpu %: the plain loop's processor time against its wall time, well below 100 when other work"
              " took its CPU; G it/s: its iterations per second of processor time, lower when other work shares"
              " the physical cores or the host)")
        # where the fixed costs go
        fissi = {
            "start-up and exit (2 x 2, no --save)": self.migliore(n, "classic", 2, 2, salva=False)[0],
            "the same with --save (two tiny files written durably)": self.migliore(n, "classic", 2, 2)[0],
            "classic %d x %d, all threads, no --save" % (w, h): self.migliore(n, "classic", w, h, salva=False)[0],
            "classic %d x %d, all threads, with --save" % (w, h): righe["classic"]["all"],
        }
        print("fixed costs (best of %d):" % n)
        for k, v in fissi.items():
            print("  %-58s %8.1f ms" % (k, v * 1e3))
        self.risultati["fixed_costs"] = fissi
        for nome, r in righe.items():
            print("  %-9s all threads %s (%.1fx of %gx), one thread %s (%.1fx of %gx)" % (
                nome, esito(r["met_all"]), r["all_x"], r["target_all"], esito(r["met_one"]), r["one_x"],
                r["target_one"]))

    def dimensioni(self):
        n = self.a.ripeti
        print("\n== whole process at three sizes (best of %d; %d x %d: best of %d) ==" % (
            n, *DIMENSIONI[-1], max(1, n // 2)))
        print(stato_macchina(self.a.attendi))
        tab = {}
        prima = self.risultati.get("process_1600", {})
        for w, h in DIMENSIONI:
            ripeti = n if w * h < 6400 * 4800 else max(1, n // 2)
            for nome, *_ in VISTE:
                if (w, h) == DIMENSIONI[0] and nome in prima:
                    r = prima[nome]
                    tab[(w, h, nome)] = (r["all"], r["one"], r["peak_kib"])
                    continue
                ta, _, kb = self.migliore(ripeti, nome, w, h, uscita="tutti")
                t1, _, _ = self.migliore(ripeti, nome, w, h, threads=1, uscita="uno")
                if self.picture("tutti") != self.picture("uno"):
                    print("  %s %d x %d: the pictures of all threads and one thread DIFFER" % (nome, w, h))
                tab[(w, h, nome)] = (ta, t1, kb)
        print("%-9s %-11s %9s %9s %7s %7s %10s" % ("view", "size", "all s", "1 thr s", "all /", "1 thr /",
                                                   "peak MiB"))
        righe = []
        for nome, *_ in VISTE:
            for i, (w, h) in enumerate(DIMENSIONI):
                ta, t1, kb = tab[(w, h, nome)]
                if i:
                    pa, p1, _ = tab[(*DIMENSIONI[i - 1], nome)]
                    ra, r1 = ta / pa, t1 / p1
                    ok = ra <= CRESCITA_MASSIMA and r1 <= CRESCITA_MASSIMA
                    print("%-9s %-11s %9.4f %9.4f %6.2fx %6.2fx %10.1f  %s" % (
                        nome, "%dx%d" % (w, h), ta, t1, ra, r1, kb / 1024,
                        "%s (at most %gx)" % (esito(ok), CRESCITA_MASSIMA)))
                else:
                    ra = r1 = None
                    ok = True
                    print("%-9s %-11s %9.4f %9.4f %7s %7s %10.1f" % (nome, "%dx%d" % (w, h), ta, t1, "", "",
                                                                     kb / 1024))
                righe.append({"view": nome, "w": w, "h": h, "all": ta, "one": t1, "all_ratio": ra,
                              "one_ratio": r1, "met": ok, "peak_kib": kb})
        self.risultati["sizes"] = righe

    def passate(self):
        print("\n== the renderer's pass alone, in one process (quintavelo_bench; best of %d) ==" % self.a.ripeti)
        print(stato_macchina(self.a.attendi))
        righe = []
        for w, h in DIMENSIONI[:2]:
            righe += self.passate_in_processo(w, h, [0, 1])
        print("%-9s %-11s %8s %9s %11s %14s %11s %19s" % ("view", "size", "threads", "sweep s", "renderer s",
                                                          "worst wait ms", "at yield", "worst but first ms"))
        for r in righe:
            print("%-9s %-11s %8d %9.4f %11s %14.2f %5d/%-5d %19.2f" % (
                r["view"], "%dx%d" % (r["w"], r["h"]), r["threads"], r["sweep"],
                "%.4f%s" % (r["renderer"], "" if r["renderer_parallel"] else " (sweep)"), r["worst_wait_ms"],
                r["worst_row"], r["rows"], r["worst_but_first_ms"]))
        print("  sweep: the row-by-row pass through the off-screen surface, as the window does it; renderer: the"
              " pass as quintavelo-render runs it (finished on every core); waits are the sweep's. Each pass on a"
              " fresh engine and picture, as in a new process: the wait before the first yield holds the set-up"
              " of the grid and the picture.")
        self.risultati["passes"] = righe

    def passate_in_processo(self, w, h, conti):
        out = subprocess.run([self.bench, "--passate", "%dx%d" % (w, h), "--ripeti", str(self.a.ripeti),
                              "--threads", ",".join(map(str, conti))], capture_output=True, text=True, timeout=1800)
        if out.returncode != 0:
            sys.exit("quintavelo_bench --passate failed (%d):\n%s%s" % (out.returncode, out.stdout, out.stderr))
        righe = []
        for riga in out.stdout.splitlines():
            p = riga.split()
            if p and p[0] == "passata":
                righe.append({"view": p[1], "w": int(p[2]), "h": int(p[3]), "threads": int(p[4]),
                              "sweep": float(p[5]), "worst_wait_ms": float(p[6]), "worst_row": int(p[7]),
                              "rows": int(p[8]), "worst_but_first_ms": float(p[9]),
                              "renderer": abs(float(p[10])), "renderer_parallel": float(p[10]) > 0})
        return righe

    def passata(self, vista, w, h, threads, quale="renderer"):
        for r in self.risultati.get("passes", []):
            if (r["view"], r["w"], r["h"]) == (vista, w, h) and (r["threads"] == 1) == (threads == 1):
                return r[quale]
        return None

    def conti(self):
        print("\n== quintavelo_bench: counts alone and whole passes in one process (best of %d) ==" % self.a.ripeti)
        print(stato_macchina(self.a.attendi), flush=True)
        r = subprocess.run([self.bench, "--ripeti", str(self.a.ripeti)], timeout=1800)
        self.risultati["counts_exact"] = r.returncode == 0
        if r.returncode != 0:
            print("quintavelo_bench: a fast count differs from the plain one, or it failed (%d)" % r.returncode)

    # --- the window ----------------------------------------------------------

    def finestra(self, sotto_carico=False):
        import finestra_x
        mancano = [p for p in ("Xvfb", "xdotool", "import") if not shutil.which(p)]
        if mancano or not os.access(self.app, os.X_OK):
            print("\n== window on Xvfb: not measured (missing: %s) ==" % ", ".join(mancano or [self.app]))
            return
        n = self.a.ripeti
        chiave = "window_loaded" if sotto_carico else "window"
        print("\n== the real window (%s) on Xvfb, no window manager: Shift+press at the centre pixel"
              " (the same view again) to the closing beep (%d presses%s) ==" % (
                  os.path.relpath(self.app), n, "; a second render running all the while" if sotto_carico
                  else ""))
        print(stato_macchina(None if sotto_carico else self.a.attendi))
        # (size, view): the view typed into the coordinate fields before its presses
        casi = [(DIMENSIONI[0], "classic"), (DIMENSIONI[0], "boundary"), (DIMENSIONI[0], "deep"),
                (DIMENSIONI[1], "classic")]
        if sotto_carico:
            casi = [casi[0], casi[3]]
        righe = []
        x = xvfb(self.cartella, 3300, 2500)
        try:
            x.avvia()
            env = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.cartella)
            log = open(os.path.join(self.cartella, "app.log"), "w")
            app = subprocess.Popen([self.app], env=env, stdout=log, stderr=log)
            try:
                win = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                      "^QUINTAVELO$"], env=env, capture_output=True, text=True).stdout.split()
                if not win:
                    print("  the window did not show within 20 s; not measured")
                    return
                win = int(win[0])
                d = finestra_x.display_x(x.display)
                try:
                    vista_ora, misura_ora = "classic", None
                    for (w, h), vista in casi:
                        if misura_ora != (w, h):
                            if not self._dimensiona(d, env, win, w, h):
                                break
                            if misura_ora:
                                # A press takes its point in the last picture's coordinates: the first one
                                # after a resize moves the centre. Draw once at the new size, then type the
                                # view again.
                                d.quiete(win)
                                d.premi_e_attendi(win, w // 2, h // 2, 2, limite=120, ping=False)
                                vista_ora = None
                        misura_ora = (w, h)
                        if vista != vista_ora:
                            self._scrivi_vista(env, win, vista)
                            vista_ora = vista
                        if not d.quiete(win):
                            print("  the window does not answer pings; not measured")
                            break
                        r = self._premi(d, win, w, h, n, app.pid)
                        if r is None:
                            break
                        r["view"] = vista
                        r["same_picture"] = self._stessa_immagine(env, win, vista, w, h)
                        passo = self.passata(vista, w, h, 0)
                        if passo:
                            r["pass"] = passo
                            r["ratio"] = r["best"] / passo
                            r["ratio_median"] = r["median"] / passo
                            r["sweep"] = self.passata(vista, w, h, 0, "sweep")
                            r["ratio_sweep"] = r["best"] / r["sweep"]
                        righe.append(r)
                finally:
                    d.chiudi()
            finally:
                app.terminate()
                try:
                    app.wait(5)
                except subprocess.TimeoutExpired:
                    app.kill()
                    app.wait()
                log.close()
        finally:
            x.ferma()
        print("%-9s %-10s %8s %8s %8s %7s %7s %7s %7s %7s %10s %8s %s" % (
            "view", "size", "best s", "median s", "pass s", "best /", "median /", "best /", "worst", "p99",
            "waits >3ms", "peak MiB", "picture"))
        print("%-9s %-10s %8s %8s %8s %7s %7s %7s %7s %7s %10s %8s %s" % (
            "", "", "", "", "", "pass", "pass", "sweep", "wait ms", "wait ms", "per render", "", "as renderer's"))
        for r in righe:
            print("%-9s %-10s %8.4f %8.4f %8s %7s %7s %7s %7.2f %7.2f %10.1f %8.1f %s" % (
                r["view"], "%dx%d" % (r["w"], r["h"]), r["best"], r["median"],
                "%.4f" % r["pass"] if "pass" in r else "-", "%.2fx" % r["ratio"] if "ratio" in r else "-",
                "%.2fx" % r["ratio_median"] if "ratio" in r else "-",
                "%.2fx" % r["ratio_sweep"] if "ratio" in r else "-", r["worst_wait_ms"] or 0,
                r["p99_wait_ms"] or 0, r["waits_over_3ms"], r["peak_kib"] / 1024,
                {True: "same", False: "DIFFERS", None: "-"}[r["same_picture"]]))
        for r in righe:
            if "ratio" in r:
                print("  %s %dx%d: press to beep %.2fx the renderer's pass (all threads): %s (at most %gx)" % (
                    r["view"], r["w"], r["h"], r["ratio"], esito(r["ratio"] <= FINESTRA_MASSIMA),
                    FINESTRA_MASSIMA))
        if righe:
            print("  the first beep, at the press, came %.1f ms after it; a wait is a ping's round trip, answered"
                  " in the event pump; median press to beep with pings in flight: %s s" % (
                      righe[0]["first_beep_ms"], ", ".join("%.4f" % r["median_with_pings"] for r in righe)))
            print("  pass: the renderer's own pass (all threads, in one process); sweep: the off-screen row-by-row"
                  " pass the window's pass matches step by step")
            print("  picture: the window's screen pixels right of the command panel against the renderer's BMP of"
                  " the same view and size")
        self.risultati[chiave] = righe

    def _dimensiona(self, d, env, win, w, h):
        subprocess.run(["xdotool", "windowmove", str(win), "0", "0", "windowsize", str(win), str(w), str(h)],
                       env=env, check=True)
        fine = time.perf_counter() + 10
        while d.origine(win)[2:] != (w, h) and time.perf_counter() < fine:
            time.sleep(0.05)
        if d.origine(win)[2:] != (w, h):
            print("  the window's client area is %s, not %d x %d; not measured" % (d.origine(win)[2:], w, h))
            return False
        return True

    # where the coordinate fields sit in the command panel, from the client area's top-left corner
    CAMPI = {"ingr": (300, 73), "centrox": (300, 113), "centroy": (300, 153)}

    def _scrivi_vista(self, env, win, vista):
        _, cx, cy, ingr = next(v for v in VISTE if v[0] == vista)
        for campo, testo in (("ingr", ingr), ("centrox", cx), ("centroy", cy)):
            px, py = self.CAMPI[campo]
            subprocess.run(["xdotool", "mousemove", "--window", str(win), str(px), str(py), "click", "1",
                            "key", "ctrl+a"], env=env, check=True)
            subprocess.run(["xdotool", "type", "--delay", "5", "--", testo], env=env, check=True)
        time.sleep(0.2)

    def _premi(self, d, win, w, h, n, pid):
        # The first press draws the view for the first time: not counted. Then n presses timed alone, and n
        # more with pings in flight for the waits (answering them costs a little).
        tempi, primi, giri, tempi_ping = [], [], [], []
        for i in range(2 * n + 1):
            con_ping = i > n
            r = d.premi_e_attendi(win, w // 2, h // 2, 2, limite=120, ping=con_ping)
            if r["tempo"] is None:
                print("  press %d: %d beeps within 120 s; not measured" % (i, len(r["bip"])))
                return None
            if con_ping:
                tempi_ping.append(r["tempo"])
                giri += r["giri"]
            elif i:
                tempi.append(r["tempo"])
                primi.append(r["primo_bip"])
            d.quiete(win)
        picco = 0
        with open("/proc/%d/status" % pid) as f:
            for riga in f:
                if riga.startswith("VmHWM:"):
                    picco = int(riga.split()[1])
        giri.sort()
        return {"w": w, "h": h, "best": min(tempi), "median": statistics.median(tempi), "worst": max(tempi),
                "first_beep_ms": statistics.median(primi) * 1e3, "pings": len(giri),
                "worst_wait_ms": giri[-1] * 1e3 if giri else None,
                "p99_wait_ms": giri[int(0.99 * (len(giri) - 1))] * 1e3 if giri else None,
                "median_with_pings": statistics.median(tempi_ping),
                "waits_over_3ms": sum(1 for g in giri if g > 0.003) / max(1, len(tempi_ping)),
                "waits_over_16ms": sum(1 for g in giri if g > 0.016) / max(1, len(tempi_ping)),
                "peak_kib": picco}

    def _stessa_immagine(self, env, win, vista, w, h):
        """The window's pixels right of the command panel against the renderer's BMP (None: not compared)."""
        sinistra = 500
        self.rendi(vista, w, h, uscita="riferimento")
        bmp = self.picture("riferimento")
        inizio = int.from_bytes(bmp[10:14], "little")
        bw, bh = int.from_bytes(bmp[18:22], "little", signed=True), int.from_bytes(bmp[22:26], "little", signed=True)
        if (bw, bh) != (w, h) or bmp[28] != 24:
            return None
        passo = (3 * w + 3) // 4 * 4
        schermo = subprocess.run(["import", "-silent", "-window", str(win), "-crop",
                                  "%dx%d+%d+0" % (w - sinistra, h, sinistra), "-depth", "8", "rgb:-"],
                                 env=env, capture_output=True).stdout
        if len(schermo) != 3 * (w - sinistra) * h:
            return None
        for y in range(h):
            riga = bmp[inizio + (h - 1 - y) * passo + 3 * sinistra: inizio + (h - 1 - y) * passo + 3 * w]
            rgb = bytearray(len(riga))
            rgb[0::3], rgb[1::3], rgb[2::3] = riga[2::3], riga[1::3], riga[0::3]
            if rgb != schermo[3 * (w - sinistra) * y: 3 * (w - sinistra) * (y + 1)]:
                return False
        return True

    # --- scaling under load --------------------------------------------------

    def scala(self, sotto_carico):
        n = self.a.ripeti
        w, h = DIMENSIONI[0]
        conti = sorted({1, 2, 4, 8, self.tutti_threads})
        print("\n== thread scaling%s: %d x %d, whole process (median of %d, best in brackets) ==" % (
            " under load, while a second render (boundary, all threads) runs in a loop beside" if sotto_carico
            else " (no load of this benchmark's own)", w, h, n))
        sfondo = carico_di_fondo(self, w, h) if sotto_carico else None
        if sfondo:
            sfondo.avvia()
        try:
            time.sleep(0.5)
            print(stato_macchina(None if sotto_carico else self.a.attendi))
            tempi = {(v, t): [] for v, *_ in VISTE for t in conti}
            for _ in range(n):   # interleaved, so that a burst of other load spreads over every count
                for nome, *_ in VISTE:
                    for t in conti:
                        tempi[(nome, t)].append(self.rendi(nome, w, h, threads=t, uscita="scala")[0])
            passate = self.passate_in_processo(w, h, conti)
        finally:
            if sfondo:
                sfondo.ferma()
        print("%-9s" % "view" + "".join("%16s" % ("%d thr s" % t) for t in conti)
              + "   more threads never slower (by more than %d %%)" % round(RUMORE * 100))
        righe = {}
        for nome, *_ in VISTE:
            med = [statistics.median(tempi[(nome, t)]) for t in conti]
            best = [min(tempi[(nome, t)]) for t in conti]
            ok = all(med[i + 1] <= med[i] * (1 + RUMORE) for i in range(len(med) - 1))
            print("%-9s" % nome + "".join("%16s" % ("%.4f (%.4f)" % (m, b)) for m, b in zip(med, best))
                  + "   " + esito(ok))
            righe[nome] = {"threads": conti, "median": med, "best": best, "met": ok}
        print("the pass alone, in one process (best of %d): the renderer's pass; the sweep" % n)
        print("%-9s" % "view" + "".join("%16s" % ("%d thr s" % t) for t in conti))
        for nome, *_ in VISTE:
            per = {r["threads"]: r for r in passate if r["view"] == nome}
            for quale in ("renderer", "sweep"):
                serie = [per[t][quale] for t in conti if t in per]
                ok = all(serie[i + 1] <= serie[i] * (1 + RUMORE) for i in range(len(serie) - 1))
                print("%-9s" % (nome if quale == "renderer" else "") + "".join("%16.4f" % x for x in serie)
                      + "   %s %s" % (quale, esito(ok)))
                righe[nome]["pass_" + quale] = serie
                righe[nome]["pass_" + quale + "_met"] = ok
        if sfondo:
            print("  the second render ran %d times meanwhile" % sfondo.volte)
        self.risultati["scaling_loaded" if sotto_carico else "scaling_quiet"] = righe

    def sommario(self):
        r = self.risultati
        righe = []
        for nome, v in r.get("process_1600", {}).items():
            righe.append(("whole process 1600x1200, %s, all threads" % nome, "%.1fx" % v["all_x"],
                          ">= %gx" % v["target_all"], v["met_all"]))
            righe.append(("whole process 1600x1200, %s, one thread" % nome, "%.1fx" % v["one_x"],
                          ">= %gx" % v["target_one"], v["met_one"]))
        for v in r.get("sizes", []):
            if v["all_ratio"] is not None:
                righe.append(("%dx%d against the size before, %s" % (v["w"], v["h"], v["view"]),
                              "%.2fx, %.2fx" % (v["all_ratio"], v["one_ratio"]), "<= %gx" % CRESCITA_MASSIMA,
                              v["met"]))
        for chiave, nome in (("window", "window"), ("window_loaded", "window under load")):
            for v in r.get(chiave, []):
                if "ratio" in v:
                    righe.append(("%s %dx%d %s, press to beep / pass" % (nome, v["w"], v["h"], v["view"]),
                                  "%.2fx (%.2fx the sweep)" % (v["ratio"], v["ratio_sweep"]),
                                  "<= %gx" % FINESTRA_MASSIMA, v["ratio"] <= FINESTRA_MASSIMA))
        for chiave, nome in (("scaling_quiet", "no load"), ("scaling_loaded", "under load")):
            for vista, v in r.get(chiave, {}).items():
                righe.append(("threads 1..%d never slower, %s, %s" % (v["threads"][-1], nome, vista),
                              " ".join("%.3f" % x for x in v["median"]), "none > +%d %%" % round(RUMORE * 100),
                              v["met"]))
                if "pass_renderer" in v:
                    righe.append(("  the same, renderer's pass alone", " ".join("%.3f" % x for x in v["pass_renderer"]),
                                  "none > +%d %%" % round(RUMORE * 100), v["pass_renderer_met"]))
        if not righe:
            return
        print("\n== targets ==")
        for cosa, misura, obiettivo, ok in righe:
            print("  %-60s %-36s %-15s %s" % (cosa, misura, obiettivo, esito(ok)))
        print("  %d of %d met" % (sum(1 for x in righe if x[3]), len(righe)))


class carico_di_fondo:
    """A second render (boundary view, all threads) over and over, until stopped."""

    def __init__(self, b, w, h):
        self.argv = [b.render, "--size", "%dx%d" % (w, h), "--load", b.viste["boundary"], "--save",
                     os.path.join(b.cartella, "fondo.qvl")]
        self.basta = threading.Event()
        self.volte = 0
        self.filo = threading.Thread(target=self._gira, daemon=True)

    def _gira(self):
        while not self.basta.is_set():
            subprocess.run(self.argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            self.volte += 1

    def avvia(self):
        self.filo.start()

    def ferma(self):
        self.basta.set()
        self.filo.join()


class xvfb:
    def __init__(self, cartella, w, h):
        self.cartella, self.schermo = cartella, "%dx%dx24" % (w, h)
        self.p = None
        self.display = None

    def avvia(self):
        r, wfd = os.pipe()
        self.p = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", self.schermo, "-nolisten",
                                   "tcp"], pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        testo = b""
        fine = time.perf_counter() + 10
        import select
        while b"\n" not in testo and time.perf_counter() < fine:
            if select.select([r], [], [], 0.1)[0]:
                pezzo = os.read(r, 64)
                if not pezzo:
                    break
                testo += pezzo
        os.close(r)
        if b"\n" not in testo:
            self.ferma()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + testo.decode().strip()

    def ferma(self):
        if self.p:
            self.p.terminate()
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()
            self.p = None


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    a.add_argument("--build", default=os.path.join(QUI, "..", "build"), help="the build folder (build/)")
    a.add_argument("--ripeti", type=int, default=5, help="runs of each fast measurement (5)")
    a.add_argument("--ripeti-semplice", type=int, default=2, help="runs of each plain-loop measurement (2)")
    tutte = ["processo", "dimensioni", "passate", "finestra", "scala", "finestra-carico", "conti"]
    a.add_argument("--solo", default=",".join(tutte),
                   help="the sections to run, comma-separated, of: %s (all)" % ", ".join(tutte))
    a.add_argument("--json", help="also write every figure to this file")
    a.add_argument("--attendi", type=float, metavar="CPUS",
                   help="before each section, wait (up to 2 minutes) until fewer than CPUS are busy")
    a = a.parse_args()
    a.ripeti = max(1, a.ripeti)
    a.ripeti_semplice = max(1, a.ripeti_semplice)
    sezioni = a.solo.split(",")
    if any(x not in tutte for x in sezioni):
        sys.exit("--solo: sections are %s" % ", ".join(tutte))
    b = banco(a)
    try:
        b.macchina()
        if "processo" in sezioni:
            b.processo_intero()
        if "dimensioni" in sezioni:
            b.dimensioni()
        if "passate" in sezioni or "finestra" in sezioni:
            b.passate()
        if "finestra" in sezioni:
            b.finestra()
        if "scala" in sezioni:
            b.scala(False)
            b.scala(True)
        if "finestra-carico" in sezioni:
            sfondo = carico_di_fondo(b, *DIMENSIONI[0])
            sfondo.avvia()
            try:
                b.finestra(sotto_carico=True)
            finally:
                sfondo.ferma()
        if "conti" in sezioni:
            b.conti()
        b.sommario()
        b.risultati["load_at_end"] = carico()
        print("\nload average at the end %s" % b.risultati["load_at_end"])
        if a.json:
            with open(a.json, "w") as f:
                json.dump(b.risultati, f, indent=1)
    finally:
        b.chiudi()


if __name__ == "__main__":
    main()
