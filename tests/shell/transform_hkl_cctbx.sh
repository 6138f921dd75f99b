# HKL files in SHELX's fixed layout (3I4, 2F8.2, I4) re-indexed through vxprobe hkl-reindex and
# read back with cctbx's SHELX HKL reader: the indices are read and written by their columns
# (fields that touch included), intensities, sigmas and batches stay with their reflections,
# and reflections with fractional indices in the new cell are left out when the lines are
# reflections. One odd line in a file of 5,000 reflections (a title, a short line, an unreadable
# line, a line of blank-separated fields) leaves the file's columns as they are.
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

# 5,000 reflections as cctbx writes them, and the same with one odd line each. The odd lines
# that are no reflection are copied (the title: the output's first line) or named and left out;
# the files cctbx cannot read because of the odd line are checked against the clean file.
/usr/bin/python3 - "$tmp" <<'PY'
import sys
d = sys.argv[1]
lines = []
for i in range(5000):
    h, k, l = i % 19 - 9, (i // 19) % 17 - 8, i // 323 - 7
    if (h, k, l) == (0, 0, 0):   # 0 0 0 ends the reflections
        h = 10
    lines.append("%4d%4d%4d%8.2f%8.2f%4d\n" % (h, k, l, 50 + (i * 37) % 9000 + 0.01 * (i % 100), 0.5 + (i % 40), 1 + i % 3))
end = "   0   0   0    0.00    0.00   0\n"
def put(name, body):
    with open("%s/%s" % (d, name), "w") as f:
        f.write("".join(body) + end)
put("clean.hkl", lines)
put("title.hkl", ["TITLE NaCl at 100 K, Mo radiation\n"] + lines)
put("short.hkl", lines[:100] + ["   1   2   3  100.00\n"] + lines[100:])
put("bad.hkl", lines[:3000] + ["   1   x   3  100.00    5.00   1\n"] + lines[3000:])
put("fields.hkl", lines[:100] + ["1 2 3 100.0\n"] + lines[100:])
PY
# name | input | what cctbx checks the output against | the message | note
BCA="0 1 0 0 0 1 1 0 0"
while IFS='|' read -r name input against say note; do
    [ -z "$name" ] && continue
    out="$tmp/$name.out.hkl"
    "$VXPROBE" hkl-reindex "$tmp/$input" "$out" --matrix $BCA 2> "$tmp/err"
    [ -s "$out" ] || { fail "$note: no output: $(cat "$tmp/err")"; continue; }
    if [ "$input" = title.hkl ]; then
        [ "$(head -1 "$out")" = "$(head -1 "$tmp/$input")" ] || fail "$note: the title is not copied: $(head -1 "$out")"
        tail -n +2 "$out" > "$tmp/$name.rest.hkl"
        out="$tmp/$name.rest.hkl"
    fi
    if [ -n "$say" ]; then
        grep -qF "$say" "$tmp/err" || fail "$note: not named: $(cat "$tmp/err")"
    else
        [ -s "$tmp/err" ] && fail "$note: $(cat "$tmp/err")"
    fi
    printf '%s\t%s\t%s\t%s\n' "$note" "$tmp/$against" "$out" "$(echo $BCA | tr ' ' '\t')" >> "$tmp/cases"
done <<CASES
title|title.hkl|clean.hkl||a title line before the reflections
short|short.hkl|short.hkl||a line of four fields at line 101, read by its columns
bad|bad.hkl|clean.hkl|could not be read; they were left out: line 3001 (   1   x   3|an unreadable line at line 3001
fields|fields.hkl|clean.hkl|not in the file's fixed columns (h, k and l in columns 1-12); they were left out: line 101 (1 2 3 100.0)|blank-separated fields at line 101
CASES
/usr/bin/python3 "$check" --cases "$tmp/cases" || status=1
exit $status
