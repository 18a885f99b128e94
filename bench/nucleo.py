#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The kernel at the limit of exact computing, and at depth.

  nucleo      the whole quintavelo-render process with --save at 1600 x 1200, 3200 x 2400 and 6400 x 4800, four
              views, all threads and one, against a tuned exact kernel (quintavelo_riferimento, bench/riferimento.cpp)
              run as a process of its own in the same run on the same points: four vectors of the machine's width
              a thread, each lane refilled as its point ends, the escape step from per-step masks, inside points
              run to the limit as in the plain loop. Its counts are first checked against the plain loop's. The
              same kernel with the project's exact cycle test (--cicli) is timed beside it, for information.
  profondita  a boundary view at magnification 1e10 with --iterations 20000 at 1920 x 1080, all threads, and a
              mostly inside view at the same limit, against the plain loop at the same limit; the plain loop
              takes minutes, so it is measured once and kept in the build folder (--rimisura-semplice measures
              it again).
"""

import json
import os
import subprocess
import sys
import time

import comune
from comune import DIMENSIONI, VISTE, esito

RAPPORTO_MASSIMO = 1.0     # the renderer's time at most this many times the tuned kernel's
DENTRO_MINIMO = 2.0        # the mostly inside view at least this many times faster than the tuned kernel
PROFONDA = ("deep 1e10", "-0.743643887037151", "0.131825904205330", "1e10")
DENTRO = ("inside", "-0.1", "0", "8")
PASSI_PROFONDI = 20000
LATO_PROFONDO = (1920, 1080)
PROFONDA_MINIMO = 40.0     # against the plain loop, all threads
DENTRO_PROFONDO_MINIMO = 150.0


def opzioni(a):
    a.add_argument("--rimisura-semplice", action="store_true",
                   help="measure the plain loop at depth again instead of the figures kept in the build folder")


def riferimento(b):
    return os.path.join(b.build, "bench", "quintavelo_riferimento")


def vista_file(b, nome, cx, cy, ingr):
    p = os.path.join(b.cartella, nome.replace(" ", "_") + ".qvl")
    comune.scrivi_vista(p, cx, cy, ingr)
    return p


def nucleo(b):
    n = b.a.ripeti
    rif = riferimento(b)
    b.sezione("whole renderer with --save against the tuned exact kernel, three sizes (best of %d; 6400 x 4800:"
              " best of %d)" % (n, max(1, n // 2)))
    out = subprocess.run([rif, "--size", "8x8"], capture_output=True, text=True).stdout.split()
    print("tuned kernel: 4 vectors a thread of the machine's width, compiled for %s" % (out[-1] if out else "?"))
    # its counts, against the plain loop's, on the same points
    for nome, cx, cy, ingr in VISTE:
        r = subprocess.run([rif, "--size", "480x400", "--view", cx, cy, ingr, "--verifica"], capture_output=True,
                           text=True)
        riga = r.stdout.strip().split("\n")[-1]
        print("  tuned kernel's counts, %s at 480 x 400: %s" % (nome, "as the plain loop's" if riga == "verifica ok"
                                                                else riga))
        if r.returncode != 0:
            sys.exit("the tuned kernel does not give the plain loop's counts")
    print("%-9s %-10s %8s %9s %7s %8s %9s %7s %9s %7s   %s" % (
        "view", "size", "render s", "kernel s", "ratio", "1 thr s", "kernel 1", "ratio", "k+cycles", "ratio",
        "targets"))
    righe = []
    for w, h in DIMENSIONI:
        ripeti = n if w * h < 6400 * 4800 else max(1, n // 2)
        for nome, cx, cy, ingr in VISTE:
            argv_rif = [rif, "--size", "%dx%d" % (w, h), "--view", cx, cy, ingr]
            ra = b.migliore(ripeti, nome, w, h, uscita="tutti")[0]
            ka = b.migliore_processo(ripeti, argv_rif)
            r1 = b.migliore(ripeti, nome, w, h, threads=1, uscita="uno")[0]
            k1 = b.migliore_processo(ripeti, argv_rif + ["--threads", "1"])
            kc = b.migliore_processo(ripeti, argv_rif + ["--cicli"])
            ok_a, ok_1 = ra <= RAPPORTO_MASSIMO * ka, r1 <= RAPPORTO_MASSIMO * k1
            dentro = nome == "inside"
            ok_d = ra * DENTRO_MINIMO <= ka if dentro else None
            print("%-9s %-10s %8.4f %9.4f %6.2fx %8.4f %9.4f %6.2fx %9.4f %6.2fx   all %s, one %s%s" % (
                nome, "%dx%d" % (w, h), ra, ka, ra / ka, r1, k1, r1 / k1, kc, ra / kc, esito(ok_a), esito(ok_1),
                (", inside 2x faster %s" % esito(ok_d)) if dentro else ""), flush=True)
            righe.append({"view": nome, "w": w, "h": h, "render_all": ra, "kernel_all": ka, "render_one": r1,
                          "kernel_one": k1, "kernel_cycles_all": kc, "met_all": ok_a, "met_one": ok_1, "inside_met": ok_d})
    print("  (both processes compute the same points, the rows some pixel or cell keeps, so the one-thread ratio"
          " is the ratio per point too; the renderer's time is the whole process: start-up, the counts, the"
          " colours, the BMP and the parameter file written and synced)")
    b.risultati["kernel"] = righe
    for r in righe:
        quale = "%s %dx%d" % (r["view"], r["w"], r["h"])
        b.obiettivo("renderer against the tuned kernel, %s, all threads" % quale,
                    "%.2fx" % (r["render_all"] / r["kernel_all"]), "<= %gx" % RAPPORTO_MASSIMO, r["met_all"])
        b.obiettivo("renderer against the tuned kernel, %s, one thread" % quale,
                    "%.2fx" % (r["render_one"] / r["kernel_one"]), "<= %gx" % RAPPORTO_MASSIMO, r["met_one"])
        if r["inside_met"] is not None:
            b.obiettivo("inside faster than the tuned kernel, %dx%d, all threads" % (r["w"], r["h"]),
                        "%.2fx" % (r["kernel_all"] / r["render_all"]), ">= %gx" % DENTRO_MINIMO, r["inside_met"])


def semplice_tenuto(b, chiave, argv):
    """The plain loop's time for argv: kept in the build folder by key, measured once (or again with
    --rimisura-semplice)."""
    archivio = os.path.join(b.build, "bench-semplice.json")
    tenuti = {}
    if os.path.exists(archivio):
        with open(archivio) as f:
            tenuti = json.load(f)
    if chiave in tenuti and not b.a.rimisura_semplice:
        return tenuti[chiave]["s"], "kept from %s" % tenuti[chiave]["when"]
    print("  measuring the plain loop (%s): minutes" % chiave, flush=True)
    t, _ = b.processo(argv, limite=3600)
    tenuti[chiave] = {"s": t, "when": time.strftime("%Y-%m-%d %H:%M"), "load": comune.carico()}
    with open(archivio, "w") as f:
        json.dump(tenuti, f, indent=1)
    return t, "measured now"


def profondita(b):
    n = b.a.ripeti
    w, h = LATO_PROFONDO
    b.sezione("depth: --iterations %d at %d x %d, all threads, against the plain loop at the same limit (best of"
              " %d; the plain loop once, kept)" % (PASSI_PROFONDI, w, h, n))
    righe = []
    for (nome, cx, cy, ingr), minimo in ((PROFONDA, PROFONDA_MINIMO), (DENTRO, DENTRO_PROFONDO_MINIMO)):
        carica = vista_file(b, nome, cx, cy, ingr)
        argv = [b.render, "--size", "%dx%d" % (w, h), "--load", carica, "--iterations", str(PASSI_PROFONDI),
                "--save", os.path.join(b.cartella, "profonda.qvl")]
        tf = b.migliore_processo(n, argv)
        chiave = "%s %s %s %s %dx%d N=%d" % (nome, cx, cy, ingr, w, h, PASSI_PROFONDI)
        tp, come = semplice_tenuto(b, chiave, argv + ["--semplice"])
        x = tp / tf
        ok = x >= minimo
        print("  %-10s plain %8.1f s (%s), all threads %7.3f s: %6.0fx, at least %gx %s" % (
            nome, tp, come, tf, x, minimo, esito(ok)), flush=True)
        righe.append({"view": nome, "plain": tp, "all": tf, "x": x, "target": minimo, "met": ok})
        b.obiettivo("depth %s, --iterations %d, %dx%d, all threads" % (nome, PASSI_PROFONDI, w, h), "%.0fx" % x,
                    ">= %gx" % minimo, ok)
    b.risultati["depth"] = righe


SEZIONI = {"nucleo": nucleo, "profondita": profondita}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
