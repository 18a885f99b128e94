#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""quintavelo_bench itself: the counts alone and the whole pass in one process, with every fast count checked
against the plain one.
"""

import subprocess
import sys

import comune


def conti(b):
    b.sezione("quintavelo_bench: counts alone and whole passes in one process (best of %d)" % b.a.ripeti)
    r = subprocess.run([b.bench, "--ripeti", str(b.a.ripeti)], timeout=1800)
    b.risultati["counts_exact"] = r.returncode == 0
    if r.returncode != 0:
        print("quintavelo_bench: a fast count differs from the plain one, or it failed (%d)" % r.returncode)
    b.obiettivo("every fast count the plain one (quintavelo_bench)", "same" if r.returncode == 0 else
                "DIFFERS (%d)" % r.returncode, "same", r.returncode == 0)


SEZIONI = {"conti": conti}

if __name__ == "__main__":
    comune.principale(sys.modules[__name__])
