// ICSD text import: layout recognition and the entry chooser, and per layout the cell, symbol,
// operators, atoms, occupants and temperature factors, with the readers' error messages.
#include "readers/icsd.h"
#include "structure/tempfac.h"
#include "tests/unit/test_readers_fixture.h"

#include <cmath>

namespace {

class Icsd : public ReaderTest {
protected:
    // The text must match in full and the event must be a message. Tests use this in place of
    // sui.shown where a message has to come exactly once.
    int count(const std::string& text) const
    {
        int n = 0;
        for (const auto& e : sui.events)
            if (e.kind == "message" && e.text == text) ++n;
        return n;
    }
    // The index of the input atom with this label, -1 when none.
    static int find(const char* label)
    {
        // The search stops at bc.inatcnt, so labels left in the array by an earlier, larger import
        // are not found. Case matters: CL1 does not match Cl1.
        for (int i = 0; i < bc.inatcnt; ++i)
            if (strcmp(inat[0][i].label, label) == 0) return i;
        return -1;
    }
};

// As a plain TEST it gets no fixture, so it installs its own ScriptedUi to catch the messages of
// icsd::coord.
TEST(IcsdRules, CoordinateTokens)
{
    ScriptedUi sui;
    setUi(&sui);
    // The value counts only where ok is true; the 0 in the failing rows is a filler that is not
    // compared.
    struct Case {
        const char* word;
        bool ok;
        double value;
        const char* note;
    } cases[] = {
        {"2/3", true, 0.666666666667, "twelve-decimal third, not 2.0/3"},
        {"1/6", true, 0.166666666667, "sixth"},
        {"3/8", true, 0.375, "eighth"},
        {"0.25(3)", true, 0.25, "uncertainty cut"},
        {"-1/2", true, -1.0, "no sign on fractions: read as decimal"},
        {"x", false, 0, "no number"},
        {"(3)", false, 0, "only a bracket"},
        {"nan", false, 0, "not a decimal number"},
    };
    for (const Case& c : cases) {
        double v = 0;
        // Without the clearing, the message raised by the "x" row would also satisfy the check of
        // the "(3)" and "nan" rows.
        sui.events.clear();
        EXPECT_EQ(icsd::coord(c.word, v), c.ok) << c.note;
        // The comparison is exact: 2.0/3 differs from 0.666666666667 by about 3.3e-13, which a
        // check with a tolerance such as 1e-9 would let through. The literals in the table must
        // keep their twelve digits.
        if (c.ok) EXPECT_EQ(v, c.value) << c.note;
        else EXPECT_TRUE(sui.shown("Error reading fractional coordinate line")) << c.note;
    }
    // The global pointer has to be dropped before sui goes out of scope, or a later message would
    // go to a destroyed object.
    setUi(nullptr);
}

// A failed recognition must leave nothing behind: the import returns 0, limpfile is null and no
// atom is counted.
TEST_F(Icsd, NoHeaderIsNotIdentified)
{
    EXPECT_EQ(import(6, "just some text\nand more\n"), 0);
    EXPECT_TRUE(sui.shown("ICSD file type not identified"));
    EXPECT_EQ(limpfile, nullptr);
    EXPECT_EQ(bc.inatcnt, 0);
}

// No text at all under format 19 ends with the same result and message as unknown text under
// format 6.
TEST_F(Icsd, EmptyFileIsNotIdentified)
{
    EXPECT_EQ(import(19, ""), 0);
    EXPECT_TRUE(sui.shown("ICSD file type not identified"));
}

TEST_F(Icsd, RetrieveChooserAndSecondEntry)
{
    // Queued before the import because the chooser takes its answer while the import runs. Entries
    // are numbered from 1, so 2 picks the second.
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(6, "icsd/retrieve2.ret"), 1);
    // The list holds both entries even though only one is read. Each name is the collection code,
    // a blank and the entry's name.
    ASSERT_EQ(wxgen.nxdat, 2);
    EXPECT_STREQ(wxgen.xdatnam[0], "1001 Halite");   // mineral replaces chemical name
    EXPECT_STREQ(wxgen.xdatnam[1], "1002 Silicon dioxide");
    EXPECT_STREQ(bc.title, "Silicon dioxide");
    EXPECT_NEAR(symm[0].cell[2], 5.405, 1e-9);
    // The cell angles are checked in degrees through angle(), index 2 being gamma; 120 belongs to
    // the second entry and would be missed if the first entry's cell were kept.
    EXPECT_NEAR(angle(2), 120.0, 1e-6);
    // O1 has a bad coordinate, O2 too few fields: only Si1 and O3.
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_TRUE(sui.shown("Error reading fractional coordinate line"));
    EXPECT_TRUE(sui.shown("Error reading ITF line"));
    const int o3 = find("O3");
    // Stops the test when the atom is missing, as the -1 from find must not be used as an index in
    // the lines below.
    ASSERT_GE(o3, 0);
    // An isotropic U is kept in tiso with the kind TF_UISO, unlike an isotropic B, which is also
    // expected in taniso[0] in the next test.
    EXPECT_EQ(atom(o3).itf, TF_UISO);
    EXPECT_DOUBLE_EQ(atom(o3).tiso, 0.01);
    EXPECT_DOUBLE_EQ(atom(o3).sub[0].charge, -2.0);
}

