#!/usr/bin/env bash
# Compares vxprobe of a given commit with vxprobe of the working tree and gives a verdict: every
# file of tests/data/real and tests/data/import imported under both symmetry sources and both
# "Atom type numbers from" options, its cell listing, every export and its read-back, and the
# bond, powder and transformation listings; every vlx file of the tree saved again, with the same
# listings; every setting of the space-group table through the nine writers that hold only a
# symbol. Each build's read-backs and re-saves must hold the input's positions (modulo the cell,
# to the formats' precision; a record on unit Cartesian axes by its atoms as they stand), and a user's file beside what a step writes (NAME.tmp, NAME.bak)
# must be there afterwards: a finding of these checks in the new build counts as a difference.
# Then the import of generated CIFs and a full-cell transformation are timed on one core.
#
# Expected differences: a change names the differences it makes in a file of its own,
# bench/ab_expected/NAME.tsv (every *.tsv there is read), one rule a line, six fields apart by
# tabs:
#   where   the step, a glob: import, export WRITER, read back WRITER, resave vlx, new (a table
#           setting typed in), bonds, powder, transform mode 1|2, folder (working files left)
#   kind    a glob: cell, group, lines, atoms, temperature factors, other records (of a vlx
#           file), messages, cell listing, file text, listing, positions against the input,
#           user files
#   files   a glob over the case names: tests/data paths (import/lattice/*_lines.cif,
#           real/avogadro/*), vlx/PATH for a vlx file, "setting/NNN HALL" for a table row
#   old     a regular expression found in the old build's line ("" where it has none: ^$)
#   new     the same of the new build's line
#   note    why; a note that begins with "known:" names a fault of both builds not mended yet,
#           listed apart in the verdict
# Lines from # and blank lines are aside; a line "@since COMMIT" makes the file's rules hold only
# against COMMIT or a commit before it (a change names the commit it started from, so that its
# rules hold no more once the change is in the old build). The new field may instead name a
# relation to the old line: ~symbol (the same setting spelled otherwise: blanks, case, :H, the
# full monoclinic symbol, the older cubic 3 for -3), ~blanks, ~numbers TOL (the same words, each
# number within TOL of the larger), ~columns N... (the same words but for the Nth). A difference
# is one changed line; the first rule that names it takes it. The unexpected ones are printed
# first, in full (and kept in build/ab/run/unexpected-SHA.txt), then the expected ones as counts
# by rule, the known faults apart, and the rules that named nothing; the exit status is 1 while
# anything unexpected is left, 0 otherwise (2: misused). The powder listing is compared by its
# reflections' spacings, |F|, multiplicities, angles and intensities in spacing order, and the bond
# listing by each atom's neighbours in distance order: the order of equal ones and which member
# names a class are the listing's choice. --judge-only judges the last run's differences again
# under the rules as they are now, so that rules are written without running the cases again.
# Usage: bash bench/ab_compare.sh COMMIT [ab_compare.py options: --no-timing, --timing-only,
#        --jobs N (default: the processors this process may use), --rounds N,
#        --sizes 10000,100000,300000, --show N (lines of unexpected differences printed),
#        --files TEXT (only cases whose name holds it), --expected DIR, --judge-only]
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
    mkdir -p "$2"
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
