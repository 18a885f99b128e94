# SPDX-License-Identifier: GPL-3.0-or-later
"""What every section of the benchmark shares: the views, the machine's description and load (with the waiting
of --attendi), timing one process, a second render as load, the targets' summary and the command line.

A section is a function of one argument, the bench (`banco`), listed in its module's SEZIONI under the name that
--solo takes; bench/README.md tells how to add one.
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

# name, centre x, centre y, magnification
VISTE = [
    ("classic", "-0.5", "0", "1"),
    ("inside", "-0.1", "0", "8"),
    ("boundary", "-0.743643887037151", "0.131825904205330", "10000"),
    ("deep", "-0.743643887037151", "0.131825904205330", "400000"),
]
DIMENSIONI = [(1600, 1200), (3200, 2400), (6400, 4800)]
RUMORE = 0.05             # a whole process run to run on a shared virtual machine: "slower" means beyond this


def scrivi_vista(percorso, cx, cy, ingr):
    """A parameter file of the view centred on (cx, cy) at magnification ingr, the colours of the default."""
    with open(percorso, "w") as f:
        f.write(" %s %s %s\n 0 0 1\n 255 255 255\n 255 255 255\n 0 0 0\n 3 4.3 5.3\n 1 100 100\n" % (ingr, cx, cy))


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
    """The programs under test, the views as parameter files, a scratch folder on the build's disk, the
    options, every figure so far (risultati, written by --json) and the targets met or not."""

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
            scrivi_vista(p, cx, cy, ingr)
            self.viste[nome] = p
        self.risultati = {}
        self.obiettivi = []
        self.tutti_threads = len(os.sched_getaffinity(0))

    def chiudi(self):
        shutil.rmtree(self.cartella, ignore_errors=True)

    def sezione(self, titolo, attendi=True):
        """A section's heading and the machine's load; waits first as --attendi says, unless the section
        makes load of its own."""
        print("\n== %s ==" % titolo)
        print(stato_macchina(self.a.attendi if attendi else None), flush=True)

    def obiettivo(self, cosa, misura, obiettivo, ok):
        """One target for the summary at the end: what, the figure, the target, met or not."""
        self.obiettivi.append((cosa, misura, obiettivo, bool(ok)))

    # --- one process -------------------------------------------------------

    def processo(self, argv, limite=600, ambiente=None):
        """Wall seconds and peak resident KiB of one run, with the variables of ambiente added to the
        environment; exits on failure."""
        env = dict(os.environ, **ambiente) if ambiente else None
        with open(os.path.join(self.cartella, "stderr"), "w+") as err:
            t0 = time.perf_counter()
            p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=err, env=env)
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

    def migliore_processo(self, n, argv):
        """The best wall seconds of n runs of argv."""
        return min(self.processo(argv)[0] for _ in range(n))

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

    def immagine(self, uscita):
        with open(os.path.join(self.cartella, uscita + ".bmp"), "rb") as f:
            return f.read()

    # --- the machine ---------------------------------------------------------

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
        t = self.migliore_processo(20, ["/bin/true"])
        print("starting and reaping a process from this script costs %.1f ms (best of 20; included in every time"
              " below)" % (t * 1e3))

    def sommario(self):
        if not self.obiettivi:
            return
        print("\n== targets ==")
        for cosa, misura, obiettivo, ok in self.obiettivi:
            print("  %-60s %-36s %-15s %s" % (cosa, misura, obiettivo, esito(ok)))
        print("  %d of %d met" % (sum(1 for x in self.obiettivi if x[3]), len(self.obiettivi)))
        self.risultati["targets"] = [{"what": c, "figure": m, "target": o, "met": ok}
                                     for c, m, o, ok in self.obiettivi]


class carico_di_fondo:
    """A second render (boundary view, all threads) over and over, until stopped; `with` runs it."""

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

    def __enter__(self):
        self.filo.start()
        return self

    def __exit__(self, *_):
        self.basta.set()
        self.filo.join()


def principale(*moduli):
    """The command line of one or more section modules: runs the sections asked for (all of them by
    default) in the modules' order, then the summary of targets."""
    sezioni = {}
    for m in moduli:
        sezioni.update(m.SEZIONI)
    tutte = list(sezioni)
    testa = moduli[0].__doc__ if len(moduli) == 1 else sys.modules["__main__"].__doc__
    a = argparse.ArgumentParser(description=testa, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--build", default=os.path.join(QUI, "..", "build"), help="the build folder (build/)")
    a.add_argument("--ripeti", type=int, default=5, help="runs of each fast measurement (5)")
    a.add_argument("--ripeti-semplice", type=int, default=2, help="runs of each plain-loop measurement (2)")
    a.add_argument("--solo", default=",".join(tutte),
                   help="the sections to run, comma-separated, of: %s (all)" % ", ".join(tutte))
    a.add_argument("--json", help="also write every figure to this file")
    a.add_argument("--attendi", type=float, metavar="CPUS",
                   help="before each section, wait (up to 2 minutes) until fewer than CPUS are busy")
    for m in moduli:
        if hasattr(m, "opzioni"):
            m.opzioni(a)
    a = a.parse_args()
    a.ripeti = max(1, a.ripeti)
    a.ripeti_semplice = max(1, a.ripeti_semplice)
    scelte = a.solo.split(",")
    if any(x not in tutte for x in scelte):
        sys.exit("--solo: sections are %s" % ", ".join(tutte))
    b = banco(a)
    try:
        b.macchina()
        for nome, sezione in sezioni.items():
            if nome in scelte:
                sezione(b)
        b.sommario()
        b.risultati["load_at_end"] = carico()
        print("\nload average at the end %s" % b.risultati["load_at_end"])
        if a.json:
            with open(a.json, "w") as f:
                json.dump(b.risultati, f, indent=1)
    finally:
        b.chiudi()
