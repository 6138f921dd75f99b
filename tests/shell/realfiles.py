# The acceptance test of the real structure files in tests/data/real (see SOURCES.md there). Each
# file of this shard is imported with both "Atom type numbers from" options and compared with an
# independent reading of the same file (gemmi for CIF, mmCIF and PDB, shelxfile for SHELX, the
# file's own list of positions for WIEN2K, the phase's records read by their keys and columns
# for GSAS, the entry's fixed columns for CCDC FDAT, both with gemmi's operations): cell,
# space-group number, positions in the unit cell with their elements and occupancies. The
# structure is then written by every writer and read back by our reader (and by gemmi for CIF,
# shelxfile for SHELX), and its ten strongest powder lines are compared with gemmi's structure
# factors. Every difference found must be listed in tests/data/real/EXPECTED.tsv with the detail
# it shows (a difference the program makes on purpose, or a known fault), and every entry there
# must still be found; anything else fails. All steps of one file run in one vxprobe process
# (vxprobe steps).
# Usage: realfiles.py SHARD SHARDS | --files NAME...   (environment: VXPROBE, VELDRIX_SOURCE_DIR, VELDRIX_INSTDIR)
import fnmatch
import gzip
import math
import os
import re
import shutil
import sys
import tempfile
import time

import gemmi
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import export_trip_check as trip  # noqa: E402  images, wrap, the CIF and SHELX readers
import import_gemmi_check as vlxcheck  # noqa: E402  parse_vlx
import powder_gemmi  # noqa: E402  parse_probe
from probesteps import Probe  # noqa: E402  the steps of one file in one vxprobe process

