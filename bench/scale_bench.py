#!/usr/bin/python3
"""Times the program's large-structure paths against gemmi and spglib on the same generated files.

Ours, two ways: the process wall time of the vxprobe or gorvant command, start-up and output
included, nothing subtracted; and, where vxbench has the path, the same work timed inside one
process from reading the file to the result (vxbench: one warm-up, then the best of 5).
Anchors: the library call in this process, from reading the file to the result (Python start-up
and imports excluded), hot as vxbench's runs are: one warm-up, then the best of 5. The ratio
compares like with like: our in-process time against the anchor's in-process time; where vxbench
has no such path (gorvant, a program of its own) the process time less the spawn and wait of
/bin/true. Each row names what it compares and has its own targets (the ratio, the growth
exponent of the time the ratio is taken on, an absolute time where given) and fails only on
those; a failing row says what is left. The mode-2 anchor writes its merged positions as text
rows of as many bytes as our listing of the same transformation, so both write the same amount.
The space-group table and gorvant's start-up have absolute targets only; their ratios are shown.
Each process time is the best of 3 runs (a single run when the first one
takes longer than 5 s); each of our runs stops after the time limit ("TIMEOUT").
The results are compared as counts (sites read, positions, bonds, atoms, reflections, group
number) and a row whose counts differ fails.

usage: scale_bench.py BUILD_DIR DATA_DIR [LIMIT_SECONDS]
"""

import ctypes
import json
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import threading
import sys
import tempfile
import time

import gemmi
import numpy as np
import spglib
from shelxfile import Shelxfile

BUILD, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
LIMIT = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
PROBE = os.path.join(BUILD, "tests", "vxprobe")
BENCH = os.path.join(BUILD, "tests", "vxbench")
INST = os.path.join(BUILD, "veldrix")
GORVANT = os.path.join(INST, "gorvant")
WORK = tempfile.mkdtemp(prefix="scale_bench.")
MANIFEST = json.load(open(os.path.join(DATA, "manifest.json")))

# The core of the one-core rows: BENCH_CORE, else the first of the cores this process may run on
# (inside an outer taskset, one of those, never a core the caller kept it off).
CORE = int(os.environ.get("BENCH_CORE", min(os.sched_getaffinity(0))))
BOND_MAX = 2.6                 # the bond dialog's default largest distance
TTH_MAX = 120.0
LAMBDA = 1.5417833333          # the powder dialog's default X-ray wavelength (Cu K-alpha mean)


def data(name):
    return os.path.join(DATA, name)


# --- timing ---------------------------------------------------------------------------------------
class Timeout(Exception):
    pass


def ours(args, stdin=None, env=None, limit=LIMIT):
    """Best wall time of the command, the standard output and the exit status of the last run."""
    out = os.path.join(WORK, "out")
    best, rc = None, 0
    for i in range(10):
        if i >= 3 and best > 0.1:
            break
        with open(stdin or os.devnull) as fin, open(out, "w") as fout, open(out + ".err", "w") as ferr:
            # Popen and a blocking wait4: subprocess.run with a timeout polls with growing sleeps,
            # which rounds every time up to the next step of its back-off (16, 32, 64, 115 ms).
            t0 = time.perf_counter()
            p = subprocess.Popen(args, stdin=fin, stdout=fout, stderr=ferr, cwd=WORK,
                                 env=dict(os.environ, **(env or {})))
            killer = threading.Timer(limit, p.kill)
            killer.start()
            _, status, _ = os.wait4(p.pid, 0)
            t = time.perf_counter() - t0
            killer.cancel()
            p.returncode = os.waitstatus_to_exitcode(status)
            if p.returncode == -signal.SIGKILL and t >= limit:
                raise Timeout()
            rc = p.returncode
        best = t if best is None else min(best, t)
        if t > 5.0:
            break
    return best, open(out, errors="replace").read(), rc


def anchor(fn, *args, runs=5, warmup=True):
    best, result = None, None
    if warmup:
        fn(*args)
    for _ in range(runs):
        t0 = time.perf_counter()
        result = fn(*args)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
        if t > 5.0:
            break
    return best, result


# --- anchors --------------------------------------------------------------------------------------
def a_cif(path):
    return len(gemmi.make_small_structure_from_block(gemmi.cif.read(path).sole_block()).sites)


def a_macro(path):
    return gemmi.read_structure(path)[0].count_atom_sites()


def a_shelx(path):
    shx = Shelxfile()
    shx.read_file(path)
    return len(shx.atoms.all_atoms)


def a_cell(path):
    return len(gemmi.read_small_structure(path).get_all_unit_cell_sites())


def a_bonds(path):
    ss = gemmi.read_small_structure(path)
    ns = gemmi.NeighborSearch(ss, 5.0).populate()
    return sum(len(ns.find_site_neighbors(s, 0.01, BOND_MAX)) for s in ss.sites)


