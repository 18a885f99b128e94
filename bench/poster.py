#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The renderer's outputs: a 65534 x 65534 poster of the classic view as PNG (peak memory, wall time, and where
the time went: compute, encode, write, sync); --supersample 4 against --supersample 1 at 1600 x 1200; and the
start-up and exit of `--size 2x2 --save` against a bare C++ program's.
"""

import os
import re
import struct
import sys

import comune
from comune import esito

POSTER = 65534
POSTER_MEMORIA_MIB = 1024      # peak resident memory under 1 GiB
POSTER_SECONDI = 180           # under 3 minutes
CAMPIONAMENTO = 4
CAMPIONAMENTO_MASSIMO = 18.0   # --supersample 4 at most 18x --supersample 1
AVVIO_MS = 3.0                 # start-up and exit at most 3 ms above a bare program's


def opzioni(a):
    a.add_argument("--lato-poster", type=int, default=POSTER,
                   help="the poster's side in pixels (%d; the targets hold for that size only)" % POSTER)
    a.add_argument("--ripeti-avvio", type=int, default=40, help="runs of each start-up measurement (40)")


def tempi(b):
    """The phases the renderer printed (QUINTAVELO_TEMPI) in its last run."""
    with open(os.path.join(b.cartella, "stderr")) as f:
        m = re.search(r"times: compute ([\d.]+) s, encode ([\d.]+) s, write ([\d.]+) s, sync ([\d.]+) s, "
                      r"all ([\d.]+) s", f.read())
    return dict(zip(("compute", "encode", "write", "sync", "all"), map(float, m.groups()))) if m else {}


def png_intero(percorso, lato):
    """The file's head names the size, and it ends with its IEND chunk."""
    with open(percorso, "rb") as f:
        testa = f.read(24)
        f.seek(-12, os.SEEK_END)
        coda = f.read(12)
    return (testa[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", testa[16:24]) == (lato, lato)
            and coda[4:8] == b"IEND")


def poster(b):
    lato = b.a.lato_poster
    b.sezione("poster %d x %d, classic view, to PNG (one run)" % (lato, lato))
    uscita = os.path.join(b.cartella, "poster.png")
    t, kib = b.processo([b.render, "--size", "%dx%d" % (lato, lato), "--load", b.viste["classic"],
                         "--picture", uscita], limite=1800, ambiente={"QUINTAVELO_TEMPI": "1"})
    fasi = tempi(b)
    byte = os.path.getsize(uscita)
    intero = png_intero(uscita, lato)
    os.remove(uscita)
    mib = kib / 1024
    print("whole process %.1f s, peak resident memory %.0f MiB, PNG %.1f MB (%s)" % (
        t, mib, byte / 1e6, "whole" if intero else "BROKEN"))
    if fasi:
        print("  compute %.1f s (the bands on every core), encode %.1f s (zlib in pieces on every core, beside"
              " the compute), write %.1f s, sync and placing %.1f s" % (
                  fasi["compute"], fasi["encode"], fasi["write"], fasi["sync"]))
        print("  (compute and encode overlap: a band is encoded while the next is computed)")
    ok_m, ok_t = mib < POSTER_MEMORIA_MIB, t < POSTER_SECONDI
    b.risultati["poster"] = {"side": lato, "s": t, "peak_kib": kib, "bytes": byte, "whole": intero,
                             "phases": fasi, "met_memory": ok_m, "met_time": ok_t}
    if lato == POSTER:
        b.obiettivo("poster %dx%d PNG, peak memory" % (lato, lato), "%.0f MiB" % mib,
                    "< %d MiB" % POSTER_MEMORIA_MIB, ok_m and intero)
        b.obiettivo("poster %dx%d PNG, whole process" % (lato, lato), "%.1f s" % t, "< %d s" % POSTER_SECONDI,
                    ok_t and intero)


def campionamento(b):
    n = b.a.ripeti
    w, h = comune.DIMENSIONI[0]
    b.sezione("--supersample %d against 1, whole process with --save, %d x %d (best of %d)" % (
        CAMPIONAMENTO, w, h, n))
    righe = {}
    for nome in ("classic", "boundary"):
        vista = ["--size", "%dx%d" % (w, h), "--load", b.viste[nome], "--save",
                 os.path.join(b.cartella, "campioni.qvl")]
        t1 = b.migliore_processo(n, [b.render] + vista)
        tk = b.migliore_processo(n, [b.render, "--supersample", str(CAMPIONAMENTO)] + vista)
        r = tk / t1
        ok = r <= CAMPIONAMENTO_MASSIMO
        print("  %-9s --supersample 1 %.3f s, %d %.3f s: %.1fx  %s (at most %gx)" % (
            nome, t1, CAMPIONAMENTO, tk, r, esito(ok), CAMPIONAMENTO_MASSIMO))
        righe[nome] = {"one": t1, "k": tk, "ratio": r, "met": ok}
        b.obiettivo("--supersample %d against 1, %dx%d, %s" % (CAMPIONAMENTO, w, h, nome), "%.1fx" % r,
                    "<= %gx" % CAMPIONAMENTO_MASSIMO, ok)
    b.risultati["supersample"] = righe


def avvio(b):
    n = b.a.ripeti_avvio
    b.sezione("start-up and exit: quintavelo-render --size 2x2 --save against a bare C++ program (best of %d)" % n)
    vuoto = os.path.join(b.build, "bench", "programma_vuoto")
    if not os.access(vuoto, os.X_OK):
        sys.exit("missing %s: build first" % vuoto)
    salva = os.path.join(b.cartella, "avvio.qvl")
    misure = {
        "bare C++ program": [vuoto],
        "quintavelo-render --version": [b.render, "--version"],
        "quintavelo-render --size 2x2 (no file)": [b.render, "--size", "2x2"],
        "quintavelo-render --size 2x2 --save": [b.render, "--size", "2x2", "--save", salva],
    }
    tempi_ms = {}
    for cosa, argv in misure.items():
        tempi_ms[cosa] = b.migliore_processo(n, argv) * 1e3
        print("  %-46s %7.2f ms" % (cosa, tempi_ms[cosa]))
    sopra = tempi_ms["quintavelo-render --size 2x2 --save"] - tempi_ms["bare C++ program"]
    ok = sopra <= AVVIO_MS
    print("  --size 2x2 --save: %.2f ms above the bare program  %s (at most %g ms)" % (sopra, esito(ok), AVVIO_MS))
    print("  (--save writes two files durably: each is synced to the disk, then the folder)")
    b.risultati["startup"] = {"ms": tempi_ms, "above_bare_ms": sopra, "met": ok}
    b.obiettivo("start-up and exit, --size 2x2 --save, above a bare program", "%.2f ms" % sopra,
                "<= %g ms" % AVVIO_MS, ok)


SEZIONI = {"avvio": avvio, "campionamento": campionamento, "poster": poster}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
