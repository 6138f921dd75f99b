# The full-cell transformation with the real symmetry finder of the install directory: the
# finder's group, conventional cell and unique atoms come back as the new structure, and that
# structure's unit cell holds exactly the positions the finder was given.
set -u
inst="${VELDRIX_INSTDIR:?}"
data="$VELDRIX_SOURCE_DIR/tests/data/structure"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
# A private copy of the finder and its tables, behind a wrapper that keeps the deck the finder
# was given as gorvant.deck (the run's own deck and log go with its private folder); the
# finder's report is read from the listing, which copies it.
mkdir -p "$tmp/inst"
cp "$inst/data_space.bin" "$inst/data_wyckoff.bin" "$tmp/inst/"
cp "$inst/gorvant" "$tmp/inst/gorvant.real"
printf '#!/bin/sh\ntee gorvant.deck | ./gorvant.real\n' > "$tmp/inst/gorvant"
chmod +x "$tmp/inst/gorvant"
cd "$tmp"

# case|input|matrix|post translation|group|cell|atoms|unit-cell positions|note
while IFS='|' read -r name in mat post group cell atoms npos note; do
    [ -z "$name" ] && continue
    "$VXPROBE" transform "$data/$in" "$name.vlx" --matrix $mat --post $post --mode 2 --newsym finder \
        --symtol 0.001 --instdir "$tmp/inst" --answer no > "$name.txt" 2> "$name.err"
    grep -qx "RESULT atoms $atoms symmetry \"$group\"" "$name.txt" \
        || fail "$note: $(grep RESULT "$name.txt") $(cat "$name.err")"
    grep -qx "RESULT cell $cell" "$name.txt" || fail "$note: $(grep 'RESULT cell' "$name.txt")"
    "$VXPROBE" cell "$name.vlx" > "$name.cell" 2>/dev/null
    grep -qx "positions $npos" "$name.cell" || fail "$note: $(head -1 "$name.cell")"
    # Every position of the new structure, moved by the reported origin, is one of the deck's
    # positions (the finder's basis is the unit matrix in these cases).
    /usr/bin/python3 - "$name.vlt" "$tmp/inst/gorvant.deck" "$name.cell" <<'PY' || fail "$note: positions do not match the deck"
import sys
log = open(sys.argv[1]).read().splitlines()
org = [float(v) for v in next(l for l in log if l.startswith("Origin at")).split()[2:5]]
deck = open(sys.argv[2]).read().splitlines()
n = int(deck[8])
rest = " ".join(deck[9:]).split()[n:]
dpos = [tuple(float(v) for v in rest[3 * i:3 * i + 3]) for i in range(n)]
cpos = [tuple(float(v) for v in l.split()[2:5]) for l in open(sys.argv[3]).read().splitlines()[1:]]
def near(a, b):
    return all(abs((x - y + 0.5) % 1.0 - 0.5) < 2e-4 for x, y in zip(a, b))
ok = len(cpos) == len(dpos) and all(any(near([p[j] + org[j] for j in range(3)], d) for d in dpos) for p in cpos)
sys.exit(0 if ok else 1)
PY
done <<'CASES'
mono|mono.vlx|1 0 0 0 1 0 0 0 1|0.1 0.2 0.3|P21/c|5.100000 6.200000 7.300000 90.0000 104.5000 90.0000|3|10|P21/c with its origin moved: atoms stay on the symmetry elements
CASES

# A primitive cell of a centred structure comes back as the conventional cell and group.
"$VXPROBE" transform "$data/cu.vlx" cu.vlx --matrix 0 0.5 0.5 0.5 0 0.5 0.5 0.5 0 --mode 2 --newsym finder \
    --symtol 0.001 --instdir "$tmp/inst" --answer no > cu.txt 2> cu.err
grep -q '^RESULT atoms 1 symmetry "Fm-3m"$' cu.txt || fail "Cu primitive cell: $(grep RESULT cu.txt) $(cat cu.err)"
grep -q '^RESULT cell 3.615000 3.615000 3.615000 90.0000 90.0000 90.0000$' cu.txt || fail "Cu cell: $(grep 'RESULT cell' cu.txt)"
grep -qx 'Space Group 225  Fm-3m     Fm-3m     ' cu.vlt || fail "Cu report: $(grep 'Space Group' cu.vlt)"

exit $status
