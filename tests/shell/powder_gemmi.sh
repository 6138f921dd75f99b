# The powder reflection lists of a cubic, a monoclinic, an orthorhombic and a hexagonal
# structure (isotropic and anisotropic displacements, a mixed site, X-rays and neutrons, one and
# two wavelengths), of a cell with several thousand reflections and of two structures given by
# operators alone that form no table setting (an origin-shifted P 32 2 1, a 2-fold along a + b)
# against an independent computation from the same CIF with python3-gemmi: spacings, 2-theta,
# multiplicities, |F|, phases and Lorentz-polarisation intensities.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
data="$VELDRIX_SOURCE_DIR/tests/data/diffraction"
check="$VELDRIX_SOURCE_DIR/tests/shell/powder_gemmi.py"
cp "$VELDRIX_INSTDIR/SCATFAC.DAT" "$tmp/" || { echo "FAIL: no SCATFAC.DAT in the install directory"; exit 1; }
status=0

# name | probe options | checker: kind, theta max, wavelengths (and ratio)
while IFS='|' read -r name opts want; do
    [ -z "$name" ] && continue
    if ! "$VXPROBE" import cif "$data/$name.cif" > "$tmp/$name.vlx" 2> "$tmp/import.err"; then
        echo "FAIL: import of $name.cif"; cat "$tmp/import.err"; status=1; continue
    fi
    # shellcheck disable=SC2086
    if ! "$VXPROBE" powder "$tmp/$name.vlx" --instdir "$tmp" $opts > "$tmp/out" 2> "$tmp/err"; then
        echo "FAIL: vxprobe powder $name $opts"; cat "$tmp/err"; status=1; continue
    fi
    if ! grep -q '^result 0$' "$tmp/out"; then
        echo "FAIL: $name $opts: $(head -1 "$tmp/out")"; cat "$tmp/err"; status=1; continue
    fi
    # shellcheck disable=SC2086
    /usr/bin/python3 "$check" "$data/$name.cif" "$tmp/out" $want || { echo "  case: $name $opts"; status=1; }
done <<'CASES'
nacl|--tthmax 120|xray 60 1.5417833333
mono|--mode 1 --tthmax 70|xray 35 1.54051 1.54433 0.5
ortho|--mode 2 --target 5 --beta 0.3 --tthmax 50|xray 25 0.710688 0.63229 0.3
ortho|--mode 2 --target 0 --beta 0.3 --tthmax 90|xray 45 2.2909166667 2.08487 0.3
ortho|--mode 4 --nlambda 1.594 --tthmax 90|neutron 45 1.594
hexa|--mode 3 --xlambda 1.2 --tthmax 80|xray 40 1.2
mono|--mode 4 --nlambda 2.0 --tthmax 180|neutron 90 2.0
largecell|--tthmax 120|xray 60 1.5417833333
p3221_shifted|--tthmax 120|xray 60 1.5417833333
p3221_shifted|--mode 4 --nlambda 1.2 --tthmax 100|neutron 50 1.2
diagonal_twofold|--tthmax 90|xray 45 1.5417833333
CASES

# The origin-shifted P 32 2 1 keeps its own Hall symbol, which gemmi reads as the file's
# operators, and the number of its type; it claims no H-M symbol.
vlx="$tmp/p3221_shifted.vlx"
grep -q '^SYMA0 6 154 ' "$vlx" || { echo "FAIL: p3221_shifted: no number 154"; grep '^SYMA0' "$vlx"; status=1; }
grep -qx 'INTN0 ' "$vlx" || { echo "FAIL: p3221_shifted: an H-M symbol is claimed"; grep '^INTN0' "$vlx"; status=1; }
/usr/bin/python3 - "$data/p3221_shifted.cif" "$(sed -n 's/^HALL0 //p' "$vlx")" <<'PY' || status=1
import sys
import gemmi
cif, hall = sys.argv[1], sys.argv[2]
block = gemmi.cif.read(cif).sole_block()
want = {gemmi.Op(gemmi.cif.as_string(v)).triplet() for v in block.find_values("_symmetry_equiv_pos_as_xyz")}
try:
    got = {op.triplet() for op in gemmi.symops_from_hall(hall)}
except Exception as e:
    got = "unreadable (%s)" % e
if got != want:
    print("FAIL: p3221_shifted: Hall symbol '%s' gives %s, the file %s" % (hall, got, sorted(want)))
    sys.exit(1)
PY
exit $status
