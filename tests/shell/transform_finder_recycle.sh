# The finder's result and its recycle. V2O3 (R -3 c on hexagonal axes) carried to its
# rhombohedral cell comes back from the real finder in its conventional cell, three times the
# positions it was given: no recycle is offered, the group is R -3 c, and the sites lie on their
# symmetry elements, so that the finder run again on the regenerated cell finds R -3 c again.
# A recycle whose run finds a group of lower order (a stand-in finder reports P1 the second
# time) keeps the result it was to refine.
set -u
inst="${VELDRIX_INSTDIR:?}"
src="$VELDRIX_SOURCE_DIR/tests/data"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
mkdir -p "$tmp/inst"
cp "$inst/data_space.bin" "$inst/data_wyckoff.bin" "$inst/gorvant" "$tmp/inst/"
cd "$tmp"
export TMPDIR="$tmp"
hex2rhomb="0.6666666666666666 0.3333333333333333 0.3333333333333333 -0.3333333333333333 0.3333333333333333 0.3333333333333333 -0.3333333333333333 -0.6666666666666666 0.3333333333333333"

for answer in yes no; do
    "$VXPROBE" transform "$src/structure/v2o3.vlx" "v$answer.vlx" --matrix $hex2rhomb --mode 2 --newsym finder \
        --instdir "$tmp/inst" --answer "$answer" > "v$answer.txt" 2> "v$answer.err"
    grep -q '^ASK' "v$answer.err" && fail "$answer: a recycle offered for the finder's conventional cell: $(cat "v$answer.err")"
    grep -qx 'RESULT atoms 2 symmetry "R-3c"' "v$answer.txt" || fail "$answer: $(grep RESULT "v$answer.txt")"
    grep -qx 'RESULT cell 4.952000 4.952000 14.003000 90.0000 90.0000 120.0000' "v$answer.txt" \
        || fail "$answer: $(grep 'RESULT cell' "v$answer.txt")"
    grep -qx " The finder's cell holds 30 positions for the 10 of the cell it was given (volume ratio 3.00)" "v$answer.vlt" \
        || fail "$answer: the listing does not say why the counts differ"
done
"$VXPROBE" cell vyes.vlx > vyes.cell 2>&1
grep -qx 'positions 30' vyes.cell || fail "regenerated cell: $(head -1 vyes.cell)"
# The cell regenerated from the result, given to the finder as it stands, is R -3 c again.
"$VXPROBE" transform vyes.vlx again.vlx --matrix 1 0 0 0 1 0 0 0 1 --mode 2 --newsym finder --instdir "$tmp/inst" \
    --answer yes > again.txt 2> again.err
grep -qx 'RESULT atoms 2 symmetry "R-3c"' again.txt || fail "the regenerated cell: $(grep RESULT again.txt) $(cat again.err)"
grep -q '^ASK' again.err && fail "the regenerated cell: $(cat again.err)"

# A supercell of polonium, 250 cells, given to the finder comes back as its one-atom cell: the
# closing line gives the ratio's figures (0.004), not "0.00".
"$VXPROBE" transform "$src/structure/po.vlx" po250.vlx --matrix 5 0 0 0 5 0 0 0 10 --mode 2 --newsym finder \
    --instdir "$tmp/inst" > po250.txt 2> po250.err
grep -qx " The finder's cell holds 1 positions for the 250 of the cell it was given (volume ratio 0.004)" po250.vlt \
    || fail "250 cells: $(grep "finder's cell" po250.vlt)"

# A recycle that finds less: an atom 0.04 A off the origin, reported in P m -3 m (six positions
# for the one given: a recycle is offered), then, on the recycle, in P1.
cp "$src/gorvant-standin.sh" "$tmp/inst/gorvant"
chmod +x "$tmp/inst/gorvant"
cat > off.vlx <<'VLX'
VELDRIX
One atom off the origin
VERS 0.900000
CELL 4.0 4.0 4.0 1.5707963500 1.5707963500 1.5707963500
FLG1 1 0 0 0 0 2
SYMA0 0 0 0 0 0 1 0 0
INTN0 P 1
TRAN0 0 0 0
ATOM A 1 1 6 * 0
     0.01 0 0 0 0.000000
     0 0 0 0 0 0
     0.000000 0.000000 0.000000
     SUBA A 0 0 1.000000 0.000000 C 1
VLX
head='GORVANT, Version 3.2.3, August 2007

------------------------------------------'
cell='Origin at    0.00000   0.00000   0.00000
Vectors a,b,c:
   1.00000   0.00000   0.00000
   0.00000   1.00000   0.00000
   0.00000   0.00000   1.00000
Values of a,b,c,alpha,beta,gamma:
   4.00000   4.00000   4.00000  90.00000  90.00000  90.00000
Atomic positions in terms of a,b,c:'
printf '%s\nSpace Group 221  Pm-3m     Pm-3m     \n%s\nWyckoff position e\n   1   0.01000   0.00000   0.00000\n' \
    "$head" "$cell" > "$tmp/inst/standin-report.txt"
{
    printf '%s\nSpace Group   1  P1        P1        \n%s\n' "$head" "$cell"
    for n in 1 2 3 4 5 6; do
        printf 'Wyckoff position a\n   %d   0.00000   0.00000   0.00000\n' "$n"
    done
} > "$tmp/inst/standin-report2.txt"
"$VXPROBE" transform off.vlx off-out.vlx --matrix 1 0 0 0 1 0 0 0 1 --mode 2 --newsym finder --instdir "$tmp/inst" \
    --answer yes --answer yes > off.txt 2> off.err
[ "$(wc -l < "$tmp/inst/runs.txt")" = 2 ] || fail "the finder ran $(wc -l < "$tmp/inst/runs.txt") times, not twice"
grep -qxF 'ASK [] Original atoms in new unit cell: 1 - generated atoms in new unit cell: 6 - recycle to refine special positions?' off.err \
    || fail "no recycle offered: $(cat off.err)"
[ "$(grep -c '^ASK' off.err)" = 1 ] || fail "asked again after the recycle: $(cat off.err)"
grep -qxF 'MSG [Message] Recycling found P1, of lower symmetry than Pm-3m: the atoms found with Pm-3m are kept' off.err \
    || fail "no word of the kept result: $(cat off.err)"
grep -qx 'RESULT atoms 1 symmetry "Pm-3m"' off.txt || fail "recycle: $(grep RESULT off.txt)"
grep -q '^NEW 1 A 1 0.01000 0.00000 0.00000 ' off.txt \
    || fail "recycle atom: $(grep '^NEW' off.txt)"
grep -qx ' Recycling found P1, of lower symmetry than Pm-3m: the atoms found with Pm-3m are kept' off-out.vlt \
    || fail "the listing does not say which result was kept"
exit $status
