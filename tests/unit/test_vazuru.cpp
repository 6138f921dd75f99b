// The saved settings: the VAZURU file and the store keys give back what was saved, and damaged
// input is reported without overrunning or losing the fields read before.
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/textutil.h"
#include "framework/vazuru.h"
#include "framework/wxgen.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A store held in memory; refuse names a key whose write fails.
class MapStore : public VzStore {
public:
    // The map sorts its keys, so the sequence of writing has to be kept separately in order.
    std::map<std::string, std::string> keys;
    std::vector<std::string> order;
    // While this is empty, writing goes through for the keys of the settings, since none of them
    // is an empty string.
    std::string refuse;
    // A missing key returns false and leaves value untouched, which lets a reader tell it from a
    // key that is present with an empty text.
    bool read(const std::string& key, std::string& value) override
    {
        auto it = keys.find(key);
        if (it == keys.end()) return false;
        value = it->second;
        return true;
    }
    // A refused key leaves no trace in keys or order, so the size of keys afterwards is the number
    // of writes that succeeded.
    bool write(const std::string& key, const std::string& value) override
    {
        if (key == refuse) return false;
        keys[key] = value;
        order.push_back(key);
        return true;
    }
};

// Puts the program's global state where a new start would have it, so nothing a previous test
// stored in the three structures survives. The paper code and margins go in after geninit() and
// before initapp(), as in the application.
void freshstart()
{
    deleteinp();
    memset(static_cast<void*>(&wxgen), 0, sizeof wxgen);
    memset(static_cast<void*>(&bc), 0, sizeof bc);
    memset(static_cast<void*>(&vzoutset), 0, sizeof vzoutset);
    // With the pointer cleared, initapp() has no function to call through it, and the defaults
    // stay free of stored settings.
    initapp_loadsettings = nullptr;
    geninit();
    // The margins and paper code the application object sets before initapp.
    wxgen.paperid = 1;
    wxgen.mright = 0.5;
    wxgen.mleft = 0.5;
    wxgen.mtop = 1.1;
    wxgen.mbottom = 0.5;
    initapp();
}

// Every saved number: where it lives and the value the round trip must give back.
struct IntField { int* p; int value; const char* note; };
// The pointers lead into global structures that are cleared in place and never moved, so the same
// table serves to set the fields before saving and to check them after a restart.
struct RealField { double* p; double value; const char* note; };

std::vector<IntField> intfields()
{
    _outset& o = wxgen.outset;
    _vzoutset& v = vzoutset;
    return {
        {&bc.expaniso, 1, "line 5"}, {&bc.expiso, 1, "line 5"}, {&bc.expconv, 3, "line 5"},
        {&bc.expsingle, 1, "line 5"}, {&bc.bondwhich, 1, "line 5"}, {&wxgen.imptypesrc, 0, "line 5: a saved Label choice stays over the Type default"},
        {&bc.bondang, 1, "line 5"}, {&wxgen.impsymsrc, 1, "line 5"},
        {&wxgen.txtlet.size, -12, "line 8 (negative kept by the reader's data, corrected after)"},
        {&wxgen.txtlet.keep1, 7, "line 8"}, {&wxgen.txtlet.weight, 70, "line 8"}, {&wxgen.txtlet.italic, 1, "line 8"},
        {&wxgen.txtlet.keep2, 8, "line 8"}, {&wxgen.txtlet.keep3, 9, "line 8"},
        {&o.prtype, 11, "line 9"}, {&o.frameunit, 3, "line 9"}, {&v.gpopt2, 12, "line 9"}, {&o.prcolour, 13, "line 9"},
        {&bc.powfixed, 1, "line 9"},
        {&wxgen.mainpos.x, 21, "line 11"}, {&wxgen.mainpos.height, 624, "line 11"},
        {&wxgen.initpos.y, 31, "line 12"}, {&wxgen.initpos.width, 731, "line 12"},
        {&bc.winrect[0].x, 100, "line 13"}, {&bc.winrect[2].y, 202, "line 15: transformed bond window"},
        {&bc.winrect[2].width, 650, "line 15"}, {&bc.winrect[8].height, 808, "line 21"},
        {&bc.winrect[8].flag, 1, "line 21 flag"},
        {&v.outmode, 2, "line 25"}, {&v.keep25, 3, "line 25"}, {&v.psdlgopt1, 4, "line 25"}, {&o.rasdepth, 1, "line 25"},
        {&o.graphkind, 5, "line 25"}, {&v.gpopt25[0], 6, "line 25"}, {&v.gpopt25[2], 8, "line 25"},
        {&o.rascompress, 9, "line 25"}, {&o.rastype, 4, "line 25"},
        {&v.keep26, 1, "line 26"}, {&o.bwflag, 1, "line 26"}, {&o.portrait, 1, "line 26"}, {&o.psdest, 2, "line 26"},
        {&v.rasopt, 3, "line 26"}, {&v.psdlgopt2, 4, "line 26"}, {&o.fullpage, 1, "line 26"},
        {&bc.prescale, 2, "line 26"}, {&bc.diffont.size, 14, "line 26"},
        {&wxgen.paperid, 9, "line 30"},
        {&wxgen.txtpos.x, 41, "line 31"}, {&wxgen.txtpos.height, 441, "line 31"}, {&wxgen.txtpos.flag, 1, "line 31"},
        {&wxgen.initimp, 5, "line 32"},
    };
}

