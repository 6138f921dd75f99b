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
- spglib's site-symmetry database (ctypes, see sources.wyckoff_positions): representative
  point, free directions, multiplicity and site-symmetry symbol of every Wyckoff position.
- symmetry/sgnametab.cpp: the labels and extensions the program's space-group look-up
  matches; each setting symbol is checked to resolve to its own setting.

The code is in the package gorvant_tables/ beside this file, one module per concept (its
__init__.py lists them). File framing and array order are fixed by the program; see
SPACE_ARRAYS and WYCKOFF_ARRAYS in gorvant_tables/layout.py for every array, its element
type and dimensions. Multi-dimensional arrays are written with the first index varying
fastest; all indices are 1-based.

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
import os
import sys

try:
    import gemmi  # noqa: F401
    import spglib  # noqa: F401
except ImportError as err:
    sys.exit("gen_gorvant_tables.py: needs Debian's python3-spglib and python3-gemmi "
             "(run with /usr/bin/python3): %s" % err)

from gorvant_tables.base import SPACE_BYTES, WYCKOFF_BYTES
from gorvant_tables.build import build
from gorvant_tables.emit import values
from gorvant_tables.layout import SPACE_ARRAYS, WYCKOFF_ARRAYS, pack, unpack
from gorvant_tables.lookup import engine_rows, setting_symbols
from gorvant_tables.selfcheck import self_check

# Read back by tests/shell/gorvant_tables_regen.sh.
__all__ = ["SPACE_ARRAYS", "WYCKOFF_ARRAYS", "unpack"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--outdir", default=os.path.join(root, "data"))
    args = ap.parse_args()

    T = build()
    rows, schoen = engine_rows(root)
    symbols = setting_symbols(T, rows, schoen)
    S, W = values(T, symbols)
    space_blob = pack(SPACE_ARRAYS, S, SPACE_BYTES)
    wyck_blob = pack(WYCKOFF_ARRAYS, W, WYCKOFF_BYTES)
    self_check(T, space_blob, wyck_blob)

    os.makedirs(args.outdir, exist_ok=True)
    for name, blob in (("data_space.bin", space_blob), ("data_wyckoff.bin", wyck_blob)):
        with open(os.path.join(args.outdir, name), "wb") as f:
            f.write(blob)


if __name__ == "__main__":
    main()
