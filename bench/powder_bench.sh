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
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$here/bench/guibench_lib.sh"
guibench_build powder_bench powderpaint_bench "${1:-}"

p1cell 2000 30.0 31.0 32.0 "Benchmark structure, 2000 sites" > "$tmp/bench.vlx"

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
