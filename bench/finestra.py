#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real window (build/app/quintavelo) on Xvfb with no window manager: a Shift press at the centre pixel (the
same view drawn again) to the closing beep, heard as an XKB bell event; the longest wait between two yields,
measured from outside as the round trip of _NET_WM_PING messages; the window's peak memory; and the window's
pixels against the renderer's BMP of the same view. At 1600 x 1200 (classic, boundary, deep, typed into the
coordinate fields) and 3200 x 2400 (classic); then, as finestra-carico, with a second render running beside;
and, as finestra-4k, a 3840 x 2160 client area (a maximised window on a 4K screen), classic and deep, against
the renderer's pass at that size measured just before, with the same window pass on Qt's offscreen platform
(no X server) beside it.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

import comune
import passate
from comune import DIMENSIONI, VISTE, esito

FINESTRA_MASSIMA = 1.5    # window press-to-beep against the renderer's pass
MARGINE = 100             # the Xvfb screen beyond the largest window, in pixels
# where the coordinate fields sit in the command panel, from the client area's top-left corner
CAMPI = {"ingr": (300, 73), "centrox": (300, 113), "centroy": (300, 153)}
# (size, view): the view typed into the coordinate fields before its presses
CASI = [(DIMENSIONI[0], "classic"), (DIMENSIONI[0], "boundary"), (DIMENSIONI[0], "deep"),
        (DIMENSIONI[1], "classic")]
UHD = (3840, 2160)
CASI_UHD = [(UHD, "classic"), (UHD, "deep")]


def finestra(b):
    passate.assicura(b)
    misura(b, CASI)


def finestra_carico(b):
    passate.assicura(b)
    with comune.carico_di_fondo(b, *DIMENSIONI[0]):
        misura(b, [CASI[0], CASI[3]], sotto_carico=True, chiave="window_loaded")


def finestra_4k(b):
    w, h = UHD
    b.sezione("the renderer's pass and the window's pass off screen at %d x %d (quintavelo_bench; best of %d)"
              % (w, h, b.a.ripeti))
    passi = passate.in_processo(b, w, h, [0])
    b.risultati["passes_uhd"] = passi
    fuori = _fuori_schermo(b, w, h)
    b.risultati["window_offscreen_uhd"] = fuori
    for r in passi:
        if r["view"] in fuori:
            f, p = fuori[r["view"]]
            print("  %-9s renderer's pass %.4f s; the window's pass on Qt's offscreen platform %.4f s (%.2fx),"
                  " against the renderer's pass in the same process %.4f s (%.2fx)" % (
                      r["view"], r["renderer"], f, f / r["renderer"], p, f / p))
    if "escape" in fuori:
        f, p = fuori["escape"]
        print("  escape    (every point escapes at its first step) the window's pass offscreen %.4f s, the"
              " renderer's %.4f s: what a pass costs beside the counting" % (f, p))
    print("  offscreen: the window's own sweep, yields and repaints, with no X server behind them")

    def passo(vista, w_, h_, quale):
        for r in passi:
            if (r["view"], r["w"], r["h"]) == (vista, w_, h_):
                return r[quale]
        return None

    misura(b, CASI_UHD, chiave="window_uhd", passo_di=passo)


def _fuori_schermo(b, w, h):
    """quintavelo_bench --finestra: {view: (window pass offscreen, renderer's pass)} in seconds."""
    out = subprocess.run([b.bench, "--finestra", "%dx%d" % (w, h), "--ripeti", str(b.a.ripeti)],
                         capture_output=True, text=True, timeout=1800,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=b.cartella))
    righe = {}
    for riga in out.stdout.splitlines():
        p = riga.split()
        if len(p) == 6 and p[0] == "finestra":
            righe[p[1]] = (float(p[4]), float(p[5]))
    return righe


