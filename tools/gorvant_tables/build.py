"""Every fact the tables are made of, built from spglib and gemmi in named steps and checked
on the way. Each step reads what the earlier ones put into the dictionary T and returns
its own entries; emit.values turns T into the arrays."""

from fractions import Fraction as Fr

from .base import NSETTINGS, NWYCK, check, fail
from .choices import axes_label, default_choice
from .lattices import CENTRING_P, LATTICES, lattice_of
from .pointops import (GENERATOR_KINDS, KIND, POINT_GROUPS, all_subgroups, build_point_ops,
                       closure, family_range, family_start, op_code, type_code)
from .rational import (aconj, aff, ainv, amul, columns, det3, fold, is_integral, lcm_list,
                       minv, mmul, mvec)
from .sources import (gemmi_basisop, gemmi_entry, op_set, sg_type, site_symbol_class,
                      spglib_ops, wyckoff_library, wyckoff_positions)


def build():
    T = {}
    T.update(point_operations())
    T.update(settings_of_numbers())
    T.update(reference_settings(T))
    T.update(point_groups(T))
    T.update(lattice_frames(T))
    T.update(group_operations(T))
    T["order"] = settings_order(T)
    T.update(setting_pairs(T))
    T["set_gens"] = setting_generators(T)
    T["wyck"] = setting_wyckoff_positions(T)
    return T


def point_operations():
    """The 72 operations, their product table (None across the families), type codes and
    codes in their own frame."""
    ops = build_point_ops()
    product = [[None] * 72 for _ in range(72)]
    for i in range(72):
        for j in family_range(i):
            fam = family_range(i)
            product[i][j] = ops.index(mmul(ops[i], ops[j]), fam.start, fam.stop)
    types = [type_code(r) for r in ops]
    code_c = [op_code(r) for r in ops]
    check(code_c[0] == 16484 and code_c[24] == 3198, "codes of identity and inversion")
    check(all(code_c), "every operation encodes in its own frame")
    return dict(ops=ops, product=product, types=types, code_c=code_c)


def settings_of_numbers():
    """spglib's Hall numbers of every group number, and each setting's choice and Hall
    symbol."""
    numbers = {}
    for h in range(1, NSETTINGS + 1):
        t = sg_type(h)
        numbers.setdefault(t["number"], []).append(h)
    check(sorted(numbers) == list(range(1, 231)), "230 numbers")
    choice = {h: sg_type(h)["choice"] for h in range(1, NSETTINGS + 1)}
    hall_symbol = {h: sg_type(h)["hall_symbol"] for h in range(1, NSETTINGS + 1)}
    return dict(numbers=numbers, choice=choice, hall_symbol=hall_symbol)


def reference_settings(T):
    """The default and the reference ("ml") setting of every number, and gemmi's change of
    basis from the default setting to each setting, checked against spglib's operations."""
    choice = T["choice"]
    to_setting = {}      # h -> affine map: reference-setting coordinates -> setting h
    default_hall = {}
    ml_hall = {}
    for n in range(1, 231):
        halls = T["numbers"][n]
        ch = [choice[h] for h in halls]
        dflt = halls[ch.index(default_choice(n, ch))]
        default_hall[n] = dflt
        ml_hall[n] = halls[ch.index("bca")] if 38 <= n <= 41 else dflt
        ref_ops = op_set(spglib_ops(dflt))
        sg_ref = gemmi_entry(n, choice[dflt])
        check(sg_ref.is_reference_setting(), "default of %d is gemmi's reference" % n)
        for h in halls:
            # gemmi's basisop takes reference coordinates to setting coordinates.
            g = gemmi_basisop(gemmi_entry(n, choice[h]))
            mine = op_set(aconj(g, w) for w in spglib_ops(dflt))
            check(mine == op_set(spglib_ops(h)),
                  "basisop of %d:%s does not carry the operations" % (n, choice[h]))
            to_setting[h] = g
        check(ref_ops == op_set(spglib_ops(dflt)), "reference operations")
    return dict(to_setting=to_setting, default_hall=default_hall, ml_hall=ml_hall)


def signature(types, members):
    """The sorted type codes of a set of operations: tells the 32 point groups apart."""
    return tuple(sorted(types[i] for i in members))


def coset_representatives(ops, operations, fam_lo):
    """(0-based point operation, first operation with it) in the order of operations."""
    seen = {}
    for w in operations:
        i = ops.index(w[0], fam_lo)
        if i not in seen:
            seen[i] = w
    return list(seen.items())


