#!/bin/bash
# Benchmark of a CIF that lists every operation of its group: the 192 operator lines of
# F m -3 m against the same structure (rock salt) with its symbol alone. Prints the import time
# of each (in-process, best of several runs, vxbench) and their ratio; the lines may cost at
# most a tenth more than the symbol (ratio 1.1).
# Usage: bench/opset_bench.sh [BUILD_DIR]   (default build/bench-rel, configured and built as
#        Release with ccache when present, so that the times are those of optimised code; an
#        existing directory keeps its own options). VXBENCH=path runs that vxbench as it is.
#        BENCH_CORE=N pins every timed run to core N (taskset); BENCH_ROUNDS=N (default 1)
#        repeats the pair of timings N times and prints each round's ratio and their range, so
#        that a reader sees how stable the figure is on a shared machine.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench-rel}
if [ -n "${VXBENCH:-}" ]; then
    bench=$VXBENCH
else
    mkdir -p "$build"
    opts=()
    if [ ! -f "$build/CMakeCache.txt" ]; then
        opts=(-DVELDRIX_GUI=OFF)
        if command -v ccache > /dev/null; then
            opts+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        fi
    fi
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "${opts[@]}" > "$build/opset_bench.log" 2>&1 \
        || { cat "$build/opset_bench.log"; exit 1; }
    cmake --build "$build" -j3 --target vxbench >> "$build/opset_bench.log" 2>&1 \
        || { tail -40 "$build/opset_bench.log"; exit 1; }
    rm -f "$build/opset_bench.log"
    bench=$build/tests/vxbench
fi
kind=unknown
cache=$(dirname "$(dirname "$bench")")/CMakeCache.txt
[ -f "$cache" ] && kind=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
export VXBENCH_RUNS=${VXBENCH_RUNS:-25}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

head() {
    cat <<'CIF'
data_NaCl
_cell_length_a 5.6402
_cell_length_b 5.6402
_cell_length_c 5.6402
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'F m -3 m'
CIF
}
atoms() {
    cat <<'CIF'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Na1 Na 0 0 0
Cl1 Cl 0.5 0.5 0.5
CIF
}

# The 48 signed permutations of x, y, z, each with the four centring translations of F.
{
    head
    echo "loop_"
    echo "_symmetry_equiv_pos_as_xyz"
    for c in "0 0 0" "1 1 0" "1 0 1" "0 1 1"; do
        set -- $c
        ta=${1/1/+1/2}; tb=${2/1/+1/2}; tc=${3/1/+1/2}
        ta=${ta/0/}; tb=${tb/0/}; tc=${tc/0/}
        for p in "x y z" "x z y" "y x z" "y z x" "z x y" "z y x"; do
            set -- $p
            for s in "" "-"; do for t in "" "-"; do for u in "" "-"; do
                echo "'$s$1$ta,$t$2$tb,$u$3$tc'"
            done; done; done
        done
    done
    atoms
} > "$tmp/lines.cif"
{ head; atoms; } > "$tmp/symbol.cif"
lines=$(grep -c "^'" "$tmp/lines.cif")

rounds=${BENCH_ROUNDS:-1}
case $rounds in '' | *[!0-9]* | 0) echo "opset_bench: BENCH_ROUNDS must be a positive number" >&2; exit 1 ;; esac
pin=()
if [ -n "${BENCH_CORE:-}" ]; then
    command -v taskset > /dev/null || { echo "opset_bench: BENCH_CORE needs taskset" >&2; exit 1; }
    pin=(taskset -c "$BENCH_CORE")
fi
echo "vxbench $bench (${kind:-no build type}), best of $VXBENCH_RUNS runs${BENCH_CORE:+, on core $BENCH_CORE}"
lo= hi=
for ((k = 1; k <= rounds; ++k)); do
    read -r tl nl < <("${pin[@]}" "$bench" import cif "$tmp/lines.cif")
    read -r ts ns < <("${pin[@]}" "$bench" import cif "$tmp/symbol.cif")
    [ "$rounds" -gt 1 ] && echo "round $k of $rounds"
    printf 'F m -3 m, %d operator lines: %8.3f ms  (%s sites)\n' "$lines" "$(echo "$tl * 1000" | bc -l)" "$nl"
    printf 'F m -3 m, symbol alone:      %8.3f ms  (%s sites)\n' "$(echo "$ts * 1000" | bc -l)" "$ns"
    ratio=$(echo "$tl / $ts" | bc -l)
    printf 'ratio lines / symbol: %.3f (at most 1.1)\n' "$ratio"
    if [ -z "$lo" ] || [ "$(echo "$ratio < $lo" | bc -l)" = 1 ]; then lo=$ratio; fi
    if [ -z "$hi" ] || [ "$(echo "$ratio > $hi" | bc -l)" = 1 ]; then hi=$ratio; fi
done
if [ "$rounds" -gt 1 ]; then
    printf 'ratio over %d rounds: %.3f to %.3f (at most 1.1)\n' "$rounds" "$lo" "$hi"
fi
