#!/usr/bin/python3
"""The comparison of two vxprobe builds that bench/ab_compare.sh runs (see there).

Every file of tests/data/real and tests/data/import is imported by both programs under both
symmetry sources and both "Atom type numbers from" options; each import's cell listing, every
export of the typesrc-1 imports and the import of each exported file are compared. What differs
is printed grouped by where it was seen (the import, a writer's file text, a writer's read-back)
and by kind (cell, group, lines, atoms, temperature factors, other records, messages, cell
listing, file text). Then the import of generated CIFs and a full-cell transformation are timed
on one core, the two programs interleaved, with the ratio of the new to the old.
"""

import argparse
import collections
import concurrent.futures
import gzip
import math
import os
import shutil
import subprocess
import sys
import tempfile

# The writers of vxprobe export and the import format that reads each one's file back.
WRITERS = [("freeform", 0), ("shelx", 2), ("cif", 3), ("dbws", 4), ("lhpm", 5), ("retrieve", 6),
           ("cansnd", 7), ("caos", 8), ("ortep", 9), ("rietan", 11), ("gsas", 12), ("fullprof", 14),
           ("zorvik", 20)]

# Import formats by extension (the program's own extension table), and the corpus files whose
# format their extension does not tell.
EXTENSIONS = {"inp": 0, "fdt": 1, "ins": 2, "res": 2, "cif": 3, "dbw": 4, "lhp": 5, "ret": 6, "cry": 7,
              "ort": 9, "xtl": 10, "xyz": 11, "exp": 12, "amc": 13, "pcr": 14, "pdb": 15, "str": 16,
              "mqz": 18, "fnd": 6, "txt": 19, "struct": 21, "iza": 22}
OVERRIDES = {"import/zorvik/nacl.inp": 20, "import/icsd/original.ret": 8}
# The .str files of the real corpus are a drawing program's files with a CCDC FDAT entry inline.
REAL_EXTENSIONS = {"str": 1}

GROUP_KEYS = ("SYMA", "SYMB", "SSTR", "INTN", "HALL", "TRAN")


def corpus(source, pattern):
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
                if fmt is None or (pattern and pattern not in rel):
                    continue
                files.append((rel, fmt))
    return sorted(files)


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


def side(probe, instdir, path, fmt, tmp):
    """What one program makes of one file: {(where, step): {kind: text}}."""
    env = dict(os.environ, VELDRIX_INSTDIR=instdir)
    steps = Steps(probe, tmp, env)
    got = {}
    try:
        for s in (0, 1):
            for t in (0, 1):
                vlx = os.path.join(tmp, "in%d%d.vlx" % (s, t))
                out, err = steps.run(["import", fmt, path, "--symsrc", s, "--typesrc", t, "--answer", "yes", "yes"], vlx)
                step = "symsrc %d typesrc %d" % (s, t)
                got[("import", step)] = {"vlx": (out or "").replace(tmp, "<tmp>"), "messages": messages(err, tmp)}
                if out is None:
                    continue
                cell, _ = steps.run(["cell", vlx, "--atoms"], os.path.join(tmp, "cell.txt"))
                got[("import", step)]["cell listing"] = cell or ""
                if t != 1:
                    continue
                for writer, rfmt in WRITERS:
                    written = os.path.join(tmp, "out.%s" % writer)
                    _, err = steps.run(["export", writer, vlx, written, "--answer", "yes"])
                    text = open(written, errors="replace").read() if os.path.exists(written) else None
                    got[("export " + writer, step)] = {
                        "file text": "<no file>" if text is None else text.replace(tmp, "<tmp>"),
                        "messages": messages(err, tmp)}
                    if text is None:
                        continue
                    if writer == "fullprof":
                        open(written, "w").write(mergepcr(text))
                    back = os.path.join(tmp, "back.vlx")
                    out, err = steps.run(["import", rfmt, written, "--symsrc", 0, "--typesrc", 1,
                                          "--answer", "yes", "yes"], back)
                    entry = {"vlx": (out or "").replace(tmp, "<tmp>"), "messages": messages(err, tmp)}
                    if out is not None:
                        entry["cell listing"], _ = steps.run(["cell", back, "--atoms"], os.path.join(tmp, "cell.txt"))
                    got[("read back " + writer, step)] = entry
                    os.remove(written)
    finally:
        steps.close()
    return got


