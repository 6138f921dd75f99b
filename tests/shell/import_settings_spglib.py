#!/usr/bin/python3
# Operator lines of table groups in random settings, imported as CIF files: every Hall setting
# of spglib's database under a random unimodular change of basis and a random origin shift, in
# a cell of a metric the group keeps, written with its operator lines only (no symbol) and three
# atoms at general positions. Each file must import (one vxprobe run imports them all) with
# spglib's space-group number for its atoms, and with the file's own operations (the record's
# lines, with its centring and centre, are the operations of the file). gemmi reads each file
# too: its cell and operations are the ones written.
# Groups with a three-fold axis along the body diagonal of a primitive cell (the rhombohedral
# settings, the primitive cubic groups) are also given on the F-centred and the I-centred cells
# of rhombohedral shape (a = b = c, alpha = beta = gamma, not 90 degrees) that the cell spans,
# with every operation listed: each reads with its centring and without the rhombohedral-axes
# flag, which no record carries beside a centring.
import itertools
import math
import os
import random
import subprocess
import sys
import tempfile

import gemmi
import numpy as np
import spglib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sg_types_spglib import line, transformed, unimodular  # noqa: E402

SITES = (('Si1', 'Si', (0.1234, 0.2718, 0.3849)), ('O1', 'O', (0.4142, 0.0577, 0.1618)),
         ('Na1', 'Na', (0.2236, 0.3162, 0.0693)))
CENTRINGS = {1: [], 2: [(0, 6, 6)], 3: [(6, 0, 6)], 4: [(6, 6, 0)], 5: [(0, 6, 6), (6, 0, 6), (6, 6, 0)],
             6: [(6, 6, 6)], 7: [(8, 4, 4), (4, 8, 8)]}


