// The native vlx file: round trip, what reading corrects, damaged files that must leave the
// current structure alone, safe saving and the Open command.
#include "files/openfile.h"
#include "files/vlxfile.h"
#include "framework/angles.h"      // todegrees, tovlxangle
#include "framework/bounded.h"
#include "framework/filereplace.h"   // keptnewtext
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/nozero.h"      // negativezero
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Vlx : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;

    void SetUp() override
    {
        geninit();
        initapp();
        setUi(&sui);
        dir = scratchDir();
    }
    void TearDown() override
    {
        setUi(nullptr);
        deleteinp();
    }

    std::string path(const char* name) const { return dir + "/" + name; }

    // Everything the file holds of the current structure.
    std::string snapshot()
    {
        const std::string p = path("snapshot.vlx");
        EXPECT_TRUE(writevlxto(p.c_str()));
        return readWholeFile(p);
    }

    int readText(const std::string& text)
    {
        const std::string p = path("in.vlx");
        writeWholeFile(p, text);
        sui.clear();
        return rdfile(p.c_str());
    }
};

void setcell(_symm& s, double a, double b, double c, double al, double be, double ga)
{
    const double v[6] = {a, b, c, al * DEGRAD, be * DEGRAD, ga * DEGRAD};
    memcpy(s.cell, v, sizeof v);
}

void setop(_symm& s, const char* line) { copystr(s.symline[s.nsym++], line); }

_subat occupant(const char* label, double sof, double charge, const char* elem, int type)
{
    _subat o{};
    copystr(o.label, label);
    o.sof = sof;
    o.charge = charge;
    copystr(o.elem, elem);
    o.itype = type;
    o.iorig = 1;
    return o;
}

// A structure already in the form the reader leaves it in, so writing it twice around a read
// must give the same bytes.
void buildStructure()
{
    deleteinp();
    copystr(bc.title, "Trigonal test structure");
    _symm& s0 = symm[0];
    setcell(s0, 4.0, 4.0, 6.5, 90.0, 90.0, 120.0);
    copystr(s0.hmsym, "P 3");
    copystr(s0.hallsym, "P 3");
    copystr(s0.sgnumtxt, "143");
    copystr(s0.pgschoen, "C3");
    copystr(s0.pghm, "3");
    copystr(s0.latlet, "P");
    setop(s0, "x,y,z");
    setop(s0, "-y,x-y,z");
    setop(s0, "-x+y,-x,z");
    s0.sgnum = 143;
    s0.axsys = 6;
    s0.acentric = 1;
    s0.latcode = 1;
    s0.symopt = 4;
    s0.pgindex = 16;

    _symm& s1 = symm[1];
    copystr(s1.hmsym, "P -1");
    copystr(s1.pgschoen, "Ci");
    copystr(s1.pghm, "B1");
    copystr(s1.sgnumtxt, "*");
    setop(s1, "x,y,z");
    setop(s1, "-x,-y,-z");
    s1.sgnum = 2;
    s1.cartflag = 1;
    s1.nonper[2] = 1;
    copystr(bc.carttxt, "a=4 0 0 b=-2 3.4641 0 c=0 0 6.5");

    const double xmat[9] = {1, 0, 0, 1, 2, 0, 0, 0, 1};
    memcpy(bc.xmat, xmat, sizeof xmat);
    bc.trns[0] = 0.5;
    bc.trns[4] = 0.25;
    bc.trnx[2] = 0.125;
    bc.intfkind = 2;
    bc.intfu = 1;
    bc.flgcode = 10;
    bc.applymode = 1;
    bc.atomtol = 0.3;
    bc.newsym = 1;
    bc.symtol = 1e-4;
    bc.tthmax = 80.0;
    bc.prerad = 3;
    bc.patkind = 1;

    inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.inatcap, 3));
    _atrec& fe = inat[0][0];
    copystr(fe.label, "Fe1");
    fe.itype = 26;
    fe.itf = 8;
    copystr(fe.wyck, "1a");
    const double u[6] = {0.011, 0.012, 0.013, 0.001, -0.002, 0.003};
    memcpy(fe.taniso, u, sizeof u);
    fe.nsub = 3;
    fe.sub[0] = occupant("Fe1", 0.6, 2.0, "Fe", 26);
    fe.sub[1] = occupant("Co1", 0.3, 3.0, "Co", 27);
    fe.sub[2] = occupant("Va", 0.1, 0.0, "", 0);   // empty element symbol
    _atrec& o = inat[0][1];
    o.itype = 8;   // blank label
    o.itf = 6;
    o.tiso = 1.2;
    o.xyz[0] = 1.0 / 3.0;
    o.xyz[1] = 2.0 / 3.0;
    o.xyz[2] = 0.25;
    o.ivec = 1;
    o.vec[2] = 1.0;
    o.veclen = 6.5;
    o.nsub = 1;
    o.sub[0] = occupant("*", 1.0, -2.0, "O", 8);
    copystr(o.label, "*");
    copystr(o.wyck, "*");
    bc.inatcnt = 2;
}

} // namespace

TEST_F(Vlx, WriteReadWriteGivesTheSameBytes)
{
    buildStructure();
    const std::string first = snapshot();
    const double cell[6] = {symm[0].cell[0], symm[0].cell[1], symm[0].cell[2],
                            symm[0].cell[3], symm[0].cell[4], symm[0].cell[5]};

    initprog();   // a different document in between
    symm[1].cell[0] = 77.0;
    ASSERT_EQ(rdfile(path("snapshot.vlx").c_str()), 1);
    EXPECT_TRUE(sui.texts().empty());
    EXPECT_EQ(snapshot(), first);

    // Angles keep enough digits that the degrees the user typed come back as typed.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(symm[0].cell[i], cell[i], 1e-10) << i;
    char deg[32];
    snprintf(deg, sizeof deg, "%f %f", symm[0].cell[3] / DEGRAD, symm[0].cell[5] / DEGRAD);
    EXPECT_STREQ(deg, "90.000000 120.000000");

    EXPECT_EQ(symm[1].cell[0], 0.0) << "the transformed cell is not in the file, nor kept from before";
    EXPECT_EQ(symm[0].matok, 0);
    EXPECT_EQ(symm[0].axsys, 6);
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(inat[0][1].label, "*");
    EXPECT_STREQ(inat[0][0].sub[2].elem, "") << "an empty element symbol comes back empty";
    EXPECT_STREQ(symm[1].pghm, "B1");
    EXPECT_STREQ(bc.carttxt, "a=4 0 0 b=-2 3.4641 0 c=0 0 6.5");
}

