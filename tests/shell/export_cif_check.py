# Reads a CIF written by `vxprobe export cif` with gemmi and with PyCifRW and compares what they
# find with the vlx structure it came from: cell, space group (from the listed operations),
# the number of operations, and one site per occupant with its coordinates, occupancy, element
# and isotropic U. Usage: export_cif_check.py IN.vlx OUT.cif SGNUM NOPS
import math
import sys

import CifFile
import gemmi

DEGRAD = 0.01745329277777778


def parse_vlx(path):
    lines = open(path).read().split("\n")
    out = {"sites": []}
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if w and w[0] == "CELL":
            out["cell"] = [float(v) for v in w[1:4]] + [float(v) / DEGRAD for v in w[4:7]]
        elif w and w[0] == "ATOM":
            pos = [float(v) for v in lines[i + 1].split()]
            k = i + 4
            while k < len(lines) and lines[k].split()[:1] == ["SUBA"]:
                s = lines[k].split()
                # The first occupant carries the site's label.
                out["sites"].append({"label": w[1] if k == i + 4 else s[1], "xyz": pos[0:3], "sof": float(s[4]), "elem": s[6],
                                     "itf": int(w[4]), "tiso": pos[3]})
                k += 1
            i = k - 1
        i += 1
    return out


def main():
    vlx, cif, sgnum, nops = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    want = parse_vlx(vlx)
    bad = []

    def check(what, a, b, tol):
        if abs(a - b) > tol:
            bad.append("%s: expected %.8g, read %.8g" % (what, a, b))

    st = gemmi.read_small_structure(cif)
    got = (st.cell.a, st.cell.b, st.cell.c, st.cell.alpha, st.cell.beta, st.cell.gamma)
    for name, a, b in zip("a b c alpha beta gamma".split(), want["cell"], got):
        check("gemmi cell " + name, a, b, 1e-5)
    block = gemmi.cif.read_file(cif).sole_block()
    rows = list(block.find_values("_symmetry_equiv_pos_as_xyz"))
    ops = gemmi.GroupOps([gemmi.Op(gemmi.cif.as_string(r)) for r in rows])
    sg = gemmi.find_spacegroup_by_ops(ops)
    if len(rows) != nops:
        bad.append("operations: expected %d, read %d" % (nops, len(rows)))
    if sg is None or sg.number != sgnum:
        bad.append("space group from the operations: expected %d, gemmi %s" % (sgnum, sg and sg.number))
    if len(st.sites) != len(want["sites"]):
        bad.append("gemmi sites: expected %d, read %d" % (len(want["sites"]), len(st.sites)))
    for site, w in zip(st.sites, want["sites"]):
        if site.label != w["label"]:
            bad.append("gemmi label: expected %s, read %s" % (w["label"], site.label))
        for k in range(3):
            check(w["label"] + " xyz", w["xyz"][k], site.fract[k], 1e-6)
        check(w["label"] + " occupancy", w["sof"], site.occ, 1e-3)
        if site.type_symbol != w["elem"]:
            bad.append("%s element: expected %s, read %s" % (w["label"], w["elem"], site.type_symbol))
        u = {10: w["tiso"], 6: w["tiso"] / (8 * math.pi ** 2)}.get(w["itf"])
        if u is not None:
            check(w["label"] + " Uiso", u, site.u_iso, 6e-4)

    # PyCifRW: an independent parser of the same file.
    b = CifFile.ReadCif(cif).first_block()
    for name, tag, a in zip("a b c".split(), ("_cell_length_a", "_cell_length_b", "_cell_length_c"), want["cell"]):
        check("PyCifRW cell " + name, a, float(b[tag]), 1e-5)
    check("PyCifRW beta", want["cell"][4], float(b["_cell_angle_beta"]), 1e-5)
    if len(b["_symmetry_equiv_pos_as_xyz"]) != nops:
        bad.append("PyCifRW operations: %d" % len(b["_symmetry_equiv_pos_as_xyz"]))
    labels = list(b["_atom_site_label"])
    if labels != [w["label"] for w in want["sites"]]:
        bad.append("PyCifRW labels %s" % labels)
    xs = [float(v) for v in b["_atom_site_fract_x"]]
    for x, w in zip(xs, want["sites"]):
        check("PyCifRW x " + w["label"], w["xyz"][0], x, 1e-6)

    for line in bad:
        print("FAIL %s: %s" % (cif, line))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
