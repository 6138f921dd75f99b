#!/usr/bin/python3
"""gorvant against spglib: one generated structure per space group 1..230.

For every group a structure is built from spglib's database operations (a general orbit, special
orbits, several atom types), given to gorvant in a cell that is not the standard one (moved origin,
transformed or rotated cell, primitive or doubled unit cell), and gorvant's report is compared with
spglib's get_symmetry_dataset of the same atoms: space-group number, number of orbits, the
multiplicity of each orbit and the conventional cell lengths. Then the structure is rebuilt from the
report alone (origin, cell vectors, the first atom of each orbit and the operations of the reported
setting) and must give back every input atom within the tolerance. A few groups are searched with
setting keywords, so that the report is in another setting of the group.

Usage: gorvant_spglib_check.py GORVANT TABLEDIR [FIRST LAST]
"""

import math
import os
import random
import subprocess
import sys
import tempfile

import numpy as np
import spglib

TOL = 0.01          # Angstrom, the deck's tolerance
NOISE = 0.0005      # Angstrom of random displacement of every input atom


# --- tables: the Hall symbol of each group's current setting ---------------------------------
# Byte sizes of the arrays of data_space.bin in file order, up to the Hall-symbol texts (array 48).
SPACE_ARRAY_BYTES = [2592, 2016, 2160, 2016, 288, 128, 16560, 2016, 235520, 102400, 288, 288, 16128,
                     288, 460, 1600, 460, 2, 460, 2300, 1600, 230, 230, 35000, 800, 800, 800, 5184,
                     72, 32, 160, 32, 14, 14, 448, 28, 30, 28, 230, 28, 432, 128, 28, 112, 1840, 42,
                     8000, 15200]


def hall_by_setting_symbol(tabledir):
    """The Hall symbol of each setting, by the setting symbol that the report prints."""
    data = open(os.path.join(tabledir, "data_space.bin"), "rb").read()[4:]
    off = [sum(SPACE_ARRAY_BYTES[:i]) for i in range(len(SPACE_ARRAY_BYTES))]
    halls = {}
    for k in range(800):
        symbol = data[off[46] + 10 * k:off[46] + 10 * k + 10].decode().strip()
        hall = data[off[47] + 19 * k:off[47] + 19 * k + 19].decode().strip()
        if symbol and hall:
            halls.setdefault(symbol, hall)
    return halls


# Setting keywords for a few groups, so that non-default settings are searched and rebuilt too.
KEYWORDS = {166: ["axes r"], 167: ["axes r"], 227: ["origin 1"], 70: ["origin 1"], 14: ["axes c(-b)a"],
            15: ["cell 2"], 62: ["axes cab"], 9: ["axes ab(c)"]}


HALL_BY_SYMBOL = {}
for _h in range(1, 531):
    HALL_BY_SYMBOL[spglib.get_spacegroup_type(_h)["hall_symbol"].strip()] = _h
FIRST_HALL = {}
for _h in range(1, 531):
    FIRST_HALL.setdefault(spglib.get_spacegroup_type(_h)["number"], _h)


# --- structures -------------------------------------------------------------------------------
def cell_matrix(a, b, c, al, be, ga):
    """Columns: the cell vectors in gorvant's Cartesian convention."""
    ca, cb, cg = (math.cos(math.radians(x)) for x in (al, be, ga))
    sg = math.sin(math.radians(ga))
    cy = c * (ca - cb * cg) / sg
    return np.array([[a, b * cg, c * cb], [0, b * sg, cy], [0, 0, math.sqrt(c * c - (c * cb) ** 2 - cy * cy)]])


def params_of(m):
    l = [np.linalg.norm(m[:, i]) for i in range(3)]
    ang = lambda i, j: math.degrees(math.acos(np.dot(m[:, i], m[:, j]) / (l[i] * l[j])))
    return l + [ang(1, 2), ang(0, 2), ang(0, 1)]


def metric(n, rng):
    r = lambda: rng.uniform(4.0, 7.5)
    if n <= 2:
        return [r(), r(), r(), rng.uniform(76, 88), rng.uniform(93, 104), rng.uniform(78, 87)]
    if n <= 15:
        return [r(), r(), r(), 90, rng.uniform(96, 114), 90]
    if n <= 74:
        a, b, c = sorted(rng.sample([4.1, 4.9, 5.6, 6.3, 7.1], 3))
        return [a, b, c, 90, 90, 90]
    if n <= 142:
        return [5.6, 5.6, 7.9, 90, 90, 90]
    if n <= 194:
        return [6.8, 6.8, 8.3, 90, 90, 120]
    return [9.7, 9.7, 9.7, 90, 90, 90]


