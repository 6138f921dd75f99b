#!/usr/bin/python3
"""Generates the scattering-factor file data/SCATFAC.DAT from Debian's python3-gemmi.

Run with Debian's Python:  /usr/bin/python3 tools/gen_scatfac.py [--outdir DIR]
The file is written below DIR (default: the repository) at data/SCATFAC.DAT. The output
depends only on the package data, so a re-run gives the same bytes.

One record a line for the atomic numbers 1 to 99, in that order, thirteen tokens each:
  Z  symbol  a1 b1 a2 b2 a3 b3 a4 b4 c  neutron  Z
- a1..a4, b1..b4, c: gemmi.Element(Z).it92, the International Tables four-Gaussian
  (Cromer-Mann) coefficients of the X-ray form factor f(s) = sum a_i exp(-b_i s^2) + c,
  s = sin(theta)/lambda.
- neutron: gemmi.Element(Z).neutron92, the coherent scattering length in fm, written in
  units of 10^-12 cm (divided by 10); the powder listing multiplies the amplitude by 10 again.
The program reads the file as a stream of tokens and checks the last token of each record
against its position, so the atomic number of an occupant finds its record.

gemmi has no X-ray coefficients for einsteinium (99) and, like gemmi for a few neutron
lengths, the record then carries zeros: such an atom does not scatter.
"""

import argparse
import os
import sys

try:
    import gemmi
except ImportError as err:
    sys.exit("gen_scatfac.py: needs Debian's python3-gemmi (run with /usr/bin/python3): %s" % err)

NRECORDS = 99


def number(v):
    """Shortest text that reads back as the same double."""
    text = repr(float(v))
    return "0.0" if text == "-0.0" else text


def record(z):
    el = gemmi.Element(z)
    if el.atomic_number != z:
        sys.exit("gen_scatfac.py: gemmi has no element %d" % z)
    it = el.it92
    if it is not None:
        a, b, c = list(it.a), list(it.b), it.c
        if len(a) != 4 or len(b) != 4:
            sys.exit("gen_scatfac.py: element %d does not have four Gaussians" % z)
    else:
        a, b, c = [0.0] * 4, [0.0] * 4, 0.0
    neutron = 0.0
    if el.neutron92 is not None:
        coefs = el.neutron92.get_coefs()
        # Rounded so that the decimal shift adds no binary noise (3.26 fm -> 0.326).
        neutron = round(coefs[0] / 10.0, 8)
    values = []
    for i in range(4):
        values += [a[i], b[i]]
    values += [c, neutron]
    return "%3d %-2s " % (z, el.name) + " ".join("%10s" % number(v) for v in values) + " %3d\n" % z


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--outdir", default=os.path.dirname(here))
    args = parser.parse_args()
    path = os.path.join(args.outdir, "data", "SCATFAC.DAT")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = "".join(record(z) for z in range(1, NRECORDS + 1))

    # Spot checks against the International Tables values the file must carry.
    lines = text.splitlines()
    fe = lines[25].split()
    assert fe[1] == "Fe" and fe[2] == "11.7695" and fe[10] == "1.0369", fe
    h = lines[0].split()
    assert h[1] == "H" and float(h[11]) == -0.3739, h
    assert all(len(l.split()) == 13 for l in lines)

    with open(path, "w", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
