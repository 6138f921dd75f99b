// The transformation dialog's commands: typed fields survive Clear, Invert Matrix and the
// standard matrices; a singular matrix is refused; the symmetry label; Transform and the HKL
// command store the fields first.
#include "structure/convdialog.h"
#include "framework/bigblock.h"   // setblocklimit
#include "framework/numvalid.h"   // numshow
#include "framework/runcommand.h"   // toolargemessage
#include "structure/stdmatrix.h"
#include "structure/transform.h"   // listingpath

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <functional>
#include <new>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const double UNIT[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class ConvDialog : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        copystr(wxgen.docpath, (dir + "/doc.vlx").c_str());
        copystr(wxgen.docname, "doc.vlx");
        bc.atomtol = 0.4;
        bc.symtol = 0.1;
        bc.ndec = 6;
        memcpy(bc.xmat, UNIT, sizeof bc.xmat);
        // The job state outlives deleteinp: start every test from no translations.
        for (double& t : bc.trns) t = 0.0;
        for (double& t : bc.trnx) t = 0.0;
        bc.hklcol[0] = 1;
        bc.hklcol[1] = 2;
        bc.hklcol[2] = 3;
    }

    // Fields as a user leaves them after typing into every kind of field.
    static _convfields typed()
    {
        _convfields f;
        loadconvfields(f);
        const double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 1};
        memcpy(f.xmat, m, sizeof m);
        f.trns[0] = 0.25;   // post-matrix x
        f.trns[3] = 0.5;    // pre-matrix x
        f.trnx[2] = 0.125;
        f.atomtol = 0.7;
        f.symtol = 0.3;
        f.applymode = 2;
        f.ndec = 4;
        return f;
    }

    static void expectmatrix(const double* got, const double* want, const char* note)
    {
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << note << " element " << i;
    }
};

}  // namespace

TEST_F(ConvDialog, CommandsKeepTheTypedFields)
{
    const double inverted[9] = {0.5, 0, 0, 0, 0.25, 0, 0, 0, 1};
    const double* fp = stdmatrices[7].m;
    struct {
        const char* name;
        std::function<bool(_convfields&)> run;
        const double* matrix;   // the matrix afterwards
        bool cleared;           // translations 0 and record 1 a copy of record 0
    } cases[] = {
        {"Invert Matrix", convinvert, inverted, false},
        {"F -> P", [](_convfields& f) { return convstdmatrix(f, 7); }, fp, false},
        {"Clear", convclear, UNIT, true},
    };
    for (const auto& c : cases) {
        copystr(symm[0].hmsym, "F m -3 m");
        copystr(symm[1].hmsym, "P 1");
        _convfields f = typed();
        sui.clear();
        sui.answers.push_back(UI_OK);
        ASSERT_TRUE(c.run(f)) << c.name;
        // Every typed value reached the job state before the fields were refilled from it.
        EXPECT_EQ(bc.atomtol, 0.7) << c.name;
        EXPECT_EQ(f.atomtol, 0.7) << c.name;
        EXPECT_EQ(f.symtol, 0.3) << c.name;
        EXPECT_EQ(f.applymode, 2) << c.name;
        EXPECT_STREQ(bc.fmtnum, "%8.4f") << c.name;
        expectmatrix(bc.xmat, c.matrix, c.name);
        expectmatrix(f.xmat, c.matrix, c.name);
        EXPECT_EQ(f.trns[0], c.cleared ? 0.0 : 0.25) << c.name;
        EXPECT_EQ(f.trns[3], c.cleared ? 0.0 : 0.5) << c.name;
        EXPECT_EQ(f.trnx[2], c.cleared ? 0.0 : 0.125) << c.name;
        EXPECT_STREQ(symm[1].hmsym, c.cleared ? "F m -3 m" : "P 1") << c.name;

        // Declined: neither the job state nor the fields change.
        memcpy(bc.xmat, UNIT, sizeof bc.xmat);
        bc.atomtol = 0.4;
        f = typed();
        sui.answers.push_back(UI_CANCEL);
        EXPECT_FALSE(c.run(f)) << c.name;
        EXPECT_EQ(bc.atomtol, 0.4) << c.name;
        expectmatrix(bc.xmat, UNIT, c.name);
        EXPECT_EQ(f.xmat[0], 2.0) << c.name;
    }
}

