# Compares a CIF written by `vxprobe export cif` with an independent reading of the structure
# file it came from: gemmi for CIF, mmCIF and PDB files, shelxfile for SHELX files, and a reading
# of its own (checked with spglib) for WIEN2K files. Cell, the whole set of symmetry operations,
# the atom sites (position, element, occupancy) and the displacement parameters must survive.
# Usage: roundtrip_cif_check.py cif|shelx|pdb|wien|wiensym SOURCE EXPORTED.cif (wiensym: the group
# of the file's symbol rather than of its operations), or roundtrip_cif_check.py --cases FILE with
# one case a line (see casefile.py), all checked in this one process.
import math
import re
import os
import sys
from fractions import Fraction

import gemmi
import numpy as np

BOHR = 0.529177208


def opkey(rot, tran):
    """An operation as integers: the rotation and the translation in 24ths, modulo 1."""
    r = tuple(int(round(v)) for v in np.asarray(rot, dtype=float).flatten())
    t = tuple(int(round(float(v) * 24)) % 24 for v in tran)
    return r, t


def gemmiops(ops):
    return {opkey(np.array(o.rot) / o.DEN, np.array(o.tran) / o.DEN) for o in ops}


def rows_of(block):
    for tag in ("_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz",
                "_space_group_symop.operation_xyz", "_symmetry_equiv.pos_as_xyz"):
        rows = [gemmi.cif.as_string(v) for v in block.find_values(tag)]
        if rows:
            return rows
    return []


class Site:
    def __init__(self, fract, elem, occ=1.0, uiso=None, aniso=None):
        self.fract = [float(v) for v in fract]
        self.elem = elem.capitalize()
        self.occ = occ
        self.uiso = uiso
        self.aniso = aniso


def read_export(path):
    st = gemmi.read_small_structure(path)
    block = gemmi.cif.read_file(path).sole_block()
    rows = rows_of(block)
    ops = gemmiops(gemmi.Op(r) for r in rows)
    sites = []
    for s in st.sites:
        a = s.aniso
        aniso = (a.u11, a.u22, a.u33, a.u12, a.u13, a.u23) if a.nonzero() else None
        sites.append(Site(s.fract.tolist(), s.element.name, s.occ, s.u_iso, aniso))
    c = st.cell
    return (c.a, c.b, c.c, c.alpha, c.beta, c.gamma), ops, sites, len(rows)


def source_cif(path):
    st = gemmi.read_small_structure(path)
    block = gemmi.cif.read_file(path).sole_block()
    rows = rows_of(block)
    if rows:
        ops = gemmiops(gemmi.Op(r) for r in rows)
    else:
        sg = st.find_spacegroup()
        ops = gemmiops(sg.operations()) if sg else {opkey(np.eye(3), (0, 0, 0))}
    sites = []
    # A coordinate written "." (inapplicable: fixed at 0 by the site) is 0, where gemmi gives NaN.
    written = [list(row) for row in block.find('_atom_site_', ['fract_x', 'fract_y', 'fract_z'])]
    for k, s in enumerate(st.sites):
        fract = s.fract.tolist()
        if len(written) == len(st.sites):
            fract = [0.0 if t == '.' else v for t, v in zip(written[k], fract)]
        # A site without a number for each coordinate has no position: the import leaves it out.
        if not all(math.isfinite(v) for v in fract):
            continue
        a = s.aniso
        aniso = (a.u11, a.u22, a.u33, a.u12, a.u13, a.u23) if a.nonzero() else None
        uiso = s.u_iso if (s.u_iso != 0 or aniso) else None
        sites.append(Site(fract, s.element.name, s.occ, uiso, aniso))
    c = st.cell
    return (c.a, c.b, c.c, c.alpha, c.beta, c.gamma), ops, sites, 1e-6


def source_shelx(path):
    from shelxfile import Shelxfile
    sx = Shelxfile()
    sx.read_file(path)
    c = sx.cell
    cents = [(0.0, 0.0, 0.0)] + [tuple(v) for v in (sx.latt.latt_ops or [])]
    ops = set()
    for m in sx.symmcards:
        rot = np.array([[float(m.matrix[i, j]) for j in range(3)] for i in range(3)])
        tr = np.array([float(v) for v in m.trans])
        for cv in cents:
            ops.add(opkey(rot, tr + np.array(cv, dtype=float)))
    sites = []
    for a in sx.atoms:
        u = list(a.uvals)
        aniso = uiso = None
        if any(abs(v) > 0 for v in u[1:]):
            # SHELX order U11 U22 U33 U23 U13 U12.
            aniso = (u[0], u[1], u[2], u[5], u[4], u[3])
        elif u[0] > 0:
            uiso = u[0]
        # A negative U is a multiple of the parent's: no value of its own to compare.
        sites.append(Site(a.frac_coords, a.element, a.occupancy, uiso, aniso))
    return (c.a, c.b, c.c, c.alpha, c.beta, c.gamma), ops, sites, 1e-5