TEST_F(Vlx, ReadingNormalisesWhatOlderOrHandWrittenFilesHold)
{
    buildStructure();
    std::string t = snapshot();
    auto replace = [&t](const std::string& from, const std::string& to) {
        const size_t p = t.find(from);
        ASSERT_NE(p, std::string::npos) << from;
        t.replace(p, from.size(), to);
    };
    replace("Trigonal test structure\n", "   Padded title   \n");
    replace("XYZL0 -y,x-y,z", "XYZL0 -y, x-y,  z");
    replace("SSTR0 C3 3 143 P", "SSTR0 C3 * 143 P");
    replace("SUBA Fe1 1 0 0.600000", "SUBA Fe1 1 0 0.000000");
    replace("SUBA Co1 1 0 0.300000 3.000000 Co 27", "SUBA Co1 1 0 0.300000 3.000000  27");
    replace("1.5707963500 1.5707963500 2.0943951333", "1.570796 1.570796 2.094395");
    replace("SPCD", "SPCE");
    t += "COMM a line of another kind is passed over\n";

    ASSERT_EQ(readText(t), 1);
    EXPECT_TRUE(sui.texts().empty());
    EXPECT_STREQ(bc.title, "Padded title");
    EXPECT_STREQ(symm[0].symline[1], "-y,x-y,z") << "blanks removed from operator lines";
    EXPECT_STREQ(symm[0].pghm, "*") << "an empty point-group text reads back as *";
    EXPECT_EQ(inat[0][0].sub[0].sof, 1.0) << "first-occupant occupancy 0 becomes 1";
    EXPECT_STREQ(inat[0][0].sub[1].elem, "") << "older writer's empty element field";
    EXPECT_EQ(inat[0][0].sub[1].itype, 27);
    EXPECT_NEAR(todegrees(symm[0].cell[5]), 2.094395 / VLXDEGRAD, 1e-9)
        << "six-decimal angles accepted: the degrees they always gave, 119.99999";
    EXPECT_EQ(symm[0].axsys, 6);
    EXPECT_EQ(bc.patkind, 1) << "SPCE read as SPCD";
}

TEST_F(Vlx, CountsThatDisagreeAreCorrected)
{
    struct Case { const char* from; const char* to; const char* msg; int atoms; int ops0; int ops1; };
    const Case cases[] = {
        {"FLG1 2 ", "FLG1 5 ", "Discrepancy in number of input atoms", 2, 3, 2},
        {"SYMA0 3 ", "SYMA0 4 ", "Discrepancy in number of symmetry operators - old crystal", 2, 3, 2},
        {"SYMA1 2 ", "SYMA1 0 ", "Discrepancy in number of symmetry operators - new crystal", 2, 3, 2},
    };
    for (const Case& c : cases) {
        buildStructure();
        std::string t = snapshot();
        t.replace(t.find(c.from), strlen(c.from), c.to);
        ASSERT_EQ(readText(t), 1) << c.msg;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{c.msg});
        EXPECT_EQ(bc.inatcnt, c.atoms) << c.msg;
        EXPECT_EQ(symm[0].nsym, c.ops0) << c.msg;
        EXPECT_EQ(symm[1].nsym, c.ops1) << c.msg;
    }
}

