# Small inorganic CIFs imported through vxprobe agree with gemmi's reading of the same files:
# cell, space group, sites, coordinates, occupancies and displacement parameters.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import gemmi" 2>/dev/null; then
    echo "FAIL: python3-gemmi is not installed"
    exit 1
fi
status=0
for cif in rutile_aniso.cif quartz_ops.cif monoclinic_esd.cif nacl_symbol.cif; do
    # The symbol source makes the program assign the group, which gemmi then confirms.
    if ! "$VXPROBE" import cif "$data/$cif" --symsrc 1 >"$tmp/out.vlx" 2>"$tmp/err"; then
        echo "FAIL: vxprobe import $cif"; cat "$tmp/err"; status=1; continue
    fi
    if ! grep -qx "RESULT 1" "$tmp/err"; then
        echo "FAIL: $cif not imported"; cat "$tmp/err"; status=1; continue
    fi
    if grep -q '^MSG' "$tmp/err"; then
        echo "FAIL: $cif gave messages"; cat "$tmp/err"; status=1
    fi
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/import_gemmi_check.py" "$data/$cif" "$tmp/out.vlx" || status=1
done
exit $status
