#!/usr/bin/python3
# Hall symbols that end in a change of basis, each written as the only symmetry of a CIF with one
# atom in a general position: the import fills the cell with the positions gemmi's operations of
# the symbol give (gemmi.symops_from_hall). Among them groups on axes the engine's own lists
# cannot hold (a hexagonal cell of 60 degrees: "-P 6 2 (x-y,-x,z)"), whose operations become the
# record's operator lines as a file's own lines of them would, and groups the engine builds in
# the new basis, whose centring is that of the new basis ("C 2 2 (z,x,y)" is A-centred).
# The Space Group dialog takes each Hall symbol as the import does: typed into its Hall field
# (vxprobe new --hall), the same positions; a group no lines can write is refused with its cause.
# Usage: import_hall_basis_gemmi.py VXPROBE
import os
import sys
import tempfile

import gemmi
import numpy
import spglib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from probesteps import Probe  # noqa: E402  every vxprobe command in one process

SYMBOLS = [
    # axes no table setting uses: the operations are kept as lines
    '-P 6 2 (x-y,-x,z)', 'P 6 (x-y,-x,z)', 'P 3 (x-y,-x,z)', '-P 3 2" (x-y,-x,z)',
    ' R 3 2" (x-y,-x,z)', '-C 2yc (x,y,x+z)', 'P 1 (-y,-y+z,x-y+z)', 'P 3* 2 (x,-x-z,y)',
    'P 6 -2c (x-y,-y,-z+1/3)', '-P 2xb (y+z,z+1/4,x+1/4)', 'I -2ya (x,-y+1/2,-x-z+1/3)', '-I 2x (x,-z,-y+z)',
    # changes of basis that are not unimodular: F m -3 m on its primitive rhombohedral cell,
    # C 2/c on its primitive cell
    '-F 4 2 3 (-x+y+z,x-y+z,x+y-z)', '-C 2yc (x+y,-x+y,z)', 'F 2 2 (y+z,x+z,x+y)', '-I 4 2 (y+z,x+z,x+y)',
    # and to a larger cell, with fractions for coefficients (as cctbx writes such a change)
    '-P 4 2 (1/2*x+1/2*y,-1/2*x+1/2*y,z)', '-C 2yc (1/2*x+1/2*y,-1/2*x+1/2*y,z)',
    '-P 2ybc (1/2*x+1/2*y,-1/2*x+1/2*y,z)', 'P 1 (x/2,y,z)', 'P 2 2 (x/2,y,z)',
    'P -2b (y,-x-y,z+1/3)', 'P 2xa (y+z+1/3,y+1/4,-x+1/2)', 'A 2 (-x+1/4,z+1/2,-x+y+1/4)',
    '-I 2ya (y,-x+1/2,x-z+1/2)', 'P 1 (-z+1/3,-x-z+1/3,x+y+z+1/3)', '-P 2xbc (y+z,-y+1/4,x)',
    # the engine builds them in the new basis
    'C 2 2 (z,x,y)', '-C 2 2 (y,z,x)', 'F 2 2 -1d (-y+1/2,-x,-z+1/3)', 'I 2y (-z,y+1/2,x)',
    'P 4n 2n (z,y+1/3,-x)', 'B -2x (y+1/2,x+1/3,z+1/4)', '-B 2b (-y,-x+1/4,z)', 'I 2b 2c 3 (-y+1/4,-x,-z+1/4)',
    'C -2xc (y+1/2,-z,-x+1/2)', 'P 4n 2c -1n (x,y+1/4,-z+1/3)', 'I 2 2 3 (y+1/4,-x+1/3,z)', '-P 2ybc (x-z,y,z)',
]
# Groups whose operations in the new basis have a coefficient 2 (X+2*Y), which no operator line
# holds: the atoms are kept in P1 and the import names the group and the cause.
UNWRITABLE = ['P 61 2 (x+y,-x,z)', '-P 4 2 3 (x+y,y,z)', '-F 4 2 3 (x-y,y,z)', 'P 2 2 (x+y,y,z)',
              'P 2ac 2ab (y,x+y,z+1/2)']
ATOM = (0.1123, 0.2345, 0.3456)


