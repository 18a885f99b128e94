#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the window icon: a black disc with three yellow 60-degree wedges, at
the top, lower left and lower right, meeting at the centre; transparent
outside the disc. Writes quintavelo32.png and quintavelo16.png as 16-colour
(4-bit palette) PNG files beside this script."""
import math
import os
import struct
import zlib

# The classic 16-colour palette, with entry 0 transparent.
TAVOLOZZA = [(0, 0, 0), (0, 0, 0), (255, 255, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
             (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (0, 0, 255), (255, 0, 255), (255, 255, 255)]
TRASPARENTE, NERO, GIALLO = 0, 1, 2


def indice(n, x, y):
    c = n / 2.0
    dx, dy = x + 0.5 - c, c - (y + 0.5)
    d = math.hypot(dx, dy)
    if d >= c:
        return TRASPARENTE
    a = math.degrees(math.atan2(dy, dx)) % 360
    for m in (90.0, 210.0, 330.0):
        diff = abs(a - m)
        if min(diff, 360 - diff) < 30 and d < 0.8 * c:
            return GIALLO
    return NERO


def pezzo(tipo, dati):
    return struct.pack(">I", len(dati)) + tipo + dati + struct.pack(">I", zlib.crc32(tipo + dati) & 0xFFFFFFFF)


def png(n):
    righe = b""
    for y in range(n):
        valori = [indice(n, x, y) for x in range(n)]
        righe += b"\0" + bytes((valori[i] << 4) | valori[i + 1] for i in range(0, n, 2))
    return (b"\x89PNG\r\n\x1a\n" + pezzo(b"IHDR", struct.pack(">IIBBBBB", n, n, 4, 3, 0, 0, 0)) +
            pezzo(b"PLTE", b"".join(bytes(c) for c in TAVOLOZZA)) + pezzo(b"tRNS", b"\0") +
            pezzo(b"IDAT", zlib.compress(righe, 9)) + pezzo(b"IEND", b""))


if __name__ == "__main__":
    qui = os.path.dirname(os.path.abspath(__file__))
    for n in (32, 16):
        with open(os.path.join(qui, f"quintavelo{n}.png"), "wb") as f:
            f.write(png(n))
