#!/usr/bin/python3
"""Independent check of the powder reflection list that `vxprobe powder` prints.

From the CIF alone, with gemmi's symmetry operations (of the file's symbol, or of its own
operator loop when the symbol names no group), cell, form-factor coefficients (it92) and
neutron lengths (neutron92), this computes for every reflection of the list: the spacing, the
2-theta of each wavelength by Bragg's law, the multiplicity (equivalents with Friedel mates),
the structure factor summed over the positions of the whole cell (anisotropic displacements
turned with each operation) and the Lorentz-polarisation intensity. It also checks that the
list holds each class of allowed reflections within the angle limit exactly once.

usage: powder_gemmi.py CIF PROBE_OUTPUT xray|neutron THMAX LAMBDA1 [LAMBDA2 RATIO]
"""

import math
import sys

import gemmi


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def parse_probe(path):
    rows = []
    head = {}
    for line in open(path):
        t = line.split()
        if not t:
            continue
        if t[0] == "record":
            head = {"lambda1": float(t[3]), "lambda2": float(t[4]), "nwave": int(t[6])}
        elif t[0] == "count":
            head["count"] = int(t[1])
        elif len(t) > 3 and t[3] == "d":
            r = {"hkl": (int(t[0]), int(t[1]), int(t[2])), "d": float(t[4]), "mult": int(t[6]),
                 "F": float(t[8]), "phase": float(t[10]), "tth": [], "I": []}
            k = 11
            while k + 3 < len(t):
                r["tth"].append(float(t[k + 1]))
                r["I"].append(float(t[k + 3]))
                k += 4
            rows.append(r)
    return head, rows


def group_ops(cif, st):
    """The group of the file's symbol; without one, the group its operator loop generates."""
    sg = st.find_spacegroup()
    if sg is not None:
        return sg.operations()
    block = gemmi.cif.read(cif).sole_block()
    for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
        rows = [gemmi.cif.as_string(v) for v in block.find_values(tag)]
        if rows:
            ops = gemmi.GroupOps([gemmi.Op(r) for r in rows])
            ops.add_missing_elements()
            return ops
    fail("%s names no space group and lists no operators" % cif)