def cif(symbol):
    return ("data_basis\n_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n_cell_angle_alpha 80\n"
            "_cell_angle_beta 95\n_cell_angle_gamma 105\n_symmetry_space_group_name_Hall '%s'\nloop_\n"
            "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
            "Si1 Si %.4f %.4f %.4f\n" % ((symbol,) + ATOM))


def spacegrouptype(symbol):
    """The type of gemmi's operations of the symbol, by spglib (gemmi names only table settings)."""
    ops = gemmi.symops_from_hall(symbol)
    rot = numpy.array([[[x // op.DEN for x in row] for row in op.rot] for op in ops])
    tran = numpy.array([[t / op.DEN for t in op.tran] for op in ops])
    return spglib.get_spacegroup_type_from_symmetry(rot, tran, numpy.eye(3))['number']


def point(xyz):
    return tuple(round(v % 1.0, 4) % 1.0 for v in xyz)


def positions(vx, vlx):
    cell = vx.call(['cell', vlx])[1].splitlines()
    return {point(float(v) for v in line.split()[-3:]) for line in cell[1:] if len(line.split()) >= 5}


def typed(vx, symbol, vlx):
    """File > New with the symbol in the Space Group dialog's Hall field: its messages."""
    err = vx.run(['new', vlx, '--system', 'triclinic', '--cell', '5.1', '6.2', '7.3', '80', '95', '105',
                  '--hall', symbol, '--atom', 'Si1', '14'] + ['%.4f' % v for v in ATOM])
    return [line for line in err.splitlines() if line.startswith('MSG')]


def main():
    probe = sys.argv[1]
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        vx = Probe(tmp, probe)
        for k, symbol in enumerate(SYMBOLS):
            want = {point(op.apply_to_xyz(list(ATOM))) for op in gemmi.symops_from_hall(symbol)}
            name = os.path.join(tmp, '%d.cif' % k)
            with open(name, 'w') as f:
                f.write(cif(symbol))
            vlx = name[:-4] + '.vlx'
            imperr = vx.run(['import', 'cif', name], vlx)
            said = [line for line in imperr.splitlines() if line.startswith('MSG')]
            got = positions(vx, vlx)
            if 'RESULT 1' not in imperr.splitlines() or got != want:
                failed += 1
                print('FAIL: %s: %d positions, gemmi %d; %s' % (symbol, len(got), len(want), ' | '.join(said)))
            elif any('P1 is used' in line or 'assignment failed' in line for line in said):
                failed += 1
                print('FAIL: %s: %s' % (symbol, ' | '.join(said)))
            newvlx = name[:-4] + '.new.vlx'
            said = typed(vx, symbol, newvlx)
            got = positions(vx, newvlx) if os.path.exists(newvlx) else set()
            if got != want:
                failed += 1
                print('FAIL: %s typed in the dialog: %d positions, gemmi %d; %s' % (symbol, len(got), len(want),
                                                                                  ' | '.join(said)))
        for k, symbol in enumerate(UNWRITABLE):
            name = os.path.join(tmp, 'w%d.cif' % k)
            with open(name, 'w') as f:
                f.write(cif(symbol))
            imperr = vx.run(['import', 'cif', name])
            said = [line for line in imperr.splitlines() if line.startswith('MSG')]
            group = spacegrouptype(symbol)
            want = ['MSG [Message] The Hall symbol %s is space group %d on axes whose operations no operator line '
                    'can write - P1 is used' % (symbol.strip(), group)]
            if 'RESULT 1' not in imperr.splitlines() or said != want:
                failed += 1
                print('FAIL: %s: %s' % (symbol, ' | '.join(said)))
            said = typed(vx, symbol, name[:-4] + '.new.vlx')
            want = 'MSG [Message] The Hall symbol %s is space group %d on axes whose operations no operator line ' \
                'can write' % (symbol.strip(), group)
            if said[:1] != [want]:
                failed += 1
                print('FAIL: %s typed in the dialog: %s' % (symbol, ' | '.join(said)))
        vx.close()
        for report in vx.reports:
            failed += 1
            print('FAIL: %s' % report)
    print('%d symbols, %d failed' % (len(SYMBOLS) + len(UNWRITABLE), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
