#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/
# and runs each for SECONDS (default 30), starting from its seed corpus in
# tests/fuzz/corpus/. What the fuzzers learn stays in build-fuzz/corpus/ for
# the next run; an input that breaks a property is kept as build-fuzz/crash-*.
# Needs clang and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
secondi="${1:-30}"
[ -f build-fuzz/build.ninja ] ||
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUINTAVELO_FUZZ=ON ${QUINTAVELO_WERROR:+-DQUINTAVELO_WERROR=$QUINTAVELO_WERROR}
bersagli=(numeri parametri)
cmake --build build-fuzz --target "${bersagli[@]/#/fuzz_}"
for nome in "${bersagli[@]}"; do
  corpus="build-fuzz/corpus/$nome"
  mkdir -p "$corpus"
  echo "== fuzz_$nome for $secondi s"
  build-fuzz/tests/fuzz/fuzz_"$nome" -max_total_time="$secondi" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus" "tests/fuzz/corpus/$nome"
done
