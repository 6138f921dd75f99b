#!/usr/bin/python3
# The operations a record read by vxprobe import fills its cell with (its lines, centring and
# centre), against gemmi's reading of the same CIF file: the operator lines of the file, or,
# with --hall, the group of its Hall symbol (_symmetry_space_group_name_Hall). Usage:
# import_ops_gemmi.py VLX CIF [--hall]
import re
import sys
from fractions import Fraction

import gemmi

sys.dont_write_bytecode = True
sys.path.insert(0, __file__.rsplit('/', 1)[0])
from import_settings_spglib import opkey, recordops  # noqa: E402


def main():
    vlx, path = sys.argv[1], sys.argv[2]
    block = gemmi.cif.read(path).sole_block()
    if '--hall' in sys.argv:
        hall = gemmi.cif.as_string(block.find_value('_symmetry_space_group_name_Hall'))
        want = {opkey(op) for op in gemmi.symops_from_hall(hall)}
    else:
        texts = list(block.find_values('_symmetry_equiv_pos_as_xyz')) or list(
            block.find_values('_space_group_symop_operation_xyz'))
        # Decimal translations (0.666667), which gemmi's triplets do not take, as the nearest twelfths.
        twelfths = lambda m: str(Fraction(m.group(0)).limit_denominator(12))
        want = {opkey(gemmi.Op(re.sub(r'\d*\.\d+', twelfths, gemmi.cif.as_string(t)))) for t in texts}
    with open(vlx) as f:
        got = recordops(f.read().splitlines())[1]
    if got != want:
        print('FAIL %s: the record fills its cell with %d operations, gemmi reads %d; only ours: %s; only gemmi\'s: %s'
              % (path, len(got), len(want), sorted(got - want)[:3], sorted(want - got)[:3]))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
