#!/usr/bin/python3
# The group of a CIF under the current CIF names (_space_group_name_Hall, _space_group_name_H-M_alt,
# _space_group_IT_number): every setting of gemmi's table, written with its Hall symbol under
# _space_group_name_Hall alone and one atom at a general position, fills the cell with the
# positions gemmi's operations give. A perovskite whose sites fixed at 0 are written "." reads
# with every position, the group named by its current H-M name. Operator lines that list a
# group with a centring of its own, under a symbol of another lattice, fill the cell with the
# positions cctbx gives from the lines, and the import names the group the lines form.
# Usage: import_cif_current_tags.py VXPROBE DATADIR
import os
import sys
import tempfile

import gemmi
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from probesteps import Probe  # noqa: E402  every vxprobe command in one process

ATOM = (0.1123, 0.2345, 0.3456)
# A cell of each crystal system (rhombohedral axes for the ":R" settings).
CELLS = {'triclinic': (5.1, 6.2, 7.3, 80, 95, 105), 'monoclinic': (5.1, 6.2, 7.3, 90, 95, 90),
         'orthorhombic': (5.1, 6.2, 7.3, 90, 90, 90), 'tetragonal': (5.1, 5.1, 7.3, 90, 90, 90),
         'trigonal': (5.1, 5.1, 7.3, 90, 90, 120), 'hexagonal': (5.1, 5.1, 7.3, 90, 90, 120),
         'cubic': (5.1, 5.1, 5.1, 90, 90, 90)}
# The lattice fixtures: file, number of the group the cell is filled with, the centring the
# symbol adds to the lines (twelfths; lines of P m m m beside C m m m), if any.
LATTICE = [('f4mmm_bmab_lines.cif', 64, None), ('cmm2_amm2_lines.cif', 38, None), ('immm_cmcm_lines.cif', 63, None),
           ('fmmm_cmcm_lines.cif', 63, None), ('fm-3m_im-3m_lines.cif', 229, None),
           ('cmmm_pmmm_lines.cif', 65, (6, 6, 0))]


def point(xyz):
    return tuple(round(v % 1.0, 4) % 1.0 for v in xyz)


def cellpoints(vx, vlx):
    cell = vx.call(['cell', vlx])[1].splitlines()
    return [point(float(v) for v in line.split()[-3:]) for line in cell[1:] if len(line.split()) >= 5]


def cif(sg):
    cell = (5.1, 5.1, 5.1, 80, 80, 80) if sg.hm.startswith('R') and sg.ext == 'R' else CELLS[sg.crystal_system_str()]
    items = ''.join('_cell_%s %s\n' % kv for kv in zip(
        ('length_a', 'length_b', 'length_c', 'angle_alpha', 'angle_beta', 'angle_gamma'), cell))
    return ("data_current\n%s_space_group_name_Hall '%s'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nSi1 Si %.4f %.4f %.4f\n"
            % ((items, sg.hall) + ATOM))


def said(err):
    return [line for line in err.splitlines() if line.startswith('MSG')]


def main():
    probe, data = sys.argv[1], sys.argv[2]
    failed = 0
    count = 0
    with tempfile.TemporaryDirectory() as tmp:
        vx = Probe(tmp, probe)
        name = os.path.join(tmp, 'sg.cif')
        vlx = os.path.join(tmp, 'sg.vlx')
        for sg in gemmi.spacegroup_table():
            count += 1
            want = sorted({point(op.apply_to_xyz(list(ATOM))) for op in sg.operations()})
            with open(name, 'w') as f:
                f.write(cif(sg))
            err = vx.run(['import', 'cif', name], vlx)
            got = cellpoints(vx, vlx)
            if 'RESULT 1' not in err.splitlines() or sorted(got) != want:
                failed += 1
                print('FAIL: %s (%s): %d positions, gemmi %d; %s'
                      % (sg.hall, sg.xhm(), len(got), len(want), ' | '.join(said(err))))
        # The perovskite: K at 1b, Mn at 1a, F at 3d.
        dots = os.path.join(data, "perovskite_dots.cif")
        err = vx.run(["import", "cif", dots], vlx)
        want = sorted([(0.5, 0.5, 0.5), (0.0, 0.0, 0.0), (0.5, 0.0, 0.0), (0.0, 0.5, 0.0), (0.0, 0.0, 0.5)])
        msgs = ['MSG [Message] 2 atoms have a coordinate written ".", read as 0 (Mn1, F1)']
        got = sorted(cellpoints(vx, vlx))
        count += 1
        if 'RESULT 1' not in err.splitlines() or got != want or said(err) != msgs:
            failed += 1
            print('FAIL: perovskite_dots.cif: %s; %s' % (got, ' | '.join(said(err))))
        # Lines and a symbol of another lattice.
        for fixture, number, centring in LATTICE:
            count += 1
            path = os.path.join(data, 'lattice', fixture)
            block = gemmi.cif.read(path).sole_block()
            sgi = sgtbx.space_group()
            for text in block.find_values('_symmetry_equiv_pos_as_xyz'):
                sgi.expand_smx(sgtbx.rt_mx(gemmi.cif.as_string(text)))
            if centring:
                sgi.expand_ltr(sgtbx.tr_vec(centring, 12))
            xyz = [gemmi.cif.as_number(block.find_values('_atom_site_fract_' + a)[0]) for a in 'xyz']
            want = sorted({point(op * xyz) for op in sgi.all_ops()})
            cctbxnumber = sgi.type().number()
            err = vx.run(['import', 'cif', path], vlx)
            got = sorted(cellpoints(vx, vlx))
            symbol = gemmi.cif.as_string(block.find_value('_symmetry_space_group_name_H-M'))
            mine = [m for m in said(err) if 'form space group %d, not the group' % cctbxnumber in m]
            agree = mine or (cctbxnumber == gemmi.SpaceGroup(symbol).number and not said(err))
            if 'RESULT 1' not in err.splitlines() or got != want or cctbxnumber != number or not agree:
                failed += 1
                print('FAIL: %s: %d positions, cctbx %d (group %d); %s'
                      % (fixture, len(got), len(want), cctbxnumber, ' | '.join(said(err))))
        vx.close()
        for report in vx.reports:
            failed += 1
            print('FAIL: %s' % report)
    print('%d cases, %d failed' % (count, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
