# Reads the CIF and SHELX files that the export trip tests kept (VELDRIX_TRIP_KEEP) with gemmi and
# shelxfile and fills their unit cells with gemmi's operations: every file must hold the cell and
# the positions, elements and occupancies of the structure it was written from. A SHELX file gives
# each occupancy scaled by the site's share of the general position; it is unscaled here by the
# count of gemmi's operations (the order of the group of the SYMM cards and LATT, and the images
# of the site), independent of the count the program scales and rescales with. Where the
# structure came from a CIF, the file is also compared with gemmi's reading of that CIF.
# Usage: export_trip_check.py KEEPDIR SOURCEDIR
import json
import math
import os
import re
import sys
from fractions import Fraction

import gemmi
from shelxfile import Shelxfile

XYZTOL = 1.2e-3


def wrap(v):
    v = v % 1.0
    return 0.0 if v > 1 - 1e-6 else v


def images(ops, xyz):
    """The distinct images of a site in the cell under ops, as the program's filling takes them
    (closer than 0.001 on every axis is one)."""
    seen = []
    for op in ops:
        p = [wrap(v) for v in op.apply_to_xyz(list(xyz))]
        if not any(all(min(abs(a - b), 1 - abs(a - b)) < 1e-3 for a, b in zip(p, q)) for q in seen):
            seen.append(p)
    return seen


def decimals(token):
    return len(token.split(".")[1]) if "." in token else 0


def read_cif(path):
    return read_cif_block(gemmi.cif.read_file(path).sole_block())


def read_cif_block(block):
    """gemmi's reading of one data block: cell, the operations of its operator rows (else of
    its symbol's group, else the identity) and its sites."""
    st = gemmi.make_small_structure_from_block(block)
    rows = []
    for tag in ("_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"):
        rows = [gemmi.cif.as_string(v) for v in block.find_values(tag)]
        if rows:
            break
    if rows:
        ops = list(gemmi.GroupOps([gemmi.Op(r) for r in rows]))
    else:
        sg = st.find_spacegroup()
        ops = list(sg.operations()) if sg else [gemmi.Op("x,y,z")]
    c = st.cell
    sites = [(s.fract.tolist(), s.element.name, s.occ, 6e-4) for s in st.sites]
    return [c.a, c.b, c.c, c.alpha, c.beta, c.gamma], ops, sites


def hm_of(path):
    """The file's H-M name and whether gemmi takes it for the group of its operator rows (a name
    gemmi does not know at all, such as a placeholder, passes)."""
    block = gemmi.cif.read_file(path).sole_block()
    hm = block.find_value("_symmetry_space_group_name_H-M")
    if hm is None or gemmi.cif.as_string(hm) in ("", "?"):
        return None, True
    name = gemmi.cif.as_string(hm)
    rows = [gemmi.cif.as_string(v) for v in block.find_values("_symmetry_equiv_pos_as_xyz")]
    sg = gemmi.find_spacegroup_by_name(name)
    if sg is None:
        return name, " = " not in name and "_" not in name
    ops = gemmi.GroupOps([gemmi.Op(r) for r in rows])
    key = lambda g: sorted(o.triplet() for o in g)
    return name, key(sg.operations()) == key(ops)


def shelx_ops(text):
    """The operations of a SHELX file's SYMM cards and LATT."""
    latt = 1
    symm = ["x,y,z"]
    for line in text.splitlines():
        w = line.split()
        if w and w[0].upper() == "LATT":
            latt = int(w[1])
        elif w and w[0].upper() == "SYMM":
            symm.append(line.split(None, 1)[1])
    cen = {1: [], 2: ["1/2,1/2,1/2"], 3: ["2/3,1/3,1/3", "1/3,2/3,2/3"], 4: ["0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,0"],
           5: ["0,1/2,1/2"], 6: ["1/2,0,1/2"], 7: ["1/2,1/2,0"]}[abs(latt)]
    # Translations may be written as decimals (0.5-x), which gemmi takes as fractions.
    frac = lambda t: re.sub(r"\d*\.\d+", lambda m: str(Fraction(m.group()).limit_denominator(12)), t)
    group = gemmi.GroupOps([gemmi.Op(frac(c.replace(" ", "").lower())) for c in symm])
    # The centring translations gemmi finds among the SYMM cards (a lattice written out under
    # LATT 1 or -1) stay beside those of LATT.
    found = [list(t) for t in group.cen_ops]
    lattcen = [[int(Fraction(v) * gemmi.Op.DEN) for v in c.split(",")] for c in cen]
    group.cen_ops = found + [t for t in lattcen if t not in found]
    if latt > 0:
        group.add_inversion()
    return list(group)