// Reads the same file as the test before with the other answer, so the title, cell and atoms must
// all change with the entry chosen.
TEST_F(Icsd, RetrieveFirstEntry)
{
    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(6, "icsd/retrieve2.ret"), 1);
    EXPECT_STREQ(bc.title, "Halite");   // a second MINR line is ignored
    EXPECT_NEAR(symm[0].cell[0], 5.64, 1e-9);
    EXPECT_STREQ(symm[0].hmsym, "F m -3 m");
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& na = atom(find("Na1"));
    EXPECT_EQ(na.itf, TF_B2);   // TF header with B: anisotropic B
    EXPECT_DOUBLE_EQ(na.taniso[2], 1.3);
    EXPECT_STREQ(na.wyck, "4a");
    const _atrec& cl = atom(find("Cl1"));
    // A coordinate of two thirds must come out as the twelve-decimal value of the token rule;
    // 2.0/3 would fail here, since EXPECT_DOUBLE_EQ allows a difference of only a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(cl.xyz[1], 0.666666666667);
    EXPECT_DOUBLE_EQ(cl.xyz[2], 0.25);
    EXPECT_DOUBLE_EQ(cl.sub[0].sof, 0.5);
    // Its anisotropic row carries a bracket and is passed over; the two-word ITF gives B
    // (an isotropic B is kept as the first temperature-factor value).
    EXPECT_EQ(cl.itf, TF_BISO);
    EXPECT_DOUBLE_EQ(cl.taniso[0], 1.2);
    EXPECT_DOUBLE_EQ(cl.tiso, 1.2);   // where the temperature-factor routines read a B
}

TEST_F(Icsd, RetrieveCellAndSymbolRules)
{
    // Here a is the cell length expected after the import. It is 1.0 in the second row because a
    // refused CELL line leaves the length at 1.0 and not at the 5.640 it gives.
    struct Case {
        const char* lines;
        double a;
        bool cellmsg;
        const char* note;
    } cases[] = {
        {" CELL a=5.640(2) b=5 c=6 a=90 b=90 g=90\n", 5.64, false, "bracket cut"},
        {" CELL a=5.640 b=5 c=6 a=90 b=90\n", 1.0, true, "six words: no cell"},
    };
    for (const Case& c : cases) {
        // The COL line has to come first, as the layout is recognised by it; PARM opens the atom
        // rows.
        const std::string text = std::string(" COL  Collection Code 7\n") + c.lines + " SGR  R -3 m (166)\n PARM\n"
                                 "      Na  1  1.000 3a 0 0 0\n";
        // A refused CELL line does not stop the import, so both rows must return 1.
        ASSERT_EQ(import(6, text), 1) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        // Compared as a flag so that an unwanted message fails as well as a missing one. The row
        // that expects no message stands first, where no message of the other row can be present
        // yet.
        EXPECT_EQ(sui.shown("Error reading CELL line"), c.cellmsg) << c.note;
    }
}

