#!/bin/bash
# Benchmark of the powder pattern window with a large cell: a 2,000-atom structure in P 1 (cell
# about 30 A: 88,392 reflections from 0 to 120 degrees) and rock salt are computed, then each
# window's own paint is timed at three sizes: repaints, and the paints after resizes, in wall
# time, the program's CPU time and the X server's CPU time. Prints each figure and whether the
# large cell's resize (the program's time, and with the server's) stays within twice rock salt's
# and under 50 ms, and exits with 1 where it does not (or where the program failed). The
# program (bench/powderpaint.cpp) is built with the GUI tests' support, so in a tree configured
# with the tests: by default build/bench-gui, which is configured here (RelWithDebInfo, which
# gives the real times) and in which only this program and what it needs are built; or a
# BUILD_DIR given, such as the test command's build-test. The tree scripts/run.sh makes (build/)
# has no tests and is not used. Needs the test packages (scripts/install-deps.sh tests: Xvfb).
# Usage: bench/powder_bench.sh [BUILD_DIR]
# POWDER_BENCH_SHOT=file.png keeps a screenshot of the window; POWDER_BENCH_RUNS sets the runs.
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
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "powder_bench: no build tree in $build (run without BUILD_DIR to make build/bench-gui)" >&2
    exit 1
fi
if ! grep -q '^BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt" || grep -q '^VELDRIX_GUI:BOOL=OFF' "$build/CMakeCache.txt"; then
    echo "powder_bench: $build is configured without the tests or the GUI (as scripts/run.sh makes build/);" \
        "the benchmark program is built with the GUI tests' support: run without BUILD_DIR (it makes" \
        "build/bench-gui) or name a tree configured with the tests, such as build-test" >&2
    exit 1
fi
cmake --build "$build" --target powderpaint_bench -- -j4 >> "$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; exit 1; }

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

# Its own X server, so that the server's CPU time can be read from its process.
# (-noreset: a server left by its last client resets and drops connections being set up.)
export HOME="$tmp/home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset > "$tmp/xvfb.log" 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 1 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"

# The program's own verdict (a failed expectation, FAILED) and the figures' (OVER) both end the
# run with a failure.
set -o pipefail
status=0
POWDER_BENCH_VLX="$tmp/bench.vlx" POWDER_BENCH_SMALL="$here/tests/data/diffraction/nacl.vlx" POWDER_BENCH_XPID=$xpid \
    "$build/veldrix/powderpaint_bench" > "$tmp/bench.out" 2>&1 || status=1
grep -E "structure|paint|resize|drawing|screenshot|FAIL|times|OVER|within" "$tmp/bench.out" || status=1
if grep -qE "FAIL|OVER" "$tmp/bench.out"; then status=1; fi
exit "$status"
