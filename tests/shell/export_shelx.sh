# SHELX export read by an independent parser (shelxfile): cell, lattice type, symmetry cards,
# scattering-factor table, atoms with multiplicity-scaled occupancies and U values.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import shelxfile, gemmi" 2>/dev/null; then
    echo "FAIL: python3-shelxfile or python3-gemmi is not installed"
    exit 1
fi
status=0
# fixture  convert mode  LATT  note
while read -r fix conv latt note; do
    out="$tmp/$fix-$conv.ins"
    "$VXPROBE" export shelx "$data/$fix.vlx" "$out" --conv "$conv" --answer yes >/dev/null 2>"$tmp/err"
    if ! grep -q "^RESULT 1 record 0" "$tmp/err"; then
        echo "FAIL: $fix ($note): export did not run"; cat "$tmp/err"; status=1; continue
    fi
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_shelx_check.py" "$data/$fix.vlx" "$out" "$latt" "$conv" || status=1
done <<'CASES'
p21c  0  1  centric P, anisotropic U in SHELX order, special position at half occupancy
p21c  2  1  all isotropic: U from U and from B
hexr  2  3  R centring, 12c and 18e sites scaled by the group order 36
CASES
# A title holding "=" (WIEN2K titles do, "a= 4.957"): shelxfile takes a line with "=" for one
# continued on the next, which is the CELL line; the title is written without it.
sed '2s/.*/Cr2O3 a= 4.957 c=13.592 =/' "$data/p21c.vlx" >"$tmp/titled.vlx"
"$VXPROBE" export shelx "$tmp/titled.vlx" "$tmp/titled.ins" --conv 0 --answer yes >/dev/null 2>"$tmp/err"
if ! grep -q "^RESULT 1 record 0" "$tmp/err"; then
    echo "FAIL: titled: export did not run"; cat "$tmp/err"; status=1
else
    grep -qx "TITL Cr2O3 a_ 4.957 c_13.592 _" "$tmp/titled.ins" ||
        { echo "FAIL: titled: $(grep '^TITL' "$tmp/titled.ins")"; status=1; }
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/export_shelx_check.py" "$tmp/titled.vlx" "$tmp/titled.ins" 1 0 ||
        status=1
fi
exit $status
