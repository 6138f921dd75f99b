#!/usr/bin/python3
# Every H-M symbol of gemmi's space-group table with the number of operations gemmi gives it
# (the positions of one general atom in the cell), for the test that imports each symbol from a
# CIF without operator lines (tests/unit/test_hmsymbols.cpp). The table's own names of a setting
# with its origin moved ("I 2 3a", "P 21212(a)") name no symbol outside that table and are left
# out. Each symbol gets a cell of its crystal system (rhombohedral axes for the ":R" settings,
# the unique axis of a monoclinic one). Writes tests/data/symbols/hm_gemmi.tsv (symbol, count
# and the six cell parameters, tab-separated), or the file given.
# Run with /usr/bin/python3 (Debian's python3-gemmi).
import os
import sys

import gemmi

CELLS = {
    'triclinic': '5.1 6.2 7.3 80 95 105',
    'orthorhombic': '5.1 6.2 7.3 90 90 90',
    'tetragonal': '5.1 5.1 7.3 90 90 90',
    'trigonal': '5.1 5.1 7.3 90 90 120',
    'hexagonal': '5.1 5.1 7.3 90 90 120',
    'cubic': '5.1 5.1 5.1 90 90 90',
}
MONOCLINIC = {'a': '5.1 6.2 7.3 100 90 90', 'b': '5.1 6.2 7.3 90 100 90', 'c': '5.1 6.2 7.3 90 90 100'}
RHOMBOHEDRAL = '5.1 5.1 5.1 80 80 80'

ORIGIN_SHIFT_NAMES = {'P 21212(a)', 'C 2 2 21a)', 'C 2 2 2a', 'F 2 2 2a', 'I 2 2 2a', 'P 42 21 2a', 'I 2 3a'}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'tests', 'data', 'symbols', 'hm_gemmi.tsv')
    rows = ['# H-M symbol of gemmi\'s space-group table (xhm) and the number of its operations, a cell; made by '
            'tools/gen_hm_gemmi.py']
    for sg in gemmi.spacegroup_table():
        name = sg.xhm()
        if name in ORIGIN_SHIFT_NAMES:
            continue
        system = sg.crystal_system_str()
        if system == 'monoclinic':
            # The full symbol names the unique axis by the place of its one entry other than 1.
            parts = sg.hm.split()
            axes = [k for k in range(1, len(parts)) if parts[k] != '1']
            cell = MONOCLINIC['abc'[axes[0] - 1] if len(parts) == 4 and len(axes) == 1 else 'b']
        elif sg.ext == 'R':
            cell = RHOMBOHEDRAL
        else:
            cell = CELLS[system]
        rows.append('%s\t%d\t%s' % (name, len(sg.operations()), cell.replace(' ', '\t')))
    with open(out, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