// The values are multiples of 1/8 with few digits, so they pass exactly through %f with six
// decimals and %g with six significant digits, and can be compared as doubles. A value such as 1/3
// would come back as 0.333333 and fail.
std::vector<RealField> realfields()
{
    _outset& o = wxgen.outset;
    _vzoutset& v = vzoutset;
    return {
        {&bc.bondd1, 2.75, "line 6"}, {&bc.bondd2, 3.5, "line 6"}, {&bc.bondda, 2.25, "line 6"},
        {&bc.atomtol, 0.125, "line 6"}, {&bc.bondspare, 1.5, "line 6"},
        {&o.prwidth, 5.5, "line 10"}, {&o.prheight, 6.5, "line 10"}, {&o.pryoff, 0.5, "line 10, written twice"},
        {&bc.deginch, 7.25, "line 10"},
        {&o.raswidth, 3.5, "line 27"}, {&o.rasheight, 2.5, "line 27"}, {&o.rasdpu, 96.0, "line 27"},
        {&v.keep27, 4.75, "line 27"}, {&o.psdpi, 600.0, "line 27"}, {&o.paperw, 8.25, "line 27"},
        {&o.paperh, 11.75, "line 27"}, {&o.marginx, 0.375, "line 27"},
        {&o.marginy, 0.625, "line 28"}, {&o.pswidth, 4.5, "line 28"}, {&o.psheight, 4.25, "line 28"},
        {&o.psxoff, 0.25, "line 28"}, {&o.psyoff, 0.75, "line 28"}, {&v.keep28[0], 1.25, "line 28"},
        {&v.keep28[1], 1.75, "line 28"},
        {&wxgen.mright, 0.625, "line 30"}, {&wxgen.mleft, 0.75, "line 30"}, {&wxgen.mtop, 1.25, "line 30"},
        {&wxgen.mbottom, 0.875, "line 30"},
    };
}

// Fills the tables' fields and the texts and lists they do not cover. The column numbers and
// decimals set last have a place in the store but not in the file, so expectall() leaves them out
// and the store test checks them itself.
void setall()
{
    for (const IntField& f : intfields()) *f.p = f.value;
    for (const RealField& f : realfields()) *f.p = f.value;
    copystr(wxgen.datadir, "/home/user/structures");
    copystr(wxgen.impext[0], ".ABC");
    copystr(wxgen.impext[19], ".XYZ");
    copystr(wxgen.impext[20], ".W2K");
    copystr(wxgen.impext[21], ".IZA");
    copystr(wxgen.txtlet.face, "monospace");
    copystr(vzoutset.pstext, "PSTX");
    copystr(bc.psfontname, "Helvetica-Bold");
    copystr(bc.diffont.face, "courier");
    bc.nshxign = 3;
    copystr(bc.shxign[0], "ZERR");
    copystr(bc.shxign[1], "REM");
    copystr(bc.shxign[2], "$H");
    bc.hklcol[0] = 4;
    bc.hklcol[1] = 5;
    bc.hklcol[2] = 6;
    bc.ndec = 4;
}

