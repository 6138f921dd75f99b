// ICSD text import: layout recognition and the entry chooser, and per layout the cell, symbol,
// operators, atoms, occupants and temperature factors, with the readers' error messages.
#include "readers/icsd.h"
#include "structure/tempfac.h"
#include "tests/unit/test_readers_fixture.h"

#include <cmath>

namespace {

class Icsd : public ReaderTest {
protected:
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
        for (int i = 0; i < bc.inatcnt; ++i)
            if (strcmp(inat[0][i].label, label) == 0) return i;
        return -1;
    }
};

TEST(IcsdRules, CoordinateTokens)
{
    ScriptedUi sui;
    setUi(&sui);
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
        sui.events.clear();
        EXPECT_EQ(icsd::coord(c.word, v), c.ok) << c.note;
        if (c.ok) EXPECT_EQ(v, c.value) << c.note;
        else EXPECT_TRUE(sui.shown("Error reading fractional coordinate line")) << c.note;
    }
    setUi(nullptr);
}

TEST_F(Icsd, NoHeaderIsNotIdentified)
{
    EXPECT_EQ(import(6, "just some text\nand more\n"), 0);
    EXPECT_TRUE(sui.shown("ICSD file type not identified"));
    EXPECT_EQ(limpfile, nullptr);
    EXPECT_EQ(bc.inatcnt, 0);
}

TEST_F(Icsd, EmptyFileIsNotIdentified)
{
    EXPECT_EQ(import(19, ""), 0);
    EXPECT_TRUE(sui.shown("ICSD file type not identified"));
}

TEST_F(Icsd, RetrieveChooserAndSecondEntry)
{
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(6, "icsd/retrieve2.ret"), 1);
    ASSERT_EQ(wxgen.nxdat, 2);
    EXPECT_STREQ(wxgen.xdatnam[0], "1001 Halite");   // mineral replaces chemical name
    EXPECT_STREQ(wxgen.xdatnam[1], "1002 Silicon dioxide");
    EXPECT_STREQ(bc.title, "Silicon dioxide");
    EXPECT_NEAR(symm[0].cell[2], 5.405, 1e-9);
    EXPECT_NEAR(angle(2), 120.0, 1e-6);
    // O1 has a bad coordinate, O2 too few fields: only Si1 and O3.
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_TRUE(sui.shown("Error reading fractional coordinate line"));
    EXPECT_TRUE(sui.shown("Error reading ITF line"));
    const int o3 = find("O3");
    ASSERT_GE(o3, 0);
    EXPECT_EQ(atom(o3).itf, TF_UISO);
    EXPECT_DOUBLE_EQ(atom(o3).tiso, 0.01);
    EXPECT_DOUBLE_EQ(atom(o3).sub[0].charge, -2.0);
}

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
        const std::string text = std::string(" COL  Collection Code 7\n") + c.lines + " SGR  R -3 m (166)\n PARM\n"
                                 "      Na  1  1.000 3a 0 0 0\n";
        ASSERT_EQ(import(6, text), 1) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_EQ(sui.shown("Error reading CELL line"), c.cellmsg) << c.note;
    }
}

TEST_F(Icsd, RetrieveOperatorsAndTfAfterAtoms)
{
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
    EXPECT_GE(symm[0].nsym, 2);
}

TEST_F(Icsd, RecognitionTable)
{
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
        ASSERT_EQ(import(c.format, c.text), 1) << c.note;
        EXPECT_EQ(bc.inatcnt, c.atoms) << c.note;
        EXPECT_STREQ(bc.title, c.title) << c.note;
    }
}