TEST_F(ConvDialog, QuestionsAndTheirCaptions)
{
    _convfields f = typed();
    sui.answers = {UI_CANCEL, UI_CANCEL, UI_CANCEL};
    convclear(f);
    convinvert(f);
    convstdmatrix(f, 7);
    ASSERT_EQ(sui.events.size(), 3u);
    EXPECT_EQ(sui.events[0].text,
              "Do you want to clear the conversion matrix and translations and reset the new symmetry to the old?");
    EXPECT_EQ(sui.events[1].text, "Do you want to invert the transformation matrix?");
    EXPECT_EQ(sui.events[2].text, "Do you want to replace the current matrix with F -> P          ?");
    for (const auto& e : sui.events) {
        EXPECT_EQ(e.kind, "ask");
        EXPECT_EQ(e.caption, "");
    }
    // An index outside the table asks nothing.
    sui.clear();
    EXPECT_FALSE(convstdmatrix(f, -1));
    EXPECT_FALSE(convstdmatrix(f, NSTDMATRIX));
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(ConvDialog, SingularMatrixIsNotInverted)
{
    _convfields f = typed();
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    memcpy(f.xmat, singular, sizeof singular);
    sui.answers.push_back(UI_OK);
    EXPECT_TRUE(convinvert(f));
    EXPECT_TRUE(sui.shown(SINGULARMATRIX));
    expectmatrix(bc.xmat, singular, "the typed matrix is kept");
    expectmatrix(f.xmat, singular, "and shown again");
    EXPECT_EQ(f.atomtol, 0.7);
}

TEST_F(ConvDialog, SymmetryLabel)
{
    std::string longsym(39, 'x');
    struct {
        int symopt;
        const char* hm;
        std::string label;
        int nsym = 1;   // record 1's operator lines
    } cases[] = {
        {SYMOPT_SPACEGROUP, "P 1 21/c 1", "Use specified symmetry - Space group: P 1 21/c 1"},
        {SYMOPT_CUSTOM, "Custom", "Use specified symmetry - Custom: Custom"},
        {SYMOPT_NONE, "P 1", "Original atoms"},
        {2, "P 1", "Original atoms"},
        // No lines for the new cell: the item is not shown (SymmetryChoiceWithoutAGroup).
        {SYMOPT_NONE, "", "Original atoms", 0},
        {SYMOPT_SPACEGROUP, longsym.c_str(), "Use specified symmetry - Space group: " + longsym},
    };
    for (const auto& c : cases) {
        symm[1].symopt = c.symopt;
        symm[1].nsym = c.nsym;
        copystr(symm[1].hmsym, c.hm);
        char out[96];
        newsymlabel(out, sizeof out);
        EXPECT_EQ(out, c.label);
    }
    // A short buffer is cut, never overrun.
    char small[12];
    memset(small, 'z', sizeof small);
    newsymlabel(small, 8);
    EXPECT_STREQ(small, "Use spe");
    EXPECT_EQ(small[8], 'z');
}

// Without operator lines for the new cell the second item would make it P 1 just as the first
// does ("No symmetry - space group P1"): it is not shown, the first standing for it while the
// second is the stored choice, and shown and chosen again once the new cell has a group.
TEST_F(ConvDialog, SymmetryChoiceWithoutAGroup)
{
    struct Case { int nsym; int current; bool held; int select; bool heldafter; int taken; const char* note; };
    const Case cases[] = {
        {0, 1, false, 0, true, 1, "the second chosen but not offered: the first shown, the second kept"},
        {0, 0, false, 0, false, 0, "the first chosen: the first"},
        {0, 2, false, 2, false, 2, "the finder chosen: the finder"},
        {0, 0, true, 0, true, 1, "still held: the second kept"},
        {3, 0, true, 1, false, 1, "a group set meanwhile: the second shown and chosen again"},
        {3, 0, false, 0, false, 0, "a group, the first chosen: the first"},
        {3, 1, false, 1, false, 1, "a group, the second chosen: the second"},
        {3, 2, true, 2, false, 2, "the finder chosen meanwhile: the finder"},
    };
    for (const Case& c : cases) {
        symm[1].nsym = c.nsym;
        EXPECT_EQ(newsymoffered(), c.nsym > 0) << c.note;
        bool held = c.held;
        const int shown = newsymselect(c.current, held);
        EXPECT_EQ(shown, c.select) << c.note;
        EXPECT_EQ(held, c.heldafter) << c.note;
        EXPECT_EQ(newsymtaken(shown, held), c.taken) << c.note;
    }
}

TEST_F(ConvDialog, TransformStoresTheFieldsFirst)
{
    setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "F m -3 m"));
    addsite("Na1", 11, 0, 0, 0);
    addsite("Cl1", 17, 0.5, 0.5, 0.5);
    _convfields f;
    loadconvfields(f);
    memcpy(f.xmat, stdmatrices[7].m, sizeof f.xmat);
    f.applymode = 2;
    f.newsymindex = 0;   // P1
    f.atomtol = 0.0;
    sui.clear();
    ASSERT_TRUE(convaccept(f));
    EXPECT_GE(sui.busyRaised, 1) << "the transformation works under the busy cursor";
    EXPECT_EQ(sui.busyDepth, 0) << "and puts it back";
    EXPECT_EQ(bc.atomtol, 0.00001);
    EXPECT_EQ(bc.newsym, -1);
    EXPECT_EQ(symm[1].nsym, 1) << "the new record is P1";
    EXPECT_NEAR(symm[1].cell[0], 5.64 / std::sqrt(2.0), 1e-6);
    EXPECT_EQ(bc.newcnt, 2) << "the primitive cell of rock salt holds one Na and one Cl";
    EXPECT_NE(readWholeFile(dir + "/doc.vlt").find("Transforming all atoms in unit cells"), std::string::npos);

    // A singular matrix transforms nothing.
    const double singular[9] = {1, 1, 0, 1, 1, 0, 0, 0, 1};
    memcpy(f.xmat, singular, sizeof singular);
    bc.newcnt = 0;
    sui.clear();
    EXPECT_FALSE(convaccept(f));
    EXPECT_TRUE(sui.shown(SINGULARMATRIX));
    EXPECT_EQ(bc.newcnt, 0);
}