def read_shelx(path):
    text = open(path).read()
    # The writer leaves the refinement instructions to the user; shelxfile needs FVAR before atoms.
    s = Shelxfile()
    s.read_string(text.replace("\nSFAC", "\nFVAR 1.0\nSFAC", 1) if "\nSFAC" in text else text)
    occtokens = []
    for line in text.splitlines():
        w = line.split()
        if w and w[0] not in ("TITL", "CELL", "SFAC", "UNIT", "ZERR", "FVAR", "END", "HKLF") \
                and len(w) >= 6:
            occtokens.append(w[5])
    ops = shelx_ops(text)
    sites = []
    for a, tok in zip(s.atoms, occtokens):
        xyz = list(a.frac_coords)
        n = len(images(ops, xyz))
        # occupancy = images / order x site occupancy, printed with the token's decimals
        share = len(ops) / n
        sites.append((xyz, a.element, a.occupancy * share, 0.55 * 10 ** -decimals(tok) * share + 1e-6))
    return list(s.cell), ops, sites


def positions(ops, sites):
    out = []
    for xyz, elem, occ, tol in sites:
        for p in images(ops, xyz):
            out.append((p, elem.capitalize(), occ, tol))
    return out


def compare(what, want, got, edges):
    """want: (xyz, element, occupancy) per position; got: (xyz, element, occupancy, tolerance)."""
    bad = []
    if len(want) != len(got):
        bad.append("%s: %d positions in the cell, expected %d" % (what, len(got), len(want)))
        return bad
    used = [False] * len(got)
    for xyz, elem, occ in want:
        found = None
        for j, (q, e, o, tol) in enumerate(got):
            if used[j] or e != elem.capitalize() or abs(o - occ) > tol + 2e-4:
                continue
            if all(min(abs(a - b) % 1.0, 1 - abs(a - b) % 1.0) * edge < XYZTOL * max(edge, 1.0)
                   for a, b, edge in zip(xyz, q, edges)):
                found = j
                break
        if found is None:
            near = [g for g in got if all(min(abs(a - b) % 1.0, 1 - abs(a - b) % 1.0) < 0.01 for a, b in zip(xyz, g[0]))]
            bad.append("%s: no %s at %s with occupancy %.4f (near it: %s)" % (
                what, elem, ["%.4f" % v for v in xyz], occ,
                "; ".join("%s %.4f" % (g[1], g[2]) for g in near[:3]) or "nothing"))
            if len(bad) > 3:
                break
            continue
        used[found] = True
    return bad


def main():
    keep, srcdir = sys.argv[1], sys.argv[2]
    entries = [json.loads(l) for l in open(os.path.join(keep, "manifest.json")) if l.strip()]
    failures = 0
    kinds = set()
    for e in entries:
        path = os.path.join(keep, e["file"])
        tag = "%s %s of %s" % (e["file"], e["writer"], e["source"] or e["note"])
        kinds.add(e["writer"])
        try:
            cell, ops, sites = read_shelx(path) if path.endswith(".ins") else read_cif(path)
        except Exception as exc:   # a file the independent reader does not take
            print("FAIL %s: not read: %s" % (tag, exc))
            failures += 1
            continue
        bad = []
        for name, a, b in zip("a b c alpha beta gamma".split(), e["cell"], cell):
            if abs(a - b) > 1e-5 * max(1.0, abs(a)):
                bad.append("cell %s: %.6f, expected %.6f" % (name, b, a))
        if path.endswith(".cif"):
            hm, same = hm_of(path)
            if not same:
                bad.append("the H-M name '%s' is no name of the group of the operator rows" % hm)
        got = positions(ops, sites)
        if not e["nearspecial"]:
            want = [(p[0:3], p[3], p[4]) for p in e["positions"] if p[3] != "?"]
            bad += compare("against the structure written", want, got, cell[0:3])
            src = os.path.join(srcdir, "tests/data", e["source"]) if e["source"] else ""
            if src.endswith(".cif"):
                scell, sops, ssites = read_cif(src)
                swant = [(p, el, occ) for p, el, occ, _ in positions(sops, ssites)]
                bad += compare("against gemmi's reading of the source", swant, got, cell[0:3])
        for b in bad:
            print("FAIL %s: %s" % (tag, b))
        failures += 1 if bad else 0
    if not entries or kinds != {"CIF", "SHELX"}:
        print("FAIL: the trip tests kept %d files of %s" % (len(entries), sorted(kinds)))
        return 1
    print("%d files read, %d failed" % (len(entries), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
