#!/usr/bin/python3
"""The comparison of two vxprobe builds that bench/ab_compare.sh runs, and its verdict (see there).

Cases, each run by both programs in a folder of its own with an install folder of its own:
- every file of tests/data/real and tests/data/import, imported under both symmetry sources and
  both "Atom type numbers from" options; each import's cell listing, every export of the
  typesrc-1 imports and the import of each exported file; the bond, powder and transformation
  listings of the symsrc-0 typesrc-1 import;
- every vlx file of the tree (tests/, data/Samples), saved again, with the same listings;
- every setting of the space-group table, typed in by its Hall symbol with a general and a
  special site, through the nine writers that hold only a symbol and back.

Each difference between the two programs is one changed line (of a file's text, a vlx file's
kind of records, a listing, the messages). Besides, in each build apart: every exported or saved
file read back must hold the input's positions (modulo the cell, to 0.0015 of an edge: the
formats' precision; on unit Cartesian axes, which are no lattice, the atoms as they stand), and every user's file planted beside what a step writes must be there
afterwards as it was. A finding of these checks in the new build is listed as a difference too,
and so is one the new build mends.

A difference is expected when a rule of bench/ab_expected/*.tsv names it (see read_rules);
the unexpected ones are printed first and in full, the expected ones as counts by rule, and the
exit status is 1 while anything unexpected is left.
"""

import argparse
import collections
import concurrent.futures
import difflib
import fnmatch
import glob
import gzip
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The writers of vxprobe export and the import format that reads each one's file back.
WRITERS = [("freeform", 0), ("shelx", 2), ("cif", 3), ("dbws", 4), ("lhpm", 5), ("retrieve", 6),
           ("cansnd", 7), ("caos", 8), ("ortep", 9), ("rietan", 11), ("gsas", 12), ("fullprof", 14),
           ("zorvik", 20)]
# The writers that name the group by a symbol alone, which the table's settings go through.
SYMBOL_WRITERS = ("gsas", "dbws", "lhpm", "caos", "retrieve", "freeform", "zorvik", "fullprof", "cansnd")

# Import formats by extension (the program's own extension table), and the corpus files whose
# format their extension does not tell.
EXTENSIONS = {"inp": 0, "fdt": 1, "ins": 2, "res": 2, "cif": 3, "dbw": 4, "lhp": 5, "ret": 6, "cry": 7,
              "ort": 9, "xtl": 10, "xyz": 11, "exp": 12, "amc": 13, "pcr": 14, "pdb": 15, "str": 16,
              "mqz": 18, "fnd": 6, "txt": 19, "struct": 21, "iza": 22}
OVERRIDES = {"import/zorvik/nacl.inp": 20, "import/icsd/original.ret": 8}
# The .str files of the real corpus are a drawing program's files with a CCDC FDAT entry inline.
REAL_EXTENSIONS = {"str": 1}

GROUP_KEYS = ("SYMA", "SYMB", "SSTR", "INTN", "HALL", "TRAN")

# The checks of each build apart; their findings are differences whatever the other build says.
FINDINGS = ("positions against the input", "user files")
# Fractional tolerance of a read-back position: the fewest decimals a writer prints are three.
XYZTOL = 1.5e-3
# A structure of more positions than this gets no bond, powder or transformation listing (the
# run stays within minutes on two cores).
LISTING_POSITIONS = 3000
# Transformations whose listings are compared: (name, vxprobe transform arguments).
TRANSFORMS = [("transform mode 1", ["--matrix", 0, 1, 0, 0, 0, 1, 1, 0, 0, "--mode", 1]),
              ("transform mode 2", ["--matrix", 1, 0, 0, 0, 1, 0, 0, 0, 2, "--mode", 2])]
# What a user may keep beside a file the program writes: the name with these endings.
USER_ENDINGS = (".tmp", ".bak")
USER_TEXT = "notes of the user\n"
# Cell edges and angles typed in for each crystal system of the table (sg --all's system=).
SYSTEM_CELLS = {1: ("triclinic", [5.1, 6.2, 7.3, 80, 85, 95]), 2: ("monoclinic", [5.1, 6.2, 7.3, 90, 90, 90]),
                3: ("orthorhombic", [5.1, 6.2, 7.3, 90, 90, 90]), 4: ("tetragonal", [5.1, 5.1, 7.3, 90, 90, 90]),
                5: ("trigonal hexagonal", [5.1, 5.1, 7.3, 90, 90, 120]),
                6: ("hexagonal", [5.1, 5.1, 7.3, 90, 90, 120]), 7: ("cubic", [5.1, 5.1, 5.1, 90, 90, 90])}
SETTING_SITES = [["Na1", 11, 0.1234, 0.2345, 0.3456], ["Cl1", 17, 0, 0, 0]]


def corpus(source, pattern):
    """(name, format number, path) of every corpus file, vlx file and table setting to run."""
    files = []
    for top in ("real", "import"):
        base = os.path.join(source, "tests", "data", top)
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                rel = os.path.relpath(os.path.join(folder, name), os.path.join(source, "tests", "data"))
                plain = name[:-3] if name.endswith(".gz") else name
                ext = plain.rsplit(".", 1)[-1].lower() if "." in plain else ""
                fmt = OVERRIDES.get(rel)
                if fmt is None and top == "real":
                    fmt = REAL_EXTENSIONS.get(ext)
                if fmt is None:
                    fmt = EXTENSIONS.get(ext)
                if fmt is None:
                    continue
                files.append((rel, fmt, os.path.join(source, "tests", "data", rel)))
    for path in sorted(glob.glob(os.path.join(source, "tests", "**", "*.vlx"), recursive=True) +
                       glob.glob(os.path.join(source, "data", "Samples", "*.vlx"))):
        files.append(("vlx/" + os.path.relpath(path, source), "vlx", path))
    return sorted(f for f in files if not pattern or pattern in f[0])


