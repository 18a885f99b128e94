#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Zoom movies: 300 frames at 1920 x 1080 from the default view to a boundary view at magnification 1e6, as a
PNG series and as an .mp4, against the same 300 parameter files rendered one by one with --picture (target: the
movie at most half the one-by-one time); seconds per frame, and where the time goes (computing, encoding,
writing); then four ranges of the journey rendered side by side against the single run, frame for frame.
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import time

import comune
from comune import esito

FOTOGRAMMI = 300
LARGHEZZA, ALTEZZA = 1920, 1080
# the project's boundary spot, a hundred times deeper than the boundary view of the other sections
BORDO = ("-0.743643887037151", "0.131825904205330", "1000000")
RAPPORTO_MASSIMO = 0.5   # the movie against the frames rendered one by one
SCHEGGE = 4


def opzioni(a):
    a.add_argument("--fotogrammi", type=int, default=FOTOGRAMMI,
                   help="the journey's frames (%d; the target holds for that many)" % FOTOGRAMMI)


def tempi(b):
    """What the renderer printed under QUINTAVELO_TEMPI in its last run."""
    with open(os.path.join(b.cartella, "stderr")) as f:
        testo = f.read()
    m = re.search(r"times: frames ([\d.]+) s \(of which bands computed ([\d.]+) s, pictures encoded ([\d.]+) s\), "
                  r"to YUV ([\d.]+) s, codec ([\d.]+) s, write ([\d.]+) s, all ([\d.]+) s; (\d+) frames at once on "
                  r"(\d+) threads each", testo)
    if not m:
        return {}
    v = dict(zip(("frames", "computed", "encoded", "yuv", "codec", "write", "all"), map(float, m.groups()[:7])))
    v["at_once"], v["threads_each"] = int(m.group(8)), int(m.group(9))
    return v


def impronte(cartella, nomi):
    out = {}
    for n in nomi:
        with open(os.path.join(cartella, n), "rb") as f:
            out[n] = hashlib.sha256(f.read()).hexdigest()
    return out


def giro(b, argv, nome, limite=1800):
    """One journey run: wall seconds, processor seconds, the phases it printed."""
    t, kib = b.processo(argv, limite=limite, ambiente={"QUINTAVELO_TEMPI": "1"})
    fasi = tempi(b)
    print("  %-34s %7.1f s  %6.1f ms a frame  cpu %6.1f s  peak %5.0f MiB" % (
        nome, t, 1e3 * t / b.n_film, b.cpu_ultimo, kib / 1024.0))
    return t, b.cpu_ultimo, fasi, kib


