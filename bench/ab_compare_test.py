#!/usr/bin/python3
"""Checks of the A/B comparison's verdict (bench/ab_compare.py) on planted results: a difference no
rule names gives exit status 1, a named one 0; a read-back that lost or moved positions is a
finding in either build; a user's file removed beside a write is a finding; and the expectation
files of bench/ab_expected read without error."""

import contextlib
import glob
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ab_compare as ab  # noqa: E402

CELL = "positions 2\n   1 Na1     11 0.12340 0.23450 0.34560\n   2 Cl1     17 0.00000 0.00000 0.00000\n"


def results(text, cell=CELL, finding=""):
    """One build's results of one case: an export's file text and its read-back."""
    return {("export cif", "symsrc 0 typesrc 1"): {"file text": text, "messages": ["RESULT 1 record 0"]},
            ("read back cif", "symsrc 0 typesrc 1"): {"cell listing": cell, "positions against the input": finding}}


def verdict(found, rules):
    with contextlib.redirect_stdout(io.StringIO()) as out:
        status = ab.report(found, rules, "test", 0, None)
    return status, out.getvalue()


def rules(text):
    with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as f:
        f.write(text)
    try:
        return ab.read_rules([f.name])
    finally:
        os.remove(f.name)


class Verdict(unittest.TestCase):
    def test_a_planted_difference_fails_and_a_named_one_passes(self):
        # (rules, exit status, what the case catches)
        old = results("data_x\n_cell_length_a 5.000\n_cell_angle_alpha 90\n")
        new = results("data_x\n_cell_length_a 5.001\n_cell_angle_alpha 90\n")
        found = [("import/a.cif", ab.compare(old, new))]
        cases = [
            ("", 1, "nothing named: unexpected"),
            ("export cif\tfile text\timport/a.cif\t5\\.000\t5\\.001\tthe edge is rounded otherwise\n", 0, "named exactly"),
            ("export *\tfile text\timport/*\t^_cell_length_a\t^_cell_length_a\tany writer, any file\n", 0, "by globs"),
            ("export cif\tfile text\timport/b.cif\t.*\t.*\tanother file\n", 1, "the file glob must take it"),
            ("export cif\tfile text\timport/a.cif\t5\\.000\t5\\.002\ta new text it does not give\n", 1,
             "the new pattern must match"),
            ("export shelx\tfile text\t*\t.*\t.*\tanother writer\n", 1, "the writer must be its own"),
            ("export cif\tmessages\t*\t.*\t.*\tanother kind\n", 1, "the kind must be its own"),
        ]
        for text, want, note in cases:
            r, errors = rules(text)
            self.assertEqual(errors, [], note)
            status, out = verdict(found, r)
            self.assertEqual(status, want, note + "\n" + out)
            if want:
                self.assertIn("old: _cell_length_a 5.000", out, note)
                self.assertIn("new: _cell_length_a 5.001", out, note)

    def test_same_results_pass_without_rules(self):
        a = results("same\n")
        self.assertEqual(ab.compare(a, results("same\n")), [])
        self.assertEqual(verdict([("x", [])], [])[0], 0)

    def test_changed_lines_pair_what_changed(self):
        self.assertEqual(ab.changed_lines(["a", "b", "c"], ["a", "B", "c", "d"]), [("b", "B"), ("", "d")])
        self.assertEqual(ab.changed_lines(["a", "b"], ["a"]), [("b", "")])

    def test_a_finding_of_both_builds_is_a_difference(self):
        # The same finding in both builds is still a finding; mended in the new one, a difference.
        f = "2 positions read back, the input 9"
        for old, new, listed in ((f, f, True), ("", f, True), (f, "", True), ("", "", False)):
            items = ab.compare(results("t\n", finding=old), results("t\n", finding=new))
            self.assertEqual(bool(items), listed, (old, new))
        r, _ = rules("read back cif\tpositions against the input\t*\t.*\tread back, the input\tknown: a fault\n")
        found = [("x", ab.compare(results("t\n", finding=f), results("t\n", finding=f)))]
        status, out = verdict(found, r)
        self.assertEqual(status, 0, out)
        self.assertIn("known faults still found", out)


class Relations(unittest.TestCase):
    def test_relations_of_the_new_line_to_the_old(self):
        # (new field, old line, new line, named, what the case catches)
        cases = [
            ("~symbol", "CRS1  SG SYM  P21/c", "CRS1  SG SYM  P 1 21/c 1", True, "a monoclinic full symbol"),
            ("~symbol", " SGR  FM3M          (225)", " SGR  F m -3 m          (225)", True, "the older cubic 3"),
            ("~symbol", "SPGP R 3 c:H", "SPGP R 3 c", True, ":H dropped"),
            ("~symbol", "CRS1  SG SYM  R -3 c:R", "CRS1  SG SYM  R -3 c R", True, "GSAS's trailing R"),
            ("~symbol", "INTN0 P 3", "INTN0 P -3", False, "another group"),
            ("~symbol", "INTN0 P -1", "INTN0 P 1", False, "the inversion lost"),
            ("~symbol", "SPGP P 32 2 1", "SPGP P 31 2 1", False, "the enantiomorph"),
            ("~numbers 2e-7", "_cell_angle_alpha   89.999999", "_cell_angle_alpha   90.000000", True, "the last digit"),
            ("~numbers 2e-7", "_cell_angle_alpha   89.98", "_cell_angle_alpha   90.00", False, "a real change"),
            ("~numbers 2e-7", "2.1913 77.0 6 41.20 21", "2.1913 77.0 6 41.19 21", True, "one unit of the last decimal"),
            ("~numbers 2e-7", "_cell_angle_alpha 90", "_cell_angle_beta 90", False, "another word"),
            ("~columns 2", "1 a 3", "1 b 3", True, "a free column"),
            ("~columns 2", "1 a 3", "1 a 4", False, "a column not free"),
            ("~blanks", "P3221", "P 32 2 1", True, "blanks"),
        ]
        for relation, old, new, named, note in cases:
            r, errors = rules("export *\tfile text\t*\t.\t%s\ta note\n" % relation)
            self.assertEqual(errors, [], note)
            self.assertEqual(r[0].matches("x", "export gsas", "file text", old, new), named, note)
        _, errors = rules("export *\tfile text\t*\t.\t~nearly\ta note\n")
        self.assertEqual(len(errors), 1, "an unknown relation")

    def test_since(self):
        # A file's rules hold against the commit it names or one before, not after.
        text = "@since abc\nexport cif\tfile text\t*\t.*\t.*\ta change after abc\n"
        with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as f:
            f.write(text)
        try:
            for before, count, errors in ((True, 1, 0), (False, 0, 0), (None, 1, 1)):
                r, e = ab.read_rules([f.name], lambda since: before)
                self.assertEqual((len(r), len(e)), (count, errors), before)
        finally:
            os.remove(f.name)


