# Symbols through the writers that can hold only a symbol, and back through their readers: a
# structure given by its symbol alone (a CIF without operator lines) is written and read back,
# and its positions in the unit cell must be the ones it had. GSAS keeps twelve characters of
# the symbol written from column 15: every origin-choice setting of gemmi's table, spelled
# with and without the blank before its colon, reads back in its own origin choice (Thorite's
# sites). The ICSD CAN/SND layout writes the symbol as one word: every symbol of gemmi's table
# reads back to its group. Kaolinite's record symbol C 1 (centred triclinic lines) is written
# by every symbol-only writer as that symbol, without the question for unnamed settings. A CIF
# whose symbol leaves out the origin choice its lines have ("Ccca", "Fd3m") is written with the
# choice: gemmi's group of the written H-M symbol has exactly the written operations. Every symbol
# of gemmi's table is written (Free-Form) with its fields apart, naming the same group to gemmi.
# Usage: export_symbols_check.py   (environment: VXPROBE, VELDRIX_SOURCE_DIR)
import re
import os
import sys
import tempfile

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from probesteps import Probe  # noqa: E402

SRC = os.environ.get("VELDRIX_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
TABLE = os.path.join(SRC, "tests", "data", "symbols", "hm_gemmi.tsv")
KAOLINITE = os.path.join(SRC, "tests", "data", "real", "avogadro", "Al2Si2O9H4-Kaolinite.cif")

# Thorite's sites (a general O site, two special sites) and a general position for the rest.
THORITE = [("Th1", "Th", "0", "0", "0"), ("Si1", "Si", "0", "0", "0.5"), ("O1", "O", "0", "0.166", "0.347")]
GENERAL = [("Na1", "Na", "0.1234", "0.2345", "0.3456")]
THORITECELL = ["7.1328", "7.1328", "6.3188", "90", "90", "90"]

# Symbols without the origin choice of their lines (the import takes choice 2), for the CIF.
CIFCHOICE = [("Ccca", ["5", "6", "7", "90", "90", "90"]), ("Fd3m", ["5", "5", "5", "90", "90", "90"]),
             ("Fd-3m", ["5", "5", "5", "90", "90", "90"]), ("P4/nmm", ["5", "5", "7", "90", "90", "90"]),
             ("Pnnn", ["5", "6", "7", "90", "90", "90"]), ("Fd-3m:1", ["5", "5", "5", "90", "90", "90"])]

# Writer of vxprobe export and the import format of its reader.
SYMBOLWRITERS = [("gsas", "12"), ("dbws", "4"), ("lhpm", "5"), ("cansnd", "7"), ("caos", "8"), ("zorvik", "20")]


def table():
    """The table's symbols, without the rows that only spell a symbol another way (screw axes as
    2_1 or 2(1), an origin letter Z or S): the look-up tests read those, and they name groups
    listed here already."""
    rows = []
    for line in open(TABLE):
        if line.startswith("#") or not line.strip():
            continue
        w = line.rstrip("\n").split("\t")
        if "_" in w[0] or "(" in w[0] or re.search(r"[ a-z0-9][ZS]$", w[0]):
            continue
        rows.append((w[0], w[2:8]))
    return rows


def gemmigroup(hm):
    """gemmi's group of a symbol of the table; one listed with another symbol (a full symbol, or a
    symbol of two origins without its choice, which names origin choice 2) by that symbol."""
    for line in open(TABLE):
        w = line.rstrip("\n").split("\t")
        if w[0] == hm and len(w) > 8 and w[8].startswith("="):
            return gemmi.find_spacegroup_by_name(w[8][1:])
    return gemmi.find_spacegroup_by_name(hm)


def writecif(path, symbol, cell, sites):
    with open(path, "w") as f:
        f.write("data_s\n")
        for tag, v in zip(["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"], cell):
            f.write("_cell_%s %s\n" % (tag, v))
        f.write("_symmetry_space_group_name_H-M '%s'\n" % symbol)
        f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\n")
        for s in sites:
            f.write("%s %s %s %s %s\n" % s)


def positions(probe, vlx):
    """The positions of the unit cell as a sorted list of (type, x, y, z) rounded into the cell."""
    rc, out, err = probe.call(["cell", vlx, "--atoms"])
    got = []
    for line in out.splitlines()[1:]:
        w = line.split()
        if len(w) < 6:
            continue
        xyz = tuple(round(float(v) % 1.0, 3) % 1.0 for v in w[3:6])
        got.append((w[2],) + xyz)
    return sorted(got)


def imported(probe, fmt, path, vlx):
    rc, out, err = probe.call(["import", fmt, path])
    with open(vlx, "w") as f:
        f.write("".join(l for l in out.splitlines(True) if not l.startswith("RESULT")))
    return err


def trip(probe, tmp, writer, fmt, vlx):
    """Writes vlx with the writer and reads it back: (file text, messages, positions back)."""
    out = os.path.join(tmp, "out." + writer)
    if os.path.exists(out):
        os.remove(out)
    rc, _, err = probe.call(["export", writer, vlx, out, "--answer", "no"])
    if not os.path.exists(out):
        return "", err, None
    back = os.path.join(tmp, "back.vlx")
    err += imported(probe, fmt, out, back)
    return open(out, errors="replace").read(), err, positions(probe, back)


def symbolline(text, writer):
    for line in text.splitlines():
        if (writer == "gsas" and "SG SYM" in line) or (writer == "cansnd" and line.startswith("SG:")):
            return line.strip()
    return "?"


def main():
    bad = []
    with tempfile.TemporaryDirectory() as tmp, Probe(tmp) as probe:
        cif = os.path.join(tmp, "in.cif")
        vlx = os.path.join(tmp, "in.vlx")
        cases = []
        for hm, cell in table():
            if ":1" in hm or ":2" in hm:
                # Thorite's own cell for the tetragonal settings.
                own = THORITECELL if cell[0] == cell[1] != cell[2] and cell[3:] == ["90"] * 3 else cell
                cases.append(("gsas", "12", hm, own, THORITE))
                cases.append(("gsas", "12", hm.replace(":", " :"), own, THORITE))
            cases.append(("cansnd", "7", hm, cell, GENERAL))
        for writer, fmt, hm, cell, sites in cases:
            writecif(cif, hm, cell, sites)
            imported(probe, "3", cif, vlx)
            want = positions(probe, vlx)
            text, err, got = trip(probe, tmp, writer, fmt, vlx)
            if got != want:
                bad.append("%s '%s': %d positions, %s read back as %s with %s" %
                           (writer, hm, len(want), symbolline(text, writer), "nothing" if got is None else len(got),
                            err.replace("\n", " ")[:300]))
        # Kaolinite: the record's symbol C 1 names its lines.
        imported(probe, "3", KAOLINITE, vlx)
        want = positions(probe, vlx)
        for writer, fmt in SYMBOLWRITERS:
            text, err, got = trip(probe, tmp, writer, fmt, vlx)
            if "setting that no symbol names" in err or got != want:
                bad.append("%s of kaolinite: %s; %s of %d positions read back" %
                           (writer, err.replace("\n", " ")[:300], "none" if got is None else len(got), len(want)))
        # Every symbol of gemmi's table through the Free-Form writer (the symbol-only writers take
        # their symbol from one rule): the written symbol has its fields apart and names, to gemmi,
        # the group gemmi takes the file's symbol for.
        for hm, cell in table():
            writecif(cif, hm, cell, GENERAL)
            imported(probe, "3", cif, vlx)
            out = os.path.join(tmp, "out.inp")
            probe.call(["export", "freeform", vlx, out])
            field = "?"
            if os.path.exists(out):
                for line in open(out, errors="replace"):
                    if line.startswith("SPGP "):
                        field = line[5:].strip()
            sg = gemmi.find_spacegroup_by_name(field) if " " in field else None
            want = gemmigroup(hm)
            if sg is None or set(o.triplet() for o in sg.operations()) != set(o.triplet() for o in want.operations()):
                bad.append("freeform '%s': written as '%s', which gemmi takes for %s" %
                           (hm, field, sg.xhm() if sg else "nothing"))
        # CIF: the H-M symbol names the setting of the written operations.
        for hm, cell in CIFCHOICE:
            writecif(cif, hm, cell, GENERAL)
            imported(probe, "3", cif, vlx)
            out = os.path.join(tmp, "out.cif")
            probe.call(["export", "cif", vlx, out])
            block = gemmi.cif.read(out).sole_block()
            written = block.find_value("_symmetry_space_group_name_H-M")
            ops = set(gemmi.Op(x).wrap().triplet() for x in block.find_values("_symmetry_equiv_pos_as_xyz"))
            sg = gemmi.find_spacegroup_by_name(gemmi.cif.as_string(written))
            named = set(o.triplet() for o in sg.operations()) if sg else set()
            if named != ops:
                bad.append("cif '%s': written as %s, which gemmi takes for %s, beside %d other operations" %
                           (hm, written, sg.xhm() if sg else "nothing", len(ops)))
    for b in bad:
        print("FAIL: " + b)
    print("%d cases, %d failed" % (len(cases) + len(SYMBOLWRITERS) + len(table()) + len(CIFCHOICE), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
