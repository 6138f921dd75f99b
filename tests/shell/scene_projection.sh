# The picture's scene (vxprobe scene) against an independent one made in numpy and gemmi: the
# atoms of the filled cell and the images on its faces, edges and corners from gemmi's
# operations of the group, gemmi's orthogonalisation, the view's rotation and gemmi's covalent
# radii; the bonds as every pair of drawn atoms within the limit; the painter's order by depth;
# and the EPS rendered by gs at its size.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$VELDRIX_SOURCE_DIR
fail=0

# A large P 1 cell: 25 x 20 x 20 C atoms on a grid in a 40 A cube (1.6 A apart along a, 2 A
# along b and c), each moved by up to 0.05 of its spacing by a fixed sequence, none on a face,
# so the picture holds exactly these 10,000 atoms, and a C-C limit of 1.7 A bonds each to its
# neighbours along a (1.48 to 1.65 A: 9,600 sticks) and to nothing else (the next pair is
# 1.86 A apart).
awk 'BEGIN {
    print "VELDRIX"; print "Jittered grid, 10000 C"; print "VERS 0.900000 "
    print "CELL 40 40 40 1.5707963268 1.5707963268 1.5707963268 "
    print "FLG1 10000 0 0 0 0 2"; print "SYMA0 0 0 0 0 0 1 0 0 "; print "INTN0 P 1"; print "TRAN0 0 0 0"
    n1 = 25; n2 = 20; n3 = 20; k = 0
    for (i = 0; i < n1; i++) for (j = 0; j < n2; j++) for (l = 0; l < n3; l++) {
        k++
        jx = ((k * 0.61803398875) % 1 - 0.5) * 0.1; jy = ((k * 0.41421356237) % 1 - 0.5) * 0.1
        jz = ((k * 0.73205080757) % 1 - 0.5) * 0.1
        printf "ATOM C%d 1 1 6 * 0\n     %.6f %.6f %.6f 1.000000 0.000000\n", k, (i + 0.5 + jx) / n1, (j + 0.5 + jy) / n2, (l + 0.5 + jz) / n3
        printf "     1 0 0 0 0 0\n     0.000000 0.000000 0.000000 \n     SUBA C%d 0 0 1.000000 0.000000 C 1\n", k
    } }' > "$tmp/grid10000.vlx"

