#!/usr/bin/python3
"""Generates gorvant's two table files, data/data_space.bin and data/data_wyckoff.bin, from
Debian's python3-spglib and python3-gemmi.

Run with Debian's Python:  /usr/bin/python3 tools/gen_gorvant_tables.py [--outdir DIR]
Both files are written to DIR (default: the repository's data/ folder). The output depends
only on the package data and on the engine's settings table symmetry/sgnametab.cpp (whose
labels the setting symbols must resolve against), so a re-run gives the same bytes.

Facts and where they come from:
- spglib.get_spacegroup_type(h), h = 1..530: group number, setting extension ("choice"),
  Hall symbol; spglib.get_symmetry_from_database(h): the operations of setting h.
- gemmi's space-group table: the change of basis ("basisop") from the reference setting of
  each number to each setting; checked by conjugating spglib's operation sets.
- spglib's site-symmetry database (ctypes, see wyckoff_positions): representative point,
  free directions, multiplicity and site-symmetry symbol of every Wyckoff position.
- symmetry/sgnametab.cpp: the labels and extensions the program's space-group look-up
  matches; each setting symbol is checked to resolve to its own setting.

File framing and array order are fixed by the program; see SPACE_ARRAYS and WYCKOFF_ARRAYS
below for every array, its element type and dimensions. Multi-dimensional arrays are written
with the first index varying fastest; all indices are 1-based.

Conventions chosen here (what the tables mean):

Point operations (point_op_matrix, 1..72). 1..48 are the operations of m-3m in cubic axes:
1..24 the proper rotations in the order of the general position of Pm-3m in International
Tables (1 = x,y,z; 2 = -x,-y,z; 5 = z,x,y; 13 = y,x,-z; ...), 25..48 their products with the
inversion (op 24 + i = -op i, so 25 = -x,-y,-z). 49..72 are the operations of 6/mmm in
hexagonal axes: 49..60 the proper rotations in the order of the general position of P6/mmm
(49 = x,y,z; 50 = -y,x-y,z; ...), 61..72 their products with the inversion (61 = -x,-y,-z).
A matrix R acts on column vectors of fractional coordinates, x' = R x. point_op_product(i, j)
is the index of R_i R_j (apply j first, then i); a product across the two families is 0.

Codes. point_op_code_c(i) is the base-3 code of R_i itself: every conventional frame of every
setting expresses its operations by these matrices (monoclinic, orthorhombic, tetragonal and
cubic cells give signed permutation matrices, hexagonal axes the 6/mmm matrices).
point_op_code_rhombohedral(i) is the code of op i on rhombohedral axes (the H-to-R change of
basis of the R settings); 0 where the matrix is not integral (the 6-fold axes, ...).
point_op_code_named(i, lattice, 1) is the code of op i in the frame "pml" of that lattice
(0 when op i is of the other family or not integral there); named frames 2..4 are blank and
all zero.

Lattices (1..14): AP MP MC OP OC OF OI TP TI HP HR CP CF CI. The primitive basis P of each
lattice (columns: primitive vectors in conventional coordinates) is that of the centring
letter C, F, I or R in gorvant's own centring table (P for the primitive ones). With s the
smallest integer making s P integral: lattice_frame_matrix(., ., 1, lat) = P^-1,
(., ., 2, lat) = s P, lattice_frame_scale(1, lat) = s, so that P^-1 R (s P) / s is op R in
the lattice's primitive frame. Matrices 3 and 4 (s P and P^-1) and scale 2 (= s) give the
way back; the program does not read them.

Frames. "ml" is the reference setting of a group: its default setting (b unique with cell
choice 1, origin choice 2, hexagonal axes), except 38-41 whose default cell is A-centred;
they use their "bca" setting (C m 2 m, ...) so that every base-centred group of one lattice
has the same primitive frame. Operation records of a group (operation_record from
first_operation) are in "pml", one per coset of the primitive lattice, translations folded
into [0, 1), identity first, in spglib's order of the reference setting. Setting pairs:
slot 1 "cinter" (row 1 of setting_pair_name holds "cml": A maps cml coordinates to cinter
coordinates, B back), slot 5 "pml" (A = P^-1 maps cml to pml, B = P); slots 2-4 and 6-8 are
blank names with identity pairs. setting_inter_pair(k) is the cml -> setting-k pair.
Generator frames: 1 "cml", 2 "cinter", 3..5 blank (pointing at the cml generators).

Generators. Per point group a fixed list of kinds (GENERATOR_KINDS); for each kind the first
operation of the reference setting's list that enlarges the group generated so far. The
generators of each setting are the same operations expressed in that setting's cell,
translations folded into [0, 1).

Point groups (1..32): 1 -1 2 m 2/m 222 mm2 mmm 4 -4 4/m 422 4mm -42m 4/mmm 3 -3 32 3m -3m 6 -6
6/m 622 6mm -6m2 6/mmm 23 m-3 432 -43m m-3m. point_group_element_list: every subgroup of m-3m
(ops 1..48) and of 6/mmm (49..72), each list its indices in increasing order padded with 0;
the lists of one point group stand together, cubic family first, each family's lists in
increasing order of their index tuples.

Settings (1..530): spglib's Hall numbers in order, except that within 50, 59 and 68 the
settings with axes abc come after the permuted ones (the keyword "origin" makes the last
matching setting of a group current; this keeps the axes abc). setting_flag is 1 for the
default setting of each group, else 0 (no setting is excluded from the keywords).
setting_origin_choice / setting_cell_choice are 0 where a group has no such choice.

Wyckoff records are in "pml" for every setting: the setting's own representative point and
free directions carried into the reference primitive cell, so that the parameters found
are those of the setting. Directions are integral (denominator 1); an unused one is four 0.

Rhombohedral axes of the R settings are gemmi's: a_R = (-a-2b+c)/3, b_R = (2a+b+c)/3,
c_R = (-a+b+c)/3 in hexagonal coordinates (International Tables' vectors taken cyclically),
while "pml" of lattice HR uses a_R = (2a+b+c)/3, b_R = (-a+b+c)/3, c_R = (-a-2b+c)/3.

Arrays the program does not read are zeros (text: blanks), except a few that carry
informational text: the Schoenflies and Hermann-Mauguin symbols of the 32 point groups,
the lattice symbols (aP, mP, ...), the Hall symbol of every setting and the site-symmetry
symbol of every Wyckoff position (blank when longer than 5 characters).
"""

import argparse
import ctypes
import functools
import glob
import os
import re
import struct
import sys
from fractions import Fraction as Fr
from math import gcd

try:
    import gemmi
    import spglib
except ImportError as err:
    sys.exit("gen_gorvant_tables.py: needs Debian's python3-spglib and python3-gemmi "
             "(run with /usr/bin/python3): %s" % err)

NSETTINGS = 530
MAX_SETTINGS = 800
MAX_OPREC = 7000
MAX_SET_WYCK = 5400
NWYCK = 1731

SPACE_BYTES = 559710
WYCKOFF_BYTES = 477926


def fail(what):
    sys.exit("gen_gorvant_tables.py: check failed: " + what)


def check(cond, what):
    if not cond:
        fail(what)


# ---------------------------------------------------------------------------------------
# Exact rational linear algebra: 3 x 3 matrices as tuples of rows, affine maps (R, t).

def mat(rows):
    return tuple(tuple(Fr(x) for x in r) for r in rows)


IDENT = mat([[1, 0, 0], [0, 1, 0], [0, 0, 1]])


def mmul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
                 for i in range(3))


def mvec(a, v):
    return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def mneg(a):
    return tuple(tuple(-x for x in r) for r in a)


def mscale(a, s):
    return tuple(tuple(x * s for x in r) for r in a)


def det3(a):
    return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
            - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))