TEST_F(Icsd, RetrieveOperatorsAndTfAfterAtoms)
{
    // Set to 0 here and in FinditSymmetryBlockThenAtoms, the two tests whose text gives operators
    // and no space group symbol.
    wxgen.impsymsrc = 0;
    const std::string text = " COL  Collection Code 7\n CELL a=5 b=5 c=5 a=90 b=90 g=90\n"
                             " SYM  x, y, z\n SYM  -x, -y, z+1/2\n PARM\n"
                             "      Na  1  1.000 2a 0 0 0\n"
                             " TF   Atom U(1,1)\n"
                             "      Na  2  1.000 2a 0.5 0.5 0.5\n";
    ASSERT_EQ(import(6, text), 1);
    // A TF header does not end the atom section: the next row is an atom.
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_GE(find("Na2"), 0);
    // The two SYM lines give the identity and a twofold screw operation along z, so fewer than two
    // operators means that a line was lost.
    EXPECT_GE(symm[0].nsym, 2);
}

TEST_F(Icsd, RecognitionTable)
{
    // Each row is a whole file with one entry, which is why no chooser answer is queued. The title
    // tells which tag was read: NAME, NA: or Chem Name, depending on the layout.
    struct Case {
        int format;
        const char* text;
        int atoms;
        const char* title;
        const char* note;
    } cases[] = {
        {6, " COL  ICSD Collection Code 1234\n NAME Ret\n PARM\n      Na  1 1 1a 0 0 0\n", 1, "Ret",
         "ICSD header without DATE= is RETRIEVE"},
        {6, " COL  ICSD Collection Code 1234 DATE=2000\n NAME Www\n PARM\n      Na   1 1 1a 0 0 0\n", 1, "Www",
         "with DATE= it is WWW: fixed columns"},
        {8, "ID: 1\nNA: Can\nCE: A=3 B=3 C=3\nAT COORDS:\n     1     Na1   0 0 0\n---\n", 1, "Can",
         "the format number does not choose the reader"},
        {7, " **** COLL CODE COL= 9\n NAME Ori\n At   Nr\n Na    1 1 1a 0 0 0\n", 1, "Ori", "Original"},
        {6, "*data for ICSD #5\nChem Name   Fnd\nAtom  #\n Na 1 1 a 0 0 0\n", 1, "Fnd", "FINDIT"},
    };
    for (const Case& c : cases) {
        // The import call is an assertion that stops the test, since the atom count and title of a
        // failed row would say nothing about the reader.
        ASSERT_EQ(import(c.format, c.text), 1) << c.note;
        EXPECT_EQ(bc.inatcnt, c.atoms) << c.note;
        EXPECT_STREQ(bc.title, c.title) << c.note;
    }
}

TEST_F(Icsd, ConflictingLayoutsReadWithTheLast)
{
    // The COL line announces one layout and the ID: line another. Title and atom stand under the
    // ID: line, so they are found only by the reader that goes with the later header.
    const std::string text = " COL  Collection Code 1\nID: 2\nNA: Can\nCE: A=3 B=3 C=3\nAT COORDS:\n"
                             "     1     Na1   0 0 0\n";
    sui.datasets.push_back(2);
    ASSERT_EQ(import(6, text), 1);
    // The conflict is reported once for the file.
    EXPECT_EQ(count("Conflicting file types"), 1);
    EXPECT_STREQ(bc.title, "Can");
}

// An answer of 0 stands for Cancel, which is free because entries count from 1. The result must
// look like a failed import, with no atoms and a null limpfile, although the file itself is
// readable.
TEST_F(Icsd, ChooserCancelledImportsNothing)
{
    sui.datasets.push_back(0);
    EXPECT_EQ(importdata(6, "icsd/retrieve2.ret"), 0);
    EXPECT_EQ(limpfile, nullptr);
    EXPECT_EQ(bc.inatcnt, 0);
}

TEST_F(Icsd, HundredAndOneEntries)
{
    std::string text;
    // Each entry carries its number in both code and name, so the title read afterwards proves
    // which entry was taken.
    for (int k = 1; k <= 101; ++k)
        text += " COL  Collection Code " + std::to_string(k) + "\n NAME E" + std::to_string(k) + "\n PARM\n"
                "      Na  1 1 1a 0 0 0\n";
    // Answer 99 takes the last entry that is still listed.
    sui.datasets.push_back(99);
    ASSERT_EQ(import(6, text), 1);
    // Of the 101 entries, 99 are listed; the last two are dropped with a single message between
    // them.
    EXPECT_EQ(wxgen.nxdat, 99);
    EXPECT_EQ(count("More than 100 data sets: remainder ignored"), 1);
    EXPECT_STREQ(bc.title, "E99");
    // One atom only: reading of entry 99 must stop at the header of entry 100, although that entry
    // is not in the list.
    EXPECT_EQ(bc.inatcnt, 1);
}

