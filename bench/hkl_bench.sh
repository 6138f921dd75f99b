#!/bin/bash
# Benchmark of HKL re-indexing: 1,000,000 reflections in SHELX's fixed columns (3I4, 2F8.2, I4)
# and the same in blank-separated fields, re-indexed with abc -> bca by vxprobe hkl-reindex on
# one core. With two probes the runs of the two builds are interleaved on the same inputs, so
# that a change of load touches both alike. Prints the median CPU (user + system) and wall
# times of each build and file, and the ratio of the second build to the first.
# Usage: bench/hkl_bench.sh [-n RUNS] [-c CORE] VXPROBE [VXPROBE2]
#        (Release builds give the meaningful times)
set -eu
runs=7
core=0
while getopts n:c: o; do
    case $o in
    n) runs=$OPTARG ;;
    c) core=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-c CORE] VXPROBE [VXPROBE2]" >&2; exit 2; }
probes=("$@")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

awk 'BEGIN {
    for (i = 0; i < 1000000; i++) {
        h = i % 41 - 20; k = int(i / 41) % 41 - 20; l = int(i / 1681) % 41 - 20
        if (h == 0 && k == 0 && l == 0) h = 21
        f = 10 + (i * 37) % 90000 / 10.0; s = 0.5 + i % 40
        printf "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, f, s, 1 + i % 3 > "'"$tmp"'/fixed.hkl"
        printf "%d %d %d %.2f %.2f %d\n", h, k, l, f, s, 1 + i % 3 > "'"$tmp"'/free.hkl"
    }
    printf "   0   0   0    0.00    0.00   0\n" > "'"$tmp"'/fixed.hkl"
}'

# One run: "cpu wall" in seconds.
run() {
    /usr/bin/time -f '%U %S %e' -o "$tmp/time" taskset -c "$core" "$1" hkl-reindex "$2" "$tmp/out.hkl" \
        --matrix 0 1 0 0 0 1 1 0 0 2> /dev/null > /dev/null
    awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' "$tmp/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for file in free fixed; do
    for ((r = 0; r < runs; r++)); do
        for p in "${!probes[@]}"; do
            run "${probes[$p]}" "$tmp/$file.hkl" >> "$tmp/$file.$p"
        done
    done
    for p in "${!probes[@]}"; do
        cpu=$(cut -d' ' -f1 "$tmp/$file.$p" | median)
        wall=$(cut -d' ' -f2 "$tmp/$file.$p" | median)
        echo "$cpu" > "$tmp/$file.$p.cpu"
        printf '%-5s build %d: cpu %.3f s  wall %.3f s  (median of %d; %s)\n' "$file" $((p + 1)) "$cpu" "$wall" "$runs" \
            "${probes[$p]}"
    done
    if [ ${#probes[@]} -ge 2 ]; then
        printf '%-5s cpu ratio build 2 / build 1: %.3f\n' "$file" \
            "$(echo "$(cat "$tmp/$file.1.cpu") / $(cat "$tmp/$file.0.cpu")" | bc -l)"
    fi
done
