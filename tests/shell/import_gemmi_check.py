# Compares what `vxprobe import` made of a small-molecule CIF (vlx text) with gemmi's reading of
# the same file: cell, space-group number, site labels, coordinates, occupancies and the
# isotropic or anisotropic displacements. Usage: import_gemmi_check.py FILE.cif FILE.vlx
import math
import sys

import gemmi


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


def main():
    cif, vlx = sys.argv[1], sys.argv[2]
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


sys.exit(main())
