# Right angles stay right angles through a transformation, and old vlx files keep their cells.
# Carpholite C -> P, NaCl abc -> ba-c and V2O3 Hex -> Rhomb list the cell the matrix gives to the
# last decimal (with a factor of pi rounded to 3.1415927 they came out 89.999999, 90.000001 and
# 89.999997, and V2O3's three edges and angles apart); a vlx file read and saved again keeps its
# CELL line byte for byte and its angles in degrees as they were.
set -u
src="$VELDRIX_SOURCE_DIR/tests/data"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
T1=0.3333333333333333
T2=0.6666666666666666
HEXRHOMB="$T2 $T1 $T1 -$T1 $T1 $T1 -$T1 -$T2 $T1"

# Carpholite (C c c a), NaCl from a real file, and V2O3 on hexagonal axes with c = 14.002 A
# (karelianite's fixture has 14.003).
"$VXPROBE" new "$tmp/carpholite.vlx" --system orthorhombic --cell 13.77 20.16 5.11 90 90 90 --sg "C c c a" \
    --atom Mn1 25 0 0.0833 0.25 > /dev/null 2>&1 || fail "carpholite not made"
"$VXPROBE" import cif "$src/real/avogadro/NaCl-Halite.cif" --symsrc 0 > "$tmp/nacl.vlx" 2> /dev/null || fail "NaCl not read"
sed 's/^CELL 4.952000 4.952000 14.003000 /CELL 4.952000 4.952000 14.002000 /' "$src/structure/v2o3.vlx" > "$tmp/v2o3.vlx"

# structure | matrix | new edges | new angles | what it catches
while IFS='|' read -r vlx matrix edges angles note; do
    [ -z "$vlx" ] && continue
    "$VXPROBE" transform "$vlx" "$tmp/out.vlx" --matrix $matrix --mode 1 --newsym p1 > "$tmp/out.txt" 2> "$tmp/err.txt"
    got=$(grep -A3 '^ New unit cell parameters:' "$tmp/out.txt" | tail -2)
    [ "$got" = "$(printf ' %s\n %s' "$edges" "$angles")" ] || fail "$note: $got"
done <<CASES
$tmp/carpholite.vlx|0.5 0.5 0 -0.5 0.5 0 0 0 1|a = 12.206950, b = 12.206950, c = 5.110000|alpha = 90.000000, beta = 90.000000, gamma = 68.668943|carpholite C -> P
$tmp/nacl.vlx|0 1 0 1 0 0 0 0 -1|a = 5.640560, b = 5.640560, c = 5.640560|alpha = 90.000000, beta = 90.000000, gamma = 90.000000|NaCl abc -> ba-c
$tmp/v2o3.vlx|$HEXRHOMB|a = 5.473399, b = 5.473399, c = 5.473399|alpha = 53.791645, beta = 53.791645, gamma = 53.791645|V2O3 Hex -> Rhomb
$src/structure/v2o3.vlx|$HEXRHOMB|a = 5.473684, b = 5.473684, c = 5.473684|alpha = 53.788627, beta = 53.788627, gamma = 53.788627|karelianite Hex -> Rhomb from a file saved before
CASES

# Every fixture saved before keeps the angles of its CELL line, byte for byte, when read and
# saved again (a file of six-decimal radians is written with ten, the same values).
for f in "$src"/structure/*.vlx "$src"/vlx/full.vlx "$src"/vlx/oldhex.vlx; do
    "$VXPROBE" vlx "$f" "$tmp/again.vlx" > /dev/null 2>&1 || { fail "$f not read"; continue; }
    was=$(awk '$1 == "CELL" { for (i = 5; i <= 7; ++i) printf "%.10f ", $i }' "$f")
    now=$(awk '$1 == "CELL" { printf "%s %s %s ", $5, $6, $7 }' "$tmp/again.vlx")
    [ -n "$was" ] && [ "$was" = "$now" ] || fail "$(basename "$f"): angles '$was' saved as '$now'"
done
# The degrees of a file's radians are what they were: 120 typed is 120, and a file of six
# decimals keeps its 89.99998 and 119.99999.
"$VXPROBE" transform "$src/structure/v2o3.vlx" "$tmp/out.vlx" --matrix 1 0 0 0 1 0 0 0 1 --mode 1 --newsym p1 > "$tmp/out.txt" 2>&1
grep -qx ' alpha = 90.000000, beta = 90.000000, gamma = 120.000000' "$tmp/out.txt" \
    || fail "karelianite: $(grep -m1 ' alpha = ' "$tmp/out.txt")"
"$VXPROBE" transform "$src/vlx/oldhex.vlx" "$tmp/out.vlx" --matrix 1 0 0 0 1 0 0 0 1 --mode 1 --newsym p1 > "$tmp/out.txt" 2>&1
grep -qx ' alpha = 89.999980, beta = 89.999980, gamma = 119.999992' "$tmp/out.txt" \
    || fail "six-decimal radians: $(grep -m1 ' alpha = ' "$tmp/out.txt")"
exit $status