def fold(x):
    return x - np.floor(x)


def periodic_distances(m, d):
    """The length in the cell m (columns: the cell vectors) of each difference of fractional
    coordinates of d (one a row), to the nearest lattice point."""
    f = np.asarray(d, float).reshape(-1, 3)
    f = f - np.round(f)
    return np.linalg.norm(f @ m.T, axis=1)


def solve_each(a, d):
    """np.linalg.solve(a, x) of each x of d (one a row), as rows."""
    return np.linalg.solve(a, np.asarray(d, float).reshape(-1, 3).T).T


def orbit(ops, p, m):
    pts = []
    for r, t in ops:
        q = fold(r @ p + t)
        if not pts or np.all(periodic_distances(m, q - np.array(pts)) > 1e-4):
            pts.append(q)
    return pts


def fixed_point(op, x0):
    """A point fixed by the operation (with some lattice translation), near x0; None if none found."""
    r, t = op
    k = 1
    rk = r.copy()
    while not np.allclose(rk, np.eye(3)):
        rk = rk @ r
        k += 1
        if k > 6:
            return None
    s = sum(np.linalg.matrix_power(r, i) for i in range(k))
    for shift in [np.array(v) for v in np.ndindex(3, 3, 3)]:
        n = shift - 1
        tt = t - n
        # g^k(x) = x + s tt: fixed points exist only when s tt = 0.
        if np.allclose(s @ tt, 0, atol=1e-9):
            pts = [x0]
            for _ in range(k - 1):
                pts.append(r @ pts[-1] + tt)
            return sum(pts) / k
    return None


def structure(n, rng):
    hall = FIRST_HALL[n]
    db = spglib.get_symmetry_from_database(hall)
    ops = [(np.array(r, float), np.array(t, float)) for r, t in zip(db["rotations"], db["translations"])]
    par = metric(n, rng)
    m = cell_matrix(*par)
    sites = []
    for attempt in range(200):
        sites = []
        candidates = [("general", rng.random(), rng.random(), rng.random())]
        candidates.append(("fixed", 0.0, 0.0, 0.0))
        candidates.append(("fixed", 0.5, 0.5, 0.5))
        for _ in range(3):
            r, t = ops[rng.randrange(1, len(ops))] if len(ops) > 1 else ops[0]
            p = fixed_point((r, t), np.array([rng.random(), rng.random(), rng.random()]))
            if p is not None:
                candidates.append(("special",) + tuple(fold(p)))
        atoms = []
        for kind, *x in candidates:
            pts = orbit(ops, np.array(x), m)
            # Every point against every atom, and every pair of the orbit's points.
            p = np.array(pts)
            if atoms and np.any(periodic_distances(m, p[:, None, :] - np.array([a for a, _ in atoms])[None, :, :]) < 0.8):
                continue
            i, j = np.tril_indices(len(pts), -1)
            if np.any(periodic_distances(m, p[i] - p[j]) < 0.8):
                continue
            t = len(sites) % 3 + 1
            sites.append(kind)
            atoms += [(q, t) for q in pts]
        if "general" in sites and len(sites) >= 2:
            return par, m, atoms, sites
    raise RuntimeError("no structure for group %d" % n)


CENTRING = {"P": np.eye(3),
            "A": np.array([[1, 0, 0], [0, .5, -.5], [0, .5, .5]]),
            "B": np.array([[.5, 0, -.5], [0, 1, 0], [.5, 0, .5]]),
            "C": np.array([[.5, -.5, 0], [.5, .5, 0], [0, 0, 1]]),
            "I": np.array([[-.5, .5, .5], [.5, -.5, .5], [.5, .5, -.5]]),
            "F": np.array([[0, .5, .5], [.5, 0, .5], [.5, .5, 0]]),
            "R": np.array([[2 / 3, -1 / 3, -1 / 3], [1 / 3, 1 / 3, -2 / 3], [1 / 3, 1 / 3, 1 / 3]])}
UNIMODULAR = [np.array(x) for x in ([[1, 1, 0], [0, 1, 0], [0, 0, 1]], [[0, 1, 0], [0, 0, 1], [1, 0, 0]],
                                    [[1, 0, 1], [0, -1, 0], [0, 0, -1]], [[1, 0, 0], [1, 1, 0], [0, 1, 1]])]


def rotation(rng):
    q = np.linalg.qr(np.array([[rng.gauss(0, 1) for _ in range(3)] for _ in range(3)]))[0]
    return q if np.linalg.det(q) > 0 else -q


