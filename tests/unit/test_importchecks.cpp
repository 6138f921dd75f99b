// The import's guards against bad input: numbers that are no numbers or belong to no crystal,
// cells that are no cells, endless or binary input, files without a structure, the line count
// that names where it went wrong, and the label index of the temperature-factor hand-over.
#include "test_readers_fixture.h"

#include "files/endimport.h"
#include "files/importline.h"

#include <ctime>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Checks : public ReaderTest {
protected:
    // The fixture file with its first occurrence of from replaced by to, in the scratch folder.
    std::string mutated(const std::string& rel, const std::string& from, const std::string& to)
    {
        std::string text = readWholeFile(sourcePath("tests/data/import/" + rel));
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << rel << ": " << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        const std::string path = dir + "/" + rel.substr(rel.rfind('/') + 1);
        writeWholeFile(path, text);
        return path;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> m;
        for (const auto& e : sui.events)
            if (e.kind == "message") m.push_back(e.text);
        return m;
    }
    std::string joined() const
    {
        std::string all;
        for (const auto& t : sui.texts()) all += t + " | ";
        return all;
    }
};

// The processor time this process has spent since start: a bound on it catches a stall or a
// quadratic search without failing when a loaded machine gives the test less of its time.
double seconds(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

// Each kind of bad number, in several formats: the import fails, leaves no atoms, and says why
// once, naming the line where the reader tells it.
TEST_F(Checks, BadNumbersEndTheImportWithOneMessage)
{
    struct Case {
        int format;
        const char* fixture;
        const char* from;
        const char* to;
        const char* said;   // part of the one message
        long line;          // line named, 0: none checked
    };
    const Case cases[] = {
        {3, "no_symmetry.cif", "_cell_angle_gamma 90", "_cell_angle_gamma 1e300",
         "the cell angles 90 90 1e+300 form no cell", 0},
        {3, "no_symmetry.cif", "_cell_length_b 4.0", "_cell_length_b 4e300", "cell edge b = 4e+300 is outside", 0},
        {0, "inp/rutile.inp", "CELL 4.5937", "CELL 0", "cell edge a = 0 is not above 0", 2},
        {0, "inp/rutile.inp", "Ti1 22 0.0 0.0", "Ti1 22 1e300 0.0", "atom TI1: x = 1e+300 is outside any crystal", 6},
        {0, "inp/rutile.inp", "0.40 0 0", "nan 0 0", "atom TI1: isotropic temperature factor is not a finite number (nan)", 6},
        {2, "shelx/p21c.ins", "90.000 105.50 90.000", "10 10 170", "the cell angles 10 10 170 form no cell", 0},
        {20, "zorvik/nacl.inp", "alpha= 90.000000 beta = 90.000000 gamma = 90.000000",
         "alpha= 10 beta = 10 gamma = 170", "the cell angles 10 10 170 form no cell", 4},
        {20, "zorvik/nacl.inp", "Na        0.00000", "Na        inf", "atom Na1: x is not a finite number", 8},
        {13, "ammin/three.amc", "4.9134   4.9134   5.4052", "4.9134   4.9134   1e300", "cell edge c = 1e+300", 4},
        {13, "ammin/three.amc", "0.46970", "nan", "atom Si: x is not a finite number", 6},
        {10, "xtlview/two_sets.xtl", "4.5937  4.5937  2.9587", "-4.5937  4.5937  2.9587",
         "cell edge a = -4.5937 is not above 0", 4},
    };
    for (const Case& c : cases) {
        const std::string path = mutated(c.fixture, c.from, c.to);
        sui.datasets.push_back(1);
        const int rc = importpath(c.format, path);
        const std::string note = std::string(c.fixture) + ": " + c.to + " -> " + joined();
        EXPECT_EQ(rc, 0) << note;
        EXPECT_EQ(bc.inatcnt, 0) << note;
        int refusals = 0;
        std::string refusal;
        for (const auto& m : messages())
            if (m.rfind("Import stopped: ", 0) == 0) {
                ++refusals;
                refusal = m;
            }
        EXPECT_EQ(refusals, 1) << note;
        EXPECT_NE(refusal.find(c.said), std::string::npos) << note;
        if (c.line > 0) {
            EXPECT_NE(refusal.find("in line " + std::to_string(c.line) + " of the import file"), std::string::npos)
                << note;
        }
        // Nothing after the refusal: the import has said why it stopped.
        ASSERT_FALSE(sui.events.empty()) << note;
        EXPECT_EQ(sui.events.back().text, refusal) << note;
        sui.datasets.clear();
    }
    // The unmutated fixtures import, so the refusals above come from the values alone.
    for (const Case& c : cases) {
        sui.datasets.push_back(1);
        EXPECT_EQ(importdata(c.format, c.fixture), 1) << c.fixture << ": " << joined();
        sui.datasets.clear();
    }
}

TEST_F(Checks, CellBounds)
{
    struct Case {
        double cell[6];
        const char* said;   // nullptr: accepted
    };
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {{5, 6, 7, 90, 100, 90}, nullptr},
        {{0.01, 1, 1e5, 90, 90, 120}, nullptr},
        {{nan, 6, 7, 90, 90, 90}, "cell edge a is not a finite number (nan)"},
        {{5, inf, 7, 90, 90, 90}, "cell edge b is not a finite number (inf)"},
        {{5, 6, 0, 90, 90, 90}, "cell edge c = 0 is not above 0"},
        {{5, 6, -7, 90, 90, 90}, "cell edge c = -7 is not above 0"},
        {{1e300, 6, 7, 90, 90, 90}, "cell edge a = 1e+300 is outside any crystal"},
        {{5, 1e-5, 7, 90, 90, 90}, "cell edge b = 1e-05 is outside any crystal"},
        {{5, 6, 7, nan, 90, 90}, "cell angle alpha is not a finite number (nan)"},
        {{5, 6, 7, 10, 10, 170}, "the cell angles 10 10 170 form no cell"},
        {{5, 6, 7, 90, 180, 90}, "the cell angles 90 180 90 form no cell"},
        {{5, 6, 7, 0, 90, 90}, "the cell angles 0 90 90 form no cell"},
    };
    for (const Case& c : cases) {
        char why[160] = "";
        const bool bad = impcellbad(c.cell, c.cell + 3, why, sizeof why);
        EXPECT_EQ(bad, c.said != nullptr) << why;
        if (c.said) {
            EXPECT_STREQ(why, c.said);
        }
    }
}