def opkey(op):
    """An operation as rotation rows and translations in twelfths, modulo whole periods."""
    den = op.DEN
    rot = tuple(tuple(int(x) // den for x in row) for row in op.rot)
    return rot, tuple((t * 12 // den) % 12 for t in op.tran)


def recordops(vlx):
    """The record's number, the operations it fills its cell with (lines, centring and centre),
    its rhombohedral-axes flag and its lattice code."""
    words = {}
    lines = []
    for row in vlx:
        parts = row.split()
        if not parts:
            continue
        if parts[0] == 'SYMA0':
            words['syma'] = [int(x) for x in parts[1:]]
        elif parts[0] == 'XYZL0':
            lines.append(row[6:].strip().rstrip(';').replace(' ', '').lower())
    nsym, sgnum, _, acentric, rhombax, latcode = words['syma'][:6]
    ops = set()
    for text in lines:
        key = opkey(gemmi.Op(text))
        for sign in ((1, -1) if acentric == 0 else (1,)):
            for c in [(0, 0, 0)] + CENTRINGS.get(latcode, []):
                rot = tuple(tuple(sign * x for x in row) for row in key[0])
                tr = tuple((sign * key[1][i] + c[i]) % 12 for i in range(3))
                ops.add((rot, tr))
    return sgnum, ops, rhombax, latcode


# The centred cells of rhombohedral shape of a primitive cell whose three-fold axis is its body
# diagonal (columns: the new axes in the old), with the lattice code they read with.
CENTREDCELLS = (('F', np.array([[-1, 1, 1], [1, -1, 1], [1, 1, -1]]), 5),
                ('I', np.array([[0, 1, 1], [1, 0, 1], [1, 1, 0]]), 6))


def centred(hall, p, cosalpha, s):
    """The group of Hall setting hall (a primitive one) on the cell p of its lattice, with every
    operation (centring included) and the origin moved by s, as lattice rows and operations."""
    sym = spglib.get_symmetry_from_database(hall)
    pinv = np.linalg.inv(p)
    # The old lattice's translations in the new cell: its centring.
    shifts = {tuple(np.rint((pinv @ np.array(t)) % 1.0 * 12).astype(int) % 12)
              for t in itertools.product(range(2), repeat=3)}
    nrots, ntrs = [], []
    for r, t in zip(sym['rotations'], sym['translations']):
        nr = np.rint(pinv @ r @ p).astype(int)
        for c in sorted(shifts):
            nt = pinv @ t + np.array(c) / 12.0 + (np.identity(3) - nr) @ s
            nrots.append(nr)
            ntrs.append(nt - np.floor(nt + 1e-9))
    g = np.full((3, 3), cosalpha) + (1 - cosalpha) * np.identity(3)
    return np.linalg.cholesky(p.T @ g @ p), nrots, ntrs, len(shifts)


def cellof(lat):
    a, b, c = (np.linalg.norm(v) for v in lat)
    ang = lambda u, v: math.degrees(math.acos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))
    return a, b, c, ang(lat[1], lat[2]), ang(lat[0], lat[2]), ang(lat[0], lat[1])


def setting(rng, hall):
    """A random setting of the group whose lines all fit a record's line of 31 characters."""
    sym = spglib.get_symmetry_from_database(hall)
    rots, trs = sym['rotations'], sym['translations']
    g = sum(r.T @ r for r in rots).astype(float)
    lat = np.linalg.cholesky(g)
    for _ in range(200):
        p = unimodular(rng)
        s = np.array([rng.randint(0, 11) for _ in range(3)]) / 12.0
        nrots, ntrs = transformed(rots, trs, p, s)
        if any(abs(x) > 1 for r in nrots for x in r.flatten()):
            continue
        lines = [line(r, t) for r, t in zip(nrots, ntrs)]
        if max(len(x) for x in lines) > 31:
            continue
        return p.T @ lat, nrots, ntrs, lines
    return None


def writecase(tmp, name, nlat, nrots, ntrs, lines):
    """The CIF file of one setting, its spglib number and its operations; None when gemmi reads
    another file than was written."""
    scale = 4.0 / np.linalg.norm(nlat[0])
    nlat = nlat * scale
    points, kinds = [], []
    for kind, (_, _, x0) in enumerate(SITES):
        points += [(r @ np.array(x0) + t) % 1.0 for r, t in zip(nrots, ntrs)]
        kinds += [kind + 1] * len(nrots)
    number = spglib.get_symmetry_dataset((nlat, points, kinds), symprec=1e-4)['number']
    a, b, c, al, be, ga = cellof(nlat)
    text = ['data_%s' % name]
    for key, v in zip(('length_a', 'length_b', 'length_c', 'angle_alpha', 'angle_beta', 'angle_gamma'),
                      (a, b, c, al, be, ga)):
        text.append('_cell_%s %.8f' % (key, v))
    text += ['loop_', '_symmetry_equiv_pos_as_xyz'] + ["'%s'" % x for x in lines]
    text += ['loop_', '_atom_site_label', '_atom_site_type_symbol', '_atom_site_fract_x',
             '_atom_site_fract_y', '_atom_site_fract_z']
    text += ['%s %s %.4f %.4f %.4f' % (lab, el, *x0) for lab, el, x0 in SITES]
    path = os.path.join(tmp, '%s.cif' % name)
    with open(path, 'w') as f:
        f.write('\n'.join(text) + '\n')
    want = {opkey(gemmi.Op(x)) for x in lines}
    # gemmi reads the file as written.
    st = gemmi.read_small_structure(path)
    doc = gemmi.cif.read(path)
    read = {opkey(gemmi.Op(gemmi.cif.as_string(x))) for x in doc.sole_block().find_values('_symmetry_equiv_pos_as_xyz')}
    if read != want or abs(st.cell.a - a) > 1e-4 or abs(st.cell.gamma - ga) > 1e-4:
        print('%s: gemmi reads another file than was written' % name)
        return None
    return number, want, path, (a, b, c, al, be, ga)


def main():
    probe = sys.argv[1]
    rng = random.Random(20261217)
    tmp = tempfile.mkdtemp()
    # (name, spglib number, operations, path, lines, the lattice code a centred cell reads with)
    cases = []
    for hall in range(1, 531):
        got = setting(rng, hall)
        if got is None:
            continue
        nlat, nrots, ntrs, lines = got
        case = writecase(tmp, 'hall%d' % hall, nlat, nrots, ntrs, lines)
        if case is None:
            return 1
        number, want, path, _ = case
        cases.append(('hall %d' % hall, number, want, path, lines, None))
    centredcount = 0
    for hall in range(1, 531):
        kind = spglib.get_spacegroup_type(hall)
        if kind['choice'] != 'R' and not (kind['number'] >= 195 and kind['hall_symbol'].lstrip('-')[0] == 'P'):
            continue
        # A rhombohedral cell of another angle than the cubic one for the trigonal groups.
        cosalpha = 0.0 if kind['number'] >= 195 else math.cos(math.radians(rng.choice((50, 75, 100))))
        for letter, p, latcode in CENTREDCELLS:
            s = np.array([rng.randint(0, 11) for _ in range(3)]) / 12.0
            nlat, nrots, ntrs, ncentring = centred(hall, p, cosalpha, s)
            # Screw axes whose translations are eighths in the new cell (P 43 3 2 on its I cell)
            # have no lines in twelfths, as a record holds them.
            if any(abs(x * 12 - round(x * 12)) > 1e-6 for t in ntrs for x in t):
                continue
            lines = [line(r, t) for r, t in zip(nrots, ntrs)]
            name = 'hall%d_%s' % (hall, letter)
            case = writecase(tmp, name, nlat, nrots, ntrs, lines)
            if case is None:
                return 1
            number, want, path, cell = case
            if ncentring != len(CENTRINGS[latcode]) + 1 or max(cell[:3]) - min(cell[:3]) > 1e-6 or \
                    max(cell[3:]) - min(cell[3:]) > 1e-6 or abs(cell[3] - 90) < 1:
                print('%s: no %s cell of rhombohedral shape: %s' % (name, letter, cell))
                return 1
            cases.append(('hall %d on its %s cell' % (hall, letter), number, want, path, lines, latcode))
            centredcount += 1
    run = subprocess.run([probe, 'import', '3'] + [c[3] for c in cases], capture_output=True, text=True)
    outs = run.stdout.split('END FILE\n')
    errs = run.stderr.split('END FILE\n')
    failed = 0
    for k, (name, number, want, path, lines, latcode) in enumerate(cases):
        out = outs[k].splitlines() if k < len(outs) else []
        err = errs[k].strip() if k < len(errs) else ''
        why = ''
        if 'RESULT 1' not in err:
            why = 'not imported'
        else:
            sgnum, ops, rhombax, gotlat = recordops(out)
            if sgnum != number:
                why = 'number %d, spglib %d' % (sgnum, number)
            elif ops != want:
                why = 'other operations than the file\'s'
            elif rhombax and gotlat != 1:
                why = 'the rhombohedral-axes flag on lattice %d' % gotlat
            elif latcode is not None and (gotlat != latcode or rhombax):
                why = 'lattice %d and rhombohedral-axes flag %d, not lattice %d without it' % (gotlat, rhombax, latcode)
        if why:
            failed += 1
            if failed <= 10:
                msgs = ' | '.join(x for x in err.splitlines() if x.startswith('MSG'))
                print('%s: %s; lines %s; %s' % (name, why, '; '.join(lines[:4]), msgs[:300]))
    for name in os.listdir(tmp):
        os.unlink(os.path.join(tmp, name))
    os.rmdir(tmp)
    print('%d imported right, %d not (%d on centred cells of rhombohedral shape)' %
          (len(cases) - failed, failed, centredcount))
    return 1 if failed or len(cases) - centredcount < 300 or centredcount < 40 else 0


if __name__ == '__main__':
    sys.exit(main())