// The first entry must keep its place in the list without a NAME line. If it were left out, or
// took the name of the next entry, answer 2 would no longer lead to the entry with Cl1.
TEST_F(Icsd, EntryWithoutNameStillListed)
{
    const std::string text = " COL  Collection Code 11\n PARM\n      Na  1 1 1a 0 0 0\n"
                             " COL  Collection Code 12\n NAME Second\n PARM\n      Cl  1 1 1a 0 0 0\n";
    sui.datasets.push_back(2);
    ASSERT_EQ(import(6, text), 1);
    // The blank after the code is written even when no name follows it.
    EXPECT_STREQ(wxgen.xdatnam[0], "11 ");
    EXPECT_STREQ(wxgen.xdatnam[1], "12 Second");
    EXPECT_GE(find("Cl1"), 0);
}

// Two entries, one of whose headers is damaged: the import reads one entry alone and says that
// the other is not read; the atoms of both never meet in one structure (they did, with the cell
// and symbol of the second entry).
TEST_F(Icsd, EntryWithADamagedHeaderIsNeverMerged)
{
    // The bodies leave out their header line, so that the cases below can put an intact or a
    // damaged one before the same text. The WWW bodies differ from the RETRIEVE ones by an extra
    // blank in the atom rows, because WWW rows are read by fixed columns.
    const std::string ret1 = " NAME Sodium chloride\n CELL a=5.64 b=5.64 c=5.64 a=90.0 b=90.0 g=90.0\n SGR  F m -3 m\n"
                             " PARM\n      Na  1  1.000 4a 0 0 0\n      Cl  1 -1.000 4b 0.5 0.5 0.5\n";
    const std::string ret2 = " NAME Silicon dioxide\n CELL a=4.913 b=4.913 c=5.405 a=90.0 b=90.0 g=120.0\n SGR  P 32 2 1\n"
                             " PARM\n      Si  1  4.000 3a 0.4697 0 0\n      O   1 -2.000 6c 0.4135 0.2669 0.1191\n";
    const std::string www1 = " NAME Sodium chloride\n CELL a=5.64 b=5.64 c=5.64 a=90.0 b=90.0 g=90.0\n SGR  F m -3 m\n"
                             " PARM\n      Na   1  1.000 4a 0 0 0\n      Cl   1 -1.000 4b 0.5 0.5 0.5\n";
    const std::string www2 = " NAME Silicon dioxide\n CELL a=4.913 b=4.913 c=5.405 a=90.0 b=90.0 g=120.0\n"
                             " SGR  P 32 2 1\n PARM\n      Si   1  4.000 3a 0.4697 0 0\n      O    1 -2.000 6c 0.4135 0.2669 0.1191\n";
    const std::string ori1 = " NAME Sodium chloride\n CELL A=5.64 B=5.64 C=5.64 AL=90.0 BE=90.0 GA=90.0\n SGR  F m -3 m\n"
                             " At   Nr Ox     Wy  ---- x ----    ---- y ----    ---- z ----   SOF\n"
                             " Na    1  1   4a  0        0        0\n Cl    1 -1   4b  1/2      1/2      1/2\n REM\n";
    const std::string ori2 = " NAME Silicon dioxide\n CELL A=4.913 B=4.913 C=5.405 AL=90 BE=90 GA=120\n SGR  P 32 2 1\n"
                             " At   Nr Ox     Wy  ---- x ----    ---- y ----    ---- z ----   SOF\n"
                             " Si    1  4   3a  0.4697   0        0\n O     1 -2   6c  0.4135   0.2669   0.1191\n REM\n";
    const std::string can1 = "NA: Sodium chloride\nCE: A=5.64 SYS=C SPGR=FM3M\nAT COORDS:\n     1     Na1   0.0 0.0 0.0\n"
                             "     2     Cl1   0.5 0.5 0.5\n";
    const std::string can2 = "NA: Alumina\nCE: A=4.76 C=12.99 SYS=R SPGR=R-3CH\nAT COORDS:\n     1     Al1   0.0 0.0 0.3522\n"
                             "     2     O1    0.3064 0.0 0.25\n";
    const std::string fnd1 = "Coll Code    777\nChem Name   Sodium chloride\nSpace Group F m -3 m\n"
                             "Unit Cell    5.64 5.64 5.64 90. 90. 90.\nAtom  #  OX  SITE  x  y  z  SOF  H\n"
                             " Na  1  1.000 4 a 0 0 0\n Cl  1 -1.000 4 b 1/2 1/2 1/2\n*end\n";
    const std::string fnd2 = "Coll Code    778\nChem Name   Iron\nSpace Group I m -3 m\nUnit Cell    2.87 2.87 2.87 90 90 90\n"
                             "Atom  #  SITE  x  y  z  SOF  H\n Fe  1 2 a 0 0 0 1. 0\n*end\n";
    // Which message is due depends on the side of the damage. With the first header damaged, its
    // text comes before any known header and is passed over; with the second damaged, reading
    // stops there and the first entry is kept.
    const char* const before = "Text before the first entry header is not read";
    const char* const after = "An entry without a readable header follows: it is not read";
    // The labels and the length a belong together: Na1 Cl1 with 5.64 is a whole first entry, Si1
    // O1 with 4.913 a whole second one. Any mixture fails one of the two checks.
    struct Case {
        int format;
        std::string text;
        int choose;   // the chooser's answer, 0 when there is no chooser
        const char* labels;   // the atoms read, in order
        double a;
        const char* msg;
        const char* note;
    };
    // A damaged header is not counted as an entry, so one entry is left and no chooser comes up.
    // The exception is the CANSND row with ~~~ in place of ---: both of its ID: lines are intact,
    // so it needs the answer 1.
    const Case cases[] = {
        {6, " CQL  Collection Code 1001\n" + ret1 + " COL  Collection Code 1002\n" + ret2, 0, "Si1 O1", 4.913, before,
         "RETRIEVE, first header damaged"},
        {6, " COL  Collection Code 1001\n" + ret1 + " CQL  Collection Code 1002\n" + ret2, 0, "Na1 Cl1", 5.64, after,
         "RETRIEVE, second header damaged"},
        {6, " CQL  ICSD Collection Code 1  DATE=2001-01-01\n" + www1 + " COL  ICSD Collection Code 2  DATE=2001-01-01\n"
                + www2, 0, "Si1 O1", 4.913, before, "WWW, first header damaged"},
        {6, " COL  ICSD Collection Code 1  DATE=2001-01-01\n" + www1 + " CQL  ICSD Collection Code 2  DATE=2001-01-01\n"
                + www2, 0, "Na1 Cl1", 5.64, after, "WWW, second header damaged"},
        {8, " **** CQLLECTION CODE COL= 00042\n" + ori1 + " **** COLLECTION CODE COL= 00043\n" + ori2, 0, "Si1 O1",
         4.913, before, "Original, first header damaged"},
        {8, " **** COLLECTION CODE COL= 00042\n" + ori1 + " **** CQLLECTION CODE COL= 00043\n" + ori2, 0, "Na1 Cl1",
         5.64, after, "Original, second header damaged"},
        {7, "ID: 5001\n" + can1 + "~~~\nID: 5002\n" + can2 + "---\n", 1, "Na1 Cl1", 5.64, after,
         "CANSND, the line ending the first entry damaged"},
        {7, "IQ: 5001\n" + can1 + "---\nID: 5002\n" + can2 + "---\n", 0, "Al1 O1", 4.76, before,
         "CANSND, first header damaged"},
        {19, "*dat4 for ICSD #777\n" + fnd1 + "*data for ICSD #778\n" + fnd2, 0, "Fe1", 2.87, before,
         "FINDIT, first header damaged"},
        {19, "*data for ICSD #777\n" + fnd1 + "*dat4 for ICSD #778\n" + fnd2, 0, "Na1 Cl1", 5.64, after,
         "FINDIT, second header damaged"},
    };
    for (const Case& c : cases) {
        // The messages of the previous row must go, since count below expects exactly one for this
        // row alone.
        sui.clear();
        if (c.choose) sui.datasets.push_back(c.choose);
        ASSERT_EQ(import(c.format, c.text), 1) << c.note;
        std::string labels;
        // Joined into one string so that a single comparison covers number, order and names;
        // merged entries would give "Na1 Cl1 Si1 O1".
        for (int i = 0; i < bc.inatcnt; ++i) labels += (i ? " " : "") + std::string(inat[0][i].label);
        EXPECT_EQ(labels, c.labels) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_EQ(count(c.msg), 1) << c.note;
    }
}