def deck_for(n, rng):
    """The deck text, the Cartesian lattice cell (columns), the unit cell in lattice coordinates, atoms
    (lattice coordinates, type)."""
    par, m, atoms, sites = structure(n, rng)
    shift = np.array([rng.random(), rng.random(), rng.random()])
    letter = spglib.get_spacegroup_type(FIRST_HALL[n])["international_short"][0]
    variant = n % 3
    lines = ["group %d (%s)" % (n, variant), "%g" % TOL]
    unit = np.eye(3)
    lattice = m
    pos = [(fold(x + shift), t) for x, t in atoms]
    if variant == 1:
        mm = UNIMODULAR[n % len(UNIMODULAR)]
        lattice = rotation(rng) @ m @ mm
        pos = [(fold(np.linalg.solve(mm, x)), t) for x, t in pos]
        lines.append("1")
        lines += ["%.10f %.10f %.10f" % tuple(lattice[:, i]) for i in range(3)]
    else:
        lines.append("2")
        lines.append("%.10f %.10f %.10f %.10f %.10f %.10f" % tuple(par))
    if variant == 2 and letter != "P":
        unit = CENTRING[letter]
        lines += ["2", letter]
        keep = []
        kept = {}   # the kept atoms of each type in the unit cell's coordinates
        for x, t in pos:
            f = np.linalg.solve(unit, x)
            if t not in kept or np.all(periodic_distances(lattice @ unit, f - np.array(kept[t])) > 1e-3):
                keep.append((x, t))
                kept.setdefault(t, []).append(f)
        pos = keep
    elif variant == 2:
        unit = np.diag([2.0, 1.0, 1.0])
        lines.append("1")
        lines += ["2 0 0", "0 1 0", "0 0 1"]
        pos = pos + [(x + np.array([1.0, 0, 0]), t) for x, t in pos]
    else:
        lines += ["2", "P"]
    noisy = []
    for x, t in pos:
        d = np.array([rng.gauss(0, 1) for _ in range(3)])
        noisy.append((x + np.linalg.solve(lattice, d / np.linalg.norm(d) * NOISE), t))
    lines.append("%d" % len(noisy))
    lines.append(" ".join(str(t) for _, t in noisy))
    lines += ["%.8f %.8f %.8f" % tuple(x) for x, _ in noisy]
    lines += KEYWORDS.get(n, [])
    return "\n".join(lines) + "\n", lattice, unit, noisy


# --- gorvant's report ---------------------------------------------------------------------------
def run_gorvant(prog, tabledir, deck, work):
    env = dict(os.environ, QEVDATA=tabledir, QEVPWD=work + "/")
    p = subprocess.run([prog], input=deck, capture_output=True, text=True, env=env, cwd=work, timeout=120)
    return p.stdout


def parse(out):
    lines = out.splitlines()
    r = {"orbits": []}
    i = 0
    while i < len(lines):
        l = lines[i]
        if l.startswith("Using"):
            r.setdefault("keywords", []).append(l)
        elif l.startswith("Space Group"):
            w = l.split()
            r["group"], r["setting"] = int(w[2]), w[4]
        elif l.startswith("Origin at"):
            r["origin"] = np.array([float(x) for x in l.split()[2:5]])
        elif l.startswith("Vectors a,b,c:"):
            r["vectors"] = np.array([[float(x) for x in lines[i + k].split()] for k in (1, 2, 3)]).T
        elif l.startswith("Values of a,b,c"):
            r["cell"] = [float(x) for x in lines[i + 1].split()]
        elif l.startswith("Wyckoff position"):
            r["orbits"].append([])
        elif r["orbits"] and len(l.split()) == 4 and not l.startswith("Wyckoff"):
            w = l.split()
            r["orbits"][-1].append((int(w[0]), np.array([float(x) for x in w[1:]])))
        i += 1
    return r