TEST_F(ConvDialog, HklCommand)
{
    const std::string in = dir + "/in.hkl", out = dir + "/out.hkl";
    writeWholeFile(in, "1 0 0 12.5 0.3 7\n1 1 1 4.0 0.2 9\n");
    _convfields f;
    loadconvfields(f);
    memcpy(f.xmat, stdmatrices[7].m, sizeof f.xmat);
    f.hklcol[0] = 0;
    sui.files = {in, out};
    // 1 0 0 comes out fractional: Yes scales it to face indices (the default, No, leaves it out).
    sui.answers.push_back(UI_YES);
    EXPECT_TRUE(convhkl(f, convhklchooser));
    EXPECT_TRUE(sui.shown("Invalid column(s) for indices - reset to 1 2 3"));
    expectmatrix(bc.xmat, stdmatrices[7].m, "the typed matrix is used");
    EXPECT_EQ(readWholeFile(out), "0 1 1 12.5 0.3 7\n1 1 1 4.0 0.2 9\n") << "every field of a line is kept";

    // The input chosen again as output would be emptied before it is read: refused.
    sui.clear();
    sui.files = {in, in};
    EXPECT_FALSE(convhkl(f, convhklchooser));
    EXPECT_TRUE(sui.shown("The output HKL file must not be the input file"));
    EXPECT_EQ(readWholeFile(in), "1 0 0 12.5 0.3 7\n1 1 1 4.0 0.2 9\n");
    // Cancelling the input selector asks nothing more.
    sui.clear();
    sui.files = {""};
    EXPECT_FALSE(convhkl(f, convhklchooser));
    unlink(in.c_str());
    unlink(out.c_str());
}

namespace {
int symrec = -1;
void fakegetsymmetry() { symrec = bc.irec; }
}  // namespace

TEST_F(ConvDialog, SymmetryButtonWorksOnTheNewRecord)
{
    bc.irec = 0;
    convsymmetry(fakegetsymmetry);
    EXPECT_EQ(symrec, 1);
    EXPECT_EQ(bc.irec, 0);
}


