#!/bin/bash
# gorvant's search on the built program: known structures, the input errors of the search with their
# texts, the report as the GUI's log reader takes it (also past 9,999 atoms), and the drawing files.
set -u
prog="$VELDRIX_INSTDIR/gorvant"
tables="$VELDRIX_INSTDIR/"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -f "${tables}data_space.bin" ] || [ ! -f "${tables}data_wyckoff.bin" ]; then
    echo "FAIL: the table files are not installed in $tables"
    exit 1
fi

# run NAME [ARGS...] < deck: runs gorvant in a fresh directory; leaves $dir, $out (stdout), $log.
run() {
    local name=$1
    shift
    dir="$work/$name"
    mkdir -p "$dir"
    cat > "$dir/deck.in"
    (cd "$dir" && env -u DRAWCELLPATH QEVDATA="$tables" QEVPWD="$dir/" "$prog" "$@" < deck.in > stdout 2> stderr)
    local rc=$?
    out="$dir/stdout"
    log="$dir/gorvant.log"
    [ "$rc" = 0 ] || fail "$name: exit status $rc"
    [ -s "$dir/stderr" ] && fail "$name: wrote to standard error: $(head -c 300 "$dir/stderr")"
    grep -q -i nan "$out" && fail "$name: NaN in the output"
}

has() { grep -qxF -- "$2" "$1" || fail "$3: missing line '$2' in $(basename "$1")"; }
lacks() { grep -qF -- "$2" "$1" && fail "$3: unexpected '$2' in $(basename "$1")"; }

# deck LATTICE CENTRING TYPES POSITIONS...: a deck with lattice form 2 and a centring letter.
deck() {
    local lattice=$1 centring=$2 types=$3
    shift 3
    printf 'test\n0.01\n2\n%s\n2\n%s\n%s\n%s\n' "$lattice" "$centring" "$#" "$types"
    printf '%s\n' "$@"
}

# Results: case | deck | lines that stdout and the log must both hold.
run simple_cubic < <(deck "4 4 4 90 90 90" P 1 "0 0 0")
for f in "$out" "$log"; do
    has "$f" "Space Group 221  Pm-3m     Pm-3m     " "one atom in a cubic cell"
    has "$f" "Wyckoff position a" "one atom in a cubic cell"
    has "$f" "   4.00000   4.00000   4.00000  90.00000  90.00000  90.00000" "cubic cell values"
done
[ "$(grep -c 'Wyckoff position' "$out")" = 1 ] || fail "one atom: one orbit"

run nacl < <(deck "5.64 5.64 5.64 90 90 90" F "1 2" "0 0 0" "0.5 0.5 0.5")
has "$out" "Space Group 225  Fm-3m     Fm-3m     " "NaCl"
[ "$(grep -c 'Wyckoff position' "$log")" = 2 ] || fail "NaCl: two orbits in the log"

# The same atom twice in a doubled unit cell: the translation is found and half the atoms dropped.
run doubled < <(printf 'test\n0.01\n2\n4 4 4 90 90 90\n1\n2 0 0\n0 1 0\n0 0 1\n2\n1 1\n0 0 0\n1 0 0\n')
has "$out" "Space Group 221  Pm-3m     Pm-3m     " "doubled cell"
[ "$(grep -c 'Wyckoff position' "$out")" = 1 ] || fail "doubled cell: one orbit"

# Errors: case | deck | the message lines (free format), standard output only, and the log ends with the separator.
check_error() {
    local name=$1
    shift
    for l in "$@"; do has "$out" "$l" "$name"; done
    has "$out" "This program has bombed." "$name"
    lacks "$log" "Space Group" "$name"
    lacks "$log" "Error" "$name"
    [ "$(tail -n 1 "$log")" = "------------------------------------------" ] || fail "$name: log does not end with the separator"
}
run e002 < <(deck "4 4 4 130 130 130" P 1 "0 0 0")
check_error "angles over 360" " Error 002 in find_symmetry" " Invalid input:  angles add up to more than 360"
run no_real_cell < <(deck "4 4 4 30 30 90" P 1 "0 0 0")
check_error "angles of no real cell" " Error 002 in find_symmetry" " Invalid input:  angles do not form a real cell"
run flat_cell < <(deck "4 4 4 60 30 90" P 1 "0 0 0")
check_error "angles of a flat cell" " Error 004 in find_symmetry" " Invalid input:  vectors a,b,c are coplanar"
run e003 < <(printf 'test\n0.01\n2\n4 4 4 90 90 90\n1\n1 0 0\n0 1 0\n1 1 0\n1\n1\n0 0 0\n')
check_error "coplanar unit cell" " Error 003 in find_symmetry" " Invalid input:  basis vectors of unit cell are coplanar"
run e011 < <(deck "4 4 4 90 90 90" P "1 2 1" "0.3 0.3 0.3" "0.1 0.2 0.3" "0.1 0.2 0.3")
check_error "two atoms at one position" " Error 011 in find_symmetry: Atoms 2 and 3 are at the same position"
run e011_periodic < <(deck "4 4 4 90 90 90" P "1 1" "0.99999 0.5 0.5" "0.00001 0.5 0.5")
check_error "the same position across the cell face" " Error 011 in find_symmetry: Atoms 1 and 2 are at the same position"