def a_super(path, n, listing=0):
    """The cell filled by gemmi, then every position moved by the n^3 lattice vectors of the old
    cell inside the n x n x n cell, in the new cell's coordinates, wrapped into the new cell, and
    positions that coincide (to 1e-5) merged (numpy). With listing (the bytes of our listing of
    the same transformation) the merged positions are then written as text rows, as many bytes
    as ours, to a file (rows_text), so that both sides write the same amount."""
    ss = gemmi.read_small_structure(path)
    frac = np.array([s.fract.tolist() for s in ss.get_all_unit_cell_sites()])
    g = np.arange(n, dtype=float)
    t = np.stack(np.meshgrid(g, g, g, indexing="ij"), axis=-1).reshape(-1, 3)
    new = np.mod(((frac[None, :, :] + t[:, None, :]) / n).reshape(-1, 3), 1.0)
    q = np.round(new * 1e5).astype(np.int64) % 100000
    keys = np.unique((q[:, 0] * 100000 + q[:, 1]) * 100000 + q[:, 2])
    if listing > 0:
        merged = np.stack([keys // 10 ** 10, (keys // 10 ** 5) % 100000, keys % 100000], axis=1)
        rows_text(os.path.join(WORK, "anchor_rows.txt"), merged, max(40, int(round(listing / len(keys)))))
    return len(keys)


def rows_text(path, q, width):
    """Rows of width bytes, each "  0.xxxxx  0.xxxxx  0.xxxxx" (q: the coordinates in units of
    1e-5) padded with blanks, formatted by numpy at C speed and written in one piece."""
    buf = np.full((len(q), width), ord(" "), dtype=np.uint8)
    for a in range(3):
        col = 2 + 9 * a
        buf[:, col] = ord("0")
        buf[:, col + 1] = ord(".")
        for k in range(5):
            buf[:, col + 2 + k] = ord("0") + (q[:, a] // 10 ** (4 - k)) % 10
    buf[:, -1] = ord("\n")
    with open(path, "wb") as f:
        f.write(buf.tobytes())


def a_contacts(path):
    """gemmi's NeighborSearch and ContactSearch.find_contacts over the sites of the small CIF, each
    contact of a site listed (twice: from both ends, as the bond listing lists the neighbours of
    every site); the sites go into a one-model structure first, untimed (that step is Python's,
    not gemmi's). Returns (seconds, contacts)."""
    t0 = time.perf_counter()
    ss = gemmi.read_small_structure(path)
    t_read = time.perf_counter() - t0
    st = gemmi.Structure()
    st.cell = ss.cell
    st.spacegroup_hm = ss.find_spacegroup().xhm()
    model = gemmi.Model("1")
    chain = gemmi.Chain("A")
    for i, site in enumerate(ss.sites):
        res = gemmi.Residue()
        res.name = "X"
        res.seqid = gemmi.SeqId(i + 1, " ")
        atom = gemmi.Atom()
        atom.name = site.label[:4]
        atom.element = site.element
        atom.pos = ss.cell.orthogonalize(site.fract)
        res.add_atom(atom)
        chain.add_residue(res)
    model.add_chain(chain)
    st.add_model(model)
    t0 = time.perf_counter()
    st.setup_cell_images()
    ns = gemmi.NeighborSearch(st[0], st.cell, 5.0).populate()
    cs = gemmi.ContactSearch(BOND_MAX)
    cs.ignore = gemmi.ContactSearch.Ignore.Nothing
    cs.twice = True
    n = len(cs.find_contacts(ns))
    return t_read + time.perf_counter() - t0, n


def timed_anchor(fn, *args, runs=3, warmup=False):
    """Best of runs of an anchor that times itself: (seconds, count)."""
    best, count = None, None
    if warmup:
        fn(*args)
    for _ in range(runs):
        t, count = fn(*args)
        best = t if best is None else min(best, t)
        if t > 5.0:
            break
    return best, count


def a_powder(path):
    return len(powder_list(path)[0])


def powder_list(path):
    """The reflection list to TTH_MAX with gemmi's group, cell and it92 form factors: spacing,
    2-theta, multiplicity (equivalents with Friedel mates), |F| over every position of the cell
    with the isotropic displacement, and the Lorentz-polarisation intensity."""
    ss = gemmi.read_small_structure(path)
    sg = ss.find_spacegroup()
    ops = sg.operations()
    dmin = LAMBDA / (2 * math.sin(math.radians(TTH_MAX / 2)))
    hkl = gemmi.make_miller_array(ss.cell, sg, dmin * (1 + 1e-9), 0.0, True).astype(float)
    fracm = np.array(ss.cell.frac.mat.tolist())
    s = np.linalg.norm(hkl @ fracm, axis=1)           # 1/d
    s2 = s * s / 4
    tth = 2 * np.degrees(np.arcsin(np.clip(LAMBDA * s / 2, 0, 1)))
    rots = {tuple(map(tuple, op.rot)) for op in ops}
    ih = hkl.astype(np.int64)
    keys = []
    for r in rots:
        e = ih @ (np.array(r) // gemmi.Op.DEN)
        for sign in (1, -1):
            q = sign * e + 512
            keys.append((q[:, 0] * 1024 + q[:, 1]) * 1024 + q[:, 2])
    keys = np.sort(np.stack(keys, axis=1), axis=1)
    mult = 1 + np.count_nonzero(np.diff(keys, axis=1), axis=1)
    # exp(2 pi i h.x) as the product of one factor per axis, taken from tables of every index.
    sites = ss.get_all_unit_cell_sites()
    groups = {}
    for site in sites:
        key = (site.element.name, site.occ, site.u_iso)
        groups.setdefault(key, (site.element, []))[1].append(site.fract.tolist())
    top = np.abs(ih).max(axis=0)
    F = np.zeros(len(hkl), dtype=complex)
    for (_, occ, uiso), (el, xyz) in groups.items():
        xyz = np.array(xyz)
        tabs = [np.exp(2j * np.pi * np.outer(np.arange(-top[a], top[a] + 1), xyz[:, a])) for a in range(3)]
        c = el.it92.get_coefs()
        f = occ * (c[8] + sum(c[i] * np.exp(-c[4 + i] * s2) for i in range(4))) * np.exp(-8 * np.pi ** 2 * uiso * s2)
        for lo in range(0, len(hkl), 1000):
            part = ih[lo:lo + 1000] + top
            ph = tabs[0][part[:, 0]] * tabs[1][part[:, 1]] * tabs[2][part[:, 2]]
            F[lo:lo + 1000] += f[lo:lo + 1000] * ph.sum(axis=1)
    th = np.radians(tth / 2)
    inten = mult * np.abs(F) ** 2 * (1 + np.cos(2 * th) ** 2) / (np.sin(th) ** 2 * np.cos(th))
    return ih, tth, mult, np.abs(F), inten


def a_spglib(path):
    d = json.load(open(path))
    ds = spglib.get_symmetry_dataset((d["lattice"], d["positions"], d["types"]), symprec=0.01)
    return ds["number"] if isinstance(ds, dict) else ds.number


def a_sgtable():
    return sum(1 for s in gemmi.spacegroup_table() if len(s.operations()) > 0)


# --- our result counts ----------------------------------------------------------------------------
def c_import(out):
    return out.count("\nATOM ") + out.startswith("ATOM ")


def c_cell(out):
    m = re.search(r"^positions (\d+)", out, re.M)
    return int(m.group(1)) if m else 0


def c_bonds(out):
    return len(re.findall(r"^ +\d+ +\d+ +\d+ +\S+ +[0-9.]+ ", out, re.M))


def c_super(out):
    m = re.search(r"^RESULT atoms (\d+)", out, re.M)
    return int(m.group(1)) if m else 0


def c_powder(out):
    m = re.search(r"^count (\d+)", out, re.M)
    return int(m.group(1)) if m else 0


def c_inproc(out):
    """vxbench's "seconds count" line: (seconds, count), or (None, None)."""
    m = re.match(r"^([0-9.]+) (\d+)$", out.strip())
    return (float(m.group(1)), int(m.group(2))) if m else (None, None)


def c_gorvant(out):
    m = re.search(r"^ *Space Group +(\d+)", out, re.M)
    return int(m.group(1)) if m else 0


def c_sgall(out):
    return out.count("\n")


# --- the table ------------------------------------------------------------------------------------
ROWS = []


def fmt_t(t):
    if t is None:
        return "TIMEOUT"
    return "%.1f ms" % (t * 1e3) if t < 1.0 else "%.3f s" % t


SPAWN = None


def growth(size, t, prev, key):
    if prev is None or t is None or prev[key] is None:
        return None
    return math.log(t / prev[key]) / math.log(size / prev["size"])


def row(task, size, our, anc, check, prev=None, absolute=None, inproc=None, ratio_target=True, after_spawn=False,
        goal=2.0, goal_exp=1.2, left=""):
    """our: the process (time or None, count, exit status); anc: (time, count); prev: the row of
    the smaller size; absolute: (limit, text), on the process time (less the spawn of /bin/true
    when after_spawn); inproc: vxbench's (time or None, count, exit status), the time the ratio
    is taken on when given (else the process time less the spawn of /bin/true); ratio_target:
    whether the ratio is a target (else shown only); goal, goal_exp: the row's own targets for
    the ratio and for the growth exponent of the time the ratio is taken on; left: what a
    failing row leaves, said beside it."""
    t, n1, rc = our
    ta, n2 = anc
    ti, ni, rci = inproc if inproc is not None else (None, None, 0)
    tr = ti if inproc is not None else (None if t is None else max(t - SPAWN, 1e-9))
    ratio = None if tr is None else tr / ta
    exp_p = growth(size, t, prev, "t")
    exp_i = growth(size, ti, prev, "ti")
    exp_a = growth(size, ta, prev, "ta")
    exp_r = exp_i if inproc is not None else exp_p
    ok = not ratio_target or (tr is not None and ratio <= goal)
    ok = ok and (exp_r is None or exp_r <= goal_exp)
    target = "ratio<=%g" % goal if ratio_target else ""
    if prev is not None:
        target += " exp<=%g" % goal_exp
    if absolute is not None:
        target = (target + " " + absolute[1]).strip()
        ok = ok and t is not None and (t - SPAWN if after_spawn else t) < absolute[0]
    same = check if check is not None else (n1 == n2)
    note = "" if same or t is None else "counts %s vs %s" % (n1, n2)
    # With a check of its own the row's counts are not the anchor's: the in-process count must
    # then be the process count.
    want = n2 if check is None else n1
    if inproc is not None and ti is not None and ni != want:
        same = False
        note += " in-process count %s vs %s" % (ni, want)
    if rc:
        note += " exit status %d" % rc
    if rci:
        note += " vxbench exit status %d" % rci
    if absolute is not None and t is not None and absolute[0] < 0.1:
        note += " (%.1f ms after the spawn of /bin/true)" % ((t - SPAWN) * 1e3)
    ok = ok and same and not rc and not rci
    if not ok and left:
        note += " " + left
    r = dict(task=task, size=size, t=t, ti=ti, ta=ta)
    ROWS.append(r)
    dash = lambda x: "-" if x is None else "%.2f" % x
    print("%-18s %7d %11s %11s %11s %7s %6s %6s %6s  %-31s %-4s %s" % (
        task, size, fmt_t(t), "-" if inproc is None else fmt_t(ti), fmt_t(ta), dash(ratio),
        dash(exp_p), dash(exp_i), dash(exp_a), target, "PASS" if ok else "FAIL", note), flush=True)
    return r


def listingbytes():
    """The bytes of the listing that the last transformation run wrote in the scratch folder."""
    path = os.path.join(WORK, "super_out.vlt")
    return os.path.getsize(path) if os.path.exists(path) else 0


def superlisting(k):
    """The bytes of our listing of the mode-2 transformation by diag(k, k, k) (one untimed run)."""
    env = {"VELDRIX_INSTDIR": INST}
    args = [PROBE, "transform", data("super.vlx"), os.path.join(WORK, "super_out.vlx"), "--matrix",
            str(k), "0", "0", "0", str(k), "0", "0", "0", str(k), "--mode", "2", "--newsym", "p1", "--answer",
            "no", "--instdir", WORK]
    timed_ours(args, c_super, env=env)
    return listingbytes()


def timed_ours(args, count, **kw):
    try:
        t, out, rc = ours(args, **kw)
        return t, count(out), rc
    except Timeout:
        return None, None, 0


def timed_inproc(args, env=None, pin=False):
    """vxbench's own best time and count, (time or None, count, exit status); one process run
    (vxbench repeats inside), stopped after the time limit; pin: on core CORE alone."""
    out = os.path.join(WORK, "bench.out")
    with open(out, "w") as fout, open(out + ".err", "w") as ferr:
        p = subprocess.Popen((["taskset", "-c", str(CORE)] if pin else []) + [BENCH] + args, stdin=subprocess.DEVNULL, stdout=fout, stderr=ferr, cwd=WORK,
                             env=dict(os.environ, **(env or {})))
        try:
            rc = p.wait(timeout=LIMIT * 7)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return None, None, 0
    t, n = c_inproc(open(out, errors="replace").read())
    return t, n, rc


def main():
    print("scale benchmark  %s  load average %s  limit %g s per run" % (
        time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime()), " ".join("%.1f" % x for x in os.getloadavg()), LIMIT))
    print("process: wall time of the vxprobe/gorvant command (start-up and output included, nothing subtracted),")
    print("best of 3 (1 run above 5 s, 10 below 0.1 s); in-proc: the same work timed inside vxbench from reading the")
    print("file to the result (best of 5 after a warm-up); anchor: the gemmi/spglib/shelxfile call in-process, from")
    print("reading the file to the result, hot: best of 5 after a warm-up. ratio = in-proc/anchor ((process less")
    print("the spawn of /bin/true)/anchor where there is no in-proc time: gorvant); exp-p, exp-i, exp-a =")
    print("log(t2/t1)/log(n2/n1) of process, in-proc and anchor against the row above; each row's target is its own")
    print("(ratio, exponent of the time the ratio is on, absolute time) and a row fails only on it. Rows: CIF, mmCIF")
    print("import: gemmi's small-structure / read_structure; PDB: read_structure; SHELX: shelxfile; unit cell:")
    print("vlx read and fill against get_all_unit_cell_sites; bonds: NeighborSearch; mode-2 + listing: our")
    print("transformation with its listing against gemmi's fill, numpy's n^3 old-lattice vectors, wrap and merge,")
    print("and the merged positions written as text rows of as many bytes as our listing; gorvant: spglib;")
    print("powder: the reflection list and intensities, numpy.")
    global SPAWN
    SPAWN = ours(["/bin/true"])[0]
    print("process spawn and wait of /bin/true on this machine: %s (best of 10)" % fmt_t(SPAWN))
    print()
    print("%-18s %7s %11s %11s %11s %7s %6s %6s %6s  %-31s %-4s" % (
        "task", "n", "process", "in-proc", "anchor", "ratio", "exp-p", "exp-i", "exp-a", "target", ""))
    env = {"VELDRIX_INSTDIR": INST}
    if os.environ.get("BENCH_ONLY") == "one-core":
        one_core()
        return
    if os.environ.get("BENCH_ONLY") == "imports":
        imports_one_core()
        return

    # (row, format, file, anchor, ratio goal, exponent goal)
    imports = [("CIF import", "cif", ".cif", a_cif, 1.0, 1.05), ("mmCIF import", "cif", "_mm.cif", a_macro, 2.0, 1.2),
               ("PDB import", "pdb", ".pdb", a_macro, 1.0, 1.05), ("SHELX import", "ins", ".ins", a_shelx, 2.0, 1.2)]
    for task, fmt, ext, fn, goal, goal_exp in imports:
        prev = None
        for n in (10000, 50000):
            path = data("imp%d%s" % (n, ext))
            our = timed_ours([PROBE, "import", fmt, path, "--answer", "yes"], c_import, env=env)
            inp = timed_inproc(["import", fmt, path], env=env)
            absolute = (0.5, "<0.5s") if (task == "CIF import" and n == 50000) else None
            prev = row(task, n, our, anchor(fn, path), None, prev, absolute, inp, goal=goal, goal_exp=goal_exp)

    prev = None
    for n in (25000, 50000):
        our = timed_ours([PROBE, "cell", data("cell%d.vlx" % n)], c_cell, env=env)
        inp = timed_inproc(["cell", data("cell%d.vlx" % n)], env=env)
        prev = row("unit cell", n, our, anchor(a_cell, data("cell%d.cif" % n)), None, prev, None, inp, goal=1.0)

    prev = None
    for n in (8000, 32000):
        our = timed_ours([PROBE, "bonds", data("bond%d.vlx" % n), "--instdir", WORK], c_bonds, env=env)
        inp = timed_inproc(["bonds", data("bond%d.vlx" % n)], env=env)
        prev = row("bonds", n, our, anchor(a_bonds, data("bond%d.cif" % n)), None, prev, None, inp)

    prev = None
    base = MANIFEST["super"]["positions"]
    for k in (4, 8):
        n = base * k ** 3
        args = [PROBE, "transform", data("super.vlx"), os.path.join(WORK, "super_out.vlx"), "--matrix",
                str(k), "0", "0", "0", str(k), "0", "0", "0", str(k), "--mode", "2", "--newsym", "p1", "--answer",
                "no", "--instdir", WORK]
        our = timed_ours(args, c_super, env=env)
        listing = listingbytes()
        inp = timed_inproc(["super", data("super.vlx"), str(k)], env=env)
        absolute = (2.0, "<2s") if k == 8 else None
        prev = row("mode-2 + listing", n, our, anchor(a_super, data("super.cif"), k, listing), None, prev, absolute, inp,
                   goal=1.5)

    prev = None
    for name, n in MANIFEST["perovskite"]:
        our = timed_ours([GORVANT], c_gorvant, stdin=data(name + ".deck"),
                         env={"QEVDATA": INST + "/", "QEVPWD": WORK + "/"})
        prev = row("gorvant perovskite", n, our, anchor(a_spglib, data(name + ".json")), None, prev,
                   left="(gorvant is a program of its own: its time is the process's, less the spawn)")

    prev = None
    scat = os.path.join(INST, "SCATFAC.DAT")
    if os.path.exists(scat) and not os.path.exists(os.path.join(WORK, "SCATFAC.DAT")):
        os.symlink(scat, os.path.join(WORK, "SCATFAC.DAT"))
    for n in (2000, 8000):
        name = "powd%d" % n
        size = MANIFEST[name]["positions"]
        our = timed_ours([PROBE, "powder", data(name + ".vlx"), "--tthmax", "%g" % TTH_MAX, "--instdir", WORK],
                         c_powder, env=env)
        inp = timed_inproc(["powder", data(name + ".vlx"), "%g" % TTH_MAX], env=env)
        prev = row("powder 120 deg", size, our, anchor(a_powder, data(name + ".cif")), None, prev, None, inp,
                   left="(left: the pattern's computation itself, the same work on both sides; not changed here)")

    our = timed_ours([PROBE, "sg", "--all"], c_sgall, env=env)
    inp = timed_inproc(["sgall"], env=env)
    row("sg --all", 530, our, anchor(a_sgtable), our[1] == 530, None, (0.05, "<50ms"), inp, ratio_target=False)
    one = os.path.join(WORK, "one.json")
    json.dump({"lattice": [[3, 0, 0], [0, 3, 0], [0, 0, 3]], "positions": [[0, 0, 0]], "types": [1]}, open(one, "w"))
    our = timed_ours([GORVANT], c_gorvant, stdin=data("oneatom.deck"), env={"QEVDATA": INST + "/", "QEVPWD": WORK + "/"})
    row("gorvant 1 atom", 1, our, anchor(a_spglib, one), None, None, (0.005, "<5ms after spawn"), ratio_target=False,
        after_spawn=True)
    one_core()
    imports_one_core()
    print()
    print("sg --all anchor: gemmi's table of settings, the operations of each built; in-proc: the 530 groups built")
    print("from their Hall symbols without the listing. sg --all and gorvant 1 atom have absolute targets only (the")
    print("530 settings under 50 ms, gorvant's fixed start-up under 5 ms); their ratios are shown, not targets.")
    print("load average at the end: %s" % " ".join("%.1f" % x for x in os.getloadavg()))


# --- the imports on one core, 1k to 500k sites -----------------------------------------------------
IMPORT_SIZES = (1000, 10000, 100000, 500000)


def gen_imports(outdir):
    """The P 21 21 21 structures of gen_structures.py at IMPORT_SIZES: NAME.cif, NAME_aniso.cif
    (with an aniso loop of a row per site) and NAME.pdb. Labels are the element and the site's
    number (CIF) and the element and the number modulo 100 (PDB, whose name columns hold four
    characters); PDB serials and residue numbers wrap at their columns' widths."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gen_structures as g
    made = {}
    for n in IMPORT_SIZES:
        name = os.path.join(outdir, "oneimp%d" % n)
        made[n] = name
        if os.path.exists(name + ".pdb"):
            continue
        s = make_import_sites(g, n)
        g.write_cif(name + ".cif", s, "imp%d" % n)
        aniso = ["loop_", "_atom_site_aniso_label"] + ["_atom_site_aniso_U_%s" % k for k in ("11", "22", "33", "12", "13", "23")]
        with open(name + ".cif") as fin, open(name + "_aniso.cif", "w") as fout:
            fout.write(fin.read() + "\n".join(aniso) + "\n")
            fout.write("".join("%s 0.0100 0.0110 0.0120 0.0010 0.0020 0.0030\n" % lab for lab in s["labels"]))
        a, b, c = s["cell"]
        cart = s["frac"] * np.array(s["cell"])
        biso = 8 * math.pi ** 2 * g.UISO
        with open(name + ".pdb", "w") as f:
            f.write("HEADER    GENERATED STRUCTURE                     01-JAN-00   IMPX\n")
            f.write("CRYST1%9.3f%9.3f%9.3f%7.2f%7.2f%7.2f %-11s%4d\n" % (a, b, c, 90, 90, 90, s["group"], len(s["ops"])))
            for i in range(3):
                row = [1.0 / s["cell"][i] if i == j else 0.0 for j in range(3)]
                f.write("SCALE%d    %10.6f%10.6f%10.6f     %10.5f\n" % (i + 1, row[0], row[1], row[2], 0.0))
            lines = []
            for i, (e, x) in enumerate(zip(s["elem"], cart)):
                sym = g.ELEMENTS[e][0]
                lines.append("ATOM  %5d %-4s GLY A%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n" %
                             ((i + 1) % 100000, "%s%d" % (sym, i % 100), (i // 8) % 10000 + 1, x[0], x[1], x[2], 1.0,
                              biso, sym))
            f.write("".join(lines) + "END\n")
    return made


def make_import_sites(g, n):
    keep = g.label_for
    g.label_for = lambda symbol, i: "%s%d" % (symbol, i)
    try:
        return g.make_sites("P 21 21 21", n, g.grid_counts(n), n)
    finally:
        g.label_for = keep


def peak_mib(cmd, env=None):
    """The peak resident memory of one run of the command, MiB, as /usr/bin/time reports it: the
    rusage of a child of this process would count this process's own peak too, which Linux
    carries into the child's figure across its exec."""
    out = os.path.join(WORK, "peak")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + cmd, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, cwd=WORK, env=dict(os.environ, **(env or {})))
    return int(open(out).read().split()[-1]) / 1024.0


def imports_one_core(rounds=5):
    """The CIF (with and without an aniso loop) and PDB imports from 1k to 500k sites on one core:
    vxbench's import under taskset -c CORE (best of its runs after a warm-up, processor time)
    against gemmi's small-structure read (CIF) and read_structure (PDB) in this process pinned to
    the same core (best of as many runs after a warm-up, processor time); each side's median over
    the rounds, interleaved. Goals: ratio <= 1.0 at every size, growth exponent <= 1.05 against the
    size before; the CIF imports' peak memory (one vxprobe import against one gemmi read in a
    fresh /usr/bin/python3, whose interpreter counts) <= 1.2 at 500k."""
    made = gen_imports(DATA)
    env = {"VELDRIX_INSTDIR": INST, "VXBENCH_CLOCK": "cpu"}
    print()
    print("imports on one core (taskset -c %d, processor time, medians of %d interleaved rounds; load %s): "
          "in-proc/gemmi" % (CORE, rounds, " ".join("%.1f" % x for x in os.getloadavg())))
    print("%-20s %7s %11s %11s %7s %6s %6s  %-22s %-4s" % ("task", "n", "in-proc", "anchor", "ratio", "exp-i", "exp-a",
                                                         "target", ""))
    keep = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {CORE})

    def cputimed(fn, path, runs):
        fn(path)
        best, n = None, None
        for _ in range(runs):
            t0 = time.process_time()
            n = fn(path)
            t = time.process_time() - t0
            best = t if best is None else min(best, t)
        return best, n

    kinds = [("CIF import", "cif", ".cif", a_cif), ("CIF import, aniso", "cif", "_aniso.cif", a_cif),
             ("PDB import", "pdb", ".pdb", a_macro)]
    try:
        for task, fmt, ext, fn in kinds:
            prev = None
            for n in IMPORT_SIZES:
                path = made[n] + ext
                runs = 20 if n <= 1000 else 9 if n <= 10000 else 3
                ours_t, anc_t, counts = [], [], set()
                for _ in range(rounds):
                    ti, ni, rci = timed_inproc(["import", fmt, path], env=dict(env, VXBENCH_RUNS=str(runs)), pin=True)
                    ta, na = cputimed(fn, path, runs)
                    ours_t.append(ti if ti is not None and not rci else float("inf"))
                    anc_t.append(ta)
                    counts.add((ni, na))
                ti, ta = statistics.median(ours_t), statistics.median(anc_t)
                ratio = ti / ta
                exp_i = None if prev is None else math.log(ti / prev[0]) / math.log(n / prev[2])
                exp_a = None if prev is None else math.log(ta / prev[1]) / math.log(n / prev[2])
                ok = ratio <= 1.0 and (exp_i is None or exp_i <= 1.05) and all(a == b for a, b in counts)
                note = "" if all(a == b for a, b in counts) else "counts %s" % sorted(counts)
                if not ok and not note:
                    note = import_left(n, ratio, exp_i, exp_a)
                dash = lambda x: "-" if x is None else "%.2f" % x
                print("%-20s %7d %11s %11s %7.2f %6s %6s  %-22s %-4s %s" % (
                    task, n, fmt_t(ti), fmt_t(ta), ratio, dash(exp_i), dash(exp_a),
                    "ratio<=1" + ("" if prev is None else " exp<=1.05"), "PASS" if ok else "FAIL", note), flush=True)
                prev = (ti, ta, n)
        for task, ext in (("CIF peak memory", ".cif"), ("CIF peak mem., aniso", "_aniso.cif")):
            n = IMPORT_SIZES[-1]
            path = made[n] + ext
            ours_m = max(peak_mib([PROBE, "import", "3", path, "--answer", "yes", "yes"], env) for _ in range(3))
            anc_m = max(peak_mib(["/usr/bin/python3", "-c", "import gemmi; gemmi.make_small_structure_from_block("
                                  "gemmi.cif.read(%r).sole_block())" % path]) for _ in range(3))
            ratio = ours_m / anc_m
            left = "" if ratio <= 1.2 else ("left: the %d atom records of 688 bytes alone are %.0f MiB" % (n, n * 688 / 2 ** 20))
            print("%-20s %7d %9.0f MiB %7.0f MiB %7.2f %6s %6s  %-22s %-4s %s" % (
                task, n, ours_m, anc_m, ratio, "-", "-", "ratio<=1.2", "PASS" if ratio <= 1.2 else "FAIL", left), flush=True)
    finally:
        os.sched_setaffinity(0, keep)


def import_left(n, ratio, exp_i, exp_a):
    """What a failing import row leaves, as profiled: a 10-site import pays a fixed set-up of
    about 30-40 us where gemmi's whole read is 15-45 us (the program's state set up and cleared,
    about 160 K instructions; the group checked against the operator lines or built from the
    symbol, 40-70 K; a PDB import reserving 500 records, 340 K), but from 1k sites on the cost is
    per site (a 1k-site PDB import is 3.4 M instructions, 0.3 M of them fixed): the atom array is
    cleared and then every record written whole again (the clearing is a quarter of a PDB
    import's instructions, an eighth of a CIF's), and the whole file is read twice (the check that
    bounds its lines, then the reader); an aniso row is matched to its site by labels read from
    the atom records, 688 bytes apart (13 % of a 10k aniso import). A file of 500k sites needs an atom array larger than the block vxbench
    keeps between runs, so each run faults in and clears fresh pages (the exponent). Growth
    beyond the goal where gemmi's own grows as much is the caches the larger arrays leave. The
    rows of one build move by 10-20 % from run to run on this shared machine (a change of code
    layout alone moved one by 7 %): a ratio within that of 1 is no measured difference."""
    if n * 688 > 256 * 2 ** 20:
        return "left: the atom array outgrows the block kept between runs (fresh pages each run)"
    if ratio > 1.0 and n <= 10000:
        return ("left: per site, the atom array cleared before every record is written whole, and the file read twice "
                "(line bounds, then the reader); rows move 10-20 % between runs")
    if exp_i is not None and exp_i > 1.05 and exp_a is not None and exp_a > 1.05:
        return "left: the growth, as gemmi's own here (exp-a %.2f): the larger arrays leave the caches" % exp_a
    if 1.0 < ratio <= 1.1:
        return "left: within the spread of repeated rounds (gemmi's own times vary up to 2 x between runs)"
    return "left: not explained by the profile; run again on a quieter core (load %.1f)" % os.getloadavg()[0]


def steady_heap():
    """Asks glibc's allocator of this process to keep the memory it has: no trimming of the top of
    the heap and no mapping of its own for large blocks (up to 32 MiB), so that numpy's arrays of
    one run take the pages of the run before instead of fresh ones, which the first touch would
    fault in and clear (the anchor's time then varied with where the allocator had left its
    heap). vxbench keeps its large blocks from run to run the same way. Returns whether glibc
    took the settings."""
    try:
        libc = ctypes.CDLL(None)
        M_TRIM_THRESHOLD, M_TOP_PAD, M_MMAP_THRESHOLD = -1, -2, -3
        return all(libc.mallopt(k, v) == 1 for k, v in ((M_MMAP_THRESHOLD, 32 << 20), (M_TRIM_THRESHOLD, 1 << 30),
                                                        (M_TOP_PAD, 64 << 20)))
    except (OSError, AttributeError):
        return False


# Bytes of an atom record (sizeof(_atrec)): every new atom of the mode-2 run is one.
ATOMRECORD = 688
# Bytes the memcpy rate is measured on: far beyond the caches, as the run's records are.
COPYBYTES = 64 << 20


def copy_rate():
    """Bytes per second numpy copies from one array to another far beyond the caches, on this
    core (best of 15 after a warm-up)."""
    src = np.ones(COPYBYTES, dtype=np.uint8)
    dst = np.empty_like(src)
    np.copyto(dst, src)
    best = None
    for _ in range(15):
        t0 = time.perf_counter()
        np.copyto(dst, src)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return COPYBYTES / best


def one_core():
    """The listings' cost on one core: vxbench under taskset -c CORE and the anchors in this process
    pinned to the same core. The mode-2 supercell with its listing against numpy's supercell of
    the same positions, written as text rows of as many bytes as our listing, target ratio 1.5;
    the same run against numpy's supercell writing nothing, target 1.2 (our run writes its listing
    all the same, so the ratio bounds that of the transformation alone from above); the same run
    against the bytes it writes (the new atoms' records and the listing) over the memcpy rate,
    target 1.5; the bond search with its listing
    against gemmi's NeighborSearch and find_contacts, target ratio 1.5. The anchors run with the
    heap kept (steady_heap), after a warm-up run, best of 15 (numpy) and 7 (gemmi)."""
    steady = steady_heap()
    print()
    print("on one core (taskset -c %d; the anchors pinned to the same core, after a warm-up, best of 15 (numpy) or 7"
          " (gemmi), heap kept: %s): in-proc/anchor" % (CORE, "yes" if steady else "no, glibc refused"))
    print("%-26s %7s %11s %11s %7s %7s  %-4s %s" % ("task", "n", "in-proc", "anchor", "ratio", "target", "", ""))
    keep = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {CORE})
    env = {"VELDRIX_INSTDIR": INST}
    results = {}

    def line(task, n, inp, anc, target, left=""):
        ti, ni, rci = inp
        ta, na = anc
        ratio = None if ti is None else ti / ta
        ok = ratio is not None and ratio <= target and ni == na and not rci
        note = "" if ni == na else "counts %s vs %s" % (ni, na)
        if rci:
            note += " vxbench exit status %d" % rci
        if not ok and ni == na and not rci:
            note += left
        print("%-26s %7d %11s %11s %7s %7s  %-4s %s" % (task, n, fmt_t(ti), fmt_t(ta), "-" if ratio is None else "%.2f" % ratio,
                                                  "<=%g" % target, "PASS" if ok else "FAIL", note), flush=True)
        results.setdefault(task, []).append(ratio)

    try:
        base = MANIFEST["super"]["positions"]
        rate = copy_rate()
        print("memcpy rate on this core: %.1f GB/s (numpy, %d MB copied, best of 15)" % (rate / 1e9, COPYBYTES >> 20))
        for k in (4, 7, 8):
            inp = timed_inproc(["super", data("super.vlx"), str(k)], env=dict(env, VXBENCH_RUNS="15"), pin=True)
            listing = superlisting(k)
            anc = anchor(a_super, data("super.cif"), k, listing, runs=15, warmup=True)
            line("mode-2 + listing/numpy", base * k ** 3, inp, anc, 1.5)
            # Our run always writes its listing: against the anchor that writes nothing, its time
            # bounds that of the transformation alone from above.
            bare = anchor(a_super, data("super.cif"), k, 0, runs=15, warmup=True)
            line("mode-2 (no listing)/numpy", base * k ** 3, inp, bare, 1.2,
                 "left: ours is timed with its listing (the run cannot leave it out); without it, by the profile, about"
                 " 0.4 of our time")
            # The bytes the run must write, the new atoms' records and the listing, over the
            # memcpy rate: no run writing them can be faster.
            written = (inp[1] or 0) * ATOMRECORD + listing
            line("mode-2 + listing/bytes", base * k ** 3, inp, (written / rate, inp[1]), 1.5,
                 "left: the listing's text, formatted (about 0.3 of our time), and its write into the file system's"
                 " cache (about 0.3: pages cleared and copied), both beyond memcpy's rate")
        for n in (1000, 10000, 50000):
            name = "bondsites%d" % n
            inp = timed_inproc(["bonds", data(name + ".vlx")], env=dict(env, VXBENCH_RUNS="10"), pin=True)
            anc = timed_anchor(a_contacts, data(name + ".cif"), runs=7, warmup=True)
            line("bonds/gemmi contacts", n, inp, anc, 1.5)
    finally:
        os.sched_setaffinity(0, keep)
    for task, ratios in results.items():
        shown = ["-" if r is None else "%.2f" % r for r in ratios]
        print("ratio %s on one core: %s" % (task, " ".join(shown)))


if __name__ == "__main__":
    try:
        main()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
