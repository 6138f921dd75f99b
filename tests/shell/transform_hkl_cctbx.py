"""Checks a re-indexed SHELX HKL file with cctbx: every reflection of the input whose indices
are integral under the matrix is in the output with its new indices, intensity, sigma and
batch, in the input's order, and nothing else is.
Usage: transform_hkl_cctbx.py IN.hkl OUT.hkl MATRIX (nine numbers), or
transform_hkl_cctbx.py --cases FILE with one case a line (see casefile.py)."""
import os
import sys
from fractions import Fraction

import iotbx.shelx.hklf as hklf


def read(path):
    r = hklf.reader(file_name=path)
    batches = r.batch_numbers()
    return [(tuple(h), d, s, b) for h, d, s, b in
            zip(r.indices(), r.data(), r.sigmas(), batches if batches is not None else [None] * len(r.indices()))]


def check(inpath, outpath, *matrix):
    m = [Fraction(x) for x in matrix[:9]]
    want = []
    for h, d, s, b in read(inpath):
        x = [sum(m[3 * i + j] * h[j] for j in range(3)) for i in range(3)]
        if all(v.denominator == 1 for v in x):
            want.append((tuple(int(v) for v in x), d, s, b))
    got = read(outpath)
    if got != want:
        n = min(len(got), len(want))
        first = next((i for i in range(n) if got[i] != want[i]), n)
        print("FAIL: %s: %d reflections, want %d; first difference at %d: %s, want %s" % (
            outpath, len(got), len(want), first, got[first] if first < len(got) else None,
            want[first] if first < len(want) else None))
        return 1
    return 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import casefile
    sys.exit(casefile.main(check))