def source_pdb(path):
    st = gemmi.read_structure(path)
    sg = gemmi.find_spacegroup_by_name(st.spacegroup_hm)
    ops = gemmiops(sg.operations())
    sites = []
    first_alt = None
    for ch in st[0]:
        for res in ch:
            for at in res:
                alt = at.altloc if at.altloc not in ("\0", " ") else ""
                if alt:
                    if first_alt is None:
                        first_alt = alt
                    if alt != first_alt:
                        continue
                f = st.cell.fractionalize(at.pos)
                # The reader keeps neither occupancies nor B values of a PDB file.
                sites.append(Site([f.x, f.y, f.z], at.element.name))
    c = st.cell
    return (c.a, c.b, c.c, c.alpha, c.beta, c.gamma), ops, sites, 2e-3


def source_wien(path, bysymbol):
    lines = [l.rstrip("\n") for l in open(path)]
    body = [lines[0]] + [l for l in lines[1:] if l.strip() and not l.startswith("!")]
    lat = body[1][:3].strip()
    natom = int(body[1][27:30])
    sgtext = body[1][30:].strip()
    v = [float(body[3][10 * k:10 * k + 10] or 0) if body[3][10 * k:10 * k + 10].strip() else 0.0 for k in range(6)]
    if lat == "R":
        a, c = v[0], v[2]
        edge = math.sqrt(3 * a * a + c * c) / 3
        alpha = math.degrees(2 * math.asin(3 / (2 * math.sqrt(c * c / (a * a) + 3))))
        cell = (edge * BOHR,) * 3 + (alpha,) * 3
    else:
        ang = [v[3 + k] or (120.0 if lat == "H" and k == 2 else 90.0) for k in range(3)]
        cell = tuple(x * BOHR for x in v[:3]) + tuple(ang)
    k = 4
    sites, allpos = [], []
    for _ in range(natom):
        at = body[k]
        first = [float(at[12:22]), float(at[25:35]), float(at[38:48])]
        mult = int(body[k + 1][15:21])
        pos = [first]
        for j in range(mult - 1):
            l = body[k + 2 + j]
            pos.append([float(l[12:22]), float(l[25:35]), float(l[38:48])])
        name = body[k + 1 + mult]
        z = int(math.floor(float(name[55:65]) + 0.5))
        elem = gemmi.Element(z).name
        sites.append(Site(first, elem))
        allpos += [(p, elem) for p in pos]
        k += 2 + mult + 3
    nops = int(body[k][:4])
    k += 1
    fileops = []
    for _ in range(nops):
        rot, tr = [], []
        for r in range(3):
            l = body[k + r]
            rot.append([int(l[0:2]), int(l[2:4]), int(l[4:6])])
            tr.append(float(Fraction(l[6:].strip() or "0").limit_denominator(24)))
        fileops.append((np.array(rot), np.array(tr)))
        k += 4
    cents = {"F": [(0, .5, .5), (.5, 0, .5), (.5, .5, 0)], "B": [(.5, .5, .5)], "CXY": [(.5, .5, 0)],
             "CXZ": [(.5, 0, .5)], "CYZ": [(0, .5, .5)]}.get(lat, [])
    cents = [(0, 0, 0)] + cents
    allpos = [(list((np.array(p) + np.array(cv, dtype=float)) % 1.0), e) for p, e in allpos for cv in cents]
    hm = sgtext.split("_", 1)[-1].split(" ", 1)[-1] if ("_" in sgtext or " " in sgtext) else ""
    # Only a number (or nothing) before the symbol opens the field: "1,NEW format" names none.
    if not re.match(r"^\d*[_ ]", sgtext):
        hm = ""
    ops = {opkey(r, t + np.array(cv)) for r, t in fileops for cv in cents}
    # Lines that are only the identity give way to the group of the file's symbol.
    onlyidentity = all(r == (1, 0, 0, 0, 1, 0, 0, 0, 1) for r, _ in ops)
    if fileops and not (bysymbol and hm) and not (hm and onlyidentity):
        pass
    else:
        # The symbol names the group (on rhombohedral axes for lattice R).
        sg = gemmi.find_spacegroup_by_name(hm + (":R" if lat == "R" else ""))
        ops = gemmiops(sg.operations())
    # Each operation should map the file's whole set of positions onto itself; an operation
    # that does not is the file's own fault, which the round trip keeps as it is.
    for rot, tr in ops:
        rm, tv = np.array(rot).reshape(3, 3), np.array(tr) / 24.0
        for p, e in allpos:
            q = (rm @ np.array(p) + tv) % 1.0
            if not any(e == e2 and np.allclose((q - np.array(p2) + 0.5) % 1.0 - 0.5, 0, atol=1e-5)
                       for p2, e2 in allpos):
                print("NOTE %s: operation %s %s does not map the structure onto itself" % (path, rot, tr))
                break
    bad = []
    try:
        import spglib
        basis = gemmi.UnitCell(*cell).orth.mat.tolist()
        lattice = np.array(basis).T
        pts = [p for p, _ in allpos]
        nums = [gemmi.Element(e).atomic_number for _, e in allpos]
        ds = spglib.get_symmetry_dataset((lattice, pts, nums), symprec=1e-4)
        if ds is None:
            raise ImportError
        rots = ds["rotations"] if isinstance(ds, dict) else ds.rotations
        trans = ds["translations"] if isinstance(ds, dict) else ds.translations
        if len(rots) == len(ops):
            spg = {opkey(r, t) for r, t in zip(rots, trans)}
            if spg != ops:
                bad.append("spglib finds other operations than the file gives")
    except ImportError:
        pass
    return cell, ops, sites, 1e-5, bad