SRC = os.environ.get("VELDRIX_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
DATA = os.path.join(SRC, "tests", "data", "real")
VXPROBE = os.environ.get("VXPROBE", "vxprobe")
INSTDIR = os.environ.get("VELDRIX_INSTDIR", "")

# Writer name of vxprobe export, the import format that reads its file back, and whether the
# layout carries occupancies (one entry a site otherwise, of its first occupant) and the
# decimals it prints them with, as tests/support/cellcontents.cpp says of each writer.
WRITERS = [("freeform", 0, False, 6), ("shelx", 2, True, 5), ("cif", 3, True, 3), ("dbws", 4, True, 5),
           ("lhpm", 5, True, 5), ("retrieve", 6, True, 2), ("cansnd", 7, False, 0), ("caos", 8, True, 4),
           ("ortep", 9, False, 0), ("rietan", 11, True, 6), ("gsas", 12, True, 6), ("fullprof", 14, True, 6),
           ("zorvik", 20, False, 0)]
DEG = 0.01745329277777778


# ---- the program's side ---------------------------------------------------------------------

def typename(z):
    """The element of one of the program's type numbers: the atomic number up to Bk (97), then
    tritium (98) and deuterium (99)."""
    return {98: "T", 99: "D"}.get(z, gemmi.Element(z).name if 0 < z <= 97 else "?")


def probecell(probe, vlx, tmp):
    """Our positions in the unit cell: (label, xyz, element, number of the atom from 1)."""
    out = os.path.join(tmp, "cell.txt")
    if os.path.exists(out):
        os.remove(out)
    probe.run(["cell", vlx, "--atoms"], out)
    rows = []
    for line in (open(out, errors="replace").read().splitlines()[1:] if os.path.exists(out) else []):
        w = line.split()
        if len(w) >= 6:
            z = int(w[-4])
            rows.append((" ".join(w[1:-4]), [float(v) for v in w[-3:]], typename(z), int(w[0])))
    return rows


def ours(probe, vlx, tmp):
    """What our import made: cell (angles in degrees), group number, atoms (label, xyz,
    occupancy), and the positions in the cell with their elements, the occupancy of their
    site, a tolerance and the label of their atom."""
    got = vlxcheck.parse_vlx(vlx)
    rows = probecell(probe, vlx, tmp)
    got["cellpos"] = [row[0:3] for row in rows]
    # The occupants of each atom, in the order of the atoms (one site may hold several
    # elements; labels may repeat, as writers that cut them make them): type number, occupancy.
    occupants = []
    for line in open(vlx, errors="replace"):
        w = line.split()
        if w and w[0] == "ATOM":
            occupants.append([])
        elif w and w[0] == "SUBA" and occupants:
            occupants[-1].append((int(w[-1]), float(w[4])))
    got["positions"] = []
    for label, xyz, el, atom in rows:
        subs = (occupants[atom - 1] if 0 < atom <= len(occupants) else []) or [(0, 1.0)]
        for k, (z, sof) in enumerate(subs):
            name = el if k == 0 else typename(z)
            got["positions"].append((xyz, name, sof, 2e-4, label))
    got["cell"] = got["cell"][0:3] + [v / DEG for v in got["cell"][3:6]]
    return got


# ---- independent readings -------------------------------------------------------------------

def fill(ops, sites):
    """Every position of the cell of sites (xyz, element, occupancy, label, U) under ops, in
    the order and with the tolerance of the export trip check's images: (xyz, element,
    occupancy, label, U). An isotropic U is a number; an anisotropic one the fractional
    covariance of ustar, turned with each position's operation."""
    out = []
    for xyz, el, occ, label, u in sites:
        seen = []
        for op in ops:
            p = [trip.wrap(v) for v in op.apply_to_xyz(list(xyz))]
            if any(all(min(abs(a - b), 1 - abs(a - b)) < 1e-3 for a, b in zip(p, q)) for q in seen):
                continue
            seen.append(p)
            if isinstance(u, list):
                r = [[v / gemmi.Op.DEN for v in row] for row in op.rot]
                ru = [[sum(r[i][k] * u[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
                out.append((p, el.capitalize(), occ, label,
                            [[sum(ru[i][k] * r[j][k] for k in range(3)) for j in range(3)] for i in range(3)]))
            else:
                out.append((p, el.capitalize(), occ, label, u))
    return out


def ustar(cell, u11, u22, u33, u12, u13, u23):
    """The covariance of an atom's displacement in fractional coordinates, N U N, from its
    U on the cell's axes as CIF gives it (N the reciprocal edges)."""
    r = gemmi.UnitCell(*cell).reciprocal()
    n = [r.a, r.b, r.c]
    m = [[u11, u12, u13], [u12, u22, u23], [u13, u23, u33]]
    return [[n[i] * m[i][j] * n[j] for j in range(3)] for i in range(3)]


def ref_cif(path):
    """gemmi's reading of the first data block with atom sites (the block our import is told
    to choose), filled with the file's operator rows or else the group of its symbol; an mmCIF
    file (Cartesian atom sites) is read as a macromolecular structure."""
    if "_atom_site.Cartn_x" in open(path, errors="replace").read():
        return ref_macro(path)
    doc = gemmi.cif.read(path)
    k = next((i for i, b in enumerate(doc) if b.find_values("_atom_site_fract_x")), 0)
    block = doc[k]
    st = gemmi.make_small_structure_from_block(block)
    cell, ops, sites = trip.read_cif_block(block)
    sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps(ops)) if ops else None
    num = sg.number if sg else (st.find_spacegroup().number if st.find_spacegroup() else 0)
    labelled = []
    for (xyz, el, occ, _), site in zip(sites, st.sites):
        a = site.aniso
        u = ustar(cell, a.u11, a.u22, a.u33, a.u12, a.u13, a.u23) if a.nonzero() else site.u_iso
        labelled.append((xyz, el, occ, site.label, u))
    aniso = any(site.aniso.nonzero() for site in st.sites)
    return {"cell": cell, "sgnum": num, "positions": fill(ops, labelled), "aniso": aniso,
            "choose": len(doc) > 1 and k + 1}


def ref_macro(path):
    st = gemmi.read_structure(path)
    sg = gemmi.find_spacegroup_by_name(st.spacegroup_hm)
    c = st.cell
    atoms = []
    for ch in st[0]:
        for res in ch:
            for at in res:
                atoms.append((at.pos.tolist(), at.element.name, at.occ))
    return {"cell": [c.a, c.b, c.c, c.alpha, c.beta, c.gamma], "sgnum": sg.number if sg else 0, "atoms": atoms}


def ref_shelx(path):
    from shelxfile import Shelxfile
    text = open(path, errors="replace").read()
    s = Shelxfile()
    s.read_string(text if "\nFVAR" in text.upper() else text.replace("\nSFAC", "\nFVAR 1.0\nSFAC", 1))
    ops = trip.shelx_ops(text)
    sites = []
    aniso = False
    for a in s.atoms:
        if a.qpeak:
            continue
        # U11 U22 U33 U23 U13 U12, or U alone (the rest zero).
        uv = [v for v in a.uvals if v is not None]
        ani = len(uv) >= 6 and uv[1] != 0
        aniso = aniso or ani
        u = ustar(s.cell, uv[0], uv[1], uv[2], uv[5], uv[4], uv[3]) if ani else uv[0] if uv else 0.0
        xyz = list(a.frac_coords)
        share = len(ops) / len(trip.images(ops, xyz))
        # A negative U rides on its parent's (about 0.02 to 0.05); a hydrogen hardly counts.
        sites.append((xyz, a.element, a.occupancy * share, a.name, -0.03 * u if not ani and u < 0 else u))
    sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps(ops))
    return {"cell": list(s.cell), "sgnum": sg.number if sg else 0, "positions": fill(ops, sites), "aniso": aniso}


def ref_wien(path):
    """A WIEN2K struct file lists every position of each atom (its MULT lines) and the atomic
    number Z of each; the centring translations of its lattice letter complete the cell. An R
    lattice is taken on its rhombohedral axes, on which the file gives the coordinates, its cell
    the rhombohedral one of the hexagonal edges the file gives."""
    lines = open(path, errors="replace").read().splitlines()
    lat = lines[1][0:4].strip()
    # Six fields of ten columns; a hexagonal lattice has its own angles whatever the fields
    # say, and blank angles are right angles.
    fields = [lines[3][i * 10:(i + 1) * 10].strip() for i in range(6)]
    a, b, c = [float(v) * 0.529177210903 for v in fields[0:3]]
    ang = [90.0, 90.0, 120.0] if lat in ("H", "R") else [float(v) if v else 90.0 for v in fields[3:6]]
    cell = [a, b, c] + ang
    if lat == "R":
        ar = math.sqrt(a * a / 3 + c * c / 9)
        alpha = math.degrees(math.acos((c * c / 9 - a * a / 6) / (ar * ar)))
        cell = [ar, ar, ar, alpha, alpha, alpha]
    cen = {"F": [(0, .5, .5), (.5, 0, .5), (.5, .5, 0)], "B": [(.5, .5, .5)], "CXY": [(.5, .5, 0)],
           "CXZ": [(.5, 0, .5)], "CYZ": [(0, .5, .5)]}.get(lat, [])
    xyzre = re.compile(r"X=\s*([-+]?[\d.]+)\s*Y=\s*([-+]?[\d.]+)\s*Z=\s*([-+]?[\d.]+)")
    # The older layout has no field names: the index and three coordinates, the count of
    # positions first on the next line, Z last on the name line.
    oldre = re.compile(r"^\s*-?\d+\s+([-+]?[\d.]+)\s+([-+]?[\d.]+)\s+([-+]?[\d.]+)\s*$")
    pos = []
    k = 4
    while k + 1 < len(lines) and (lines[k].upper().lstrip().startswith("ATOM") or oldre.match(lines[k])):
        new = "MULT=" in lines[k + 1]
        mult = int(re.search(r"MULT=\s*(\d+)", lines[k + 1]).group(1)) if new else int(lines[k + 1].split()[0])
        rows = [lines[k]] + lines[k + 2:k + 1 + mult]
        name = lines[k + 1 + mult]
        z = int(float(re.search(r"Z:\s*([\d.]+)", name).group(1) if new else name.split()[-1]))
        el = gemmi.Element(z).name
        kind = name[0:10].strip()   # atoms of one element may differ (magnetic sites)
        for line in rows:
            x = [float(v) for v in (xyzre.search(line) or oldre.match(line)).groups()]
            for t in [(0, 0, 0)] + cen:
                pos.append(([trip.wrap(p + q) for p, q in zip(x, t)], el, 1.0, kind, 0.0))
        k += mult + 5
    uniq = []
    for p in pos:
        if not any(all(min(abs(u - v), 1 - abs(u - v)) < 1e-3 for u, v in zip(p[0], q[0])) for q in uniq):
            uniq.append(p)
    return {"cell": cell, "sgnum": spglibnumber(cell, uniq), "positions": uniq}


# The phase of each GSAS experiment file that the test imports (the file's other phases are
# read the same way).
GSAS_PHASE = {"drawxtl/gsas_test.exp": 2}


def ref_gsas(path):
    """The phase's records of a GSAS experiment file, read by their keys: ABC and ANGLES give
    the cell, SG SYM the symbol (its group's operations from gemmi), each AT nA record an
    atom (element in columns 13-22, x, y, z and fraction in four fields of ten columns from
    column 23, label in columns 63-72) and the AT nB record after it its U (isotropic with I
    in column 75, else anisotropic). The data-set chooser lists the phases in the order of
    their PNAM records."""
    phase = GSAS_PHASE.get(os.path.relpath(path, DATA), 1)
    lines = open(path, errors="replace").read().splitlines()
    names = [l[0:4].upper() for l in lines if l[8:12].upper() == "PNAM"]
    key = "CRS%d" % phase
    mine = [l.ljust(80) for l in lines if l[0:4].upper() == key]
    cell, hm, sites = [0.0] * 6, None, []
    aniso = False
    for l in mine:
        if l[6:12].upper() == "ABC   ":
            cell[0:3] = [float(v) for v in l[12:].split()[0:3]]
        elif l[6:12].upper() == "ANGLES":
            cell[3:6] = [float(v) for v in l[12:].split()[0:3]]
        elif l[6:8].upper() == "SG":
            hm = l[12:26].strip()
        elif l[6:8].upper() == "AT" and l[11].upper() == "A":
            v = [float(l[22 + 10 * i:32 + 10 * i]) for i in range(4)]
            sites.append([v[0:3], l[12:22].strip().capitalize(), v[3], l[62:72].strip(), 0.0])
        elif l[6:8].upper() == "AT" and l[11].upper() == "B" and sites:
            v = [float(x) for x in l[12:74].split()]
            if l[74] == "I":
                sites[-1][4] = v[0]
            elif l[74] == "A":   # U11 U22 U33 U12 U13 U23
                sites[-1][4] = v[0:6]
                aniso = True
    for site in sites:
        if isinstance(site[4], list):
            site[4] = ustar(cell, *site[4])
    sg = gemmi.find_spacegroup_by_name(hm)
    return {"cell": cell, "sgnum": sg.number, "positions": fill(list(sg.operations()), sites), "aniso": aniso,
            "choose": len(names) > 1 and names.index(key) + 1}


def ref_fdat(path):
    """A CCDC FDAT entry read by its fixed columns (the file may hold other text before its '#'
    header record, as a drawing program's input with the entry inline does): the cell and its
    decimals, the operators (row codes 0, 1, 2 for -1, 0, 1, translations in twelfths; an
    inversion at the origin added when column 60 of the header says so), and the imported
    atoms in units of 0.00001. Each label's element is the longest symbol of the entry's
    formula block that begins it."""
    lines = [l.ljust(80) for l in open(path, errors="replace").read().splitlines()]
    k = next(i for i, l in enumerate(lines) if l.startswith("#"))
    head = lines[k]
    num = lambda s: int(s) if s.strip() else 0
    ntext = sum(num(head[26 + 3 * i:29 + 3 * i]) for i in range(4))
    nops, npairs, nat = (num(head[c:c + 3]) for c in (38, 41, 44))
    centre = num(head[59]) - 1
    rec = k + 1
    cell = [1.0, 1.0, 1.0, 90.0, 90.0, 90.0]
    if num(head[56]):
        c = lines[rec]
        rec += 1
        ints = [num(c[6 * i:6 * i + 6]) for i in range(6)]
        decs = [num(c[36 + i]) for i in range(6)]
        cell = [v / 10.0 ** d for v, d in zip(ints, decs)]
    rec += -(-ntext // 80)
    ops = []
    for r in range(-(-nops // 5)):
        l = lines[rec + r]
        for j in range(min(5, nops - 5 * r)):
            f = l[15 * j:15 * j + 15]
            rows = [f[5 * i:5 * i + 5] for i in range(3)]
            op = gemmi.Op()
            op.rot = [[(int(ch) - 1) * gemmi.Op.DEN for ch in row[0:3]] for row in rows]
            op.tran = [num(row[3:5]) * gemmi.Op.DEN // 12 for row in rows]
            ops.append(op)
    rec += -(-nops // 5)
    symbols = []
    for r in range(-(-npairs // 16)):
        l = lines[rec + r]
        symbols += [l[5 * j:5 * j + 2].strip().capitalize() for j in range(min(16, npairs - 16 * r))]
    rec += -(-npairs // 16)
    group = gemmi.GroupOps(ops)
    if centre == 0:
        group.add_inversion()
    sites = []
    for r in range(-(-nat // 3)):
        l = lines[rec + r]
        for j in range(min(3, nat - 3 * r)):
            f = l[27 * j:27 * j + 26]
            label = f[0:5].strip()
            el = max((s for s in symbols if label.capitalize().startswith(s)), key=len)
            sites.append(([num(f[5 + 7 * i:12 + 7 * i]) / 1e5 for i in range(3)], el, 1.0, label, 0.0))
    sg = gemmi.find_spacegroup_by_ops(group)
    return {"cell": cell, "sgnum": sg.number if sg else 0, "positions": fill(list(group), sites)}


def spglibnumber(cell, pos):
    import numpy as np
    import spglib
    uc = gemmi.UnitCell(*cell)
    lat = np.array(uc.orthogonalization_matrix.tolist()).T
    kinds = {}
    types = [kinds.setdefault(p[3], len(kinds) + 1) for p in pos]
    ds = spglib.get_symmetry_dataset((lat, [p[0] for p in pos], types), symprec=1e-3)
    return ds["number"] if ds else 0


# The formats of the corpus by the file's extension (of a .gz file, the one before it): the
# import format of vxprobe import and the independent reader, which returns the cell, the
# group number and either the positions of the cell, each (xyz, element, occupancy, label, U),
# or for Cartesian atoms the atoms as listed, each (xyz in Angstrom, element, occupancy). A
# file of another format needs its line here, and nothing else of this test.
FORMATS = {
    "cif": (3, ref_cif),
    "pdb": (15, ref_macro),
    "ins": (2, ref_shelx),
    "res": (2, ref_shelx),
    "struct": (21, ref_wien),
    "exp": (12, ref_gsas),
    # The .str files here are a drawing program's input files that carry a CCDC FDAT entry
    # inline (no QUARN structure file is among them).
    "str": (1, ref_fdat),
}


def fileformat(name):
    """The import format and the independent reader of a corpus file."""
    base = name[:-3] if name.endswith(".gz") else name
    return FORMATS[base.rsplit(".", 1)[-1].lower()]


# ---- differences ----------------------------------------------------------------------------

class Run:
    """The differences found in one file: (check, detail, subject), the subject being the part
    of the detail that an entry of EXPECTED.tsv must name (the rest: counts, an example)."""

    def __init__(self, name):
        self.name = name
        self.diffs = []

    def diff(self, check, detail, subject=None):
        self.diffs.append((check, detail, detail if subject is None else subject))

    def keyed(self, check, subject, rest):
        """A difference whose subject (the labels and values concerned) comes first."""
        self.diff(check, "%s: %s" % (subject, rest), subject)

    def message(self, check, err, prefix):
        """A refusal, its detail the messages the program showed (lines of err that begin
        with prefix), errors first; the subject is the first message up to the word after its
        first colon (all of it when it has none), so that an entry names what was refused and
        why."""
        msgs = [l[4:] for l in err.splitlines() if l.startswith(prefix)]
        msgs = [m for m in msgs if m.startswith("[Error]")] + [m for m in msgs if not m.startswith("[Error]")]
        detail = "; ".join(msgs)[:240] if msgs else "(no message)"
        m = re.match(r"(.*?: \S+)", msgs[0]) if msgs else None
        subject = m.group(1) if m else msgs[0] if msgs else detail
        self.diff(check, detail, subject[:len(detail)])


def labellist(labels):
    """Labels, sorted, joined; a long list cut after twelve with the count of the rest."""
    u = sorted(set(labels))
    return ", ".join(u[:12]) + (" and %d more" % (len(u) - 12) if len(u) > 12 else "")


def xyztext(xyz):
    return "[%s]" % ", ".join("%.4f" % v for v in xyz)


def cellcheck(run, check, mine, theirs, tol=1e-4):
    bad = ["%s %.6f, the reference %.6f" % (n, a, b) for n, a, b in zip("a b c alpha beta gamma".split(), mine, theirs)
           if abs(a - b) > tol * max(1.0, abs(b))]
    if bad:
        run.diff(check, "; ".join(bad))


def near(a, b, edges):
    """Two fractional positions alike within the 0.0012 A (relative to the edge beyond 1 A)
    of the export trip check."""
    return all(min(abs(u - v) % 1.0, 1 - abs(u - v) % 1.0) * e < trip.XYZTOL * max(e, 1.0) for u, v, e in zip(a, b, edges))


def compare_positions(run, check, want, got, edges):
    """want: (xyz, element, occupancy, label, ...) of every position the reference gives; got:
    (xyz, element, occupancy, tolerance, label) of every one of ours. Each wanted position is
    paired with one of ours at its coordinates (of its element and occupancy first, then of its
    element, then any), and each kind of difference is one difference of the check, naming the
    labels concerned and the values: elements, occupancies, positions ours lacks, positions
    beyond the reference's."""
    pair = [None] * len(want)
    used = [False] * len(got)

    def occok(w, g):
        return abs(g[2] - w[2]) <= g[3] + 2e-4

    for alike in (lambda w, g: g[1] == w[1].capitalize() and occok(w, g),
                  lambda w, g: g[1] == w[1].capitalize(),
                  lambda w, g: True):
        for i, w in enumerate(want):
            if pair[i] is not None:
                continue
            for j, g in enumerate(got):
                if not used[j] and alike(w, g) and near(w[0], g[0], edges):
                    pair[i] = j
                    used[j] = True
                    break
    groups = {}   # (kind, values) -> labels, count, an example

    def add(kind, values, label, example):
        g = groups.setdefault((kind, values), [set(), 0, example])
        g[0].add(label)
        g[1] += 1

    for i, w in enumerate(want):
        if pair[i] is None:
            add("missing", (w[1].capitalize(),), w[3], w[0])
            continue
        g = got[pair[i]]
        if g[1] != w[1].capitalize():
            add("element", (g[1], w[1].capitalize()), g[4], g[0])
        if not occok(w, g):
            add("occupancy", ("%.4f" % g[2], "%.4f" % w[2]), g[4], g[0])
    for j, g in enumerate(got):
        if not used[j]:
            add("extra", (g[1],), g[4], g[0])
    for (kind, values), (labels, count, example) in sorted(groups.items()):
        names = labellist(labels)
        if kind == "element":
            subject = "%s read as %s, the reference %s" % (names, values[0], values[1])
        elif kind == "occupancy":
            subject = "%s occupancy %s, the reference %s" % (names, values[0], values[1])
        elif kind == "missing":
            subject = "no position for the reference's %s %s" % (values[0], names)
        else:
            subject = "%s %s beyond the reference" % (names, values[0])
        run.keyed(check, subject, "%d positions, the first at %s" % (count, xyztext(example)))


def import_checks(run, ref, tag, got):
    if "atoms" in ref:
        # Cartesian input: the atoms as listed, in Angstrom, under P1 on unit axes.
        atoms = got["atoms"]
        if len(atoms) != len(ref["atoms"]):
            run.diff(tag + " atoms", "%d atoms, the reference %d" % (len(atoms), len(ref["atoms"])))
            return
        # Each kind of difference once, with the labels concerned: (check, values) -> labels,
        # count, an example.
        groups = {}

        def add(check, values, label, example):
            g = groups.setdefault((check, values), [set(), 0, example])
            g[0].add(label)
            g[1] += 1

        for (_, _, e), (xyz, el, occ), a in zip(got["cellpos"], ref["atoms"], atoms):
            if any(abs(p - q) > 1e-3 for p, q in zip(a["xyz"], xyz)):
                add("positions", (), a["label"], "%s at %s, the reference %s" % (a["label"], a["xyz"], xyz))
            if abs(a["sof"] - occ) > 1e-3:
                add("occupancies", ("%.3f" % a["sof"],), a["label"], "%s, the reference %.3f" % (a["label"], occ))
            if e != el.capitalize():
                add("elements", (e, el.capitalize()), a["label"], a["label"])
        for (check, values), (labels, count, example) in sorted(groups.items()):
            if check == "positions":
                subject = "%s moved" % labellist(labels)
            elif check == "occupancies":
                # The labels of many atoms alike say little: the value read is the subject.
                subject = "occupancy %s for another" % values[0]
            else:
                subject = "%s read as %s, the reference %s" % (labellist(labels), values[0], values[1])
            run.keyed(tag + " " + check, subject, "%d atoms, the first %s" % (count, example))
        return
    cellcheck(run, tag + " cell", got["cell"], ref["cell"])
    if got["sgnum"] != ref["sgnum"]:
        run.diff(tag + " space group", "number %d, the reference %d" % (got["sgnum"], ref["sgnum"]))
    compare_positions(run, tag + " positions", ref["positions"], got["positions"], ref["cell"][0:3])


def mergepcr(block):
    """The FULLPROF phase block in a control file its reader takes (as the export trip tests
    merge it)."""
    body = [l for l in block.splitlines() if l and l[0] != "!"]
    out = "COMM merged\n0 0 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0\nline 3\nline 5\nline 9\n"
    if not body:
        return out
    out += "".join(l + "\n" for l in body[:-1])
    out += "0.0 0.0 0.0 0.0 0.0 0.0 0\n0 0 0 0 0 0\n0.0 0.0 0.0 0.0 0.0 0.0 0.0 0\n0 0 0 0 0 0 0\n"
    out += body[-1] + "\n" + "0 0 0 0 0 0\n0 0\n0 0\n0 0\n"
    return out


def firstoccupants(pos):
    """One entry a position, of its first occupant, occupancy 1."""
    out = []
    for p in pos:
        if not out or out[-1][0] != p[0]:
            out.append((p[0], p[1], 1.0) + tuple(p[3:]))
    return out


def labelled_independent(writer, out):
    """The independent reader's reading of a CIF or SHELX file we wrote: cell, and the
    positions of its cell (xyz, element, occupancy, tolerance, label)."""
    if writer == "shelx":
        from shelxfile import Shelxfile
        cell, ops, sites = trip.read_shelx(out)
        text = open(out).read()
        s = Shelxfile()
        s.read_string(text.replace("\nSFAC", "\nFVAR 1.0\nSFAC", 1) if "\nSFAC" in text else text)
        labels = [a.name for a in s.atoms]
    else:
        cell, ops, sites = trip.read_cif(out)
        labels = [site.label for site in gemmi.read_small_structure(out).sites]
    labels += ["?"] * (len(sites) - len(labels))
    pos = []
    for (xyz, el, occ, tol), label in zip(sites, labels):
        for p in trip.images(ops, xyz):
            pos.append((p, el.capitalize(), occ, tol, label))
    return cell, pos


def export_checks(run, probe, vlx, got, tmp):
    want = [(p, e, o, label) for p, e, o, _, label in got["positions"]]
    for writer, rfmt, hasocc, sofdec in WRITERS:
        softol = 0.55 * 10 ** -sofdec + 1e-6
        out = os.path.join(tmp, "out." + writer)
        err = probe.run(["export", writer, vlx, out, "--answer", "yes"])
        tag = "export " + writer
        # A writer that refuses says why in an error message and writes nothing (vxprobe may
        # still print RESULT 1 for the export command that ran).
        if "RESULT 1" not in err or "MSG [Error]" in err or not os.path.exists(out):
            run.message(tag + " refused", err, "MSG [Error]")
            continue
        if writer == "fullprof":
            text = open(out, errors="replace").read()
            open(out, "w").write(mergepcr(text))
        back = os.path.join(tmp, "back." + writer + ".vlx")
        err = probe.run(["import", str(rfmt), out, "--symsrc", "0", "--typesrc", "1", "--answer", "yes", "yes"], back)
        if "RESULT 1" not in err:
            run.message(tag + " not read back", err, "MSG ")
            continue
        again = ours(probe, back, tmp)
        cellcheck(run, tag + " read back cell", again["cell"], got["cell"], 2e-4)
        if hasocc:
            gotpos = [(p, e, o, softol, label) for p, e, o, _, label in again["positions"]]
            w = want
        else:
            gotpos = [(p, e, o, 2e-3, label) for p, e, o, label in firstoccupants(
                [(p, e, 1.0, label) for p, e, o, _, label in again["positions"]])]
            w = firstoccupants(want)
        compare_positions(run, tag + " read back positions", w, gotpos, got["cell"][0:3])
        if writer in ("cif", "shelx"):
            try:
                cell, pos = labelled_independent(writer, out)
            except Exception as exc:   # the independent reader does not take the file
                run.diff(tag + " independent reader", "not read: %s" % exc)
                continue
            cellcheck(run, tag + " independent cell", cell, got["cell"], 2e-4)
            compare_positions(run, tag + " independent positions", want, pos, got["cell"][0:3])


def powder_check(run, probe, vlx, ref, tmp):
    """The ten strongest lines of our powder pattern (X-rays, the default wavelength) against
    structure factors from gemmi's form factors at the reference positions, with the same
    multiplicities and Lorentz-polarisation factor. A site the file gives no displacement has
    none on either side (the program's default B set to 0)."""
    out = os.path.join(tmp, "powder.txt")
    cell = gemmi.UnitCell(*ref["cell"])
    if cell.volume > 20000:
        print("note %s: powder not compared: a cell of more than 20000 A^3" % run.name)
        return
    tthmax = 60 if cell.volume > 3000 else 90
    probe.run(["powder", vlx, "--instdir", INSTDIR, "--tthmax", str(tthmax), "--defb", "0"], out)
    try:
        head, rows = powder_gemmi.parse_probe(out)
    except Exception as exc:
        run.diff("powder", "no pattern: %s" % exc)
        return
    if not rows:
        run.diff("powder", "no reflections")
        return
    lam = head["lambda1"]
    # The positions of the cell, each with its displacement: isotropic, or anisotropic as the
    # fractional covariance of its position. Every line's structure factor at once: one row a
    # line, one column a position.
    pos = ref["positions"]
    if not pos:
        run.diff("powder", "gemmi gives no intensity")
        return
    hkl = np.array([r["hkl"] for r in rows], dtype=float)
    d = np.array([r["d"] for r in rows])
    s2 = 1.0 / (4 * d * d)
    phi = 2 * math.pi * (hkl @ np.array([p for p, _, _, _, _ in pos], dtype=float).reshape(-1, 3).T)
    t = np.empty(phi.shape)
    for k, (_, _, _, _, u) in enumerate(pos):
        if isinstance(u, list):
            t[:, k] = np.exp(-2 * math.pi ** 2 * np.einsum("ri,ij,rj->r", hkl, np.array(u, dtype=float), hkl))
        else:
            t[:, k] = np.exp(-8 * math.pi ** 2 * u * s2)
    # The form factor of each element at each line's sin(theta)/lambda, once an element.
    sf = {e: np.array([gemmi.Element(e).it92.calculate_sf(x) for x in s2]) for e in {p[1] for p in pos}}
    amp = np.stack([o * sf[e] for _, e, o, _, _ in pos], axis=1) * t
    f = (amp * np.exp(1j * phi)).sum(axis=1)
    th = np.arcsin(np.minimum(1.0, lam / (2 * d)))
    lp = (1 + np.cos(2 * th) ** 2) / (np.sin(th) * np.sin(2 * th))
    ig = list(np.abs(f) ** 2 * np.array([r["mult"] for r in rows]) * lp)
    io = [r["I"][0] for r in rows]
    mo, mg = max(io), max(ig)
    if mg <= 0:
        run.diff("powder", "gemmi gives no intensity")
        return
    top = sorted(range(len(rows)), key=lambda i: -io[i])[:10]
    topg = sorted(range(len(rows)), key=lambda i: -ig[i])[:10]
    # Riding hydrogens have a U of their own kind here (a guess at their parent's), and the
    # structures with anisotropic displacements are the refined ones that have them: a wider
    # margin for such references.
    tol = 0.05 if ref.get("aniso") else 0.02
    bad = [i for i in sorted(set(top) | set(topg)) if abs(io[i] / mo - ig[i] / mg) > tol]
    if bad:
        run.keyed("powder", "lines %s differ" % ", ".join("(%d %d %d)" % rows[i]["hkl"] for i in bad),
                  "; ".join("%s relative intensity %.4f, gemmi %.4f" % (rows[i]["hkl"], io[i] / mo, ig[i] / mg)
                            for i in bad))


def check_file(name, tmp, probe=None):
    """Every check of one corpus file; the Run with its differences."""
    run = Run(name)
    path = os.path.join(DATA, name)
    fmt, reader = fileformat(name)
    if name.endswith(".gz"):
        plain = os.path.join(tmp, os.path.basename(name)[:-3])
        with gzip.open(path, "rb") as fi, open(plain, "wb") as fo:
            shutil.copyfileobj(fi, fo)
        path = plain
    try:
        # The independent reading, once for both options.
        ref = reader(path)
    except Exception as exc:   # nothing to compare the import with; the trips still run
        run.diff("reference", "the independent reader fails: %s" % str(exc).replace(DATA + "/", ""))
        ref = None
    own = probe is None
    probe = probe or Probe(tmp)
    try:
        got = None
        for typesrc in ("0", "1"):
            tag = "typesrc %s import" % typesrc
            vlx = os.path.join(tmp, "in%s.vlx" % typesrc)
            choose = ["--choose", str(ref["choose"])] if ref and ref.get("choose") else []
            err = probe.run(["import", str(fmt), path, "--typesrc", typesrc, "--answer", "yes"] + choose, vlx)
            if "RESULT 1" not in err:
                run.message(tag + " refused", err, "MSG ")
                continue
            g = ours(probe, vlx, tmp)
            if ref:
                import_checks(run, ref, tag, g)
            if typesrc == "1":
                got = g
        if got is not None:
            vlx = os.path.join(tmp, "in1.vlx")
            export_checks(run, probe, vlx, got, tmp)
            if ref is None:
                pass
            elif "atoms" in ref:
                print("note %s: powder not compared: the structure is Cartesian" % name)
            else:
                powder_check(run, probe, vlx, ref, tmp)
    finally:
        if own:
            probe.close()
    for report in probe.reports:
        run.diff("vxprobe", report, report.split(":", 1)[0])
    return run


# ---- the expected differences ---------------------------------------------------------------

KINDS = ("purpose", "reference", "known")


def load_expected(path=None):
    """The entries of EXPECTED.tsv: file (a glob over the corpus paths), check, detail, kind,
    reason."""
    rows = []
    for n, line in enumerate(open(path or os.path.join(DATA, "EXPECTED.tsv")), 1):
        if not line.strip() or line.startswith("#"):
            continue
        w = line.rstrip("\n").split("\t")
        if len(w) != 5 or not w[2] or w[3] not in KINDS:
            raise ValueError("EXPECTED.tsv line %d: want file, check, detail, kind (%s), reason, tab-separated" % (
                n, ", ".join(KINDS)))
        rows.append({"file": w[0], "check": w[1], "detail": w[2], "kind": w[3], "reason": w[4], "seen": set()})
    return rows


def match(name, diffs, expected):
    """Each difference of one file against the entries: the lines to print and the count of
    unexpected differences. An entry meets a difference of its file and check when its detail
    begins the difference's detail and names at least its subject; it is then seen for that
    file."""
    lines, bad = [], 0
    for check, detail, subject in diffs:
        near = [e for e in expected if fnmatch.fnmatchcase(name, e["file"]) and e["check"] == check
                and detail.startswith(e["detail"])]
        hit = [e for e in near if e["detail"].startswith(subject)]
        for e in hit:
            e["seen"].add(name)
        if hit:
            lines.append("expected %s: %s: %s (%s: %s)" % (name, check, detail, hit[0]["kind"], hit[0]["reason"]))
            continue
        lines.append("FAIL %s: %s: %s" % (name, check, detail))
        for e in near:
            lines.append("  the entry '%s' names too little of it: name at least '%s'" % (e["detail"], subject))
        bad += 1
    return lines, bad


def unmet(names, expected):
    """Entries not seen in a file of names that their file glob takes: each is a failure."""
    lines = []
    for e in expected:
        for n in names:
            if fnmatch.fnmatchcase(n, e["file"]) and n not in e["seen"]:
                lines.append("FAIL %s: the expected difference '%s: %s' (%s) is no longer found: remove its entry" % (
                    n, e["check"], e["detail"], e["reason"]))
    return lines


def filelist():
    names = []
    for line in open(os.path.join(DATA, "SOURCES.md")):
        w = [v.strip() for v in line.split("|")]
        if len(w) > 4 and "/" in w[1] and not w[1].startswith("-"):
            names.append(w[1])
    return names


def main():
    names = filelist()
    if sys.argv[1] == "--files":
        # The named files alone (to look at a few while mending).
        shard, shards, mine = 0, 1, sys.argv[2:]
    else:
        shard, shards = int(sys.argv[1]), int(sys.argv[2])
        mine = [n for i, n in enumerate(names) if i % shards == shard]
    expected = [e for e in load_expected() if any(fnmatch.fnmatchcase(n, e["file"]) for n in mine)]
    bad = 0
    tmproot = tempfile.mkdtemp()
    try:
        for k, n in enumerate(mine):
            tmp = os.path.join(tmproot, str(k))
            os.mkdir(tmp)
            start = time.time()
            run = check_file(n, tmp)
            lines, nbad = match(n, run.diffs, expected)
            print("\n".join(lines + ["checked %s: %d differences (%.1f s)" % (n, len(run.diffs), time.time() - start)]))
            sys.stdout.flush()
            bad += nbad
    finally:
        shutil.rmtree(tmproot, ignore_errors=True)
    lines = unmet(mine, expected)
    if lines:
        print("\n".join(lines))
    bad += len(lines)
    print("shard %d of %d: %d files, %d unexpected" % (shard, shards, len(mine), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
