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
build=${1:-$here/build/bench-gui}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -z "${1:-}" ] && [ ! -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build"
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON > "$tmp/build.log" 2>&1 ||
        { cat "$tmp/build.log"; exit 1; }
fi
[ -f "$build/CMakeCache.txt" ] || { echo "picture_bench: no build tree in $build" >&2; exit 1; }
cmake --build "$build" --target scenepaint_bench -- -j4 >> "$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; exit 1; }

# A P 1 cell of n atoms.
cell() {
    local n=$1 a
    a=$(awk -v n="$n" 'BEGIN { printf "%.4f", (n * 10.0) ^ (1.0 / 3.0) }')
    echo VELDRIX
    echo "Picture benchmark, $n sites"
    echo "VERS 0.900000 "
    echo "CELL $a $a $a 1.5707963500 1.5707963500 1.5707963500 "
    echo "FLG1 $n 0 0 0 0 2"
    echo "SYMA0 1 1 7 1 0 1 0 0 "
    echo "SSTR0 * * 1 P"
    echo "INTN0 P 1"
    echo "HALL0  P 1"
    echo "XYZL0 X,Y,Z; "
    echo "TRAN0 0 0 0"
    awk -v n="$n" 'BEGIN {
        split("C N O Si Fe", el, " "); split("6 7 8 14 26", z, " ")
        for (i = 1; i <= n; i++) {
            x = (0.0123 + i * 0.61803398875) % 1; y = (0.0456 + i * 0.41421356237) % 1
            w = (0.0789 + i * 0.73205080757) % 1; e = i % 5 + 1
            printf "ATOM %s%d %d 1 -1 * 0\n     %f %f %f 0.000000 0.000000\n", el[e], i % 10000, z[e], x, y, w
            printf "     0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n     0.000000 0.000000 0.000000 \n"
            printf "     SUBA %s%d 1 0 1.000000 0.000000 %s %d\n", el[e], i % 10000, el[e], z[e]
        } }'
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