def mergepcr(block):
    """The FULLPROF phase block in a control file its reader takes (as the export tests do)."""
    sys.path.insert(0, os.path.join(SOURCE, "tests", "shell"))
    from realfiles import mergepcr as merge  # noqa: E402
    return merge(block)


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


def first_difference(a, b):
    a, b = list(a), list(b)
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "<none>"
        y = b[i] if i < len(b) else "<none>"
        if x != y:
            return "line %d: old %r, new %r%s" % (i + 1, x, y, "" if len(a) == len(b) else
                                                    " (%d lines against %d)" % (len(a), len(b)))
    return ""


def compare(old, new):
    """[(where, kind, step, detail)] of every difference."""
    diffs = []
    for key in sorted(set(old) | set(new)):
        where, step = key
        a, b = old.get(key), new.get(key)
        if a is None or b is None:
            diffs.append((where, "step", step, "only the %s program ran it" % ("old" if b is None else "new")))
            continue
        for kind in sorted(set(a) | set(b)):
            x, y = a.get(kind, ""), b.get(kind, "")
            if x == y:
                continue
            if kind == "vlx":
                px, py = vlx_parts(x), vlx_parts(y)
                for part in sorted(set(px) | set(py)):
                    if px.get(part, []) != py.get(part, []):
                        diffs.append((where, part, step, first_difference(px.get(part, []), py.get(part, []))))
            elif isinstance(x, list) or isinstance(y, list):
                diffs.append((where, kind, step, first_difference(x, y)))
            else:
                diffs.append((where, kind, step, first_difference(x.splitlines(), y.splitlines())))
    return diffs


def one_file(args, rel, fmt):
    path = os.path.join(SOURCE, "tests", "data", rel)
    results = []
    with tempfile.TemporaryDirectory(dir=args.work) as tmp:
        if path.endswith(".gz"):
            plain = os.path.join(tmp, os.path.basename(path)[:-3])
            with gzip.open(path, "rb") as fi, open(plain, "wb") as fo:
                shutil.copyfileobj(fi, fo)
            path = plain
        for name, build in (("old", args.old), ("new", args.new)):
            d = os.path.join(tmp, name)
            os.mkdir(d)
            shutil.copy(path, d)
            results.append(side(os.path.join(build, "tests", "vxprobe"), os.path.join(build, "veldrix"),
                                os.path.join(d, os.path.basename(path)), fmt, d))
    return rel, compare(*results)


def report(found, show):
    groups = collections.defaultdict(list)
    for rel, diffs in found:
        for where, kind, step, detail in diffs:
            groups[(where, kind)].append((rel, step, detail))
    if not groups:
        print("no differences")
        return
    order = lambda k: (0 if k[0] == "import" else 1, k[0].split()[-1], k[0], k[1])
    for key in sorted(groups, key=order):
        rows = groups[key]
        files = sorted({r[0] for r in rows})
        print("%-22s %-20s %4d differences in %d files" % (key[0], key[1], len(rows), len(files)))
        for rel, step, detail in rows[:show]:
            print("    %s [%s] %s" % (rel, step, detail[:300]))
        if len(rows) > show:
            print("    ... %d more" % (len(rows) - show))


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
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--sizes", default="10000,100000,300000")
    ap.add_argument("--show", type=int, default=5, help="examples printed of each group")
    ap.add_argument("--files", default="", help="only corpus files whose path holds this text")
    ap.add_argument("--no-timing", action="store_true")
    ap.add_argument("--timing-only", action="store_true")
    args = ap.parse_args()
    SOURCE = args.source
    os.makedirs(args.work, exist_ok=True)
    if not args.timing_only:
        files = corpus(SOURCE, args.files)
        print("comparing %s (old) with the working tree (new) over %d files ..." % (args.label, len(files)))
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            found = list(pool.map(one_file, [args] * len(files), [f for f, _ in files], [m for _, m in files]))
        report(found, args.show)
    if not args.no_timing:
        timings(args)


SOURCE = ""
if __name__ == "__main__":
    main()