# file | options | note
while IFS='|' read -r file opts note; do
    [ -z "$file" ] && continue
    vlx=$src/$file
    case $file in tmp/*) vlx=$tmp/${file#tmp/};; esac
    # A CIF of the real-file collection goes in through the program's own import.
    case $file in *.cif)
        vlx=$tmp/imported.vlx
        if ! "$VXPROBE" import cif "$src/$file" >"$vlx" 2>"$tmp/err"; then echo "FAIL: import $file"; fail=1; continue; fi;;
    esac
    # shellcheck disable=SC2086
    if ! "$VXPROBE" scene "$vlx" $opts --eps "$tmp/pic.eps" >"$tmp/out" 2>"$tmp/err"; then
        echo "FAIL: vxprobe scene $file $opts ($note)"; cat "$tmp/err"; fail=1; continue
    fi
    if ! /usr/bin/python3 - "$vlx" "$tmp/out" "$opts" <<'PY'
import sys, math
import numpy as np
import gemmi
from scipy.spatial import cKDTree
vlx, out, opts = sys.argv[1], sys.argv[2], sys.argv[3].split()
def opt(name, n, default):
    if "--" + name not in opts: return default
    i = opts.index("--" + name)
    return [float(x) for x in opts[i + 1:i + 1 + n]]
d1 = opt("d1", 1, [2.6])[0]
rng = int(opt("range", 1, [1])[0])
W, H = opt("size", 2, [600, 600])
zoom = opt("zoom", 1, [1.0])[0]
shift = opt("shift", 2, [0, 0])
lines = open(vlx).read().splitlines()
cell = [float(x) for x in next(l for l in lines if l.startswith("CELL")).split()[1:7]]
uc = gemmi.UnitCell(cell[0], cell[1], cell[2], *[math.degrees(x) for x in cell[3:6]])
# Each site: its label and coordinates on the ATOM record, its element on the first SUBA after it
# (one pass over the file, as a 10,000-site cell has 60,000 lines).
sites = []
for i, l in enumerate(lines):
    if l.startswith("ATOM "):
        sites.append([l.split()[1], None, [float(x) for x in lines[i + 1].split()[:3]]])
    elif l.strip().startswith("SUBA") and sites and sites[-1][1] is None:
        sites[-1][1] = l.split()[6]
got = [l.split() for l in open(out)]
head = next(l for l in open(out) if l.startswith("heading")).rstrip("\n").split(" | ")[1]
rot = np.array([float(x) for x in next(g for g in got if g[0] == "rot")[1:]]).reshape(3, 3)
sg = gemmi.find_spacegroup_by_name(head)
bad = []
if sg is None: bad.append("gemmi has no group %r" % head)
# Rotation: orthonormal, and for a named view the axis towards the viewer.
if abs(np.linalg.det(rot) - 1) > 1e-9 or np.abs(rot @ rot.T - np.eye(3)).max() > 1e-9: bad.append("rot not a rotation")
if "--view" in opts:
    v = opts[opts.index("--view") + 1]
    O = np.array(uc.orth.mat.tolist()); F = np.array(uc.frac.mat.tolist())
    axis = {"a": O[:, 0], "b": O[:, 1], "c": O[:, 2], "astar": F[0], "bstar": F[1], "cstar": F[2]}.get(v)
    if axis is not None and np.abs(rot[2] - axis / np.linalg.norm(axis)).max() > 1e-6: bad.append("view %s: z is not along it" % v)
# The atoms: every image in [0, 1) (within 1e-5), then whole-cell images up to the block's faces.
want = []
for label, el, xyz in sites:
    seen = []
    for op in sg.operations():
        p = [x - math.floor(x) for x in op.apply_to_xyz(xyz)]
        p = [x - 1 if x >= 0.99999 else x for x in p]
        if any(max(min(abs(a - b), 1 - abs(a - b)) for a, b in zip(p, q)) <= 0.001 for q in seen): continue
        seen.append(p)
    for p in seen:
        for s in np.ndindex(rng + 1, rng + 1, rng + 1):
            f = [p[j] + s[j] for j in range(3)]
            if all(x <= rng + 1e-5 for x in f): want.append((label, el, f))
atoms = [g for g in got if g[0] == "atom"]
if len(atoms) != len(want): bad.append("%d atoms, expected %d" % (len(atoms), len(want)))
fr = np.array([[float(x) for x in a[5:8]] for a in atoms]).reshape(-1, 3)
# The nearest drawn atom to each expected one in the largest coordinate difference.
dist, near = cKDTree(fr).query(np.array([f for _, _, f in want]).reshape(-1, 3), p=np.inf) if len(atoms) else ([], [])
for (label, el, f), d, k in zip(want, dist, near):
    if d > 1e-4 or atoms[k][2] != label or atoms[k][3] != el: bad.append("no atom %s %s at %s" % (label, el, f))
# The projection, independently: Cartesian by gemmi, centred on the box of atoms and corners,
# scaled so the farthest sphere or corner fits half the smaller side.
cart = np.array([uc.orthogonalize(gemmi.Fractional(*f)).tolist() for f in fr])
rad = np.array([0.5 * gemmi.Element(a[3]).covalent_r for a in atoms])
corners = np.array([uc.orthogonalize(gemmi.Fractional(*c)).tolist() for c in np.ndindex(2, 2, 2)])
allp = np.vstack([cart, corners])
centre = 0.5 * (allp.min(axis=0) + allp.max(axis=0))
extent = max(np.linalg.norm(corners - centre, axis=1).max(), (np.linalg.norm(cart - centre, axis=1) + rad).max())
scale = zoom * 0.5 * min(W, H) / extent
v = (cart - centre) @ rot.T
x = W / 2 + shift[0] + scale * v[:, 0]
y = H / 2 + shift[1] - scale * v[:, 1]
px = np.array([[float(a[9]), float(a[10]), float(a[12]), float(a[14])] for a in atoms])
for name, col, ref, tol in (("x", 0, x, 1e-3), ("y", 1, y, 1e-3), ("radius", 2, scale * rad, 1e-3), ("depth", 3, v[:, 2], 1e-5)):
    err = np.abs(px[:, col] - ref).max()
    if err > tol: bad.append("%s off by %g" % (name, err))
order = [int(t) for t in next(g for g in got if g[0] == "order")[1:]]
if sorted(order) != list(range(len(atoms))): bad.append("order is not every atom once")
elif any(px[order[i], 3] > px[order[i + 1], 3] for i in range(len(order) - 1)): bad.append("order not far to near")
# Bonds: every pair of drawn atoms within the limit (and apart).
bonds = {(int(g[1]), int(g[2])) for g in got if g[0] == "bond"}
pairs = {(i, j) for i, j in cKDTree(cart).query_pairs(d1) if np.linalg.norm(cart[i] - cart[j]) > 1e-4}
if bonds != pairs: bad.append("bonds differ: %d extra, %d missing" % (len(bonds - pairs), len(pairs - bonds)))
if bad: print("\n".join("FAIL: " + b for b in bad[:8])); sys.exit(1)
PY
    then echo "FAIL: $file $opts ($note)"; fail=1; continue; fi
    # The EPS renders, at the frame's size in points (600 x 600 unless --size says otherwise).
    size=$(echo "$opts" | sed -n 's/.*--size \([0-9]*\) \([0-9]*\).*/\1 \2/p'); size=${size:-600 600}
    bbox=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$tmp/pic.eps" 2>&1 | grep '^%%BoundingBox' | head -1)
    if [ -z "$bbox" ] || ! gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r36 -sOutputFile="$tmp/pic.png" "$tmp/pic.eps"; then
        echo "FAIL: $file $opts: the EPS does not render"; fail=1; continue
    fi
    decl=$(grep -m1 '^%%BoundingBox' "$tmp/pic.eps" | awk '{print $4 - $2, $5 - $3}')
    if [ "$decl" != "$size" ]; then echo "FAIL: $file $opts: EPS box $decl, expected $size"; fail=1; fi