// The flag tells which reader ran, because the two differ in one field: the file reader turns a
// text size of -12 into 12, while the store gives back -12.
void expectall(bool store)
{
    for (const IntField& f : intfields()) {
        int want = f.value;
        if (f.p == &wxgen.txtlet.size && !store) want = 12;   // the file reader makes sizes positive
        EXPECT_EQ(*f.p, want) << f.note;
    }
    for (const RealField& f : realfields()) EXPECT_DOUBLE_EQ(*f.p, f.value) << f.note;
    EXPECT_STREQ(wxgen.datadir, "/home/user/structures");
    // setall() does not touch lastdir and a restart clears it, so this text can come only from the
    // reader, which has to set it along with datadir.
    EXPECT_STREQ(wxgen.lastdir, "/home/user/structures");
    EXPECT_STREQ(wxgen.impext[0], ".ABC");
    EXPECT_STREQ(wxgen.impext[19], ".XYZ");
    EXPECT_STREQ(wxgen.impext[20], ".W2K");
    EXPECT_STREQ(wxgen.impext[21], ".IZA");
    EXPECT_STREQ(wxgen.txtlet.face, "monospace");
    EXPECT_STREQ(vzoutset.pstext, "PSTX");
    EXPECT_STREQ(bc.psfontname, "Helvetica-Bold");
    EXPECT_STREQ(bc.diffont.face, "courier");
    ASSERT_EQ(bc.nshxign, 3);
    EXPECT_STREQ(bc.shxign[1], "REM");
    EXPECT_STREQ(bc.shxign[2], "$H");
    // The file test sets both flags to 1 before saving, so 0 here shows that the state of these
    // two windows is not carried over, unlike the flags of the other windows in the table.
    EXPECT_EQ(wxgen.mainpos.flag, 0);
    EXPECT_EQ(wxgen.initpos.flag, 0);
}

// Gives each test its own directory, a recording user interface and fresh settings. A round trip
// goes through setall(), a writer, restart(), a reader and expectall(); without the restart the
// reader could find the values still in memory and prove nothing.
class Vazuru : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;
    std::string path;

    void SetUp() override
    {
        freshstart();
        setUi(&sui);
        // mkdtemp() writes the name it chose over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/vzXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/VAZURU";
        // The file is written to and read from the install directory, so this has to name the
        // scratch directory before writesc() or readsc() is called; path is the same file as the
        // test sees it.
        copystr(wxgen.instdir, dir.c_str());
    }
    void TearDown() override
    {
        // rmdir() removes only an empty directory, so the file goes first. For a test that wrote
        // none, unlink() fails without consequence.
        unlink(path.c_str());
        rmdir(dir.c_str());
        // The interface object is a member of the fixture and ends with it, so the global pointer
        // must not outlive the test.
        setUi(nullptr);
        deleteinp();
    }
    // Returns the text unchanged, line ends included; a file that cannot be opened gives an empty
    // string.
    std::string file() const
    {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reader opens the file.
    void putfile(const std::string& s) const { std::ofstream(path) << s; }
    // Blank lines count as entries and trailing blanks are kept, while the newline that ends the
    // file adds no entry. The size is therefore the number of physical lines.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::stringstream ss(file());
        for (std::string l; std::getline(ss, l);) out.push_back(l);
        return out;
    }
    // Acts as a second start of the program: memory goes back to the defaults while the file stays
    // on disk. freshstart() clears wxgen, so the directory has to be set again, and the messages
    // so far are dropped.
    void restart()
    {
        freshstart();
        copystr(wxgen.instdir, dir.c_str());
        sui.clear();
    }
};

} // namespace

TEST_F(Vazuru, FileGivesBackEverySavedField)
{
    setall();
    // Set on purpose, so that the check for 0 in expectall() has something to detect.
    wxgen.mainpos.flag = 1;
    wxgen.initpos.flag = 1;
    writesc();
    restart();
    readsc();
    EXPECT_TRUE(sui.events.empty());
    expectall(false);
}