def check(n, prog, tabledir, halls, rng):
    deck, lattice, unit, atoms = deck_for(n, rng)
    with tempfile.TemporaryDirectory() as work:
        out = run_gorvant(prog, tabledir, deck, work)
    r = parse(out)
    problems = []
    if "group" not in r:
        return ["no result: " + " | ".join(out.splitlines()[-4:])]

    ucart = lattice @ unit
    frac = [np.linalg.solve(unit, x) for x, _ in atoms]
    types = [t for _, t in atoms]
    ds = spglib.get_symmetry_dataset((ucart.T, frac, types), symprec=TOL)
    if r["group"] != ds["number"]:
        problems.append("group %d, spglib %d" % (r["group"], ds["number"]))
        return problems
    # Orbits under the whole group (equivalent_atoms uses only the operations that keep the input cell).
    classes = {}
    for i, e in enumerate(ds["crystallographic_orbits"]):
        classes.setdefault(e, []).append(i)
    ncells = round(abs(np.linalg.det(ucart)) / abs(np.linalg.det(ds["primitive_lattice"])))
    mult_spglib = sorted(len(c) // ncells for c in classes.values())
    mult_gorvant = sorted(len(o) for o in r["orbits"])
    if len(r["orbits"]) != len(classes):
        problems.append("%d orbits, spglib %d" % (len(r["orbits"]), len(classes)))
    elif mult_gorvant != mult_spglib:
        problems.append("multiplicities %s, spglib %s" % (mult_gorvant, mult_spglib))
    if len(r.get("keywords", [])) != len(KEYWORDS.get(n, [])):
        problems.append("keyword messages %s" % r.get("keywords"))
    # The cell lengths against spglib's standard cell; a setting chosen by keywords is checked by the
    # rebuild alone. Up to orthorhombic the conventional cell is fixed only up to a change of axes that
    # keeps the setting (a and c of a monoclinic cell, any two axes of P222 or Pnnn): the lengths are
    # compared as sets, with the monoclinic unique axis b in its place.
    if n not in KEYWORDS:
        std = [np.linalg.norm(v) for v in ds["std_lattice"]]
        got = r["cell"][:3]
        unique_b_differs = 3 <= n <= 15 and abs(got[1] - std[1]) > 2e-3 * std[1]
        if n <= 74:
            std, got = sorted(std), sorted(got)
        if unique_b_differs or any(abs(x - y) > 2e-3 * y for x, y in zip(got, std)):
            problems.append("cell %s, spglib %s" % (["%.4f" % x for x in got], ["%.4f" % x for x in std]))

    # Rebuild from the report: the operations of the reported setting on each orbit's first atom.
    hall = HALL_BY_SYMBOL.get(halls.get(r["setting"], ""))
    if hall is None:
        problems.append("no Hall symbol for the setting %r" % r["setting"])
        return problems
    db = spglib.get_symmetry_from_database(hall)
    v, o = r["vectors"], r["origin"]
    rebuilt = []
    for orb in r["orbits"]:
        number, x = orb[0]
        for rot, t in zip(db["rotations"], db["translations"]):
            rebuilt.append((o + v @ (rot @ x + t), types[number - 1]))
    newcart = lattice @ v
    # Each atom against all those of its type on the other side at once.
    rpos = np.array([y for y, _ in rebuilt]).reshape(-1, 3)
    rtype = np.array([u for _, u in rebuilt])
    apos = np.array([x for x, _ in atoms]).reshape(-1, 3)
    atype = np.array(types)
    for i, (x, t) in enumerate(atoms):
        same = rpos[rtype == t]
        if not np.any(periodic_distances(newcart, solve_each(v, x - same)) < TOL):
            problems.append("input atom %d not rebuilt" % (i + 1))
            break
    for y, u in rebuilt:
        same = apos[atype == u]
        if not np.any(periodic_distances(ucart, solve_each(unit, same - y)) < TOL):
            problems.append("rebuilt atom %s not in the input" % np.round(y, 4))
            break
    distinct = []
    for y, u in rebuilt:
        if not distinct or np.all(periodic_distances(newcart, solve_each(v, y - np.array(distinct))) > TOL / 2):
            distinct.append(y)
    expected = len(atoms) * abs(np.linalg.det(v)) / abs(np.linalg.det(unit))
    if abs(len(distinct) - expected) > 1e-2:  # the vectors are printed with 5 decimals
        problems.append("%d rebuilt atoms per cell, %g expected" % (len(distinct), expected))
    return problems


def main():
    prog, tabledir = sys.argv[1], sys.argv[2]
    first, last = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) > 4 else (1, 230)
    halls = hall_by_setting_symbol(tabledir)
    failures = 0
    for n in range(first, last + 1):
        rng = random.Random(1000 + n)
        try:
            problems = check(n, prog, tabledir, halls, rng)
        except Exception as e:  # a checker fault is a failure of this group, not of the whole run
            problems = ["checker: %r" % e]
        if problems:
            failures += 1
            print("FAIL group %d: %s" % (n, "; ".join(problems)))
    print("%d of %d groups failed" % (failures, last - first + 1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