def film(b):
    n = b.n_film = b.a.fotogrammi
    b.sezione("zoom movie: %d frames at %d x %d, default view to a boundary view at 1e6 (one run each)" % (
        n, LARGHEZZA, ALTEZZA))
    cartella = os.path.join(b.cartella, "film")
    os.makedirs(cartella, exist_ok=True)
    verso = os.path.join(cartella, "bordo.qvl")
    comune.scrivi_vista(verso, *BORDO)
    viaggio = [b.render, "--zoom-to", verso, "--frames", str(n), "--size", "%dx%d" % (LARGHEZZA, ALTEZZA)]
    parametri = os.path.join(cartella, "parametri")
    os.makedirs(parametri)
    b.processo(viaggio + ["--frame-params", parametri])
    nomi_qvl = sorted(os.listdir(parametri))

    # the frames one by one, each its own process, as a script would do without the journey
    uno = os.path.join(cartella, "uno")
    os.makedirs(uno)
    t0 = time.perf_counter()
    cpu_uno = 0.0
    for q in nomi_qvl:
        b.processo([b.render, "--load", os.path.join(parametri, q), "--size", "%dx%d" % (LARGHEZZA, ALTEZZA),
                    "--picture", os.path.join(uno, q[:-3] + "png")])
        cpu_uno += b.cpu_ultimo
    t_uno = time.perf_counter() - t0
    print("  %-34s %7.1f s  %6.1f ms a frame  cpu %6.1f s" % (
        "%d processes, --picture each" % n, t_uno, 1e3 * t_uno / n, cpu_uno))

    png = os.path.join(cartella, "png")
    os.makedirs(png)
    t_png, cpu_png, f_png, kib_png = giro(b, viaggio + ["--picture", os.path.join(png, "frame-%05d.png")],
                                          "journey, PNG series")
    nomi_png = sorted(os.listdir(png))
    uguali = impronte(png, nomi_png) == impronte(uno, sorted(os.listdir(uno)))
    shutil.rmtree(uno)
    filmato = os.path.join(cartella, "tuffo.mp4")
    t_mp4, cpu_mp4, f_mp4, kib_mp4 = giro(b, viaggio + ["--movie", filmato], "journey, .mp4 (H.264)")
    mb = os.path.getsize(filmato) / 1e6
    contati = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames",
                              "-of", "default=nw=1:nk=1", filmato], capture_output=True, text=True).stdout.strip() \
        if shutil.which("ffprobe") else "?"
    os.remove(filmato)
    # the frames alone: the same journey as an uncompressed stream, read by nobody
    t_y4m, cpu_y4m, f_y4m, _ = giro(b, viaggio + ["--movie", "-"], "journey, YUV4MPEG2 to a pipe")
    print("  PNG frames %s the one-by-one pictures, byte for byte; the .mp4 %.1f MB, %s frames by ffprobe" % (
        "equal to" if uguali else "DIFFERENT FROM", mb, contati))

    # where the time goes: processor time of the frames alone (rendered and turned to YUV, nothing encoded)
    # against each run's; and the run's own measures of its phases
    for nome, cpu, fasi in (("PNG series", cpu_png, f_png), (".mp4", cpu_mp4, f_mp4)):
        calcolo = min(1.0, cpu_y4m / cpu) if cpu > 0 else 0
        print("  %-10s processor time %.1f s: computing the frames %.0f %%, encoding and writing %.0f %%" % (
            nome, cpu, 100 * calcolo, 100 * (1 - calcolo)))
        if fasi:
            print("             frames rendered %.1f s in all (%d at once on %d threads each; bands %.1f s, PNG %.1f"
                  " s), to YUV %.1f s, codec %.1f s and writing %.1f s on the hand-over thread, of %.1f s" % (
                      fasi["frames"], fasi["at_once"], fasi["threads_each"], fasi["computed"], fasi["encoded"],
                      fasi["yuv"], fasi["codec"], fasi["write"], fasi["all"]))
    r_png, r_mp4 = t_png / t_uno, t_mp4 / t_uno
    ok = r_mp4 <= RAPPORTO_MASSIMO and contati == str(n)
    print("  against one by one: PNG series %.2fx, .mp4 %.2fx  %s (at most %gx)" % (
        r_png, r_mp4, esito(ok), RAPPORTO_MASSIMO))

    # four ranges side by side, each on a quarter of the cores, into one folder
    schegge = os.path.join(cartella, "schegge")
    os.makedirs(schegge)
    passo = (n + SCHEGGE - 1) // SCHEGGE
    threads = max(1, b.tutti_threads // SCHEGGE)
    t0 = time.perf_counter()
    processi = [subprocess.Popen(viaggio + ["--threads", str(threads), "--frame-range",
                                            "%d:%d" % (p, min(n - 1, p + passo - 1)),
                                            "--picture", os.path.join(schegge, "frame-%05d.png")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for p in range(0, n, passo)]
    stati = [p.wait() for p in processi]
    t_schegge = time.perf_counter() - t0
    schegge_uguali = all(s == 0 for s in stati) and impronte(schegge, sorted(os.listdir(schegge))) == \
        impronte(png, nomi_png)
    print("  %d ranges side by side (%d threads each): %.1f s, frames %s the single run's" % (
        SCHEGGE, threads, t_schegge, "equal to" if schegge_uguali else "DIFFERENT FROM"))
    shutil.rmtree(cartella)

    b.risultati["film"] = {
        "frames": n, "size": [LARGHEZZA, ALTEZZA], "one_by_one_s": t_uno, "one_by_one_cpu_s": cpu_uno,
        "png_s": t_png, "png_cpu_s": cpu_png, "png_phases": f_png, "png_peak_kib": kib_png,
        "mp4_s": t_mp4, "mp4_cpu_s": cpu_mp4, "mp4_phases": f_mp4, "mp4_peak_kib": kib_mp4, "mp4_mb": mb,
        "mp4_frames": contati, "y4m_s": t_y4m, "y4m_cpu_s": cpu_y4m, "y4m_phases": f_y4m,
        "ratio_png": r_png, "ratio_mp4": r_mp4, "png_same_bytes": uguali, "shards_s": t_schegge,
        "shards_same": schegge_uguali, "met": ok}
    b.obiettivo("zoom movie %d frames %dx%d, .mp4 against one by one" % (n, LARGHEZZA, ALTEZZA),
                "%.2fx" % r_mp4, "<= %gx" % RAPPORTO_MASSIMO, ok)
    b.obiettivo("zoom movie, PNG series equal to the pictures one by one", "same" if uguali else "different",
                "same", uguali)
    b.obiettivo("zoom movie, %d ranges side by side equal to one run" % SCHEGGE,
                "same" if schegge_uguali else "different", "same", schegge_uguali)


SEZIONI = {"film": film}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
