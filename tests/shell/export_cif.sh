# CIF export checked by two independent CIF parsers (gemmi, PyCifRW) and read back by the
# program's own CIF import: cell, space group, operations and sites survive the trip.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import gemmi, CifFile" 2>/dev/null; then
    echo "FAIL: python3-gemmi or python3-pycifrw is not installed"
    exit 1
fi
status=0
# fixture, answer to the symbol question, space group of the operations, operations listed,
# group number the import reads back, note
while read -r fix answer sg nops back note; do
    out="$tmp/$fix-$answer.cif"
    "$VXPROBE" export cif "$data/$fix.vlx" "$out" --answer "$answer" >"$tmp/stdout" 2>"$tmp/err"
    if ! grep -q "^RESULT 1 record 0" "$tmp/err"; then
        echo "FAIL: $fix ($note): export did not run"; cat "$tmp/err"; status=1; continue
    fi
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_cif_check.py" "$data/$fix.vlx" "$out" "$sg" "$nops" || status=1
    # The program's own reader takes the file back, symmetry from the listed operations.
    if ! "$VXPROBE" import cif "$out" --symsrc 0 >"$tmp/back.vlx" 2>"$tmp/err2" || ! grep -qx "RESULT 1" "$tmp/err2"; then
        echo "FAIL: $fix ($note): import of the export failed"; cat "$tmp/err2"; status=1; continue
    fi
    got=$(awk '$1=="SYMA0"{print $2, $3}' "$tmp/back.vlx")
    [ "$got" = "$nops $back" ] || { echo "FAIL: $fix ($note): read back lines and group '$got', expected '$nops $back'"; status=1; }
    cmp <(awk '$1=="CELL"' "$data/$fix.vlx" | awk '{printf "%.4f %.4f %.4f\n",$2,$3,$4}') \
        <(awk '$1=="CELL"' "$tmp/back.vlx" | awk '{printf "%.4f %.4f %.4f\n",$2,$3,$4}') >/dev/null \
        || { echo "FAIL: $fix ($note): cell edges changed on the way back"; status=1; }
    n1=$(grep -c '^ *SUBA' "$data/$fix.vlx"); n2=$(grep -c '^ *SUBA' "$tmp/back.vlx")
    [ "$n1" = "$n2" ] || { echo "FAIL: $fix ($note): $n1 occupants written, $n2 read back"; status=1; }
done <<'CASES'
p21c     no   14   4  14   space group from its symbol, mixed site written as two rows
hexr     no   167  36 167  rhombohedral centring and inversion listed by the engine
custom   no   15   8  15   placeholder symbol: own lines plus centring and inversion images, their group named
custom   yes  15   8  15   symbol derived from the operators before writing
CASES
exit $status
