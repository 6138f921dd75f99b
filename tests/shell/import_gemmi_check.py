# Compares what `vxprobe import` made of a small-molecule CIF (vlx text) with gemmi's reading of
# the same file: cell, space-group number, the operators (the record's lines with the centring
# and inversion they leave implied), site labels, coordinates, occupancies and the isotropic or
# anisotropic displacements; given the output of `vxprobe cell`, also the number of positions in
# the unit cell. Usage: import_gemmi_check.py FILE.cif FILE.vlx [CELL.txt]
import math
import sys

import gemmi

# Centring vectors of the record's lattice codes 1 P to 7 R, in twelfths.
CENTRING = {1: [], 2: [(0, 6, 6)], 3: [(6, 0, 6)], 4: [(6, 6, 0)], 5: [(0, 6, 6), (6, 0, 6), (6, 6, 0)],
            6: [(6, 6, 6)], 7: [(8, 4, 4), (4, 8, 8)]}


def parse_vlx(path):
    lines = open(path).read().split("\n")
    out = {"atoms": []}
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if w and w[0] == "CELL":
            out["cell"] = [float(v) for v in w[1:7]]
        elif w and w[0] == "SYMA0":
            out["nsym"], out["sgnum"] = int(w[1]), int(w[2])
            out["acentric"], out["latcode"] = int(w[4]), int(w[6])
        elif w and w[0] == "XYZL0":
            out.setdefault("lines", []).append(lines[i][6:].replace(";", "").strip())
        elif w and w[0] == "ATOM":
            pos = [float(v) for v in lines[i + 1].split()]
            aniso = [float(v) for v in lines[i + 2].split()]
            subs = []
            k = i + 4
            while k < len(lines) and lines[k].split()[:1] == ["SUBA"]:
                subs.append(lines[k].split())
                k += 1
            out["atoms"].append({"label": w[1], "itf": int(w[4]), "xyz": pos[0:3], "tiso": pos[3],
                                 "aniso": aniso, "sof": float(subs[0][4])})
            i = k - 1
        i += 1
    return out


def seitz(op):
    """An operator as (rotation, translation in twelfths modulo 12)."""
    rot = tuple(v // gemmi.Op.DEN for row in op.rot for v in row)
    tran = tuple(t * 12 // gemmi.Op.DEN % 12 for t in op.tran)
    return rot, tran


def record_operators(got):
    """The record's lines with the centring vectors of its lattice code and, for a record
    centric at the origin, the inversion images."""
    ops = [seitz(gemmi.Op(line.lower())) for line in got.get("lines", [])]
    full = set(ops)
    for v in CENTRING.get(got["latcode"], []):
        full |= {(rot, tuple((t + c) % 12 for t, c in zip(tran, v))) for rot, tran in ops}
    if got["acentric"] == 0:
        full |= {(tuple(-r for r in rot), tuple(-t % 12 for t in tran)) for rot, tran in full}
    return full


def main():
    cif, vlx = sys.argv[1], sys.argv[2]
    cellout = sys.argv[3] if len(sys.argv) > 3 else None
    st = gemmi.read_small_structure(cif)
    got = parse_vlx(vlx)
    bad = []

    def check(what, a, b, tol=1e-6):
        if abs(a - b) > tol:
            bad.append("%s: vxprobe %.8g, gemmi %.8g" % (what, a, b))

    c = st.cell
    for name, mine, theirs in zip("a b c".split(), got["cell"][0:3], (c.a, c.b, c.c)):
        check("cell " + name, mine, theirs)
    for name, mine, theirs in zip("alpha beta gamma".split(), got["cell"][3:6], (c.alpha, c.beta, c.gamma)):
        check(name, mine / 0.01745329277777778, theirs)
    sg = st.find_spacegroup()
    if sg is None or sg.number != got["sgnum"]:
        bad.append("space group: vxprobe %d, gemmi %s" % (got["sgnum"], sg and sg.number))
    if sg is not None:
        mine, theirs = record_operators(got), {seitz(op) for op in sg.operations()}
        if mine != theirs:
            bad.append("operators: vxprobe %d, gemmi %d, %d in common" % (len(mine), len(theirs), len(mine & theirs)))
    if cellout:
        words = open(cellout).readline().split()
        positions = int(words[1]) if len(words) == 2 and words[0] == "positions" else -1
        theirs = len(st.get_all_unit_cell_sites())
        if positions != theirs:
            bad.append("positions in the cell: vxprobe %d, gemmi %d" % (positions, theirs))
    if len(st.sites) != len(got["atoms"]):
        bad.append("sites: vxprobe %d, gemmi %d" % (len(got["atoms"]), len(st.sites)))
    for site, atom in zip(st.sites, got["atoms"]):
        tag = site.label
        if site.label != atom["label"]:
            bad.append("label: vxprobe %s, gemmi %s" % (atom["label"], site.label))
        for k in range(3):
            check(tag + " xyz", atom["xyz"][k], site.fract[k], 1e-9)
        check(tag + " occupancy", atom["sof"], site.occ, 1e-9)
        u = site.aniso
        if u.nonzero():
            if atom["itf"] != 8:
                bad.append("%s: form %d, want anisotropic U (8)" % (tag, atom["itf"]))
            for mine, theirs in zip(atom["aniso"], (u.u11, u.u22, u.u33, u.u12, u.u13, u.u23)):
                check(tag + " U", mine, theirs, 1e-9)
        elif atom["itf"] == 10:
            check(tag + " Uiso", atom["tiso"], site.u_iso, 1e-9)
        elif atom["itf"] == 6:
            check(tag + " Biso", atom["tiso"] / (8 * math.pi ** 2), site.u_iso, 1e-9)
        else:
            bad.append("%s: form %d without a temperature factor in gemmi" % (tag, atom["itf"]))
    for b in bad:
        print("FAIL %s: %s" % (cif, b))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