def check(kind, src, out):
    """Prints the differences of one case; 0 when there are none, 1 when there are, 2 for an
    unknown kind."""
    bad = []
    if kind == "cif":
        cell, ops, sites, celltol = source_cif(src)
    elif kind == "shelx":
        cell, ops, sites, celltol = source_shelx(src)
    elif kind == "pdb":
        cell, ops, sites, celltol = source_pdb(src)
    elif kind in ("wien", "wiensym"):
        cell, ops, sites, celltol, bad = source_wien(src, kind == "wiensym")
    else:
        print("usage: roundtrip_cif_check.py cif|shelx|pdb|wien|wiensym SOURCE EXPORTED.cif")
        return 2
    gcell, gops, gsites, nrows = read_export(out)

    for name, a, b in zip("a b c alpha beta gamma".split(), cell, gcell):
        tol = celltol * max(1.0, abs(a)) if kind == "pdb" else max(celltol, 1e-5)
        if abs(a - b) > tol:
            bad.append("cell %s: file %.6f, export %.6f" % (name, a, b))
    if ops != gops:
        bad.append("operations: file %d, export %d (%d rows); %d of the file's missing, %d extra" %
                   (len(ops), len(gops), nrows, len(ops - gops), len(gops - ops)))
    if nrows != len(gops):
        bad.append("export lists %d rows for %d different operations" % (nrows, len(gops)))

    postol = 2e-3 if kind == "pdb" else 1e-6
    if len(sites) != len(gsites):
        bad.append("sites: file %d, export %d" % (len(sites), len(gsites)))
    free = list(gsites)

    def find(s, tol):
        for g in free:
            d = [((g.fract[k] - s.fract[k] + 0.5) % 1.0) - 0.5 for k in range(3)]
            if g.elem == s.elem and all(abs(x) < tol for x in d) and abs(g.occ - s.occ) < 1e-3:
                return g
        return None

    for s in sites:
        # Sites closer than 0.0005 become occupants of one site on import, at its position.
        match = find(s, postol) or find(s, 5.0001e-4)
        if match is None:
            bad.append("site %s %s occupancy %.3f not in the export" % (s.elem, s.fract, s.occ))
            continue
        free.remove(match)
        if s.aniso:
            if not match.aniso:
                bad.append("site %s %s lost its anisotropic U" % (s.elem, s.fract))
            else:
                for k, (x, y) in enumerate(zip(s.aniso, match.aniso)):
                    if abs(x - y) > 2e-6:
                        bad.append("site %s U%d: file %.6f, export %.6f" % (s.elem, k, x, y))
        elif s.uiso is not None and abs(s.uiso - match.uiso) > 6e-4:
            bad.append("site %s Uiso: file %.5f, export %.5f" % (s.elem, s.uiso, match.uiso))
    for b in bad:
        print("FAIL %s: %s" % (src, b))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import casefile
    sys.exit(casefile.main(check))
