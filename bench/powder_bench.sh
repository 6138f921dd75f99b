#!/bin/bash
# Benchmark of the powder pattern window: a 2,000-atom structure in P 1 (cell 30 A, so that the
# pattern from 0 to 120 degrees fills the list of 999 reflections), computed once, then its
# repaint timed at the window's size and after two resizes; prints each time.
# Usage: bench/powder_bench.sh [BUILD_DIR]   (needs Xvfb; a Release build gives the real times)
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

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

POWDER_BENCH_VLX="$tmp/bench.vlx" bash "$here/tests/gui/withx.sh" "$build/veldrix/guitest_powder" \
    --gtest_also_run_disabled_tests --gtest_filter='PowderBench.*' | grep -E "atoms|repaint|OK|FAIL"
