# Compares what `vxprobe import 2` made of a SHELX .ins file (vlx text) with python3-shelxfile's
# reading of the same file: cell, atom names and order, coordinates, occupancies, the U values
# of atoms that carry their own, and element names. Usage: import_shelx_check.py FILE.ins FILE.vlx
import sys

from shelxfile import Shelxfile


def parse_vlx(path):
    lines = open(path).read().split("\n")
    cell, atoms = None, []
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if w and w[0] == "CELL":
            cell = [float(v) for v in w[1:7]]
        elif w and w[0] == "ATOM":
            pos = [float(v) for v in lines[i + 1].split()]
            aniso = [float(v) for v in lines[i + 2].split()]
            sub = lines[i + 4].split()
            atoms.append({"label": w[1], "itf": int(w[4]), "xyz": pos[0:3], "tiso": pos[3], "aniso": aniso,
                          "sof": float(sub[4]), "elem": sub[6]})
            i += 4
        i += 1
    return cell, atoms


def main():
    ins, vlx = sys.argv[1], sys.argv[2]
    shx = Shelxfile()
    shx.read_file(ins)
    cell, atoms = parse_vlx(vlx)
    bad = []

    def check(what, a, b, tol=1e-6):
        if abs(a - b) > tol:
            bad.append("%s: vxprobe %.8g, shelxfile %.8g" % (what, a, b))

    theirs = [float(v) for v in str(shx.cell).split()[2:8]]
    for k in range(3):
        check("cell edge %d" % k, cell[k], theirs[k])
        check("cell angle %d" % k, cell[3 + k] / 0.01745329277777778, theirs[3 + k], 1e-5)
    ref = list(shx.atoms)
    if [a.name for a in ref] != [a["label"] for a in atoms]:
        bad.append("atoms: vxprobe %s, shelxfile %s" % ([a["label"] for a in atoms], [a.name for a in ref]))
    for mine, a in zip(atoms, ref):
        for k in range(3):
            check("%s x%d" % (a.name, k), mine["xyz"][k], a.frac_coords[k])
        check(a.name + " occupancy", mine["sof"], a.occupancy)
        if mine["elem"].upper() != a.element.upper():
            bad.append("%s element: vxprobe %s, shelxfile %s" % (a.name, mine["elem"], a.element))
        u = a.uvals
        if u[0] < 0:
            continue   # riding: the program computes it, shelxfile keeps the code
        if mine["itf"] == 10:
            check(a.name + " Uiso", mine["tiso"], u[0])
        else:
            # shelxfile's order is the file's: U11 U22 U33 U23 U13 U12.
            for mk, sk in zip(range(6), (0, 1, 2, 5, 4, 3)):
                check("%s U%d" % (a.name, mk), mine["aniso"][mk], u[sk])
    for b in bad:
        print("FAIL " + ins + ": " + b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