TEST_F(Vlx, TheInputRecordOpensWithTheSymmetryItsSymbolOrLinesGive)
{
    // The record of a symbol that names its group (the space-group option) opens with that
    // group's lines; a record of neither lines nor a symbol opens as P1. The file's SYMA0
    // count is 3 throughout.
    std::string lines193;
    for (int i = 0; i < 193; ++i) lines193 += "XYZL0 x,y,z\n";
    const std::string p3 = "XYZL0 x,y,z\nXYZL0 -y,x-y,z\nXYZL0 -x+y,-x,z\n";
    const std::string count = "Discrepancy in number of symmetry operators - old crystal";
    using Msgs = std::vector<std::string>;
    struct Case {
        int symopt;
        std::string intn, lines;   // symbol (INTN0), operator lines
        Msgs msgs;
        int nsym;
        const char* line1;         // the second line afterwards
        const char* note;
    };
    const Case cases[] = {
        {1, "P 3", p3, {}, 3, "-y,x-y,z", "lines of the symbol's group are kept as read"},
        {1, "P 3", p3 + "XYZL0 X+1,Y,Z;\n", {count}, 4, "-y,x-y,z", "a repeated operation: the same group"},
        {1, "P 3", "XYZL0 x,y,z\nXYZL0 x,y,z\nXYZL0 x,y,z\n",
         {"The operator lines of the file are not those of the space group P 3 - the lines are rebuilt from its symbol"},
         3, "-Y,X-Y,Z; ", "identities under the symbol of P 3"},
        {1, "P 3", "", {count}, 3, "-Y,X-Y,Z; ", "no lines under the symbol: built without a word"},
        {1, "P 3", lines193,
         {count, "More than 192 operator lines for the space group P 3 - the lines are rebuilt from its symbol"}, 3,
         "-Y,X-Y,Z; ", "lines past the room of the record"},
        {4, "P 3", "XYZL0 x,y,z\nXYZL0 x,y,z\nXYZL0 x,y,z\n", {}, 3, "x,y,z",
         "lines of their own (the custom option) are kept"},
        {1, "Q 7", "XYZL0 x,y,z\nXYZL0 -x,-y,z\n",
         {count, "The symbol Q 7 names no space group - the operator lines of the file are used"}, 2, "-x,-y,z",
         "a symbol no table has: the lines as read, as custom lines"},
        {1, "Q 7", "",
         {count, "The symbol Q 7 names no space group and the file gives no operator lines - P1 is used"}, 1, "",
         "a symbol no table has and no lines: P1"},
        {0, "", "", {count, "The file gives no symmetry for the input structure - P1 is used"}, 1, "",
         "neither lines nor a symbol: P1"},
        // A record whose option was never chosen is written under its symbol, as one of the
        // space-group option.
        {0, "P 3", p3, {}, 3, "-y,x-y,z", "no option: lines of the symbol's group are kept"},
        {0, "P 3", "XYZL0 x,y,z\nXYZL0 x,y,z\nXYZL0 x,y,z\n",
         {"The operator lines of the file are not those of the space group P 3 - the lines are rebuilt from its symbol"},
         3, "-Y,X-Y,Z; ", "no option: identities under the symbol of P 3"},
        {0, "Q 7", "XYZL0 x,y,z\nXYZL0 -x,-y,z\n",
         {count, "The symbol Q 7 names no space group - the operator lines of the file are used"}, 2, "-x,-y,z",
         "no option, a symbol no table has: the lines as custom lines"},
        {0, "Q 7", "",
         {count, "The symbol Q 7 names no space group and the file gives no operator lines - P1 is used"}, 1, "",
         "no option, a symbol no table has and no lines: P1"},
    };
    for (const Case& c : cases) {
        buildStructure();
        std::string t = snapshot();
        const size_t b = t.find("SYMB0"), e = t.find("SSTR0");
        ASSERT_TRUE(b != std::string::npos && e != std::string::npos);
        t.replace(b, e - b, "SYMB0 0 0 " + std::to_string(c.symopt) + " 0 0 0 0\n");
        const size_t i = t.find("INTN0"), x = t.find("TRAN0");
        ASSERT_TRUE(i != std::string::npos && x != std::string::npos);
        t.replace(i, x - i, "INTN0 " + c.intn + "\nHALL0\n" + c.lines);
        ASSERT_EQ(readText(t), 1) << c.note;
        EXPECT_EQ(sui.texts(), c.msgs) << c.note;
        EXPECT_EQ(symm[0].nsym, c.nsym) << c.note;
        if (c.line1[0]) {
            EXPECT_STREQ(symm[0].symline[1], c.line1) << c.note;
        }
        if (c.intn == "Q 7") {
            EXPECT_EQ(symm[0].symopt, c.nsym == 2 ? SYMOPT_CUSTOM : SYMOPT_SPACEGROUP) << c.note;
            // The symbol names nothing, so it is not kept as the record's symbol.
            EXPECT_EQ(std::string(symm[0].hmsym).find("Q 7"), std::string::npos) << c.note;
        }
    }
    // A symbol no table has beside lines that form no group (a 4-fold without its square):
    // P1, as without lines, with one message naming both.
    {
        buildStructure();
        std::string t = snapshot();
        const size_t b = t.find("SYMB0"), e = t.find("SSTR0");
        ASSERT_TRUE(b != std::string::npos && e != std::string::npos);
        t.replace(b, e - b, "SYMB0 0 0 1 0 0 0 0\n");
        const size_t i = t.find("INTN0"), x = t.find("TRAN0");
        ASSERT_TRUE(i != std::string::npos && x != std::string::npos);
        t.replace(i, x - i, "INTN0 Q 7\nHALL0\nXYZL0 x,y,z\nXYZL0 -x,-y,z\nXYZL0 -y,x,z\n");
        ASSERT_EQ(readText(t), 1);
        ASSERT_EQ(sui.texts().size(), 1u);
        const std::string m = sui.texts()[0];
        EXPECT_EQ(m.rfind("The symbol Q 7 names no space group and the file's operator lines", 0), 0u) << m;
        EXPECT_EQ(m.substr(m.size() - 13), " - P1 is used") << m;
        EXPECT_EQ(symm[0].nsym, 1);
        EXPECT_STREQ(symm[0].hmsym, "P1");
    }
    // The P1 record is that of a new structure: the identity, acentric, lattice P.
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z;");
    EXPECT_EQ(symm[0].acentric, 1);
    EXPECT_EQ(symm[0].latcode, LAT_P);
    EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP);
    EXPECT_STREQ(symm[0].hmsym, "P1");
}

// The read error of a damaged file as the reader gives it: the file, then the line where
// reading stopped (found in text as the occurrence-th line that starts with start) as read.
std::string errorAt(const std::string& file, const std::string& text, const std::string& start, int occurrence = 1,
                    const std::string& why = "")
{
    long number = 0;
    size_t at = 0;
    std::string found;
    for (int seen = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        ++number;
        const std::string line(text, at, end - at);
        if (line.compare(0, start.size(), start) == 0 && ++seen == occurrence) {
            found = line;
            break;
        }
        at = end + 1;
    }
    found = found.substr(0, found.find('\0'));
    const size_t b = found.find_first_not_of(" \t");
    found = b == std::string::npos ? "" : found.substr(b, found.find_last_not_of(" \t") - b + 1);
    if (found.size() > 60) found = found.substr(0, 60) + "...";
    std::string m = "File read error in " + file + ", line " + std::to_string(number) + ": \"" + found + "\"";
    return why.empty() ? m : m + " - " + why;
}

