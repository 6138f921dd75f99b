"""The packed files checked through the program's own algorithms (readback.py): every
group's generators, and in every setting made current the operations, generators and
Wyckoff orbits against spglib's."""

from fractions import Fraction as Fr

from .base import NSETTINGS, NWYCK, check
from .lattices import centring_vectors
from .layout import SPACE_ARRAYS, WYCKOFF_ARRAYS, unpack
from .rational import fold, mat, mvec
from .readback import SiteTables, fr_vec, vsub
from .sources import op_set, spglib_ops

# Free parameters of the test point of every Wyckoff position.
U = (Fr(1, 97), Fr(2, 89), Fr(3, 83))


def self_check(T, space_blob, wyck_blob):
    tab = SiteTables(unpack(SPACE_ARRAYS, space_blob), unpack(WYCKOFF_ARRAYS, wyck_blob))
    s = tab.s
    check(s["setting_count"][0] == NSETTINGS, "setting count")
    check_defaults_current(tab)
    for g in range(1, 231):
        check_group_generators(tab, g)
    default_checked = {}
    for k, h in enumerate(T["order"], 1):
        g = s["setting_group"][k - 1]
        saved = current_state(tab)
        tab.inter_replace(k)
        cent = check_setting_operations(tab, g, k, h)
        check_setting_generators(tab, g, k)
        for w in range(1, tab.w["wyckoff_count"][g - 1] + 1):
            spos = T["wyck"][h][w - 1]
            check_orbit(tab, g, k, h, w, spos, cent)
            if h == T["default_hall"][g]:
                default_checked[(g, w)] = spos["mult"]
        restore_state(tab, saved)
    check(len(default_checked) == NWYCK, "default positions checked")


def current_state(tab):
    """Copies of the arrays that making a setting current changes."""
    s = tab.s
    return (list(s["current_setting"]), list(s["first_generator"]), list(s["setting_pair"]),
            list(tab.w["wyckoff_record"]))


def restore_state(tab, saved):
    s = tab.s
    s["current_setting"], s["first_generator"], s["setting_pair"] = saved[:3]
    tab.w["wyckoff_record"] = saved[3]


def check_defaults_current(tab):
    """The file holds every group in its default setting: making it current changes
    nothing."""
    before = current_state(tab)
    for g in range(1, 231):
        tab.inter_replace(tab.s["current_setting"][g - 1])
    check(before == current_state(tab), "the file's current settings are the defaults")


def check_group_generators(tab, g):
    """Generators of group g: in the group, generating it, integral in the lattice's
    frame; and the point group's type sum."""
    s = tab.s
    ops = tab.ops_of(g)
    check(ops[0][:4] == [0, 0, 0, 1] and ops[0][4] == tab.identity_op(g), "identity first")
    by_ipt = {o[4]: o for o in ops}
    check(len(by_ipt) == len(ops), "one record per point operation in %d" % g)
    gens = tab.get_generators(g, "pml")
    lat = s["group_lattice"][g - 1]
    for gen in gens:
        check(gen[4] in by_ipt, "generator of %d is a group operation" % g)
        check(vsub(gen[:4], by_ipt[gen[4]][:4])[3] == 1, "generator translation of %d" % g)
        base = 9 * 4 * (lat - 1)
        l1 = [[s["lattice_frame_matrix"][base + r + 3 * c] for c in range(3)]
              for r in range(3)]
        l2 = [[s["lattice_frame_matrix"][base + 9 + r + 3 * c] for c in range(3)]
              for r in range(3)]
        e = s["point_op_matrix"][9 * (gen[4] - 1):9 * gen[4]]
        rot = [[e[r + 3 * c] for c in range(3)] for r in range(3)]
        rt = [[sum(l1[i][a] * rot[a][b] * l2[b][j] for a in range(3) for b in range(3))
               for j in range(3)] for i in range(3)]
        sc = s["lattice_frame_scale"][2 * (lat - 1)]
        check(all(x % sc == 0 for row in rt for x in row), "generator integral in pml")
    group = {tab.identity_op(g)}
    changed = True
    while changed:
        changed = False
        for a in list(group):
            for gen in gens:
                p = s["point_op_product"][(a - 1) + 72 * (gen[4] - 1)]
                if p not in group:
                    group.add(p)
                    changed = True
    check(group == set(by_ipt), "generators of %d generate its point group" % g)
    tsum = sum(s["point_op_type"][o[4] - 1] for o in ops)
    check(s["point_group_type_sum"][s["group_point_group"][g - 1] - 1] == tsum,
          "type sum of %d" % g)


def check_setting_operations(tab, g, k, h):
    """With setting k (Hall number h) current, the operations rebuilt through the setting
    pairs equal spglib's. Returns the centring vectors of the setting's cell."""
    basis = [fr_vec(tab.xyz_change(g, "pml", "cinter", list(e), vector=True))
             for e in ((1, 0, 0, 1), (0, 1, 0, 1), (0, 0, 1, 1))]
    cent = centring_vectors(basis)
    mine = set()
    for o in tab.ops_of(g):
        r = tab.op_change(g, "pml", "cinter", o)
        m = tab.op_to_mat(g, "cinter", r)
        rot = mat([[Fr(m[i][j], m[3][3]) for j in range(3)] for i in range(3)])
        t = fr_vec(r)
        for c in cent:
            mine.add((rot, fold(tuple(a + b for a, b in zip(t, c)))))
    want = op_set(spglib_ops(h))
    check(mine == set(want), "operations of setting %d (Hall %d) differ from spglib's"
          % (k, h))
    return cent


def check_setting_generators(tab, g, k):
    """The setting's generators are the cml generators in its cell."""
    cg = tab.get_generators(g, "cml")
    ig = tab.get_generators(g, "cinter")
    for a, b in zip(cg, ig):
        r = tab.op_change(g, "cml", "cinter", a)
        check(r[4] == b[4] and vsub(r[:4], b[:4])[3] == 1, "setting generators of %d" % k)


def check_orbit(tab, g, k, h, w, spos, cent):
    """The orbit of position w of setting k, at the test parameters U, equals spglib's
    (spos, with the centring vectors cent of the setting's cell)."""
    orbit = tab.orbit(g, w)
    check(len(orbit) * len(cent) == spos["mult"],
          "multiplicity of setting %d position %d" % (k, w))
    pts = set()
    for member in orbit:
        cm = [tab.xyz_change(g, "pml", "cinter", member[0])]
        for d in member[1:]:
            cm.append(tab.xyz_change(g, "pml", "cinter", d, vector=True))
        x = list(fr_vec(cm[0]))
        for j in range(3):
            x = [a + U[j] * b for a, b in zip(x, fr_vec(cm[j + 1]))]
        for c in cent:
            pts.add(fold(tuple(a + b for a, b in zip(x, c))))
    sp = set()
    point = tuple(spos["point"][i] + sum(spos["sdirs"][j][i] * U[j] for j in range(3))
                  for i in range(3))
    for wop in spglib_ops(h):
        sp.add(fold(tuple(a + b for a, b in zip(mvec(wop[0], point), wop[1]))))
    check(pts == sp, "orbit of setting %d position %d differs from spglib's" % (k, w))
