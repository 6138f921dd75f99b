#!/usr/bin/python3
"""Independent check of the bond listing of a structure typed in with New.

From the cell, the space group and the sites given on the command line, gemmi's periodic
NeighborSearch finds every neighbour of each site within the distance limit. gemmi reports each
atom of its cell once, so the search runs on a supercell more than twice the limit wide along
each axis: no two lattice images of one atom can then lie within the limit of one centre, as
they can in a narrower cell (the program lists both). The neighbours, as labels and
distances, must be those the program's listing gives for each central site; distances within
1e-4 A of the limit count on neither side.

usage: new_bonds_gemmi.py LISTING LIMIT "a b c alpha beta gamma" "H-M symbol" LABEL:EL:x:y:z ...
"""

import re
import sys

import gemmi


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def number(text):
    """A plain number or a fraction p/q."""
    if "/" in text:
        p, q = text.split("/")
        return float(p) / float(q)
    return float(text)


def same(want, have):
    """The same labels with the same distances, to the listing's rounding."""
    if len(want) != len(have):
        return False
    return all(a[0] == b[0] and abs(a[1] - b[1]) <= 2e-5 for a, b in zip(sorted(want), sorted(have)))


def listing(path):
    """{central label: sorted [(label, distance)]} from the program's listing."""
    found = {}
    central = None
    for line in open(path):
        m = re.match(r"\s*Central:\s+\d+\s+(\S+)", line)
        if m:
            central = m.group(1)
            found[central] = []
            continue
        m = re.match(r"\s+\d+\s+\d+\s+\d+\s+(\S+)\s+(-?\d+\.\d+)\s", line)
        if m and central is not None:
            found[central].append((m.group(1), float(m.group(2))))
    return found


def main():
    path, limit, cell, group = sys.argv[1], float(sys.argv[2]), sys.argv[3].split(), sys.argv[4]
    given = []
    for arg in sys.argv[5:]:
        label, el, x, y, z = arg.split(":")
        given.append((label, el, tuple(number(v) for v in (x, y, z))))

    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*[float(v) for v in cell])
    st.spacegroup_hm = group
    if st.find_spacegroup() is None:
        fail("gemmi does not know the group %s" % group)
    for label, el, xyz in given:
        s = gemmi.SmallStructure.Site()
        s.label = label
        s.type_symbol = el
        s.element = gemmi.Element(el)
        s.fract = gemmi.Fractional(*xyz)
        s.occ = 1.0
        st.add_site(s)
    st.setup_cell_images()

    # Repeats along each axis that make the supercell wider than twice the limit across the
    # planes of the other two axes (the width is 1 / |a*|, and so on).
    c = st.cell
    r = c.reciprocal()
    n = [int(2 * limit * rs) + 1 for rs in (r.a, r.b, r.c)]
    big = gemmi.SmallStructure()
    big.cell = gemmi.UnitCell(n[0] * c.a, n[1] * c.b, n[2] * c.c, c.alpha, c.beta, c.gamma)
    big.spacegroup_hm = "P 1"
    for s in st.get_all_unit_cell_sites():
        f = s.fract.wrap_to_unit()
        for i in range(n[0]):
            for j in range(n[1]):
                for k in range(n[2]):
                    t = gemmi.SmallStructure.Site()
                    t.label = s.label
                    t.type_symbol = s.type_symbol
                    t.element = s.element
                    t.occ = s.occ
                    t.fract = gemmi.Fractional((f.x + i) / n[0], (f.y + j) / n[1], (f.z + k) / n[2])
                    big.add_site(t)
    big.setup_cell_images()
    ns = gemmi.NeighborSearch(big, limit + 1.0).populate()

    got = listing(path)
    status = 0
    for label, el, xyz in given:
        centre = gemmi.SmallStructure.Site()
        centre.fract = gemmi.Fractional(xyz[0] / n[0], xyz[1] / n[1], xyz[2] / n[2])
        want = []
        for mark in ns.find_site_neighbors(centre, min_dist=0.01, max_dist=limit + 1e-4):
            other = mark.to_site(big)
            d = big.cell.find_nearest_pbc_image(centre.fract, other.fract, 0).dist()
            if abs(d - limit) > 1e-4 and d < limit:
                want.append((other.label, d))
        have = [(lab, d) for lab, d in got.get(label, []) if abs(d - limit) > 1e-4]
        if not same(want, have):
            show = lambda pairs: sorted((lab, round(d, 5)) for lab, d in pairs)
            print("FAIL: %s: gemmi finds %d neighbours within %g A: %s" % (label, len(want), limit, show(want)))
            print("      the listing gives %d: %s" % (len(have), show(have)))
            status = 1
    sys.exit(status)


main()
