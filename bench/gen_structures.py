#!/usr/bin/python3
"""Generates the structures of the scaling benchmark, each written in every format it is read in.

Sites sit on a jittered grid inside a box-shaped asymmetric unit of the group. Every point keeps
at least half a grid step less the jitter from the faces of its box, and the images of the box
tile the cell, so no two positions of the whole cell come closer than the grid step less twice
the jitter (2.4 - 0.6 = 1.8 A; the denser powder cell 2.0 - 0.4 = 1.6 A): the bond counts stay
bounded and no site falls on a special position.

usage: gen_structures.py OUTDIR
writes, for every set NAME: NAME.vlx (the program's own file) and NAME.cif (small-molecule CIF),
for the import sets also NAME_mm.cif (mmCIF), NAME.pdb and NAME.ins; the perovskite decks
perovN.deck for gorvant with perovN.json for spglib; and manifest.json describing all of them.
"""

import json
import math
import os
import sys

import numpy as np

STEP = 2.4        # grid step, Angstrom
JITTER = 0.3      # largest shift of a point from its grid node, per axis
ELEMENTS = [("C", 6), ("N", 7), ("O", 8), ("P", 15), ("S", 16)]
UISO = 0.02

# Groups with a box-shaped asymmetric unit: symbol, operators, box as fractions of the cell.
GROUPS = {
    "P 21 21 21": (["x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z"], (0.5, 0.5, 1.0)),
    "P b c a": (["x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z",
                 "-x,-y,-z", "x+1/2,y,-z+1/2", "x,-y+1/2,z+1/2", "-x+1/2,y+1/2,z"], (0.5, 0.5, 0.5)),
    "F m m m": (None, (0.25, 0.25, 0.5)),
}


def fmmm_ops():
    point = []
    for sx in (1, -1):
        for sy in (1, -1):
            for sz in (1, -1):
                point.append((sx, sy, sz))
    cen = [("", "", ""), ("", "+1/2", "+1/2"), ("+1/2", "", "+1/2"), ("+1/2", "+1/2", "")]
    ops = []
    for c in cen:
        for s in point:
            ops.append(",".join(("-" if s[i] < 0 else "") + "xyz"[i] + c[i] for i in range(3)))
    return ops


GROUPS["F m m m"] = (fmmm_ops(), GROUPS["F m m m"][1])


def grid_counts(n, fill=0.9):
    """Grid nodes per axis of the asymmetric unit, slightly different along each axis."""
    k = 1
    while k * (k + 1) * (k + 2) * fill < n:
        k += 1
    return (k, k + 1, k + 2)