def misura(b, casi, sotto_carico=False, chiave="window", passo_di=None):
    """The window at each (size, view) of casi, in that order, on one Xvfb screen large enough for all; the
    rows go into the results under chiave and their targets into the summary. passo_di(view, w, h, which)
    gives the renderer's pass ("renderer") and the sweep ("sweep") to set against; this run's passes section
    by default."""
    if passo_di is None:
        def passo_di(vista, w, h, quale):
            return passate.passata(b, vista, w, h, 0, quale)
    import finestra_x   # libX11 and libXtst, loaded only where the window is measured
    mancano = [p for p in ("Xvfb", "xdotool", "import") if not shutil.which(p)]
    if mancano or not os.access(b.app, os.X_OK):
        print("\n== window on Xvfb: not measured (missing: %s) ==" % ", ".join(mancano or [b.app]))
        return
    n = b.a.ripeti
    b.sezione("the real window (%s) on Xvfb, no window manager: Shift+press at the centre pixel"
              " (the same view again) to the closing beep (%d presses%s)" % (
                  os.path.relpath(b.app), n, "; a second render running all the while" if sotto_carico
                  else ""), attendi=not sotto_carico)
    righe = []
    x = xvfb(b.cartella, max(w for (w, _), _ in casi) + MARGINE, max(h for (_, h), _ in casi) + MARGINE)
    try:
        x.avvia()
        env = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=b.cartella)
        log = open(os.path.join(b.cartella, "app.log"), "w")
        app = subprocess.Popen([b.app], env=env, stdout=log, stderr=log)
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
                        if not _dimensiona(d, env, win, w, h):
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
                        _scrivi_vista(env, win, vista)
                        vista_ora = vista
                    if not d.quiete(win):
                        print("  the window does not answer pings; not measured")
                        break
                    r = _premi(d, win, w, h, n, app.pid)
                    if r is None:
                        break
                    r["view"] = vista
                    r["same_picture"] = _stessa_immagine(b, env, win, vista, w, h)
                    passo = passo_di(vista, w, h, "renderer")
                    if passo:
                        r["pass"] = passo
                        r["ratio"] = r["best"] / passo
                        r["ratio_median"] = r["median"] / passo
                        r["sweep"] = passo_di(vista, w, h, "sweep")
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
    b.risultati[chiave] = righe
    nome = "window under load" if sotto_carico else "window"
    for v in righe:
        if "ratio" in v:
            b.obiettivo("%s %dx%d %s, press to beep / pass" % (nome, v["w"], v["h"], v["view"]),
                        "%.2fx (%.2fx the sweep)" % (v["ratio"], v["ratio_sweep"]), "<= %gx" % FINESTRA_MASSIMA,
                        v["ratio"] <= FINESTRA_MASSIMA)


def _dimensiona(d, env, win, w, h):
    subprocess.run(["xdotool", "windowmove", str(win), "0", "0", "windowsize", str(win), str(w), str(h)],
                   env=env, check=True)
    fine = time.perf_counter() + 10
    while d.origine(win)[2:] != (w, h) and time.perf_counter() < fine:
        time.sleep(0.05)
    if d.origine(win)[2:] != (w, h):
        print("  the window's client area is %s, not %d x %d; not measured" % (d.origine(win)[2:], w, h))
        return False
    return True


def _scrivi_vista(env, win, vista):
    _, cx, cy, ingr = next(v for v in VISTE if v[0] == vista)
    for campo, testo in (("ingr", ingr), ("centrox", cx), ("centroy", cy)):
        px, py = CAMPI[campo]
        subprocess.run(["xdotool", "mousemove", "--window", str(win), str(px), str(py), "click", "1",
                        "key", "ctrl+a"], env=env, check=True)
        subprocess.run(["xdotool", "type", "--delay", "5", "--", testo], env=env, check=True)
    time.sleep(0.2)


def _premi(d, win, w, h, n, pid):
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


def _stessa_immagine(b, env, win, vista, w, h):
    """The window's pixels right of the command panel against the renderer's BMP (None: not compared)."""
    sinistra = 500
    b.rendi(vista, w, h, uscita="riferimento")
    bmp = b.immagine("riferimento")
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


SEZIONI = {"finestra": finestra, "finestra-carico": finestra_carico, "finestra-4k": finestra_4k}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
