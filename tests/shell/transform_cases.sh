# Worked cases of the cell transformation through vxprobe: new cell, volume ratio, number of
# unique atoms and symmetry for standard matrices, and the questions a run asks.
set -u
src="$VELDRIX_SOURCE_DIR/tests/data/structure"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
FP="0 1/2 1/2 1/2 0 1/2 1/2 1/2 0"

# structure | matrix | new symmetry | group of record 1 | cell a b c alpha beta gamma | ratio | atoms | symmetry | what it catches
while IFS='|' read -r vlx matrix newsym sg cell ratio atoms sym note; do
    [ -z "$vlx" ] && continue
    if [ "$sg" = - ]; then set --; else set -- --sg "$sg"; fi
    "$VXPROBE" transform "$src/$vlx" "$tmp/out.vlx" --matrix $matrix --mode 2 --newsym $newsym "$@" > "$tmp/out.txt" 2> "$tmp/err.txt"
    grep -qx "RESULT cell $cell" "$tmp/out.txt" || fail "$note: $(grep 'RESULT cell' "$tmp/out.txt")"
    grep -q "vol. ratio = *$ratio\$" "$tmp/out.txt" || fail "$note: ratio $(grep 'vol. ratio' "$tmp/out.txt")"
    grep -qx "RESULT atoms $atoms symmetry \"$sym\"" "$tmp/out.txt" || fail "$note: $(grep 'RESULT atoms' "$tmp/out.txt")"
    grep -q '^ASK ' "$tmp/err.txt" && fail "$note: unexpected question $(cat "$tmp/err.txt")"
done <<CASES
cu.vlx|$FP|p1|-|2.556191 2.556191 2.556191 60.0000 60.0000 60.0000|0.25|1|P1|Cu F -> P: primitive rhombohedral cell
nacl.vlx|$FP|p1|-|3.988082 3.988082 3.988082 60.0000 60.0000 60.0000|0.25|2|P1|NaCl F -> P keeps both species
mg.vlx|1 0 0 1 2 0 0 0 1|p1|-|3.209000 5.558151 5.211000 90.0000 90.0000 90.0000|2.00|4|P1|hcp to orthohexagonal (positions use the transposed inverse)
mg.vlx|1 0 0 1 2 0 0 0 1|record|C m c m|3.209000 5.558151 5.211000 90.0000 90.0000 90.0000|2.00|1|C m c m|the same reduced by C m c m
po.vlx|2 0 0 0 2 0 0 0 2|p1|-|6.700000 6.700000 6.700000 90.0000 90.0000 90.0000|8.00|8|P1|2E: eight cells
mono.vlx|1 0 0 0 1 0 0 0 1|record|P 1 21/c 1|5.100000 6.200000 7.300000 90.0000 104.5000 90.0000|1.00|3|P 1 21/c 1|unit matrix with the old group: the input sites again
mixed.vlx|1 0 0 0 1 0 0 0 1|record|-|4.000000 4.000000 4.000000 90.0000 90.0000 90.0000|1.00|1|P1|a record 1 without operator lines counts as P1
CASES

# The orthohexagonal Mg atom sits on 4c of C m c m: x = 0 or 1/2 and z = 1/4 or 3/4.
"$VXPROBE" transform "$src/mg.vlx" "$tmp/o.vlx" --matrix 1 0 0 1 2 0 0 0 1 --mode 2 --newsym record --sg "C m c m" > "$tmp/o.txt" 2>&1
grep -Eq '^NEW 1 Mg 1 0\.50000 0\.16667 0\.75000 ' "$tmp/o.txt" || fail "Mg in C m c m: $(grep '^NEW' "$tmp/o.txt")"

# Two species on one site stay on it as occupants of one new site.
"$VXPROBE" transform "$src/mixed.vlx" "$tmp/o.vlx" --matrix 2 0 0 0 1 0 0 0 1 --mode 2 --newsym p1 > "$tmp/o.txt" 2>&1
[ "$(grep -c '^NEW .* Fe1:Fe:1 Mn1:Mn:1$' "$tmp/o.txt")" = 2 ] || fail "mixed site: $(grep '^NEW' "$tmp/o.txt")"
grep -q '^Coincident atoms are different types (new lattice vectors)$' "$tmp/o.txt" || fail "mixed site not listed"

# A matrix that is no lattice: the question comes once; No stops the run, which leaves the
# listing of the run before (the Yes run's) and reports no result.
for answer in yes no; do
    "$VXPROBE" transform "$src/po.vlx" "$tmp/o.vlx" --matrix 1.5 0 0 0 1 0 0 0 1 --mode 2 --newsym p1 --answer $answer no \
        > "$tmp/o.txt" 2> "$tmp/e.txt"
    n=$(grep -c '^ASK \[Possible matrix error\] Atom ratio greater than 1.5 times volume ratio$' "$tmp/e.txt")
    [ "$n" = 1 ] || fail "diag(1.5,1,1) $answer: asked $n times"
    grep -qx 'Yes to continue' "$tmp/e.txt" || fail "question text: $(cat "$tmp/e.txt")"
    if [ $answer = no ]; then
        ! grep -q '^RESULT ' "$tmp/o.txt" || fail "No on the matrix question reported a result: $(grep 'RESULT' "$tmp/o.txt")"
        cmp -s "$tmp/o.vlt" "$tmp/yes.vlt" || fail "No on the matrix question changed the listing before"
    else
        grep -q '^RESULT atoms 3 ' "$tmp/o.txt" || fail "Yes on the matrix question: $(grep 'RESULT atoms' "$tmp/o.txt")"
        cp "$tmp/o.vlt" "$tmp/yes.vlt"
    fi
done

# A singular matrix is refused before anything else happens.
"$VXPROBE" transform "$src/po.vlx" "$tmp/s.vlx" --matrix 1 0 0 1 0 0 0 0 1 --mode 2 > "$tmp/o.txt" 2> "$tmp/e.txt"
grep -qxF 'MSG [Message] Transformation matrix cannot be inverted' "$tmp/e.txt" || fail "singular: $(cat "$tmp/e.txt")"
[ -s "$tmp/o.txt" ] && fail "singular matrix still transformed"
[ -e "$tmp/s.vlt" ] && fail "singular matrix wrote a listing"

# Mode 0 moves the input atoms only; mode 1 carries them one by one.
"$VXPROBE" transform "$src/po.vlx" "$tmp/o.vlx" --matrix 1 0 0 0 1 0 0 0 1 --mode 0 --shift 0.7 0 0 > "$tmp/o.txt" 2>&1
grep -qx 'NEW 1 Po 1 0.70000 0.00000 0.00000 itf 6 Po:Po:1' "$tmp/o.txt" || fail "mode 0: $(grep '^NEW' "$tmp/o.txt")"
grep -qx 'Translation only' "$tmp/o.vlt" || fail "mode 0 listing"
"$VXPROBE" transform "$src/mono.vlx" "$tmp/o.vlx" --matrix 1 0 1 0 1 0 0 0 1 --mode 1 > "$tmp/o.txt" 2>&1
grep -qx 'NEW 1 Fe1 1 0.12500 0.21000 0.20500 itf 8 Fe1:Fe:1' "$tmp/o.txt" || fail "mode 1: $(grep '^NEW 1' "$tmp/o.txt")"
grep -qx 'Transforming input atoms only' "$tmp/o.vlt" || fail "mode 1 listing"
exit $status