def settings(probe, instdir, pattern):
    """(name, "setting", (Hall symbol, system)) of every row of the table, from `vxprobe sg --all`."""
    out = subprocess.run([probe, "sg", "--all"], stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ, VELDRIX_INSTDIR=instdir)).stdout
    rows = []
    for line in out.splitlines():
        f = dict(w.split("=", 1) for w in line.split("\t") if "=" in w)
        if "hall" not in f or not f.get("system", "").isdigit():
            continue
        name = "setting/%03d %s" % (int(f["row"]) + 1, f["hall"].strip())
        if not pattern or pattern in name:
            rows.append((name, "setting", (f["hall"].strip(), int(f["system"]), f.get("reduced", ""))))
    return rows


class Steps:
    """One `vxprobe steps` process; a step that ends it (a crash) starts another at the next."""

    def __init__(self, probe, tmp, env):
        self.probe, self.tmp, self.env, self.p = probe, tmp, env, None

    def run(self, args, out=None):
        """(standard output text or None, standard error text) of one command."""
        err = os.path.join(self.tmp, "step.err")
        for path in (out, err):
            if path and os.path.exists(path):
                os.remove(path)
        if self.p is None:
            self.p = subprocess.Popen([self.probe, "steps"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True, errors="replace", env=self.env,
                                      cwd=self.tmp)
        done = ""
        try:
            self.p.stdin.write("\t".join([out or "", err] + [str(a) for a in args]) + "\n")
            self.p.stdin.flush()
            done = self.p.stdout.readline()
        except BrokenPipeError:
            pass
        if not done.startswith("DONE "):
            self.close()
            done = "ended"
        text = lambda p: open(p, errors="replace").read() if p and os.path.exists(p) else None
        return text(out), (text(err) or "") + ("" if done != "ended" else "STEP ENDED THE PROCESS\n")

    def close(self):
        if self.p:
            try:
                self.p.stdin.close()
                self.p.wait(timeout=60)
            except Exception:
                self.p.kill()
            self.p = None


def messages(err, tmp):
    return [l.replace(tmp, "<tmp>") for l in err.splitlines()
            if l.startswith(("MSG ", "RESULT", "END ", "STEP ENDED"))]


STAMP = re.compile(r"Date: +\S+ +Time: +\S+")


def listingtext(text, tmp):
    """A listing as compared: the folder of the case and the time of the run taken out."""
    return STAMP.sub("Date: <date> Time: <time>", (text or "").replace(tmp, "<tmp>"))


# ---- the checks of one build ----------------------------------------------------------------

def positions(listing):
    """[(type, (x, y, z))] of `vxprobe cell --atoms` text."""
    rows = []
    for line in (listing or "").splitlines()[1:]:
        w = line.split()
        if len(w) >= 5:
            try:
                rows.append((w[-4], tuple(float(v) for v in w[-3:])))
            except ValueError:
                pass
    return rows


def unitaxes(vlx):
    """Whether a vlx text holds a record on unit Cartesian axes (its coordinates are Angstrom,
    which the cell listing folds into a unit cube)."""
    for line in (vlx or "").splitlines():
        w = line.split()
        if w and w[0] == "CELL":
            try:
                v = [float(x) for x in w[1:7]]
            except ValueError:
                return False
            return len(v) == 6 and v[:3] == [1.0, 1.0, 1.0] and all(abs(a - math.pi / 2) < 1e-6 for a in v[3:])
    return False


def atomrows(vlx):
    """[(type, (x, y, z))] of the atoms of a vlx text as they stand (not folded into the cell)."""
    rows, lines = [], (vlx or "").splitlines()
    for i, line in enumerate(lines[:-1]):
        w = line.split()
        if w and w[0] == "ATOM" and len(w) > 2:
            try:
                rows.append((w[2], tuple(float(v) for v in lines[i + 1].split()[:3])))
            except ValueError:
                pass
    return rows


def readback_finding(invlx, incell, backvlx, backcell):
    """The read-back's positions against the input's: of the atoms as they stand where both are
    on unit Cartesian axes (no cell folds them), else of the unit cells."""
    if unitaxes(invlx) and unitaxes(backvlx):
        return against_input(atomrows(invlx), atomrows(backvlx), periodic=False)
    return against_input(positions(incell), positions(backcell))


def against_input(want, got, periodic=True):
    """What the positions got lack or have beyond the positions wanted, modulo the cell (where
    periodic) and XYZTOL; "" when they are the same."""
    cells = collections.defaultdict(list)
    n = int(1 / XYZTOL / 4)
    fold = (lambda v: v % 1.0) if periodic else (lambda v: v)
    key = lambda xyz: tuple(int(math.floor(fold(v) * n)) for v in xyz)
    near = (lambda a, b: min((a - b) % 1.0, (b - a) % 1.0) < XYZTOL) if periodic else (lambda a, b: abs(a - b) < XYZTOL)
    for j, (_, xyz) in enumerate(got):
        k = key(xyz)
        cells[tuple(c % n for c in k) if periodic else k].append(j)
    used = [False] * len(got)
    missing, othertype = [], []
    for t, xyz in want:
        k = key(xyz)
        hit = None
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    c = (k[0] + dx, k[1] + dy, k[2] + dz)
                    for j in cells.get(tuple(v % n for v in c) if periodic else c, ()):
                        if not used[j] and all(near(a, b) for a, b in zip(xyz, got[j][1])):
                            if hit is None or (got[j][0] == t and got[hit][0] != t):
                                hit = j
        if hit is None:
            missing.append((t, xyz))
            continue
        used[hit] = True
        if got[hit][0] != t:
            othertype.append((t, got[hit][0], xyz))
    extra = [got[j] for j in range(len(got)) if not used[j]]
    if not missing and not extra and not othertype:
        return ""
    xyztext = lambda xyz: " ".join("%.4f" % v for v in xyz)
    parts = ["%d positions read back, the input %d" % (len(got), len(want))]
    if missing:
        parts.append("%d of the input's not there (the first: type %s at %s)" % (len(missing), missing[0][0],
                                                                                  xyztext(missing[0][1])))
    if extra:
        parts.append("%d beyond the input's (the first: type %s at %s)" % (len(extra), extra[0][0],
                                                                            xyztext(extra[0][1])))
    if othertype:
        parts.append("%d of another type (the first: type %s as %s at %s)" % (
            len(othertype), othertype[0][0], othertype[0][1], xyztext(othertype[0][2])))
    return "; ".join(parts)


def readtext(path):
    with open(path, errors="replace") as f:
        return f.read()


class UserFiles:
    """The user's files planted beside what the steps write, and the check that each is there
    afterwards as it was."""

    def __init__(self):
        self.planted = []

    def plant(self, path):
        for end in USER_ENDINGS:
            p = path + end
            if p not in self.planted:
                with open(p, "w") as f:
                    f.write(USER_TEXT)
                self.planted.append(p)

    def check(self, tmp):
        """"" when every planted file is as it was, else what became of them."""
        bad = []
        for p in self.planted:
            if not os.path.exists(p):
                bad.append("%s removed" % p.replace(tmp, "<tmp>"))
            elif readtext(p) != USER_TEXT:
                bad.append("%s changed" % p.replace(tmp, "<tmp>"))
                with open(p, "w") as f:
                    f.write(USER_TEXT)
        for p in self.planted:
            if not os.path.exists(p):
                with open(p, "w") as f:
                    f.write(USER_TEXT)
        return "; ".join(bad)

    def leftovers(self, folders, tmp):
        """Working files the steps left behind: names of such a file with a fresh part as XXXXXX."""
        left = set()
        for d in folders:
            for name in os.listdir(d):
                p = os.path.join(d, name)
                if p in self.planted or not re.search(r"\.(tmp|new)(-|$)", name):
                    continue
                left.add(re.sub(r"\.(tmp|new)-[a-z0-9]{6}$", r".\1-XXXXXX", p.replace(tmp, "<tmp>")))
        return "; ".join("%s left behind" % p for p in sorted(left))


def instfolder(instdir, tmp):
    """An install folder of the case's own (the listings go there): the build's files linked,
    the settings file copied, since the program writes it."""
    d = os.path.join(tmp, "inst")
    os.mkdir(d)
    for name in os.listdir(instdir):
        src = os.path.join(instdir, name)
        if name in ("VAZURU", "PPLOT"):
            shutil.copy(src, d)
        else:
            os.symlink(src, os.path.join(d, name))
    return d


REFLECTION = re.compile(r"^\s*\d+\s+-?\d+\s+-?\d+\s+-?\d+\s+\d+\.\d+\s")
NEIGHBOUR = re.compile(r"^\s*\d+\s+\d+\s+\d+\s+.*\d\.\d+\s+-?\d+\.\d+\s+-?\d+\.\d+\s+-?\d+\.\d+\s*$")


def powderlines(text):
    """The powder listing as compared: each reflection by its spacing, |F|, multiplicity, angle
    and intensity, in the order of spacing; its number, indices and phase aside (of reflections
    of equal spacing, which comes first and which member names a class are choices of the
    listing, not of the pattern)."""
    out, block = [], []

    def flush():
        out.extend(" ".join(w) for w in sorted(block, key=lambda w: (-float(w[0]), w)))
        block.clear()

    for line in text.splitlines():
        if REFLECTION.match(line):
            w = line.split()
            block.append([w[4], w[5]] + w[7:])
        else:
            flush()
            out.append(line)
    flush()
    return "\n".join(out)


def bondlines(text):
    """The bond listing as compared: each central atom's neighbours by atom, type, label and
    distance, in the order of distance (neighbours at equal distances may come in any order, and
    of the images of one neighbour at one distance which are listed is the listing's choice: their
    coordinates are aside)."""
    out, block = [], []

    def flush():
        out.extend(" ".join(w) for w in sorted(block, key=lambda w: (float(w[-1]), w)))
        block.clear()

    for line in text.splitlines():
        if NEIGHBOUR.match(line):
            block.append(line.split()[1:-3])
        else:
            flush()
            out.append(line)
    flush()
    return "\n".join(out)


def listings(steps, vlx, tmp, inst, users, got, step):
    """The bond, powder and transformation listings of one structure (none for a large one)."""
    cell, _ = steps.run(["cell", vlx, "--atoms"], os.path.join(tmp, "cell.txt"))
    count = len(positions(cell))
    if count == 0 or count > LISTING_POSITIONS:
        return
    for name in ("Bonds1.vlt", "Powder1.vlt"):
        users.plant(os.path.join(inst, name))
    out, err = steps.run(["bonds", vlx, "--instdir", inst], os.path.join(tmp, "bonds.txt"))
    got[("bonds", step)] = {"listing": bondlines(listingtext(out, tmp)), "messages": messages(err, tmp),
                            "user files": users.check(tmp)}
    out, err = steps.run(["powder", vlx, "--instdir", inst, "--listing", "-"], os.path.join(tmp, "powder.txt"))
    got[("powder", step)] = {"listing": powderlines(listingtext(out, tmp)), "messages": messages(err, tmp),
                             "user files": users.check(tmp)}
    res = os.path.join(tmp, "tr.vlx")
    users.plant(os.path.join(tmp, "tr.vlt"))
    users.plant(res)
    for where, args in TRANSFORMS:
        out, err = steps.run(["transform", vlx, res, "--instdir", inst] + args, os.path.join(tmp, "tr.txt"))
        entry = {"listing": listingtext(out, tmp), "messages": messages(err, tmp), "user files": users.check(tmp)}
        if os.path.exists(res):
            entry["vlx"] = open(res, errors="replace").read().replace(tmp, "<tmp>")
            os.remove(res)
        got[(where, step)] = entry


def exports(steps, vlx, tmp, users, got, step, writers, incell):
    invlx = readtext(vlx)
    """Every writer's file of one structure, its read-back and the read-back's positions against
    the input's."""
    back = os.path.join(tmp, "back.vlx")
    users.plant(back)
    for writer, rfmt in writers:
        written = os.path.join(tmp, "out.%s" % writer)
        users.plant(written)
        _, err = steps.run(["export", writer, vlx, written, "--answer", "yes"])
        text = open(written, errors="replace").read() if os.path.exists(written) else None
        got[("export " + writer, step)] = {
            "file text": "<no file>" if text is None else text.replace(tmp, "<tmp>"),
            "messages": messages(err, tmp), "user files": users.check(tmp)}
        if text is None:
            continue
        if writer == "fullprof":
            open(written, "w").write(mergepcr(text))
        out, err = steps.run(["import", rfmt, written, "--symsrc", 0, "--typesrc", 1, "--answer", "yes", "yes"], back)
        entry = {"vlx": (out or "").replace(tmp, "<tmp>"), "messages": messages(err, tmp)}
        if out is not None:
            entry["cell listing"], _ = steps.run(["cell", back, "--atoms"], os.path.join(tmp, "cell.txt"))
            entry["positions against the input"] = readback_finding(invlx, incell, out, entry["cell listing"])
        else:
            first = [m for m in entry["messages"] if m.startswith("MSG")][:1]
            entry["positions against the input"] = "written, not read back%s" % (": " + first[0] if first else "")
        entry["user files"] = users.check(tmp)
        got[("read back " + writer, step)] = entry
        os.remove(written)


def side(probe, instdir, path, fmt, tmp):
    """What one program makes of one case: {(where, step): {kind: text}}."""
    inst = instfolder(instdir, tmp)
    env = dict(os.environ, VELDRIX_INSTDIR=inst)
    steps = Steps(probe, tmp, env)
    users = UserFiles()
    got = {}
    try:
        if fmt == "vlx":
            res = os.path.join(tmp, "resave.vlx")
            users.plant(res)
            out, err = steps.run(["vlx", path, res])
            incell, _ = steps.run(["cell", path, "--atoms"], os.path.join(tmp, "cell.txt"))
            entry = {"vlx": open(res, errors="replace").read() if os.path.exists(res) else "<no file>",
                     "messages": messages(err, tmp), "cell listing": incell or ""}
            if os.path.exists(res):
                back, _ = steps.run(["cell", res, "--atoms"], os.path.join(tmp, "cell.txt"))
                entry["positions against the input"] = readback_finding(readtext(path), incell, entry["vlx"], back)
            entry["user files"] = users.check(tmp)
            got[("resave vlx", "")] = entry
            listings(steps, path, tmp, inst, users, got, "")
        elif fmt == "setting":
            hall, system, _ = path
            name, cell = SYSTEM_CELLS[system]
            if system == 5 and hall.lstrip("-").startswith("P 3*"):
                name, cell = "trigonal rhombohedral", [5.1, 5.1, 5.1, 70, 70, 70]
            if system == 2:
                cell = monocliniccell(path[2], cell)
            vlx = os.path.join(tmp, "in.vlx")
            args = ["new", vlx, "--system", name, "--cell"] + cell + ["--hall", hall]
            for site in SETTING_SITES:
                args += ["--atom"] + site
            _, err = steps.run(args)
            entry = {"vlx": open(vlx, errors="replace").read() if os.path.exists(vlx) else "<no file>",
                     "messages": messages(err, tmp)}
            got[("new", "")] = entry
            if os.path.exists(vlx):
                incell, _ = steps.run(["cell", vlx, "--atoms"], os.path.join(tmp, "cell.txt"))
                entry["cell listing"] = incell or ""
                exports(steps, vlx, tmp, users, got, "", [w for w in WRITERS if w[0] in SYMBOL_WRITERS], incell)
        else:
            for s in (0, 1):
                for t in (0, 1):
                    vlx = os.path.join(tmp, "in%d%d.vlx" % (s, t))
                    out, err = steps.run(["import", fmt, path, "--symsrc", s, "--typesrc", t, "--answer", "yes", "yes"], vlx)
                    step = "symsrc %d typesrc %d" % (s, t)
                    got[("import", step)] = {"vlx": (out or "").replace(tmp, "<tmp>"), "messages": messages(err, tmp)}
                    if out is None:
                        continue
                    incell, _ = steps.run(["cell", vlx, "--atoms"], os.path.join(tmp, "cell.txt"))
                    got[("import", step)]["cell listing"] = incell or ""
                    if t != 1:
                        continue
                    exports(steps, vlx, tmp, users, got, step, WRITERS, incell)
                    if s == 0:
                        listings(steps, vlx, tmp, inst, users, got, step)
        left = users.leftovers([tmp, inst], tmp)
        if left:
            got[("folder", "")] = {"user files": left}
    finally:
        steps.close()
    return got


def monocliniccell(reduced, cell):
    """The monoclinic cell whose angle not 90 is the one between the axes normal to the unique
    axis: the one a two-fold rotation of the table's row keeps, or a mirror turns over."""
    cell = list(cell)
    for op in reduced.split(";"):
        m = op.split()
        if len(m) >= 9 and m[:9] != "1 0 0 0 1 0 0 0 1".split():
            diag = [m[0], m[4], m[8]]
            # A two-fold rotation keeps its axis; a mirror turns it over.
            for keep, turn in (("1", "-1"), ("-1", "1")):
                if diag.count(keep) == 1 and diag.count(turn) == 2:
                    cell[3 + diag.index(keep)] = 100
                    return cell
    cell[4] = 100
    return cell


def mergepcr(block):
    """The FULLPROF phase block in a control file its reader takes (as the export tests do)."""
    sys.path.insert(0, os.path.join(SOURCE, "tests", "shell"))
    from realfiles import mergepcr as merge  # noqa: E402
    return merge(block)


# ---- the differences ------------------------------------------------------------------------

def vlx_parts(text):
    """The vlx text by kind: {kind: [lines]} (an atom's position and its temperature factors
    apart)."""
    parts = collections.defaultdict(list)
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        key = line.split()[0] if line.split() else ""
        if key == "ATOM":
            w = line.split()
            parts["atoms"].append(" ".join(w[:3] + w[5:]))
            parts["temperature factors"].append("%s itf %s" % (w[1] if len(w) > 1 else "?", w[4] if len(w) > 4 else "?"))
            pos = lines[i + 1].split() if i + 1 < len(lines) else []
            parts["atoms"].append(" ".join(pos[:3]))
            parts["temperature factors"].append(" ".join(pos[3:]))
            if i + 2 < len(lines):
                parts["temperature factors"].append(lines[i + 2].strip())
            k = i + 3
            while k < len(lines) and lines[k][:1] == " ":
                parts["atoms"].append(lines[k].strip())
                k += 1
            i = k
            continue
        if key == "CELL" or key in ("XMAT", "TRNS", "TRNX"):
            parts["cell"].append(line)
        elif key.startswith(GROUP_KEYS):
            parts["group"].append(line)
        elif key.startswith("XYZL"):
            parts["lines"].append(line)
        else:
            parts["other records"].append(line)
        i += 1
    return parts


def changed_lines(a, b):
    """[(old line, new line)] of each changed line; a line only one side has is "" on the other."""
    out = []
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
        if op == "equal":
            continue
        x, y = a[i1:i2], b[j1:j2]
        for k in range(max(len(x), len(y))):
            out.append((x[k] if k < len(x) else "", y[k] if k < len(y) else ""))
    return out


def compare(old, new):
    """[(where, kind, step, old text, new text)] of every difference and every finding of the
    new build's checks."""
    items = []
    for key in sorted(set(old) | set(new)):
        where, step = key
        a, b = old.get(key), new.get(key)
        if a is None or b is None:
            items.append((where, "step", step, "ran" if a is not None else "", "ran" if b is not None else ""))
            continue
        for kind in sorted(set(a) | set(b)):
            x, y = a.get(kind, ""), b.get(kind, "")
            if kind in FINDINGS:
                if x != y or y:
                    items.append((where, kind, step, x, y))
                continue
            if x == y:
                continue
            if kind == "vlx":
                px, py = vlx_parts(x), vlx_parts(y)
                for part in sorted(set(px) | set(py)):
                    for u, v in changed_lines(px.get(part, []), py.get(part, [])):
                        items.append((where, part, step, u, v))
            else:
                lx = x if isinstance(x, list) else x.splitlines()
                ly = y if isinstance(y, list) else y.splitlines()
                for u, v in changed_lines(lx, ly):
                    items.append((where, kind, step, u, v))
    return items


def one_case(args, rel, fmt, path):
    results = []
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        if isinstance(path, str) and path.endswith(".gz"):
            plain = os.path.join(tmp, os.path.basename(path)[:-3])
            with gzip.open(path, "rb") as fi, open(plain, "wb") as fo:
                shutil.copyfileobj(fi, fo)
            path = plain
        for name, build in (("old", args.old), ("new", args.new)):
            d = os.path.join(tmp, name)
            os.mkdir(d)
            p = path
            if isinstance(path, str):
                shutil.copy(path, d)
                p = os.path.join(d, os.path.basename(path))
            results.append(side(os.path.join(build, "tests", "vxprobe"), os.path.join(build, "veldrix"), p, fmt, d))
    return rel, compare(*results)


# ---- the expected differences ---------------------------------------------------------------

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def sameapartfromblanks(old, new):
    """The same text once blanks, underscores and the case of letters are set aside."""
    norm = lambda t: re.sub(r"[\s_]", "", t).lower()
    return norm(old) == norm(new)


def samenumbers(old, new, tol):
    """The same words, and numbers that differ by at most tol of the larger (of 1 below 1), or by
    one unit of their last decimal."""
    a, b = NUMBER.split(old), NUMBER.split(new)
    if [w.split() for w in a] != [w.split() for w in b]:
        return False
    x, y = NUMBER.findall(old), NUMBER.findall(new)

    def near(u, v):
        a, b = float(u), float(v)
        # One unit of the last decimal printed is the rounding of the value, whatever its size.
        unit = max(lastunit(u), lastunit(v)) * 1.0001
        return abs(a - b) <= max(tol * max(1.0, abs(a), abs(b)), unit)

    return len(x) == len(y) and all(near(u, v) for u, v in zip(x, y))


def lastunit(number):
    """One unit of the last decimal of a number as printed (0 for one with an exponent)."""
    if "e" in number.lower():
        return 0.0
    return 10.0 ** -(len(number.split(".")[1])) if "." in number else 0.0


def symbolkey(line):
    """A line naming a space group, spelled so that the spellings of one setting agree: blanks,
    underscores and case aside, ":H" (hexagonal axes, which a bare R symbol means), a
    monoclinic full symbol as its short one (P121/c1, P21/c), a cubic -3 as the older 3 (Fm3m),
    a trailing R field as ":R" (GSAS's R -3 c R)."""
    return [symbolfield(f) for f in re.split(r"\s\s+", line.strip())]


def symbolfield(field):
    t = re.sub(r"[\s_]", "", field).lower()
    t = re.sub(r":h(?=$|\()", "", t)
    t = re.sub(r"([pabcif])1([^():]+?)1(?=$|[(:])", r"\1\2", t)
    t = re.sub(r"([pfi][mnda])-3([mnd]?)(?=$|[(:])", r"\g<1>3\2", t)
    t = re.sub(r"(r[-0-9a-z/]*?[0-9a-z])r(:r)?(?=$|\()", r"\1:r", t)
    return t


def samecolumns(old, new, free):
    """The same words (apart by blanks), but for those at the places free (from 0)."""
    a, b = old.split(), new.split()
    return len(a) == len(b) and all(x == y for i, (x, y) in enumerate(zip(a, b)) if i not in free)


class Rule:
    """One expected difference. The new field is a regular expression, or one of the relations
    to the old line: "~blanks" (the same text apart from blanks, underscores and letter case),
    "~symbol" (the same space-group setting spelled otherwise: see symbolkey), "~numbers TOL" (the
    same words, every number within TOL of the larger), "~columns N..." (the same words apart by
    blanks but for the Nth, counted from 1)."""

    def __init__(self, origin, fields):
        self.origin = origin
        self.where, self.kind, self.files, old, new, self.note = fields
        self.old = re.compile(old)
        self.relation = None
        if new.startswith("~"):
            w = new[1:].split()
            if w == ["blanks"]:
                self.relation = lambda a, b: sameapartfromblanks(a, b)
            elif w == ["symbol"]:
                self.relation = lambda a, b: symbolkey(a) == symbolkey(b)
            elif len(w) == 2 and w[0] == "numbers":
                tol = float(w[1])
                self.relation = lambda a, b: samenumbers(a, b, tol)
            elif len(w) >= 2 and w[0] == "columns" and all(v.isdigit() for v in w[1:]):
                free = {int(v) - 1 for v in w[1:]}
                self.relation = lambda a, b: samecolumns(a, b, free)
            else:
                raise re.error("unknown relation %r (~blanks, ~symbol, ~numbers TOL, ~columns N...)" % new)
        else:
            self.new = re.compile(new)
        self.text = "\t".join(fields[:5])
        self.known = self.note.startswith("known:")
        self.count, self.seen = 0, set()

    def matches(self, rel, where, kind, old, new):
        if not (fnmatch.fnmatchcase(where, self.where) and fnmatch.fnmatchcase(kind, self.kind)
                and fnmatch.fnmatchcase(rel, self.files) and self.old.search(old) is not None):
            return False
        if self.relation:
            return self.relation(old, new)
        return self.new.search(new) is not None


def read_rules(paths, applies=None):
    """The rules of the expectation files: one a line, six fields apart by tabs (where, kind,
    files, old, new, note); blank lines and lines from # on aside. A line "@since COMMIT" says
    the file's change came after COMMIT: its rules hold only where applies(COMMIT) says the old
    build does not hold the change yet."""
    rules, errors = [], []
    for path in paths:
        with open(path, errors="replace") as f:
            text = f.read().splitlines()
        for n, line in enumerate(text, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("@since"):
                w = line.split()
                if len(w) != 2:
                    errors.append("%s:%d: want \"@since COMMIT\"" % (os.path.basename(path), n))
                elif applies is not None:
                    ok = applies(w[1])
                    if ok is None:
                        errors.append("%s:%d: no commit %s" % (os.path.basename(path), n, w[1]))
                    elif not ok:
                        break
                continue
            w = line.split("\t")
            origin = "%s:%d" % (os.path.basename(path), n)
            if len(w) != 6 or not all(w[i] for i in (0, 1, 2, 5)):
                errors.append("%s: want six fields apart by tabs (where, kind, files, old, new, note), "
                              "where, kind, files and note not empty; got %d" % (origin, len(w)))
                continue
            try:
                rules.append(Rule(origin, w))
            except re.error as exc:
                errors.append("%s: %s" % (origin, exc))
    return rules, errors


def before(source, old, since):
    """Whether the old commit is the commit since or one before it (the change after since is
    not in the old build); None when git knows no such commit."""
    known = subprocess.run(["git", "-C", source, "rev-parse", "-q", "--verify", since + "^{commit}"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if not known:
        return None
    return subprocess.run(["git", "-C", source, "merge-base", "--is-ancestor", old, since],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def judge(found, rules):
    """(unexpected items as (rel, where, kind, step, old, new)); each rule counts what it names."""
    unexpected = []
    for rel, items in found:
        for where, kind, step, old, new in items:
            for r in rules:
                if r.matches(rel, where, kind, old, new):
                    r.count += 1
                    r.seen.add(rel)
                    break
            else:
                unexpected.append((rel, where, kind, step, old, new))
    return unexpected


def report(found, rules, label, show, full):
    """Prints the verdict; the exit status: 1 while a difference is unexpected."""
    unexpected = judge(found, rules)
    groups = collections.defaultdict(list)
    for u in unexpected:
        groups[(u[1], u[2])].append(u)
    order = lambda k: (0 if k[0] == "import" else 1, k[0].split()[-1], k[0], k[1])
    lines = []
    for key in sorted(groups, key=order):
        rows = groups[key]
        lines.append("UNEXPECTED %s, %s: %d in %d cases" % (key[0], key[1], len(rows), len({r[0] for r in rows})))
        for rel, _, _, step, old, new in rows:
            lines.append("    %s%s" % (rel, " [%s]" % step if step else ""))
            lines.append("        old: %s" % (old if old != "" else "<none>"))
            lines.append("        new: %s" % (new if new != "" else "<none>"))
    if full:
        with open(full, "w") as f:
            f.write("\n".join(lines) + "\n")
    for line in lines[:show] if show else lines:
        print(line)
    if show and len(lines) > show:
        print("    ... %d more lines of unexpected differences in %s" % (len(lines) - show, full))
    used = [r for r in rules if r.count]
    if used:
        print("\nexpected differences, by rule:")
        for r in used:
            print("  %6d in %4d cases  %s  %s: %s" % (r.count, len(r.seen), r.origin, r.text.replace("\t", " | "), r.note))
    known = [r for r in used if r.known]
    if known:
        print("\nknown faults still found (rules whose note begins with \"known:\"):")
        for r in known:
            print("  %s in %d cases: %s" % (r.origin, len(r.seen), r.note))
    idle = [r for r in rules if not r.count]
    if idle:
        print("\nrules that named nothing in this run:")
        for r in idle:
            print("  %s  %s" % (r.origin, r.text.replace("\t", " | ")))
    total = sum(len(i) for _, i in found)
    cases = len({u[0] for u in unexpected})
    if unexpected:
        print("\nVERDICT against %s: %d unexpected differences in %d cases (%d expected, of %d)" % (
            label, len(unexpected), cases, total - len(unexpected), total))
        return 1
    print("\nVERDICT against %s: no unexpected difference (%d expected, by %d rules)" % (label, total, len(used)))
    return 0


# ---- timings --------------------------------------------------------------------------------

def gen_cif(path, n, aniso):
    """A P 1 cell of n sites on a jittered grid, 2 A apart, with an aniso loop when asked."""
    k = max(1, math.ceil(n ** (1 / 3)))
    a = 2.0 * k
    with open(path, "w") as f:
        f.write("data_gen\n_cell_length_a %.4f\n_cell_length_b %.4f\n_cell_length_c %.4f\n" % (a, a + 0.5, a + 1.0))
        f.write("_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n")
        f.write("_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n")
        f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n")
        els = ("C", "N", "O", "S")
        for i in range(n):
            x, y, z = i % k, (i // k) % k, i // (k * k)
            j = (i * 0.618034) % 1 * 0.1
            f.write("%s%d %s %.5f %.5f %.5f 0.0200\n" % (els[i % 4], i + 1, els[i % 4], (x + 0.2 + j) / k,
                                                        (y + 0.3 - j) / k, (z + 0.25 + j / 2) / k))
        if aniso:
            f.write("loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                    "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n")
            for i in range(n):
                f.write("%s%d 0.0210 0.0190 0.0200 0.0010 0.0000 -0.0010\n" % (els[i % 4], i + 1))


def gen_transform_vlx(path):
    """40 general sites in P 1 21/c 1 (the transformation benchmark's structure)."""
    lines = ["VELDRIX", "Benchmark structure, 40 general sites", "VERS 0.900000 ",
             "CELL 11.0 12.0 13.0 1.5707963500 1.7453292778 1.5707963500 ", "FLG1 40 0 0 0 0 2",
             "SYMA0 0 0 0 0 0 1 0 0 ", "INTN0 P 1 21/c 1", "TRAN0 0 0 0"]
    for i in range(1, 41):
        x, y, z = (0.0123 + i * 0.61803398875) % 1, (0.0456 + i * 0.41421356237) % 1, (0.0789 + i * 0.73205080757) % 1
        lines += ["ATOM A%d %d 1 6 * 0" % (i, i % 5 + 1), "     %f %f %f 1.000000 0.000000" % (x, y, z),
                  "     1 0 0 0 0 0", "     0.000000 0.000000 0.000000 ",
                  "     SUBA A%d 0 0 1.000000 0.000000 C %d" % (i, i % 5 + 1)]
    open(path, "w").write("\n".join(lines) + "\n")


def timed(cmd, env, cwd):
    """(processor seconds, peak resident MiB) of one run."""
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, cwd=cwd)
    _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        print("    (%s exited %d)" % (" ".join(cmd[:4]), status))
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def timings(args):
    core = str(sorted(os.sched_getaffinity(0))[-1])
    gen = os.path.join(args.work, "gen")
    os.makedirs(gen, exist_ok=True)
    cases = []
    for n in [int(v) for v in args.sizes.split(",") if v]:
        for aniso in (False, True):
            path = os.path.join(gen, "p1_%d%s.cif" % (n, "_aniso" if aniso else ""))
            if not os.path.exists(path):
                gen_cif(path, n, aniso)
            cases.append(("import %dk sites%s" % (n // 1000, ", aniso" if aniso else ""),
                          lambda probe, p=path: [probe, "import", "3", p, "--answer", "yes", "yes"]))
    vlx = os.path.join(gen, "transform.vlx")
    gen_transform_vlx(vlx)
    for n in (3, 4):
        cases.append(("transform mode 2, %dx%dx%d" % (n, n, n),
                      lambda probe, n=n: [probe, "transform", vlx, os.path.join(gen, "out.vlx"), "--matrix",
                                          n, 0, 0, 0, n, 0, 0, 0, n, "--mode", "2", "--newsym", "p1", "--answer", "no"]))
    print("\ntimings on core %s, %d interleaved rounds (least processor time, largest peak memory):" % (core, args.rounds))
    print("%-32s %10s %10s %7s %10s %10s %7s" % ("", "old s", "new s", "ratio", "old MiB", "new MiB", "ratio"))
    for name, make in cases:
        best = {"old": [math.inf, 0.0], "new": [math.inf, 0.0]}
        for _ in range(args.rounds):
            for side_name, build in (("old", args.old), ("new", args.new)):
                env = dict(os.environ, VELDRIX_INSTDIR=os.path.join(build, "veldrix"))
                cmd = ["taskset", "-c", core] + [str(v) for v in make(os.path.join(build, "tests", "vxprobe"))]
                t, m = timed(cmd, env, gen)
                best[side_name][0] = min(best[side_name][0], t)
                best[side_name][1] = max(best[side_name][1], m)
        o, n = best["old"], best["new"]
        print("%-32s %10.3f %10.3f %7.2f %10.1f %10.1f %7.2f" % (name, o[0], n[0], n[0] / max(o[0], 1e-9),
                                                                  o[1], n[1], n[1] / max(o[1], 1e-9)))


def main():
    global SOURCE
    ap = argparse.ArgumentParser()
    ap.add_argument("--old", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--label", default="old")
    ap.add_argument("--source", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                    help="workers (default: the processors this process may run on)")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--sizes", default="10000,100000,300000")
    ap.add_argument("--show", type=int, default=0, help="lines of unexpected differences printed (0: all)")
    ap.add_argument("--files", default="", help="only cases whose name holds this text")
    ap.add_argument("--expected", default="", help="the folder of the expectation files (default bench/ab_expected)")
    ap.add_argument("--judge-only", action="store_true",
                    help="the verdict of the last run's differences (kept in the work folder) under the rules as they are now")
    ap.add_argument("--no-timing", action="store_true")
    ap.add_argument("--timing-only", action="store_true")
    args = ap.parse_args()
    args.old, args.new, args.work = (os.path.abspath(p) for p in (args.old, args.new, args.work))
    SOURCE = args.source = os.path.abspath(args.source)
    os.makedirs(args.work, exist_ok=True)
    status = 0
    if not args.timing_only:
        folder = args.expected or os.path.join(SOURCE, "bench", "ab_expected")
        rules, errors = read_rules(sorted(glob.glob(os.path.join(folder, "*.tsv"))),
                                   lambda since: before(SOURCE, args.label, since))
        if errors:
            print("\n".join(errors))
            return 2
        kept = os.path.join(args.work, "differences-%s.json" % args.label)
        if args.judge_only:
            with open(kept) as f:
                label, found = json.load(f)
            if label != args.label:
                print("the differences kept are of a run against %s, not %s" % (label, args.label))
                return 2
        else:
            newprobe = os.path.join(args.new, "tests", "vxprobe")
            cases = corpus(SOURCE, args.files) + settings(newprobe, os.path.join(args.new, "veldrix"), args.files)
            print("comparing %s (old) with the working tree (new) over %d cases, %d workers, %d expectation rules ..."
                  % (args.label, len(cases), args.jobs, len(rules)), flush=True)
            # The slow cases first, so that the workers end together.
            cases.sort(key=lambda c: (c[1] == "setting", c[0]))
            with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
                found = list(pool.map(one_case, [args] * len(cases), [c[0] for c in cases], [c[1] for c in cases],
                                      [c[2] for c in cases], chunksize=1))
            with open(kept, "w") as f:
                json.dump([args.label, found], f)
        status = report(found, rules, args.label, args.show, os.path.join(args.work, "unexpected-%s.txt" % args.label))
    if not args.no_timing:
        timings(args)
    return status


SOURCE = ""
if __name__ == "__main__":
    sys.exit(main())