// Faulty rows are reported and skipped while the rest of the entry is still read: three different
// messages appear, yet two atoms remain with their temperature factors.
TEST_F(Icsd, OriginalEntries)
{
    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(8, "icsd/original.ret"), 1);
    EXPECT_TRUE(sui.shown("Error reading PARM line"));      // O1 without z
    EXPECT_TRUE(sui.shown("Error reading aniso tf line"));   // Cl1 "bad"
    EXPECT_TRUE(sui.shown("Error reading isotropic tf line"));
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& na = atom(find("Na1"));
    EXPECT_DOUBLE_EQ(na.sub[0].sof, 0.5);
    EXPECT_EQ(na.itf, TF_U2);
    EXPECT_DOUBLE_EQ(na.taniso[0], 0.0123);
    const _atrec& cl = atom(find("Cl1"));
    EXPECT_DOUBLE_EQ(cl.sub[0].sof, 1.0);
    EXPECT_EQ(cl.itf, TF_BISO);
    // The isotropic B is found in taniso[0], as in the RETRIEVE layout.
    EXPECT_DOUBLE_EQ(cl.taniso[0], 1.23);
    EXPECT_DOUBLE_EQ(cl.sub[0].charge, -1.0);

    // The second import runs in the same test, so the atom count of 1 also shows that the two
    // atoms of the first import were replaced and not added to.
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(8, "icsd/original.ret"), 1);
    EXPECT_STREQ(bc.title, "Second entry");
    EXPECT_STREQ(symm[0].hmsym, "P m (6)");   // the Original symbol keeps its bracket
    EXPECT_NEAR(angle(1), 100.0, 1e-6);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(atom(0).itf, TF_BISO);   // an empty line closed the atom table
}

