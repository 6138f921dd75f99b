"""The modules of tools/gen_gorvant_tables.py, the generator of gorvant's table files.

base        failure reporting and the files' fixed sizes
rational    exact rational matrices and affine maps
pointops    the 72 point operations, their codes, the 32 point groups
lattices    the 14 lattices and their primitive bases
sources     spglib's and gemmi's settings, operations and Wyckoff positions
choices     what a setting's choice string says (axes, origin and cell choice)
lookup      the program's space-group look-up, mirrored to pick each setting's symbol
build       every fact of the tables, step by step, from the sources
layout      the arrays of both files and their packing
emit        the arrays' values from the built facts
readback    the program's table algorithms on the packed arrays
selfcheck   the packed files checked against spglib through those algorithms
"""
