# HKL files in SHELX's fixed layout (3I4, 2F8.2, I4) re-indexed through vxprobe hkl-reindex and
# read back with cctbx's SHELX HKL reader: the indices are read and written by their columns
# (fields that touch included), intensities, sigmas and batches stay with their reflections,
# and reflections with fractional indices in the new cell are left out when the lines are
# reflections.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 -c "import iotbx.shelx.hklf" 2>/dev/null; then
    echo "FAIL: python3-cctbx is not installed"
    exit 1
fi
check="$VELDRIX_SOURCE_DIR/tests/shell/transform_hkl_cctbx.py"
status=0
fail() { echo "FAIL: $*"; status=1; }

# Fields that touch: an intensity touching l, l touching k, negative intensities.
cat > "$tmp/touch.hkl" <<'HKL'
   2   2   012345.67  123.45   1
   1  10-100  100.00   10.00   1
  -5  -4  -2  390.15    3.20   2
   3   1   2-1234.56   45.60   1
   0   0   0    0.00    0.00   0
HKL
# Every h, k, l from -3 to 3 as cctbx writes a SHELX file.
/usr/bin/python3 - "$tmp/all.hkl" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for h in range(-3, 4):
        for k in range(-3, 4):
            for l in range(-3, 4):
                if (h, k, l) != (0, 0, 0):
                    f.write("%4d%4d%4d%8.2f%8.2f%4d\n" % (h, k, l, 100 + 10 * h + k + 0.01 * l, 1.25, 1 + (l & 1)))
    f.write("   0   0   0    0.00    0.00   0\n")
PY

# name | input | matrix | answer | note; each read back by cctbx at the end, all in one Python
# process (one line a case in $tmp/cases)
: > "$tmp/cases"
while IFS='|' read -r name input matrix answer note; do
    [ -z "$name" ] && continue
    out="$tmp/$name.hkl"
    "$VXPROBE" hkl-reindex "$tmp/$input" "$out" --matrix $matrix --answer $answer 2> "$tmp/err"
    [ -s "$out" ] || { fail "$note: no output: $(cat "$tmp/err")"; continue; }
    printf '%s\t%s\t%s\t%s\n' "$note" "$tmp/$input" "$out" "$(echo $matrix | tr ' ' '\t')" >> "$tmp/cases"
    grep -q "could not be read" "$tmp/err" && fail "$note: lines left out as unreadable: $(cat "$tmp/err")"
done <<CASES
touch-bca|touch.hkl|0 1 0 0 0 1 1 0 0|yes|touching fields, abc -> bca
touch-unit|touch.hkl|1 0 0 0 1 0 0 0 1|yes|touching fields, unit matrix
fp|all.hkl|0 1/2 1/2 1/2 0 1/2 1/2 1/2 0|no|F -> P, mixed parity left out
hexr|all.hkl|2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3|no|Hex -> Rhomb, off-lattice left out
mono|all.hkl|1 0 0 0 0 -1 0 1 0|yes|M - 1st -> 2nd
CASES
/usr/bin/python3 "$check" --cases "$tmp/cases" || status=1
exit $status