TEST_F(Icsd, OriginalAstatineRowsAreAtomsNotTheTableHeading)
{
    // An astatine row begins "At  " as the heading does; taken for a second heading, it ended
    // the entry and lost every atom after it.
    const std::string text =
        " **** COLLECTION CODE COL= 00001\n"
        " NAME Astatine test\n"
        " CELL A=5.000000 B=5.000000 C=5.000000 AL=90.000000 BE=90.000000 GA=90.000000\n"
        " SGR  P 1\n"
        " At   Nr Ox     Wy  ---- x ----    ---- y ----    ---- z ----   SOF\n"
        " Na    1  1       *  0.10000        0.20000        0.30000       1.0000\n"
        " At    1 -1       *  0.20000        0.20000        0.30000       1.0000\n"
        " Cl    1 -1       *  0.30000        0.20000        0.30000       1.0000\n"
        "\n"
        " Atom      U(1,1)    U(2,2)    U(3,3)    U(1,2)    U(1,3)    U(2,3)\n"
        " At   1    0.01100   0.01200   0.01300   0.00100  -0.00200   0.00300\n"
        " RVAL Dummy written by Veldrix\n"
        " Cl   1  B=  1.20\n";
    ASSERT_EQ(import(8, text), 1);
    // Three atoms mean that the At row and the Cl row after it were both read; stopping at the At
    // row would leave only Na1.
    ASSERT_EQ(bc.inatcnt, 3);
    const int at = find("At1");
    ASSERT_GE(at, 0);
    // 85 is the atomic number of astatine, so the symbol At was taken as an element here.
    EXPECT_EQ(atom(at).sub[0].itype, 85);
    // The At row in the temperature factor table must reach its atom too: 0.01100 is its U(1,1).
    EXPECT_DOUBLE_EQ(atom(at).taniso[0], 0.011);
    ASSERT_GE(find("Cl1"), 0);
    // The B= row comes after an RVAL line, which must not end the reading of temperature factors.
    EXPECT_DOUBLE_EQ(atom(find("Cl1")).taniso[0], 1.2);
    EXPECT_FALSE(sui.shown("An entry without a readable header follows: it is not read"));
}