// The cell refusal at the end of an import names the line the reader marked, and a file that
// gave neither atoms nor a cell fails where a cell without atoms still imports.
TEST_F(Checks, EndimportRefusals)
{
    const std::string path = dir + "/lines.txt";
    writeWholeFile(path, "one\ntwo\nthree\n");
    openimport(path);
    setimpno(3);
    initimport(0);
    allocatom(20);
    std::string line;
    readwhole(limpfile, line);
    readwhole(limpfile, line);
    impmarkcell();
    EXPECT_EQ(impcellline(), 2);
    _lsymm s{};
    s.cell[0] = s.cell[1] = s.cell[2] = 5.0;
    s.angle[0] = s.angle[1] = 90.0;
    s.angle[2] = std::nan("");
    s.cellfound = 1;
    EXPECT_FALSE(endimport(false, s));
    EXPECT_EQ(sui.texts(), std::vector<std::string>{
                               "Import stopped: cell angle gamma is not a finite number (nan) in line 2 of the import file"});

    sui.clear();
    initimport(0);
    _lsymm none{};
    none.sgnum = 14;
    EXPECT_FALSE(endimport(false, none));
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"No atoms found in import file"});

    sui.clear();
    initimport(0);
    s.angle[2] = 90.0;
    s.sgnum = 14;
    EXPECT_TRUE(endimport(false, s));
    EXPECT_TRUE(sui.shown("No atoms found in import file"));
}

TEST_F(Checks, AtomBounds)
{
    struct Case {
        void (*set)(_atrec&);
        const char* said;
    };
    const Case cases[] = {
        {[](_atrec&) {}, nullptr},
        {[](_atrec& a) { a.xyz[1] = -IMPMAXCOORD; }, nullptr},
        {[](_atrec& a) { a.xyz[1] = std::nan(""); }, "atom A1: y is not a finite number (nan)"},
        {[](_atrec& a) { a.xyz[2] = 2e5; }, "atom A1: z = 200000 is outside any crystal"},
        {[](_atrec& a) { a.taniso[3] = HUGE_VAL; }, "atom A1: temperature factor 12 is not a finite number (inf)"},
        {[](_atrec& a) { a.sub[0].sof = 1e300; }, "atom A1: occupancy = 1e+300 is outside any crystal"},
        {[](_atrec& a) { a.vec[0] = std::nan(""); }, "atom A1: vector x is not a finite number (nan)"},
    };
    for (const Case& c : cases) {
        _atrec a{};
        copystr(a.label, "A1");
        a.nsub = 1;
        a.sub[0].sof = 1.0;
        c.set(a);
        char why[160] = "";
        EXPECT_EQ(impatombad(a, why, sizeof why), c.said != nullptr) << why;
        if (c.said) {
            EXPECT_STREQ(why, c.said);
        }
    }
    // Temperature factors and vectors handed over after the atom are checked as well.
    initimport(0);
    allocatom(20);
    _impat at{};
    copystr(at.at.label, "A1");
    ASSERT_EQ(addat(at, "A1", ""), 1);
    _aniso t{};
    copystr(t.label, "A1");
    t.val[2] = std::nan("");
    int unused = 0;
    addtfac(t, 8, 0, unused);
    EXPECT_TRUE(impfailed());
    EXPECT_EQ(sui.texts().back(), "Import stopped: temperature factor 33 of atom A1 is not a finite number (nan)");
    EXPECT_EQ(addat(at, "A1", ""), 0) << "nothing is handed on after a refusal";
    EXPECT_EQ(finishimport(1), 0);

    initimport(0);
    ASSERT_EQ(addat(at, "A1", ""), 1);
    _vector v{};
    v.y = HUGE_VAL;
    addvec(1, v, 0);
    EXPECT_TRUE(impfailed());
    EXPECT_EQ(inat[0][0].vec[1], 0.0);
}

