# HKL re-indexing with the conversion matrix through vxprobe hkl-reindex: integral results,
# fractional results scaled to integers (the question answered "face indices") or left out
# ("reflections"), reflections without an integer index left out, lines that do not qualify,
# long lines, the column check.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
FP="0 1/2 1/2 1/2 0 1/2 1/2 1/2 0"
UNIT="1 0 0 0 1 0 0 0 1"

# matrix | columns | answer to the fractional question (- none: Enter) | input line | output line |
# what it catches
while IFS='|' read -r matrix cols answer line want note; do
    [ -z "$matrix" ] && continue
    printf '%s\n' "$line" > "$tmp/in.hkl"
    ans=; [ "$answer" = - ] || ans="--answer $answer"
    "$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $matrix --cols $cols $ans 2> "$tmp/err"
    got=$(cat "$tmp/out.hkl")
    [ "$got" = "$want" ] || fail "$note: got '$got', want '$want'"
done <<CASES
$FP|1 2 3|yes|   1   0   0  123.4   5.6|0 1 1 123.4 5.6|1 0 0 with F -> P: halves doubled
$FP|1 2 3|-|1 1 1 10.0|1 1 1 10.0|1 1 1 stays
$FP|1 2 3|-|-2 0 0 7|0 -1 -1 7|negative indices
$UNIT|3 4 5|-|x y 1 2 3 z|x y 1 2 3 z|indices in other columns
$UNIT|1 2 7|-|1 2 3 4 5 6   ||column 7 on a line of six fields: its indices cannot be read, left out
$UNIT|1 2 3|-|1 10-100 5|| k touching l without the fixed columns: left out, not copied with its old indices
$UNIT|1 2 3|-|   1  10-100  100.00   10.00   1|   1  10-100  100.00   10.00   1|k touching l in the fixed layout: read and written by the columns
$UNIT|1 2 3|-|h k l Fobs sigma|h k l Fobs sigma|a heading line is copied
$UNIT|1 2 3|-|1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22|1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22|a long line keeps every field
2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3|1 2 3|yes|1 0 0 9|2 -1 -1 9|thirds scaled by 3
600 0 0 0 1 0 0 0 1|1 2 3|-|1 0 0 9||index beyond 500: the reflection is left out
1 0 0 0 1 0 0 0 1.41421356|1 2 3|yes|0 1 1 9||no integer triple within 500: left out, and the scaling ends
$UNIT|1 2 3|-|30.99999998 0 -4.00000001 9|31 0 -4 9|within the tolerance of an integer: the nearest one, not the one below
$UNIT|1 2 3|-|0.995 200 0 9|1 200 0 9|0.995 is 1: not taken for a fraction and scaled to 1 201 0
0.333333 0.666667 0 0 1 0 0 0 1|1 2 3|yes|2 0 0 9|1 0 0 9|a typed third: 0.666666 is 2/3, the face 2 0 0 is 1 0 0 (not 0 0 0)
0.333333 0.666667 0 0 1 0 0 0 1|1 2 3|-|1 1 0 9|1 1 0 9|0.999999 is 1
$FP|1 2 3|-|   1   0   0  123.4   5.6||Enter at the fractional question: reflections, left out
$FP|1 2 3|no|   1   0   0  123.4   5.6||reflections: left out
1/2 1/2 0 -1/2 1/2 0 0 0 1|1 2 3|yes|-9 -6 9 5|-5 1 6 5|-7.5 1.5 9 scaled to the smallest integers, not -15 3 18
1/2 1/2 0 -1/2 1/2 0 0 0 1|1 2 3|yes|0 9 -3 5|3 3 -2 5|4.5 4.5 -3 scaled to the smallest integers, not 9 9 -6
1/2 1/2 0 -1/2 1/2 0 0 0 1|1 2 3|-|0 9 -3 5||Enter: reflections, left out
CASES

# Reflections beyond the limit of 500 in the new cell are left out, and the run says how many
# and names the first few (lines 1, 3 .. 7 of 8 here).
printf '1 0 0 1\n0 1 0 2\n1 0 0 3\n1 0 0 4\n1 0 0 5\n1 0 0 6\n1 0 0 7\n0 0 1 8\n' > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix 600 0 0 0 1 0 0 0 1 2> "$tmp/err"
[ "$(cat "$tmp/out.hkl")" = "$(printf '0 1 0 2\n0 0 1 8')" ] || fail "left out: $(cat "$tmp/out.hkl")"
grep -qxF 'MSG [Message] 6 reflection(s) have indices beyond 500 in the new cell, the largest the re-indexing writes, and were left out: line 1 (1 0 0 -> 600 0 0), line 3 (1 0 0 -> 600 0 0), line 4 (1 0 0 -> 600 0 0), line 5 (1 0 0 -> 600 0 0), line 6 (1 0 0 -> 600 0 0), ...' "$tmp/err" \
    || fail "left out, the message: $(cat "$tmp/err")"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $UNIT 2> "$tmp/err"
