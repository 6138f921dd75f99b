"""The values of the arrays of both files (see layout.py), from the facts that build.build
gathered and the setting symbols that lookup.setting_symbols chose. Arrays left out are
written as zeros or blanks."""

from fractions import Fraction as Fr

from .base import MAX_OPREC, MAX_SET_WYCK, check
from .choices import axes_label, cell_choice, origin_choice, setting_axes
from .lattices import LATTICES
from .pointops import POINT_GROUPS, SCHOENFLIES_PG
from .rational import IDENT, ainv, homogeneous, mscale, rational_vector
from .sources import sg_type, site_symbol_class


def values(T, symbols):
    """The arrays of data_space.bin and of data_wyckoff.bin, by name."""
    S = {}
    S.update(point_operation_arrays(T))
    S.update(operation_record_arrays(T))
    S.update(group_and_setting_arrays(T, symbols))
    S.update(frame_pair_arrays(T))
    S.update(setting_wyckoff_arrays(T))
    return S, wyckoff_arrays(T)


def point_operation_arrays(T):
    """Point operations with their types and codes, and the lattices' frame matrices."""
    ops = T["ops"]
    S = {}
    S["point_op_matrix"] = [int(ops[i][r][c]) for i in range(72) for c in range(3)
                            for r in range(3)]
    lfm = []
    for li in range(14):
        s = T["lat_s"][li]
        p, pinv = T["lat_p"][li], T["lat_pinv"][li]
        for m in (pinv, mscale(p, s), mscale(p, s), pinv):
            lfm += [int(m[r][c]) for c in range(3) for r in range(3)]
    S["lattice_frame_matrix"] = lfm
    S["point_op_type"] = T["types"]
    S["point_group_type_sum"] = T["type_sum"]
    S["point_op_code_c"] = T["code_c"]
    S["point_op_code_rhombohedral"] = T["code_rh"]
    named = []
    for j in range(4):
        for li in range(14):
            named += T["code_pml"][li] if j == 0 else [0] * 72
    S["point_op_code_named"] = named
    S["point_op_product"] = [0 if T["product"][i][j] is None else T["product"][i][j] + 1
                             for j in range(72) for i in range(72)]
    return S


def rec_of(a, ipt0):
    """Operation record (t1, t2, t3, d, ipt) of affine a with 0-based point index."""
    return list(rational_vector(a[1])) + [ipt0 + 1]


def operation_record_arrays(T):
    """Operation records: per group its cosets, its cml generators, then each setting's
    generators; and where each list starts."""
    order = T["order"]
    records = []
    first_op, first_gen, set_first_gen = {}, {}, {}
    for n in range(1, 231):
        first_op[n] = len(records) + 1
        records += [rec_of(a, i) for a, i in T["group_ops"][n]]
        first_gen[n] = len(records) + 1
        records += [rec_of(a, i) for a, i in T["group_cml_gens"][n]]
        for h in order:
            if sg_type(h)["number"] == n:
                set_first_gen[h] = len(records) + 1
                records += [rec_of(a, i) for a, i in T["set_gens"][h]]
    check(len(records) <= MAX_OPREC, "%d operation records" % len(records))
    S = {}
    S["operation_record"] = [v for r in records for v in r]
    S["first_operation"] = [first_op[n] for n in range(1, 231)]
    fg = []
    for col in range(5):
        for n in range(1, 231):
            fg.append(set_first_gen[T["default_hall"][n]] if col == 1 else first_gen[n])
    S["first_generator"] = fg
    S["setting_first_generator"] = [set_first_gen[h] for h in order]
    return S


