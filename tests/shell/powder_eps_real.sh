# The labels and heading of powder EPS pages of every structure of the real files, read as a
# reader reads them (powder_eps_labels.py): in the raster dialog's 216 x 216 dots, a 640 x 480
# frame at 72 dots per inch and the 6 x 4 inch page at 300 and at 150, curve and bars, 0 to 60
# and 0 to 120 degrees. The first peaks of each page carry labels that name them (4, 8, 10 and
# 10 peaks), no stronger peak is bare where there was room above it, the heading shows the whole
# cell, and nothing overlaps, floats or crosses. Then the check itself: it fails on a page with
# no label and on one whose strongest peak is bare.
set -u
real="$VELDRIX_SOURCE_DIR/tests/data/real"
check="$VELDRIX_SOURCE_DIR/tests/shell/powder_eps_labels.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v gs >/dev/null || { echo "FAIL: ghostscript is not installed"; exit 1; }
export VXPROBE VELDRIX_INSTDIR real check tmp

# One structure: imported, then each range's listing and pages, each page checked. Prints one
# line a page ("ok ..." or the failures).
one() {
    file=$1
    name=$(echo "$file" | tr '/.' '__')
    dir="$tmp/$name"
    mkdir -p "$dir"
    src="$real/$file"
    base=${file%.gz}
    if [ "$base" != "$file" ]; then
        gzip -dc "$src" >"$dir/plain"
        src="$dir/plain"
    fi
    case "${base##*.}" in
        cif) fmt=3 ;; pdb) fmt=15 ;; ins | res) fmt=2 ;; struct) fmt=21 ;; exp) fmt=12 ;; str) fmt=1 ;;
        *) echo "skip $file: no import format"; return 0 ;;
    esac
    "$VXPROBE" import "$fmt" "$src" --symsrc 0 --typesrc 1 --answer yes yes >"$dir/in.vlx" 2>"$dir/import.err"
    if ! grep -q '^VELDRIX' "$dir/in.vlx"; then
        echo "skip $file: not imported"
        return 0
    fi
    for tthmax in 60 120; do
        "$VXPROBE" powder "$dir/in.vlx" --instdir "$VELDRIX_INSTDIR" --tthmax "$tthmax" >"$dir/list$tthmax" 2>/dev/null
        if ! grep -q '^count [1-9]' "$dir/list$tthmax"; then
            echo "skip $file 0-$tthmax: no reflection"
            continue
        fi
        # frame: width x height in inches x dots per inch, and the peaks it names
        for frame in 3x3x72:4 8.8889x6.6667x72:8 6x4x300:10 6x4x150:10; do
            read -r width height dpi <<<"$(echo "${frame%:*}" | tr x ' ')"
            for graph in 1 0; do
                page="$dir/p-$tthmax-$width-$dpi-$graph"
                "$VXPROBE" powdereps "$dir/in.vlx" "$page.eps" --graph $graph --index 1 --tthmax "$tthmax" \
                    --width "$width" --height "$height" --dpi "$dpi" >"$page.out" 2>"$page.err"
                if ! grep -q '^result 0' "$page.out"; then
                    echo "skip $file $tthmax $frame $graph: no pattern"
                    continue
                fi
                grep '^layout' "$page.out" >"$page.layout"
                if out=$(/usr/bin/python3 "$check" "$dir/list$tthmax" "$page.eps" "$page.layout" "${frame#*:}"); then
                    echo "ok $file 0-$tthmax ${frame%:*} graph $graph: ${out#ok: }"
                else
                    echo "$out" | sed "s|^|$file 0-$tthmax ${frame%:*} graph $graph: |"
                fi
            done
        done
    done
}
export -f one

# Every structure file of the corpus, two at a time (CI has two cores).
find "$real" -type f ! -name '*.md' ! -name '*.tsv' -printf '%P\n' | sort | grep -E "${POWDER_EPS_FILES:-.}" >"$tmp/files"
xargs -P "${POWDER_EPS_JOBS:-2}" -I{} bash -c 'one "$@"' _ {} <"$tmp/files" >"$tmp/report"
status=0
pages=$(grep -c '^ok ' "$tmp/report")
grep -v '^ok ' "$tmp/report"
grep -q 'FAIL' "$tmp/report" && status=1
[ "$pages" -gt 0 ] || { echo "FAIL: no page checked"; status=1; }

# The check fails where it should: a page with no label, and one whose strongest peak is bare
# (its label taken out of the page).
data="$VELDRIX_SOURCE_DIR/tests/data/diffraction"
"$VXPROBE" powder "$data/olivine.vlx" --instdir "$VELDRIX_INSTDIR" --tthmax 60 >"$tmp/olivine.list" 2>/dev/null
"$VXPROBE" powdereps "$data/olivine.vlx" "$tmp/olivine.eps" --graph 1 --index 1 --tthmax 60 >"$tmp/olivine.out" 2>/dev/null
grep '^layout' "$tmp/olivine.out" >"$tmp/olivine.layout"
/usr/bin/python3 "$check" "$tmp/olivine.list" "$tmp/olivine.eps" "$tmp/olivine.layout" 10 >/dev/null ||
    { echo "FAIL: the olivine page fails the check"; status=1; }
grep -v ' 90 rotate (' "$tmp/olivine.eps" | grep -v '^\[' >"$tmp/none.eps"
grep -q ' 90 rotate (' "$tmp/none.eps" && { echo "FAIL: labels left in the bare page"; status=1; }
if /usr/bin/python3 "$check" "$tmp/olivine.list" "$tmp/none.eps" "$tmp/olivine.layout" 10 >"$tmp/none.out"; then
    echo "FAIL: a page with no label passes the check"; status=1
elif ! grep -q "the page has no label" "$tmp/none.out"; then
    echo "FAIL: the page with no label is not what the check finds:"; cat "$tmp/none.out"; status=1
fi
strong=$(awk '$4 == "d" && $12 == "tth" && $13 <= 60 { print $15, $1, $2, $3 }' "$tmp/olivine.list" | sort -gr | head -1)
read -r _ h k l <<<"$strong"
lab="$h $k $l"
case "$h$k$l" in *-* | ????*) lab="$h  $k  $l" ;; esac
grep -q " 90 rotate ($lab)" "$tmp/olivine.eps" || { echo "FAIL: olivine's strongest line $lab has no label"; status=1; }
# Its label's move and show lines out: the page is the same but for the strongest peak's label.
awk -v lab="($lab)" 'index($0, " 90 rotate " lab " show") { held = ""; next } { if (held != "") print held; held = $0 }
    END { if (held != "") print held }' "$tmp/olivine.eps" >"$tmp/bare.eps"
if /usr/bin/python3 "$check" "$tmp/olivine.list" "$tmp/bare.eps" "$tmp/olivine.layout" 10 >"$tmp/bare.out"; then
    echo "FAIL: a page whose strongest peak is bare passes the check"; status=1
elif ! grep -q "peak 1 of .* carries no label naming it" "$tmp/bare.out"; then
    echo "FAIL: the bare strongest peak is not what the check finds:"; cat "$tmp/bare.out"; status=1
fi
[ "$status" = 0 ] && echo "powder EPS of the real files: $pages pages ok"
exit "$status"
