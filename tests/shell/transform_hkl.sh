# HKL re-indexing with the conversion matrix through vxprobe hkl-reindex: integral results,
# fractional results scaled to integers, lines that do not qualify, the column check.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
FP="0 1/2 1/2 1/2 0 1/2 1/2 1/2 0"
UNIT="1 0 0 0 1 0 0 0 1"

# matrix | columns | input line | output line | what it catches
while IFS='|' read -r matrix cols line want note; do
    [ -z "$matrix" ] && continue
    printf '%s\n' "$line" > "$tmp/in.hkl"
    "$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $matrix --cols $cols 2> "$tmp/err"
    got=$(cat "$tmp/out.hkl")
    [ "$got" = "$want" ] || fail "$note: got '$got', want '$want'"
done <<CASES
$FP|1 2 3|   1   0   0  123.4   5.6|0 1 1 123.4 5.6 |1 0 0 with F -> P: halves doubled
$FP|1 2 3|1 1 1 10.0|1 1 1 10.0 |1 1 1 stays
$FP|1 2 3|-2 0 0 7|0 -1 -1 7 |negative indices
$UNIT|3 4 5|x y 1 2 3 z|x y 1 2 3 z |indices in other columns
$UNIT|1 2 7|1 2 3 4 5 6   |1 2 3 4 5 6|column 7 on a line of six fields: copied, trailing blanks dropped
$UNIT|1 2 3|h k l Fobs sigma|h k l Fobs sigma|a heading line is copied
$UNIT|1 2 3|1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22|1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 |a long line keeps every field
2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3|1 2 3|1 0 0 9|2 -1 -1 9 |thirds scaled by 3
600 0 0 0 1 0 0 0 1|1 2 3|1 0 0 9|0 0 0 9 |index beyond 500 becomes 0 0 0
1 0 0 0 1 0 0 0 1.41421356|1 2 3|0 1 1 9|0 0 0 9 |no integer triple within 500: 0 0 0, and the scaling ends
CASES

# Line endings: CR LF and CR alone are read as line ends.
printf '1 0 0 5\r\n0 1 0 6\r0 0 1 7' > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP 2> /dev/null
[ "$(cat "$tmp/out.hkl")" = "$(printf '0 1 1 5 \n1 0 1 6 \n1 1 0 7 ')" ] || fail "line endings: $(od -c "$tmp/out.hkl" | head -3)"

# A column number below 1 is reset to 1 2 3 with the message.
printf '1 0 0 5\n' > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP --cols 0 2 3 2> "$tmp/err"
grep -qxF 'MSG [Message] Invalid column(s) for indices - reset to 1 2 3' "$tmp/err" || fail "column check: $(cat "$tmp/err")"
[ "$(cat "$tmp/out.hkl")" = "0 1 1 5 " ] || fail "after the reset: $(cat "$tmp/out.hkl")"

# Files that cannot be opened.
"$VXPROBE" hkl-reindex "$tmp/none.hkl" "$tmp/out.hkl" --matrix $FP 2> "$tmp/err"
grep -qxF 'MSG [Message] Input file open failed' "$tmp/err" || fail "missing input: $(cat "$tmp/err")"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/no/out.hkl" --matrix $FP 2> "$tmp/err"
grep -qxF 'MSG [Message] File open failed' "$tmp/err" || fail "unwritable output: $(cat "$tmp/err")"
exit $status
