#!/usr/bin/python3
"""Generates the scattering-factor file data/SCATFAC.DAT from Debian's python3-gemmi.

Run with Debian's Python:  /usr/bin/python3 tools/gen_scatfac.py [--outdir DIR]
The file is written below DIR (default: the repository) at data/SCATFAC.DAT. The output
depends only on the package data, so a re-run gives the same bytes.

One record a line, thirteen tokens each, for the program's type numbers 1 to 99: the elements
of atomic numbers 1 to 97 (H to Bk) in that order, then 98 tritium (T) and 99 deuterium (D),
as the program's element table numbers them:
  Z  symbol  a1 b1 a2 b2 a3 b3 a4 b4 c  neutron  Z
- a1..a4, b1..b4, c: gemmi.Element(Z).it92, the International Tables four-Gaussian
  (Cromer-Mann) coefficients of the X-ray form factor f(s) = sum a_i exp(-b_i s^2) + c,
  s = sin(theta)/lambda.
- neutron: gemmi.Element(Z).neutron92, the coherent scattering length in fm, written in
  units of 10^-12 cm (divided by 10); the powder listing multiplies the amplitude by 10 again.
The program reads the file as a stream of tokens and checks the last token of each record
against its position, so the atomic number of an occupant finds its record.

Tritium and deuterium scatter X-rays as hydrogen does (one electron): their records carry
hydrogen's it92 coefficients (gemmi gives deuterium, gemmi.Element("D"), the same ones). Their
neutron lengths are those of the isotopes:
- D: gemmi.Element("D").neutron92, 6.671 fm.
- T: gemmi has no tritium; 4.792 fm, the coherent scattering length of 3H in V. F. Sears,
  "Neutron scattering lengths and cross sections", Neutron News 3 (1992), no. 3, 26-37 (the
  table that gemmi's neutron92 values come from).
Where gemmi has no neutron length for an element the record carries 0: such an atom does not
scatter neutrons.
"""

import argparse
import os
import sys

try:
    import gemmi
except ImportError as err:
    sys.exit("gen_scatfac.py: needs Debian's python3-gemmi (run with /usr/bin/python3): %s" % err)

NRECORDS = 99
# Records after the elements: the hydrogen isotopes, by the symbol the element table gives them,
# gemmi's element whose X-ray coefficients they take, and their neutron length in fm (None: from
# gemmi's element of that symbol).
ISOTOPES = {
    98: ("T", "H", 4.792),   # Sears 1992, Neutron News 3(3) 26-37: 3H, b_coh = 4.792 fm
    99: ("D", "H", None),    # gemmi.Element("D").neutron92: 6.671 fm
}


def number(v):
    """Shortest text that reads back as the same double."""
    text = repr(float(v))
    return "0.0" if text == "-0.0" else text


def record(z):
    if z in ISOTOPES:
        symbol, xray, length = ISOTOPES[z]
        return line(z, symbol, gemmi.Element(xray).it92, length if length is not None else neutronfm(symbol))
    el = gemmi.Element(z)
    if el.atomic_number != z:
        sys.exit("gen_scatfac.py: gemmi has no element %d" % z)
    return line(z, el.name, el.it92, neutronfm(el.name))


def neutronfm(symbol):
    """gemmi's coherent neutron scattering length of an element (or of D) in fm; 0 where it has none."""
    el = gemmi.Element(symbol)
    if el.name != symbol:
        sys.exit("gen_scatfac.py: gemmi has no %s" % symbol)
    return 0.0 if el.neutron92 is None else el.neutron92.get_coefs()[0]


def line(z, symbol, it, fm):
    if it is not None:
        a, b, c = list(it.a), list(it.b), it.c
        if len(a) != 4 or len(b) != 4:
            sys.exit("gen_scatfac.py: element %d does not have four Gaussians" % z)
    else:
        a, b, c = [0.0] * 4, [0.0] * 4, 0.0
    # Rounded so that the decimal shift adds no binary noise (3.26 fm -> 0.326).
    neutron = round(fm / 10.0, 8)
    values = []
    for i in range(4):
        values += [a[i], b[i]]
    values += [c, neutron]
    return "%3d %-2s " % (z, symbol) + " ".join("%10s" % number(v) for v in values) + " %3d\n" % z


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
    t, d = lines[97].split(), lines[98].split()
    assert t[1] == "T" and d[1] == "D" and t[2:11] == h[2:11] == d[2:11], (t, d)
    assert float(t[11]) == 0.4792 and float(d[11]) == 0.6671, (t, d)

    with open(path, "w", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
