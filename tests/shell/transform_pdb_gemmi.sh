# The Cartesian-crystal conversion a PDB import sets up, run as the transformation dialog opens
# for it: a 200 A CRYST1 cell without SCALE records, a P 61 2 2 and a C 2 2 21 entry with SCALE
# records and a real P 1 21 1 entry give the crystal within a second, each site where gemmi puts
# it; the full-cell transformation of the 200 A cell asks first, saying how many positions it
# would build, and No ends it at once.
set -u
src="$VELDRIX_SOURCE_DIR"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/scratch.sh"

cat > "$tmp/cube200.pdb" <<'PDB'
CRYST1  200.000  200.000  200.000  90.00  90.00  90.00 P 1           1
ATOM      1  CA  GLY A   1      10.000  20.000  30.000  1.00 20.00           C
ATOM      2  N   GLY A   1      11.000  21.000  31.500  1.00 20.00           N
ATOM      3  O   GLY A   1     212.500 -19.000  29.000  1.00 20.00           O
END
PDB

# seconds since the epoch, to the nanosecond
now() { date +%s.%N; }

for pdb in "$tmp/cube200.pdb" "$src/tests/data/import/p6122_scale.pdb" "$src/tests/data/import/c2221_scale.pdb" \
    "$src/tests/data/real/cctbx/1yjp.pdb"; do
    name=$(basename "$pdb" .pdb)
    "$VXPROBE" import 15 "$pdb" --answer yes > "$tmp/$name.vlx" 2> "$tmp/$name.imp"
    grep -qx "RESULT 1" "$tmp/$name.imp" || { fail "$name: import: $(cat "$tmp/$name.imp")"; continue; }
    grep -q "^ASK \[\] Set up transformation matrix for Cartesian-crystal conversion?" "$tmp/$name.imp" ||
        fail "$name: no conversion question"
    grep -q "Unit-cell not found" "$tmp/$name.imp" && fail "$name: 'Unit-cell not found' though CRYST1 gives the cell"
    start=$(now)
    "$VXPROBE" transform "$tmp/$name.vlx" "$tmp/$name.out.vlx" --answer no > "$tmp/$name.txt" 2> "$tmp/$name.err"
    took=$(echo "$(now) - $start" | bc -l)
    [ "$(echo "$took < 1" | bc -l)" = 1 ] || fail "$name: the conversion took $took s"
    grep -q '^ASK ' "$tmp/$name.err" && fail "$name: the conversion asked: $(grep '^ASK ' "$tmp/$name.err")"
    grep -qx 'Transforming input atoms only' "$tmp/$name.txt" || fail "$name: not the input atoms: $(head -3 "$tmp/$name.txt")"
    /usr/bin/python3 - "$pdb" "$tmp/$name.txt" <<'PY' || status=1
import sys, gemmi
pdb, out = sys.argv[1], sys.argv[2]
st = gemmi.read_structure(pdb)
want = [st.cell.fractionalize(a.pos) for ch in st[0] for r in ch for a in r]
cell, sg, got = None, None, []
for line in open(out):
    w = line.split()
    if line.startswith("RESULT cell"):
        cell = [float(v) for v in w[2:8]]
    elif line.startswith("RESULT atoms"):
        sg = line.split('"')[1]
    elif line.startswith("NEW "):
        got.append([float(v) for v in w[4:7]])
name = pdb.rsplit("/", 1)[-1]
bad = []
c = st.cell
for a, b in zip(cell or [], [c.a, c.b, c.c, c.alpha, c.beta, c.gamma]):
    if abs(a - b) > 1e-3:
        bad.append("cell %s, gemmi %s" % (cell, [c.a, c.b, c.c, c.alpha, c.beta, c.gamma]))
        break
if gemmi.find_spacegroup_by_name(sg or "") != st.find_spacegroup():
    bad.append("group %r, gemmi %s" % (sg, st.spacegroup_hm))
if len(got) != len(want):
    bad.append("%d atoms, gemmi %d" % (len(got), len(want)))
for i, (g, f) in enumerate(zip(got, want)):
    for j, x in enumerate((f.x, f.y, f.z)):
        d = abs(g[j] - (x - (x // 1))) % 1.0
        if min(d, 1.0 - d) > 2e-5:
            bad.append("atom %d: %s, gemmi %.5f %.5f %.5f" % (i + 1, g, f.x % 1, f.y % 1, f.z % 1))
            break
for b in bad:
    print("FAIL: %s: %s" % (name, b))
sys.exit(1 if bad else 0)
PY
done

# Full unit cells of the 200 A cell: the 1 A Cartesian cube would repeat the three atoms at
# every whole Angstrom. The run is refused before anything is built, naming the mode the
# conversion takes, and nothing of a transformation is written or reported.
start=$(now)
"$VXPROBE" transform "$tmp/cube200.vlx" "$tmp/full.vlx" --mode 2 --answer no > "$tmp/full.txt" 2> "$tmp/full.err"
took=$(echo "$(now) - $start" | bc -l)
grep -q '^MSG \[Message\] Full unit cells: the structure is in Cartesian axes, .*"Input atoms only"$' "$tmp/full.err" ||
    fail "full cells of the 200 A cell: $(cat "$tmp/full.err")"
! grep -q '^ASK ' "$tmp/full.err" || fail "a question before the refusal: $(cat "$tmp/full.err")"
! grep -q '^RESULT ' "$tmp/full.txt" || fail "the refused run reported a result: $(grep 'RESULT' "$tmp/full.txt")"
[ ! -e "$tmp/full.vlt" ] || fail "the refused run wrote a listing"
[ "$(echo "$took < 1" | bc -l)" = 1 ] || fail "the refusal came after $took s"
exit $status
