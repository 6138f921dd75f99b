#!/bin/bash
# Benchmark of the structure picture window: P 1 cells of 10,000 and 100,000 atoms (sites spread
# by a low-discrepancy sequence at about 10 cubic Angstrom an atom, so the bond search finds
# sticks as in a real structure) are opened in the picture window and turned; prints the
# scene's building time and each redraw's wall and program CPU time, and whether the redraws
# stay under 50 ms (10,000 atoms) and a second (100,000 atoms); exits with 1 where they do not.
# The program (bench/scenepaint.cpp) is built with the GUI tests' support, as the powder
# window's benchmark is: by default in build/bench-gui (RelWithDebInfo, configured here), or in
# a BUILD_DIR given (a sanitizer build gives much longer times).
# Usage: bench/picture_bench.sh [BUILD_DIR]   (SCENE_BENCH_RUNS, SCENE_BENCH_SHOT=prefix as options)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$here/bench/guibench_lib.sh"
guibench_build picture_bench scenepaint_bench "${1:-}"

# A P 1 cell of n atoms, at about 10 cubic Angstrom an atom.
cell() {
    local n=$1 a
    a=$(awk -v n="$n" 'BEGIN { printf "%.4f", (n * 10.0) ^ (1.0 / 3.0) }')
    p1cell "$n" "$a" "$a" "$a" "Picture benchmark, $n sites"
}
cell 10000 > "$tmp/p1-10k.vlx"
cell 100000 > "$tmp/p1-100k.vlx"

export HOME="$tmp/home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
set -o pipefail
status=0
SCENE_BENCH_VLX="$tmp/p1-10k.vlx:$tmp/p1-100k.vlx" \
    bash "$here/tests/gui/support/withx.sh" "$build/veldrix/scenepaint_bench" > "$tmp/bench.out" 2>&1 || status=1
grep -E "structure|redraw|FAIL|OVER" "$tmp/bench.out" || status=1
if grep -qE "FAIL|OVER" "$tmp/bench.out"; then status=1; fi
exit "$status"