def minv(a):
    d = det3(a)
    check(d != 0, "singular matrix")
    adj = [[0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            m = [[a[r][c] for c in range(3) if c != j] for r in range(3) if r != i]
            adj[j][i] = (-1) ** (i + j) * (m[0][0] * m[1][1] - m[0][1] * m[1][0])
    return tuple(tuple(Fr(adj[i][j]) / d for j in range(3)) for i in range(3))


def trace(a):
    return a[0][0] + a[1][1] + a[2][2]


def is_integral(a):
    return all(x.denominator == 1 for r in a for x in r)


def columns(cols):
    """Matrix whose columns are the given vectors."""
    return tuple(tuple(Fr(cols[c][r]) for c in range(3)) for r in range(3))


def aff(r, t):
    return (r, tuple(Fr(x) for x in t))


def amul(x, y):
    return (mmul(x[0], y[0]), tuple(a + b for a, b in zip(mvec(x[0], y[1]), x[1])))


def ainv(x):
    ri = minv(x[0])
    return (ri, tuple(-v for v in mvec(ri, x[1])))


def aconj(a, w):
    """The operation w (in the frame before a) expressed in the frame after a."""
    return amul(amul(a, w), ainv(a))


def fold(t):
    return tuple(x - (x.numerator // x.denominator) for x in t)


def lcm(a, b):
    return a * b // gcd(a, b)


def lcm_list(vals):
    m = 1
    for v in vals:
        m = lcm(m, v)
    return m


def rational_vector(v):
    """(n1, n2, n3, d) in reduced form: d > 0 and no common factor."""
    d = lcm_list([x.denominator for x in v])
    n = [int(x * d) for x in v]
    g = 0
    for x in n + [d]:
        g = gcd(g, x)
    return tuple(x // g for x in n) + (d // g,)


def homogeneous(a):
    """Affine map as the 16 entries of a reduced integer homogeneous matrix, column by
    column: M(1..3,1..3) = d R, M(1..3,4) = d t, M(4,4) = d."""
    r, t = a
    d = lcm_list([x.denominator for row in r for x in row] + [x.denominator for x in t])
    m = [[0] * 4 for _ in range(4)]
    for i in range(3):
        for j in range(3):
            m[i][j] = int(r[i][j] * d)
        m[i][3] = int(t[i] * d)
    m[3][3] = d
    g = 0
    for i in range(4):
        for j in range(4):
            g = gcd(g, m[i][j])
    return [m[i][j] // g for j in range(4) for i in range(4)]


def frac_from_float(x):
    f = Fr(x).limit_denominator(48)
    check(abs(float(f) - x) < 1e-9, "translation %r is no simple fraction" % x)
    return f


# ---------------------------------------------------------------------------------------
# Point operations.

CUBIC_PROPER = ("x,y,z -x,-y,z -x,y,-z x,-y,-z z,x,y z,-x,-y -z,-x,y -z,x,-y y,z,x -y,z,-x "
                "y,-z,-x -y,-z,x y,x,-z -y,-x,-z y,-x,z -y,x,z x,z,-y -x,z,y -x,-z,-y x,-z,y "
                "z,y,-x z,-y,x -z,y,x -z,-y,-x").split()
HEX_PROPER = ("x,y,z -y,x-y,z -x+y,-x,z -x,-y,z y,-x+y,z x-y,x,z y,x,-z x-y,-y,-z -x,-x+y,-z "
              "-y,-x,-z -x+y,y,-z x,x-y,-z").split()


def parse_rotation(text):
    rows = []
    for comp in text.split(","):
        row = [0, 0, 0]
        for sign, var in re.findall(r"([+-]?)([xyz])", comp):
            row["xyz".index(var)] += -1 if sign == "-" else 1
        check(re.sub(r"[+-]?[xyz]", "", comp) == "", "rotation %r" % text)
        rows.append(row)
    return mat(rows)


def build_point_ops():
    cubic = [parse_rotation(s) for s in CUBIC_PROPER]
    hexa = [parse_rotation(s) for s in HEX_PROPER]
    ops = cubic + [mneg(r) for r in cubic] + hexa + [mneg(r) for r in hexa]
    check(len(ops) == 72, "72 point operations")
    for lo, hi, hall in ((0, 48, 517), (48, 72, 485)):
        fam = ops[lo:hi]
        check(len(set(fam)) == hi - lo, "distinct operations")
        check(all(abs(det3(r)) == 1 for r in fam), "determinants")
        check(all(det3(r) == 1 for r in fam[:(hi - lo) // 2]), "proper half first")
        for a in fam:
            for b in fam:
                check(mmul(a, b) in fam, "family not closed")
        d = spglib.get_symmetry_from_database(hall)
        spg = set(mat(r.tolist()) for r in d["rotations"])
        check(spg == set(fam), "family differs from spglib's Hall %d" % hall)
    check(ops[0] == IDENT and ops[48] == IDENT, "identities 1 and 49")
    check(ops[24] == mneg(IDENT) and ops[60] == mneg(IDENT), "inversions 25 and 61")
    return ops


def family_range(i):
    """0-based index range of the family of 0-based op i."""
    return range(0, 48) if i < 48 else range(48, 72)


TYPE_CODE = {(1, 3): 3 ** 12, (1, 2): 3 ** 11, (1, 1): 3 ** 10, (1, 0): 3 ** 9, (1, -1): 3 ** 8,
             (-1, 1): 3 ** 4, (-1, 0): 3 ** 3, (-1, -1): 3 ** 2, (-1, -2): 3 ** 1,
             (-1, -3): 3 ** 0}


def type_code(r):
    d = int(det3(r))
    t = int(trace(r))
    check((d, t) in TYPE_CODE, "impossible rotation")
    return TYPE_CODE[(d, t)]


def op_code(r):
    """Base-3 code, R(1,1) least significant, digits column by column; 0 when an entry is
    not an integer in -1..1."""
    code = 0
    for c in range(3):
        for rr in range(3):
            x = r[rr][c]
            if x.denominator != 1 or x not in (-1, 0, 1):
                return 0
            code += (int(x) + 1) * 3 ** (3 * c + rr)
    return code


# ---------------------------------------------------------------------------------------
# Lattices and point groups.

CENTRING_P = {
    "P": [(1, 0, 0), (0, 1, 0), (0, 0, 1)],
    "C": [(Fr(1, 2), Fr(1, 2), 0), (Fr(-1, 2), Fr(1, 2), 0), (0, 0, 1)],
    "I": [(Fr(-1, 2), Fr(1, 2), Fr(1, 2)), (Fr(1, 2), Fr(-1, 2), Fr(1, 2)),
          (Fr(1, 2), Fr(1, 2), Fr(-1, 2))],
    "F": [(0, Fr(1, 2), Fr(1, 2)), (Fr(1, 2), 0, Fr(1, 2)), (Fr(1, 2), Fr(1, 2), 0)],
    "R": [(Fr(2, 3), Fr(1, 3), Fr(1, 3)), (Fr(-1, 3), Fr(1, 3), Fr(1, 3)),
          (Fr(-1, 3), Fr(-2, 3), Fr(1, 3))],
}

# label, symbol, family ("c" cubic axes, "h" hexagonal axes), centring letter of the
# reference cell
LATTICES = [
    ("AP", "aP", "c", "P"), ("MP", "mP", "c", "P"), ("MC", "mC", "c", "C"),
    ("OP", "oP", "c", "P"), ("OC", "oC", "c", "C"), ("OF", "oF", "c", "F"),
    ("OI", "oI", "c", "I"), ("TP", "tP", "c", "P"), ("TI", "tI", "c", "I"),
    ("HP", "hP", "h", "P"), ("HR", "hR", "h", "R"), ("CP", "cP", "c", "P"),
    ("CF", "cF", "c", "F"), ("CI", "cI", "c", "I"),
]

POINT_GROUPS = ["1", "-1", "2", "m", "2/m", "222", "mm2", "mmm", "4", "-4", "4/m", "422", "4mm",
                "-42m", "4/mmm", "3", "-3", "32", "3m", "-3m", "6", "-6", "6/m", "622", "6mm",
                "-6m2", "6/mmm", "23", "m-3", "432", "-43m", "m-3m"]
SCHOENFLIES_PG = ["C1", "Ci", "C2", "Cs", "C2h", "D2", "C2v", "D2h", "C4", "S4", "C4h", "D4",
                  "C4v", "D2d", "D4h", "C3", "C3i", "D3", "C3v", "D3d", "C6", "C3h", "C6h", "D6",
                  "C6v", "D3h", "D6h", "T", "Th", "O", "Td", "Oh"]

# Kinds of the generators of each point group, by type code (1 identity, 2 two-fold, -1
# inversion, m mirror, ...): proper generators first, then the inversion.
KIND = {"1": 3 ** 12, "6": 3 ** 11, "4": 3 ** 10, "3": 3 ** 9, "2": 3 ** 8, "m": 3 ** 4,
        "-3": 3 ** 3, "-4": 3 ** 2, "-6": 3, "-1": 1}
GENERATOR_KINDS = {
    "1": ["1"], "-1": ["-1"], "2": ["2"], "m": ["m"], "2/m": ["2", "-1"], "222": ["2", "2"],
    "mm2": ["2", "m"], "mmm": ["2", "2", "-1"], "4": ["4"], "-4": ["-4"], "4/m": ["4", "-1"],
    "422": ["4", "2"], "4mm": ["4", "m"], "-42m": ["-4", "2"], "4/mmm": ["4", "2", "-1"],
    "3": ["3"], "-3": ["3", "-1"], "32": ["3", "2"], "3m": ["3", "m"], "-3m": ["3", "2", "-1"],
    "6": ["6"], "-6": ["-6"], "6/m": ["6", "-1"], "622": ["6", "2"], "6mm": ["6", "m"],
    "-6m2": ["-6", "2"], "6/mmm": ["6", "2", "-1"], "23": ["2", "3"], "m-3": ["2", "3", "-1"],
    "432": ["4", "3"], "-43m": ["-4", "3"], "m-3m": ["4", "3", "-1"],
}


def closure(gens, product, ident):
    """Point group generated by 0-based indices, as a frozenset."""
    group = {ident}
    frontier = [ident]
    gens = list(gens)
    while frontier:
        nxt = []
        for a in frontier:
            for g in gens:
                p = product[a][g]
                if p not in group:
                    group.add(p)
                    nxt.append(p)
        frontier = nxt
    return frozenset(group)


def all_subgroups(fam, product, ident):
    subs = set()
    layer = set(closure([g], product, ident) for g in fam)
    subs |= layer
    while layer:
        nxt = set()
        for h in layer:
            for g in fam:
                if g not in h:
                    s = closure(list(h) + [g], product, ident)
                    if s not in subs:
                        nxt.add(s)
        subs |= nxt
        layer = nxt
    return subs


# ---------------------------------------------------------------------------------------
# Settings from spglib and gemmi.

@functools.lru_cache(maxsize=None)
def spglib_ops(h):
    """Operations of Hall number h in spglib's order: list of affine maps."""
    d = spglib.get_symmetry_from_database(h)
    return tuple(aff(mat(r.tolist()), [frac_from_float(x) for x in t])
                 for r, t in zip(d["rotations"], d["translations"]))


@functools.lru_cache(maxsize=None)
def sg_type(h):
    return spglib.get_spacegroup_type(h)


def op_set(ops):
    return frozenset((w[0], fold(w[1])) for w in ops)


def gemmi_entry(number, choice):
    if choice in ("H", "R"):
        ext, qualifier = choice, ""
    elif choice[:1] in ("1", "2"):
        ext, qualifier = choice[0], choice[1:]
    else:
        ext, qualifier = "", choice
    found = [sg for sg in gemmi.spacegroup_table()
             if sg.number == number and sg.ext.strip("\0") == ext and sg.qualifier == qualifier]
    # gemmi lists its 530 settings before extra ones (A 1, C -1, ...) of the same number.
    check(len(found) >= 1, "gemmi entry of %d:%s" % (number, choice))
    return found[0]


def gemmi_basisop(sg):
    s = sg.basisop.seitz()
    r = mat([[s[i][j] for j in range(3)] for i in range(3)])
    t = [Fr(s[i][3]) for i in range(3)]
    return (r, tuple(t))


def default_choice(number, choices):
    if 3 <= number <= 15:
        want = [c for c in choices if c in ("b", "b1")]
    elif "2" in choices:
        want = ["2"]
    elif "H" in choices:
        want = ["H"]
    else:
        want = [choices[0]]
    check(len(want) == 1, "default setting of %d" % number)
    return want[0]


def crystal_system(n):
    for last, name in ((2, "triclinic"), (15, "monoclinic"), (74, "orthorhombic"),
                       (142, "tetragonal"), (167, "trigonal"), (194, "hexagonal"),
                       (230, "cubic")):
        if n <= last:
            return name


def lattice_of(n, letter):
    sysname = crystal_system(n)
    key = {"triclinic": "a", "monoclinic": "m", "orthorhombic": "o", "tetragonal": "t",
           "trigonal": "h", "hexagonal": "h", "cubic": "c"}[sysname]
    if key == "m" and letter != "P":
        letter = "C"
    sym = key + letter
    idx = [i for i, l in enumerate(LATTICES) if l[1] == sym]
    check(len(idx) == 1, "lattice %s of %d" % (sym, n))
    return idx[0]


def centring_vectors(basis):
    """Lattice vectors mod 1 of the lattice spanned by the three given vectors."""
    gens = [fold(tuple(v)) for v in basis]
    out = {(Fr(0), Fr(0), Fr(0))}
    frontier = list(out)
    while frontier:
        nxt = []
        for v in frontier:
            for g in gens:
                w = fold(tuple(a + b for a, b in zip(v, g)))
                if w not in out:
                    out.add(w)
                    nxt.append(w)
        frontier = nxt
    return sorted(out)


# ---------------------------------------------------------------------------------------
# Wyckoff positions from spglib's site-symmetry database.

def wyckoff_library():
    folder = os.path.dirname(spglib.__file__)
    so = sorted(glob.glob(os.path.join(folder, "_spglib*.so")))
    check(len(so) >= 1, "spglib's library module")
    lib = ctypes.CDLL(so[0])
    lib.ssmdb_get_coordinate.restype = ctypes.c_int
    return lib


def wyckoff_positions(lib, h):
    """Positions of Hall number h in letter order (a first): (multiplicity, point, directions,
    site-symmetry symbol). spglib lists the general position first."""
    idx = (ctypes.c_int * 2)()
    lib.ssmdb_get_wyckoff_indices(idx, h)
    first, n = idx[0], idx[1]
    raw = []
    for i in range(n):
        rot = (ctypes.c_int * 9)()
        tr = (ctypes.c_double * 3)()
        sym = ctypes.create_string_buffer(8)
        mult = lib.ssmdb_get_coordinate(rot, tr, first + i)
        lib.ssmdb_get_site_symmetry_symbol(sym, first + i)
        point = tuple(frac_from_float(x) for x in tr)
        dirs = [tuple(Fr(rot[3 * r + c]) for r in range(3)) for c in range(3)]
        raw.append((mult, point, dirs, sym.value.decode("ascii")))
    raw.reverse()
    return raw


SITE_SYMBOL_CLASS = {"2mm": "mm2", "m2m": "mm2", "-4m2": "-42m", "-62m": "-6m2", "3m1": "3m",
                     "31m": "3m", "-3m1": "-3m", "-31m": "-3m", "321": "32", "312": "32",
                     "-6m2": "-6m2"}


def site_symbol_class(sym):
    s = sym.replace(".", "")
    s = SITE_SYMBOL_CLASS.get(s, s)
    check(s in POINT_GROUPS, "site-symmetry symbol %r" % sym)
    return s


# ---------------------------------------------------------------------------------------
# The engine's settings table: labels and extensions that the setting symbols must match.

def engine_rows(root):
    path = os.path.join(root, "symmetry", "sgnametab.cpp")
    check(os.path.exists(path), "the engine's table %s" % path)
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            m = re.match(r'\s*\{"((?:[^"\\]|\\.)*)", (\d+), "([^"]*)", "([^"]*)"\},', line)
            if m:
                rows.append((m.group(1).replace('\\"', '"').replace("\\\\", "\\"),
                             int(m.group(2)), m.group(3), m.group(4)))
    check(len(rows) == NSETTINGS, "%d rows in %s" % (len(rows), path))
    schoen = re.findall(r'"([A-Za-z0-9]+\^[0-9]+)"', open(path, encoding="ascii").read())
    check(len(schoen) == 230, "Schoenflies symbols in %s" % path)
    return rows, [None] + schoen


EXT_CODES = ["abc", "ba-c", "cab", "-cba", "bca", "a-cb", "bac", "cba", "acb", "-b", "b-",
             "bb", "bb", "-c", "c-", "bc", "cb", "-a", "a-", "ba", "ab", "b", "c", "a"]
EXT_STORED = [0, 1, 2, 3, 4, 5, 1, 3, 5, 9, 9, 9, 9, 13, 13, 13, 13, 17, 17, 17, 17, 21, 22, 23]


def parse_extension(text):
    """(origin, cell, basis, axis) or None; blanks for absent fields, '' for no axis."""
    res = {"o": " ", "c": " ", "b": " ", "a": ""}

    def choice(ch):
        if ch in "12":
            res["o"] = res["c"] = ch
        elif ch == "3":
            res["c"] = "3"
        elif ch in "Ss":
            res["o"] = "1"
        elif ch in "Zz":
            res["o"] = "2"
        elif ch in "Hh":
            res["b"] = "H"
        elif ch in "Rr":
            res["b"] = "R"
        else:
            return False
        return True

    def axis(rest):
        for i, e in enumerate(EXT_CODES):
            if rest.lower().startswith(e):
                res["a"] = EXT_CODES[EXT_STORED[i]]
                return len(e)
        return 0

    if text and choice(text[0]):
        rest = text[1:]
        n = axis(rest)
        if rest[n:]:
            return None
    else:
        n = axis(text)
        rest = text[n:]
        if n == 0 and text:
            return None
        if len(rest) > 1 or (rest and not choice(rest)):
            return None
    return res["o"], res["c"], res["b"], res["a"]


def label_matches(label, name, number):
    lab = label.replace("_", "").replace(" ", "").lower()
    nm = name.lower()

    def cmp(mode):
        i = j = 0
        while i < len(lab) and j < len(nm):
            c = lab[i]
            if c == "-":
                if mode == 2 and i + 1 < len(lab):
                    if nm[j] == lab[i + 1] and j + 1 < len(nm) and nm[j + 1] in "-b":
                        i += 2
                        j += 2
                        continue
                    return False
                if mode == 3 and i + 1 < len(lab) and lab[i + 1] == "3":
                    i += 1
                    continue
                if nm[j] in "-b":
                    i += 1
                    j += 1
                    continue
                return False
            if c != nm[j]:
                return False
            i += 1
            j += 1
        while i < len(lab) and mode == 3 and lab[i] == "-" and lab[i + 1:i + 2] == "3":
            i += 1
        return i == len(lab) and j == len(nm)

    return cmp(1) or cmp(2) or (number >= 195 and cmp(3))


def expand_monoclinic(letter, name):
    if letter in "aA":
        return name[0] + name[1:] + "11"
    if letter in "cC":
        return name[0] + "11" + name[1:]
    return name[0] + "1" + name[1:] + "1"


def find_setting(request, rows, schoen):
    """Index of the row that the program's look-up (Volume A) gives for request, or None."""
    if not request or request[0] == ":":
        return None
    name, _, ext = request.partition(":")
    has_ext = ":" in request
    name = name.replace(" ", "").replace("_", "")
    ext = ext.replace(" ", "").replace("_", "")
    if len(name) > 20 or not name or len(ext) > 5:
        return None
    suf_o = suf_b = " "
    if len(name) > 1:
        last = name[-1]
        if last in "Ss":
            suf_o, name = "1", name[:-1]
        elif last in "Zz":
            suf_o, name = "2", name[:-1]
        elif last in "Hh":
            suf_b, name = "H", name[:-1]
        elif last in "Rr":
            suf_b, name = "R", name[:-1]
    number = None
    if name[0].isalpha():
        for n in range(1, 231):
            s = schoen[n]
            if len(s) == len(name) and all(
                    (a == "^" and not b.isalnum()) or a.lower() == b.lower()
                    for a, b in zip(s, name)):
                number = n
                break
        hm = number is None
    else:
        if not name.isdigit() or not 1 <= int(name) <= 230:
            return None
        number = int(name)
        hm = False
    pe = parse_extension(ext)
    if pe is None:
        return None
    o, c, b, a = pe
    if o == " ":
        o = suf_o
    elif suf_o != " " and suf_o != o:
        return None
    if b == " ":
        b = suf_b
    elif suf_b != " " and suf_b != b:
        return None
    if o != " " and b != " ":
        return None

    def scan(nm, upto):
        for idx, (hall, num, rext, labels) in enumerate(rows):
            if num > upto:
                break
            which = 0
            if hm:
                labs = [x for x in re.split(r"[ =\t]+", labels) if x][:2]
                for pos, lab in enumerate(labs):
                    if label_matches(lab, nm, num):
                        which = pos + 1
                        break
            ro, rc, rb, ra = parse_extension(rext)
            if not (which or (number is not None and num == number)):
                continue
            if not 3 <= num <= 15:
                if rb == " ":
                    if b != " ":
                        continue
                    if o == " ":
                        if ro not in " 2":
                            continue
                    elif o == "1":
                        if ro not in " 1":
                            continue
                    elif o != ro:
                        continue
                    if a == "":
                        if not which and ra != "":
                            continue
                    elif not (a == ra or (a == "abc" and ra == "")):
                        continue
                    return idx
                if o != " " or c != " " or a != "":
                    continue
                if b == rb or (b == " " and rb == "H"):
                    return idx
                continue
            if suf_o != " " or b != " " or len(a) > 2:
                continue
            if a:
                w = a
            elif which == 1:
                w = "b"
            elif which == 2:
                w = ra
            else:
                w = "b"
            if ra != w:
                continue
            cc = c
            if cc == " " and rc == "1":
                cc = "1"
            if rc == cc or (cc == "1" and rc == " ") or (cc == " " and which == 2):
                return idx
        return None

    found = scan(name, 230)
    if found is not None or not hm or len(a) > 2:
        return found
    if len(name) <= 18:
        first = ext[:1] if has_ext and ext else "b"
        if first not in "aAcC":
            first = "b"
        found = scan(expand_monoclinic(first, name), 15)
        if found is not None:
            return found
        if has_ext and ext:
            return None
        found = scan(expand_monoclinic("c", name), 15)
        if found is not None:
            return found
    if has_ext and ext:
        return None
    if 2 <= len(name) <= 19 and name[-1] in "abcABC":
        return scan(expand_monoclinic(name[-1], name[:-1]), 15)
    return None


# ---------------------------------------------------------------------------------------
# Building the tables.

def build(root):
    T = {}
    ops = build_point_ops()
    product = [[None] * 72 for _ in range(72)]
    for i in range(72):
        for j in family_range(i):
            fam = family_range(i)
            product[i][j] = ops.index(mmul(ops[i], ops[j]), fam.start, fam.stop)
    types = [type_code(r) for r in ops]
    code_c = [op_code(r) for r in ops]
    check(code_c[0] == 16484 and code_c[24] == 3198, "codes of identity and inversion")
    check(all(code_c), "every operation encodes in its own frame")

    # Point groups and their orientation lists.
    subgroups = []
    for fam, ident in ((range(0, 48), 0), (range(48, 72), 48)):
        subs = all_subgroups(list(fam), product, ident)
        subgroups.append(sorted(tuple(sorted(s)) for s in subs))
    check(len(subgroups[0]) + len(subgroups[1]) == 152, "152 orientation lists")

    def signature(members):
        return tuple(sorted(types[i] for i in members))

    # Classes of the 32 point groups from the space groups' own point groups (below).
    numbers = {}
    for h in range(1, NSETTINGS + 1):
        t = sg_type(h)
        numbers.setdefault(t["number"], []).append(h)
    check(sorted(numbers) == list(range(1, 231)), "230 numbers")

    pg_signature = {}

    # Settings, transformations and the reference setting of each group.
    choice = {h: sg_type(h)["choice"] for h in range(1, NSETTINGS + 1)}
    hall_symbol = {h: sg_type(h)["hall_symbol"] for h in range(1, NSETTINGS + 1)}
    to_setting = {}      # h -> affine map: reference-setting coordinates -> setting h
    default_hall = {}
    ml_hall = {}
    for n in range(1, 231):
        halls = numbers[n]
        ch = [choice[h] for h in halls]
        dflt = halls[ch.index(default_choice(n, ch))]
        default_hall[n] = dflt
        ml_hall[n] = halls[ch.index("bca")] if 38 <= n <= 41 else dflt
        ref_ops = op_set(spglib_ops(dflt))
        sg_ref = gemmi_entry(n, choice[dflt])
        check(sg_ref.is_reference_setting(), "default of %d is gemmi's reference" % n)
        for h in halls:
            q = gemmi_basisop(gemmi_entry(n, choice[h]))
            # gemmi's basisop takes reference coordinates to setting coordinates.
            g = q
            mine = op_set(aconj(g, w) for w in spglib_ops(dflt))
            check(mine == op_set(spglib_ops(h)),
                  "basisop of %d:%s does not carry the operations" % (n, choice[h]))
            to_setting[h] = g
        check(ref_ops == op_set(spglib_ops(dflt)), "reference operations")

    # Point group of every number.
    group_pg = {}
    for n in range(1, 231):
        rots = []
        for w in spglib_ops(ml_hall[n]):
            i = ops.index(w[0], 48 if 143 <= n <= 194 else 0)
            if i not in rots:
                rots.append(i)
        sym = sg_type(default_hall[n])["pointgroup_international"]
        p = POINT_GROUPS.index(sym)
        sig = signature(rots)
        check(pg_signature.setdefault(p, sig) == sig, "signature of %s" % sym)
        group_pg[n] = p
    check(len(pg_signature) == 32, "32 point groups among the space groups")
    check(len(set(pg_signature.values())) == 32, "element kinds tell the point groups apart")
    type_sum = [sum(pg_signature[p]) for p in range(32)]
    check(len(set(type_sum)) == 32, "type sums tell the point groups apart")
    check(type_sum[0] == 3 ** 12, "point group 1 is the trivial group")
    sig_to_pg = {s: p for p, s in pg_signature.items()}

    lists_by_pg = [[] for _ in range(32)]
    for fam in subgroups:
        for s in fam:
            p = sig_to_pg.get(signature(s))
            check(p is not None, "subgroup of no point group")
            check(sum(types[i] for i in s) == type_sum[p], "type sum of a subgroup")
            lists_by_pg[p].append(s)
    element_lists = []
    first_list = []
    for p in range(32):
        first_list.append(len(element_lists) + 1)
        element_lists.extend(lists_by_pg[p])
    T["element_lists"] = element_lists
    T["first_element_list"] = first_list
    T["element_list_count"] = [len(x) for x in lists_by_pg]

    # Lattices.
    lat_p, lat_pinv, lat_s = [], [], []
    for label, sym, fam, letter in LATTICES:
        p = columns(CENTRING_P[letter])
        check(det3(p) > 0, "right-handed primitive basis of %s" % sym)
        pinv = minv(p)
        check(is_integral(pinv), "conventional vectors integral in %s" % sym)
        s = lcm_list([x.denominator for r in p for x in r])
        lat_p.append(p)
        lat_pinv.append(pinv)
        lat_s.append(s)
    code_pml = [[0] * 72 for _ in LATTICES]
    for li, (label, sym, fam, letter) in enumerate(LATTICES):
        for i in range(72):
            if (i < 48) == (fam == "c"):
                code_pml[li][i] = op_code(mmul(mmul(lat_pinv[li], ops[i]), lat_p[li]))

    # Groups: lattice, operations (pml), generators.
    group_lat = {}
    group_ops = {}       # n -> list of (pml affine, ipt0)
    group_cml_gens = {}  # n -> list of (cml affine, ipt0)
    for n in range(1, 231):
        ml = ml_hall[n]
        letter = hall_symbol[ml].lstrip("-")[0]
        li = lattice_of(n, letter)
        group_lat[n] = li
        fam_lo = 48 if 143 <= n <= 194 else 0
        check(LATTICES[li][2] == ("h" if fam_lo else "c"), "family of %d" % n)
        seen = {}
        for w in spglib_ops(ml):
            i = ops.index(w[0], fam_lo)
            if i not in seen:
                seen[i] = w
        reps = list(seen.items())
        check(reps[0][0] == fam_lo and all(x == 0 for x in reps[0][1][1]),
              "identity first in %d" % n)
        p, pinv = lat_p[li], lat_pinv[li]
        recs = []
        for i, w in reps:
            wp = (mmul(mmul(pinv, w[0]), p), fold(mvec(pinv, w[1])))
            check(is_integral(wp[0]), "operation of %d integral in pml" % n)
            check(op_code(wp[0]) == code_pml[li][i] != 0, "pml code of %d" % n)
            recs.append((wp, i))
        group_ops[n] = recs
        check(len(recs) == len(pg_signature[group_pg[n]]), "coset count of %d" % n)
        # Generators in cml.
        kinds = GENERATOR_KINDS[POINT_GROUPS[group_pg[n]]]
        gens = []
        cur = closure([], product, fam_lo)
        for k in kinds:
            for i, w in reps:
                if types[i] == KIND[k] and (i not in cur or k == "1"):
                    gens.append((w, i))
                    cur = closure([g[1] for g in gens], product, fam_lo)
                    break
            else:
                fail("no generator of kind %s in %d" % (k, n))
        check(cur == frozenset(r[1] for r in recs), "generators of %d generate" % n)
        group_cml_gens[n] = [(aff(w[0], fold(w[1])), i) for w, i in gens]
    gen_count = [len(GENERATOR_KINDS[pg]) for pg in POINT_GROUPS]

    # Settings order.
    order = []
    for n in range(1, 231):
        halls = numbers[n]
        if n in (50, 59, 68):
            halls = ([h for h in halls if axes_label(n, choice[h]) != "abc"]
                     + [h for h in halls if axes_label(n, choice[h]) == "abc"])
        order.extend(halls)
    check(sorted(order) == list(range(1, NSETTINGS + 1)), "settings order")

    # Setting transformations: reference (ml) cell -> setting cell.
    set_pair = {}
    rhomb_lin = None
    for h in order:
        n = sg_type(h)["number"]
        a = amul(to_setting[h], ainv(to_setting[ml_hall[n]]))
        set_pair[h] = a
        if choice[h] == "R":
            if rhomb_lin is None:
                rhomb_lin = a[0]
            check(rhomb_lin == a[0] and all(x == 0 for x in a[1]), "same H to R change")
    code_rh = [0] * 72
    for i in range(48, 72):
        code_rh[i] = op_code(mmul(mmul(rhomb_lin, ops[i]), minv(rhomb_lin)))

    T.update(ops=ops, product=product, types=types, code_c=code_c, code_rh=code_rh,
             code_pml=code_pml, type_sum=type_sum, pg_order=[len(pg_signature[p])
                                                               for p in range(32)],
             gen_count=gen_count, lat_p=lat_p, lat_pinv=lat_pinv, lat_s=lat_s,
             group_pg=group_pg, group_lat=group_lat, group_ops=group_ops,
             group_cml_gens=group_cml_gens, order=order, choice=choice,
             hall_symbol=hall_symbol, default_hall=default_hall, ml_hall=ml_hall,
             set_pair=set_pair, numbers=numbers)

    # Setting generators (each setting's cell).
    set_gens = {}
    for h in order:
        n = sg_type(h)["number"]
        fam_lo = 48 if 143 <= n <= 194 else 0
        a = set_pair[h]
        codes = code_rh if choice[h] == "R" else code_c
        out = []
        for w, i in group_cml_gens[n]:
            wk = aconj(a, w)
            c = op_code(wk[0])
            check(c != 0, "generator of %d:%s encodes" % (n, choice[h]))
            j = [k for k in range(fam_lo, fam_lo + 24 if fam_lo else 48) if codes[k] == c]
            check(len(j) == 1, "generator of %d:%s named" % (n, choice[h]))
            out.append((aff(wk[0], fold(wk[1])), j[0]))
        set_gens[h] = out
    T["set_gens"] = set_gens

    # Wyckoff positions of every setting, in pml.
    lib = wyckoff_library()
    wyck = {}
    for h in order:
        n = sg_type(h)["number"]
        li = group_lat[n]
        to_pml = amul((lat_pinv[li], (Fr(0), Fr(0), Fr(0))), ainv(set_pair[h]))
        recs = []
        for mult, point, dirs, sym in wyckoff_positions(lib, h):
            p0 = fold(tuple(a + b for a, b in zip(mvec(to_pml[0], point), to_pml[1])))
            ds = []
            for d in dirs:
                if all(x == 0 for x in d):
                    ds.append(None)
                else:
                    dp = mvec(to_pml[0], d)
                    check(all(x.denominator == 1 for x in dp), "direction integral in pml")
                    ds.append(dp)
            recs.append({"mult": mult, "p0": p0, "dirs": ds, "sym": sym, "point": point,
                         "sdirs": dirs})
        wyck[h] = recs
    for n in range(1, 231):
        counts = set(len(wyck[h]) for h in numbers[n])
        check(len(counts) == 1, "same number of positions in every setting of %d" % n)
        for h in numbers[n]:
            syms = [site_symbol_class(r["sym"]) for r in wyck[h]]
            check(syms == [site_symbol_class(r["sym"]) for r in wyck[default_hall[n]]],
                  "same site symmetries in every setting of %d" % n)
            per_cell = [Fr(r["mult"], len(spglib_ops(h))) for r in wyck[h]]
            check(per_cell == [Fr(r["mult"], len(spglib_ops(default_hall[n])))
                               for r in wyck[default_hall[n]]],
                  "same multiplicities per primitive cell in every setting of %d" % n)
    check(sum(len(wyck[default_hall[n]]) for n in range(1, 231)) == NWYCK, "1731 positions")
    check(max(len(wyck[h]) for h in order) <= 27, "at most 27 positions")
    T["wyck"] = wyck
    return T


def axes_label(n, ch):
    if 3 <= n <= 15:
        axis = ch.rstrip("123")
        return {"b": "a(b)c", "-b": "c(-b)a", "c": "ab(c)", "-c": "ba(-c)", "a": "(a)bc",
                "-a": "(-a)cb"}[axis]
    if 16 <= n <= 74:
        perm = ch.lstrip("12")
        return perm if perm else "abc"
    return ""


def setting_axes(n, ch):
    if 3 <= n <= 15:
        return ch.lstrip("-")[0].upper()
    if ch == "R":
        return "R"
    if 143 <= n <= 194:
        return "H"
    return " "


def cell_choice(n, ch):
    if 3 <= n <= 15 and ch[-1] in "123":
        return int(ch[-1])
    return 0


def origin_choice(n, ch):
    if not 3 <= n <= 15 and ch[:1] in ("1", "2"):
        return int(ch[0])
    return 0


def setting_symbols(T, rows, schoen):
    """Blank-free names of at most 10 characters that the look-up resolves to each setting."""
    index_of = {}
    for idx, (hall, num, ext, labels) in enumerate(rows):
        index_of[(num, ext)] = idx
    out = {}
    for h in T["order"]:
        n = sg_type(h)["number"]
        ch = T["choice"][h]
        idx = index_of.get((n, ch))
        check(idx is not None and rows[idx][0].strip() == T["hall_symbol"][h].strip(),
              "engine row of %d:%s" % (n, ch))
        labels = [x for x in re.split(r"[ =\t]+", rows[idx][3]) if x]
        short = labels[0].replace("_", "")
        cands = []
        if 3 <= n <= 15:
            # b unique: the setting's short symbol (P21/n); a or c unique: the full symbol
            # (P1121/b), which matches a label directly.
            full = labels[1].replace("_", "")
            own = "".join(p for p in labels[1].split("_") if p != "1")
            if ch.lstrip("-")[0] == "b":
                cands += [own, full, full + ":" + ch]
            else:
                cands += [full, full + ":" + ch]
        else:
            cands += [short]
            if ch[:1] in ("1", "2"):
                cands.append(short + ":" + ch[0])
            cands.append(short + ":" + ch)
        name = None
        for c in cands:
            if len(c) <= 10 and " " not in c and find_setting(c, rows, schoen) == idx:
                name = c
                break
        check(name is not None, "no setting symbol for %d:%s (tried %r)" % (n, ch, cands))
        if h == T["default_hall"][n]:
            check(name == short, "default symbol of %d is %r" % (n, name))
        out[h] = name
    return out


# ---------------------------------------------------------------------------------------
# Array layout and packing.

SPACE_ARRAYS = [
    # (name, element, count)
    ("point_op_matrix", "i4", 3 * 3 * 72),
    ("lattice_frame_matrix", "i4", 3 * 3 * 4 * 14),
    ("unused03", "i4", 540),
    ("unused04", "i4", 504),
    ("point_op_type", "i4", 72),
    ("point_group_type_sum", "i4", 32),
    ("unused07", "i4", 4140),
    ("unused08", "i4", 504),
    ("setting_pair", "i4", 4 * 4 * 2 * 230 * 8),
    ("setting_inter_pair", "i4", 4 * 4 * 2 * 800),
    ("point_op_code_c", "i4", 72),
    ("point_op_code_rhombohedral", "i4", 72),
    ("point_op_code_named", "i4", 72 * 14 * 4),
    ("unused14", "i4", 72),
    ("unused15", "i2", 230),
    ("setting_group", "i2", 800),
    ("current_setting", "i2", 230),
    ("setting_count", "i2", 1),
    ("first_operation", "i2", 230),
    ("first_generator", "i2", 230 * 5),
    ("setting_first_generator", "i2", 800),
    ("group_point_group", "i1", 230),
    ("group_lattice", "i1", 230),
    ("operation_record", "i1", 5 * 7000),
    ("setting_flag", "i1", 800),
    ("setting_origin_choice", "i1", 800),
    ("setting_cell_choice", "i1", 800),
    ("point_op_product", "i1", 72 * 72),
    ("unused29", "i1", 72),
    ("point_group_order", "i1", 32),
    ("unused31", "i1", 160),
    ("point_group_generator_count", "i1", 32),
    ("unused33", "i1", 14),
    ("unused34", "i1", 14),
    ("unused35", "i1", 448),
    ("lattice_frame_scale", "i1", 2 * 14),
    ("unused37", "i1", 30),
    ("unused38", "i1", 28),
    ("unused39", "i1", 230),
    ("unused40", "i1", 28),
    ("unused41", "a6", 72),
    ("point_group_schoenflies", "a4", 32),      # not read by the program
    ("lattice_label", "a2", 14),
    ("unused44", "a1", 112),
    ("group_symbol", "a8", 230),
    ("lattice_symbol", "a3", 14),               # not read by the program
    ("setting_symbol", "a10", 800),
    ("setting_hall_symbol", "a19", 800),        # not read by the program
    ("setting_axes", "a1", 800),
    ("point_group_symbol", "a5", 32),           # not read by the program
    ("unused51", "a10", 230),
    ("unused52", "a10", 230),
    ("unused53", "a3", 72),
    ("unused54", "a8", 72),
    ("unused55", "a8", 72),
    ("setting_pair_name", "a6", 2 * 8),
    ("named_frame_name", "a6", 4),
    ("generator_frame_name", "a6", 5),
    ("setting_first_wyckoff", "i2", 800),
    ("setting_wyckoff_record", "i1", 16 * 5400),
    ("setting_axes_label", "a6", 800),
    ("unused62", "i1", 32),
    ("unused63", "i1", 32),
    ("unused64", "i1", 256),
]

WYCKOFF_ARRAYS = [
    ("unused01", "i4", 4777),
    ("unused02", "i4", 44000),
    ("first_wyckoff", "i2", 230),
    ("unused04", "i2", 32),
    ("unused05", "i2", 2163),
    ("unused06", "i2", 61000),
    ("unused07", "i2", 384),
    ("wyckoff_count", "i1", 230),
    ("wyckoff_record", "i1", 16 * 1731),
    ("wyckoff_site_point_group", "i1", 1731),
    ("point_group_element_list", "i1", 48 * 152),
    ("unused12", "i1", 32),
    ("unused13", "i1", 44000),
    ("unused14", "i1", 61000),
    ("first_element_list", "i2", 32),
    ("element_list_count", "i1", 32),
    ("unused17", "i1", 192),
    ("unused18", "i1", 2736),
    ("wyckoff_site_symbol", "a5", 1731),        # not read by the program
    ("unused20", "a4", 384),
]

INT_FORMAT = {"i4": ("<i", 4), "i2": ("<h", 2), "i1": ("<b", 1)}


def element_size(kind):
    return INT_FORMAT[kind][1] if kind in INT_FORMAT else int(kind[1:])


def pack(layout, values, total):
    out = bytearray()
    for name, kind, count in layout:
        vals = values.get(name)
        if kind in INT_FORMAT:
            fmt, size = INT_FORMAT[kind]
            if vals is None:
                vals = [0] * count
            check(len(vals) <= count, "%s has %d of %d entries" % (name, len(vals), count))
            vals = list(vals) + [0] * (count - len(vals))
            lo, hi = -(1 << (8 * size - 1)), (1 << (8 * size - 1)) - 1
            for v in vals:
                check(isinstance(v, int) and lo <= v <= hi, "%s value %r" % (name, v))
            out += struct.pack("<%d%s" % (count, fmt[1]), *vals)
        else:
            width = int(kind[1:])
            if vals is None:
                vals = []
            check(len(vals) <= count, "%s has %d of %d entries" % (name, len(vals), count))
            vals = list(vals) + [""] * (count - len(vals))
            for v in vals:
                check(len(v) <= width and v.isascii(), "%s text %r" % (name, v))
                out += v.ljust(width).encode("ascii")
    check(len(out) == total, "payload of %d bytes, want %d" % (len(out), total))
    check(sum(count * element_size(kind) for _, kind, count in layout) == total, "layout")
    return bytes(struct.pack("<I", len(out)) + out + struct.pack("<I", len(out)))


def unpack(layout, blob):
    """The arrays of a table file, flat, as the program reads them."""
    n = struct.unpack_from("<I", blob, 0)[0]
    check(struct.unpack_from("<I", blob, 4 + n)[0] == n and len(blob) == n + 8, "framing")
    pos = 4
    res = {}
    for name, kind, count in layout:
        if kind in INT_FORMAT:
            fmt, size = INT_FORMAT[kind]
            res[name] = list(struct.unpack_from("<%d%s" % (count, fmt[1]), blob, pos))
            pos += size * count
        else:
            width = int(kind[1:])
            res[name] = [blob[pos + i * width:pos + (i + 1) * width].decode("ascii")
                         for i in range(count)]
            pos += width * count
    return res


def rec_of(a, ipt0):
    """Operation record (t1, t2, t3, d, ipt) of affine a with 0-based point index."""
    return list(rational_vector(a[1])) + [ipt0 + 1]


def values(T, symbols):
    ops = T["ops"]
    order = T["order"]
    kpos = {h: k for k, h in enumerate(order)}          # 0-based setting index
    S = {}
    S["point_op_matrix"] = [int(ops[i][r][c]) for i in range(72) for c in range(3)
                            for r in range(3)]
    lfm = []
    for li in range(14):
        s = T["lat_s"][li]
        p, pinv = T["lat_p"][li], T["lat_pinv"][li]
        for m in (pinv, mscale(p, s), mscale(p, s), pinv):
            lfm += [int(m[r][c]) for c in range(3) for r in range(3)]
    S["lattice_frame_matrix"] = lfm
    S["point_op_type"] = T["types"]
    S["point_group_type_sum"] = T["type_sum"]
    S["point_op_code_c"] = T["code_c"]
    S["point_op_code_rhombohedral"] = T["code_rh"]
    named = []
    for j in range(4):
        for li in range(14):
            named += T["code_pml"][li] if j == 0 else [0] * 72
    S["point_op_code_named"] = named

    # Operation records: per group its cosets, its cml generators, then each setting's.
    records = []
    first_op, first_gen, set_first_gen = {}, {}, {}
    for n in range(1, 231):
        first_op[n] = len(records) + 1
        records += [rec_of(a, i) for a, i in T["group_ops"][n]]
        first_gen[n] = len(records) + 1
        records += [rec_of(a, i) for a, i in T["group_cml_gens"][n]]
        for h in order:
            if sg_type(h)["number"] == n:
                set_first_gen[h] = len(records) + 1
                records += [rec_of(a, i) for a, i in T["set_gens"][h]]
    check(len(records) <= MAX_OPREC, "%d operation records" % len(records))
    S["operation_record"] = [v for r in records for v in r]
    S["first_operation"] = [first_op[n] for n in range(1, 231)]
    fg = []
    for col in range(5):
        for n in range(1, 231):
            fg.append(set_first_gen[T["default_hall"][n]] if col == 1 else first_gen[n])
    S["first_generator"] = fg
    S["setting_first_generator"] = [set_first_gen[h] for h in order]

    group_of = {h: sg_type(h)["number"] for h in order}
    S["setting_group"] = [group_of[h] for h in order]
    S["current_setting"] = [kpos[T["default_hall"][n]] + 1 for n in range(1, 231)]
    S["setting_count"] = [len(order)]
    S["group_point_group"] = [T["group_pg"][n] + 1 for n in range(1, 231)]
    S["group_lattice"] = [T["group_lat"][n] + 1 for n in range(1, 231)]
    S["setting_flag"] = [1 if T["default_hall"][group_of[h]] == h else 0 for h in order]
    S["setting_origin_choice"] = [origin_choice(group_of[h], T["choice"][h]) for h in order]
    S["setting_cell_choice"] = [cell_choice(group_of[h], T["choice"][h]) for h in order]
    S["point_op_product"] = [0 if T["product"][i][j] is None else T["product"][i][j] + 1
                             for j in range(72) for i in range(72)]
    S["point_group_order"] = T["pg_order"]
    S["point_group_generator_count"] = T["gen_count"]
    S["lattice_frame_scale"] = [s for li in range(14) for s in (T["lat_s"][li],) * 2]
    S["point_group_schoenflies"] = SCHOENFLIES_PG
    S["lattice_label"] = [l[0] for l in LATTICES]
    S["group_symbol"] = [symbols[T["default_hall"][n]] for n in range(1, 231)]
    S["lattice_symbol"] = [l[1] for l in LATTICES]
    S["setting_symbol"] = [symbols[h] for h in order]
    S["setting_hall_symbol"] = [T["hall_symbol"][h] for h in order]
    S["setting_axes"] = [setting_axes(group_of[h], T["choice"][h]) for h in order]
    S["point_group_symbol"] = POINT_GROUPS
    S["setting_axes_label"] = [axes_label(group_of[h], T["choice"][h]) for h in order]

    ident = homogeneous((IDENT, (Fr(0),) * 3))
    pairs = []
    for slot in range(8):
        for n in range(1, 231):
            if slot == 0:
                a = T["set_pair"][T["default_hall"][n]]
            elif slot == 4:
                li = T["group_lat"][n]
                a = (T["lat_pinv"][li], (Fr(0),) * 3)
            else:
                pairs += ident + ident
                continue
            pairs += homogeneous(a) + homogeneous(ainv(a))
    S["setting_pair"] = pairs
    inter = []
    for h in order:
        a = T["set_pair"][h]
        inter += homogeneous(a) + homogeneous(ainv(a))
    S["setting_inter_pair"] = inter
    names = [("cml", "cinter"), ("", ""), ("", ""), ("", ""), ("cml", "pml"), ("", ""),
             ("", ""), ("", "")]
    S["setting_pair_name"] = [x for pair in names for x in pair]
    S["named_frame_name"] = ["pml", "", "", ""]
    S["generator_frame_name"] = ["cml", "cinter", "", "", ""]

    # Wyckoff records.
    def wrec(r):
        out = list(rational_vector(r["p0"]))
        for d in r["dirs"]:
            out += [0, 0, 0, 0] if d is None else [int(x) for x in d] + [1]
        return out

    setw = []
    set_first_w = []
    for h in order:
        set_first_w.append(len(setw) + 1)
        setw += [wrec(r) for r in T["wyck"][h]]
    check(len(setw) <= MAX_SET_WYCK, "%d setting Wyckoff records" % len(setw))
    S["setting_first_wyckoff"] = set_first_w
    S["setting_wyckoff_record"] = [v for r in setw for v in r]

    W = {}
    first_w, count_w, recs_w, site_pg, site_sym = [], [], [], [], []
    for n in range(1, 231):
        h = T["default_hall"][n]
        first_w.append(len(recs_w) + 1)
        count_w.append(len(T["wyck"][h]))
        for r in T["wyck"][h]:
            recs_w.append(wrec(r))
            site_pg.append(POINT_GROUPS.index(site_symbol_class(r["sym"])) + 1)
            site_sym.append(r["sym"] if len(r["sym"]) <= 5 else "")
    W["first_wyckoff"] = first_w
    W["wyckoff_count"] = count_w
    W["wyckoff_record"] = [v for r in recs_w for v in r]
    W["wyckoff_site_point_group"] = site_pg
    W["wyckoff_site_symbol"] = site_sym
    el = []
    for s in T["element_lists"]:
        el += [i + 1 for i in s] + [0] * (48 - len(s))
    W["point_group_element_list"] = el
    W["first_element_list"] = T["first_element_list"]
    W["element_list_count"] = T["element_list_count"]
    return S, W


# ---------------------------------------------------------------------------------------
# Checks that run the program's own table algorithms on the packed files.

class Tables:
    """Read-back arrays with the program's 1-based accessors."""

    def __init__(self, s, w):
        self.s = s
        self.w = w

    def pair(self, g, slot, fb):
        base = 16 * ((fb - 1) + 2 * ((g - 1) + 230 * (slot - 1)))
        return self.s["setting_pair"][base:base + 16]

    def inter_replace(self, k):
        s, w = self.s, self.w
        g = s["setting_group"][k - 1]
        s["current_setting"][g - 1] = k
        s["first_generator"][(g - 1) + 230] = s["setting_first_generator"][k - 1]
        for fb in (1, 2):
            dst = 16 * ((fb - 1) + 2 * (g - 1))
            src = 16 * ((fb - 1) + 2 * (k - 1))
            s["setting_pair"][dst:dst + 16] = s["setting_inter_pair"][src:src + 16]
        for i in range(w["wyckoff_count"][g - 1]):
            src = 16 * (s["setting_first_wyckoff"][k - 1] + i - 1)
            dst = 16 * (w["first_wyckoff"][g - 1] + i - 1)
            w["wyckoff_record"][dst:dst + 16] = s["setting_wyckoff_record"][src:src + 16]

    def record(self, idx):
        return self.s["operation_record"][5 * (idx - 1):5 * idx]

    def ops_of(self, g):
        n = self.s["point_group_order"][self.s["group_point_group"][g - 1] - 1]
        f = self.s["first_operation"][g - 1]
        return [self.record(f + i) for i in range(n)]

    def identity_op(self, g):
        return 49 if 143 <= g <= 194 else 1

    def code_for(self, g, frame, ipt):
        s = self.s
        k = s["current_setting"][g - 1]
        if frame == "cinter" and s["setting_axes"][k - 1] == "R":
            return s["point_op_code_rhombohedral"][ipt - 1]
        if frame.startswith("c"):
            return s["point_op_code_c"][ipt - 1]
        names = [x.rstrip() for x in s["named_frame_name"]]
        check(frame in names, "named frame %s" % frame)
        j = names.index(frame)
        lat = s["group_lattice"][g - 1]
        return s["point_op_code_named"][(ipt - 1) + 72 * ((lat - 1) + 14 * j)]

    def op_to_mat(self, g, frame, rec):
        code = self.code_for(g, frame, rec[4])
        check(code != 0, "code 0 for op %d in %s of %d" % (rec[4], frame, g))
        d = rec[3]
        m = [[0] * 4 for _ in range(4)]
        for c in range(3):
            for r in range(3):
                m[r][c] = (code // 3 ** (3 * c + r) % 3 - 1) * d
            m[c][3] = rec[c]
        m[3][3] = d
        return m

    def mat_to_op(self, g, frame, m):
        d = m[3][3]
        v = reduc2([m[0][3], m[1][3], m[2][3], d])
        code = 0
        for c in range(3):
            for r in range(3):
                if m[r][c] % d:
                    return None
                q = m[r][c] // d
                if q not in (-1, 0, 1):
                    return None
                code += (q + 1) * 3 ** (3 * c + r)
        lo = self.identity_op(g)
        for ipt in range(lo, lo + (24 if lo == 49 else 48)):
            if self.code_for(g, frame, ipt) == code:
                return v + [ipt]
        return None

    def slot(self, name, lo, hi, whole):
        names = self.s["setting_pair_name"]
        for k in range(lo, hi + 1):
            nm = names[1 + 2 * (k - 1)].rstrip()
            if (nm == name) if whole else (nm[1:] == name[1:]):
                return k
        fail("frame %s has no slot" % name)

    def mat_change(self, g, f1, f2, m):
        def pair(k):
            return tomat(self.pair(g, k, 1)), tomat(self.pair(g, k, 2))
        if f1.startswith("p"):
            a, b = pair(self.slot(f1, 5, 8, True))
            m = mm4(mm4(b, m), a)
        if f1[1:] != "ml":
            a, b = pair(self.slot(f1, 1, 4, False))
            m = mm4(mm4(b, m), a)
        if f2[1:] != "ml":
            a, b = pair(self.slot(f2, 1, 4, False))
            m = mm4(mm4(a, m), b)
        if f2.startswith("p"):
            a, b = pair(self.slot(f2, 5, 8, True))
            m = mm4(mm4(a, m), b)
        return m

    def op_change(self, g, f1, f2, rec):
        r = self.mat_to_op(g, f2, self.mat_change(g, f1, f2, self.op_to_mat(g, f1, rec)))
        check(r is not None, "op %r of %d not expressible in %s" % (rec, g, f2))
        return r

    def get_generators(self, g, frame):
        s = self.s
        c = "c" + frame[1:]
        names = [x.rstrip() for x in s["generator_frame_name"]]
        check(c in names, "generator frame %s" % c)
        i = names.index(c)
        f = s["first_generator"][(g - 1) + 230 * i]
        count = s["point_group_generator_count"][s["group_point_group"][g - 1] - 1]
        recs = [self.record(f + j) for j in range(count)]
        if frame.startswith("p"):
            out = []
            for r in recs:
                r = self.op_change(g, c, frame, r)
                out.append(reduc1(reduc2(r[:4])) + [r[4]])
            recs = out
        return recs

    def vrot(self, lat, ipt, v):
        s = self.s
        mats = []
        for m in range(2):
            base = 9 * (m + 4 * (lat - 1))
            e = s["lattice_frame_matrix"][base:base + 9]
            mats.append([[e[r + 3 * c] for c in range(3)] for r in range(3)])
        e = s["point_op_matrix"][9 * (ipt - 1):9 * ipt]
        rot = [[e[r + 3 * c] for c in range(3)] for r in range(3)]
        x = imv(mats[0], imv(rot, imv(mats[1], v[:3])))
        return reduc2(x + [s["lattice_frame_scale"][2 * (lat - 1)] * v[3]])

    def wyckoff_record(self, g, w):
        i = self.w["first_wyckoff"][g - 1] + w - 1
        r = self.w["wyckoff_record"][16 * (i - 1):16 * i]
        return [r[4 * j:4 * j + 4] for j in range(4)]

    def site_elements(self, g, w):
        s = self.s
        rec = self.wyckoff_record(g, w)
        rec = [v[:3] + [v[3] or 1] for v in rec]
        p0 = rec[0]
        lat = s["group_lattice"][g - 1]
        members = []
        for op in self.ops_of(g):
            rp = self.vrot(lat, op[4], p0)
            f = vsub(p0, rp)
            diff = vsub(f, op[:4])
            if diff[3] != 1:
                continue
            if any(any(x for x in d[:3]) and self.vrot(lat, op[4], d)[:3] != d[:3]
                   for d in rec[1:]):
                continue
            members.append(f + [op[4]])
        spg = self.w["wyckoff_site_point_group"][self.w["first_wyckoff"][g - 1] + w - 2]
        h = s["point_group_order"][spg - 1]
        check(len(members) == h, "site group of %d position %d: %d members, order %d"
              % (g, w, len(members), h))
        fl = self.w["first_element_list"][spg - 1]
        ipts = set(m[4] for m in members)
        for li in range(fl, fl + self.w["element_list_count"][spg - 1]):
            lst = self.w["point_group_element_list"][48 * (li - 1):48 * li]
            if ipts <= set(lst[:h]):
                return sorted(members, key=lambda m: lst.index(m[4]))
        fail("no element list fits the site group of %d position %d" % (g, w))

    def orbit(self, g, w):
        s = self.s
        rec = self.wyckoff_record(g, w)
        rec = [v[:3] + [v[3] or 1] for v in rec]
        elems = self.site_elements(g, w)
        ops = self.ops_of(g)
        covered = [False] * len(ops)
        reps = []
        for k, op in enumerate(ops):
            if covered[k]:
                continue
            reps.append(op)
            for e in elems:
                p = s["point_op_product"][(op[4] - 1) + 72 * (e[4] - 1)]
                j = [i for i, o in enumerate(ops) if o[4] == p]
                check(len(j) == 1 and not covered[j[0]], "cosets of %d position %d" % (g, w))
                covered[j[0]] = True
        check(len(ops) == len(reps) * len(elems), "coset count of %d position %d" % (g, w))
        lat = s["group_lattice"][g - 1]
        orbit = [rec]
        for r in reps[1:]:
            m = [self.vrot(lat, r[4], v) for v in rec]
            m[0] = vadd(m[0], r[:4])
            orbit.append(m)
        return orbit

    def xyz_change(self, g, f1, f2, p, vector=False):
        r = self.op_change(g, f1, f2, p[:4] + [self.identity_op(g)])
        v = r[:4]
        if not vector:
            inv = 25 if self.identity_op(g) == 1 else 61
            q = self.op_change(g, f1, f2, [0, 0, 0, 1, inv])
            v = vadd(v, q[:3] + [2 * q[3]])
        return v


def reduc2(v):
    v = list(v)
    check(v[3] != 0, "zero denominator")
    if v[3] < 0:
        v = [-x for x in v]
    g = 0
    for x in v:
        g = gcd(g, x)
    return [x // g for x in v]


def reduc1(v):
    d = v[3]
    check(d > 0, "reduc1 denominator")
    return [x % d for x in v[:3]] + [d]


def vadd(u, v):
    return reduc2([u[0] * v[3] + u[3] * v[0], u[1] * v[3] + u[3] * v[1],
                   u[2] * v[3] + u[3] * v[2], u[3] * v[3]])


def vsub(u, v):
    return vadd(u, [v[0], v[1], v[2], -v[3]])


def imv(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]


def tomat(flat):
    return [[flat[r + 4 * c] for c in range(4)] for r in range(4)]


def mm4(x, y):
    z = [[sum(x[i][k] * y[k][j] for k in range(4)) for j in range(4)] for i in range(4)]
    if z[3][3] < 0:
        z = [[-e for e in row] for row in z]
    g = 0
    for row in z:
        for e in row:
            g = gcd(g, e)
    return [[e // g for e in row] for row in z]


def fr_vec(v):
    return tuple(Fr(x, v[3]) for x in v[:3])


def self_check(T, S, W, space_blob, wyck_blob):
    tab = Tables(unpack(SPACE_ARRAYS, space_blob), unpack(WYCKOFF_ARRAYS, wyck_blob))
    s = tab.s
    check(s["setting_count"][0] == NSETTINGS, "setting count")
    order = T["order"]
    # The file holds every group in its default setting: making it current changes nothing.
    before = (list(s["current_setting"]), list(s["first_generator"]), list(s["setting_pair"]),
              list(tab.w["wyckoff_record"]))
    for g in range(1, 231):
        tab.inter_replace(s["current_setting"][g - 1])
    check(before == (s["current_setting"], s["first_generator"], s["setting_pair"],
                     tab.w["wyckoff_record"]), "the file's current settings are the defaults")
    u = (Fr(1, 97), Fr(2, 89), Fr(3, 83))
    default_checked = {}
    for g in range(1, 231):
        # Generators: in the group, generating it, integral in the lattice's frame.
        ops = tab.ops_of(g)
        check(ops[0][:4] == [0, 0, 0, 1] and ops[0][4] == tab.identity_op(g), "identity first")
        by_ipt = {o[4]: o for o in ops}
        check(len(by_ipt) == len(ops), "one record per point operation in %d" % g)
        gens = tab.get_generators(g, "pml")
        lat = s["group_lattice"][g - 1]
        for gen in gens:
            check(gen[4] in by_ipt, "generator of %d is a group operation" % g)
            check(vsub(gen[:4], by_ipt[gen[4]][:4])[3] == 1, "generator translation of %d" % g)
            base = 9 * 4 * (lat - 1)
            l1 = [[s["lattice_frame_matrix"][base + r + 3 * c] for c in range(3)]
                  for r in range(3)]
            l2 = [[s["lattice_frame_matrix"][base + 9 + r + 3 * c] for c in range(3)]
                  for r in range(3)]
            e = s["point_op_matrix"][9 * (gen[4] - 1):9 * gen[4]]
            rot = [[e[r + 3 * c] for c in range(3)] for r in range(3)]
            rt = [[sum(l1[i][a] * rot[a][b] * l2[b][j] for a in range(3) for b in range(3))
                   for j in range(3)] for i in range(3)]
            sc = s["lattice_frame_scale"][2 * (lat - 1)]
            check(all(x % sc == 0 for row in rt for x in row), "generator integral in pml")
        group = {tab.identity_op(g)}
        changed = True
        while changed:
            changed = False
            for a in list(group):
                for gen in gens:
                    p = s["point_op_product"][(a - 1) + 72 * (gen[4] - 1)]
                    if p not in group:
                        group.add(p)
                        changed = True
        check(group == set(by_ipt), "generators of %d generate its point group" % g)
        tsum = sum(s["point_op_type"][o[4] - 1] for o in ops)
        check(s["point_group_type_sum"][s["group_point_group"][g - 1] - 1] == tsum,
              "type sum of %d" % g)

    for k, h in enumerate(order, 1):
        g = s["setting_group"][k - 1]
        saved = (list(s["current_setting"]), list(s["first_generator"]),
                 list(s["setting_pair"]), list(tab.w["wyckoff_record"]))
        tab.inter_replace(k)
        # Operations rebuilt through the setting pairs equal spglib's.
        basis = [fr_vec(tab.xyz_change(g, "pml", "cinter", list(e), vector=True))
                 for e in ((1, 0, 0, 1), (0, 1, 0, 1), (0, 0, 1, 1))]
        cent = centring_vectors(basis)
        mine = set()
        for o in tab.ops_of(g):
            r = tab.op_change(g, "pml", "cinter", o)
            m = tab.op_to_mat(g, "cinter", r)
            rot = mat([[Fr(m[i][j], m[3][3]) for j in range(3)] for i in range(3)])
            t = fr_vec(r)
            for c in cent:
                mine.add((rot, fold(tuple(a + b for a, b in zip(t, c)))))
        want = op_set(spglib_ops(h))
        check(mine == set(want), "operations of setting %d (Hall %d) differ from spglib's"
              % (k, h))
        # The setting's generators are the cml generators in its cell.
        cg = tab.get_generators(g, "cml")
        ig = tab.get_generators(g, "cinter")
        for a, b in zip(cg, ig):
            r = tab.op_change(g, "cml", "cinter", a)
            check(r[4] == b[4] and vsub(r[:4], b[:4])[3] == 1, "setting generators of %d" % k)
        # Wyckoff orbits equal spglib's.
        ncent = len(cent)
        for w in range(1, tab.w["wyckoff_count"][g - 1] + 1):
            spos = T["wyck"][h][w - 1]
            orbit = tab.orbit(g, w)
            check(len(orbit) * ncent == spos["mult"],
                  "multiplicity of setting %d position %d" % (k, w))
            pts = set()
            for member in orbit:
                cm = [tab.xyz_change(g, "pml", "cinter", member[0])]
                for d in member[1:]:
                    cm.append(tab.xyz_change(g, "pml", "cinter", d, vector=True))
                x = list(fr_vec(cm[0]))
                for j in range(3):
                    x = [a + u[j] * b for a, b in zip(x, fr_vec(cm[j + 1]))]
                for c in cent:
                    pts.add(fold(tuple(a + b for a, b in zip(x, c))))
            sp = set()
            point = tuple(spos["point"][i] + sum(spos["sdirs"][j][i] * u[j] for j in range(3))
                          for i in range(3))
            for wop in spglib_ops(h):
                sp.add(fold(tuple(a + b for a, b in zip(mvec(wop[0], point), wop[1]))))
            check(pts == sp, "orbit of setting %d position %d differs from spglib's" % (k, w))
            if h == T["default_hall"][g]:
                default_checked[(g, w)] = spos["mult"]
        s["current_setting"], s["first_generator"], s["setting_pair"] = saved[:3]
        tab.w["wyckoff_record"] = saved[3]
    check(len(default_checked) == NWYCK, "default positions checked")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--outdir", default=os.path.join(root, "data"))
    args = ap.parse_args()

    T = build(root)
    rows, schoen = engine_rows(root)
    symbols = setting_symbols(T, rows, schoen)
    S, W = values(T, symbols)
    space_blob = pack(SPACE_ARRAYS, S, SPACE_BYTES)
    wyck_blob = pack(WYCKOFF_ARRAYS, W, WYCKOFF_BYTES)
    self_check(T, S, W, space_blob, wyck_blob)

    os.makedirs(args.outdir, exist_ok=True)
    for name, blob in (("data_space.bin", space_blob), ("data_wyckoff.bin", wyck_blob)):
        with open(os.path.join(args.outdir, name), "wb") as f:
            f.write(blob)


if __name__ == "__main__":
    main()