TEST_F(Vazuru, StoreGivesBackEverySavedField)
{
    setall();
    MapStore st;
    EXPECT_EQ(vzwritestore(st), 1);
    // The marker goes in first; a reader takes a store without it as holding no settings.
    EXPECT_EQ(st.order.front(), "vazuru/beginningscrptr");
    // The three column numbers are followed by the number of decimals.
    EXPECT_EQ(st.keys["vazuru/line34"], "4 5 6 4");
    restart();
    EXPECT_TRUE(vzreadstore(st));
    EXPECT_TRUE(sui.events.empty());
    expectall(true);
    EXPECT_EQ(bc.hklcol[2], 6);
    EXPECT_EQ(bc.ndec, 4);
}

// Decimals an earlier version saved outside the range the setting takes now (0 wrote integer
// coordinates, 17 binary noise) are read back as the nearest it takes, and saved so.
TEST_F(Vazuru, StoredDecimalsOutsideTheRangeReadAsTheNearest)
{
    // The range is 4 to 15 decimals, and the field width is four more than the decimals: 0 is
    // raised to 4 and gives %8.4f, 17 is lowered to 15 and gives %19.15f, 9 stays and gives
    // %13.9f.
    struct Case { const char* line34; int ndec; const char* fmt; };
    const Case cases[] = {{"1 2 3 0", 4, "%8.4f"}, {"1 2 3 17", 15, "%19.15f"}, {"1 2 3 9", 9, "%13.9f"}};
    for (const Case& c : cases) {
        setall();
        MapStore st;
        ASSERT_EQ(vzwritestore(st), 1);
        // A complete store is written first and one key replaced, so the other lines read normally
        // and the result depends on this text alone.
        st.keys["vazuru/line34"] = c.line34;
        restart();
        EXPECT_TRUE(vzreadstore(st));
        EXPECT_EQ(bc.ndec, c.ndec) << c.line34;
        EXPECT_STREQ(bc.fmtnum, c.fmt) << c.line34;
    }
}

// Default settings written to the file: the physical lines and the formats the reader relies on.
TEST_F(Vazuru, FileLayoutWithDefaults)
{
    copystr(wxgen.datadir, "/data");
    wxgen.outset.pryoff = 0.5;
    bc.winrect[3].flag = 7;
    wxgen.mainpos.flag = 1;
    writesc();
    const std::vector<std::string> l = lines();
    // 67 SHELX entries: line 4 spans seven physical lines, so the file has 39 of them.
    ASSERT_EQ(l.size(), 39u);
    struct Case { size_t line; const char* text; const char* note; };
    const Case cases[] = {
        {0, "/data", "line 1"},
        {2, " 67", "line 3"},
        {3, " ZERR SFAC DISP UNIT L.S. ACTA OMIT ANIS WGHT DFIX", "first ten entries"},
        {9, " DEFS FACE EMPI HOPE DMAT SKIP $H", "last group of seven"},
        {10, "0 0 0 0 0 1 0 0 ", "line 5 with its trailing blank; atom types from the type symbols"},
        {11, "2.600000 3.600000 2.600000 0.400000 0.000000 ", "line 6: reals with %f"},
        {15, "0.000000 0.000000 0.500000 0.500000 8.000000", "line 10: offset down twice"},
        {16, "0 0 0 0 0", "line 11: main window flag written 0"},
        {21, "0 0 0 0 1", "line 16: a set window flag written 1"},
        {34, "", "line 29 reserved"},
        {35, " 1 0.500000 0.500000 1.100000 0.500000", "line 30"},
    };
    for (const Case& c : cases) EXPECT_EQ(l[c.line], c.text) << c.note;
}

// The VAZURU file the install directory ships is what a fresh user's program starts from: it
// holds the program's own defaults, line by line (atom types from the files' type symbols
// among them), and reads back without a message.
TEST_F(Vazuru, ShippedFileHoldsTheDefaults)
{
    ASSERT_EQ(wxgen.imptypesrc, 1);
    writesc();
    const std::string defaults = file();
    EXPECT_EQ(readWholeFile(sourcePath("data/VAZURU")), defaults);
    // Replaces the file just written, so that the reader below works on the shipped text.
    ASSERT_TRUE(writeWholeFile(path, readWholeFile(sourcePath("data/VAZURU"))));
    // Moved away from the default, so that the 1 expected after reading can come only from the
    // file.
    wxgen.imptypesrc = 0;
    readsc();
    EXPECT_TRUE(sui.events.empty());
    EXPECT_EQ(wxgen.imptypesrc, 1);
}