def point_groups(T):
    """The point group of every number, the 32 point groups' orders, type sums and
    generator counts, and their orientation lists."""
    pg_signature = {}
    group_pg = {}
    for n in range(1, 231):
        reps = coset_representatives(T["ops"], spglib_ops(T["ml_hall"][n]), family_start(n))
        sym = sg_type(T["default_hall"][n])["pointgroup_international"]
        p = POINT_GROUPS.index(sym)
        sig = signature(T["types"], [i for i, _ in reps])
        check(pg_signature.setdefault(p, sig) == sig, "signature of %s" % sym)
        group_pg[n] = p
    check(len(pg_signature) == 32, "32 point groups among the space groups")
    check(len(set(pg_signature.values())) == 32, "element kinds tell the point groups apart")
    type_sum = [sum(pg_signature[p]) for p in range(32)]
    check(len(set(type_sum)) == 32, "type sums tell the point groups apart")
    check(type_sum[0] == 3 ** 12, "point group 1 is the trivial group")
    out = dict(group_pg=group_pg, type_sum=type_sum,
               pg_order=[len(pg_signature[p]) for p in range(32)],
               gen_count=[len(GENERATOR_KINDS[pg]) for pg in POINT_GROUPS])
    out.update(element_lists(T, pg_signature, type_sum))
    return out


def element_lists(T, pg_signature, type_sum):
    """Every subgroup of m-3m and of 6/mmm as a sorted index tuple, grouped by point group."""
    subgroups = []
    for fam, ident in ((range(0, 48), 0), (range(48, 72), 48)):
        subs = all_subgroups(list(fam), T["product"], ident)
        subgroups.append(sorted(tuple(sorted(s)) for s in subs))
    check(len(subgroups[0]) + len(subgroups[1]) == 152, "152 orientation lists")
    sig_to_pg = {s: p for p, s in pg_signature.items()}
    lists_by_pg = [[] for _ in range(32)]
    for fam in subgroups:
        for s in fam:
            p = sig_to_pg.get(signature(T["types"], s))
            check(p is not None, "subgroup of no point group")
            check(sum(T["types"][i] for i in s) == type_sum[p], "type sum of a subgroup")
            lists_by_pg[p].append(s)
    lists = []
    first_list = []
    for p in range(32):
        first_list.append(len(lists) + 1)
        lists.extend(lists_by_pg[p])
    return dict(element_lists=lists, first_element_list=first_list,
                element_list_count=[len(x) for x in lists_by_pg])


def lattice_frames(T):
    """The primitive basis P of every lattice, its inverse, its scale s, and the codes of
    the operations in the lattice's frame "pml"."""
    lat_p, lat_pinv, lat_s = [], [], []
    for label, sym, fam, letter in LATTICES:
        p = columns(CENTRING_P[letter])
        check(det3(p) > 0, "right-handed primitive basis of %s" % sym)
        pinv = minv(p)
        check(is_integral(pinv), "conventional vectors integral in %s" % sym)
        s = lcm_list([x.denominator for r in p for x in r])
        lat_p.append(p)
        lat_pinv.append(pinv)
        lat_s.append(s)
    code_pml = [[0] * 72 for _ in LATTICES]
    for li, (label, sym, fam, letter) in enumerate(LATTICES):
        for i in range(72):
            if (i < 48) == (fam == "c"):
                code_pml[li][i] = op_code(mmul(mmul(lat_pinv[li], T["ops"][i]), lat_p[li]))
    return dict(lat_p=lat_p, lat_pinv=lat_pinv, lat_s=lat_s, code_pml=code_pml)


def group_operations(T):
    """Per number its lattice, its operations in "pml" (one per coset of the primitive
    lattice) and its generators in "cml"."""
    group_lat = {}
    group_ops = {}       # n -> list of (pml affine, ipt0)
    group_cml_gens = {}  # n -> list of (cml affine, ipt0)
    for n in range(1, 231):
        ml = T["ml_hall"][n]
        letter = T["hall_symbol"][ml].lstrip("-")[0]
        li = lattice_of(n, letter)
        group_lat[n] = li
        fam_lo = family_start(n)
        check(LATTICES[li][2] == ("h" if fam_lo else "c"), "family of %d" % n)
        reps = coset_representatives(T["ops"], spglib_ops(ml), fam_lo)
        check(reps[0][0] == fam_lo and all(x == 0 for x in reps[0][1][1]),
              "identity first in %d" % n)
        group_ops[n] = pml_operations(T, n, li, reps)
        group_cml_gens[n] = cml_generators(T, n, reps, group_ops[n])
    return dict(group_lat=group_lat, group_ops=group_ops, group_cml_gens=group_cml_gens)


def pml_operations(T, n, li, reps):
    """The coset representatives of group n carried into the primitive frame of lattice li,
    translations folded into [0, 1)."""
    p, pinv = T["lat_p"][li], T["lat_pinv"][li]
    recs = []
    for i, w in reps:
        wp = (mmul(mmul(pinv, w[0]), p), fold(mvec(pinv, w[1])))
        check(is_integral(wp[0]), "operation of %d integral in pml" % n)
        check(op_code(wp[0]) == T["code_pml"][li][i] != 0, "pml code of %d" % n)
        recs.append((wp, i))
    check(len(recs) == T["pg_order"][T["group_pg"][n]], "coset count of %d" % n)
    return recs


