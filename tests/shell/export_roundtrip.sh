# SHELX, RIETAN and FULLPROF exports read back by the program's own readers: cell, space group, atom
# positions and the number of occupants survive the trip. (The DBWS and LHPM files are
# skeletons without the profile lines their reader needs, so they have no trip here.)
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/export"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
# parse a vlx into: cell edges, angles in degrees, group number, occupants, and site positions
summary() {
    awk -v tol="$2" '
        $1=="CELL" { printf "cell %.4f %.4f %.4f angles %.*f %.*f %.*f\n", $2, $3, $4,
                     tol, $5/0.01745329277777778, tol, $6/0.01745329277777778, tol, $7/0.01745329277777778 }
        $1=="SYMA0" { print "group", $3 }
        $1=="ATOM" { getline; printf "site %.5f %.5f %.5f\n", $1, $2, $3 }
        $1=="SUBA" { n++ }
        END { print "occupants", n }' "$1" | sort
}
# writer  import format  fixture  decimals of the angles  note
while read -r writer fmt fix adec note; do
    out="$tmp/$fix.$writer"
    "$VXPROBE" export "$writer" "$data/$fix.vlx" "$out" --answer yes >/dev/null 2>"$tmp/err"
    if ! grep -q "^RESULT 1 record 0" "$tmp/err"; then
        echo "FAIL: $writer $fix ($note): export did not run"; cat "$tmp/err"; status=1; continue
    fi
    if ! "$VXPROBE" import "$fmt" "$out" --symsrc 0 --answer yes yes >"$tmp/back.vlx" 2>"$tmp/err2" ||
        ! grep -qx "RESULT 1" "$tmp/err2"; then
        echo "FAIL: $writer $fix ($note): not read back"; cat "$tmp/err2"; status=1; continue
    fi
    if ! diff <(summary "$data/$fix.vlx" "$adec") <(summary "$tmp/back.vlx" "$adec") >"$tmp/diff"; then
        echo "FAIL: $writer $fix ($note): changed on the way back"; cat "$tmp/diff"; status=1
    fi
done <<'CASES'
shelx   2   p21c  4  monoclinic cell, mixed site, special position
shelx   2   hexr  4  R centring through LATT 3
rietan  11  p21c  2  operations expanded with inversion; cell through the cosines (six digits)
rietan  11  hexr  2  operations expanded with the R centring vectors
fullprof 14 p21c  4  the phase block alone, its symbol
fullprof 14 hexr  4  the phase block alone, R centring from its symbol
CASES
exit $status