TEST_F(Vazuru, ShelxListLines)
{
    struct Case { int count; size_t physical; const char* note; };
    // Apart from the list the file has 32 lines, and the list takes one more for every ten entries
    // begun: 10 entries give 33, 11 give 34, and 0 give 32 without a blank line in its place.
    const Case cases[] = {
        {10, 33, "ten entries: exactly one physical line"},
        {0, 32, "no entries: no physical line between lines 3 and 5"},
        {11, 34, "eleven: a second line of one entry"},
    };
    copystr(wxgen.datadir, "/data");
    for (const Case& c : cases) {
        // The restart further down brings the default count back, so it is set anew in each pass,
        // and the count checked after reading must come from the file.
        bc.nshxign = c.count;
        writesc();
        EXPECT_EQ(lines().size(), c.physical) << c.note;
        restart();
        readsc();
        EXPECT_TRUE(sui.events.empty()) << c.note;
        EXPECT_EQ(bc.nshxign, c.count) << c.note;
        if (c.count == 11) {
            EXPECT_STREQ(bc.shxign[10], "EXTI") << c.note;
        }
    }
}

TEST_F(Vazuru, CleaningDropsEntriesWithoutLetterOrDigit)
{
    bc.nshxign = 6;
    const char* in[] = {"ZERR", "  ", "--", "", "$H", "A.B"};
    // The entries that stay move down in their order: $H goes from place 4 to 1 and A.B from 5 to
    // 2. The place after the last one is emptied, so no old name is left there.
    for (int i = 0; i < 6; ++i) copystr(bc.shxign[i], in[i]);
    vzcleanshx();
    ASSERT_EQ(bc.nshxign, 3);
    EXPECT_STREQ(bc.shxign[0], "ZERR");
    EXPECT_STREQ(bc.shxign[1], "$H");
    EXPECT_STREQ(bc.shxign[2], "A.B");
    EXPECT_STREQ(bc.shxign[3], "");
}

TEST_F(Vazuru, MissingFileIsReported)
{
    // SetUp() made an empty directory and nothing has been written to it, so the open fails; the
    // font name shows that the defaults remain in force.
    readsc();
    EXPECT_TRUE(sui.shown("Failed to open VAZURU file"));
    EXPECT_STREQ(bc.psfontname, "Times-Roman");
}

// Damaged files: reading stops at the failing line; what came before stays read.
TEST_F(Vazuru, DamagedFile)
{
    copystr(wxgen.datadir, "/data");
    // These three differ from their defaults, so after a restart they tell whether the reader
    // reached their lines.
    bc.bondd1 = 9.5;
    wxgen.outset.marginy = 0.875;
    bc.diffont.size = -20;
    writesc();
    // The undamaged lines are kept in memory because putfile() overwrites the file in each pass.
    const std::vector<std::string> full = lines();
    struct Case { size_t keep; const char* replace5; const char* message; const char* note; };
    const Case cases[] = {
        {34, nullptr, "Error reading VAZURU file, line: 29 ", "file ends after line 28"},
        {39, "0 0 x 0 0 0 0 0 ", "Error reading VAZURU file, line: 5 ", "a word where a number belongs"},
        {0, nullptr, "Error reading VAZURU file, line: 1 ", "empty file"},
    };
    for (const Case& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.keep; ++i) text += (i == 10 && c.replace5 ? std::string(c.replace5) : full[i]) + "\n";
        putfile(text);
        restart();
        readsc();
        EXPECT_TRUE(sui.shown(c.message)) << c.note;
        if (c.keep == 34) {
            EXPECT_DOUBLE_EQ(bc.bondd1, 9.5) << c.note;
            EXPECT_DOUBLE_EQ(wxgen.outset.marginy, 0.875) << "line 28 stays read";
            EXPECT_EQ(bc.diffont.size, -20) << "sizes are not corrected after a failure";
        }
        if (c.replace5) {
            EXPECT_DOUBLE_EQ(bc.bondd1, 2.6) << "line 6 keeps its default";
        }
    }
}