class Listings(unittest.TestCase):
    def test_equal_spacings_in_another_order_are_the_same_pattern(self):
        head = " No.    h   k   l      d        |F|    Phi    Mult.  2th.(Ka)  Int.(Ka)\n"
        a = head + ("   9    2  -2   0    1.9940     56.6   0.000    2       45.49       32\n"
                    "  10    2   0  -2    1.9940     56.3   0.000    2       45.49       31\n")
        b = head + ("   9    0   2   2    1.9940     56.3   3.142    2       45.49       31\n"
                    "  10    2   2   0    1.9940     56.6   0.000    2       45.49       32\n")
        self.assertEqual(ab.powderlines(a), ab.powderlines(b))
        c = b.replace("56.6", "57.6")
        self.assertNotEqual(ab.powderlines(a), ab.powderlines(c), "another |F|")


class AgainstInput(unittest.TestCase):
    def test_positions(self):
        want = ab.positions(CELL)
        cases = [
            (CELL, "", "the same"),
            (CELL.replace("0.12340", "1.12390"), "", "another cell, within the formats' precision"),
            (CELL.replace("0.00000 0.00000 0.00000", "0.99990 0.00000 0.00005"), "", "across the cell's edge"),
            (CELL.replace("0.12340 0.23450 0.34560", "0.24840 0.35950 0.47060"), "1 of the input's not there",
             "shifted by 1/8"),
            ("positions 1\n   1 Na1     11 0.12340 0.23450 0.34560\n", "1 of the input's not there", "a position lost"),
            (CELL + "   3 Cl1     17 0.50000 0.50000 0.50000\n", "1 beyond the input's", "a position more"),
            (CELL.replace(" 17 ", "  8 "), "1 of another type", "another type"),
        ]
        for got, finding, note in cases:
            text = ab.against_input(want, ab.positions(got))
            if finding:
                self.assertIn(finding, text, note)
            else:
                self.assertEqual(text, "", note)


    def test_unit_cartesian_axes_are_not_folded(self):
        # Atoms of a record on unit Cartesian axes are Angstrom: one moved by a whole Angstrom
        # has moved, though the unit cube's listing folds both to one place.
        vlx = ("VELDRIX\n\nVERS 0.900000\nCELL 1.000000 1.000000 1.000000 1.5707963500 1.5707963500 1.5707963500\n"
               "ATOM N 7 1 -1 * 0\n     %s 10.164000 10.266000 0.000000 0.000000\n")
        listing = "positions 1\n   1 N        7 0.29400 0.16400 0.26600\n"
        self.assertEqual(ab.readback_finding(vlx % "3.294000", listing, vlx % "3.294000", listing), "")
        self.assertIn("1 of the input's not there",
                      ab.readback_finding(vlx % "3.294000", listing, vlx % "0.294000", listing))
        periodic = vlx.replace("CELL 1.000000 1.000000 1.000000", "CELL 5.000000 5.000000 5.000000")
        self.assertEqual(ab.readback_finding(periodic % "3.294000", listing, periodic % "0.294000", listing), "",
                         "a crystal's cell folds")


class UserFiles(unittest.TestCase):
    def test_a_removed_file_is_said(self):
        with tempfile.TemporaryDirectory() as tmp:
            u = ab.UserFiles()
            u.plant(os.path.join(tmp, "out.vlt"))
            self.assertEqual(u.check(tmp), "")
            os.remove(os.path.join(tmp, "out.vlt.tmp"))
            self.assertEqual(u.check(tmp), "<tmp>/out.vlt.tmp removed")
            self.assertEqual(u.check(tmp), "", "put back for the next step")
            open(os.path.join(tmp, "out.vlt.tmp-a1b2c3"), "w").close()
            self.assertEqual(u.leftovers([tmp], tmp), "<tmp>/out.vlt.tmp-XXXXXX left behind")


class ExpectationFiles(unittest.TestCase):
    def test_they_read(self):
        paths = sorted(glob.glob(os.path.join(HERE, "ab_expected", "*.tsv")))
        self.assertTrue(paths)
        r, errors = ab.read_rules(paths)
        self.assertEqual(errors, [])
        self.assertTrue(all(x.note for x in r))

    def test_a_wrong_line_is_said(self):
        _, errors = rules("export cif\tfile text\t*\t.*\n")
        self.assertEqual(len(errors), 1)
        _, errors = rules("export cif\tfile text\t*\t(\t.*\tan open group\n")
        self.assertEqual(len(errors), 1)


if __name__ == "__main__":
    unittest.main()