TEST_F(Icsd, ConflictingLayoutsReadWithTheLast)
{
    const std::string text = " COL  Collection Code 1\nID: 2\nNA: Can\nCE: A=3 B=3 C=3\nAT COORDS:\n"
                             "     1     Na1   0 0 0\n";
    sui.datasets.push_back(2);
    ASSERT_EQ(import(6, text), 1);
    EXPECT_EQ(count("Conflicting file types"), 1);
    EXPECT_STREQ(bc.title, "Can");
}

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
    for (int k = 1; k <= 101; ++k)
        text += " COL  Collection Code " + std::to_string(k) + "\n NAME E" + std::to_string(k) + "\n PARM\n"
                "      Na  1 1 1a 0 0 0\n";
    sui.datasets.push_back(99);
    ASSERT_EQ(import(6, text), 1);
    EXPECT_EQ(wxgen.nxdat, 99);
    EXPECT_EQ(count("More than 100 data sets: remainder ignored"), 1);
    EXPECT_STREQ(bc.title, "E99");
    EXPECT_EQ(bc.inatcnt, 1);
}

TEST_F(Icsd, EntryWithoutNameStillListed)
{
    const std::string text = " COL  Collection Code 11\n PARM\n      Na  1 1 1a 0 0 0\n"
                             " COL  Collection Code 12\n NAME Second\n PARM\n      Cl  1 1 1a 0 0 0\n";
    sui.datasets.push_back(2);
    ASSERT_EQ(import(6, text), 1);
    EXPECT_STREQ(wxgen.xdatnam[0], "11 ");
    EXPECT_STREQ(wxgen.xdatnam[1], "12 Second");
    EXPECT_GE(find("Cl1"), 0);
}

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
    EXPECT_DOUBLE_EQ(cl.taniso[0], 1.23);
    EXPECT_DOUBLE_EQ(cl.sub[0].charge, -1.0);

    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(8, "icsd/original.ret"), 1);
    EXPECT_STREQ(bc.title, "Second entry");
    EXPECT_STREQ(symm[0].hmsym, "P m (6)");   // the Original symbol keeps its bracket
    EXPECT_NEAR(angle(1), 100.0, 1e-6);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(atom(0).itf, TF_BISO);   // an empty line closed the atom table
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
    EXPECT_STREQ(na.sub[0].elem, "Na");
    // CL1 matches no label exactly; the bad field ends the block, so the last row is lost.
    EXPECT_TRUE(sui.shown("Temperature factor atom label not identified"));
    EXPECT_TRUE(sui.shown("Error reading temp factor"));
    EXPECT_EQ(atom(find("Cl1")).itf, TF_NONE);

    // An "AT COORDS:" line directly after a CE: line is still seen; R-3CH is hexagonal.
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(7, "icsd/cansnd.cry"), 1);
    EXPECT_STREQ(symm[0].hmsym, "R-3C");
    EXPECT_NEAR(angle(2), 120.0, 1e-6);
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(atom(find("O1")).sub[0].elem, "O");
}

TEST_F(Icsd, CansndSymbolSuffixes)
{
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
    EXPECT_STREQ(bc.title, "Halite");
    EXPECT_NEAR(symm[0].cell[0], 5.64, 1e-9);
    EXPECT_TRUE(sui.shown("Error reading PARM line"));   // O1 without z
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& na = atom(find("Na12"));
    EXPECT_DOUBLE_EQ(na.sub[0].sof, 0.5);
    EXPECT_DOUBLE_EQ(na.sub[0].charge, 1.0);
    EXPECT_STREQ(na.wyck, "4a");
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
    EXPECT_TRUE(sui.shown("Unknown anisotropic temperature factor type"));
}

TEST_F(Icsd, GarbageNeverCrashes)
{
    std::string longline(400, 'x');
    const char* texts[] = {
        " COL  Collection Code\n PARM\n\n      \n TF\n ITF\n CELL\n SGR\n SYM\n",
        "ID:\nCE:",
        "ID: 1\nCE: A= B=( SPGR= SYS=\n   \nAT COORDS:\n     \nANISOTROPIC TEMPERATURE FACTORS\nx\n",
        " **** COLL\n At\n N\n Atom\n Na\n a b B=\n CELL = = = = = =\n",
        "*data for\nColl Code\nAtom  # OX ITF(B)\n \n a\nLbl  Type\n(\nUnit Cell a b c d e f\nSymmetry\n",
    };
    for (const char* t : texts) {
        import(6, std::string(t) + longline + "\n");
        import(6, t);
    }
    SUCCEED();
}

}  // namespace