TEST_F(Vlx, DamagedFilesLeaveTheStructureAsItWas)
{
    buildStructure();
    const std::string good = snapshot();
    std::string ops193;
    for (int i = 0; i < 190; ++i) ops193 += "XYZL0 x,y,z\n";
    const std::string noVers = good.substr(0, good.find("VERS")) + good.substr(good.find("CELL"));
    std::string withNul = good;
    withNul.replace(withNul.find("ATOM Fe1 26 3"), 13, std::string("ATOM Fe1\0 26 3", 14));
    const std::string in = path("in.vlx");
    const std::string head = "File read error in " + in;
    const std::string cutAtom = good.substr(0, good.find("     SUBA Co1"));
    const long cutLines = std::count(cutAtom.begin(), cutAtom.end(), '\n');
    const long atomLine = 1 + std::count(good.begin(), good.begin() + static_cast<long>(good.find("ATOM Fe1")), '\n');

    using Msgs = std::vector<std::string>;
    // The counts start from a clean record, so lines passed over give no count to correct.
    // Every read error names the file, this one too.
    const Msgs garbageMsgs = {"Not a valid VELDRIX file: " + in};
    const std::string cellLine = good.substr(good.find("CELL"), good.find('\n', good.find("CELL")) - good.find("CELL"));

    // at: the line the error names, as the first (or n-th) line that starts so.
    struct At { std::string start; int n; std::string why; };
    struct Case { std::string from; std::string to; std::string text; Msgs msgs; At at; const char* note; };
    const Case cases[] = {
        {"VELDRIX", "Veldrix", "", garbageMsgs, {}, "identifier in the wrong case"},
        {"", "", noVers, garbageMsgs, {}, "no VERS record, refused after reading"},
        {"", "", "", {head + ": the file is empty"}, {}, "empty file"},
        {"", "", "VELDRIX\n", {head + ": the file ends after its first line, before the title"}, {}, "no title line"},
        {"", "", "VELDRIX\ntitle\n" + std::string("\x01\xfe\x00\x93 garbage\x7f\n", 15) + "\xff\xfe", garbageMsgs, {},
         "binary after the header: lines passed over, then refused without VERS"},
        {"FNDS 1 0.0001 ", "FNDS 1", "", {}, {"FNDS", 1, ""}, "FNDS needs both values"},
        {cellLine, "CELL", "", {}, {"CELL", 1, ""}, "keyword without values"},
        {"", "", cutAtom,
         {head + ": the file ends at line " + std::to_string(cutLines) + ", inside the atom group that starts at line " +
          std::to_string(atomLine)},
         {}, "file ends inside an atom group"},
        {"ATOM Fe1 ", "ATOM Fe1234567 ", "", {}, {"ATOM Fe1234567", 1, ""}, "atom label over 6 characters"},
        {" 1a ", " 1a345678w ", "", {}, {"ATOM Fe1", 1, ""}, "Wyckoff text over 8 characters"},
        {"SUBA Co1 ", "SUBA Co123456 ", "", {}, {"     SUBA Co123456", 1, ""}, "occupant label over 7"},
        {" Co 27", " Cobaltum 27", "", {}, {"     SUBA Co1", 1, ""}, "element symbol over 7"},
        {"SSTR0 C3 ", "SSTR0 C3xxxx ", "", {}, {"SSTR0", 1, ""}, "point-group text over 5"},
        {"INTN0 P 3", "INTN0 P 3 " + std::string(40, 'm'), "", {}, {"INTN0", 1, ""}, "symbol over 39"},
        {"XYZL0 x,y,z", "XYZL0 x,y,z" + std::string(30, '0'), "", {}, {"XYZL0", 1, ""}, "operator line over 31"},
        {"TRAN0", ops193 + "TRAN0", "", {}, {"XYZL0", 193, "more operator lines than a crystal record holds"},
         "193 operator lines: the first past the record's room"},
        {"ATOM Fe1 26 3 ", "ATOM Fe1 26 11 ", "", {}, {"ATOM Fe1", 1, ""}, "11 occupants"},
        {"ATOM Fe1 26 3 ", "ATOM Fe1 26 -1 ", "", {}, {"ATOM Fe1", 1, ""}, "negative occupant count"},
        {"ATOM Fe1 26 3 ", "ATOM Fe1 26 4 ", "", {}, {"ATOM *", 1, ""}, "an ATOM line where a SUBA belongs"},
        {"ATOM Fe1 26 3 8 1a 0", "ATOM Fe1 26 3 8 1a", "", {}, {"ATOM Fe1", 1, ""}, "ATOM line short of a value"},
        {"     0.333333", "     " + std::string(260, '1'), "", {}, {"     1111", 1, ""},
         "number line over 254 characters: shown cut"},
        {"", "", withNul, {}, {"ATOM Fe1", 1, ""}, "a NUL byte cuts the ATOM line short"},
    };
    for (const Case& c : cases) {
        buildStructure();
        copystr(wxgen.docname, "current.vlx");
        std::string t = c.text.empty() && !c.from.empty() ? good : c.text;
        if (!c.from.empty()) {
            const size_t p = t.find(c.from);
            ASSERT_NE(p, std::string::npos) << c.note;
            t.replace(p, c.from.size(), c.to);
        }
        const Msgs want = c.at.start.empty() ? c.msgs : Msgs{errorAt(in, t, c.at.start, c.at.n, c.at.why)};
        EXPECT_EQ(readText(t), 0) << c.note;
        EXPECT_EQ(sui.texts(), want) << c.note;
        EXPECT_EQ(snapshot(), good) << c.note;
        EXPECT_STREQ(wxgen.docname, "current.vlx") << c.note;
    }

    sui.clear();
    EXPECT_EQ(rdfile(path("missing.vlx").c_str()), 0);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open failed: " + path("missing.vlx")});
}

TEST(VlxMessage, TheLineIsShownAsRead)
{
    struct Case { const char* line; const char* shown; const char* note; };
    const Case cases[] = {
        {"     0.1x0 abc 0.3 1", "0.1x0 abc 0.3 1", "the blanks before it go"},
        {"ATOM Fe1 26 3   \t", "ATOM Fe1 26 3", "and those after it"},
        {"SUBA \x01\xe9t\x7f", "SUBA ??t?", "bytes that are not printable ASCII as '?'"},
        {"", "", "an empty line"},
    };
    for (const Case& c : cases) EXPECT_EQ(vlxshownline(c.line), c.shown) << c.note;
    EXPECT_EQ(vlxshownline(std::string(100, 'x').c_str()), std::string(60, 'x') + "...") << "a long line is cut";
    EXPECT_EQ(vlxreaderror("/d/doc.vlx", 12, "     0.1x0 abc 0.3 1", nullptr),
              "File read error in /d/doc.vlx, line 12: \"0.1x0 abc 0.3 1\"");
    EXPECT_EQ(vlxreaderror("/d/doc.vlx", 3, "CELL 0", "cell edge a = 0 is not above 0"),
              "File read error in /d/doc.vlx, line 3: \"CELL 0\" - cell edge a = 0 is not above 0");
    EXPECT_EQ(vlxreaderror("/d/doc.vlx", 0, nullptr, "the file is empty"), "File read error in /d/doc.vlx: the file is empty");
}

