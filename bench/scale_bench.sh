#!/bin/bash
# Scaling benchmark of imports (CIF, mmCIF, PDB, SHELX), unit-cell filling, bonds, the mode-2
# full-cell transformation, gorvant, the powder pattern, the space-group table and gorvant's
# start-up, each at two sizes or more and side by side with gemmi, spglib or shelxfile on the
# same generated structures; prints our time, the anchor's, their ratio and the growth exponents
# with the targets and PASS or FAIL per row.
# Usage: bench/scale_bench.sh [BUILD_DIR]   (default build/bench-rel; built as Release with the
#        tests, so that vxprobe and vxbench are there). BENCH_LIMIT sets the time limit of each of our runs
#        in seconds (default 60). Needs python3-gemmi, python3-spglib, python3-numpy and
#        python3-shelxfile for /usr/bin/python3. BENCH_ONLY=one-core runs only the rows on one core
#        (the listings' cost: mode-2 supercell against numpy, bonds against gemmi's contacts) and
#        BENCH_ONLY=imports the CIF and PDB imports on one core, 1k to 500k sites, with the CIF imports'
#        peak memory; BENCH_CORE sets their core (default the first core this script may run on).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench-rel}
limit=${BENCH_LIMIT:-60}

for m in gemmi spglib numpy shelxfile; do
    if ! /usr/bin/python3 -c "import $m" 2>/dev/null; then
        echo "scale_bench: /usr/bin/python3 lacks the module $m" >&2
        exit 1
    fi
done

# A new build directory gets the programs only; an existing one keeps its own options.
mkdir -p "$build"
gui=()
[ -f "$build/CMakeCache.txt" ] || gui=(-DVELDRIX_GUI=OFF)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "${gui[@]}" > "$build/scale_bench.log" 2>&1 \
    || { cat "$build/scale_bench.log"; exit 1; }
cmake --build "$build" -j3 --target vxprobe vxbench gorvant veldrix_data >> "$build/scale_bench.log" 2>&1 \
    || { tail -40 "$build/scale_bench.log"; exit 1; }
rm -f "$build/scale_bench.log"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$here/bench/gen_structures.py" "$tmp"
state=$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$here" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    state="$state with uncommitted changes"
fi
echo "commit $state, $(nproc) cores, build $build"
/usr/bin/python3 "$here/bench/scale_bench.py" "$build" "$tmp" "$limit"
