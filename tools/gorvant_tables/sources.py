"""What spglib and gemmi say about the 530 settings: operations, types, changes of basis,
and the Wyckoff positions of spglib's site-symmetry database."""

import ctypes
import functools
import glob
import os
from fractions import Fraction as Fr

import gemmi
import spglib

from .base import check
from .pointops import POINT_GROUPS
from .rational import aff, fold, frac_from_float, mat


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