// A save killed part way through its copy into a document that keeps its identity (one with
// a second link) leaves the document cut and its whole new text beside it: opening the cut
// document names the line where reading stopped and that file.
TEST_F(Vlx, ACutDocumentNamesTheLineAndTheCompleteTextBesideIt)
{
    buildStructure();
    const std::string good = snapshot();
    const std::string doc = path("doc.vlx");
    const std::string kept = doc + ".new-k3pt0a";
    // The copy stopped inside the second atom group, at the line after its ATOM line.
    const size_t second = good.find("ATOM *");
    const size_t stop = good.find('\n', second) + 9;
    writeWholeFile(doc, good.substr(0, stop));
    writeWholeFile(kept, good);
    writeWholeFile(doc + ".new-notours", good);   // a name no save gives
    buildStructure();
    sui.clear();
    EXPECT_EQ(rdfile(doc.c_str()), 0);
    const long atomLine = 1 + std::count(good.begin(), good.begin() + static_cast<long>(second), '\n');
    const std::string note = "\nThe complete text of a save that did not finish stands beside it: " + kept;
    const std::string cutline = good.substr(good.find('\n', second) + 1, 8);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File read error in " + doc + ", line " + std::to_string(atomLine + 1) +
                                                    ": \"" + vlxshownline(cutline.c_str()) + "\"" + note})
        << "the cut line is the line in hand";
    sui.clear();

    // Cut at a line end after the first atom: the file reads with fewer atoms than its count,
    // and the count's message names the complete text too.
    writeWholeFile(doc, good.substr(0, second));
    EXPECT_EQ(rdfile(doc.c_str()), 1);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Discrepancy in number of input atoms" + note});
    sui.clear();

    // Without the kept text the messages are the read error alone.
    unlink(kept.c_str());
    writeWholeFile(doc, good.substr(0, good.find("     SUBA Co1")));
    EXPECT_EQ(rdfile(doc.c_str()), 0);
    ASSERT_EQ(sui.texts().size(), 1u);
    EXPECT_EQ(sui.texts()[0].find("stands beside it"), std::string::npos) << sui.texts()[0];
    EXPECT_EQ(keptnewtext(doc.c_str()), "");
}

TEST_F(Vlx, FailedSaveKeepsTheOldFile)
{
    buildStructure();
    const std::string doc = path("doc.vlx");
    writeWholeFile(doc, "old contents\n");

    // The message names the file and the system's reason.
    copystr(wxgen.docpath, (dir + "/no/such/dir/doc.vlx").c_str());
    EXPECT_FALSE(wrtfile());
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open for write failed: " + dir +
                                                    "/no/such/dir/doc.vlx - No such file or directory"});

    // A file-size limit makes the writes fail part way, as a full disk would.
    sui.clear();
    copystr(wxgen.docpath, doc.c_str());
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 200;
    auto oldsig = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = wrtfile();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldsig);
    EXPECT_FALSE(ok);
    ASSERT_EQ(sui.texts().size(), 1u);
    EXPECT_EQ(sui.texts()[0].rfind("File write failed: " + doc + " - ", 0), 0u) << sui.texts()[0];
    EXPECT_EQ(readWholeFile(doc), "old contents\n");
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(names, std::vector<std::string>{"doc.vlx"}) << "no half-written file left beside it";

    sui.clear();
    EXPECT_TRUE(wrtfile());
    EXPECT_TRUE(sui.texts().empty());
    EXPECT_EQ(readWholeFile(doc), snapshot());
}

TEST_F(Vlx, SaveWritesThroughLinksAndOnlyOverRegularFiles)
{
    buildStructure();
    const std::string real = path("real.vlx"), link = path("link.vlx");
    writeWholeFile(real, "old contents\n");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    copystr(wxgen.docpath, link.c_str());
    EXPECT_TRUE(wrtfile());
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(readWholeFile(real), snapshot()) << "the file the link names holds the structure";

    // A special file (a named pipe stands in for a device) and a directory are refused and stay.
    const std::string fifo = path("pipe.vlx"), sub = path("sub.vlx");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    for (const std::string& other : {fifo, sub}) {
        sui.clear();
        copystr(wxgen.docpath, other.c_str());
        EXPECT_FALSE(wrtfile()) << other;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open for write failed: " + other +
                                                        (other == sub ? " - it is a folder" : " - it is not a regular file")})
            << other;
    }
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat(sub.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(Vlx, SaveRespectsWhatTheFileIs)
{
    buildStructure();
    auto names = [this] {
        std::vector<std::string> n;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') n.push_back(e->d_name);
            closedir(d);
        }
        std::sort(n.begin(), n.end());
        return n;
    };
    // A document the user may not write is refused and stays as it was (root may write it).
    const std::string ro = path("readonly.vlx");
    writeWholeFile(ro, "old contents\n");
    chmod(ro.c_str(), 0444);
    copystr(wxgen.docpath, ro.c_str());
    if (geteuid() != 0) {
        EXPECT_FALSE(wrtfile());
        EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open for write failed: " + ro + " - Permission denied"});
        EXPECT_EQ(readWholeFile(ro), "old contents\n");
    }
    unlink(ro.c_str());

    // A file with a second hard link is written in place: both names see the new structure,
    // and the file keeps its mode.
    sui.clear();
    const std::string a = path("a.vlx"), b = path("b.vlx");
    writeWholeFile(a, "old contents\n");
    chmod(a.c_str(), 0640);
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    copystr(wxgen.docpath, a.c_str());
    EXPECT_TRUE(wrtfile());
    EXPECT_EQ(readWholeFile(b), snapshot()) << "the other link holds the saved structure too";
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    unlink(b.c_str());

    // A dangling link is written through: the file it names is made, the link stays a link.
    sui.clear();
    const std::string dangling = path("dangling.vlx"), named = path("named.vlx");
    ASSERT_EQ(symlink("named.vlx", dangling.c_str()), 0);
    copystr(wxgen.docpath, dangling.c_str());
    EXPECT_TRUE(wrtfile());
    ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readWholeFile(named), snapshot());
    EXPECT_EQ(names(), (std::vector<std::string>{"a.vlx", "dangling.vlx", "named.vlx", "snapshot.vlx"}))
        << "nothing else left beside";
    EXPECT_TRUE(sui.texts().empty());

    // A cell the reader would refuse (a record left all zero) is never saved: the file would not
    // open again.
    sui.clear();
    symm[0].cell[0] = 0.0;
    copystr(wxgen.docpath, a.c_str());
    const std::string before = readWholeFile(a);
    EXPECT_FALSE(wrtfile());
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File not saved: cell edge a = 0 is not above 0"});
    EXPECT_EQ(readWholeFile(a), before);
}

