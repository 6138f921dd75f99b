# The committed settings table and HALL.DAT are exactly what tools/gen_sgtables.py makes from
# the installed python3-spglib and python3-gemmi.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tools/gen_sgtables.py" --outdir "$tmp"; then
    echo "FAIL: gen_sgtables.py did not run (python3-spglib and python3-gemmi installed?)"
    exit 1
fi
status=0
for f in symmetry/sgnametab.cpp data/HALL.DAT; do
    if ! cmp "$tmp/$f" "$VELDRIX_SOURCE_DIR/$f"; then
        echo "FAIL: $f differs from what gen_sgtables.py makes; re-run the script"
        status=1
    fi
done
exit $status