// Endless, huge-lined and binary input, for every format code: each import finishes at once
// with a failure and says why.
TEST_F(Checks, EndlessAndBinaryInputEveryFormat)
{
    const std::string noends = dir + "/noends.txt";
    writeWholeFile(noends, std::string(5 * 1024 * 1024, 'a'));
    const std::string binary = dir + "/binary.dat";
    {
        std::string b;
        unsigned x = 12345;
        for (int i = 0; i < 20000; ++i) {
            x = x * 1103515245u + 12345u;
            b.push_back(static_cast<char>(x >> 24));
        }
        writeWholeFile(binary, b);
    }
    const std::string nulls = dir + "/nulls.dat";
    writeWholeFile(nulls, "data_x\n" + std::string(10000, '\0'));
    struct Input {
        std::string path;
        const char* said;
    };
    const Input inputs[] = {
        {"/dev/zero", "Import stopped: the import file is not a regular file"},
        {dir, "Import stopped: the import file is not a regular file"},
        {noends, "Import stopped: line 1 of the import file is longer than 1048576 characters"},
        {binary, "Import stopped: the import file holds binary data, not text"},
        {nulls, "Import stopped: the import file holds binary data, not text"},
    };
    for (const Input& in : inputs) {
        for (int n = 0; n < NIMPNO; ++n) {
            const std::clock_t start = std::clock();
            const int rc = importpath(n, in.path);
            EXPECT_EQ(rc, 0) << in.path << " format " << n;
            EXPECT_LT(seconds(start), 5.0) << in.path << " format " << n;
            EXPECT_EQ(sui.texts(), std::vector<std::string>{in.said}) << in.path << " format " << n;
            EXPECT_EQ(limpfile, nullptr) << "format " << n;
            if (limpfile) fclose(limpfile);
            limpfile = nullptr;
        }
    }
    // The same when the reader asks for the file itself: on the import file and on the
    // record-reader unit (CCDC FDAT, ORTEP).
    for (int n : {3, 10, 1, 9}) {
        sui.events.clear();
        sui.files.push_back("/dev/zero");
        deleteinp();
        const std::clock_t start = std::clock();
        EXPECT_EQ(switchimport(n, false), 0) << n;
        EXPECT_LT(seconds(start), 5.0) << n;
        EXPECT_TRUE(sui.shown("Import stopped: the import file is not a regular file")) << n << ": " << joined();
        sui.events.clear();
        sui.files.push_back(noends);
        EXPECT_EQ(switchimport(n, false), 0) << n;
        EXPECT_TRUE(sui.shown("Import stopped: line 1 of the import file is longer than 1048576 characters"))
            << n << ": " << joined();
    }
}

// A file that holds nothing, or text of no format, never imports as a structure.
TEST_F(Checks, EmptyAndGarbageFilesFailEveryFormat)
{
    const std::string texts[] = {"", "\n\n\n", "the quick brown fox\njumps over the lazy dog\n"};
    for (const std::string& t : texts)
        for (int n = 0; n < NIMPNO; ++n) {
            // The free-form reader takes any word as an atom label, so only empty files count.
            if (n == 0 && t.find('q') != std::string::npos) continue;
            sui.answers.assign(50, UI_NO);
            EXPECT_EQ(import(n, t), 0) << "format " << n << " on \"" << t << "\": " << joined();
            EXPECT_EQ(bc.inatcnt, 0) << "format " << n;
        }
}

