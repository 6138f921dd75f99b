#!/bin/bash
# Benchmark of the full-cell transformation: a 40-site structure in P 1 21/c 1 (160 atoms in
# the cell) is filled and carried to n x n x n supercells in P1 (n = 1 to 4, about 10,000
# atoms in the new cell at n = 4); prints the time of each run.
# Usage: bench/transform_bench.sh [VXPROBE]   (a Release build gives the meaningful times)
set -eu
probe=${1:-${VXPROBE:-build/tests/vxprobe}}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sites spread by a low-discrepancy sequence, so that no two of them coincide.
{
    echo VELDRIX
    echo "Benchmark structure, 40 general sites"
    echo "VERS 0.900000 "
    echo "CELL 11.0 12.0 13.0 1.5707963500 1.7453292778 1.5707963500 "
    echo "FLG1 40 0 0 0 0 2"
    echo "SYMA0 0 0 0 0 0 1 0 0 "
    echo "INTN0 P 1 21/c 1"
    echo "TRAN0 0 0 0"
    awk 'BEGIN {
        for (i = 1; i <= 40; i++) {
            x = (0.0123 + i * 0.61803398875) % 1; y = (0.0456 + i * 0.41421356237) % 1
            z = (0.0789 + i * 0.73205080757) % 1
            printf "ATOM A%d %d 1 6 * 0\n     %f %f %f 1.000000 0.000000\n", i, i % 5 + 1, x, y, z
            printf "     1 0 0 0 0 0\n     0.000000 0.000000 0.000000 \n     SUBA A%d 0 0 1.000000 0.000000 C %d\n", i, i % 5 + 1
        } }'
} > "$tmp/bench.vlx"

for n in 1 2 3 4; do
    start=$(date +%s.%N)
    "$probe" transform "$tmp/bench.vlx" "$tmp/out$n.vlx" --matrix $n 0 0 0 $n 0 0 0 $n --mode 2 --newsym p1 \
        --answer no > "$tmp/out$n.txt" 2> "$tmp/err$n.txt"
    end=$(date +%s.%N)
    atoms=$(sed -n 's/^RESULT atoms \([0-9]*\).*/\1/p' "$tmp/out$n.txt")
    printf '%dx%dx%d: %6d atoms in the new cell  %.3f s\n' $n $n $n "${atoms:-0}" "$(echo "$end - $start" | bc -l)"
done
