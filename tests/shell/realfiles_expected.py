# The expected differences of the real-file acceptance test (realfiles.py, EXPECTED.tsv) are no
# wider than their faults: a table of entries against differences fed to the test's matching,
# the subjects it takes from the messages of refusals, then faults planted in what vxprobe made
# of real files of the corpus beside the differences EXPECTED.tsv lists for them, each of which
# must fail the file while the file as read passes.
# Usage: realfiles_expected.py   (environment: VXPROBE, VELDRIX_SOURCE_DIR, VELDRIX_INSTDIR)
import fnmatch
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import realfiles  # noqa: E402

ZEO = "avogadro/zeolite-ABW.cif"
ZEOCHECK = "typesrc 0 import positions"
ZEOSUBJECT = "T1 read as T, the reference Si"
MSG = "[Error] Import stopped: _cell_length_a = 7.060+2 is not a number in line 29 of the import file"
MSGSUBJECT = "[Error] Import stopped: _cell_length_a"

# Entries as EXPECTED.tsv gives them: file, check, detail, kind, reason.
ENTRIES = [
    (ZEO, ZEOCHECK, ZEOSUBJECT, "purpose", "the label decides"),
    ("drawxtl/cif_test.cif", "typesrc 0 import refused", "[Error] Import stopped: _cell_length_a = 7.060+2", "purpose", "no number"),
    ("pymatgen/*.cif", "export cansnd refused", "[Error] The layout holds", "known", "a glob over files"),
    ("cctbx/thpp.cif", "powder", "T1", "known", "names less than the subject"),
]


def diff(subject, rest="8 positions, the first at [0.3428, 0.2500, 0.4007]"):
    return (ZEOCHECK, "%s: %s" % (subject, rest), subject)


# What each file showed: a list of (file, [(check, detail, subject)]); whether it passes; what
# the case catches.
CASES = [
    ([(ZEO, [diff(ZEOSUBJECT)])], True, "the expected difference alone passes"),
    ([(ZEO, [diff(ZEOSUBJECT, "12 positions, the first at [0.1, 0.2, 0.3]")])], True,
     "counts and examples after the subject are not matched"),
    ([(ZEO, [diff(ZEOSUBJECT), diff("no position for the reference's O O1", "4 positions, the first at [0.5, 0.25, 0.35]"),
             diff("O1 O beyond the reference", "4 positions, the first at [0.51, 0.25, 0.35]")])], False,
     "a moved atom beside the expected one fails"),
    ([(ZEO, [diff("T1, T2 read as T, the reference Si")])], False, "the same difference of more labels fails"),
    ([(ZEO, [diff("T1 read as Ti, the reference Si")])], False, "the same labels read otherwise fail"),
    ([(ZEO, [diff(ZEOSUBJECT), diff("O1 occupancy 0.5000, the reference 1.0000")])], False,
     "an occupancy fault beside the expected one fails"),
    ([(ZEO, [])], False, "an entry no longer met fails"),
    ([("drawxtl/cif_test.cif", [("typesrc 0 import refused", MSG, MSGSUBJECT)])], True,
     "a refusal with the message named passes"),
    ([("drawxtl/cif_test.cif", [("typesrc 0 import refused", MSG.replace("_cell_length_a", "_cell_length_b"),
                                 "[Error] Import stopped: _cell_length_b")])], False,
     "a refusal of another value fails"),
    ([("drawxtl/cif_test.cif", [("typesrc 0 import refused", MSG, MSGSUBJECT),
                                ("typesrc 1 import refused", MSG, MSGSUBJECT)])], False,
     "the same refusal in another check fails"),
    ([("pymatgen/Li.cif", [("export cansnd refused", "[Error] The layout holds 99 atoms", "[Error] The layout holds")]),
      ("pymatgen/CuCl.cif", [("export cansnd refused", "[Error] The layout holds 99 atoms", "[Error] The layout holds")])],
     True, "an entry of a glob met in every file it takes passes"),
    ([("pymatgen/Li.cif", [("export cansnd refused", "[Error] The layout holds 99 atoms", "[Error] The layout holds")]),
      ("pymatgen/CuCl.cif", [])], False, "an entry of a glob met in one of its files only fails"),
    ([("pymatgen/Li.cif", [("export shelx refused", "[Error] The layout holds 99 atoms", "[Error] The layout holds")]),
      ("pymatgen/CuCl.cif", [("export cansnd refused", "[Error] The layout holds 99 atoms", "[Error] The layout holds")])],
     False, "another writer's refusal fails"),
    ([("cctbx/thpp.cif", [("powder", "lines (1 0 0), (1 1 1) differ: ...", "lines (1 0 0), (1 1 1) differ")])], False,
     "an entry naming less than the subject fails"),
]


# The subject of a refusal from the program's messages: (standard error of the step, the subject
# an entry must name, what the case catches).
REFUSALS = [
    ("MSG [Message] Warning: space group does not match axis type\nMSG %s\nRESULT 0\n" % MSG, MSGSUBJECT,
     "the error is the subject, not a warning shown before it"),
    ("MSG [Error] The file holds no atoms\nRESULT 0\n", "[Error] The file holds no atoms",
     "a message without a colon is the subject whole"),
    ("RESULT 0\n", "(no message)", "a refusal without a message says so"),
]


