# Shared by the GUI window benchmarks (picture_bench.sh, powder_bench.sh), sourced after
# "set -eu" with here (the source tree) and tmp (a scratch folder) set:
#   guibench_build NAME TARGET [BUILD_DIR]  sets build to BUILD_DIR, or to build/bench-gui, which
#       it configures where it is not yet (RelWithDebInfo, which gives the real times); checks
#       that the tree has the tests and the GUI (the program is built with the GUI tests'
#       support) and builds TARGET in it. NAME starts its messages; the build's log is in
#       $tmp/build.log and is shown where a step fails.
#   p1cell N A B C TITLE  prints a VELDRIX file of a P 1 cell A x B x C (Angstrom, as written)
#       with N sites spread by a low-discrepancy sequence, so that no two of them coincide.
guibench_build() {
    local name=$1 target=$2
    build=${3:-$here/build/bench-gui}
    if [ -z "${3:-}" ] && [ ! -f "$build/CMakeCache.txt" ]; then
        mkdir -p "$build"
        cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON > "$tmp/build.log" 2>&1 ||
            { cat "$tmp/build.log"; exit 1; }
    fi
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "$name: no build tree in $build (run without BUILD_DIR to make build/bench-gui)" >&2
        exit 1
    fi
    if ! grep -q '^BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt" || grep -q '^VELDRIX_GUI:BOOL=OFF' "$build/CMakeCache.txt"; then
        echo "$name: $build is configured without the tests or the GUI (as scripts/run.sh makes build/);" \
            "the benchmark program is built with the GUI tests' support: run without BUILD_DIR (it makes" \
            "build/bench-gui) or name a tree configured with the tests, such as build-test" >&2
        exit 1
    fi
    cmake --build "$build" --target "$target" -- -j4 >> "$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; exit 1; }
}

p1cell() {
    local n=$1
    echo VELDRIX
    echo "$5"
    echo "VERS 0.900000 "
    echo "CELL $2 $3 $4 1.5707963500 1.5707963500 1.5707963500 "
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
