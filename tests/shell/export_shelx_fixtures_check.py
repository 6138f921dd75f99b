# Reads a SHELX file written by `vxprobe export shelx` with shelxfile and compares it with the
# structure it came from (the vlx text and the unit cell `vxprobe cell` lists): the cell, every
# position of the unit cell that the SYMM cards, LATT and the atoms make, and per atom line the
# element, coordinates, the site occupancy (the line's value times the group order over the
# site's positions) and the U values.
# Usage: export_shelx_fixtures_check.py IN.vlx CELL.txt OUT.ins [NAME] (NAME stands for OUT.ins in
# the messages), or export_shelx_fixtures_check.py --cases FILE with one case a line (see
# casefile.py), all checked in this one process.
import os
import sys
from fractions import Fraction

from shelxfile import Shelxfile

from export_shelx_check import parse_vlx   # the vlx text: cell, and one site per occupant

TOL = 2e-4


def chargeless(t):
    n = 0
    while n < len(t) and t[n].isalpha():
        n += 1
    rest = t[n:]
    if n and rest and all(c.isdigit() or c in "+-" for c in rest) and any(c in "+-" for c in rest):
        return t[:n]
    return t


CENTRING = {1: [], 2: ["1/2,1/2,1/2"], 3: ["2/3,1/3,1/3", "1/3,2/3,2/3"],
            4: ["0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,0"], 5: ["0,1/2,1/2"], 6: ["1/2,0,1/2"], 7: ["1/2,1/2,0"]}


def wrap(v):
    v = v % 1.0
    return 0.0 if v > 1 - TOL else v


def key(p):
    return tuple(round(wrap(v) * 2000) % 2000 for v in p)


def check(vlx, celltxt, ins, shown=None):
    """Prints the differences of one case (naming the SHELX file as shown); 1 when there are
    some."""
    want = parse_vlx(vlx)
    bad = []
    s = Shelxfile()
    s.read_file(ins)

    def check(what, a, b, tol):
        if abs(a - b) > tol:
            bad.append("%s: expected %.8g, read %.8g" % (what, a, b))

    for name, a, b in zip("a b c alpha beta gamma".split(), want["cell"], [float(v) for v in str(s.cell).split()[2:8]]):
        check("cell " + name, a, b, 1e-5)

    cen = [[0.0, 0.0, 0.0]] + [[float(Fraction(v)) for v in c.split(",")] for c in CENTRING[abs(s.latt.N)]]
    ops = []
    for card in s.symmcards:
        m = [[float(card.matrix[r, c]) for c in range(3)] for r in range(3)]
        t = [float(card.trans[r]) for r in range(3)]
        for c in cen:
            ops.append((m, [t[r] + c[r] for r in range(3)]))

    def images(xyz):
        seen = set()
        for m, t in ops:
            seen.add(key([sum(m[r][c] * xyz[c] for c in range(3)) + t[r] for r in range(3)]))
        return seen

    # The unit cell as the program fills it, against the one the SHELX file describes.
    ours = set()
    for line in open(celltxt).read().split("\n")[1:]:
        w = line.split()
        if len(w) >= 5:
            ours.add(key([float(v) for v in w[2:5]]))
    theirs = set()
    atoms = list(s.atoms)
    for a in atoms:
        theirs |= images(a.frac_coords)
    # A structure whose own filling finds no position (Cartesian input in a nominal cell) has no
    # unit cell to compare.
    if ours and ours != theirs:
        bad.append("unit cell: %d positions listed by the program, %d made from the SHELX file, %d in common"
                   % (len(ours), len(theirs), len(ours & theirs)))

    group = len({(tuple(map(tuple, m)), key(t)) for m, t in ops})
    if len(atoms) != len(want["sites"]):
        bad.append("atoms: expected %d, read %d" % (len(want["sites"]), len(atoms)))
    for a, w in zip(atoms, want["sites"]):
        tag = w["label"]
        if w["elem"] and a.element.upper() != chargeless(w["elem"]).upper():
            bad.append("%s element: expected %s, read %s" % (tag, w["elem"], a.element))
        for k in range(3):
            check(tag + " xyz", wrap(w["xyz"][k]) if abs(w["xyz"][k]) > 4 else w["xyz"][k], a.frac_coords[k], 1e-6)
        check(tag + " site occupancy", w["sof"], a.occupancy * group / len(images(a.frac_coords)), 1e-5)
        if w["itf"] == 8:
            u = w["aniso"]
            for name, e, g in zip("11 22 33 23 13 12".split(), (u[0], u[1], u[2], u[5], u[4], u[3]), a.uvals):
                check(tag + " U" + name, e, g, 1e-6)
        elif w["itf"] == 10:
            check(tag + " Uiso", w["tiso"], a.uvals[0], 1e-6)
        elif w["itf"] in (0, 1, 2, 3, 4, 5, 9) and len(a.uvals) != 6:
            bad.append("%s: anisotropic factors written as %d values" % (tag, len(a.uvals)))
    for line in bad:
        print("FAIL %s: %s" % (shown or ins, line))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import casefile
    sys.exit(casefile.main(check))