# Past 9,999 atoms: P-1 with 10,001 atoms. The line after each Wyckoff line must read as a number and
# three reals, and every deck atom must appear once.
/usr/bin/python3 - > "$work/big.in" <<'EOF'
import random
rng = random.Random(7)
pts = [(0.02 + 0.046 * i + rng.uniform(-0.004, 0.004), (j + 0.5) / 23 + rng.uniform(-0.004, 0.004),
        (k + 0.5) / 23 + rng.uniform(-0.004, 0.004)) for i in range(10) for j in range(23) for k in range(23)][:5000]
print("many atoms\n0.01\n2\n41 43 47 86 94 99\n2\nP\n%d" % (1 + 2 * len(pts)))
print(" ".join(["2"] + ["1"] * (2 * len(pts))))
print("0 0 0")
for p in pts:
    print("%.6f %.6f %.6f\n%.6f %.6f %.6f" % (p + tuple(-x for x in p)))
EOF
# The bound is on processor time (user and system), not the wall clock, so that a loaded
# machine does not fail the test.
TIMEFORMAT='%0U %0S'
{ time run big < "$work/big.in" ; } 2> "$work/big.time"
unset TIMEFORMAT
read -r user sys < "$work/big.time"
cpu="$user s user, $sys s system"
[ $((user + sys)) -le 120 ] || fail "10,001 atoms took more than two minutes of processor time ($cpu)"
has "$log" "Space Group   2  P-1       P-1       " "10,001 atoms"
/usr/bin/python3 - "$log" <<'EOF' || fail "10,001 atoms: the log does not give every orbit and atom"
import sys
lines = open(sys.argv[1]).read().splitlines()
orbits = [i for i, l in enumerate(lines) if "Wyckoff position" in l]
firsts = [lines[i + 1].split() for i in orbits]
ok = len(orbits) == 5001 and all(len(w) == 4 and w[0].isdigit() and all(float(x) == float(x) for x in w[1:]) for w in firsts)
numbers = sorted(int(l.split()[0]) for l in lines[orbits[0]:] if "Wyckoff" not in l)
ok = ok and numbers == list(range(1, 10002))
sys.exit(0 if ok else 1)
EOF

# Drawing files: any argument writes the page and the scene to DRAWCELLPATH, the link to standard output only.
mkdir -p "$work/draw-out"
dir="$work/draw"
mkdir -p "$dir"
deck "4 4 4 90 90 90" P 1 "0.1 0.2 0.3" > "$dir/deck.in"
(cd "$dir" && QEVDATA="$tables" QEVPWD="$dir/" DRAWCELLPATH="$work/draw-out/" "$prog" x < deck.in > stdout 2>&1)
page=$(ls "$work/draw-out/"*.htm 2>/dev/null | head -n 1)
if [ -z "$page" ]; then
    fail "drawing: no page written"
else
    stem=$(basename "$page" .htm)
    [ ${#stem} = 18 ] || fail "drawing: file stem '$stem' is not 18 characters"
    [ -f "$work/draw-out/$stem.m" ] || fail "drawing: no scene file"
    has "$dir/stdout" "<a href=\"/qev/temp/$stem.htm\">LiveGraphics3D</a>" "drawing link"
    lacks "$dir/gorvant.log" "LiveGraphics3D" "drawing link in the log"
    grep -qF '*' "$work/draw-out/$stem.m" && fail "drawing: a field of asterisks in the scene"
fi
run nodraw < <(deck "4 4 4 90 90 90" P 1 "0 0 0")
ls "$dir"/*.htm > /dev/null 2>&1 && fail "no argument: drawing files written"
lacks "$out" "LiveGraphics3D" "no argument, no drawing"

[ "$failures" = 0 ] && echo "all gorvant search checks passed"
exit $((failures > 0))
