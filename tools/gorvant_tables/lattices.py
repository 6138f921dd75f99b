"""The 14 lattices: their symbols, axes family and the primitive basis of their centring."""

from fractions import Fraction as Fr

from .base import check
from .rational import fold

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
