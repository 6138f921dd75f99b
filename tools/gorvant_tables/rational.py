"""Exact rational linear algebra: 3 x 3 matrices as tuples of rows, affine maps (R, t)."""

from fractions import Fraction as Fr
from math import gcd

from .base import check


def mat(rows):
    return tuple(tuple(Fr(x) for x in r) for r in rows)


IDENT = mat([[1, 0, 0], [0, 1, 0], [0, 0, 1]])


def mmul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
                 for i in range(3))


def mvec(a, v):
    return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def mneg(a):
    return tuple(tuple(-x for x in r) for r in a)


def mscale(a, s):
    return tuple(tuple(x * s for x in r) for r in a)


def det3(a):
    return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
            - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))


def minv(a):
    d = det3(a)
    check(d != 0, "singular matrix")
    adj = [[0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            m = [[a[r][c] for c in range(3) if c != j] for r in range(3) if r != i]
            adj[j][i] = (-1) ** (i + j) * (m[0][0] * m[1][1] - m[0][1] * m[1][0])
    return tuple(tuple(Fr(adj[i][j]) / d for j in range(3)) for i in range(3))


def trace(a):
    return a[0][0] + a[1][1] + a[2][2]


def is_integral(a):
    return all(x.denominator == 1 for r in a for x in r)


def columns(cols):
    """Matrix whose columns are the given vectors."""
    return tuple(tuple(Fr(cols[c][r]) for c in range(3)) for r in range(3))


def aff(r, t):
    return (r, tuple(Fr(x) for x in t))


def amul(x, y):
    return (mmul(x[0], y[0]), tuple(a + b for a, b in zip(mvec(x[0], y[1]), x[1])))


def ainv(x):
    ri = minv(x[0])
    return (ri, tuple(-v for v in mvec(ri, x[1])))


def aconj(a, w):
    """The operation w (in the frame before a) expressed in the frame after a."""
    return amul(amul(a, w), ainv(a))


def fold(t):
    return tuple(x - (x.numerator // x.denominator) for x in t)


def lcm(a, b):
    return a * b // gcd(a, b)


def lcm_list(vals):
    m = 1
    for v in vals:
        m = lcm(m, v)
    return m


def rational_vector(v):
    """(n1, n2, n3, d) in reduced form: d > 0 and no common factor."""
    d = lcm_list([x.denominator for x in v])
    n = [int(x * d) for x in v]
    g = 0
    for x in n + [d]:
        g = gcd(g, x)
    return tuple(x // g for x in n) + (d // g,)


def homogeneous(a):
    """Affine map as the 16 entries of a reduced integer homogeneous matrix, column by
    column: M(1..3,1..3) = d R, M(1..3,4) = d t, M(4,4) = d."""
    r, t = a
    d = lcm_list([x.denominator for row in r for x in row] + [x.denominator for x in t])
    m = [[0] * 4 for _ in range(4)]
    for i in range(3):
        for j in range(3):
            m[i][j] = int(r[i][j] * d)
        m[i][3] = int(t[i] * d)
    m[3][3] = d
    g = 0
    for i in range(4):
        for j in range(4):
            g = gcd(g, m[i][j])
    return [m[i][j] // g for j in range(4) for i in range(4)]


def frac_from_float(x):
    f = Fr(x).limit_denominator(48)
    check(abs(float(f) - x) < 1e-9, "translation %r is no simple fraction" % x)
    return f
