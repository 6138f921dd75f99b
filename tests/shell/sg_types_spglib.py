#!/usr/bin/python3
# The engine's space-group type of groups in settings outside the table, against spglib: every
# Hall setting of spglib's database under a random unimodular change of basis and a random
# origin shift (twelfths), written as operator lines; vxprobe sgtype names the type of each,
# spglib.get_symmetry_dataset of general orbits of the group (in a cell of a metric the group
# keeps) names it too.
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

import numpy as np
import spglib


def unimodular(rng):
    m = np.identity(3, dtype=int)
    for _ in range(rng.randint(1, 3)):
        i, j = rng.sample(range(3), 2)
        e = np.identity(3, dtype=int)
        e[i, j] = rng.choice((-1, 1))
        m = m @ e
    if rng.random() < 0.5:
        m = m @ np.array([[0, 0, 1], [1, 0, 0], [0, 1, 0]])
    return m


def transformed(rots, trs, p, s):
    """The operations in the basis p (columns: new axes in old) with the origin moved by s."""
    pinv = np.rint(np.linalg.inv(p)).astype(int)
    # All operations at once: the rotations stacked, the translations one a row.
    nr = pinv @ np.asarray(rots) @ p
    nt = np.asarray(trs) @ pinv.T + (np.identity(3) - nr) @ s
    return list(nr), list(nt - np.floor(nt + 1e-9))


def frac(x):
    f = Fraction(int(round(x * 12)) % 12, 12)
    return f


def numbers(rot, tr):
    return ' '.join(str(int(x)) for x in np.array(rot).flatten()) + ' ' + ' '.join(
        str(int(round(x * 12)) % 12) for x in tr)


def line(rot, tr):
    out = []
    for i in range(3):
        terms = []
        for j, name in enumerate('xyz'):
            c = int(rot[i][j])
            if c == 0:
                continue
            terms.append(('+' if c > 0 else '-') + ('' if abs(c) == 1 else '%d*' % abs(c)) + name)
        t = frac(tr[i])
        text = ''.join(terms).lstrip('+')
        if t:
            text += '+%d/%d' % (t.numerator, t.denominator)
        out.append(text)
    return ','.join(out)


def main():
    probe = sys.argv[1]
    rng = random.Random(20261216)
    cases = []
    for hall in range(1, 531):
        sym = spglib.get_symmetry_from_database(hall)
        rots, trs = sym['rotations'], sym['translations']
        # A metric the point group keeps, as lattice rows.
        g = sum(r.T @ r for r in rots).astype(float)
        lat = np.linalg.cholesky(g)
        p = unimodular(rng)
        s = np.array([rng.randint(0, 11) for _ in range(3)]) / 12.0
        nrots, ntrs = transformed(rots, trs, p, s)
        nlat = p.T @ lat
        # spglib finds the group of general orbits (of three kinds of atom, so that the points
        # have no symmetry the group lacks) in the new cell.
        points, kinds = [], []
        for kind, x0 in enumerate(([0.1234, 0.2718, 0.3849], [0.4142, 0.0577, 0.1618], [0.2236, 0.3162, 0.0693])):
            points += [(r @ np.array(x0) + t) % 1.0 for r, t in zip(nrots, ntrs)]
            kinds += [kind + 1] * len(nrots)
        number = spglib.get_symmetry_dataset((nlat, points, kinds), symprec=1e-4)['number']
        # Operator lines where their coefficients allow, else numbers.
        small = all(abs(x) <= 1 for r in nrots for x in r.flatten())
        cases.append((hall, number, [line(r, t) if small else numbers(r, t) for r, t in zip(nrots, ntrs)]))
    with tempfile.NamedTemporaryFile('w', suffix='.ops', delete=False) as f:
        for _, _, lines in cases:
            f.write('\n'.join(lines) + '\nend\n')
        name = f.name
    try:
        out = subprocess.run([probe, 'sgtype', name], capture_output=True, text=True, check=True).stdout.split()
    finally:
        os.unlink(name)
    failed = 0
    for (hall, want, lines), got in zip(cases, out):
        if int(got) != want:
            failed += 1
            if failed <= 10:
                print('hall %d: engine %s, spglib %d: %s' % (hall, got, want, '; '.join(lines[:6])))
    if len(out) != len(cases):
        print('vxprobe gave %d numbers for %d groups' % (len(out), len(cases)))
        failed += 1
    print('%d passed, %d failed' % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