TEST_F(Vlx, ExtremeValuesComeBackFromTheFile)
{
    // Every value the reader takes comes back from a save: reals without a bound (the
    // isotropic value) at any finite size, coordinates and cell edges up to their bounds.
    buildStructure();
    struct Case { double v; double xyz; double edge; const char* note; } cases[] = {
        {1e300, 1e6, 1e6, "huge value in a short form; coordinate and edge at their bounds"},
        {-123456789.125, -1e6, 999999.999999, "large value keeps its digits"},
        {2.5e7, 999999.5, 1e-6, "just past the fixed form; the smallest edge the fixed form keeps"},
        {-0.375, -0.375, 4.0, "ordinary value as before"},
        {1.7976931348623157e308, 0.5, 4.0, "the top of the double range: ten digits would round it to infinity"},
        {-1.7976931348623157e308, 0.5, 4.0, "and its negative"},
    };
    for (const Case& c : cases) {
        inat[0][0].xyz[0] = c.xyz;
        inat[0][0].tiso = std::fabs(c.v);
        bc.xmat[8] = c.v;
        symm[0].cell[2] = c.edge;
        const std::string first = snapshot();
        ASSERT_EQ(rdfile(path("snapshot.vlx").c_str()), 1) << c.note << ": " << sui.texts().size();
        EXPECT_NEAR(inat[0][0].xyz[0], c.xyz, 1e-6) << c.note;
        EXPECT_NEAR(inat[0][0].tiso, std::fabs(c.v), std::fabs(c.v) * 1e-9) << c.note;
        EXPECT_NEAR(bc.xmat[8], c.v, std::fabs(c.v) * 1e-9) << c.note;
        EXPECT_NEAR(symm[0].cell[2], c.edge, 1e-9) << c.note;
        EXPECT_EQ(snapshot(), first) << c.note;
    }
}

TEST_F(Vlx, LabelsComeBackAsTheyWereSaved)
{
    // An occupant label of seven characters (the atom's field holds six) and a label cut inside
    // a UTF-8 character come back from the saved file as the import left them, and the saved
    // file is valid UTF-8.
    buildStructure();
    _atrec& a = inat[0][0];
    copystr(a.label, "ABCDEFG");
    copystr(a.sub[0].label, "ABCDEFG");
    _atrec& b = inat[0][1];
    copystr(b.label, "ABCDE\xe4\xb8\xad");
    copystr(b.sub[0].label, "ABCDE\xe4\xb8\xad");
    EXPECT_STREQ(b.label, "ABCDE") << "cut before the character, not inside it";
    const std::string first = snapshot();
    ASSERT_EQ(rdfile(path("snapshot.vlx").c_str()), 1);
    EXPECT_STREQ(inat[0][0].label, "ABCDEF");
    EXPECT_STREQ(inat[0][0].sub[0].label, "ABCDEFG") << "the occupant keeps its seven characters";
    EXPECT_STREQ(inat[0][1].sub[0].label, "ABCDE");
    EXPECT_EQ(first.find('\xe4'), std::string::npos) << "no byte of a cut character in the file";
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Vlx, NumbersAreWrittenAsPrintfWritesThem)
{
    // Values whose digits printf rounds with care: exact ties (0.0078125 = 2^-7 ends in a 5 at
    // the seventh decimal), negative zero and negatives that round to zero (written without the
    // sign), the edge of the fixed form, and the short form beyond it.
    const double v[] = {0.0078125, -0.0078125, -0.0, -1e-9, 0.0000015, 9999999.9999995, 1e7, -2.5e-7,
                        1.0 / 3.0, 123456.0000005, 0.1, -98765.4321, 5e-324, 1.7976931348623157e308, 2.5,
                        4.4408920985006262e-16};
    // printf's text, but a negative value that prints as zero is written as that zero, without
    // its sign.
    auto printed = [](const char* format, double x) {
        char b[400];
        snprintf(b, sizeof b, format, x);
        return std::string(b[0] == '-' && negativezero(b, strlen(b)) ? b + 1 : b);
    };
    // The top of the double range in its shortest exact form: "%.10g" would round it up past it.
    auto real = [&](double x) {
        return printed(std::fabs(x) < 1e7 ? "%f" : std::fabs(x) > 1.7976931348e308 ? "%.17g" : "%.10g", x);
    };
    const int n = static_cast<int>(sizeof v / sizeof v[0]);
    for (int i = 0; i < n; i += 3) {
        buildStructure();
        auto at = [&](int k) { return v[(i + k) % n]; };
        _atrec& a = inat[0][0];
        for (int k = 0; k < 3; ++k) a.xyz[k] = at(k);
        a.tiso = at(3);
        a.veclen = at(4);
        for (int k = 0; k < 6; ++k) a.taniso[k] = at(5 + k);
        symm[0].cell[3] = at(0);
        bc.symtol = at(1);
        const std::string file = snapshot();
        std::string pos = "     " + real(a.xyz[0]) + " " + real(a.xyz[1]) + " " + real(a.xyz[2]) + " " + real(a.tiso) + " "
            + real(a.veclen) + "\n";
        std::string aniso = "    ";
        for (double t : a.taniso) aniso += " " + real(t);
        aniso += "\n";
        char cell[400], fnds[64];
        snprintf(cell, sizeof cell, "CELL %f %f %f %s ", symm[0].cell[0], symm[0].cell[1], symm[0].cell[2],
                 printed("%.10f", tovlxangle(symm[0].cell[3])).c_str());
        snprintf(fnds, sizeof fnds, "FNDS %d %s \n", bc.newsym, printed("%g", bc.symtol).c_str());
        EXPECT_NE(file.find(pos + aniso), std::string::npos) << pos << aniso;
        EXPECT_NE(file.find(cell), std::string::npos) << cell;
        EXPECT_NE(file.find(fnds), std::string::npos) << fnds;
    }
}

