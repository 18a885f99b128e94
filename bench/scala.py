#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Thread scaling at 1600 x 1200: 1, 2, 4, 8 and all threads, for the whole quintavelo-render process and for
the pass alone, first without and then with a second render (boundary, all threads) running beside in a loop.
"""

import contextlib
import statistics
import sys
import time

import comune
import passate
from comune import DIMENSIONI, RUMORE, VISTE, esito


def scala(b):
    misura(b, sotto_carico=False)
    misura(b, sotto_carico=True)


def misura(b, sotto_carico):
    n = b.a.ripeti
    w, h = DIMENSIONI[0]
    conti = sorted({1, 2, 4, 8, b.tutti_threads})
    titolo = "thread scaling%s: %d x %d, whole process (median of %d, best in brackets)" % (
        " under load, while a second render (boundary, all threads) runs in a loop beside" if sotto_carico
        else " (no load of this benchmark's own)", w, h, n)
    with comune.carico_di_fondo(b, w, h) if sotto_carico else contextlib.nullcontext() as sfondo:
        time.sleep(0.5)
        b.sezione(titolo, attendi=not sotto_carico)
        tempi = {(v, t): [] for v, *_ in VISTE for t in conti}
        for _ in range(n):   # interleaved, so that a burst of other load spreads over every count
            for nome, *_ in VISTE:
                for t in conti:
                    tempi[(nome, t)].append(b.rendi(nome, w, h, threads=t, uscita="scala")[0])
        righe_passate = passate.in_processo(b, w, h, conti)
    print("%-9s" % "view" + "".join("%16s" % ("%d thr s" % t) for t in conti)
          + "   more threads never slower (by more than %d %%)" % round(RUMORE * 100))
    righe = {}
    for nome, *_ in VISTE:
        med = [statistics.median(tempi[(nome, t)]) for t in conti]
        best = [min(tempi[(nome, t)]) for t in conti]
        ok = all(med[i + 1] <= med[i] * (1 + RUMORE) for i in range(len(med) - 1))
        print("%-9s" % nome + "".join("%16s" % ("%.4f (%.4f)" % (m, x)) for m, x in zip(med, best))
              + "   " + esito(ok))
        righe[nome] = {"threads": conti, "median": med, "best": best, "met": ok}
    print("the pass alone, in one process (best of %d): the renderer's pass; the sweep" % n)
    print("%-9s" % "view" + "".join("%16s" % ("%d thr s" % t) for t in conti))
    for nome, *_ in VISTE:
        per = {r["threads"]: r for r in righe_passate if r["view"] == nome}
        for quale in ("renderer", "sweep"):
            serie = [per[t][quale] for t in conti if t in per]
            ok = all(serie[i + 1] <= serie[i] * (1 + RUMORE) for i in range(len(serie) - 1))
            print("%-9s" % (nome if quale == "renderer" else "") + "".join("%16.4f" % x for x in serie)
                  + "   %s %s" % (quale, esito(ok)))
            righe[nome]["pass_" + quale] = serie
            righe[nome]["pass_" + quale + "_met"] = ok
    if sfondo:
        print("  the second render ran %d times meanwhile" % sfondo.volte)
    b.risultati["scaling_loaded" if sotto_carico else "scaling_quiet"] = righe
    stato = "under load" if sotto_carico else "no load"
    for vista, v in righe.items():
        b.obiettivo("threads 1..%d never slower, %s, %s" % (v["threads"][-1], stato, vista),
                    " ".join("%.3f" % x for x in v["median"]), "none > +%d %%" % round(RUMORE * 100), v["met"])
        b.obiettivo("  the same, renderer's pass alone", " ".join("%.3f" % x for x in v["pass_renderer"]),
                    "none > +%d %%" % round(RUMORE * 100), v["pass_renderer_met"])


SEZIONI = {"scala": scala}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
