"""The program's own table algorithms, run on the arrays read back from the packed files:
changes of frame, operations, generators, site groups and orbits. Vectors are integer
quadruples (n1, n2, n3, d), matrices integer homogeneous 4 x 4 matrices."""

from fractions import Fraction as Fr
from math import gcd

from .base import check, fail


class Tables:
    """Read-back arrays with the program's 1-based accessors: settings, operations and
    changes of frame."""

    def __init__(self, s, w):
        self.s = s
        self.w = w

    def pair(self, g, slot, fb):
        """Matrix A (fb = 1) or B (fb = 2) of setting pair slot of group g, flat."""
        base = 16 * ((fb - 1) + 2 * ((g - 1) + 230 * (slot - 1)))
        return self.s["setting_pair"][base:base + 16]

    def inter_replace(self, k):
        """Makes setting k current for its group: pair, generators, Wyckoff records."""
        s, w = self.s, self.w
        g = s["setting_group"][k - 1]
        s["current_setting"][g - 1] = k
        s["first_generator"][(g - 1) + 230] = s["setting_first_generator"][k - 1]
        for fb in (1, 2):
            dst = 16 * ((fb - 1) + 2 * (g - 1))
            src = 16 * ((fb - 1) + 2 * (k - 1))
            s["setting_pair"][dst:dst + 16] = s["setting_inter_pair"][src:src + 16]
        for i in range(w["wyckoff_count"][g - 1]):
            src = 16 * (s["setting_first_wyckoff"][k - 1] + i - 1)
            dst = 16 * (w["first_wyckoff"][g - 1] + i - 1)
            w["wyckoff_record"][dst:dst + 16] = s["setting_wyckoff_record"][src:src + 16]

    def record(self, idx):
        return self.s["operation_record"][5 * (idx - 1):5 * idx]

    def ops_of(self, g):
        n = self.s["point_group_order"][self.s["group_point_group"][g - 1] - 1]
        f = self.s["first_operation"][g - 1]
        return [self.record(f + i) for i in range(n)]

    def identity_op(self, g):
        return 49 if 143 <= g <= 194 else 1

    def code_for(self, g, frame, ipt):
        """Code of point operation ipt in a frame of group g."""
        s = self.s
        k = s["current_setting"][g - 1]
        if frame == "cinter" and s["setting_axes"][k - 1] == "R":
            return s["point_op_code_rhombohedral"][ipt - 1]
        if frame.startswith("c"):
            return s["point_op_code_c"][ipt - 1]
        names = [x.rstrip() for x in s["named_frame_name"]]
        check(frame in names, "named frame %s" % frame)
        j = names.index(frame)
        lat = s["group_lattice"][g - 1]
        return s["point_op_code_named"][(ipt - 1) + 72 * ((lat - 1) + 14 * j)]

    def op_to_mat(self, g, frame, rec):
        code = self.code_for(g, frame, rec[4])
        check(code != 0, "code 0 for op %d in %s of %d" % (rec[4], frame, g))
        d = rec[3]
        m = [[0] * 4 for _ in range(4)]
        for c in range(3):
            for r in range(3):
                m[r][c] = (code // 3 ** (3 * c + r) % 3 - 1) * d
            m[c][3] = rec[c]
        m[3][3] = d
        return m

    def mat_to_op(self, g, frame, m):
        d = m[3][3]
        v = reduc2([m[0][3], m[1][3], m[2][3], d])
        code = 0
        for c in range(3):
            for r in range(3):
                if m[r][c] % d:
                    return None
                q = m[r][c] // d
                if q not in (-1, 0, 1):
                    return None
                code += (q + 1) * 3 ** (3 * c + r)
        lo = self.identity_op(g)
        for ipt in range(lo, lo + (24 if lo == 49 else 48)):
            if self.code_for(g, frame, ipt) == code:
                return v + [ipt]
        return None

    def slot(self, name, lo, hi, whole):
        """Setting-pair slot lo..hi whose name (whole, or past its first letter) fits."""
        names = self.s["setting_pair_name"]
        for k in range(lo, hi + 1):
            nm = names[1 + 2 * (k - 1)].rstrip()
            if (nm == name) if whole else (nm[1:] == name[1:]):
                return k
        fail("frame %s has no slot" % name)

    def mat_change(self, g, f1, f2, m):
        """Homogeneous matrix m of frame f1 expressed in frame f2, via cml."""
        def pair(k):
            return tomat(self.pair(g, k, 1)), tomat(self.pair(g, k, 2))
        if f1.startswith("p"):
            a, b = pair(self.slot(f1, 5, 8, True))
            m = mm4(mm4(b, m), a)
        if f1[1:] != "ml":
            a, b = pair(self.slot(f1, 1, 4, False))
            m = mm4(mm4(b, m), a)
        if f2[1:] != "ml":
            a, b = pair(self.slot(f2, 1, 4, False))
            m = mm4(mm4(a, m), b)
        if f2.startswith("p"):
            a, b = pair(self.slot(f2, 5, 8, True))
            m = mm4(mm4(a, m), b)
        return m

    def op_change(self, g, f1, f2, rec):
        """Operation record rec of frame f1 as a record of frame f2."""
        r = self.mat_to_op(g, f2, self.mat_change(g, f1, f2, self.op_to_mat(g, f1, rec)))
        check(r is not None, "op %r of %d not expressible in %s" % (rec, g, f2))
        return r

    def get_generators(self, g, frame):
        s = self.s
        c = "c" + frame[1:]
        names = [x.rstrip() for x in s["generator_frame_name"]]
        check(c in names, "generator frame %s" % c)
        i = names.index(c)
        f = s["first_generator"][(g - 1) + 230 * i]
        count = s["point_group_generator_count"][s["group_point_group"][g - 1] - 1]
        recs = [self.record(f + j) for j in range(count)]
        if frame.startswith("p"):
            out = []
            for r in recs:
                r = self.op_change(g, c, frame, r)
                out.append(reduc1(reduc2(r[:4])) + [r[4]])
            recs = out
        return recs

    def xyz_change(self, g, f1, f2, p, vector=False):
        """Point (or direction, vector=True) p of frame f1 in frame f2."""
        r = self.op_change(g, f1, f2, p[:4] + [self.identity_op(g)])
        v = r[:4]
        if not vector:
            inv = 25 if self.identity_op(g) == 1 else 61
            q = self.op_change(g, f1, f2, [0, 0, 0, 1, inv])
            v = vadd(v, q[:3] + [2 * q[3]])
        return v


class SiteTables(Tables):
    """Tables with the program's algorithms on Wyckoff positions."""

    def vrot(self, lat, ipt, v):
        s = self.s
        mats = []
        for m in range(2):
            base = 9 * (m + 4 * (lat - 1))
            e = s["lattice_frame_matrix"][base:base + 9]
            mats.append([[e[r + 3 * c] for c in range(3)] for r in range(3)])
        e = s["point_op_matrix"][9 * (ipt - 1):9 * ipt]
        rot = [[e[r + 3 * c] for c in range(3)] for r in range(3)]
        x = imv(mats[0], imv(rot, imv(mats[1], v[:3])))
        return reduc2(x + [s["lattice_frame_scale"][2 * (lat - 1)] * v[3]])

    def wyckoff_record(self, g, w):
        i = self.w["first_wyckoff"][g - 1] + w - 1
        r = self.w["wyckoff_record"][16 * (i - 1):16 * i]
        return [r[4 * j:4 * j + 4] for j in range(4)]

    def site_elements(self, g, w):
        s = self.s
        rec = self.wyckoff_record(g, w)
        rec = [v[:3] + [v[3] or 1] for v in rec]
        p0 = rec[0]
        lat = s["group_lattice"][g - 1]
        members = []
        for op in self.ops_of(g):
            rp = self.vrot(lat, op[4], p0)
            f = vsub(p0, rp)
            diff = vsub(f, op[:4])
            if diff[3] != 1:
                continue
            if any(any(x for x in d[:3]) and self.vrot(lat, op[4], d)[:3] != d[:3]
                   for d in rec[1:]):
                continue
            members.append(f + [op[4]])
        spg = self.w["wyckoff_site_point_group"][self.w["first_wyckoff"][g - 1] + w - 2]
        h = s["point_group_order"][spg - 1]
        check(len(members) == h, "site group of %d position %d: %d members, order %d"
              % (g, w, len(members), h))
        fl = self.w["first_element_list"][spg - 1]
        ipts = set(m[4] for m in members)
        for li in range(fl, fl + self.w["element_list_count"][spg - 1]):
            lst = self.w["point_group_element_list"][48 * (li - 1):48 * li]
            if ipts <= set(lst[:h]):
                return sorted(members, key=lambda m: lst.index(m[4]))
        fail("no element list fits the site group of %d position %d" % (g, w))

    def orbit(self, g, w):
        s = self.s
        rec = self.wyckoff_record(g, w)
        rec = [v[:3] + [v[3] or 1] for v in rec]
        elems = self.site_elements(g, w)
        ops = self.ops_of(g)
        covered = [False] * len(ops)
        reps = []
        for k, op in enumerate(ops):
            if covered[k]:
                continue
            reps.append(op)
            for e in elems:
                p = s["point_op_product"][(op[4] - 1) + 72 * (e[4] - 1)]
                j = [i for i, o in enumerate(ops) if o[4] == p]
                check(len(j) == 1 and not covered[j[0]], "cosets of %d position %d" % (g, w))
                covered[j[0]] = True
        check(len(ops) == len(reps) * len(elems), "coset count of %d position %d" % (g, w))
        lat = s["group_lattice"][g - 1]
        orbit = [rec]
        for r in reps[1:]:
            m = [self.vrot(lat, r[4], v) for v in rec]
            m[0] = vadd(m[0], r[:4])
            orbit.append(m)
        return orbit


def reduc2(v):
    v = list(v)
    check(v[3] != 0, "zero denominator")
    if v[3] < 0:
        v = [-x for x in v]
    g = 0
    for x in v:
        g = gcd(g, x)
    return [x // g for x in v]


def reduc1(v):
    d = v[3]
    check(d > 0, "reduc1 denominator")
    return [x % d for x in v[:3]] + [d]


def vadd(u, v):
    return reduc2([u[0] * v[3] + u[3] * v[0], u[1] * v[3] + u[3] * v[1],
                   u[2] * v[3] + u[3] * v[2], u[3] * v[3]])


def vsub(u, v):
    return vadd(u, [v[0], v[1], v[2], -v[3]])


def imv(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]


def tomat(flat):
    return [[flat[r + 4 * c] for c in range(4)] for r in range(4)]


def mm4(x, y):
    z = [[sum(x[i][k] * y[k][j] for k in range(4)) for j in range(4)] for i in range(4)]
    if z[3][3] < 0:
        z = [[-e for e in row] for row in z]
    g = 0
    for row in z:
        for e in row:
            g = gcd(g, e)
    return [[e // g for e in row] for row in z]


def fr_vec(v):
    return tuple(Fr(x, v[3]) for x in v[:3])
