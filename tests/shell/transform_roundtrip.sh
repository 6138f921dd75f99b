# Transforming with M and then with M^-1 gives back the unit-cell positions of the original
# structure, with P1 on the way back and with the original group on the way back.
set -u
src="$VELDRIX_SOURCE_DIR/tests/data/structure"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# Sorted positions (label and coordinates to four decimals, 1 read as 0).
positions() {
    "$VXPROBE" cell "$1" 2>/dev/null | awk 'NR > 1 {
        for (i = 3; i <= 5; i++) { v = sprintf("%.4f", $i); if (v == "1.0000" || v == "-0.0000") v = "0.0000"; $i = v }
        print $1, $3, $4, $5 }' | sort
}

# structure | group | M | M^-1 | what it catches
while IFS='|' read -r vlx sg m minv note; do
    [ -z "$vlx" ] && continue
    positions "$src/$vlx" > "$tmp/want"
    [ -s "$tmp/want" ] || { fail "$note: no positions"; continue; }
    "$VXPROBE" transform "$src/$vlx" "$tmp/one.vlx" --matrix $m --mode 2 --newsym p1 --answer no > /dev/null 2>&1
    "$VXPROBE" transform "$tmp/one.vlx" "$tmp/back.vlx" --matrix $minv --mode 2 --newsym p1 --answer no > /dev/null 2>&1
    positions "$tmp/back.vlx" > "$tmp/got"
    diff "$tmp/want" "$tmp/got" > "$tmp/diff" || fail "$note, back in P1: $(head -5 "$tmp/diff")"
    "$VXPROBE" transform "$tmp/one.vlx" "$tmp/back2.vlx" --matrix $minv --mode 2 --newsym record --sg "$sg" --answer no \
        > "$tmp/back2.txt" 2>&1
    positions "$tmp/back2.vlx" > "$tmp/got2"
    diff "$tmp/want" "$tmp/got2" > "$tmp/diff" || fail "$note, back in $sg: $(head -5 "$tmp/diff")"
    [ "$(grep -c '^NEW ' "$tmp/back2.txt")" = "$(grep -c '^ATOM ' "$src/$vlx")" ] || fail "$note: unique atoms $(grep -c '^NEW ' "$tmp/back2.txt")"
done <<'CASES'
mono.vlx|P 1 21/c 1|1 0 1 0 1 0 0 0 1|1 0 -1 0 1 0 0 0 1|monoclinic, C -> I type shear
mono.vlx|P 1 21/c 1|2 0 0 0 1 0 1 0 1|1/2 0 0 0 1 0 -1/2 0 1|monoclinic, doubled and sheared cell
hex.vlx|P 63/m|1 0 0 1 2 0 0 0 1|1 0 0 -1/2 1/2 0 0 0 1|hexagonal to orthohexagonal and back
hex.vlx|P 63/m|0 1 0 -1 -1 0 0 0 1|-1 -1 0 1 0 0 0 0 1|hexagonal, axes turned by 120 degrees
CASES
exit $status
