# The anisotropic U of every fixture that has them survive the CIF export under the default
# options ("Keep current form"), also for an imported structure (no native file read): gemmi
# reads the _atom_site_aniso_ loop back with the same values. (The SHELX export's U values
# are checked against shelxfile by export_shelx_fixtures.)
set -u
src="$VELDRIX_SOURCE_DIR/tests/data"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/needgemmi.sh"
. "$VELDRIX_SOURCE_DIR/tests/shell/lib/scratch.sh"
checked=0
for f in "$src"/import/*.cif "$src"/export/trips/*.cif "$src"/import/shelx/*.ins; do
    case "$f" in *.cif) fmt=3 ;; *.ins) fmt=2 ;; esac
    name=$(basename "$f")
    "$VXPROBE" import "$fmt" "$f" --answer no no no >"$tmp/src.vlx" 2>"$tmp/err" && grep -qx "RESULT 1" "$tmp/err" || continue
    # Only structures with atoms in anisotropic U (form 8).
    awk '$1=="ATOM" && $5==8 {found=1} END {exit !found}' "$tmp/src.vlx" || continue
    "$VXPROBE" export cif "$tmp/src.vlx" "$tmp/out.cif" --answer no >/dev/null 2>"$tmp/err"
    if ! grep -q "^RESULT 1 record 0" "$tmp/err"; then
        echo "FAIL: $name: export did not run"; cat "$tmp/err"; status=1; continue
    fi
    /usr/bin/python3 - "$tmp/src.vlx" "$tmp/out.cif" "$name" <<'PY' || status=1
import sys
import gemmi
vlx, cif, name = sys.argv[1:4]
lines = open(vlx).read().split("\n")
want = {}
for i, l in enumerate(lines):
    w = l.split()
    if w and w[0] == "ATOM" and int(w[4]) == 8:
        u = [float(v) for v in lines[i + 2].split()]
        k = i + 4
        while k < len(lines) and lines[k].split()[:1] == ["SUBA"]:
            want[lines[k].split()[1][:6]] = u   # each occupant row carries the site's tensor
            k += 1
st = gemmi.read_small_structure(cif)
got = {s.label: s.aniso for s in st.sites}
bad = []
for label, u in want.items():
    a = got.get(label)
    if a is None or not a.nonzero():
        bad.append("%s: no anisotropic U read back" % label)
        continue
    for tag, e, g in zip("11 22 33 12 13 23".split(), u, (a.u11, a.u22, a.u33, a.u12, a.u13, a.u23)):
        if abs(e - g) > 1e-6:
            bad.append("%s U%s: expected %.6f, read %.6f" % (label, tag, e, g))
for b in bad:
    print("FAIL %s: %s" % (name, b))
sys.exit(1 if bad else 0)
PY
    checked=$((checked + 1))
done
[ "$checked" -ge 2 ] || { echo "FAIL: only $checked fixtures with anisotropic U checked"; status=1; }
exit $status
