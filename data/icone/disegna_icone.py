#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the larger sizes of the program's icon from the design of the window
icon (window/icone/disegna_icone.py): the same black disc and three yellow
wedges, sampled 8 x 8 times a pixel so that the edges are smooth at 48 to 256
pixels. Writes quintavelo48.png ... quintavelo256.png (8-bit RGBA) beside
this script. The 16 and 32 pixel icons are the window's own."""
import os
import struct
import sys
import zlib

QUI = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave nothing behind in the window's folder
sys.path.insert(0, os.path.join(QUI, "..", "..", "window", "icone"))
from disegna_icone import TAVOLOZZA, TRASPARENTE, indice, pezzo  # noqa: E402

LATI = (48, 64, 128, 256)
CAMPIONI = 8  # samples a pixel along each axis


def pixel(n, x, y):
    """Average colour and coverage of pixel (x, y) of an n-pixel icon."""
    passo = 1.0 / CAMPIONI
    somma = [0, 0, 0]
    pieni = 0
    for sy in range(CAMPIONI):
        for sx in range(CAMPIONI):
            # indice() takes the pixel's centre at +0.5: one sample of the
            # icon CAMPIONI times larger is one sample here.
            i = indice(n * CAMPIONI, x * CAMPIONI + sx, y * CAMPIONI + sy)
            if i == TRASPARENTE:
                continue
            pieni += 1
            for k in range(3):
                somma[k] += TAVOLOZZA[i][k]
    if pieni == 0:
        return (0, 0, 0, 0)
    media = tuple(round(s / pieni) for s in somma)
    return media + (round(255 * pieni / CAMPIONI ** 2),)


def png(n):
    righe = bytearray()
    for y in range(n):
        righe.append(0)
        for x in range(n):
            righe.extend(pixel(n, x, y))
    return (b"\x89PNG\r\n\x1a\n" + pezzo(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            pezzo(b"IDAT", zlib.compress(bytes(righe), 9)) + pezzo(b"IEND", b""))


if __name__ == "__main__":
    for n in LATI:
        with open(os.path.join(QUI, f"quintavelo{n}.png"), "wb") as f:
            f.write(png(n))
