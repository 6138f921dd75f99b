// HKL re-indexing between files: an output that is the input under another name, an input
// that is no regular file, and writes that fail (a full device, a file size limit) are refused
// with a message and never leave a half-written output reported as written.
#include "structure/hklreindex.h"

#include "test_structure_fixture.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

namespace {

class HklFiles : public StructureTest {
protected:
    std::string dir, in;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        in = dir + "/in.hkl";
        ASSERT_TRUE(writeWholeFile(in, "1 0 0 5\n0 1 0 6\n"));
        // abc -> bca: integral results, so no question stops a run.
        const double bca[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
        for (int i = 0; i < 9; ++i) bc.xmat[i] = bca[i];
    }
    void TearDown() override
    {
        for (const std::string& n : names()) unlink((dir + "/" + n).c_str());
        rmdir(dir.c_str());
        StructureTest::TearDown();
    }
    // Names in the scratch directory, to see that no new file is left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> v;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') v.push_back(e->d_name);
            closedir(d);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
};

std::string chooserin, chooserout;
int chooser(int mode, char*, char*, char*, char* out)
{
    copystr(out, 256, (mode == 0 ? chooserin : chooserout).c_str());
    return 1;
}

TEST_F(HklFiles, OutputNamingTheInputIsRefusedAndTheInputKept)
{
    const std::string sym = dir + "/link.hkl", hard = dir + "/hard.hkl", rel = dir + "/./in.hkl";
    ASSERT_EQ(symlink("in.hkl", sym.c_str()), 0);
    ASSERT_EQ(link(in.c_str(), hard.c_str()), 0);
    for (const std::string& out : {in, rel, sym, hard}) {
        sui.clear();
        EXPECT_FALSE(reindexhklfiles(in.c_str(), out.c_str())) << out;
        EXPECT_TRUE(sui.shown("The output HKL file must not be the input file")) << out;
        EXPECT_EQ(readWholeFile(in), "1 0 0 5\n0 1 0 6\n") << out;
    }
    // The dialog's command refuses it too, and a link given as the input counts the same.
    chooserin = sym;
    chooserout = in;
    sui.clear();
    EXPECT_FALSE(dohklreindex(chooser));
    EXPECT_TRUE(sui.shown("The output HKL file must not be the input file"));
    EXPECT_EQ(readWholeFile(in), "1 0 0 5\n0 1 0 6\n");
    struct stat st;
    EXPECT_EQ(lstat(sym.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    unlink(sym.c_str());
    unlink(hard.c_str());
}

TEST_F(HklFiles, InputThatIsNoRegularFileIsRefused)
{
    const std::string out = dir + "/out.hkl";
    for (const std::string& bad : {dir, std::string("/dev/zero")}) {
        sui.clear();
        EXPECT_FALSE(reindexhklfiles(bad.c_str(), out.c_str())) << bad;
        EXPECT_TRUE(sui.shown("Input file open failed")) << bad;
        chooserin = bad;
        chooserout = out;
        EXPECT_FALSE(dohklreindex(chooser)) << bad;
    }
    EXPECT_EQ(names(), std::vector<std::string>{"in.hkl"}) << "no output was made";
}

TEST_F(HklFiles, FullDeviceIsAFailedWrite)
{
    // The stream-level run reports the failed write, also for output smaller than a buffer.
    for (int lines : {2, 5000}) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += "1 0 0 5\n";
        ASSERT_TRUE(writeWholeFile(in, text));
        FILE* fi = fopen(in.c_str(), "r");
        FILE* fo = fopen("/dev/full", "w");
        ASSERT_TRUE(fi && fo);
        EXPECT_EQ(reindexhkl(fi, fo), HKL_WRITEFAILED) << lines;
        fclose(fi);
        fclose(fo);
    }
    // Between files a device is no output at all.
    EXPECT_FALSE(reindexhklfiles(in.c_str(), "/dev/full"));
    EXPECT_TRUE(sui.shown("File open failed"));
}

TEST_F(HklFiles, WriteFailingPartWayKeepsTheOldOutput)
{
    const std::string out = dir + "/out.hkl";
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "1 0 0 5.25 0.5\n";
    ASSERT_TRUE(writeWholeFile(in, text));
    ASSERT_TRUE(writeWholeFile(out, "old output\n"));
    // A file size limit stands in for a disk that fills: writes past it fail with EFBIG.
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &rl);
        const bool ok = reindexhklfiles(in.c_str(), out.c_str());
        // The file and the reason, as every write says them.
        _exit(ok ? 1 : sui.shown("File write failed: " + out + " - File too large") ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: no write failure shown";
    EXPECT_EQ(readWholeFile(out), "old output\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"in.hkl", "out.hkl"})) << "the new file is removed";
    // Without the limit the same run writes the whole output.
    EXPECT_TRUE(reindexhklfiles(in.c_str(), out.c_str()));
    EXPECT_EQ(readWholeFile(out).size(), 4000u * std::string("0 0 1 5.25 0.5\n").size());
}

}  // namespace

// A line of any length costs what a line of 127 characters costs: the indices of a 160 MB line
// are re-indexed and the rest of it is copied as it stands, in blocks, without holding it. The
// input is sparse, so the test writes little to make it.
TEST_F(HklFiles, EndlessLineIsCopiedWithoutHoldingIt)
{
    const off_t longline = 160L << 20;
    {
        FILE* f = fopen(in.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("1 0 0 5 ", f);
        ASSERT_EQ(fseeko(f, longline, SEEK_SET), 0);   // a hole of NULs up to here
        fputs("x\n0 1 0 6\n", f);
        ASSERT_EQ(fclose(f), 0);
    }
    const std::string out = dir + "/out.hkl";
    long peakkb = 0;
    const int r = inchild([&] { return reindexhklfiles(in.c_str(), out.c_str()) ? 0 : 1; }, &peakkb);
    unlink(in.c_str());
    EXPECT_EQ(r, 0);
    // "1 0 0 5" becomes "0 0 1 5"; from the blank after it the line is as it was.
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, longline + 10);
    FILE* f = fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char head[9] = "", tail[12] = "";
    EXPECT_EQ(fread(head, 1, 8, f), 8u);
    EXPECT_EQ(fseeko(f, longline, SEEK_SET), 0);
    EXPECT_EQ(fread(tail, 1, 10, f), 10u);
    fclose(f);
    unlink(out.c_str());
    EXPECT_EQ(std::string(head, 8), "0 0 1 5 ");
    EXPECT_EQ(std::string(tail, 10), "x\n1 0 0 6\n");
    EXPECT_LT(peakkb, 128L * 1024) << "peak resident size in kB";
}

namespace {

const double UNITM[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double BCA[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
const double FTOP[9] = {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0};
const double HEXRHOMB[9] = {2.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, -2.0 / 3, 1.0 / 3};

struct LineCase {
    const double* m;
    int layout, fractions;
    int cols[3];
    const char* line;
    HklLine kind;
    const char* out;
    const char* note;
    const char* what;
};

}  // namespace

// One line at a time: the layout says how the indices are read and written, a line whose
// fields touch is read by its columns, fractions are reported until the caller knows what the
// lines are, and a line that begins as a reflection but cannot be read is never copied.
TEST(HklLine, ReadAndWrittenByLayout)
{
    const LineCase cases[] = {
        {UNITM, HKL_FIXED, HKL_ASK, {1, 2, 3}, "   2   2   012345.67  123.45   1", HKL_REINDEXED,
         "   2   2   012345.67  123.45   1", "", "intensity touching l, fixed layout"},
        {BCA, HKL_FIXED, HKL_ASK, {1, 2, 3}, "   1  10-100  100.00   10.00   1", HKL_REINDEXED,
         "  10-100   1  100.00   10.00   1", "", "k touching l, written back by the columns"},
        {BCA, HKL_FIXED, HKL_ASK, {1, 2, 3}, "   0   0   0", HKL_REINDEXED, "   0   0   0", "", "a short terminator"},
        {BCA, HKL_FREE, HKL_ASK, {1, 2, 3}, "   2   2   012345.67  123.45   1", HKL_REINDEXED,
         "2 0 2 12345.67 123.45 1", "", "touching fields in a free file: read by the columns"},
        {BCA, HKL_FREE, HKL_ASK, {1, 2, 3}, "   1  10-100  100.00   10.00   1", HKL_REINDEXED,
         "10 -100 1 100.00 10.00 1", "", "k touching l in a free file"},
        {UNITM, HKL_FREE, HKL_ASK, {1, 2, 3}, "   1   0   0  123.4   5.6", HKL_REINDEXED, "1 0 0 123.4 5.6", "",
         "free format as before"},
        {UNITM, HKL_FREE, HKL_ASK, {1, 2, 7}, "1 2 3 4 5 6   ", HKL_UNREADABLE, "", "1 2 3 4 5 6",
         "no l column on the line"},
        {UNITM, HKL_FREE, HKL_ASK, {1, 2, 3}, "1 x 3 5", HKL_UNREADABLE, "", "1 x 3 5", "k is no number"},
        {UNITM, HKL_FREE, HKL_ASK, {1, 2, 3}, "1 10-100 5", HKL_UNREADABLE, "", "1 10-100 5",
         "touching fields without the columns"},
        {UNITM, HKL_FREE, HKL_ASK, {1, 2, 3}, "h k l Fobs sigma  ", HKL_COPIED, "h k l Fobs sigma", "", "a heading"},
        {UNITM, HKL_FREE, HKL_ASK, {1, 2, 3}, "", HKL_COPIED, "", "", "a blank line"},
        {FTOP, HKL_FREE, HKL_ASK, {1, 2, 3}, "1 0 0 5", HKL_FRACTIONAL, "", "1 0 0 -> 0 0.5 0.5",
         "fractional, not yet known what the lines are"},
        {FTOP, HKL_FREE, HKL_FACES, {1, 2, 3}, "1 0 0 5", HKL_SCALED, "0 1 1 5", "1 0 0 -> 0 1 1", "face indices"},
        {FTOP, HKL_FREE, HKL_REFLECTIONS, {1, 2, 3}, "1 0 0 5", HKL_FRACTIONAL, "", "1 0 0 -> 0 0.5 0.5",
         "reflections"},
        {FTOP, HKL_FREE, HKL_REFLECTIONS, {1, 2, 3}, "1 1 1 5", HKL_REINDEXED, "1 1 1 5", "", "integral"},
        {HEXRHOMB, HKL_FREE, HKL_REFLECTIONS, {1, 2, 3}, "1 0 0 5", HKL_FRACTIONAL, "", "1 0 0 -> 0.667 -0.333 -0.333",
         "thirds"},
        {FTOP, HKL_FIXED, HKL_FACES, {1, 2, 3}, "   1   0   0  390.15    3.20   1", HKL_SCALED,
         "   0   1   1  390.15    3.20   1", "1 0 0 -> 0 1 1", "fixed layout, scaled"},
        {BCA, HKL_FIXED, HKL_ASK, {1, 2, 3}, "1 2 3 4", HKL_OUTOFCOLUMNS, "", "1 2 3 4",
         "blank-separated fields in a file of fixed columns: left out, not written out of the columns"},
        {BCA, HKL_FIXED, HKL_ASK, {1, 2, 3}, "   1   2   3  100.00", HKL_REINDEXED, "   2   3   1  100.00", "",
         "a short line in the fixed columns"},
        {BCA, HKL_FIXED, HKL_ASK, {1, 2, 3}, "TITLE NaCl at 100 K  ", HKL_COPIED, "TITLE NaCl at 100 K", "",
         "a title in a file of fixed columns"},
        {BCA, HKL_FIXED, HKL_ASK, {1, 2, 3}, "   1   x   3  100.00    5.00   1", HKL_UNREADABLE, "",
         "   1   x   3  100.00    5.00   1", "an unreadable line in a file of fixed columns"},
    };
    for (const LineCase& c : cases) {
        std::string out, note;
        EXPECT_EQ(reindexline(c.line, c.m, c.cols, c.layout, c.fractions, out, note), c.kind) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(note, c.note) << c.what;
    }
}

// The layout is that of the first reflection lines: fixed where more of them have it than not,
// whatever a title, a heading or one odd line among them holds.
TEST(HklLine, LayoutIsThatOfTheReflectionLines)
{
    const char* F1 = "   1   0   0  390.15    3.20   1";
    const char* F2 = "   2   2   012345.67  123.45   1";
    std::vector<const char*> odd(30, F1);
    odd[5] = "1 0 0 5.0 1.0";
    std::vector<const char*> badline(30, F2);
    badline[3] = "   1   x   3  100.00    5.00   1";
    std::vector<const char*> mostlyfree(30, "1 0 0 5.0 1.0");
    mostlyfree[0] = F1;
    struct Case {
        std::vector<const char*> lines;
        int cols[3];
        int layout;
        const char* what;
    } cases[] = {
        {{"TITLE NaCl at 100 K", F1, F2}, {1, 2, 3}, HKL_FIXED, "a title before the reflections"},
        {odd, {1, 2, 3}, HKL_FIXED, "one free-format line among fixed ones"},
        {badline, {1, 2, 3}, HKL_FIXED, "one unreadable line among fixed ones"},
        {mostlyfree, {1, 2, 3}, HKL_FREE, "one fixed line among free ones"},
        {{F1, F2, "   0   0   0    0.00    0.00   0", "any text after the end"}, {1, 2, 3}, HKL_FIXED, "a SHELX file"},
        {{"", F1, "   0   0   0"}, {1, 2, 3}, HKL_FIXED, "blank lines and a short terminator"},
        {{F1, "   1   2   3-1234.56-1234.56"}, {1, 2, 3}, HKL_FIXED, "negative intensities touching"},
        {{F1, F2}, {2, 3, 4}, HKL_FREE, "other index columns"},
        {{F1, "1 0 0 5.0 1.0"}, {1, 2, 3}, HKL_FREE, "as many free-format lines as fixed ones"},
        {{"   1   0   0  123.4   5.6"}, {1, 2, 3}, HKL_FREE, "numbers not at the F8 columns' ends"},
        {{"   1   0   0 1234567 1234567"}, {1, 2, 3}, HKL_FREE, "no decimal point"},
        {{"   0   0   0    0.00    0.00"}, {1, 2, 3}, HKL_FREE, "no reflection before the end"},
        {{"h k l F sigma", F1}, {1, 2, 3}, HKL_FIXED, "a heading"},
        {{"h k l F sigma"}, {1, 2, 3}, HKL_FREE, "no reflection at all"},
    };
    for (const Case& c : cases) {
        HklLayoutScan scan(c.cols);
        for (const char* l : c.lines) scan.line(l);
        EXPECT_EQ(scan.layout(), c.layout) << c.what;
    }
    // The first 20 reflection lines decide; the lines before them that are none have no say.
    const int cols[3] = {1, 2, 3};
    HklLayoutScan scan(cols);
    scan.line("TITLE NaCl at 100 K");
    scan.line("");
    for (int i = 0; i < 19; ++i) scan.line(F1);
    EXPECT_FALSE(scan.decided());
    scan.line(F2);
    EXPECT_TRUE(scan.decided());
}

// Fractional results of face indices come out as the smallest integers on their line: the
// denominators cleared, then the three divided by their greatest common divisor.
TEST(HklLine, FacesScaledToTheSmallestIntegers)
{
    const double CTOP[9] = {0.5, 0.5, 0, -0.5, 0.5, 0, 0, 0, 1};
    const double TYPEDTHIRD[9] = {0.333333, 0.666667, 0, 0, 1, 0, 0, 0, 1};
    const double ROOT2[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1.41421356};
    const double HALFC[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0.5};
    struct Case {
        const double* m;
        double hkl[3];
        bool ok;
        int want[3];
        const char* what;
    } cases[] = {
        {CTOP, {-9, -6, 9}, true, {-5, 1, 6}, "-7.5 1.5 9: a common factor 3 after the halves are cleared"},
        {CTOP, {0, 9, -3}, true, {3, 3, -2}, "4.5 4.5 -3"},
        {CTOP, {1, 0, 0}, true, {1, -1, 0}, "0.5 -0.5 0"},
        {CTOP, {2, 0, 0}, true, {1, -1, 0}, "integral: as it stands"},
        {CTOP, {4, 2, 0}, true, {3, -1, 0}, "integral 3 -1 0"},
        {FTOP, {1, 0, 0}, true, {0, 1, 1}, "F -> P halves"},
        {FTOP, {3, 0, 0}, true, {0, 1, 1}, "0 1.5 1.5 is the face 0 1 1, not 0 3 3"},
        {HEXRHOMB, {1, 0, 0}, true, {2, -1, -1}, "thirds"},
        {HEXRHOMB, {2, 0, 0}, true, {2, -1, -1}, "4/3 -2/3 -2/3 is the face 2 -1 -1, not 4 -2 -2"},
        {TYPEDTHIRD, {2, 0, 0}, true, {1, 0, 0}, "a typed third: 0.666666 is 2/3"},
        {TYPEDTHIRD, {1, 1, 0}, true, {1, 1, 0}, "0.999999 is 1"},
        {ROOT2, {0, 1, 1}, false, {0, 0, 0}, "no denominator clears an irrational entry"},
        {HALFC, {499, 0, 1}, false, {0, 0, 0}, "the smallest integers 998 0 1 pass 500"},
        {HALFC, {-3, 0, 1}, true, {-6, 0, 1}, "signs kept"},
    };
    for (const Case& c : cases) {
        int got[3] = {9, 9, 9};
        EXPECT_EQ(reindex(c.m, c.hkl, got), c.ok) << c.what;
        EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(c.want, c.want + 3)) << c.what;
    }
}

namespace {

// A file of every h, k, l from -3 to 3, one reflection a line; in fixed columns 0 0 0 is the
// terminator at the end, as SHELX writes it.
std::string allreflections(bool fixed)
{
    std::string text;
    char b[64];
    for (int h = -3; h <= 3; ++h)
        for (int k = -3; k <= 3; ++k)
            for (int l = -3; l <= 3; ++l) {
                if (fixed && h == 0 && k == 0 && l == 0) continue;
                if (fixed) snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, 100.0 + h, 1.5, 1);
                else snprintf(b, sizeof b, "%d %d %d %.2f 1.5\n", h, k, l, 100.0 + h);
                text += b;
            }
    if (fixed) text += "   0   0   0    0.00    0.00   0\n";
    return text;
}

long asks(const ScriptedUi& u)
{
    return std::count_if(u.events.begin(), u.events.end(), [](const ScriptedUi::Event& e) { return e.kind == "ask"; });
}

}  // namespace

// At the first fractional result the user is asked once whether the lines are face indices
// or reflections; reflections with fractional indices are left out (never written as another
// reflection), face indices scaled, and the end names how many.
TEST_F(HklFiles, FractionalResultsAskOnceAndAreCounted)
{
    const std::string out = dir + "/out.hkl";
    struct Case {
        const double* m;
        int answer;
        long fractional;   // lines with fractional results (counted independently)
        const char* what;
    };
    long mixed = 0, offlattice = 0;
    for (int h = -3; h <= 3; ++h)
        for (int k = -3; k <= 3; ++k)
            for (int l = -3; l <= 3; ++l) {
                mixed += !((h - k) % 2 == 0 && (k - l) % 2 == 0);
                offlattice += ((-h + k + l) % 3 + 3) % 3 != 0;
            }
    const Case cases[] = {
        {FTOP, 0, mixed, "F -> P, Enter: reflections, the default"},
        {FTOP, UI_NO, mixed, "F -> P, reflections"},
        {FTOP, UI_YES, mixed, "F -> P, face indices"},
        {HEXRHOMB, UI_NO, offlattice, "Hex -> Rhomb, reflections"},
        {HEXRHOMB, UI_YES, offlattice, "Hex -> Rhomb, face indices"},
    };
    for (bool fixed : {false, true})
        for (const Case& c : cases) {
            ASSERT_TRUE(writeWholeFile(in, allreflections(fixed)));
            memcpy(bc.xmat, c.m, sizeof bc.xmat);
            sui.clear();
            if (c.answer) sui.answers.push_back(c.answer);
            ASSERT_TRUE(reindexhklfiles(in.c_str(), out.c_str())) << c.what;
            EXPECT_EQ(asks(sui), 1) << c.what;
            const std::string text = readWholeFile(out);
            const long lines = std::count(text.begin(), text.end(), '\n');
            const std::string say = std::to_string(c.fractional) +
                                    (c.answer != UI_YES ? " reflection(s) have fractional indices in the new cell and were left out: "
                                                       : " line(s) had fractional indices in the new cell and were scaled");
            bool said = false;
            for (const std::string& t : sui.texts()) said = said || t.find(say) == 0;
            EXPECT_TRUE(said) << c.what << ": " << testing::PrintToString(sui.texts());
            if (c.answer != UI_YES) EXPECT_EQ(lines, 343 - c.fractional) << c.what;
            else EXPECT_EQ(lines, 343) << c.what;
            // Every line written holds integral indices within 500 of the new cell.
            std::istringstream is(text);
            std::string l;
            while (std::getline(is, l)) {
                int v[3];
                if (fixed) {
                    ASSERT_GE(l.size(), 12u);
                    for (int i = 0; i < 3; ++i) v[i] = atoi(l.substr(4 * i, 4).c_str());
                } else {
                    ASSERT_EQ(sscanf(l.c_str(), "%d %d %d", &v[0], &v[1], &v[2]), 3) << l;
                }
                for (int x : v) EXPECT_LE(std::abs(x), 500);
            }
        }
    // Cancel at the question stops the run, and no output is made.
    unlink(out.c_str());
    memcpy(bc.xmat, FTOP, sizeof bc.xmat);
    sui.clear();
    sui.answers.push_back(UI_CANCEL);
    EXPECT_FALSE(reindexhklfiles(in.c_str(), out.c_str()));
    EXPECT_EQ(asks(sui), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"in.hkl"});
    // Integral results ask nothing.
    memcpy(bc.xmat, BCA, sizeof bc.xmat);
    sui.clear();
    EXPECT_TRUE(reindexhklfiles(in.c_str(), out.c_str()));
    EXPECT_EQ(asks(sui), 0);
    EXPECT_TRUE(sui.texts().empty());
}

// The end of a run names each kind of line scaled or left out, the first few of each.
TEST(HklLine, SummaryNamesTheFirstFew)
{
    HklReport r;
    EXPECT_EQ(hklsummary(r), "");
    for (long i = 1; i <= 7; ++i) r.fractional.add(i, "1 0 0 -> 0 0.5 0.5");
    r.unreadable.add(9, "   1  10-100");
    EXPECT_EQ(hklsummary(r),
              "7 reflection(s) have fractional indices in the new cell and were left out: line 1 (1 0 0 -> 0 0.5 0.5), "
              "line 2 (1 0 0 -> 0 0.5 0.5), line 3 (1 0 0 -> 0 0.5 0.5), line 4 (1 0 0 -> 0 0.5 0.5), line 5 (1 0 0 -> "
              "0 0.5 0.5), ...\n"
              "1 line(s) begin as reflections, but their h, k and l could not be read; they were left out: line 9 (   1  "
              "10-100)");
}

// The layout is known from the first lines, so an input that cannot be read twice (a pipe) keeps
// its fixed columns too, and every line is read once.
TEST_F(HklFiles, FixedColumnsFromAPipe)
{
    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    const std::string text = "   2   2   012345.67  123.45   1\n   1  10-100  100.00   10.00   1\n"
                             "   0   0   0    0.00    0.00   0\n";
    ASSERT_EQ(write(fd[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd[1]);
    FILE* fi = fdopen(fd[0], "r");
    const std::string out = dir + "/out.hkl";
    FILE* fo = fopen(out.c_str(), "w");
    ASSERT_TRUE(fi && fo);
    HklReport rep;
    EXPECT_EQ(reindexhkl(fi, fo, &rep), 3);
    fclose(fi);
    fclose(fo);
    EXPECT_EQ(rep.layout, HKL_FIXED);
    EXPECT_EQ(readWholeFile(out), "   2   0   212345.67  123.45   1\n  10-100   1  100.00   10.00   1\n"
                                  "   0   0   0    0.00    0.00   0\n");
    unlink(out.c_str());
}

// The output ends its lines as the input does, and in SHELX's fixed columns what follows the
// terminating 0 0 0 is copied as it stands, never re-indexed or left out as a reflection.
TEST_F(HklFiles, LineEndsAndTheTerminatorKept)
{
    const std::string out = dir + "/out.hkl";
    memcpy(bc.xmat, BCA, sizeof bc.xmat);
    struct Case {
        const char* in;
        const char* want;
        const char* what;
    } cases[] = {
        {"1 0 0 5\r\n0 1 0 6\r0 0 1 7", "0 0 1 5\r\n1 0 0 6\r0 1 0 7", "CR LF, CR and no ending at the end"},
        {"h k l F  \r\n1 0 0 5  \r\n", "h k l F\r\n0 0 1 5\r\n", "no trailing blanks, CR LF kept"},
        {"   1   0   0  100.00    1.00\r\n   0   0   0    0.00    0.00\r\n 1 2 3\r\n   0   1   0 x  \r\n",
         "   0   0   1  100.00    1.00\r\n   0   0   0    0.00    0.00\r\n 1 2 3\r\n   0   1   0 x  \r\n",
         "after the terminator every line as it stands"},
        {"1 0 0 5\n   0   0   0\n0 1 0 6\n", "0 0 1 5\n0 0 0\n1 0 0 6\n", "a free-format file is re-indexed to its end"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeWholeFile(in, c.in));
        sui.clear();
        ASSERT_TRUE(reindexhklfiles(in.c_str(), out.c_str())) << c.what;
        EXPECT_EQ(readWholeFile(out), c.want) << c.what;
        EXPECT_TRUE(sui.texts().empty()) << c.what << ": " << testing::PrintToString(sui.texts());
    }
}

// Each line goes to the output in one write with its end, in either layout, for a line copied
// as for one re-indexed: an unbuffered stream sees one write a line (a write per line end
// doubled the calls of a large file). The text is the same as ever.
TEST_F(HklFiles, EachLineIsOneWrite)
{
    struct Sink {
        long writes = 0;
        std::string text;
    };
    cookie_io_functions_t io = {};
    io.write = [](void* c, const char* b, size_t n) -> ssize_t {
        Sink* s = static_cast<Sink*>(c);
        ++s->writes;
        s->text.append(b, n);
        return static_cast<ssize_t>(n);
    };
    memcpy(bc.xmat, BCA, sizeof bc.xmat);
    struct Case {
        const char* in;
        long lines;
        const char* want;
        const char* what;
    } cases[] = {
        {"h k l F\r\n1 0 0 5\r\n0 1 0 6\n0 0 1 7", 4, "h k l F\r\n0 0 1 5\r\n1 0 0 6\n0 1 0 7", "free fields"},
        {"   1   0   0  100.00    1.00\r\n   0   1   0  200.00    2.00\r\n   0   0   0    0.00    0.00\r\nend\r\n", 4,
         "   0   0   1  100.00    1.00\r\n   1   0   0  200.00    2.00\r\n   0   0   0    0.00    0.00\r\nend\r\n",
         "fixed columns, the terminator and a line after it"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeWholeFile(in, c.in));
        FILE* fi = fopen(in.c_str(), "r");
        Sink sink;
        FILE* fo = fopencookie(&sink, "w", io);
        ASSERT_TRUE(fi && fo);
        setvbuf(fo, nullptr, _IONBF, 0);
        EXPECT_GE(reindexhkl(fi, fo), 0) << c.what;
        fclose(fi);
        fclose(fo);
        EXPECT_EQ(sink.text, c.want) << c.what;
        EXPECT_EQ(sink.writes, c.lines) << c.what;
    }
}

// A reflection left out is named with the cause met: indices past the limit of 500 (which
// are integers all the same), a matrix whose fractions no denominator up to 144 clears, or
// indices that were no integers.
TEST_F(HklFiles, LeftOutWithTheirCause)
{
    const std::string out = dir + "/out.hkl";
    const double NO145[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1.0 / 145};
    struct Case {
        const double* m;
        const char* in;
        int answer;
        const char* want;
        const char* what;
    } cases[] = {
        {UNITM, "999 1 0 5\n-999 -998 -997 5\n1 2 3 5\n", 0,
         "2 reflection(s) have indices beyond 500 in the new cell, the largest the re-indexing writes, and were left "
         "out: line 1 (999 1 0 -> 999 1 0), line 2 (-999 -998 -997 -> -999 -998 -997)",
         "integral indices past the limit"},
        {NO145, "0 0 10 5\n0 0 20 5\n", UI_YES,
         "2 line(s) could not be scaled to integers: the matrix's fractions have no common denominator up to 144; "
         "they were left out: line 1 (0 0 10), line 2 (0 0 20)",
         "face indices the matrix cannot scale"},
        {FTOP, "1.5 0 0 5\n", UI_YES,
         "1 reflection(s) have no integer indices in the new cell and were left out: line 1 (1.5 0 0)",
         "fractional indices in the input"},
        // Face indices within the limit as fractions pass it once scaled: the integers that
        // pass it are named, not the fractions (267.333 -132.667 -133.667).
        {HEXRHOMB, "400 1 1 5\n1 0 0 5\n", UI_YES,
         "1 line(s) had fractional indices in the new cell and were scaled to the smallest integers (face indices): "
         "line 2 (1 0 0 -> 2 -1 -1)\n"
         "1 reflection(s) have indices beyond 500 in the new cell, the largest the re-indexing writes, and were left "
         "out: line 1 (400 1 1 -> 802 -398 -401)",
         "scaled past the limit, free fields"},
        {HEXRHOMB, " 400   1   1    5.00    1.00   1\n", UI_YES,
         "1 reflection(s) have indices beyond 500 in the new cell, the largest the re-indexing writes, and were left "
         "out: line 1 (400 1 1 -> 802 -398 -401)",
         "scaled past the limit, fixed columns"},
        {HEXRHOMB, "400 1 1 5\n", UI_NO,
         "1 reflection(s) have fractional indices in the new cell and were left out: line 1 (400 1 1 -> 267.333 "
         "-132.667 -133.667)",
         "the same as reflections: left out as fractions, which they are"},
        {HEXRHOMB, "801 1 1 5\n", UI_YES,
         "1 reflection(s) have indices beyond 500 in the new cell, the largest the re-indexing writes, and were left "
         "out: line 1 (801 1 1 -> 534.667 -266.333 -267.333)",
         "past the limit before any scaling: the indices as they come"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeWholeFile(in, c.in));
        memcpy(bc.xmat, c.m, sizeof bc.xmat);
        sui.clear();
        if (c.answer) sui.answers.push_back(c.answer);
        ASSERT_TRUE(reindexhklfiles(in.c_str(), out.c_str())) << c.what;
        EXPECT_EQ(sui.texts().empty() ? "" : sui.texts().back(), c.want) << c.what;
    }
}