def entries(tmp):
    path = os.path.join(tmp, "EXPECTED.tsv")
    with open(path, "w") as f:
        f.write("# a header line\n" + "".join("\t".join(e) + "\n" for e in ENTRIES))
    return realfiles.load_expected(path)


def verdict(files, expected):
    """The test's verdict on the differences of files against the entries: (passes, lines)."""
    names = [n for n, _ in files]
    expected = [e for e in expected if any(fnmatch.fnmatchcase(n, e["file"]) for n in names)]
    out, bad = [], 0
    for n, diffs in files:
        lines, nbad = realfiles.match(n, diffs, expected)
        out += lines
        bad += nbad
    lines = realfiles.unmet(names, expected)
    return bad + len(lines) == 0, out + lines


def table(tmp):
    failures = 0
    for files, passes, what in CASES:
        ok, lines = verdict(files, entries(tmp))
        if ok != passes:
            print("FAIL matching: %s: the test %s" % (what, "passes" if ok else "fails"))
            print("\n".join("    " + l for l in lines))
            failures += 1
    for err, subject, what in REFUSALS:
        run = realfiles.Run("a file")
        run.message("typesrc 0 import refused", err, "MSG ")
        if run.diffs[0][2] != subject or not run.diffs[0][1].startswith(subject):
            print("FAIL matching: %s: the subject is '%s', the detail '%s'" % (what, run.diffs[0][2], run.diffs[0][1]))
            failures += 1
    print("matching: %d cases, %d failed" % (len(CASES) + len(REFUSALS), failures))
    return failures


# ---- faults planted in what vxprobe made ----------------------------------------------------

def shift_atom(label, dx):
    """Moves the atom of label by dx along a in the vlx text."""
    def plant(vlx):
        lines = open(vlx).read().split("\n")
        for i, line in enumerate(lines):
            if line.split()[:2] == ["ATOM", label]:
                w = lines[i + 1].split()
                w[0] = "%.6f" % (float(w[0]) + dx)
                lines[i + 1] = "     " + " ".join(w)
        open(vlx, "w").write("\n".join(lines))
    return plant


def set_occupancy(label, occ):
    """Gives the first occupant of the atom of label another occupancy in the vlx text."""
    def plant(vlx):
        lines = open(vlx).read().split("\n")
        atom = None
        for i, line in enumerate(lines):
            w = line.split()
            if w[:1] == ["ATOM"]:
                atom = w[1]
            elif w[:1] == ["SUBA"] and atom == label:
                w[4] = "%.6f" % occ
                lines[i] = "     " + " ".join(w)
                atom = None
        open(vlx, "w").write("\n".join(lines))
    return plant


class PlantedProbe(realfiles.Probe):
    """A probe whose import of the corpus file with the given option is changed by plant (on
    the vlx file it wrote), or whose messages are changed by remessage."""

    def __init__(self, tmp, typesrc, plant=None, remessage=None):
        super().__init__(tmp)
        self.typesrc, self.plant, self.remessage = typesrc, plant, remessage

    def run(self, args, out=None):
        err = super().run(args, out)
        # The import of the corpus file itself (read-backs go to other files).
        if args[0] == "import" and out and os.path.basename(out) == "in%s.vlx" % self.typesrc:
            if self.plant and "RESULT 1" in err:
                self.plant(out)
            if self.remessage:
                err = self.remessage(err)
        return err


# (file, option of the import changed, plant, remessage, what the planted fault is)
PLANTED = [
    (ZEO, "0", shift_atom("O1", 0.01), None, "O1 moved beside the expected T1 read as tritium"),
    ("biopython/occupancy.pdb", "1", set_occupancy("N", 0.5), None,
     "an occupancy of 0.5 beside the expected occupancies of 1 the PDB reader gives"),
    ("drawxtl/cif_test.cif", "1", None,
     lambda err: err.replace("_cell_length_a = 7.060+2", "_cell_length_b = 7.060+2"),
     "the refusal naming another value than the expected one"),
]


def planted(tmp):
    expected_all = realfiles.load_expected()
    failures = 0
    for k, (name, typesrc, plant, remessage, what) in enumerate(PLANTED):
        for planting in (False, True):
            sub = os.path.join(tmp, "%d%s" % (k, "p" if planting else ""))
            os.mkdir(sub)
            probe = PlantedProbe(sub, typesrc, plant, remessage) if planting else realfiles.Probe(sub)
            try:
                run = realfiles.check_file(name, sub, probe)
            finally:
                probe.close()
            ok, lines = verdict([(name, run.diffs)], [dict(e, seen=set()) for e in expected_all])
            if ok == planting:
                print("FAIL planted: %s: %s: the test %s" % (name, what if planting else "the file as read",
                                                             "passes" if ok else "fails"))
                print("\n".join("    " + l for l in lines))
                failures += 1
            elif planting:
                print("planted %s: %s: caught" % (name, what))
                print("\n".join("    " + l for l in lines if l.startswith("FAIL")))
    return failures


def main():
    tmp = tempfile.mkdtemp()
    try:
        failures = table(tmp) + planted(tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
