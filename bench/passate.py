#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The renderer's pass alone, in one process (quintavelo_bench --passate WxH): the row-by-row sweep through the
off-screen surface, the renderer's own pass (finished on every core), and the sweep's longest wait between two
yields, at 1600 x 1200 and 3200 x 2400.
"""

import subprocess
import sys

import comune
from comune import DIMENSIONI


def in_processo(b, w, h, conti):
    """One quintavelo_bench --passate run: a row per view and thread count (0: all)."""
    out = subprocess.run([b.bench, "--passate", "%dx%d" % (w, h), "--ripeti", str(b.a.ripeti),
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


def passate(b):
    b.sezione("the renderer's pass alone, in one process (quintavelo_bench; best of %d)" % b.a.ripeti)
    righe = []
    for w, h in DIMENSIONI[:2]:
        righe += in_processo(b, w, h, [0, 1])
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
    b.risultati["passes"] = righe


def assicura(b):
    """Measures the passes unless this run has already."""
    if "passes" not in b.risultati:
        passate(b)


def passata(b, vista, w, h, threads, quale="renderer"):
    """A figure of this run's passes (all threads or one), None where none was measured."""
    for r in b.risultati.get("passes", []):
        if (r["view"], r["w"], r["h"]) == (vista, w, h) and (r["threads"] == 1) == (threads == 1):
            return r[quale]
    return None


SEZIONI = {"passate": passate}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
