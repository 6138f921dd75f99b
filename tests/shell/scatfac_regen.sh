# The committed SCATFAC.DAT is exactly what tools/gen_scatfac.py makes from the installed
# python3-gemmi.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tools/gen_scatfac.py" --outdir "$tmp"; then
    echo "FAIL: gen_scatfac.py did not run (python3-gemmi installed?)"
    exit 1
fi
if ! cmp "$tmp/data/SCATFAC.DAT" "$VELDRIX_SOURCE_DIR/data/SCATFAC.DAT"; then
    echo "FAIL: data/SCATFAC.DAT differs from what gen_scatfac.py makes; re-run the script"
    exit 1
fi
