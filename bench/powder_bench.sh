#!/bin/bash
# Benchmark of the powder pattern window with a large cell: a 2,000-atom structure in P 1 (cell
# about 30 A: 88,392 reflections from 0 to 120 degrees) is computed once, then the window's own
# paint is timed at three sizes: repaints, and the paints after resizes. Prints each time and
# whether repaint and resize stay under 50 ms. The program (bench/powderpaint.cpp) is built in
# BUILD_DIR on request; a Release or RelWithDebInfo build gives the real times.
# Usage: bench/powder_bench.sh [BUILD_DIR]   (needs Xvfb)
# POWDER_BENCH_SHOT=file.png keeps a screenshot of the window; POWDER_BENCH_RUNS sets the runs.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --build "$build" --target powderpaint_bench -- -j4 > "$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; exit 1; }

# Sites spread by a low-discrepancy sequence, so that no two of them coincide.
{
    echo VELDRIX
    echo "Benchmark structure, 2000 sites"
    echo "VERS 0.900000 "
    echo "CELL 30.0 31.0 32.0 1.5707963500 1.5707963500 1.5707963500 "
    echo "FLG1 2000 0 0 0 0 2"
    echo "SYMA0 1 1 7 1 0 1 0 0 "
    echo "SSTR0 * * 1 P"
    echo "INTN0 P 1"
    echo "HALL0  P 1"
    echo "XYZL0 X,Y,Z; "
    echo "TRAN0 0 0 0"
    awk 'BEGIN {
        split("C N O Si Fe", el, " "); split("6 7 8 14 26", z, " ")
        for (i = 1; i <= 2000; i++) {
            x = (0.0123 + i * 0.61803398875) % 1; y = (0.0456 + i * 0.41421356237) % 1
            w = (0.0789 + i * 0.73205080757) % 1; e = i % 5 + 1
            printf "ATOM %s%d %d 1 -1 * 0\n     %f %f %f 0.000000 0.000000\n", el[e], i, z[e], x, y, w
            printf "     0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n     0.000000 0.000000 0.000000 \n"
            printf "     SUBA %s%d 1 0 1.000000 0.000000 %s %d\n", el[e], i, el[e], z[e]
        } }'
} > "$tmp/bench.vlx"

POWDER_BENCH_VLX="$tmp/bench.vlx" bash "$here/tests/gui/support/withx.sh" "$build/veldrix/powderpaint_bench" \
    | grep -E "structure|paint|resize|drawing|screenshot|FAIL"