def make_sites(group, n, counts, seed, step=STEP, jitter=JITTER):
    """n sites: labels, elements, fractional coordinates; and the cell edges."""
    ops, box = GROUPS[group]
    rng = np.random.default_rng(seed)
    cell = [counts[i] * step / box[i] for i in range(3)]
    total = counts[0] * counts[1] * counts[2]
    if n > total:
        raise ValueError("%d sites do not fit %d grid nodes" % (n, total))
    chosen = np.sort(rng.choice(total, size=n, replace=False))
    ix = chosen // (counts[1] * counts[2])
    iy = (chosen // counts[2]) % counts[1]
    iz = chosen % counts[2]
    idx = np.stack([ix, iy, iz], axis=1).astype(float)
    jit = rng.uniform(-jitter, jitter, size=(n, 3))
    cart = (idx + 0.5) * step + jit
    frac = cart / np.array(cell)
    elem = rng.integers(0, len(ELEMENTS), size=n)
    labels = []
    used = [0] * len(ELEMENTS)
    for e in elem:
        labels.append(label_for(ELEMENTS[e][0], used[e]))
        used[e] += 1
    return {"group": group, "ops": ops, "cell": cell, "frac": frac, "elem": elem, "labels": labels}


def label_for(symbol, i):
    """At most four characters (SHELX), unique per element, a digit after the symbol so that no
    label reads as an instruction."""
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    rest = 4 - len(symbol)
    if rest == 3:
        if i >= 10 * 36 * 36:
            raise ValueError("too many %s sites for four-character labels" % symbol)
        return symbol + digits[i // 1296] + digits[(i // 36) % 36] + digits[i % 36]
    return symbol + str(i)


# --- writers ------------------------------------------------------------------------------------
def write_cif(path, s, name):
    a, b, c = s["cell"]
    with open(path, "w") as f:
        f.write("data_%s\n" % name)
        f.write("_cell_length_a %.4f\n_cell_length_b %.4f\n_cell_length_c %.4f\n" % (a, b, c))
        f.write("_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n")
        f.write("_symmetry_space_group_name_H-M '%s'\n" % s["group"])
        f.write("loop_\n_symmetry_equiv_pos_as_xyz\n")
        for op in s["ops"]:
            f.write("'%s'\n" % op)
        f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n")
        lines = []
        for lab, e, x in zip(s["labels"], s["elem"], s["frac"]):
            lines.append("%s %s %.6f %.6f %.6f %.4f 1\n" % (lab, ELEMENTS[e][0], x[0], x[1], x[2], UISO))
        f.write("".join(lines))


def write_mmcif(path, s, name):
    a, b, c = s["cell"]
    with open(path, "w") as f:
        f.write("data_%s\n#\n" % name.upper())
        f.write("_cell.length_a %.3f\n_cell.length_b %.3f\n_cell.length_c %.3f\n" % (a, b, c))
        f.write("_cell.angle_alpha 90.00\n_cell.angle_beta 90.00\n_cell.angle_gamma 90.00\n#\n")
        f.write("_symmetry.space_group_name_H-M '%s'\n#\n" % s["group"])
        for i in range(3):
            for j in range(3):
                f.write("_atom_sites.fract_transf_matrix[%d][%d] %.6f\n" % (i + 1, j + 1, 1.0 / s["cell"][i] if i == j else 0.0))
        for i in range(3):
            f.write("_atom_sites.fract_transf_vector[%d] 0.00000\n" % (i + 1))
        f.write("#\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
                "_atom_site.label_alt_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_seq_id\n"
                "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.occupancy\n"
                "_atom_site.B_iso_or_equiv\n_atom_site.auth_seq_id\n")
        cart = s["frac"] * np.array(s["cell"])
        biso = 8 * math.pi ** 2 * UISO
        lines = []
        for i, (lab, e, x) in enumerate(zip(s["labels"], s["elem"], cart)):
            res = i // 8 + 1
            lines.append("ATOM %d %s %s . GLY A %d %.3f %.3f %.3f 1.00 %.2f %d\n" %
                         (i + 1, ELEMENTS[e][0], lab, res, x[0], x[1], x[2], biso, res))
        f.write("".join(lines))
        f.write("#\n")


def write_pdb(path, s, name):
    a, b, c = s["cell"]
    cart = s["frac"] * np.array(s["cell"])
    biso = 8 * math.pi ** 2 * UISO
    with open(path, "w") as f:
        f.write("HEADER    GENERATED STRUCTURE                     01-JAN-00   %s\n" % name[:4].upper())
        f.write("CRYST1%9.3f%9.3f%9.3f%7.2f%7.2f%7.2f %-11s%4d\n" % (a, b, c, 90, 90, 90, s["group"], len(s["ops"])))
        for i in range(3):
            row = [1.0 / s["cell"][i] if i == j else 0.0 for j in range(3)]
            f.write("SCALE%d    %10.6f%10.6f%10.6f     %10.5f\n" % (i + 1, row[0], row[1], row[2], 0.0))
        lines = []
        for i, (lab, e, x) in enumerate(zip(s["labels"], s["elem"], cart)):
            res = i // 8 + 1
            sym = ELEMENTS[e][0]
            lines.append("ATOM  %5d %-4s GLY A%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n" %
                         (i + 1, lab, res, x[0], x[1], x[2], 1.0, biso, sym))
        f.write("".join(lines))
        f.write("END\n")


def write_ins(path, s, name):
    a, b, c = s["cell"]
    # The identity is implied; the centrosymmetric groups use a positive LATT, which adds the
    # inversion to the listed operators.
    centric = any(op.startswith("-x") and ",-y" in op and ",-z" in op for op in s["ops"])
    ops = [op for op in s["ops"] if op != "x,y,z"]
    if centric:
        ops = ops[:len(ops) // 2]
    with open(path, "w") as f:
        f.write("TITL %s in %s\n" % (name, s["group"].replace(" ", "")))
        f.write("CELL 0.71073 %.4f %.4f %.4f 90.000 90.000 90.000\n" % (a, b, c))
        f.write("ZERR %d 0.0010 0.0010 0.0010 0.000 0.000 0.000\n" % len(s["ops"]))
        f.write("LATT %d\n" % (1 if centric else -1))
        for op in ops:
            f.write("SYMM %s\n" % op.upper().replace(",", ", "))
        f.write("SFAC %s\n" % " ".join(e for e, _ in ELEMENTS))
        counts = np.bincount(s["elem"], minlength=len(ELEMENTS)) * len(s["ops"])
        f.write("UNIT %s\n" % " ".join(str(int(n)) for n in counts))
        f.write("L.S. 4\nFVAR 1.00000\n")
        lines = []
        for lab, e, x in zip(s["labels"], s["elem"], s["frac"]):
            lines.append("%-4s %d %.6f %.6f %.6f 11.00000 %.5f\n" % (lab, e + 1, x[0], x[1], x[2], UISO))
        f.write("".join(lines))
        f.write("HKLF 4\nEND\n")


def write_vlx(path, s, name):
    a, b, c = s["cell"]
    right = 1.5707963268
    with open(path, "w") as f:
        f.write("VELDRIX\n%s\nVERS 0.900000 \n" % name)
        f.write("CELL %.6f %.6f %.6f %.10f %.10f %.10f \n" % (a, b, c, right, right, right))
        f.write("FLG1 %d 0 0 0 0 2\n" % len(s["labels"]))
        f.write("SYMA0 0 0 0 0 0 0 0 0 \n")
        f.write("INTN0 %s\n" % s["group"])
        f.write("TRAN0 0 0 0\n")
        lines = []
        for lab, e, x in zip(s["labels"], s["elem"], s["frac"]):
            sym, z = ELEMENTS[e]
            lines.append("ATOM %s %d 1 10 * 0\n     %.6f %.6f %.6f %.6f 0.000000\n"
                         "     0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
                         "     0.000000 0.000000 0.000000 \n"
                         "     SUBA %s 1 0 1.000000 0.000000 %s %d\n" % (lab, z, x[0], x[1], x[2], UISO, lab, sym, z))
        f.write("".join(lines))


# --- perovskite supercells for gorvant and spglib --------------------------------------------------
PEROV_A = 3.905
PEROV = [((0.0, 0.0, 0.0), 1), ((0.5, 0.5, 0.5), 2), ((0.5, 0.5, 0.0), 3), ((0.5, 0.0, 0.5), 3), ((0.0, 0.5, 0.5), 3)]


def write_perovskite(outdir, n):
    pos, types = [], []
    for i in range(n):
        for j in range(n):
            for k in range(n):
                for x, t in PEROV:
                    pos.append(((x[0] + i) / n, (x[1] + j) / n, (x[2] + k) / n))
                    types.append(t)
    a = PEROV_A * n
    name = "perov%d" % len(pos)
    lines = ["perovskite %dx%dx%d" % (n, n, n), "0.01", "2", "%.6f %.6f %.6f 90 90 90" % (a, a, a), "2", "P",
             "%d" % len(pos), " ".join(str(t) for t in types)]
    lines += ["%.8f %.8f %.8f" % p for p in pos]
    with open(os.path.join(outdir, name + ".deck"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(outdir, name + ".json"), "w") as f:
        json.dump({"lattice": [[a, 0, 0], [0, a, 0], [0, 0, a]], "positions": pos, "types": types}, f)
    return name, len(pos)


def write_one_atom(outdir):
    with open(os.path.join(outdir, "oneatom.deck"), "w") as f:
        f.write("one atom\n0.01\n2\n3.0 3.0 3.0 90 90 90\n2\nP\n1\n1\n0 0 0\n")


# --- the sets -----------------------------------------------------------------------------------
def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    manifest = {}

    def emit(name, s, formats, **extra):
        writers = {"vlx": write_vlx, "cif": write_cif, "mmcif": write_mmcif, "pdb": write_pdb, "ins": write_ins}
        ext = {"vlx": ".vlx", "cif": ".cif", "mmcif": "_mm.cif", "pdb": ".pdb", "ins": ".ins"}
        for fmt in formats:
            writers[fmt](os.path.join(out, name + ext[fmt]), s, name)
        manifest[name] = dict(sites=len(s["labels"]), positions=len(s["labels"]) * len(s["ops"]),
                              group=s["group"], cell=s["cell"], **extra)

    # Imports: sites in P 21 21 21 at protein-like density.
    for n in (10000, 50000):
        emit("imp%d" % n, make_sites("P 21 21 21", n, grid_counts(n), n), ["cif", "mmcif", "pdb", "ins"])
    # Unit-cell filling and bonds: P b c a, 8 positions per site.
    for n in (25000, 50000):
        emit("cell%d" % n, make_sites("P b c a", n // 8, grid_counts(n // 8), n + 1), ["vlx", "cif"])
    for n in (8000, 32000):
        emit("bond%d" % n, make_sites("P b c a", n // 8, grid_counts(n // 8), n + 2), ["vlx", "cif"])
    # The bond listing on one core: 1,000, 10,000 and 50,000 sites (8 positions each).
    for n in (1000, 10000, 50000):
        emit("bondsites%d" % n, make_sites("P b c a", n, grid_counts(n), 8 * n + 3), ["vlx", "cif"])
    # The full-cell transformation: 20 sites of P b c a (160 in the cell) to 4x4x4 and 8x8x8 cells.
    emit("super", make_sites("P b c a", 20, (2, 3, 4), 7), ["vlx", "cif"])
    # Powder: one F m m m cell, filled to 2,000 and 8,000 positions, so that the reflection list
    # stays the same and only the positions grow.
    for n in (2000, 8000):
        emit("powd%d" % n, make_sites("F m m m", n // 32, (5, 6, 11), 11, step=2.0, jitter=0.2), ["vlx", "cif"])
    # gorvant: perovskite supercells of 5 to 5,000 atoms and a one-atom deck.
    perov = []
    for n in (1, 2, 4, 6, 10):
        name, count = write_perovskite(out, n)
        perov.append([name, count])
    manifest["perovskite"] = perov
    write_one_atom(out)
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


if __name__ == "__main__":
    main()
