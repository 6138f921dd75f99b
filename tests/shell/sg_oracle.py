#!/usr/bin/python3
# Checks every table setting of the space-group engine against spglib's database: the Hall symbol
# completes to itself and its own row, the number text looks up to the row, and the operations
# (full list, and the reduced list expanded by centring and inversion) equal spglib's.
import subprocess
import sys

import spglib

CENTRING = {
    'P': [(0, 0, 0)], 'A': [(0, 0, 0), (0, 6, 6)], 'B': [(0, 0, 0), (6, 0, 6)],
    'C': [(0, 0, 0), (6, 6, 0)], 'I': [(0, 0, 0), (6, 6, 6)],
    'R': [(0, 0, 0), (8, 4, 4), (4, 8, 8)], 'S': [(0, 0, 0), (4, 4, 8), (8, 8, 4)],
    'T': [(0, 0, 0), (4, 8, 4), (8, 4, 8)], 'F': [(0, 0, 0), (0, 6, 6), (6, 0, 6), (6, 6, 0)],
}


def parse_ops(text):
    ops = []
    for item in filter(None, text.split(';')):
        v = [int(x) for x in item.split()]
        ops.append((tuple(v[:9]), tuple(x % 12 for x in v[9:12])))
    return ops


def expand(reduced, lattice, centre):
    out = set()
    for rot, tr in reduced:
        for sign in ((1, -1) if centre == -1 else (1,)):
            r = tuple(sign * x for x in rot)
            for vec in CENTRING[lattice]:
                out.add((r, tuple((sign * tr[k] + vec[k]) % 12 for k in range(3))))
    return out


def oracle(hall_number):
    data = spglib.get_symmetry_from_database(hall_number)
    out = set()
    for rot, tr in zip(data['rotations'], data['translations']):
        t12 = [round(x * 12) % 12 for x in tr]
        out.add((tuple(int(x) for x in rot.flatten()), tuple(t12)))
    return out


def main():
    probe = sys.argv[1]
    dump = subprocess.run([probe, 'sg', '--all'], capture_output=True, text=True, check=True).stdout
    failures = []
    rows = 0
    for line in dump.splitlines():
        f = dict(x.split('=', 1) for x in line.split('\t'))
        r = int(f['row'])
        rows += 1
        want_hall = TABLE[r]
        problems = []
        if f['error']:
            problems.append('error ' + f['error'])
        if f['hall'] != want_hall:
            problems.append('hall %r' % f['hall'])
        # Hall symbols that the table lists twice (68:1 and 68:1ba-c) find their first row.
        if int(f['tab']) != TABLE.index(want_hall):
            problems.append('tab %s' % f['tab'])
        for vol in 'AI':
            if int(f['look' + vol]) != r:
                problems.append('look%s %s %s' % (vol, f['look' + vol], f.get('lookerror' + vol, '')))
        want = oracle(r + 1)
        full = parse_ops(f['full'])
        if set(full) != want or len(full) != len(want):
            problems.append('full list %d ops, spglib %d' % (len(full), len(want)))
        reduced = parse_ops(f['reduced'])
        exp = expand(reduced, f['lattice'], int(f['centre']))
        if exp != want or len(reduced) * len(CENTRING[f['lattice']]) * (2 if f['centre'] == '-1' else 1) != len(want):
            problems.append('reduced list does not expand to spglib')
        if problems:
            failures.append('row %d %r: %s' % (r, want_hall, '; '.join(problems)))
    if rows != 530:
        failures.append('dump has %d rows' % rows)
    for x in failures:
        print(x)
    print('%d rows checked, %d failing' % (rows, len(failures)))
    return 1 if failures else 0


TABLE = []
for h in range(1, 531):
    t = spglib.get_spacegroup_type(h)
    hall = t['hall_symbol']
    TABLE.append(hall if hall.startswith('-') else ' ' + hall)

if __name__ == '__main__':
    sys.exit(main())