TEST_F(Icsd, CansndEntries)
{
    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(7, "icsd/cansnd.cry"), 1);
    EXPECT_STREQ(bc.title, "Halite");
    // Cubic: b = c = a; the symbol came from the continuation line.
    EXPECT_NEAR(symm[0].cell[2], 5.64, 1e-9);
    EXPECT_STREQ(symm[0].hmsym, "FM3M");
    ASSERT_EQ(bc.inatcnt, 2);   // O1 lacks z
    const _atrec& na = atom(find("Na1"));
    EXPECT_EQ(na.itf, TF_B2);
    EXPECT_DOUBLE_EQ(na.taniso[1], 1.2);
    // The atom rows of this layout, as in the inline texts of this file, carry a label and no
    // separate element, so the symbol has to come from the letters of Na1.
    EXPECT_STREQ(na.sub[0].elem, "Na");
    // CL1 matches no label exactly; the bad field ends the block, so the last row is lost.
    EXPECT_TRUE(sui.shown("Temperature factor atom label not identified"));
    EXPECT_TRUE(sui.shown("Error reading temp factor"));
    // With its row not matched by label, the atom stays in the structure and simply has no
    // temperature factor.
    EXPECT_EQ(atom(find("Cl1")).itf, TF_NONE);

    // An "AT COORDS:" line directly after a CE: line is still seen; R-3CH is hexagonal.
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(7, "icsd/cansnd.cry"), 1);
    EXPECT_STREQ(symm[0].hmsym, "R-3C");
    // The trailing H is not part of the symbol but still decides the axes, hence gamma is 120.
    EXPECT_NEAR(angle(2), 120.0, 1e-6);
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(atom(find("O1")).sub[0].elem, "O");
}

TEST_F(Icsd, CansndSymbolSuffixes)
{
    // The suffix letter is taken off the symbol in both rhombohedral rows, but only R leaves a
    // trace, as ":R". The P4 row has no suffix and its SYS= word stands before C=, so the order of
    // the words is free.
    struct Case {
        const char* ce;
        const char* symbol;
        const char* note;
    } cases[] = {
        {"CE: A=5 ALPHA=60 SYS=R SPGR=R3MR", "R3M:R", "R suffix: rhombohedral axes, the group in that setting"},
        {"CE: A=5 C=9 SYS=R SPGR=R3MH", "R3M", "H suffix removed"},
        {"CE: A=5 SYS=T C=7 SPGR=P4", "P4", "tetragonal"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("ID: 3\nNA: x\n") + c.ce + "\nAT COORDS:\n     1     Na1   0 0 0\n---\n";
        ASSERT_EQ(import(7, text), 1) << c.note;
        EXPECT_STREQ(symm[0].hmsym, c.symbol) << c.note;
    }
}

// The entry is chosen by its place in the list, 2, and not by its collection code 1235.
TEST_F(Icsd, WwwSecondEntryByNumber)
{
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(6, "icsd/www.txt"), 1);
    ASSERT_EQ(wxgen.nxdat, 2);
    EXPECT_STREQ(wxgen.xdatnam[0], "1234 Halite");
    EXPECT_STREQ(wxgen.xdatnam[1], "1235 Other");
    EXPECT_STREQ(bc.title, "Other");
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(atom(0).label, "Fe1");
}

TEST_F(Icsd, WwwFirstEntry)
{
    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(6, "icsd/www.txt"), 1);
    EXPECT_STREQ(bc.title, "Halite");
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& na = atom(find("Na1"));
    EXPECT_EQ(na.itf, TF_U2);
    EXPECT_DOUBLE_EQ(na.taniso[0], 0.0123);
    // A blank field counts as 0 and keeps its place, which works only because this layout is read
    // by columns; splitting at blanks would shift the later values forward.
    EXPECT_DOUBLE_EQ(na.taniso[2], 0.0);   // blank field
    EXPECT_DOUBLE_EQ(na.sub[0].sof, 1.0);
    const _atrec& cl = atom(find("Cl1"));
    EXPECT_DOUBLE_EQ(cl.sub[0].sof, 0.9);
    EXPECT_EQ(cl.itf, TF_BISO);
    EXPECT_DOUBLE_EQ(cl.taniso[0], 0.85);
    EXPECT_TRUE(sui.shown("Error reading iso tf line"));
}

