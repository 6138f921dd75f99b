#!/bin/bash
# Makes the README's picture of the powder window, docs/powder.png: the 2,000-site P 1 cell of
# the powder benchmark, 0 to 120 degrees with the reflection labels, in a window of 900 x 560
# client pixels on its own virtual X server, drawn by the program built in BUILD_DIR (a tree
# configured with the tests; the powder window benchmark program is built there on request).
# Usage: scripts/powder-picture.sh [BUILD_DIR] [OUT.png]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$here/docs/powder.png}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
new="$out.new.png"
rm -f "$new"
# One timing run is enough: only the picture is wanted.
POWDER_BENCH_SHOT="$new" POWDER_BENCH_RUNS=1 ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
    bash "$here/bench/powder_bench.sh" "$build" > /dev/null || true
[ -s "$new" ] || { echo "no picture made (see bench/powder_bench.sh $build)"; exit 1; }
mv "$new" "$out"
echo "$out"