def cml_generators(T, n, reps, recs):
    """For each generator kind of the point group of n the first representative of that kind
    that enlarges the group generated so far."""
    fam_lo = family_start(n)
    kinds = GENERATOR_KINDS[POINT_GROUPS[T["group_pg"][n]]]
    gens = []
    cur = closure([], T["product"], fam_lo)
    for k in kinds:
        for i, w in reps:
            if T["types"][i] == KIND[k] and (i not in cur or k == "1"):
                gens.append((w, i))
                cur = closure([g[1] for g in gens], T["product"], fam_lo)
                break
        else:
            fail("no generator of kind %s in %d" % (k, n))
    check(cur == frozenset(r[1] for r in recs), "generators of %d generate" % n)
    return [(aff(w[0], fold(w[1])), i) for w, i in gens]


def settings_order(T):
    """The Hall numbers in the tables' setting order."""
    order = []
    for n in range(1, 231):
        halls = T["numbers"][n]
        if n in (50, 59, 68):
            halls = ([h for h in halls if axes_label(n, T["choice"][h]) != "abc"]
                     + [h for h in halls if axes_label(n, T["choice"][h]) == "abc"])
        order.extend(halls)
    check(sorted(order) == list(range(1, NSETTINGS + 1)), "settings order")
    return order


def setting_pairs(T):
    """The change from the reference ("ml") cell to each setting's cell, and the codes of
    the hexagonal operations on rhombohedral axes."""
    set_pair = {}
    rhomb_lin = None
    for h in T["order"]:
        n = sg_type(h)["number"]
        a = amul(T["to_setting"][h], ainv(T["to_setting"][T["ml_hall"][n]]))
        set_pair[h] = a
        if T["choice"][h] == "R":
            if rhomb_lin is None:
                rhomb_lin = a[0]
            check(rhomb_lin == a[0] and all(x == 0 for x in a[1]), "same H to R change")
    code_rh = [0] * 72
    for i in range(48, 72):
        code_rh[i] = op_code(mmul(mmul(rhomb_lin, T["ops"][i]), minv(rhomb_lin)))
    return dict(set_pair=set_pair, code_rh=code_rh)


def setting_generators(T):
    """The cml generators of each setting's group expressed in the setting's cell."""
    set_gens = {}
    for h in T["order"]:
        n = sg_type(h)["number"]
        fam_lo = family_start(n)
        a = T["set_pair"][h]
        codes = T["code_rh"] if T["choice"][h] == "R" else T["code_c"]
        out = []
        for w, i in T["group_cml_gens"][n]:
            wk = aconj(a, w)
            c = op_code(wk[0])
            check(c != 0, "generator of %d:%s encodes" % (n, T["choice"][h]))
            j = [k for k in range(fam_lo, fam_lo + 24 if fam_lo else 48) if codes[k] == c]
            check(len(j) == 1, "generator of %d:%s named" % (n, T["choice"][h]))
            out.append((aff(wk[0], fold(wk[1])), j[0]))
        set_gens[h] = out
    return set_gens


def setting_wyckoff_positions(T):
    """spglib's Wyckoff positions of every setting, with the representative point and free
    directions carried into "pml" of the reference setting."""
    lib = wyckoff_library()
    wyck = {}
    for h in T["order"]:
        n = sg_type(h)["number"]
        li = T["group_lat"][n]
        to_pml = amul((T["lat_pinv"][li], (Fr(0), Fr(0), Fr(0))), ainv(T["set_pair"][h]))
        recs = []
        for mult, point, dirs, sym in wyckoff_positions(lib, h):
            p0 = fold(tuple(a + b for a, b in zip(mvec(to_pml[0], point), to_pml[1])))
            ds = []
            for d in dirs:
                if all(x == 0 for x in d):
                    ds.append(None)
                else:
                    dp = mvec(to_pml[0], d)
                    check(all(x.denominator == 1 for x in dp), "direction integral in pml")
                    ds.append(dp)
            recs.append({"mult": mult, "p0": p0, "dirs": ds, "sym": sym, "point": point,
                         "sdirs": dirs})
        wyck[h] = recs
    check_wyckoff_settings_agree(T, wyck)
    return wyck


def check_wyckoff_settings_agree(T, wyck):
    """Every setting of a number has the same positions, site symmetries and multiplicities
    per primitive cell as the default setting."""
    default_hall = T["default_hall"]
    for n in range(1, 231):
        counts = set(len(wyck[h]) for h in T["numbers"][n])
        check(len(counts) == 1, "same number of positions in every setting of %d" % n)
        for h in T["numbers"][n]:
            syms = [site_symbol_class(r["sym"]) for r in wyck[h]]
            check(syms == [site_symbol_class(r["sym"]) for r in wyck[default_hall[n]]],
                  "same site symmetries in every setting of %d" % n)
            per_cell = [Fr(r["mult"], len(spglib_ops(h))) for r in wyck[h]]
            check(per_cell == [Fr(r["mult"], len(spglib_ops(default_hall[n])))
                               for r in wyck[default_hall[n]]],
                  "same multiplicities per primitive cell in every setting of %d" % n)
    check(sum(len(wyck[default_hall[n]]) for n in range(1, 231)) == NWYCK, "1731 positions")
    check(max(len(wyck[h]) for h in T["order"]) <= 27, "at most 27 positions")
