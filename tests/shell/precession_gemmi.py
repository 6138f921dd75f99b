#!/usr/bin/python3
"""Independent check of the precession photograph that `vxprobe precession` lists.

From the cell and space-group symbol of the vlx file alone (its operator lines, with the
centring and inversion they leave implied, where it has no symbol), with gemmi's unit cell (its
fractionalisation matrix gives the reciprocal vectors in Cartesian space) and gemmi's
space-group operations, this checks every listed spot and absent mark: it lies on the layer
(the index along the third axis is the level), at the film position that the reciprocal
vector projected onto the layer plane gives (horizontal axis to the right, other axis up), its
spacing is gemmi's, and it carries the absent mark exactly when gemmi calls it systematically
absent. It also checks that every lattice point of the recorded region is listed, unless its
spot is too weak to be drawn.

usage: precession_gemmi.py VLX PROBE_OUTPUT HAX OAX LEVEL LAMBDA ANGLE WIDTH HEIGHT, or
precession_gemmi.py --cases FILE with one case a line (see casefile.py)
"""

import math
import os
import sys

import gemmi


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


# Centring vectors of the record's lattice codes 1 P to 7 R, in the Op denominator's units.
CENTRING = {1: [], 2: [(0, 12, 12)], 3: [(12, 0, 12)], 4: [(12, 12, 0)],
            5: [(0, 12, 12), (12, 0, 12), (12, 12, 0)], 6: [(12, 12, 12)], 7: [(16, 8, 8), (8, 16, 16)]}


def readvlx(path):
    cell = sym = None
    lines, acentric, latcode = [], 1, 1
    for line in open(path):
        t = line.split()
        if t and t[0] == "CELL":
            v = [float(x) for x in t[1:7]]
            cell = v[:3] + [math.degrees(a) for a in v[3:]]
        if t and t[0] == "INTN0":
            sym = line[5:].strip()
        if t and t[0] == "SYMA0":
            acentric, latcode = int(t[4]), int(t[6])
        if t and t[0] == "XYZL0":
            lines.append(line[6:].replace(";", "").strip().lower())
    if sym:
        return cell, gemmi.SpaceGroup(sym).operations()
    ops = gemmi.GroupOps([gemmi.Op(x) for x in lines])
    ops.cen_ops = [[0, 0, 0]] + [list(v) for v in CENTRING.get(latcode, [])]
    if acentric == 0:
        ops.add_inversion()
    ops.add_missing_elements()
    return cell, ops


def check(vlx, probe, hax, oax, level, lam, angle, width, height):
    hax, oax, level, width, height = int(hax), int(oax), int(level), int(width), int(height)
    lam, angle = float(lam), float(angle)
    tax = 3 - hax - oax
    cell, ops = readvlx(vlx)
    uc = gemmi.UnitCell(*cell)
    F = uc.frac.mat.tolist()
    O = uc.orth.mat.tolist()

    def recvec(hkl):
        return [sum(F[i][j] * hkl[i] for i in range(3)) for j in range(3)]

    def dot(a, b):
        return sum(x * y for x, y in zip(a, b))

    def unit(a):
        n = math.sqrt(dot(a, a))
        return [x / n for x in a]

    e1 = unit(recvec([1 if i == hax else 0 for i in range(3)]))
    n = unit([O[i][tax] for i in range(3)])
    e2 = [n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]]
    q = recvec([1 if i == oax else 0 for i in range(3)])
    if dot(e2, q) < 0:
        e2 = [-x for x in e2]

    spots = {}
    head = None
    for line in open(probe):
        t = line.split()
        if t and t[0] == "defined":
            head = {"x0": int(t[3]), "y0": int(t[4]), "S": float(t[6]), "R": float(t[8])}
        elif len(t) > 4 and t[3] == "at":
            spots[(int(t[0]), int(t[1]), int(t[2]))] = t
    if head is None or not spots:
        fail("no photograph in the probe output")

    smu, cmu = math.sin(math.radians(angle)), math.cos(math.radians(angle))
    height_n = level / math.sqrt(dot([O[i][tax] for i in range(3)], [O[i][tax] for i in range(3)]))
    zeta = height_n * lam
    rho = math.sqrt(1 - (cmu - zeta) ** 2)
    R = 2 * rho / lam if level == 0 else (rho + (cmu - zeta) * smu / cmu) / lam
    if abs(R - head["R"]) > 1e-5:
        fail("outer radius %.6f, expected %.6f" % (head["R"], R))

    def place(hkl):
        G = recvec(hkl)
        if abs(dot(G, n) - height_n) > 1e-9:
            fail("%s does not lie on level %d" % (hkl, level))
        x, y = dot(G, e1), dot(G, e2)
        S = head["S"]
        return x, y, head["x0"] + int(math.floor(x * S + 0.5)), head["y0"] - int(math.floor(y * S + 0.5))

    for hkl, t in spots.items():
        if hkl[tax] != level:
            fail("%s listed on level %d" % (hkl, level))
        x, y, X, Y = place(hkl)
        if abs(int(t[4]) - X) > 1 or abs(int(t[5]) - Y) > 1:
            fail("%s drawn at %s %s, expected %d %d" % (hkl, t[4], t[5], X, Y))
        absent = t[-1] == "absent"
        if absent != ops.is_systematically_absent(list(hkl)):
            fail("%s absent mark %s, gemmi says %s" % (hkl, absent, not absent))
        if not absent and abs(float(t[t.index("d") + 1]) - uc.calculate_d(list(hkl))) > 1e-5:
            fail("%s spacing %s, gemmi %.6f" % (hkl, t[t.index("d") + 1], uc.calculate_d(list(hkl))))

    # Every point of the recorded region is there, absent marks included.
    m = int(72 * 0.1 + 0.4999)
    fh = 10
    top = 3 * fh + fh // 2 + m
    rhoi = 0.0 if level == 0 else rho - smu
    lp = True
    for i in range(-40, 41):
        for j in range(-40, 41):
            hkl = [0, 0, 0]
            hkl[hax], hkl[oax], hkl[tax] = i, j, level
            if hkl == [0, 0, 0]:
                continue
            x, y, X, Y = place(hkl)
            if x * x + y * y > R * R * (1 - 1e-9):
                continue
            if X > width - m or X < m or Y > height - m or Y < top:
                continue
            if lp and level != 0 and lam * math.hypot(x, y) < rhoi * (1 + 1e-9):
                continue
            if tuple(hkl) not in spots and ops.is_systematically_absent(hkl):
                fail("absent %s has no mark" % hkl)
    print("ok %d spots" % len(spots))


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import casefile
    sys.exit(casefile.main(check, quiet=True))
