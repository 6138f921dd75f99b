# Each step of the acceptance corpus gives what it gives on its own, whatever ran before it in
# the same process: the imports of every real file (both "Atom type numbers from" options), its
# cell, its export by every writer and the import of each export, with the awkward records of
# the fuzz fixtures exported among them (a failed export among them: the CIF export of lines
# that name no symbol), run in one vxprobe process in order and in another in reverse order.
# Every step's messages, output and written file must be the same in both.
# Usage: steps_order_check.py   (environment: VXPROBE, VELDRIX_SOURCE_DIR)
import gzip
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from probesteps import Probe  # noqa: E402
import realfiles  # noqa: E402  the corpus, its formats and the writers

SRC = realfiles.SRC
FIXTURES = os.path.join(SRC, "tests", "fuzz", "fixtures", "vlx")


def corpus(tmp):
    """(name, path, import format) of each corpus file, a gzipped one unpacked into tmp."""
    out = []
    for name in realfiles.filelist():
        path = os.path.join(realfiles.DATA, name)
        fmt, _ = realfiles.fileformat(name)
        if name.endswith(".gz"):
            plain = os.path.join(tmp, name.replace("/", "_")[:-3])
            with gzip.open(path, "rb") as fi, open(plain, "wb") as fo:
                shutil.copyfileobj(fi, fo)
            path = plain
        out.append((name, path, fmt))
    return out


def steps(tmp):
    """The steps compared: (name, args with OUT for the file a step writes, whether stdout is
    kept). The structures and files they read are made first, by a process of their own."""
    made = os.path.join(tmp, "made")
    os.mkdir(made)
    files = corpus(made)
    todo = []
    with Probe(made) as setup:
        # The failed export first, so that in order every later step follows it.
        for fixture in sorted(os.listdir(FIXTURES)):
            vlx = os.path.join(FIXTURES, fixture)
            for writer, _, _, _ in realfiles.WRITERS:
                todo.append(("export %s %s" % (writer, fixture), ["export", writer, vlx, "OUT", "--answer", "yes"], True))
        for k, (name, path, fmt) in enumerate(files):
            for typesrc in ("0", "1"):
                todo.append(("import %s %s" % (typesrc, name),
                             ["import", str(fmt), path, "--typesrc", typesrc, "--answer", "yes"], True))
            vlx = os.path.join(made, "%d.vlx" % k)
            setup.run(["import", str(fmt), path, "--typesrc", "1", "--answer", "yes"], vlx)
            if "RESULT 1" not in open(setup.errpath, errors="replace").read():
                continue
            todo.append(("cell %s" % name, ["cell", vlx, "--atoms"], True))
            for writer, rfmt, _, _ in realfiles.WRITERS:
                todo.append(("export %s %s" % (writer, name), ["export", writer, vlx, "OUT", "--answer", "yes"], True))
                out = os.path.join(made, "%d.%s" % (k, writer))
                setup.run(["export", writer, vlx, out, "--answer", "yes"])
                if os.path.exists(out):
                    todo.append(("import back %s %s" % (writer, name),
                                 ["import", str(rfmt), out, "--symsrc", "0", "--typesrc", "1", "--answer", "yes", "yes"],
                                 True))
    return todo


def run(todo, order, where):
    """Each step's (stdout, stderr, file written), by step index, run in the order given."""
    os.mkdir(where)
    got = {}
    with Probe(where) as probe:
        for i in order:
            name, args, _ = todo[i]
            out = os.path.join(where, "step.file")
            if os.path.exists(out):
                os.remove(out)
            rc, stdout, stderr = probe.call([out if a == "OUT" else a for a in args])
            text = open(out, errors="replace").read() if os.path.exists(out) else None
            got[i] = (rc, stdout, stderr.replace(where, "DIR"), text)
        reports = probe.reports
    return got, reports


def firstdiff(a, b):
    for la, lb in zip(a.splitlines(), b.splitlines()):
        if la != lb:
            return "'%s' against '%s'" % (la[:160], lb[:160])
    return "%d lines against %d" % (len(a.splitlines()), len(b.splitlines()))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        todo = steps(tmp)
        forward, rep1 = run(todo, range(len(todo)), os.path.join(tmp, "forward"))
        backward, rep2 = run(todo, reversed(range(len(todo))), os.path.join(tmp, "backward"))
    bad = ["vxprobe: " + r for r in rep1 + rep2]
    for i, (name, _, _) in enumerate(todo):
        a, b = forward[i], backward[i]
        for what, k in (("result", 0), ("output", 1), ("messages", 2), ("file", 3)):
            if a[k] != b[k]:
                detail = firstdiff(str(a[k]), str(b[k])) if k else "%s against %s" % (a[k], b[k])
                bad.append("%s: the %s in order and in reverse order differ: %s" % (name, what, detail))
                break
    for line in bad:
        print("FAIL: " + line)
    print("%d steps run in both orders, %d differ" % (len(todo), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
