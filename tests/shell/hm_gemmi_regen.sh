# The committed table of gemmi's H-M symbols (tests/data/symbols/hm_gemmi.tsv) is exactly what
# tools/gen_hm_gemmi.py makes from the installed python3-gemmi and python3-spglib.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tools/gen_hm_gemmi.py" "$tmp/hm_gemmi.tsv"; then
    echo "FAIL: gen_hm_gemmi.py did not run (python3-gemmi and python3-spglib installed?)"
    exit 1
fi
if ! cmp "$tmp/hm_gemmi.tsv" "$VELDRIX_SOURCE_DIR/tests/data/symbols/hm_gemmi.tsv"; then
    echo "FAIL: tests/data/symbols/hm_gemmi.tsv differs from what gen_hm_gemmi.py makes; re-run the script"
    exit 1
fi
