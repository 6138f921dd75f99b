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
exit $status