TEST_F(Icsd, FinditEntries)
{
    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(19, "icsd/findit.fnd"), 1);
    EXPECT_STREQ(wxgen.xdatnam[0], "777 Sodium chloride");   // chemical replaces mineral name
    // The same entry has two names: the chooser list shows the chemical name, while the title of
    // the structure is Halite.
    EXPECT_STREQ(bc.title, "Halite");
    EXPECT_NEAR(symm[0].cell[0], 5.64, 1e-9);
    EXPECT_TRUE(sui.shown("Error reading PARM line"));   // O1 without z
    ASSERT_EQ(bc.inatcnt, 2);
    // The label is the element followed by the atom number, so sodium number 12 becomes Na12.
    const _atrec& na = atom(find("Na12"));
    EXPECT_DOUBLE_EQ(na.sub[0].sof, 0.5);
    EXPECT_DOUBLE_EQ(na.sub[0].charge, 1.0);
    // FINDIT rows, as in the inline texts above, give multiplicity and letter as two words, "4 a";
    // they are joined to match the form of the other layouts.
    EXPECT_STREQ(na.wyck, "4a");
    // The isotropic value stays in tiso after the anisotropic row has been read, so itf must be
    // consulted to know which of the two holds.
    EXPECT_DOUBLE_EQ(na.tiso, 1.5);
    EXPECT_EQ(na.itf, TF_U2);   // the anisotropic row Na12 replaced the isotropic factor
    EXPECT_DOUBLE_EQ(na.taniso[2], 0.03);

    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(19, "icsd/findit.fnd"), 1);
    EXPECT_STREQ(bc.title, "Iron mineral");
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(atom(0).itf, TF_UISO);
    EXPECT_DOUBLE_EQ(atom(0).tiso, 0.005);
    EXPECT_DOUBLE_EQ(atom(0).sub[0].charge, 0.0);
}

TEST_F(Icsd, FinditSymmetryBlockThenAtoms)
{
    wxgen.impsymsrc = 0;
    const std::string text = "*data for ICSD #5\nUnit Cell   5 5 5 90 90 90\n"
                             "Symmetry                 x, y, z\n"
                             "                         -x, -y, z\n"
                             "Atom  #\n Na 1 1 a 0 0 0\n"
                             "Lbl  Type Uiso\n";
    ASSERT_EQ(import(19, text), 1);
    // The header right after the operators is not lost.
    EXPECT_EQ(bc.inatcnt, 1);
    // A table header of unknown type gives a message but does not undo the import, which still
    // returns 1 with its atom.
    EXPECT_TRUE(sui.shown("Unknown anisotropic temperature factor type"));
}

TEST_F(Icsd, GarbageNeverCrashes)
{
    // 400 characters without a blank or line end serve as an over-long last line.
    std::string longline(400, 'x');
    const char* texts[] = {
        " COL  Collection Code\n PARM\n\n      \n TF\n ITF\n CELL\n SGR\n SYM\n",
        "ID:\nCE:",
        "ID: 1\nCE: A= B=( SPGR= SYS=\n   \nAT COORDS:\n     \nANISOTROPIC TEMPERATURE FACTORS\nx\n",
        " **** COLL\n At\n N\n Atom\n Na\n a b B=\n CELL = = = = = =\n",
        "*data for\nColl Code\nAtom  # OX ITF(B)\n \n a\nLbl  Type\n(\nUnit Cell a b c d e f\nSymmetry\n",
    };
    // Each text is read twice, once with the long line added and once ending as it stands. The
    // results are not checked, because the test is about surviving: it passes if each call
    // returns.
    for (const char* t : texts) {
        import(6, std::string(t) + longline + "\n");
        import(6, t);
    }
    SUCCEED();
}

}  // namespace
