# A bond search with a distance limit far beyond the cell (1000 A on a 5 x 6 x 7 Pnma cell,
# some 10^8 images within the limit) ends within seconds and in little memory: each site
# lists its nearest 36 neighbours, and one message says the sphere held more.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
if ! "$VXPROBE" new "$tmp/pnma.vlx" --system orthorhombic --cell 5 6 7 90 90 90 --sg "P n m a" \
    --atom Na1 11 0.1 0.25 0.3 --atom O1 8 0.2 0.1 0.45 --atom Cl1 17 0.5 0.5 0.5 2> "$tmp/err"; then
    echo "FAIL: vxprobe new"; cat "$tmp/err"; exit 1
fi
for limit in 1000 1e12; do
    if ! timeout 120 /usr/bin/time -v -o "$tmp/time" "$VXPROBE" bonds "$tmp/pnma.vlx" --d1 "$limit" --angles \
        --instdir "$tmp" > "$tmp/out" 2> "$tmp/err"; then
        echo "FAIL: vxprobe bonds --d1 $limit did not end well"; cat "$tmp/err"; status=1; continue
    fi
    told=$(grep -cxF 'MSG [Message] Too many atoms in coordination sphere' "$tmp/err")
    [ "$told" = 1 ] || { echo "FAIL: --d1 $limit: the message $told times"; cat "$tmp/err"; status=1; }
    [ "$(grep -c 'Central:' "$tmp/out")" = 3 ] || { echo "FAIL: --d1 $limit: not three central sites"; status=1; }
    [ "$(grep -c '^  36  ' "$tmp/out")" = 3 ] || { echo "FAIL: --d1 $limit: not 36 neighbours each"; status=1; }
    if grep -q '^  37  ' "$tmp/out"; then echo "FAIL: --d1 $limit: more than 36 listed"; status=1; fi
    # The neighbours are the nearest: none farther than a few cells.
    far=$(awk '/^ +[0-9]+ +[0-9]+ +[0-9]+ +[A-Za-z]/ && NF == 8 && $5 > 8.0' "$tmp/out" | head -1)
    [ -z "$far" ] || { echo "FAIL: --d1 $limit: a far neighbour listed: $far"; status=1; }
    rss=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$tmp/time")
    secs=$(awk '/Elapsed \(wall clock\)/ {n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s}' "$tmp/time")
    echo "--d1 $limit: ${secs}s, ${rss} kB"
    [ "${rss:-999999999}" -lt 300000 ] || { echo "FAIL: --d1 $limit: ${rss} kB resident"; status=1; }
    awk -v s="$secs" 'BEGIN { exit !(s < 30) }' || { echo "FAIL: --d1 $limit: ${secs} s"; status=1; }
done
exit $status
