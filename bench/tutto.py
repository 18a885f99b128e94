#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user waits for, timed in one run (by hand, never by CTest).

Every section of the benchmark in this order (--solo picks some); each is also a program of its own
(python3 bench/finestra.py --ripeti 3), with the same options:

  processo         the whole quintavelo-render process with --save, at 1600 x 1200, for four views, on all
                   threads and on one, against the plain loop in the same run;
  dimensioni       the same at 3200 x 2400 and 6400 x 4800, and each size's time against the previous one's;
  passate          the pass alone in one process (quintavelo_bench --passate): the sweep, its longest wait
                   between two yields, and the renderer's own pass;
  finestra         the real window on an X display (Xvfb): from the press to the closing beep, the longest
                   wait between two yields, the peak memory, and its pixels against the renderer's picture,
                   at 1600 x 1200 (three views) and 3200 x 2400;
  finestra-carico  the window with a second render running beside;
  finestra-4k      the window at 3840 x 2160 (classic, deep) against the renderer's pass at that size, and
                   the same window pass on Qt's offscreen platform;
  scala            thread scaling 1, 2, 4, 8, all, of the whole process and of the pass, without and with a
                   second render running beside;
  conti            quintavelo_bench itself: the counts alone and the whole pass in one process, each fast
                   count checked against the plain one;
  avvio            start-up and exit of quintavelo-render --size 2x2 --save against a bare C++ program;
  campionamento    --supersample 4 against --supersample 1 at 1600 x 1200;
  poster           a 65534 x 65534 poster of the classic view as PNG: peak memory, time, and its phases;
  nucleo           the whole process at three sizes against a tuned exact kernel run in the same run, all
                   threads and one;
  profondita       --iterations 20000 at 1920 x 1080, a boundary view at 1e10 and a mostly inside view,
                   against the plain loop at the same limit (measured once and kept);
  film             a zoom movie of 300 frames at 1920 x 1080 as PNG series and .mp4 against the 300
                   parameter files rendered one by one, where its time goes, and four ranges side by side.

Each figure is printed beside its target, met or not, and a summary of the targets ends the run. Run through
scripts/bench.sh, which builds first.
"""

import comune
import conti
import nucleo
import dimensioni
import film
import finestra
import passate
import poster
import processo
import scala

# in the order they run; a module's SEZIONI may hold several sections
MODULI = [processo, dimensioni, passate, finestra, scala, conti, poster, nucleo, film]

if __name__ == "__main__":
    comune.principale(*MODULI)