// Hand-written files: line breaks between numbers do not matter, fields never overflow,
// and a long SHELX list does not throw the later lines out of step.
TEST_F(Vazuru, LooseAndOversizedFile)
{
    copystr(wxgen.datadir, "/data");
    bc.nshxign = 2;
    wxgen.paperid = 0;
    writesc();
    std::vector<std::string> l = lines();
    // The first 80 characters are 3 blanks and 77 letters, so trimming leaves a name of 77.
    l[0] = "   " + std::string(100, 'd') + "   ";
    // The first extension takes five characters with its blank; they give way to a longer word, of
    // which the reader keeps .LON.
    l[1] = " .LONGEXT" + l[1].substr(5);
    std::string many = " 105\n";
    for (int i = 0; i < 105; ++i) many += " K" + std::to_string(i) + (i % 7 == 6 ? "\n" : "");
    l[2] = many;
    l[3] = "";
    l[4] = "1 1\n 1 1 1 1 1 1";   // line 5 split over two physical lines
    std::string text;
    for (const std::string& s : l) text += s + "\n";
    putfile(text);
    restart();
    readsc();
    EXPECT_TRUE(sui.events.empty()) << (sui.texts().empty() ? "" : sui.texts()[0]);
    EXPECT_EQ(strlen(wxgen.datadir), 77u) << "first 80 characters kept, then trimmed";
    EXPECT_STREQ(wxgen.impext[0], ".LON");
    EXPECT_EQ(bc.nshxign, 100);
    EXPECT_STREQ(bc.shxign[99], "K99");
    EXPECT_EQ(bc.expaniso, 1);
    EXPECT_EQ(wxgen.impsymsrc, 1);
    EXPECT_EQ(wxgen.paperid, 1) << "a stored paper code 0 reads as Letter";
}

TEST_F(Vazuru, StoreKeys)
{
    copystr(wxgen.datadir, "/data");
    wxgen.paperid = 0;
    MapStore st;
    ASSERT_EQ(vzwritestore(st), 1);
    struct Case { const char* key; const char* value; const char* note; };
    // The list is stored in groups of ten under numbered keys, and an incomplete last group is
    // stored again under line04 itself. The 67 default names make seven groups, the last with 7
    // names, so both keys hold the same text.
    const Case cases[] = {
        {"vazuru/beginningscrptr", "present", "marker"},
        {"vazuru/line03", " 67", "count"},
        {"vazuru/line04_7", " DEFS FACE EMPI HOPE DMAT SKIP $H", "seventh group"},
        {"vazuru/line04", " DEFS FACE EMPI HOPE DMAT SKIP $H", "partial last group"},
        {"vazuru/line06", "2.6 3.6 2.6 0.4 0 ", "reals with %g"},
        {"vazuru/line27", "3 3 72 0 300 8.5 11 0.25", "reals with %g"},
        {"vazuru/line29", "", "reserved"},
        {"vazuru/line22", "", "PostScript text without a default: written empty"},
        {"vazuru/line30", " 0 0.500000 0.500000 1.100000 0.500000", "line 30 keeps %f"},
        {"vazuru/line34", "1 2 3 6", "store only"},
    };
    for (const Case& c : cases) {
        // The presence check comes before the brackets below, because indexing a map adds a
        // missing key with an empty text, which would pass for the keys expected to be empty.
        ASSERT_TRUE(st.keys.count(c.key)) << c.key;
        EXPECT_EQ(st.keys[c.key], c.value) << c.note;
    }
    EXPECT_FALSE(st.keys.count("vazuru/line04_8"));
    restart();
    ASSERT_TRUE(vzreadstore(st));
    EXPECT_EQ(wxgen.paperid, 1);

    // Twenty entries: groups 1 and 2 and an empty line 04.
    bc.nshxign = 20;
    MapStore st20;
    ASSERT_EQ(vzwritestore(st20), 1);
    EXPECT_TRUE(st20.keys.count("vazuru/line04_2"));
    EXPECT_FALSE(st20.keys.count("vazuru/line04_3"));
    EXPECT_EQ(st20.keys["vazuru/line04"], "");
}

