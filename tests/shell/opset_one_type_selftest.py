"""The source scan for the one operation-set type sees what it is there to see: each private copy
of the type's work (a centring table, a pairwise closure loop, an operator-line parser, the
inversion image made by hand, the centre rule), planted in a scratch copy of a source file or
header of the tree, is a finding at the planted line, also after a string or character constant
that holds a comment's start; the same code in comments or strings, calls of the type itself and
look-alikes (a matrix, a case conversion) are none. The allow-list lets through only what each
entry names: a copy of an allowed file is clean, and the same copy with another kind, or the
allowed kind in another function, planted in it is found.

Usage: opset_one_type_selftest.py SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import opset_one_type_check as check  # noqa: E402
import sourcescan  # noqa: E402

CLOSURE_LOOP = """for (size_t i = 0; i < ops.size(); ++i)
    for (size_t j = 0; j < ops.size(); ++j) {
        GroupOp p{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) p.rot[r][c] += ops[i].rot[r][k] * ops[j].rot[k][c];
        if (!known(p)) ops.push_back(p);
    }"""

LETTER_PARSER = """int col = -1, sign = 1;
for (const char* p = text; *p; ++p) {
    const char c = static_cast<char>(tolower(*p));
    if (c == '-') sign = -1;
    else if (c >= 'x' && c <= 'z') col = c - 'x';
}"""

# A closure of its own from the type's product and comparison, called unqualified.
PAIRWISE = """for (size_t i = 0; i < ops.size(); ++i)
    for (size_t j = 0; j < ops.size(); ++j) {
        const T_RTMx p = product(ops[i], ops[j]);
        bool seen = false;
        for (const T_RTMx& q : ops) seen = seen || same(q, p);
        if (!seen) ops.push_back(p);
    }"""

CHAR_PARSER = """for (const char* p = text; *p; ++p) {
    if (*p == '-') sign = -1;
    else if (*p == 'x') col = 0;
    else if (*p == 'y') col = 1;
    else if (*p == 'z') col = 2;
}"""

# (file the snippet goes into, the snippet, the kind found at one of its lines, top). The snippet
# goes into a function added at the end of the file (or, with top set, at the end as it is); no
# other line may be a finding.
CAUGHT = [
    # Centring tables: decimals, quotients, constants of the file, twelfths.
    ("structure/bonds.cpp", "static const double cen[][3] = {{0, 0, 0}, {0.5, 0.5, 0}};",
     "a table of centring vectors", False),
    ("structure/bonds.cpp", "const double r[3] = {1.0 / 3.0, 2.0 / 3, 2.0/3.0};", "a table of centring vectors", False),
    ("structure/bonds.cpp", "const double THIRD = 1.0 / 3.0;\nconst double TWOTHIRDS = 2.0 / 3.0;\n"
                            "const double VR[][3] = {{0, 0, 0}, {THIRD, TWOTHIRDS, TWOTHIRDS}};",
     "a table of centring vectors", True),
    ("structure/bonds.cpp", "const int vec[2][3] = {{0, 0, 0}, {4, 8, 8}};", "a table of centring vectors", False),
    ("readers/qxtl.cpp", 'static const Vec rows[] = {{0.5, 0.5, 0.5, "I", 6}};', "a table of centring vectors",
     False),
    ("structure/bonds.cpp", "const double i[3] = {\n    0.5,\n    0.5,\n    0.5};", "a table of centring vectors",
     False),
    ("structure/bonds.cpp", "if (lround(cen[c][0] * 12) != 0) ++n;", "centring vectors applied to operations", False),
    ("files/wshelx.cpp", "const T_LatticeInfo* li = &LI_F;", "centring vectors applied to operations", False),
    # Closure: a pairwise loop over products, and the engine's list called from outside.
    ("files/wshelx.cpp", CLOSURE_LOOP, "a product of two operations", False),
    ("files/wshelx.cpp", "SeitzMxMultiply(&p, &a[i], &a[j]);", "a product of two operations", False),
    ("files/wshelx.cpp", "m[r][c] = a.Rot[3 * r] * b.Rot[c] + a.Rot[3 * r + 1] * b.Rot[3 + c];",
     "a product of two operations", False),
    ("files/wshelx.cpp", "if (Add2ListSeitzMx(&g, &m) < 0) return;", "closure in the engine's list", False),
    ("files/wshelx.cpp", "std::vector<T_RTMx> all;\nCloseOps(ops, n, all);", "closure of a list of operations", False),
    ("files/wshelx.cpp", "std::set<T_RTMx, Less> seen;", "a set of operations of its own", False),
    ("files/wshelx.cpp", "struct MyOp {\n    int rot[3][3];\n    double t[3];\n};", "an operation type of its own",
     True),
    # Operator lines read by hand.
    ("readers/qxtl.cpp", LETTER_PARSER, "an operator text read letter by letter", False),
    ("readers/qxtl.cpp", 'switch (c) {\ncase \'x\': col = 0; break;\ncase \'y\': col = 1; break;\n}',
     "an operator text read letter by letter", False),
    ("readers/qxtl.cpp", 'const char* at = strchr("xyz", tolower(c));', "an operator text read letter by letter",
     False),
    ("readers/qxtl.cpp", 'sscanf(line, "%[^,],%[^,],%s", a, b, c);',
     "an operator text split at its commas by a scan set", False),
    ("readers/qxtl.cpp", "if (ParseSymXYZ(line, &m) != 0) return;", "parsing of an operator text", False),
    # The inversion made by hand, and the centre rule.
    ("symmetry/symcon.cpp", "r.rotmx[m][i][j] = -r.rotmx[k][i][j];", "the inversion image of an operation", False),
    ("symmetry/symcon.cpp", "r.tx[m] = 1.0 - r.tx[k];", "the inversion image of an operation", False),
    ("files/exportframe.cpp", 'rows.push_back("-x,-y,-z");', "the inversion written as an operator text", False),
    ("structure/unitcell.cpp", "if (rec.acentric == 0 && rec.invoff == 0) n *= 2;",
     "the rule for the implied inversion", False),
    ("structure/unitcell.cpp", "const int nsign = !rec.acentric ? 2 : 1;", "the rule for the implied inversion", False),
    # The type's algebra called from outside it.
    ("structure/bonds.cpp", "const T_RTMx p = OpSet::product(a, b);", "the type's product or inversion called from outside",
     False),
    ("files/wshelx.cpp", "if (ops.contains(OpSet::inversion())) ++n;",
     "the type's product or inversion called from outside", False),
    # The idioms of a private copy written another way: a pairwise closure with product and
    # same, an operation record of its own, a parser of c == 'x', v = -v over a rotation, a
    # centring table of named constants, the centre rule as a comparison.
    ("files/wshelx.cpp", PAIRWISE, "closure of a list of operations", False),
    ("files/wshelx.cpp", "struct Op {\n    int r[3][3];\n    int t[3];\n};", "an operation type of its own", True),
    ("structure/bonds.cpp", "struct Sym {\n    double m[9];\n    double tx, ty, tz;\n};", "an operation type of its own",
     True),
    ("readers/qxtl.cpp", CHAR_PARSER, "an operator text read letter by letter", False),
    ("symmetry/symcon.cpp", "for (int& v : m.Rot) v = -v;", "the inversion image of an operation", False),
    ("symmetry/symcon.cpp", "for (int i = 0; i < 9; ++i) e.Rot[i] = s ? -m.Rot[i] : m.Rot[i];",
     "the inversion image of an operation", False),
    ("structure/bonds.cpp", "const int H = 6;\nconst int cen[2][3] = {{0, 0, 0}, {H, H, 0}};",
     "a table of centring vectors", True),
    ("structure/bonds.cpp", "constexpr double half{0.5};\nconst double c[3] = {half, half, 0};",
     "a table of centring vectors", True),
    ("structure/bonds.cpp", "const double c[3] = {0, kHalf, kHalf};", "a table of centring vectors", False),
    ("structure/unitcell.cpp", "if (rec.acentric < 1) n *= 2;", "the rule for the implied inversion", False),
    ("structure/unitcell.cpp", "const int nsign = 1 > rec.invoff ? 2 : 1;", "the rule for the implied inversion",
     False),
    # In a header: an inline function and a table at namespace scope.
    ("framework/textutil.h", "inline int planted(const char* s, T_RTMx& m) { return ParseSymXYZ(s, &m); }",
     "parsing of an operator text", True),
    ("structure/groupops.h", "const double CENTRES[][3] = {{0, 0, 0}, {0, 0.5, 0.5}};", "a table of centring vectors",
     True),
    # After a string or character constant that holds a comment's start.
    ("files/wshelx.cpp", 'ui().message("see http://host/page", "Note"); const double v[3] = {0.5, 0.5, 0.5};',
     "a table of centring vectors", False),
    ("files/wshelx.cpp", 'const char* url = "a//b"; ParseSymXYZ(url, &m);', "parsing of an operator text", False),
    ("files/wshelx.cpp", 'const char* s = "/*"; Add2ListSeitzMx(&g, &m); const char* e = "*/";',
     "closure in the engine's list", False),
    ("files/wshelx.cpp", 'const char* s = R"(// "not" /*)"; Add2ListSeitzMx(&g, &m);', "closure in the engine's list",
     False),
    ("files/wshelx.cpp", "if (c == '\"') ParseSymXYZ(s, &m); // \"", "parsing of an operator text", False),
    ("files/wshelx.cpp", "const char q = '/'; const char r = '/'; ParseSymXYZ(s, &m);", "parsing of an operator text",
     False),
    # Allowed files let through only what their entries name.
    ("symmetry/sglookup.cpp", "ParseSymXYZ(text, &m);", "parsing of an operator text", False),
    ("symmetry/sgcomplete.cpp", "SeitzMxMultiply(&p, &a, &b);", "a product of two operations", False),
    ("symmetry/sgcomplete.cpp", "if (Add2ListSeitzMx(&g, &m) < 0) return;", "closure in the engine's list", False),
    ("symmetry/seitz.cpp", "const int vec[2][3] = {{0, 0, 0}, {0, 6, 6}};", "a table of centring vectors", False),
    ("symmetry/symxyz.cpp", "if (r.acentric == 0) ++n;", "the rule for the implied inversion", False),
    ("gorvant/drawcell.cpp", "const double more[][3] = {{0, 0, 0}, {0.5, 0.5, 0}};", "a table of centring vectors",
     False),
]

PASSED = [
    ("structure/bonds.cpp", "// const double cen[3] = {0.5, 0.5, 0};"),
    ("structure/bonds.cpp", "/* ParseSymXYZ(line, &m);\n   Add2ListSeitzMx(&g, &m); */"),
    ("structure/bonds.cpp", 'ui().message("ParseSymXYZ(line) with {0.5, 0.5, 0} and -x,-y,-z", "Note");'),
    ("structure/bonds.cpp", 'const char* s = "r.acentric == 0 && r.rotmx[m][i][j] = -r.rotmx[k][i][j]";'),
    ("structure/bonds.cpp", "OpSet s;\ns.add(m);\nOpSet g;\nif (s.close(g)) n = g.expanded(rec).size();"),
    ("structure/bonds.cpp", "if (uniq == 'x') a = 1;\nelse if (uniq == 'y') a = 2;\nelse if (uniq == 'z') a = 3;"),
    ("structure/bonds.cpp", "struct Job {\n    double m[9];\n    double t[3];\n    int a;\n    int b;\n    int c;\n};"),
    ("structure/bonds.cpp", "const int SHOWN = 8;\nconst int w[3] = {SHOWN, 0, 0};"),
    ("structure/bonds.cpp", "T_RTMx m;\nif (OpSet::parse(line, m)) n += OpSet::impliesinversion(rec) ? 2 : 1;"),
    ("structure/bonds.cpp", "const double h[9] = {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0};"),
    ("structure/bonds.cpp", "const double v[3] = {0, 0, 0.5};"),
    ("structure/bonds.cpp", "const double rgb[3] = {0.25, 0.5, 0.75};"),
    ("structure/bonds.cpp", "if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');"),
    ("structure/bonds.cpp", "v.centre = r.acentric ? 1 : 0;"),
    ("structure/bonds.cpp", "switch (c) {\ncase 'X': kind = 1; break;\ncase 'I': kind = 2; break;\n}"),
    ("structure/bonds.cpp", "rotate(rec, k, -1.0, x, y);\nfor (int j = 0; j < 3; ++j) y[j] += rec.tx[k] * 0.5;"),
    ("structure/bonds.cpp", "const double(*cen)[3] = nullptr;\nconst int n = latticevectors(rec.latcode, &cen);"),
    ("structure/bonds.cpp", "out[i] = -rec.cell[i] * rec.rotmx[k][0][i];"),
    ("symmetry/opset.cpp", "const int vec[2][3] = {{0, 0, 0}, {0, 6, 6}};\nParseSymXYZ(text, &m);"),
    ("symmetry/sglookup.cpp", "/* a comment with \" and ' in it */ OpSet::parse(text, m);"),
]

# Copies of the files the allow-list names, as they are: no finding.
ALLOWED_FILES = sorted({f for f, _, _, _, _ in check.ALLOWED})


def main():
    src = sys.argv[1]
    tmp = tempfile.mkdtemp()
    scratch = os.path.join(tmp, "src")
    bad = []
    try:
        for rel, snippet, kind, top in CAUGHT:
            bad.append(sourcescan.caught(check.scan, src, scratch, rel, snippet, kind, top))
        for rel, snippet in PASSED:
            bad.append(sourcescan.passes(check.scan, src, scratch, rel, snippet))
        for rel in ALLOWED_FILES:
            if not os.path.exists(os.path.join(src, rel)):
                bad.append("the allow-list names a file that is not there: %s" % rel)
                continue
            bad.append(sourcescan.passes(check.scan, src, scratch, rel, ""))
    finally:
        shutil.rmtree(tmp)
    bad = [b for b in bad if b]
    for b in bad:
        print("FAIL: " + b)
    print("%d planted copies, %d planted look-alikes, %d allowed files: %d faults" % (
        len(CAUGHT), len(PASSED), len(ALLOWED_FILES), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
