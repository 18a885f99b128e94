#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole quintavelo-render process with --save at 1600 x 1200, 3200 x 2400 and 6400 x 4800, on all threads
and on one, each size against the one before, and the peak memory of each process.
"""

import sys

import comune
from comune import DIMENSIONI, VISTE, esito

CRESCITA_MASSIMA = 5.0    # each size (four times the pixels) at most 5x the previous


def dimensioni(b):
    n = b.a.ripeti
    b.sezione("whole process at three sizes (best of %d; %d x %d: best of %d)" % (
        n, *DIMENSIONI[-1], max(1, n // 2)))
    tab = {}
    prima = b.risultati.get("process_1600", {})
    for w, h in DIMENSIONI:
        ripeti = n if w * h < 6400 * 4800 else max(1, n // 2)
        for nome, *_ in VISTE:
            if (w, h) == DIMENSIONI[0] and nome in prima:
                r = prima[nome]
                tab[(w, h, nome)] = (r["all"], r["one"], r["peak_kib"])
                continue
            ta, _, kb = b.migliore(ripeti, nome, w, h, uscita="tutti")
            t1, _, _ = b.migliore(ripeti, nome, w, h, threads=1, uscita="uno")
            if b.immagine("tutti") != b.immagine("uno"):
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
    b.risultati["sizes"] = righe
    for v in righe:
        if v["all_ratio"] is not None:
            b.obiettivo("%dx%d against the size before, %s" % (v["w"], v["h"], v["view"]),
                        "%.2fx, %.2fx" % (v["all_ratio"], v["one_ratio"]), "<= %gx" % CRESCITA_MASSIMA, v["met"])


SEZIONI = {"dimensioni": dimensioni}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
