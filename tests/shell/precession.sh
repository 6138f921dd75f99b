# vxprobe precession end to end: the photograph of level 0 and level 1 of a monoclinic and a
# triclinic cell and of a face-centred cubic cell checked against gemmi (positions on the
# reciprocal lattice, spacings, absent marks); the read-out of a click agrees with the listed
# spot and with the powder listing of the same reflection; refused settings; the EPS page
# renders in Ghostscript.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
src="$VELDRIX_SOURCE_DIR/tests/data"
here="$VELDRIX_SOURCE_DIR/tests/shell"

fail() {
    echo "FAIL: $*"
    status=1
}

# The photograph of one layer of a vlx structure against gemmi: checked with the others at the end,
# in one Python process (one line a photograph in $tmp/cases).
: > "$tmp/cases"
photos=0
photo() {
    local vlx=$1 hax=$2 oax=$3 level=$4 note=$5
    photos=$((photos + 1))
    local out="$tmp/out$photos.txt"
    "$VXPROBE" precession "$vlx" --hax "$hax" --oax "$oax" --level "$level" --ext 1 --intfac 1000000 \
        --width 800 --height 700 > "$out" 2> "$tmp/err" || fail "$note: vxprobe failed"
    grep -q '^result 1$' "$out" || fail "$note: settings not taken"
    grep -q '^MSG' "$tmp/err" && { fail "$note: messages"; cat "$tmp/err"; }
    printf '%s\t%s\t%s\t%s\t%s\t%s\t0.7107\t30\t800\t700\n' "$note" "$vlx" "$out" "$hax" "$oax" "$level" >> "$tmp/cases"
}

# file|hax|oax|level|what the case catches
while IFS='|' read -r file hax oax level note; do
    [ -z "$file" ] && continue
    photo "$src/$file" "$hax" "$oax" "$level" "$note"
done <<'X'
diffraction/nacl.vlx|0|1|0|cubic F zero layer: centring absences
diffraction/nacl.vlx|0|1|1|cubic F first level
precession/mono.vlx|0|2|0|monoclinic h0l: c-glide absences
precession/mono.vlx|0|1|1|monoclinic hk1: shifted by the projection of c*
precession/mono.vlx|2|1|2|monoclinic second level along a*
precession/tric.vlx|0|1|0|triclinic zero layer
precession/tric.vlx|0|1|1|triclinic hk1: oblique third axis
precession/tric.vlx|1|2|1|triclinic 1kl
X

# Operators alone that form no table setting (P 32 2 1 with its origin at c/12): the absences
# come from the structure's own operators.
"$VXPROBE" import cif "$src/diffraction/p3221_shifted.cif" > "$tmp/shifted.vlx" 2> /dev/null ||
    fail "import of p3221_shifted.cif"
photo "$tmp/shifted.vlx" 0 2 0 "origin-shifted P 32 2 1 h0l: 00l absent unless l = 3n"
photo "$tmp/shifted.vlx" 0 1 1 "origin-shifted P 32 2 1 hk1"
/usr/bin/python3 "$here/precession_gemmi.py" --cases "$tmp/cases" 2>&1 || status=1

# A click on a listed spot reads that reflection; |F| and d agree with the powder listing.
"$VXPROBE" precession "$src/precession/mono.vlx" --hax 0 --oax 2 --level 0 --width 800 --height 700 > "$tmp/p.txt"
spot=$(awk '$4 == "at" && $9 == "filled" && $1 == 1 && $2 == 0 && $3 == 2' "$tmp/p.txt")
[ -n "$spot" ] || fail "no spot 1 0 2 in the listing"
set -- $spot
"$VXPROBE" precession "$src/precession/mono.vlx" --hax 0 --oax 2 --level 0 --width 800 --height 700 \
    --click "$5" "$6" | grep '^readout' > "$tmp/r.txt"
grep -q "^readout Indices: 1  0  2 |d-spacing:  ${11}" "$tmp/r.txt" || { fail "read-out of 1 0 2"; cat "$tmp/r.txt"; }
grep -q "|F|:  ${13}" "$tmp/r.txt" || fail "read-out |F| differs from the spot's"
"$VXPROBE" powder "$src/precession/mono.vlx" --target 5 > "$tmp/pow.txt"
powF=$(awk '$1 == 1 && $2 == 0 && $3 == 2 && $4 == "d" { printf "%.4f", $9 }' "$tmp/pow.txt")
preF=$(printf '%.4f' "${13}")
[ -n "$powF" ] && [ "$powF" = "$preF" ] || fail "|F| of 1 0 2: powder '$powF', precession '$preF'"
"$VXPROBE" precession "$src/precession/mono.vlx" --hax 0 --oax 2 --level 0 --width 800 --height 700 \
    --click 400 379 | grep -q '^readout none$' || fail "a click between lattice points reads nothing"

# Settings without a geometry are refused.
while IFS='|' read -r opts want; do
    [ -z "$opts" ] && continue
    # shellcheck disable=SC2086
    got=$("$VXPROBE" precession "$src/precession/mono.vlx" $opts | head -1)
    case "$got" in "$want"*) ;; *) fail "$opts: '$got', expected '$want'" ;; esac
done <<'X'
--hax 1 --oax 1|refused Axes must be different
--angle 0|refused Precession angle
--angle 90|refused Precession angle
--film 0|refused Crystal-film distance
--level 40|refused Level 40
--level 3|result 1
X

# The EPS page of a photograph, portrait and landscape, renders in Ghostscript.
for portrait in 1 0; do
    eps="$tmp/p$portrait.eps"
    "$VXPROBE" precession "$src/precession/tric.vlx" --level 1 --ext 1 --eps "$eps" --portrait "$portrait" \
        > /dev/null 2> "$tmp/err" || fail "eps $portrait"
    head -1 "$eps" | grep -q '^%!PS-Adobe-3.0 EPSF-3.0' || fail "eps $portrait: no EPS header"
    grep -q ' 0 360 a' "$eps" || fail "eps $portrait: no spots"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r30 -sOutputFile="$tmp/p$portrait.png" "$eps" > "$tmp/gs" 2>&1 \
        || { fail "eps $portrait: Ghostscript"; cat "$tmp/gs"; }
    [ -s "$tmp/p$portrait.png" ] || fail "eps $portrait: nothing rendered"
done
exit $status