TEST_F(Vazuru, StoreWriteFailures)
{
    struct Case { const char* datadir; const char* refuse; size_t written; const char* note; };
    const Case cases[] = {
        {"/data", "vazuru/line05", 12, "refused key: stops there"},
    };
    for (const Case& c : cases) {
        // The restart sets the list to its 67 default names, on which the expected count depends.
        restart();
        copystr(wxgen.datadir, c.datadir);
        MapStore st;
        st.refuse = c.refuse;
        EXPECT_EQ(vzwritestore(st), 0) << c.note;
        EXPECT_TRUE(sui.shown("Error writing VAZURU part of Config file")) << c.note;
        EXPECT_EQ(st.keys.size(), c.written) << c.note;
    }
}

// A data directory not chosen yet must not keep the other settings out of the store.
TEST_F(Vazuru, StoreKeepsEmptyTexts)
{
    wxgen.datadir[0] = '\0';
    vzoutset.pstext[0] = '\0';
    bc.bondd1 = 3.25;
    MapStore st;
    EXPECT_EQ(vzwritestore(st), 1);
    EXPECT_TRUE(sui.events.empty());
    EXPECT_EQ(st.keys["vazuru/line01"], "");
    restart();
    // An old name is put in place before reading, so the empty result shows that a key with an
    // empty text replaces the value and is not skipped.
    copystr(wxgen.datadir, "/old");
    ASSERT_TRUE(vzreadstore(st));
    EXPECT_STREQ(wxgen.datadir, "");
    EXPECT_DOUBLE_EQ(bc.bondd1, 3.25);
}

TEST_F(Vazuru, StoreReading)
{
    MapStore none;
    // A real setting without the marker: it must not be picked up, and its absence is no error, so
    // no message appears.
    none.keys["vazuru/line23"] = "Courier";
    EXPECT_FALSE(vzreadstore(none)) << "no marker: the store holds no settings";
    EXPECT_STREQ(bc.psfontname, "Times-Roman");
    EXPECT_TRUE(sui.events.empty());

    MapStore marker;
    marker.keys["vazuru/beginningscrptr"] = "present";
    EXPECT_TRUE(vzreadstore(marker));
    // 32 line keys and the 7 SHELX groups the default count announces.
    EXPECT_TRUE(sui.shown("39 errors in reading VAZURU part of Config file - may be invalid"));
    EXPECT_DOUBLE_EQ(bc.bondd2, 3.6);
    EXPECT_EQ(bc.nshxign, 67);

    restart();
    MapStore bad;
    // The reader asks for the presence of the marker, not its text, so x serves as well as
    // present.
    bad.keys["vazuru/beginningscrptr"] = "x";
    // Giving all 34 line keys keeps missing keys out of the count; the empty texts then fail where
    // numbers are needed, and those failures are reported by a separate message.
    for (int n = 1; n <= 34; ++n) {
        char key[32];
        snprintf(key, sizeof key, "vazuru/line%02d", n);
        bad.keys[key] = "";
    }
    bad.keys["vazuru/line03"] = " 2";
    // Three names for an announced count of 2: the third is dropped, and place 2 keeps the default
    // DISP.
    bad.keys["vazuru/line04_1"] = " AAAA BBBB CCCC";
    // The numbers are stored as they are converted: 1.5 and 2.5 go in, the x stops the line, and
    // the third field keeps its default 2.6.
    bad.keys["vazuru/line06"] = "1.5 2.5 x";
    bad.keys["vazuru/line07"] = "Courier New";
    bad.keys["vazuru/line24"] = "Times New Roman";
    // Longer than the field takes: 127 characters are kept and the rest is cut off.
    bad.keys["vazuru/line23"] = std::string(200, 'p');
    EXPECT_TRUE(vzreadstore(bad));
    EXPECT_TRUE(sui.shown("26 errors in converting lines in VAZURU part of Config file - may be invalid"))
        << (sui.texts().empty() ? "" : sui.texts()[0]);
    EXPECT_EQ(bc.nshxign, 2);
    EXPECT_STREQ(bc.shxign[1], "BBBB");
    EXPECT_STREQ(bc.shxign[2], "DISP") << "a group fills no more than the count announces";
    EXPECT_DOUBLE_EQ(bc.bondd2, 2.5) << "values before the failure stay";
    EXPECT_DOUBLE_EQ(bc.bondda, 2.6);
    EXPECT_STREQ(wxgen.txtlet.face, "courier");
    EXPECT_STREQ(bc.diffont.face, "times") << "key 24 fills the label face";
    EXPECT_EQ(strlen(bc.psfontname), 127u);
}