done <<'CASES'
tests/data/diffraction/nacl.vlx|--view reset --d1 3|rock salt: corners, faces, edges, 54 Na-Cl sticks
tests/data/diffraction/nacl.vlx|--view a --d1 3 --range 2 --size 500 400|two cells each way, a frame wider than high
tests/data/diffraction/nacl.vlx|--rot 0.36 0.48 -0.8 -0.8 0.6 0 0.48 0.64 0.6 --zoom 1.7 --shift 30 -20 --d1 3|a turned, zoomed, moved view
data/Samples/Quartz.vlx|--view c --d1 1.7|quartz (hexagonal): Si-O bonds only
data/Samples/Quartz.vlx|--view astar --d1 3.2|quartz: Si-Si and O-O within a long limit too
tests/data/structure/mono.vlx|--view b --d1 2.5|monoclinic P 1 21/c 1 (beta 104.5): oblique axes
tests/data/structure/mono.vlx|--view cstar --range 3|monoclinic: three cells, default limit
tests/data/real/avogadro/Li2CO3-Zabuyelite.cif|--view b --d1 2.2|zabuyelite, C 1 2/c 1 with aniso factors: centring images
tests/data/real/avogadro/Li2CO3-Zabuyelite.cif|--rot 0.6 0 0.8 0 1 0 -0.8 0 0.6 --range 2 --d1 1.4|zabuyelite: two cells, C-O sticks only
tmp/grid10000.vlx|--view reset --d1 1.7|10,000-atom P 1 cell: 9,600 C-C sticks along a
tmp/grid10000.vlx|--rot 0.36 0.48 -0.8 -0.8 0.6 0 0.48 0.64 0.6 --zoom 1.4 --d1 1.7|10,000 atoms turned and zoomed
CASES
exit $fail