TEST_F(Vlx, ValuesNoStructureHoldsAreRefusedNamingTheLine)
{
    buildStructure();
    const std::string good = snapshot();
    const std::string cellLine = good.substr(good.find("CELL"), good.find('\n', good.find("CELL")) - good.find("CELL"));
    // The line of the first atom's coordinates: the line after "ATOM Fe1".
    const size_t posLine = good.find('\n', good.find("ATOM Fe1")) + 1;
    const std::string posText = good.substr(posLine, good.find('\n', posLine) - posLine);
    auto lineof = [&](size_t at) { return 1 + std::count(good.begin(), good.begin() + static_cast<long>(at), '\n'); };
    const long cellNo = lineof(good.find("CELL")), posNo = lineof(posLine);
    const long subNo = lineof(good.find("     SUBA Co1")), fndsNo = lineof(good.find("FNDS"));
    const std::string in = path("in.vlx");
    auto msg = [&in](const std::string& shown, long no, const std::string& why) {
        return vlxreaderror(in.c_str(), no, shown.c_str(), why.c_str());
    };
    struct Case { std::string from, to; std::string msg; const char* note; };
    const Case cases[] = {
        {cellLine, "CELL nan 4 6.5 1.5707963268 1.5707963268 2.0943951024", msg("CELL nan 4 6.5 1.5707963268 1.5707963268 2.0943951024", cellNo, "a number is not finite"), "nan edge"},
        {cellLine, "CELL 4 inf 6.5 1.5707963268 1.5707963268 2.0943951024", msg("CELL 4 inf 6.5 1.5707963268 1.5707963268 2.0943951024", cellNo, "a number is not finite"), "infinite edge"},
        {cellLine, "CELL 4 4 1e400 1.5707963268 1.5707963268 2.0943951024", msg("CELL 4 4 1e400 1.5707963268 1.5707963268 2.0943951024", cellNo, "a number is not finite"), "edge beyond double"},
        {cellLine, "CELL 0 4 6.5 1.5707963268 1.5707963268 2.0943951024", msg("CELL 0 4 6.5 1.5707963268 1.5707963268 2.0943951024", cellNo, "cell edge a = 0 is not above 0"), "zero edge"},
        {cellLine, "CELL 4 -4 6.5 1.5707963268 1.5707963268 2.0943951024", msg("CELL 4 -4 6.5 1.5707963268 1.5707963268 2.0943951024", cellNo, "cell edge b = -4 is not above 0"), "negative edge"},
        {cellLine, "CELL 4 4 2e6 1.5707963268 1.5707963268 2.0943951024", msg("CELL 4 4 2e6 1.5707963268 1.5707963268 2.0943951024", cellNo, "cell edge c = 2e+06 is outside any crystal"), "edge beyond the bound"},
        {cellLine, "CELL 3.35 1e-300 3.35 1.5707963268 1.5707963268 1.5707963268", msg("CELL 3.35 1e-300 3.35 1.5707963268 1.5707963268 1.5707963268", cellNo, "cell edge b = 1e-300 is outside any crystal"), "edge the file would write as 0"},
        {cellLine, "CELL 4 4 6.5 1.5707963268 1.5707963268 3.1415926536", msg("CELL 4 4 6.5 1.5707963268 1.5707963268 3.1415926536", cellNo, "the cell angles 90 90 180 form no cell"), "flat cell"},
        {cellLine, "CELL 4 4 6.5 0.5 0.5 2.5", msg("CELL 4 4 6.5 0.5 0.5 2.5", cellNo, "the cell angles 28.6479 28.6479 143.239 form no cell"), "angles that close no cell"},
        {cellLine, "CELL 4 4 6.5 -1.5707963268 1.5707963268 1.5707963268", msg("CELL 4 4 6.5 -1.5707963268 1.5707963268 1.5707963268", cellNo, "the cell angles -90 90 90 form no cell"), "negative angle"},
        {posText, "     2e6 0 0 0 0", msg("     2e6 0 0 0 0", posNo, "coordinate x = 2e+06 is outside any crystal"), "coordinate beyond the bound"},
        {posText, "     0 0 -1e7 0 0", msg("     0 0 -1e7 0 0", posNo, "coordinate z = -1e+07 is outside any crystal"), "negative coordinate beyond"},
        {posText, "     0 nan 0 0 0", msg("     0 nan 0 0 0", posNo, "a number is not finite"), "nan coordinate"},
        {"SUBA Co1 1 0 0.300000", "SUBA Co1 1 0 -inf", msg("SUBA Co1 1 0 -inf 3.000000 Co 27", subNo, "a number is not finite"), "infinite occupancy"},
        {"FNDS 1 0.0001", "FNDS 1 nan", msg("FNDS 1 nan ", fndsNo, "a number is not finite"), "nan tolerance"},
    };
    for (const Case& c : cases) {
        buildStructure();
        std::string t = good;
        const size_t p = t.find(c.from);
        ASSERT_NE(p, std::string::npos) << c.note;
        t.replace(p, c.from.size(), c.to);
        EXPECT_EQ(readText(t), 0) << c.note;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{c.msg}) << c.note;
        EXPECT_EQ(snapshot(), good) << c.note;
    }
}

TEST_F(Vlx, WhatTheProgramHoldsOpensAgain)
{
    // A label with a blank (one taken from a quoted CIF value) is written with '_' so that the
    // saved file still reads back.
    buildStructure();
    copystr(inat[0][0].label, "-x, y");
    copystr(inat[0][0].sub[1].label, "Co 1");
    const std::string file = snapshot();
    EXPECT_NE(file.find("ATOM -x,_y 26 3"), std::string::npos);
    ASSERT_EQ(rdfile(path("snapshot.vlx").c_str()), 1);
    EXPECT_STREQ(inat[0][0].label, "-x,_y");
    EXPECT_STREQ(inat[0][0].sub[1].label, "Co_1");

    // A file without a CELL record has no cell (the cell of the open document is not taken
    // for it): it is refused instead of giving a structure whose own file would be refused.
    buildStructure();
    const std::string good = snapshot();
    const size_t c = good.find("CELL");
    const std::string nocell = good.substr(0, c) + good.substr(good.find('\n', c) + 1);
    EXPECT_EQ(readText(nocell), 0);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File read error in " + path("in.vlx") +
                                                    ": the file gives no cell - cell edge a = 0 is not above 0"});
    EXPECT_EQ(snapshot(), good);
}

