# A CIF atom whose coordinate is no number (CIF's "?", a quoted blank, text, a lone sign, a bare
# uncertainty) has no position: the import leaves it out and names it, once, and its
# temperature-factor row with it; a quoted blank occupancy is no occupancy (a whole site). A
# coordinate written "." (inapplicable: fixed at 0 by the site) is 0, and the import says so.
# gemmi reads those coordinates as NaN: the atoms the import keeps are the sites gemmi places,
# with the same coordinates and occupancies, "." read as 0.
set -u
data="$VELDRIX_SOURCE_DIR/tests/data/import"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/scratch.sh"
cif="$data/unknown_coordinates.cif"
for typesrc in 0 1; do
    "$VXPROBE" import cif "$cif" --typesrc "$typesrc" >"$tmp/out.vlx" 2>"$tmp/err"
    if ! grep -qx "RESULT 1" "$tmp/err"; then
        echo "FAIL: not imported (typesrc $typesrc)"; cat "$tmp/err"; status=1; continue
    fi
    want='MSG [Message] Atom O3 has a coordinate written ".", read as 0
MSG [Message] 6 atoms have no position and were left out (atom O2 has no z coordinate (?); O4 has no y coordinate (blank); O5 has no x coordinate (abc); O6 has no y coordinate (x0.5); and 2 more)'
    if [ "$(grep '^MSG' "$tmp/err")" != "$want" ]; then
        echo "FAIL: messages differ from '$want' (typesrc $typesrc)"; cat "$tmp/err"; status=1
    fi
    /usr/bin/python3 - "$cif" "$tmp/out.vlx" <<'PY' || status=1
import math, sys
import gemmi
st = gemmi.read_small_structure(sys.argv[1])
block = gemmi.cif.read(sys.argv[1]).sole_block()
table = block.find('_atom_site_', ['label', 'fract_x', 'fract_y', 'fract_z'])
written = {row[0]: [row[1], row[2], row[3]] for row in table}
def fract(s):
    return tuple(0.0 if t == '.' else v for t, v in zip(written[s.label], s.fract.tolist()))
placed = [(s.label, fract(s), s.occ) for s in st.sites if all(math.isfinite(v) for v in fract(s))]
got = []
lines = open(sys.argv[2]).read().splitlines()
for i, l in enumerate(lines):
    if l.startswith("ATOM "):
        xyz = tuple(float(v) for v in lines[i + 1].split()[0:3])
        k = i + 1
        while k < len(lines) and not lines[k].strip().startswith("SUBA"):
            k += 1
        sub = lines[k].split()
        got.append((sub[1], xyz, float(sub[4])))
ok = len(got) == len(placed) and all(
    a[0] == b[0] and all(abs(x - y) < 1e-9 for x, y in zip(a[1], b[1])) and abs(a[2] - b[2]) < 1e-9
    for a, b in zip(got, placed))
if not ok or len(placed) != 3:
    print("FAIL: gemmi places %s, the import keeps %s" % (placed, got))
    sys.exit(1)
PY
done
# One atom left out: named with its coordinate.
sed -e '/^O[2-8] /d' -e 's/^O1  O  0.4 0.5 0.6 0.5/O1  O  0.4 0.5 ? 0.5/' "$cif" >"$tmp/one.cif"
"$VXPROBE" import cif "$tmp/one.cif" >"$tmp/out.vlx" 2>"$tmp/err"
want="MSG [Message] Atom O1 has no z coordinate (?) and was left out"
if ! grep -qx "RESULT 1" "$tmp/err" || [ "$(grep '^MSG' "$tmp/err")" != "$want" ]; then
    echo "FAIL: one atom: messages differ from '$want'"; cat "$tmp/err"; status=1
fi
[ "$(grep -c '^ATOM ' "$tmp/out.vlx")" = 1 ] || { echo "FAIL: one atom: not Si1 alone"; status=1; }
exit $status
