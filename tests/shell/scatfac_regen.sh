# The committed SCATFAC.DAT is exactly what tools/gen_scatfac.py makes from the installed
# python3-gemmi.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! /usr/bin/python3 "$VELDRIX_SOURCE_DIR/tools/gen_scatfac.py" --outdir "$tmp"; then
    echo "FAIL: gen_scatfac.py did not run (python3-gemmi installed?)"
    exit 1
fi
if ! cmp "$tmp/data/SCATFAC.DAT" "$VELDRIX_SOURCE_DIR/data/SCATFAC.DAT"; then
    echo "FAIL: data/SCATFAC.DAT differs from what gen_scatfac.py makes; re-run the script"
    exit 1
fi
# Records 98 and 99 are the program's tritium and deuterium: hydrogen's X-ray factor as gemmi
# gives it (for H and for D alike), gemmi's neutron length of D, and 4.792 fm for T, which
# gemmi does not have.
if ! /usr/bin/python3 - "$VELDRIX_SOURCE_DIR/data/SCATFAC.DAT" <<'PY'
import sys
import gemmi
rec = {int(l.split()[0]): l.split() for l in open(sys.argv[1])}
bad = []
for z, sym, fm in ((98, "T", 4.792), (99, "D", gemmi.Element("D").neutron92.get_coefs()[0])):
    r = rec[z]
    for iso in ("H", "D"):
        it = gemmi.Element(iso).it92
        want = [v for pair in zip(it.a, it.b) for v in pair] + [it.c]
        if r[1] != sym or any(abs(float(x) - w) > 1e-9 for x, w in zip(r[2:11], want)):
            bad.append("record %d: %s is not %s with the X-ray factor of gemmi's %s" % (z, r[1:11], sym, iso))
    if abs(float(r[11]) * 10.0 - fm) > 1e-9:
        bad.append("record %d: neutron length %s fm, expected %g" % (z, float(r[11]) * 10.0, fm))
if bad:
    print("\n".join("FAIL: " + b for b in bad))
sys.exit(1 if bad else 0)
PY
then
    exit 1
fi
