#!/bin/bash
# Full cells by shape: the same number of positions built by one long matrix entry or by
# three, with and without the rounding noise a Cartesian conversion leaves in the matrix
# (1.22465e-14 where a zero belongs), and the question or refusal each long entry brings.
# Prints one line per run: the matrix, the positions built (or what was said), the seconds.
# Usage: bench/fullcell_shapes.sh [BUILD_DIR]   (default build/bench-rel, built as Release with
#        the tests so that vxprobe is there). BENCH_ROUNDS repeats each timed run (default 1).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench-rel}
rounds=${BENCH_ROUNDS:-1}

mkdir -p "$build"
gui=()
[ -f "$build/CMakeCache.txt" ] || gui=(-DVELDRIX_GUI=OFF)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "${gui[@]}" > "$build/fullcell_shapes.log" 2>&1 \
    || { cat "$build/fullcell_shapes.log"; exit 1; }
cmake --build "$build" -j3 --target vxprobe >> "$build/fullcell_shapes.log" 2>&1 \
    || { tail -40 "$build/fullcell_shapes.log"; exit 1; }
rm -f "$build/fullcell_shapes.log"
probe=$build/tests/vxprobe

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
e=1.22465e-14

# A P 1 structure of n sites: one site (a 4 x 5 x 6 A cell), or an n1 x n2 x n3 grid about 2 A
# apart, each site moved by up to 0.05 of its spacing (a fixed sequence, so every run is alike).
vlx() {   # vlx FILE A B C N1 N2 N3
    local file=$1 a=$2 b=$3 c=$4 n1=$5 n2=$6 n3=$7
    {
        echo VELDRIX
        echo "Full-cell shapes, $((n1 * n2 * n3)) sites"
        echo "VERS 0.900000 "
        echo "CELL $a $b $c 1.5707963268 1.5707963268 1.5707963268 "
        echo "FLG1 $((n1 * n2 * n3)) 0 0 0 0 2"
        echo "SYMA0 0 0 0 0 0 1 0 0 "
        echo "INTN0 P 1"
        echo "TRAN0 0 0 0"
        awk -v n1="$n1" -v n2="$n2" -v n3="$n3" 'BEGIN {
            k = 0
            for (i = 0; i < n1; i++) for (j = 0; j < n2; j++) for (l = 0; l < n3; l++) {
                k++
                jx = ((k * 0.61803398875) % 1 - 0.5) * 0.1; jy = ((k * 0.41421356237) % 1 - 0.5) * 0.1
                jz = ((k * 0.73205080757) % 1 - 0.5) * 0.1
                printf "ATOM A%d 1 1 6 * 0\n     %.6f %.6f %.6f 1.000000 0.000000\n", k, (i + 0.25 + jx) / n1, (j + 0.25 + jy) / n2, (l + 0.25 + jz) / n3
                printf "     1 0 0 0 0 0\n     0.000000 0.000000 0.000000 \n     SUBA A%d 0 0 1.000000 0.000000 C 1\n", k
            } }'
    } > "$file"
}

vlx "$tmp/one.vlx" 4 5 6 1 1 1
vlx "$tmp/grid1000.vlx" 20 20 20 10 10 10
vlx "$tmp/grid4096.vlx" 32 32 32 16 16 16

# run NAME FILE ANSWER m11 .. m33: the positions built or the first thing said, and the time.
run() {
    local name=$1 file=$2 answer=$3
    shift 3
    local best=""
    for ((r = 0; r < rounds; r++)); do
        local start end
        start=$(date +%s.%N)
        "$probe" transform "$file" "$tmp/out.vlx" --matrix "$@" --mode 2 --newsym p1 --answer "$answer" \
            > "$tmp/out.txt" 2> "$tmp/err.txt" || true
        end=$(date +%s.%N)
        local t
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    local what
    what=$(sed -n 's/^RESULT atoms \([0-9]*\).*/\1 positions/p' "$tmp/out.txt")
    local said
    said=$(sed -n 's/^\(ASK\|MSG\) \[[^]]*\] //p' "$tmp/err.txt" | head -1)
    [ -n "$said" ] && what="${what:+$what; }said: $said"
    printf '%-34s %7.2f s  %s\n' "$name" "$best" "${what:-nothing}"
}

echo "300,000 positions of one site, by shape:"
run "diag(300000, 1, 1)" "$tmp/one.vlx" yes 300000 0 0 0 1 0 0 0 1
run "diag(100, 100, 30)" "$tmp/one.vlx" yes 100 0 0 0 100 0 0 0 30
run "diag(300000, 1, 1) with noise" "$tmp/one.vlx" yes 300000 $e $e 0 1 $e 0 0 1
run "(300000 0 0 / 0 1 0 / 0 1 1)" "$tmp/one.vlx" yes 300000 0 0 0 1 0 0 1 1
run "diag(999999, 1, 1)" "$tmp/one.vlx" yes 999999 0 0 0 1 0 0 0 1
echo
echo "Rounding noise in the matrix (jittered grids about 2 A apart):"
run "1,000 sites, diag(3)" "$tmp/grid1000.vlx" yes 3 0 0 0 3 0 0 0 3
run "1,000 sites, diag(3) with noise" "$tmp/grid1000.vlx" yes 3 $e $e $e 3 $e $e $e 3
run "4,096 sites, diag(2)" "$tmp/grid4096.vlx" yes 2 0 0 0 2 0 0 0 2
run "4,096 sites, diag(2) with noise" "$tmp/grid4096.vlx" yes 2 $e $e $e 2 $e $e $e 2
echo
echo "The count each long entry is asked or refused with (answered No):"
for m in 1e9 2147483648 1e15 2000000 10000000; do
    run "diag($m, 1, 1)" "$tmp/one.vlx" no $m 0 0 0 1 0 0 0 1
done
run "diag(1000, 1000, 2)" "$tmp/one.vlx" no 1000 0 0 0 1000 0 0 0 2