[ -s "$tmp/err" ] && fail "nothing left out, yet: $(cat "$tmp/err")"

# Fractional results: one question at the first of them; "no" (reflections) leaves them out
# and the end names them, "yes" (face indices) scales them and the end names them too.
printf '1 0 0 1\n2 0 0 2\n0 1 0 3\n1 1 1 4\n' > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP --answer no 2> "$tmp/err"
[ "$(cat "$tmp/out.hkl")" = "$(printf '0 1 1 2\n1 1 1 4')" ] || fail "reflections: $(cat "$tmp/out.hkl")"
[ "$(grep -c '^ASK \[Transform HKL File\] Line 1 has fractional indices in the new cell (1 0 0 -> 0 0.5 0.5)' "$tmp/err")" = 1 ] \
    || fail "reflections, the question: $(cat "$tmp/err")"
grep -qxF 'MSG [Message] 2 reflection(s) have fractional indices in the new cell and were left out: line 1 (1 0 0 -> 0 0.5 0.5), line 3 (0 1 0 -> 0.5 0 0.5)' "$tmp/err" \
    || fail "reflections, the message: $(cat "$tmp/err")"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP --answer yes 2> "$tmp/err"
[ "$(cat "$tmp/out.hkl")" = "$(printf '0 1 1 1\n0 1 1 2\n1 0 1 3\n1 1 1 4')" ] || fail "face indices: $(cat "$tmp/out.hkl")"
grep -qxF 'MSG [Message] 2 line(s) had fractional indices in the new cell and were scaled to the smallest integers (face indices): line 1 (1 0 0 -> 0 1 1), line 3 (0 1 0 -> 1 0 1)' "$tmp/err" \
    || fail "face indices, the message: $(cat "$tmp/err")"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/stopped.hkl" --matrix $FP --answer cancel 2> "$tmp/err"
[ -e "$tmp/stopped.hkl" ] && fail "cancelled at the question, yet an output was written"

# A line longer than 127 characters: the indices are re-indexed, the rest of the line (from the
# last blank within the first 127 characters) is copied as it stands, blanks and all (face
# indices here, so that F -> P gives every line integers).
x=$(printf 'x%.0s' $(seq 1 150))
printf '1 0 0 9 %s end  \n0 1 0 6\n' "$x" > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP --answer yes 2> /dev/null
[ "$(cat "$tmp/out.hkl")" = "$(printf '0 1 1 9 %s end  \n1 0 1 6' "$x")" ] || fail "long line: $(cat "$tmp/out.hkl")"
# A long line that is not re-indexed is copied whole.
printf 'h k l %s\n' "$x$x" > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP 2> /dev/null
[ "$(cat "$tmp/out.hkl")" = "h k l $x$x" ] || fail "long heading: $(cat "$tmp/out.hkl")"

# Line endings: CR LF and CR alone are read as line ends, and written as they were read.
printf '1 0 0 5\r\n0 1 0 6\r0 0 1 7' > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP --answer yes 2> /dev/null
printf '0 1 1 5\r\n1 0 1 6\r1 1 0 7' | cmp -s - "$tmp/out.hkl" || fail "line endings: $(od -c "$tmp/out.hkl" | head -3)"

# A column number below 1 is reset to 1 2 3 with the message.
printf '1 0 0 5\n' > "$tmp/in.hkl"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/out.hkl" --matrix $FP --answer yes --cols 0 2 3 2> "$tmp/err"
grep -qxF 'MSG [Message] Invalid column(s) for indices - reset to 1 2 3' "$tmp/err" || fail "column check: $(cat "$tmp/err")"
[ "$(cat "$tmp/out.hkl")" = "0 1 1 5" ] || fail "after the reset: $(cat "$tmp/out.hkl")"

# Files that cannot be opened.
"$VXPROBE" hkl-reindex "$tmp/none.hkl" "$tmp/out.hkl" --matrix $FP 2> "$tmp/err"
grep -qxF 'MSG [Message] Input file open failed' "$tmp/err" || fail "missing input: $(cat "$tmp/err")"
# A named pipe as the input is refused at once, not waited on for a writer.
mkfifo "$tmp/pipe.hkl"
timeout 20 "$VXPROBE" hkl-reindex "$tmp/pipe.hkl" "$tmp/out.hkl" --matrix $FP 2> "$tmp/err"
[ $? = 124 ] && fail "a named pipe as the input: the open waited"
grep -qxF 'MSG [Message] Input file open failed' "$tmp/err" || fail "a named pipe as the input: $(cat "$tmp/err")"
"$VXPROBE" hkl-reindex "$tmp/in.hkl" "$tmp/no/out.hkl" --matrix $FP 2> "$tmp/err"
grep -qxF 'MSG [Message] File open failed' "$tmp/err" || fail "unwritable output: $(cat "$tmp/err")"
exit $status