// A line longer than the bound is refused wherever it stands, naming its line; the line count
// takes every kind of line end.
TEST_F(Checks, LongLinesAndLineCount)
{
    std::string text = "a\r\nb\rc\n\rd\n";
    text += std::string(IMPMAXLINE, 'x') + "\n" + std::string(IMPMAXLINE + 1, 'y') + "\n";
    sui.events.clear();
    EXPECT_EQ(import(3, text), 0);
    EXPECT_EQ(sui.texts(),
              std::vector<std::string>{"Import stopped: line 6 of the import file is longer than 1048576 characters"});

    // impline after each line read, with LF, CR LF, CR and LF CR endings and a last line
    // without an ending.
    const std::string path = dir + "/ends.txt";
    writeWholeFile(path, "one\r\ntwo\rthree\n\rfour\n\nsix");
    openimport(path);
    setimpno(3);
    initimport(0);
    std::string line;
    std::vector<long> lines;
    while (readwhole(limpfile, line)) lines.push_back(impline());
    EXPECT_EQ(lines, (std::vector<long>{1, 2, 3, 4, 5, 6}));
    fclose(limpfile);
    limpfile = nullptr;

    // readwhole holds no line beyond the bound, also on a file that was not checked.
    const std::string longer = dir + "/long.txt";
    writeWholeFile(longer, "short\n" + std::string(IMPMAXLINE + 10, 'z'));
    openimport(longer);
    initimport(0);
    sui.clear();
    EXPECT_TRUE(readwhole(limpfile, line));
    EXPECT_FALSE(readwhole(limpfile, line));
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(impfailed());
    EXPECT_EQ(sui.texts(), std::vector<std::string>{
                               "Import stopped: a line of the import file is longer than 1048576 characters in line 2 of "
                               "the import file"});
}

// The label index gives the atom the linear rule gives, for every record, and a large import
// with a temperature factor per site costs time in proportion to its sites.
TEST_F(Checks, TemperatureFactorLabelIndex)
{
    initimport(0);
    allocatom(20);
    // Labels that share their first characters and serial numbers, some repeated.
    const char* stems[] = {"Si", "S", "O", "Os", "Si1", "C", "Ca", "C1"};
    std::vector<std::pair<std::string, int>> made;
    for (int i = 0; i < 400; ++i) {
        std::string label = std::string(stems[i % 8]) + (i % 5 ? std::to_string(i % 13) : "");
        if (label.size() > 6) label.resize(6);
        _impat a{};
        copystr(a.at.label, label.c_str());
        a.at.npos = i % 7;
        a.at.itf = -1;
        ASSERT_EQ(addat(a, a.at.label, ""), 1);
        made.push_back({label, i % 7});
    }
    auto linear = [&](const char* label, int atomno, int mode) -> int {
        if (mode == 0) {
            for (size_t i = 0; i < made.size(); ++i)
                if (made[i].first == label) return static_cast<int>(i);
            return -1;
        }
        for (size_t n = 2; n >= 1; --n)
            for (size_t i = 0; i < made.size(); ++i)
                if (strncmp(made[i].first.c_str(), label, n) == 0 && made[i].second == atomno) return static_cast<int>(i);
        return -1;
    };
    const char* asked[] = {"Si", "S", "Sx", "O", "Os3", "C1", "Ca12", "Q", "", "Si10", "C"};
    for (int mode = 0; mode <= 1; ++mode)
        for (const char* l : asked)
            for (int no = 0; no < 8; ++no) {
                _aniso r{};
                copystr(r.label, l);
                r.atomno = no;
                const _atrec* hit = tfacatom(r, mode);
                const int want = linear(l, no, mode);
                EXPECT_EQ(hit ? static_cast<int>(hit - inat[0]) : -1, want) << l << " " << no << " mode " << mode;
            }
    // An atom renamed after it was indexed is not matched under its old name.
    copystr(inat[0][0].label, "Zz");
    made[0].first = "Zz";
    _aniso r{};
    copystr(r.label, "Si");
    EXPECT_EQ(tfacatom(r, 0), &inat[0][linear("Si", 0, 0)]) << "the next Si";
    copystr(r.label, "Zz");
    EXPECT_EQ(tfacatom(r, 0), &inat[0][0]);

    // 50,000 sites, each with its anisotropic row.
    initimport(0);
    const int count = 50000;
    for (int i = 0; i < count; ++i) {
        _impat a{};
        snprintf(a.at.label, sizeof a.at.label, "A%d", i);
        a.at.npos = i;
        ASSERT_EQ(addat(a, a.at.label, "A"), 1);
    }
    const std::clock_t start = std::clock();
    int unused = 0;
    for (int i = count - 1; i >= 0; --i) {
        _aniso t{};
        snprintf(t.label, sizeof t.label, "A%d", i);
        t.val[0] = 0.01 + i * 1e-7;
        addtfac(t, 8, 0, unused);
        t.atomno = i;
        addtfac(t, 8, 1, unused);
    }
    EXPECT_LT(seconds(start), 5.0);
    EXPECT_FALSE(sui.shown("Temperature factor atom label not identified"));
    for (int i = 0; i < count; i += 997) EXPECT_DOUBLE_EQ(inat[0][i].taniso[0], 0.01 + i * 1e-7) << i;
}
