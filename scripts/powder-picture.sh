#!/bin/bash
# Makes the README's picture of the powder window, docs/powder.png: the 2,000-site P 1 cell of
# the powder benchmark, 0 to 120 degrees with the reflection labels, in a window of 900 x 560
# client pixels on its own virtual X server, drawn by the powder window benchmark program that
# bench/powder_bench.sh builds: in BUILD_DIR, a tree configured with the tests (such as
# build-test), or, with no BUILD_DIR or an empty one, in build/bench-gui, which it makes.
# Usage: scripts/powder-picture.sh [BUILD_DIR] [OUT.png]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
out=${2:-$here/docs/powder.png}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
new="$out.new.png"
rm -f "$new"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One timing run is enough: only the picture is wanted.
POWDER_BENCH_SHOT="$new" POWDER_BENCH_RUNS=1 ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
    bash "$here/bench/powder_bench.sh" ${build:+"$build"} > "$log" 2>&1 || true
if [ ! -s "$new" ]; then
    cat "$log"
    echo "no picture made (by bash bench/powder_bench.sh $build)"
    exit 1
fi
mv "$new" "$out"
echo "$out"
