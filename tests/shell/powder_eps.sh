# The powder pattern as EPS pages: Ghostscript renders each without a word, the page puts the
# reflections where the powder listing of the same structure puts them, and the labels' leader
# lines never read as data.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/diffraction"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v gs >/dev/null || { echo "FAIL: ghostscript is not installed"; exit 1; }
status=0
cd "$tmp"
# The listing is written in an install folder of this test's own: the build's is shared by the
# tests running beside this one, and another's Powder1.vlt could be copied in place of ours.
mkdir "$tmp/inst"
cp "$VELDRIX_INSTDIR/SCATFAC.DAT" "$tmp/inst/" || { echo "FAIL: no SCATFAC.DAT in the install directory"; exit 1; }
"$VXPROBE" powder "$data/nacl.vlx" --listing "$tmp/Powder1.vlt" --instdir "$tmp/inst" >/dev/null 2>&1
[ -s "$tmp/Powder1.vlt" ] || { echo "FAIL: no listing"; exit 1; }

# options, note
while read -r name opts; do
    # shellcheck disable=SC2086
    "$VXPROBE" powdereps "$data/nacl.vlx" "$tmp/$name.eps" $opts >"$tmp/$name.out" 2>"$tmp/$name.err"
    grep -q "^result 0" "$tmp/$name.out" || { echo "FAIL: $name: no pattern"; cat "$tmp/$name.err"; status=1; continue; }
    head -1 "$tmp/$name.eps" | grep -qx '%!PS-Adobe-3.0 EPSF-3.0' || { echo "FAIL: $name: no EPS header"; status=1; }
    if ! gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -r300 -sDEVICE=pgmraw -sOutputFile="$tmp/$name.pgm" "$tmp/$name.eps" \
            >"$tmp/$name.gs" 2>&1 || [ -s "$tmp/$name.gs" ]; then
        echo "FAIL: $name: Ghostscript:"; cat "$tmp/$name.gs"; status=1
    fi
done <<'CASES'
labels --graph 1 --index 1
curve --graph 1 --index 0
bars --graph 0 --mode 1 --bw
landscape --graph 1 --mode 1 --landscape
CASES

grep '^layout' "$tmp/labels.out" >"$tmp/layout"
/usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/powder_eps_check.py" "$tmp/Powder1.vlt" "$tmp/labels.eps" "$tmp/layout" \
    "$tmp/curve.pgm" || status=1
# Leaders: olivine's labels crowd enough that some hang on leaders, over bars and over the curve.
# No leader reaches down to the data, and none is drawn in the data's pen.
for graph in 0 1; do
    "$VXPROBE" powdereps "$data/olivine.vlx" "$tmp/leaders$graph.eps" --graph $graph --index 1 --mode 0 \
        >"$tmp/leaders$graph.out" 2>"$tmp/leaders$graph.err"
    grep '^layout' "$tmp/leaders$graph.out" >"$tmp/leaders$graph.layout" || { echo "FAIL: leaders $graph: no layout"; status=1; continue; }
    /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/powder_eps_leaders.py" "$tmp/leaders$graph.eps" \
        "$tmp/leaders$graph.layout" || status=1
done
# Where labels compete for room they are placed strongest first, a peak a reader sees named by
# its strongest line: the first peaks (10 on the page, 4 in the raster frame) carry labels, no
# peak stronger than a labelled one is bare where there is room straight above it, every lifted
# label hangs on its leader, the indices of a label stand apart and the heading keeps the cell. Structures whose strong lines crowd, a vanadate (A c a m),
# kaolinite (C 1), olivine (P n m a), amesite (C 1), alpha sulfur (F d d d) and Li10GeP2S12
# (P 42/n m c, where a weak line beside a strong one has its label only on a leader), Cu
# radiation, 0 to 60 and 0 to 120 degrees, curve and bars, on the 6 x 4 inch page and in the
# raster dialog's 3 x 3 inches at 72 dots per inch (the page shrunk to text that can just be
# read, the labels at their least size).
real="$VELDRIX_SOURCE_DIR/tests/data/real"
"$VXPROBE" import cif "$data/ni3v2o8.cif" >"$tmp/ni3v2o8.vlx" 2>"$tmp/import.err" || { echo "FAIL: import ni3v2o8"; status=1; }
for cif in avogadro/Al2Si2O9H4-Kaolinite avogadro/Mg2Al2SiO9H4-Amesite avogadro/S8-Sulfur-alpha pymatgen/Li10GeP2S12; do
    name=${cif#*/}
    "$VXPROBE" import cif "$real/$cif.cif" >"$tmp/$name.vlx" 2>"$tmp/import.err" || { echo "FAIL: import $name"; status=1; }
done
cp "$data/olivine.vlx" "$tmp/olivine.vlx"
# name, 2-theta maximum, frame (width and height in inches, dots per inch), graphs
while read -r name tthmax frame graphs; do
    "$VXPROBE" powder "$tmp/$name.vlx" --instdir "$VELDRIX_INSTDIR" --tthmax "$tthmax" >"$tmp/$name.list" 2>"$tmp/$name.err"
    read -r width height dpi <<<"${frame//x/ }"
    need=10
    [ "$dpi" = 72 ] && need=4
    for graph in $graphs; do
        page="$name-$tthmax-$width-$graph"
        "$VXPROBE" powdereps "$tmp/$name.vlx" "$tmp/$page.eps" --graph $graph --index 1 --tthmax "$tthmax" \
            --width "$width" --height "$height" --dpi "$dpi" >"$tmp/$page.out" 2>"$tmp/$page.err"
        grep '^layout' "$tmp/$page.out" >"$tmp/$page.layout" || { echo "FAIL: $page: no layout"; status=1; continue; }
        /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/powder_eps_labels.py" "$tmp/$name.list" "$tmp/$page.eps" \
            "$tmp/$page.layout" "$need" >"$tmp/labels.out" || { echo "  case: $name, 0 to $tthmax degrees, ${width}x$height in, graph $graph"; status=1; }
        grep -v '^ok' "$tmp/labels.out"
    done
done <<'CASES'
ni3v2o8 60 6x4x300 1 0
ni3v2o8 120 6x4x300 1 0
ni3v2o8 60 3x3x72 1 0
ni3v2o8 120 3x3x72 1 0
Al2Si2O9H4-Kaolinite 60 6x4x300 1 0
Al2Si2O9H4-Kaolinite 120 6x4x300 1 0
olivine 60 6x4x300 1 0
Mg2Al2SiO9H4-Amesite 120 6x4x300 1 0
S8-Sulfur-alpha 120 6x4x300 1 0
Li10GeP2S12 120 6x4x300 1
CASES
grep -q '^\[3\] 0 setdash$' "$tmp/bars.eps" || { echo "FAIL: black and white Ka2 not dashed"; status=1; }
grep -q ' 1.000 0.000 0.000 q$' "$tmp/landscape.eps" || { echo "FAIL: colour Ka2 not red"; status=1; }
[ "$status" = 0 ] && echo "powder EPS: ok"
exit "$status"