def group_and_setting_arrays(T, symbols):
    """What the groups, settings, point groups and lattices are: numbers, choices, counts
    and symbols."""
    order = T["order"]
    kpos = {h: k for k, h in enumerate(order)}          # 0-based setting index
    group_of = {h: sg_type(h)["number"] for h in order}
    S = {}
    S["setting_group"] = [group_of[h] for h in order]
    S["current_setting"] = [kpos[T["default_hall"][n]] + 1 for n in range(1, 231)]
    S["setting_count"] = [len(order)]
    S["group_point_group"] = [T["group_pg"][n] + 1 for n in range(1, 231)]
    S["group_lattice"] = [T["group_lat"][n] + 1 for n in range(1, 231)]
    S["setting_flag"] = [1 if T["default_hall"][group_of[h]] == h else 0 for h in order]
    S["setting_origin_choice"] = [origin_choice(group_of[h], T["choice"][h]) for h in order]
    S["setting_cell_choice"] = [cell_choice(group_of[h], T["choice"][h]) for h in order]
    S["point_group_order"] = T["pg_order"]
    S["point_group_generator_count"] = T["gen_count"]
    S["lattice_frame_scale"] = [s for li in range(14) for s in (T["lat_s"][li],) * 2]
    S["point_group_schoenflies"] = SCHOENFLIES_PG
    S["lattice_label"] = [l[0] for l in LATTICES]
    S["group_symbol"] = [symbols[T["default_hall"][n]] for n in range(1, 231)]
    S["lattice_symbol"] = [l[1] for l in LATTICES]
    S["setting_symbol"] = [symbols[h] for h in order]
    S["setting_hall_symbol"] = [T["hall_symbol"][h] for h in order]
    S["setting_axes"] = [setting_axes(group_of[h], T["choice"][h]) for h in order]
    S["point_group_symbol"] = POINT_GROUPS
    S["setting_axes_label"] = [axes_label(group_of[h], T["choice"][h]) for h in order]
    return S


def frame_pair_arrays(T):
    """The setting pairs of every group (slot 1 cml -> cinter, slot 5 cml -> pml, identity
    elsewhere), each setting's cml -> setting pair, and the frame names."""
    ident = homogeneous((IDENT, (Fr(0),) * 3))
    pairs = []
    for slot in range(8):
        for n in range(1, 231):
            if slot == 0:
                a = T["set_pair"][T["default_hall"][n]]
            elif slot == 4:
                li = T["group_lat"][n]
                a = (T["lat_pinv"][li], (Fr(0),) * 3)
            else:
                pairs += ident + ident
                continue
            pairs += homogeneous(a) + homogeneous(ainv(a))
    inter = []
    for h in T["order"]:
        a = T["set_pair"][h]
        inter += homogeneous(a) + homogeneous(ainv(a))
    names = [("cml", "cinter"), ("", ""), ("", ""), ("", ""), ("cml", "pml"), ("", ""),
             ("", ""), ("", "")]
    return {"setting_pair": pairs, "setting_inter_pair": inter,
            "setting_pair_name": [x for pair in names for x in pair],
            "named_frame_name": ["pml", "", "", ""],
            "generator_frame_name": ["cml", "cinter", "", "", ""]}


def wyckoff_rec(r):
    """Wyckoff record: the representative point as a reduced vector, then the three free
    directions (d = 1; four 0 for an unused one)."""
    out = list(rational_vector(r["p0"]))
    for d in r["dirs"]:
        out += [0, 0, 0, 0] if d is None else [int(x) for x in d] + [1]
    return out


def setting_wyckoff_arrays(T):
    """The Wyckoff records of every setting, in the space file."""
    setw = []
    set_first_w = []
    for h in T["order"]:
        set_first_w.append(len(setw) + 1)
        setw += [wyckoff_rec(r) for r in T["wyck"][h]]
    check(len(setw) <= MAX_SET_WYCK, "%d setting Wyckoff records" % len(setw))
    return {"setting_first_wyckoff": set_first_w,
            "setting_wyckoff_record": [v for r in setw for v in r]}


def wyckoff_arrays(T):
    """The Wyckoff file: every group's positions in its default setting, and the point
    groups' orientation lists."""
    W = {}
    first_w, count_w, recs_w, site_pg, site_sym = [], [], [], [], []
    for n in range(1, 231):
        h = T["default_hall"][n]
        first_w.append(len(recs_w) + 1)
        count_w.append(len(T["wyck"][h]))
        for r in T["wyck"][h]:
            recs_w.append(wyckoff_rec(r))
            site_pg.append(POINT_GROUPS.index(site_symbol_class(r["sym"])) + 1)
            site_sym.append(r["sym"] if len(r["sym"]) <= 5 else "")
    W["first_wyckoff"] = first_w
    W["wyckoff_count"] = count_w
    W["wyckoff_record"] = [v for r in recs_w for v in r]
    W["wyckoff_site_point_group"] = site_pg
    W["wyckoff_site_symbol"] = site_sym
    el = []
    for s in T["element_lists"]:
        el += [i + 1 for i in s] + [0] * (48 - len(s))
    W["point_group_element_list"] = el
    W["first_element_list"] = T["first_element_list"]
    W["element_list_count"] = T["element_list_count"]
    return W
