#!/usr/bin/python3
# Hall symbols that end in a change of basis, "-P 2ybc (x-z,y,z)": every setting of the table
# under a few changes of basis (other axes, an origin moved), built by the engine (vxprobe sg
# --each) and by gemmi (symops_from_hall). Where the engine builds the group, its operations are
# gemmi's; where it builds none, the group is in no setting of the table (gemmi finds none).
import os
import subprocess
import sys
import tempfile

import gemmi
import spglib

# The last five are not unimodular: a C or an F cell to a primitive cell of its lattice (on
# other lattices gemmi keeps the operations that stay whole, of a cell smaller than the
# lattice's; where the axes are none of the group, gemmi refuses the symbol), and a cell to
# a larger one, written with fractions for coefficients.
BASES = ['x-z,y,z', 'z,x,y', 'y,x,-z', 'x+y,y,z', 'x+1/4,y,z+1/2', '-x,y-z,-z', 'x+y,-x+y,z',
         '-x+y+z,x-y+z,x+y-z', 'y+z,x+z,x+y', '1/2*x+1/2*y,-1/2*x+1/2*y,z', 'x/2,y,z+1/4']


def key(rot, tr):
    return tuple(int(x) for x in rot), tuple(int(x) % 12 for x in tr)


def main():
    probe = sys.argv[1]
    symbols = []
    for number in range(1, 531):
        hall = spglib.get_spacegroup_type(number)['hall_symbol']
        # A symbol holds one change of basis: settings of an origin shift of their own are
        # left out.
        if '(' in hall:
            continue
        for basis in BASES:
            symbols.append('%s (%s)' % (hall, basis))
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write('\n'.join(symbols) + '\n')
        name = f.name
    try:
        out = subprocess.run([probe, 'sg', '--each', name, '--mode', '1'], capture_output=True, text=True,
                             check=True).stdout.splitlines()
    finally:
        os.unlink(name)
    failed = built = 0
    for symbol, got in zip(symbols, out):
        try:
            ops = gemmi.symops_from_hall(symbol)
        except RuntimeError:
            ops = None
        if ops is None:
            if got.startswith('ops='):
                failed += 1
                print('%s: built, gemmi refuses it' % symbol)
            continue
        want = set()
        for op in ops:
            rot = [x // op.DEN for row in op.rot for x in row]
            want.add(key(rot, [t * 12 // op.DEN for t in op.tran]))
        why = ''
        if got.startswith('ops='):
            built += 1
            mine = set()
            for item in got[4:].split(';'):
                v = [int(x) for x in item.split()]
                mine.add(key(v[:9], v[9:]))
            if mine != want:
                why = '%d operations, gemmi %d' % (len(mine), len(want))
        elif gemmi.find_spacegroup_by_ops(ops) is not None:
            why = 'not built (%s), gemmi: %s' % (got, gemmi.find_spacegroup_by_ops(ops).xhm())
        if why:
            failed += 1
            if failed <= 10:
                print('%s: %s' % (symbol, why))
    if len(out) != len(symbols):
        print('vxprobe gave %d results for %d symbols' % (len(out), len(symbols)))
        failed += 1
    print('%d symbols, %d built, %d failed' % (len(symbols), built, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
