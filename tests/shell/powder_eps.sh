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
"$VXPROBE" powder "$data/nacl.vlx" --listing "$tmp/Powder1.vlt" --instdir "$VELDRIX_INSTDIR" >/dev/null 2>&1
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
# Where labels compete for room the stronger keeps its label, every lifted label hangs on its
# leader and the indices of a label stand apart: three structures whose strong lines crowd, a
# vanadate (A c a m), kaolinite (C 1) and olivine (P n m a), Cu radiation, 0 to 60 degrees.
"$VXPROBE" import cif "$data/ni3v2o8.cif" >"$tmp/ni3v2o8.vlx" 2>"$tmp/import.err" || { echo "FAIL: import ni3v2o8"; status=1; }
"$VXPROBE" import cif "$VELDRIX_SOURCE_DIR/tests/data/real/avogadro/Al2Si2O9H4-Kaolinite.cif" >"$tmp/kaolinite.vlx" \
    2>"$tmp/import.err" || { echo "FAIL: import kaolinite"; status=1; }
cp "$data/olivine.vlx" "$tmp/olivine.vlx"
for name in ni3v2o8 kaolinite olivine; do
    "$VXPROBE" powder "$tmp/$name.vlx" --instdir "$VELDRIX_INSTDIR" --tthmax 60 >"$tmp/$name.list" 2>"$tmp/$name.err"
    for graph in 1 0; do
        "$VXPROBE" powdereps "$tmp/$name.vlx" "$tmp/$name$graph.eps" --graph $graph --index 1 --tthmax 60 \
            >"$tmp/$name$graph.out" 2>"$tmp/$name$graph.err"
        grep '^layout' "$tmp/$name$graph.out" >"$tmp/$name$graph.layout" || { echo "FAIL: $name $graph: no layout"; status=1; continue; }
        /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tests/shell/powder_eps_labels.py" "$tmp/$name.list" "$tmp/$name$graph.eps" \
            "$tmp/$name$graph.layout" >"$tmp/labels.out" || { echo "  case: $name, graph $graph"; status=1; }
        grep -v '^ok' "$tmp/labels.out"
    done
done
grep -q '^\[3\] 0 setdash$' "$tmp/bars.eps" || { echo "FAIL: black and white Ka2 not dashed"; status=1; }
grep -q ' 1.000 0.000 0.000 q$' "$tmp/landscape.eps" || { echo "FAIL: colour Ka2 not red"; status=1; }
[ "$status" = 0 ] && echo "powder EPS: ok"
exit "$status"
