#!/usr/bin/python3
# Every H-M symbol of gemmi's space-group table with gemmi's operations of it, for the test that
# imports each symbol from a CIF without operator lines (tests/unit/test_hmsymbols.cpp) and
# compares the positions of one general atom in the cell with those gemmi's operations give.
# Besides the table's own symbols (xhm):
# - each in its e-glide form wherever gemmi reads one ("C m c e", "A e m 2", "C c c e:2"), with the
#   operations of the setting gemmi reads it as;
# - the full symbol of every orthorhombic and higher setting as spglib writes it
#   (international_full, "P 21/b 21/c 21/a", "C 2/m 2/c 21/e", "F 4/m -3 2/m"), with the origin or
#   axes choice of the setting; a full symbol with the e glide also with the glide letter of the
#   table's symbol in its place ("C 2/m 2/c 21/a"). A full symbol has the operations of the
#   setting it names, with e those of the setting gemmi reads its short form as.
# - each symbol with a screw axis ("P 21 21 21", "P 21/b 21/c 21/a") also with its screw axes as
#   spglib writes them ("P 2_1 2_1 2_1") and as older refinement programs put them in their CIFs
#   ("P 2(1) 2(1) 2(1)"), with blanks and without ("P2(1)2(1)2(1)"), naming the same setting;
# - each symbol of a setting with an origin choice, and each e-glide form, with the origin letter
#   Z or S after it ("C c c e Z", "A e a a S"), naming origin choice 2 or 1 (the one origin of a
#   group that has one), and without any origin choice ("C c c e", "P n n n"), naming origin
#   choice 2 as the table's rule has it.
# The table's own names of a setting with its origin moved ("I 2 3a", "P 21212(a)") name no
# symbol outside that table and are left out. Each symbol gets a cell of its crystal system
# (rhombohedral axes for the ":R" settings, the unique axis of a monoclinic one).
# Writes tests/data/symbols/hm_gemmi.tsv, or the file given: per line the symbol, the number of
# operations, the six cell parameters, gemmi's coset operations (blank-separated triplets) and
# centring translations (triplets); a symbol of a setting listed before gives "=" and that
# setting's symbol in place of the operations, and no centrings. Tab-separated.
# Run with /usr/bin/python3 (Debian's python3-gemmi and python3-spglib).
import os
import re
import sys

import gemmi
import spglib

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


def cellof(sg):
    system = sg.crystal_system_str()
    if system == 'monoclinic':
        # The full symbol names the unique axis by the place of its one entry other than 1.
        parts = sg.hm.split()
        axes = [k for k in range(1, len(parts)) if parts[k] != '1']
        return MONOCLINIC['abc'[axes[0] - 1] if len(parts) == 4 and len(axes) == 1 else 'b']
    if sg.ext == 'R':
        return RHOMBOHEDRAL
    return CELLS[system]


def suffix(sg):
    return ':' + sg.ext if sg.ext not in ('\x00', '') else ''


def eforms(sg):
    """The symbol with one glide letter as e, each form gemmi reads, with the setting it reads."""
    parts = sg.hm.split()
    for k in range(1, len(parts)):
        for letter in 'abc':
            if parts[k] != letter:
                continue
            name = ' '.join(parts[:k] + ['e'] + parts[k + 1:]) + suffix(sg)
            read = gemmi.find_spacegroup_by_name(name)
            if read is not None:
                yield name, read


def fullforms():
    """Full symbols of the orthorhombic and higher settings as spglib writes them, each with
    the setting it names: (symbol, gemmi's setting)."""
    for hall in range(1, 531):
        kind = spglib.get_spacegroup_type(hall)
        if kind['number'] < 16:
            continue
        full = kind['international_full'].replace('_', '')
        short = kind['international'].replace('_', '')
        if full == short:
            continue
        choice = kind['choice']
        ext = ':' + choice[0] if choice[:1] in ('1', '2', 'H', 'R') else ''
        setting = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(kind['hall_symbol']))
        parts = full.split()
        if 'e' not in parts[1:] and not any(p.endswith('/e') for p in parts[1:]):
            yield full + ext, setting
            continue
        # The e glide: the setting the short symbol is read as; with the table's letter in its
        # place, the setting itself.
        yield full + ext, gemmi.find_spacegroup_by_name(short + ext)
        letters = setting.hm.split()
        named = [p[:-1] + letters[k][-1] if p.endswith('e') else p for k, p in enumerate(parts)]
        yield ' '.join(named) + ext, setting


SCREW = re.compile(r'(?<![-0-9])([2346])([1-5])(?![0-9])')


def screwspellings(name):
    """The name with each screw axis as a subscript, in the two ways files write it, with blanks
    and without: none when the name has no screw axis."""
    symbol, colon, ext = name.partition(':')
    found = [m for m in SCREW.finditer(symbol) if m.group(2) < m.group(1)]
    if not found:
        return []
    out = []
    for form in (r'\1_\2', r'\1(\2)'):
        spelled = SCREW.sub(lambda m: m.expand(form) if m.group(2) < m.group(1) else m.group(0), symbol)
        out += [spelled + colon + ext, spelled.replace(' ', '') + colon + ext]
    return out


def originletters(name, read):
    """The name with Z and S after it, each with the setting it names: origin choice 2 and 1
    of a group that has two, the group's one origin else."""
    base = name.partition(':')[0]
    for letter, choice in (('Z', '2'), ('S', '1')):
        setting = read
        if read.ext in ('1', '2'):
            setting = gemmi.find_spacegroup_by_name(read.hm + ':' + choice)
        yield base + ' ' + letter, setting
        yield base.replace(' ', '') + ' ' + letter, setting


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'tests', 'data', 'symbols', 'hm_gemmi.tsv')
    rows = ['# H-M symbol (gemmi\'s table, e-glide and full forms), the number of its operations, a cell, gemmi\'s '
            'operations and centrings (or "=" and the symbol listed with them); made by tools/gen_hm_gemmi.py']
    names = set()

    def add(name, sg, ops):
        if name in names:
            return
        names.add(name)
        rows.append('%s\t%d\t%s\t%s' % (name, len(sg.operations()), cellof(sg).replace(' ', '\t'), ops))

    table = [sg for sg in gemmi.spacegroup_table() if sg.xhm() not in ORIGIN_SHIFT_NAMES]
    for sg in table:
        go = sg.operations()
        centrings = ' '.join(gemmi.Op().translated(c).triplet() for c in go.cen_ops)
        add(sg.xhm(), sg, '%s\t%s' % (' '.join(op.triplet() for op in go.sym_ops), centrings))
    named = [(sg.xhm(), sg) for sg in table]
    for sg in table:
        for name, read in eforms(sg):
            add(name, read, '=%s\t' % read.xhm())
            named.append((name, read))
    for name, setting in fullforms():
        add(name, setting, '=%s\t' % setting.xhm())
        named.append((name, setting))
    for name, setting in named:
        for spelled in screwspellings(name):
            add(spelled, setting, '=%s\t' % setting.xhm())
    for name, setting in named:
        symbol = name.partition(':')[0].split()
        if setting.ext in ('1', '2') or any(p == 'e' or p.endswith('/e') for p in symbol[1:]):
            for lettered, named_setting in originletters(name, setting):
                add(lettered, named_setting, '=%s\t' % named_setting.xhm())
    for name, setting in named:
        if setting.ext == '2':
            add(name.partition(':')[0], setting, '=%s\t' % setting.xhm())
    with open(out, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