def main():
    cif, probe, kind, thmax = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    lambdas = [float(sys.argv[5])]
    ratio = 1.0
    if len(sys.argv) > 6:
        lambdas.append(float(sys.argv[6]))
        ratio = float(sys.argv[7])
    neutron = kind == "neutron"

    st = gemmi.read_small_structure(cif)
    cell = st.cell
    ops = group_ops(cif, st)
    allops = list(ops)
    rec = cell.reciprocal()
    redge = (rec.a, rec.b, rec.c)

    head, rows = parse_probe(probe)
    for j, lam in enumerate(lambdas):
        got = head["lambda1"] if j == 0 else head["lambda2"]
        if abs(got - lam) > 1e-6:
            fail("wavelength %d is %g, expected %g" % (j + 1, got, lam))
    if head["count"] != len(rows):
        fail("count %d but %d rows" % (head["count"], len(rows)))

    # The positions of the whole cell: (site, rotation) for every distinct image.
    images = []
    for site in st.sites:
        seen = []
        for op in allops:
            x = op.apply_to_xyz(site.fract.tolist())
            x = [v - math.floor(v + 1e-9) for v in x]
            dup = False
            for y in seen:
                if all(min(abs(a - b), 1 - abs(a - b)) < 1e-3 for a, b in zip(x, y)):
                    dup = True
                    break
            if dup:
                continue
            seen.append(x)
            rot = [[v / gemmi.Op.DEN for v in row] for row in op.rot]
            images.append((site, x, rot))

    def scattering(site, s2):
        el = site.element
        if neutron:
            return el.neutron92.get_coefs()[0]
        return el.it92.calculate_sf(s2)

    def tfac(site, hkl, rot, s2):
        u = site.aniso
        if u.nonzero():
            # h' = h R: the equivalent reflection seen by the source atom's tensor.
            hp = [sum(hkl[j] * rot[j][i] for j in range(3)) * redge[i] for i in range(3)]
            q = (hp[0] ** 2 * u.u11 + hp[1] ** 2 * u.u22 + hp[2] ** 2 * u.u33 +
                 2 * (hp[0] * hp[1] * u.u12 + hp[0] * hp[2] * u.u13 + hp[1] * hp[2] * u.u23))
            return math.exp(-2 * math.pi ** 2 * q)
        return math.exp(-8 * math.pi ** 2 * site.u_iso * s2)

    def structure_factor(hkl, d):
        s2 = 1.0 / (4 * d * d)
        f = 0j
        for site, x, rot in images:
            phi = 2 * math.pi * sum(h * v for h, v in zip(hkl, x))
            f += site.occ * scattering(site, s2) * tfac(site, hkl, rot, s2) * complex(math.cos(phi), math.sin(phi))
        return f

    def equivalents(hkl):
        out = set()
        for op in ops.sym_ops:
            e = tuple(int(v) for v in op.apply_to_hkl(list(hkl)))
            out.add(e)
            out.add(tuple(-v for v in e))
        return out

    minus = [[-gemmi.Op.DEN, 0, 0], [0, -gemmi.Op.DEN, 0], [0, 0, -gemmi.Op.DEN]]
    centric_origin = any(op.rot == minus and not any(op.tran) for op in ops)

    # Every class of allowed reflections within the limit, once.
    dmin = lambdas[0] / (2 * math.sin(math.radians(min(thmax, 90.0))))
    bound = [int(cell.a / dmin) + 1, int(cell.b / dmin) + 1, int(cell.c / dmin) + 1]
    classes = set()
    for h in range(-bound[0], bound[0] + 1):
        for k in range(-bound[1], bound[1] + 1):
            for l in range(-bound[2], bound[2] + 1):
                if (h, k, l) == (0, 0, 0) or ops.is_systematically_absent([h, k, l]):
                    continue
                if cell.calculate_d([h, k, l]) < dmin * (1 + 1e-9):
                    continue
                classes.add(min(equivalents((h, k, l))))
    listed = set()
    for r in rows:
        c = min(equivalents(r["hkl"]))
        if c in listed:
            fail("class of %s listed twice" % (r["hkl"],))
        listed.add(c)
    if listed != classes:
        fail("listed %d classes, gemmi finds %d; missing %s, extra %s" % (
            len(listed), len(classes), sorted(classes - listed)[:5], sorted(listed - classes)[:5]))

    inten = []
    for r in rows:
        hkl = r["hkl"]
        d = cell.calculate_d(list(hkl))
        if abs(d - r["d"]) > 1e-5 * d:
            fail("%s: d %f, expected %f" % (hkl, r["d"], d))
        m = len(equivalents(hkl))
        if m != r["mult"]:
            fail("%s: multiplicity %d, expected %d" % (hkl, r["mult"], m))
        f = structure_factor(hkl, d)
        famp = abs(f)
        if abs(famp - r["F"]) > 1e-4 * max(famp, 1.0):
            fail("%s: |F| %.6f, expected %.6f" % (hkl, r["F"], famp))
        if famp > 1e-3:
            if centric_origin:
                want = 0.0 if f.real > 0 else 3.14159
                if abs(r["phase"] - want) > 1e-6:
                    fail("%s: phase %f, expected %f" % (hkl, r["phase"], want))
            else:
                want = math.atan(f.imag / f.real) if f.real != 0 else math.copysign(math.pi / 2, f.imag)
                if abs(r["phase"] - want) > 1e-4 and abs(abs(r["phase"] - want) - math.pi) > 1e-4:
                    fail("%s: phase %f, expected %f" % (hkl, r["phase"], want))
        f2 = famp ** 2
        if neutron:
            f2 /= 100.0   # lengths in fm; the program's intensities use 10^-12 cm
        row = []
        for j, lam in enumerate(lambdas):
            s = lam / (2 * d)
            if s > 1:
                row.append(None)
                continue
            th = math.asin(s)
            tth = math.degrees(2 * th)
            if abs(tth - r["tth"][j]) > 1e-4:
                fail("%s: 2-theta(%d) %f, expected %f" % (hkl, j + 1, r["tth"][j], tth))
            lp = (1 + math.cos(2 * th) ** 2) / (math.sin(th) * math.sin(2 * th))
            row.append(f2 * m * lp * (ratio if j == 1 else 1.0))
        inten.append(row)

    imax = max((row[0] for row in inten if row[0] is not None), default=0.0)
    got_imax = max((r["I"][0] for r in rows), default=0.0)
    for r, row in zip(rows, inten):
        for j, want in enumerate(row):
            if want is None:
                continue
            if abs(r["I"][j] / got_imax - want / imax) > 1e-5:
                fail("%s: relative intensity(%d) %g, expected %g" % (r["hkl"], j + 1, r["I"][j] / got_imax, want / imax))
    print("ok %s: %d reflections" % (cif, len(rows)))


if __name__ == "__main__":
    main()
