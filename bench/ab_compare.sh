#!/usr/bin/env bash
# Compares vxprobe of a given commit with vxprobe of the working tree: every file of
# tests/data/real and tests/data/import imported under both symmetry sources and both
# "Atom type numbers from" options, its cell listing, every export and its read-back; prints each
# difference grouped by writer and by kind, then times the import of generated CIFs and a
# full-cell transformation side by side on one core.
# Usage: bash bench/ab_compare.sh COMMIT [ab_compare.py options: --no-timing, --timing-only,
#        --jobs N, --rounds N, --sizes 10000,100000,300000, --show N, --files PATTERN]
# Both programs are Release builds without the GUI, in build/ab/ (AB_DIR names another folder);
# the commit's sources are unpacked there from git, so the working tree is not touched. The
# README's line for it: run it against the commit a change started from before it lands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ "${1#-}" != "$1" ]; then
    echo "usage: bash bench/ab_compare.sh COMMIT [options]" >&2
    exit 2
fi
commit=$1
shift
sha=$(git -C "$root" rev-parse --short=10 "$commit^{commit}")
dir=${AB_DIR:-$root/build/ab}
mkdir -p "$dir"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# build SRC BUILD: vxprobe and the install directory's data files of one tree
build() {
    mkdir -p "$(dirname "$2")"
    if [ ! -f "$2/CMakeCache.txt" ]; then
        cmake -S "$1" -B "$2" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
            -DVELDRIX_GUI=OFF >"$2.configure.log" 2>&1 || { cat "$2.configure.log" >&2; exit 1; }
    fi
    cmake --build "$2" -j"$(nproc)" --target vxprobe veldrix_data >"$2.build.log" 2>&1 ||
        { tail -40 "$2.build.log" >&2; exit 1; }
}

old_src=$dir/src-$sha
if [ ! -f "$old_src/CMakeLists.txt" ]; then
    rm -rf "$old_src"
    mkdir -p "$old_src"
    git -C "$root" archive "$sha" | tar -x -C "$old_src"
fi
# Each build lies at the same place under its own tree, so that ccache (which keeps paths
# relative to the build) serves the unchanged files of one from the other.
echo "building $sha (old) and the working tree (new) in $dir ..."
build "$old_src" "$old_src/build/ab/tree"
build "$root" "$dir/tree"
exec /usr/bin/python3 "$root/bench/ab_compare.py" --old "$old_src/build/ab/tree" --new "$dir/tree" \
    --label "$sha" --source "$root" --work "$dir/run" "$@"
