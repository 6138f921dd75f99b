# Reads a SHELX file written by `vxprobe export shelx` with shelxfile and compares it with the
# vlx structure it came from: cell, lattice number, symmetry cards, SFAC, and per occupant the
# label, element, coordinates, the occupancy scaled by the site's multiplicity (counted here
# with gemmi's operations of the group) and the displacement values.
# Usage: export_shelx_check.py IN.vlx OUT.ins LATT CONV
import math
import sys
from fractions import Fraction

import gemmi
from shelxfile import Shelxfile

DEGRAD = 0.01745329277777778


def parse_vlx(path):
    lines = open(path).read().split("\n")
    out = {"sites": []}
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if w and w[0] == "CELL":
            out["cell"] = [float(v) for v in w[1:4]] + [float(v) / DEGRAD for v in w[4:7]]
        elif w and w[0] == "INTN0":
            out["hm"] = lines[i][5:].strip()
        elif w and w[0] == "ATOM":
            pos = [float(v) for v in lines[i + 1].split()]
            aniso = [float(v) for v in lines[i + 2].split()]
            k = i + 4
            while k < len(lines) and lines[k].split()[:1] == ["SUBA"]:
                s = lines[k].split()
                out["sites"].append({"label": w[1] if k == i + 4 else s[1], "xyz": pos[0:3],
                                     "sof": float(s[4]), "elem": s[6], "itf": int(w[4]),
                                     "tiso": pos[3], "aniso": aniso})
                k += 1
            i = k - 1
        i += 1
    return out


def images(ops, xyz):
    seen = []
    for op in ops:
        p = [v % 1.0 for v in op.apply_to_xyz(xyz)]
        p = [0.0 if v > 1 - 1e-4 else v for v in p]
        if not any(all(abs(a - b) < 1e-4 for a, b in zip(p, q)) for q in seen):
            seen.append(p)
    return len(seen)


def main():
    vlx, ins, latt, conv = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    want = parse_vlx(vlx)
    ops = list(gemmi.SpaceGroup(want["hm"]).operations())
    bad = []

    def check(what, a, b, tol):
        if abs(a - b) > tol:
            bad.append("%s: expected %.8g, read %.8g" % (what, a, b))

    # The writer leaves the refinement instructions to the user; shelxfile needs FVAR before atoms.
    text = open(ins).read().replace("\nSFAC", "\nFVAR 1.0\nSFAC", 1)
    s = Shelxfile()
    s.read_string(text)
    for name, a, b in zip("a b c alpha beta gamma".split(), want["cell"], s.cell):
        check("cell " + name, a, b, 1e-5)
    check("LATT", latt, s.latt.N, 0)
    if len(s.atoms) != len(want["sites"]):
        bad.append("atoms: expected %d, read %d" % (len(want["sites"]), len(s.atoms)))
    # The SYMM cards with the identity, the inversion images (positive LATT) and the centring
    # of LATT make the whole group again.
    symm = ["x,y,z"] + [l.split(None, 1)[1] for l in text.splitlines() if l.startswith("SYMM")]
    cen = {1: [], 2: ["1/2,1/2,1/2"], 3: ["2/3,1/3,1/3", "1/3,2/3,2/3"], 4: ["0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,0"],
           5: ["0,1/2,1/2"], 6: ["1/2,0,1/2"], 7: ["1/2,1/2,0"]}[abs(latt)]
    group = gemmi.GroupOps([gemmi.Op(c.replace(" ", "")) for c in symm])
    group.cen_ops = [[0, 0, 0]] + [[int(Fraction(v) * gemmi.Op.DEN) for v in c.split(",")] for c in cen]
    if latt > 0:
        group.add_inversion()
    found = gemmi.find_spacegroup_by_ops(group)
    want_sg = gemmi.SpaceGroup(want["hm"])
    if found is None or found.number != want_sg.number or len(list(group)) != len(ops):
        bad.append("group of the SYMM cards and LATT: %s with %d operations, expected %s with %d"
                   % (found and found.hm, len(list(group)), want_sg.hm, len(ops)))
    for a, w in zip(s.atoms, want["sites"]):
        tag = w["label"]
        if a.name != w["label"]:
            bad.append("label: expected %s, read %s" % (w["label"], a.name))
        if a.element != w["elem"]:
            bad.append("%s element: expected %s, read %s" % (tag, w["elem"], a.element))
        for k in range(3):
            check(tag + " xyz", w["xyz"][k], a.frac_coords[k], 1e-6)
        check(tag + " occupancy", images(ops, w["xyz"]) * w["sof"] / len(ops), a.occupancy, 6e-4)
        if conv == 2:
            u = {10: w["tiso"], 6: w["tiso"] / (8 * math.pi ** 2)}.get(w["itf"])
            if u is not None:
                check(tag + " Uiso", u, a.uvals[0], 1e-6)
        elif w["itf"] == 8:
            u = w["aniso"]
            for name, e, g in zip("11 22 33 23 13 12".split(), (u[0], u[1], u[2], u[5], u[4], u[3]), a.uvals):
                check(tag + " U" + name, e, g, 1e-6)
    for line in bad:
        print("FAIL %s: %s" % (ins, line))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