TEST_F(ConvDialog, FinderToleranceSmallAgainstTheNewCell)
{
    setcell(0, 4, 6, 8, 90, 90, 90);
    struct Case {
        double tol;
        double m[9];
        int newsym, apply;   // the dialog's choices: 2 the finder, 2 full unit cells
        bool taken;
        const char* note;
    };
    const Case cases[] = {
        {0.5, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, true, "below a quarter of a = 4"},
        {1.0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "a quarter of a = 4"},
        {1.5, {2, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "the new cell's shortest edge is b = 6"},
        {1.4, {2, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, true, "below a quarter of the new b"},
        {0.9, {0.5, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "a halved a of 2 A"},
        {1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "1000 A"},
        {0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "zero"},
        {1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, 2, true, "no finder: the field is not used"},
        {1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 1, true, "input atoms only: the finder does not run"},
    };
    for (const Case& c : cases) EXPECT_EQ(convsymtolrefusal(c.tol, c.m, c.newsym, c.apply).empty(), c.taken) << c.note;
}

// The inverse of an F -> P matrix and of a rotation hold zeros that the arithmetic leaves
// negative: the fields show them as 0, never "-0".
TEST_F(ConvDialog, InvertedMatrixShowsZerosAsZero)
{
    const double cases[][9] = {
        {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0},   // F -> P
        {0, -1, 0, 1, 0, 0, 0, 0, 1},              // a fourfold rotation
        {-1, 0, 0, 0, -1, 0, 0, 0, 1},             // a twofold rotation
    };
    for (const auto& m : cases) {
        _convfields f = typed();
        memcpy(f.xmat, m, sizeof f.xmat);
        sui.answers.push_back(UI_OK);
        ASSERT_TRUE(convinvert(f));
        for (int i = 0; i < 9; ++i) {
            EXPECT_NE(numshow(f.xmat[i]), "-0") << "element " << i;
            EXPECT_NE(numshow(bc.xmat[i]), "-0") << "element " << i;
        }
    }
    EXPECT_EQ(numshow(-0.0), "0");
}

// A structure that never had a matrix (new, imported) opens the dialog with the identity, so
// OK transforms instead of refusing a matrix of zeros; a stored matrix is shown as stored.
TEST_F(ConvDialog, NoStoredMatrixOpensAsTheIdentity)
{
    struct Case { double m[9]; double shown[9]; const char* note; };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "zeros: none stored"},
        {{2, 0, 0, 0, 1, 0, 0, 0, 1}, {2, 0, 0, 0, 1, 0, 0, 0, 1}, "a stored matrix"},
        {{0, 0, 0, 0, 0, 0, 0, 0, -0.0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "a negative zero is a zero"},
    };
    for (const Case& c : cases) {
        memcpy(bc.xmat, c.m, sizeof bc.xmat);
        _convfields f;
        loadconvfields(f);
        expectmatrix(f.xmat, c.shown, c.note);
    }
    // OK with the fields as they opened transforms (no "cannot be inverted").
    memset(bc.xmat, 0, sizeof bc.xmat);
    setcell(0, 4, 4, 4, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("Na1", 11, 0, 0, 0);
    _convfields f;
    loadconvfields(f);
    f.newsymindex = 0;
    sui.clear();
    EXPECT_TRUE(convaccept(f));
    EXPECT_FALSE(sui.shown(SINGULARMATRIX));
    EXPECT_EQ(bc.newcnt, 1);
}

// The listing of a document without a file is named after it and goes where the user's
// documents go, never into the install directory (which a system install cannot write).
TEST_F(ConvDialog, TheListingOfAnUntitledDocumentGoesWithTheUsersDocuments)
{
    const std::string inst = dir + "/install", home = dir + "/home", work = dir + "/work";
    for (const std::string& d : {inst, inst + "/Samples", home, work}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    const char* oldhome = getenv("HOME");
    const std::string keephome = oldhome ? oldhome : "";
    setenv("HOME", home.c_str(), 1);
    copystr(wxgen.instdir, inst.c_str());
    struct Case { const char* docpath; const char* docname; std::string lastdir; std::string want; const char* note; };
    const Case cases[] = {
        {"/d/quartz.vlx", "quartz.vlx", work, "/d/quartz.vlt", "a document with a file: beside it"},
        {"", "Untitled.vlx", inst + "/Samples", home + "/Untitled.vlt", "the samples of the install: the home folder"},
        {"", "untitled.vlx", work, work + "/untitled.vlt", "the folder the user works in"},
        {"", "", dir + "/missing", home + "/Untitled.vlt", "no name, a folder that is gone: the untitled document's one name"},
    };
    for (const Case& c : cases) {
        copystr(wxgen.docpath, c.docpath);
        copystr(wxgen.docname, c.docname);
        copystr(wxgen.lastdir, c.lastdir.c_str());
        char out[256];
        listingpath(out, sizeof out);
        EXPECT_EQ(std::string(out), c.want) << c.note;
    }
    if (oldhome) setenv("HOME", keephome.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(ConvDialog, MemoryRunningOutKeepsTheListingBefore)
{
    // The memory runs out while the listing of a run is half written (here at the question
    // the run asks before very many positions): the run's listing goes, the one in place
    // stays whole, and the message says why the command ended.
    struct OutOfMemoryAtAsk : ScriptedUi {
        int ask(const char* text, const char* caption, int buttons) override
        {
            ScriptedUi::ask(text, caption, buttons);
            throw std::bad_alloc();
        }
    } oom;
    const std::string listing = dir + "/doc.vlt";
    const std::string before = "The listing of the run before\n";
    {
        FILE* f = fopen(listing.c_str(), "w");
        ASSERT_TRUE(f);
        fputs(before.c_str(), f);
        fclose(f);
    }
    setcell(0, 4, 5, 6, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("A1", 1, 0.1, 0.2, 0.3);
    addsite("B1", 2, 0.6, 0.7, 0.8);
    _convfields f;
    loadconvfields(f);
    const double big[9] = {100, 0, 0, 0, 100, 0, 0, 0, 100};
    memcpy(f.xmat, big, sizeof big);
    f.applymode = 2;
    f.newsymindex = 0;   // P1
    setUi(&oom);
    const bool done = convaccept(f);
    setUi(&sui);
    EXPECT_FALSE(done);
    ASSERT_EQ(oom.events.size(), 2u);
    EXPECT_EQ(oom.events[0].kind, "ask");
    EXPECT_EQ(oom.events[1].text, toolargemessage("Transform"));
    EXPECT_EQ(readWholeFile(listing), before);
    EXPECT_EQ(bc.listfile, nullptr);
    EXPECT_EQ(bc.liston, 0);
    // No working file of the run is left beside the listing.
    DIR* d = opendir(dir.c_str());
    ASSERT_TRUE(d);
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names, std::vector<std::string>{"doc.vlt"});
}

TEST_F(ConvDialog, MemoryRunningOutAfterTheListingKeepsTheRunBefore)
{
    // Rock salt to 3 x 3 x 3 in P1 after a first run to 2 x 1 x 1: an allocation that fails
    // once the run's listing is under way (the new atoms, the new cell) is said, the command
    // ends as one that ran out of memory, and the structure, the records and the listing of
    // the first run stay.
    setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "F m -3 m"));
    addsite("Na", 1, 0, 0, 0);
    addsite("Cl", 2, 0.5, 0.5, 0.5);
    struct Fail {
        size_t limit;       // the largest block had
        const char* said;   // the run's own message before the command's
        const char* note;
    };
    // 216 new atoms; the new cell's first block holds (5.64 * 3)^3 / 8 + 50 = 655 positions.
    const Fail fails[] = {
        {216 * sizeof(_atrec) - 1, "New input (inat[1]) memory allocation failed", "the new atoms"},
        {655 * sizeof(_ucat) - 1, "New cell memory allocation failed", "the new cell"},
    };
    ASSERT_LT(655 * sizeof(_ucat), 216 * sizeof(_atrec)) << "the fixture's limits must part the two";
    for (const Fail& fl : fails) {
        _convfields f;
        loadconvfields(f);
        const double two[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
        memcpy(f.xmat, two, sizeof two);
        f.applymode = 2;
        f.newsymindex = 0;   // P1
        ASSERT_TRUE(convaccept(f));
        ASSERT_EQ(bc.newcnt, 16);
        const std::vector<_atrec> before(inat[1], inat[1] + bc.newcnt);
        const _symm rec1 = symm[1];
        const std::string listing = readWholeFile(dir + "/doc.vlt");
        ASSERT_NE(listing.find("Symmetry-unique atoms in new unit cell"), std::string::npos);

        const double three[9] = {3, 0, 0, 0, 3, 0, 0, 0, 3};
        memcpy(f.xmat, three, sizeof three);
        sui.clear();
        setblocklimit(fl.limit);
        const bool done = convaccept(f);
        setblocklimit(0);
        EXPECT_FALSE(done) << fl.note;
        const std::vector<std::string> texts = sui.texts();
        ASSERT_GE(texts.size(), 2u) << fl.note;
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(fl.said)), texts.end()) << fl.note << ": " << texts[0];
        EXPECT_EQ(texts.back(), toolargemessage("Transform")) << fl.note;
        ASSERT_EQ(bc.newcnt, 16) << fl.note;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(inat[1][i].xyz[j], before[i].xyz[j]) << fl.note;
        // The record as the dialog's fields left it for the run: the first run's cell.
        EXPECT_EQ(memcmp(symm[1].cell, rec1.cell, sizeof rec1.cell), 0) << fl.note << ": the new cell changed";
        EXPECT_EQ(symm[1].nsym, rec1.nsym) << fl.note;
        EXPECT_EQ(readWholeFile(dir + "/doc.vlt"), listing) << fl.note;
        EXPECT_EQ(bc.listfile, nullptr);
        EXPECT_EQ(bc.liston, 0);
        EXPECT_EQ(inat[2], nullptr) << fl.note << ": the run's work arrays go";
        EXPECT_EQ(nc, nullptr) << fl.note;
    }
}
