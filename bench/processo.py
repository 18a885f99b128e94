#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole quintavelo-render process with --save at 1600 x 1200, for four views, on all threads and on one,
against the plain loop in the same run (the renderer's hidden --semplice); the three BMP files of each view the
same bytes; then where the fixed costs go.
"""

import subprocess
import sys

import comune
from comune import DIMENSIONI, VISTE, esito

# the least speed-up over the plain loop, whole process: all threads, one thread
OBIETTIVI = {"classic": (25, 10), "inside": (120, 60), "boundary": (25, 5), "deep": (40, 6)}


def processo(b):
    n = b.a.ripeti
    w, h = DIMENSIONI[0]
    b.sezione("whole quintavelo-render process with --save, %d x %d (best of %d; plain loop: best of %d)"
              % (w, h, n, b.a.ripeti_semplice))
    out = subprocess.run([b.bench, "--iterazioni", "%dx%d" % (w, h)], capture_output=True, text=True,
                         timeout=600).stdout.split("\n")
    iterazioni = {p[1]: int(p[2]) for p in (r.split() for r in out) if len(p) == 3 and p[0] == "iterazioni"}
    print("%-9s %8s %6s %7s %9s %9s %8s %8s %9s %9s   %s" % (
        "view", "plain s", "cpu %", "G it/s", "all s", "1 thr s", "all x", "1 thr x", "target", "target",
        "bytes"))
    print("%-9s %8s %6s %7s %9s %9s %8s %8s %9s %9s" % ("", "", "", "plain", "", "", "", "", "all", "1 thr"))
    righe = {}
    for nome, *_ in VISTE:
        tp, cpu_p = 1e300, 0
        for _ in range(b.a.ripeti_semplice):
            t, _ = b.rendi(nome, w, h, semplice=True, uscita="semplice")
            if t < tp:
                tp, cpu_p = t, b.cpu_ultimo
        ta, ma, kb = b.migliore(n, nome, w, h, uscita="tutti")
        t1, m1, _ = b.migliore(n, nome, w, h, threads=1, uscita="uno")
        uguali = b.immagine("semplice") == b.immagine("tutti") == b.immagine("uno")
        oa, o1 = OBIETTIVI[nome]
        xa, x1 = tp / ta, tp / t1
        righe[nome] = {"plain": tp, "plain_cpu": cpu_p, "all": ta, "all_median": ma, "one": t1, "one_median": m1,
                       "all_x": xa, "one_x": x1, "target_all": oa, "target_one": o1,
                       "met_all": xa >= oa, "met_one": x1 >= o1, "same_bytes": uguali, "peak_kib": kb}
        ritmo = iterazioni.get(nome, 0) / max(cpu_p, 1e-9) / 1e9
        righe[nome]["plain_rate"] = ritmo
        print("%-9s %8.3f %6.0f %7.3f %9.4f %9.4f %8.1f %8.1f %5.0fx %-3s %5.0fx %-3s   %s" % (
            nome, tp, 100 * cpu_p / tp, ritmo, ta, t1, xa, x1, oa, "ok" if xa >= oa else "NO", o1,
            "ok" if x1 >= o1 else "NO", "same" if uguali else "DIFFER"))
    b.risultati["process_1600"] = righe
    print("  (cpu %: the plain loop's processor time against its wall time, well below 100 when other work"
          " took its CPU; G it/s: its iterations per second of processor time, lower when other work shares"
          " the physical cores or the host)")
    # where the fixed costs go
    fissi = {
        "start-up and exit (2 x 2, no --save)": b.migliore(n, "classic", 2, 2, salva=False)[0],
        "the same with --save (two tiny files written durably)": b.migliore(n, "classic", 2, 2)[0],
        "classic %d x %d, all threads, no --save" % (w, h): b.migliore(n, "classic", w, h, salva=False)[0],
        "classic %d x %d, all threads, with --save" % (w, h): righe["classic"]["all"],
    }
    print("fixed costs (best of %d):" % n)
    for k, v in fissi.items():
        print("  %-58s %8.1f ms" % (k, v * 1e3))
    b.risultati["fixed_costs"] = fissi
    for nome, r in righe.items():
        print("  %-9s all threads %s (%.1fx of %gx), one thread %s (%.1fx of %gx)" % (
            nome, esito(r["met_all"]), r["all_x"], r["target_all"], esito(r["met_one"]), r["one_x"],
            r["target_one"]))
        b.obiettivo("whole process %dx%d, %s, all threads" % (w, h, nome), "%.1fx" % r["all_x"],
                    ">= %gx" % r["target_all"], r["met_all"])
        b.obiettivo("whole process %dx%d, %s, one thread" % (w, h, nome), "%.1fx" % r["one_x"],
                    ">= %gx" % r["target_one"], r["met_one"])


SEZIONI = {"processo": processo}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