TEST_F(Vlx, OnlyRegularFilesAreRead)
{
    // A device gives endless input and a pipe may never answer: neither is read.
    const std::string fifo = path("pipe.vlx");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {std::string("/dev/zero"), fifo, dir}) {
        sui.clear();
        EXPECT_EQ(rdfile(p.c_str()), 0) << p;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open failed: " + p}) << p;
    }
}

TEST_F(Vlx, ManyAtomsReadInOneAllocation)
{
    // The atom count of FLG1 sizes the array once; a count larger than the file could hold
    // does not make the reader ask for more than the file's size allows.
    buildStructure();
    const int n = 5000;
    free(inat[0]);
    inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.inatcap, n));
    for (int i = 0; i < n; ++i) {
        _atrec& a = inat[0][i];
        snprintf(a.label, sizeof a.label, "C%d", i + 1);
        a.itype = 6;
        a.itf = -1;
        a.xyz[0] = i / double(n);
        a.nsub = 1;
        a.sub[0] = occupant(a.label, 1.0, 0.0, "C", 6);
    }
    bc.inatcnt = n;
    const std::string first = snapshot();
    ASSERT_EQ(rdfile(path("snapshot.vlx").c_str()), 1);
    EXPECT_EQ(bc.inatcnt, n);
    EXPECT_EQ(bc.inatcap, n);
    EXPECT_EQ(snapshot(), first);

    std::string lying = first;
    lying.replace(lying.find("FLG1 5000"), 9, "FLG1 2000000000");
    EXPECT_EQ(readText(lying), 1);
    EXPECT_EQ(bc.inatcnt, n);
    EXPECT_LE(bc.inatcap, static_cast<int>(lying.size() / 32 + 1));
    EXPECT_TRUE(sui.shown("Discrepancy in number of input atoms"));
}

TEST_F(Vlx, OpenTakesOverTheDocumentOnlyWhenItReads)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    buildStructure();
    const std::string good = snapshot();
    writeWholeFile(path("good.vlx"), good);
    writeWholeFile(path("bad.vlx"), "VELDRIX\ntitle\nFNDS 1\n");
    copystr(wxgen.docname, "current.vlx");
    copystr(wxgen.docpath, "/somewhere/current.vlx");
    copystr(wxgen.datadir, dir.c_str());
    wxgen.modified = true;

    sui.files.push_back("");   // cancelled
    EXPECT_EQ(openafile(0), 0);
    ASSERT_FALSE(sui.events.empty());
    EXPECT_EQ(sui.events.back().kind, "file");
    EXPECT_EQ(sui.events.back().text, "Open a VELDRIX Data File");

    sui.files.push_back(path("bad.vlx"));
    EXPECT_EQ(openafile(0), 0);
    EXPECT_STREQ(wxgen.docname, "current.vlx");
    EXPECT_STREQ(wxgen.docpath, "/somewhere/current.vlx");
    EXPECT_TRUE(wxgen.modified);
    EXPECT_EQ(snapshot(), good);

    initprog();
    sui.files.push_back(path("good.vlx"));
    EXPECT_EQ(openafile(0), 1);
    EXPECT_STREQ(wxgen.docname, "good.vlx");
    EXPECT_EQ(std::string(wxgen.docpath), path("good.vlx"));
    EXPECT_EQ(std::string(wxgen.datadir), dir);
    EXPECT_EQ(std::string(wxgen.lastdir), dir);
    EXPECT_FALSE(wxgen.modified);
    EXPECT_EQ(snapshot(), good);

    // Without a usable data folder the dialog starts in the samples of the install directory.
    copystr(wxgen.datadir, "");
    copystr(wxgen.instdir, "/nonexistent-install");
    sui.files.push_back("");
    EXPECT_EQ(openafile(0), 0);
    EXPECT_STREQ(wxgen.datadir, "/nonexistent-install/Samples");
    EXPECT_STREQ(wxgen.lastdir, "/nonexistent-install/Samples");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Vlx, NumbersInEveryWrittenFormReadAsTheCLibraryReadsThem)
{
    // Plain words are read directly, anything else by the general scanner; whichever reads a
    // number, it comes back as strtod or strtol gives it: signs, missing digits around the
    // point, exponents, subnormals, underflow, hexadecimal, other blanks between the words,
    // integers beyond int (held at its limits).
    buildStructure();
    const std::string t = snapshot();
    const std::string atomline = "ATOM Fe1 26 3 8 1a 0\n";
    const size_t at = t.find(atomline);
    ASSERT_NE(at, std::string::npos);
    const size_t pos = at + atomline.size();
    const size_t posend = t.find('\n', pos);
    struct Case {
        const char* type;   // the ATOM line's type number
        int wanttype;
        const char* words;  // the position line: x y z, the isotropic value, the vector length
    };
    const Case cases[] = {
        {"26", 26, "+0.5 .25 1. 1e-3 2E+2"},
        {"+26", 26, "0x1p-2 -0.0 4.9e-324 1e-400 0.1e1"},
        {"0026", 26, "0.5\t0.25\v0.125\f7 8"},
        {"4294967322", INT_MAX, "0.12345678901234567890123 1e-310 -2.5e-5 3 0.000000000000000000001"},
        {"-99999999999999999999", INT_MIN, "123456.7890123 -999999.5 7e-1 1e+300 -1e-300"},
    };
    for (const Case& c : cases) {
        std::string text = t.substr(0, at) + "ATOM Fe1 " + c.type + " 3 8 1a 0\n     " + c.words + t.substr(posend);
        ASSERT_EQ(readText(text), 1) << c.words;
        EXPECT_TRUE(sui.texts().empty()) << c.words;
        EXPECT_EQ(inat[0][0].itype, c.wanttype) << c.type;
        const char* p = c.words;
        const double* got[5] = {&inat[0][0].xyz[0], &inat[0][0].xyz[1], &inat[0][0].xyz[2], &inat[0][0].tiso,
                                &inat[0][0].veclen};
        for (int k = 0; k < 5; ++k) {
            char* end = nullptr;
            const double want = strtod(p, &end);
            p = end;
            EXPECT_EQ(memcmp(got[k], &want, sizeof want), 0) << c.words << " value " << k << ": " << *got[k];
        }
        sui.clear();
    }
}
