// Space-group symbols as the user sees them, and the group a pattern's heading names.
#include "symmetry/symbolshow.h"

#include "diffraction/powderplot.h"   // powderheadinglines
#include "structure/atomlist.h"      // symmetryline
#include "symmetry/sgrecord.h"       // dosggroup

#include "test_structure_fixture.h"

TEST(SymbolShow, BlanksForTheTablesUnderscores)
{
    EXPECT_EQ(shownsymbol("P_n_m_a"), "P n m a");
    EXPECT_EQ(shownsymbol(nullptr), "");
}

class HeadingSymbol : public StructureTest {};

// The heading names the group even where the record holds no H-M symbol (a group outside
// the table, or lines of their own): the symbol of its type, else "from operator lines".
TEST_F(HeadingSymbol, TheTypesSymbolOrFromOperatorLines)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P n m a"));
    EXPECT_EQ(headingsymbol(symm[0]), "P n m a") << "the record's own symbol";

    // The same group without its symbol: its type's symbol.
    symm[0].hmsym[0] = '\0';
    EXPECT_EQ(headingsymbol(symm[0]), "P n m a");

    // Lines of P 3 without symbol or number: the type from the lines.
    deleteinp();
    setcell(0, 4, 4, 6, 90, 90, 120);
    copystr(symm[0].symline[0], "x,y,z");
    copystr(symm[0].symline[1], "-y,x-y,z");
    copystr(symm[0].symline[2], "-x+y,-x,z");
    symm[0].nsym = 3;
    symm[0].latcode = LAT_P;
    symm[0].acentric = 1;
    symm[0].symopt = SYMOPT_CUSTOM;
    EXPECT_EQ(headingsymbol(symm[0]), "P 3");

    // Lines that give no group: said so.
    copystr(symm[0].symline[1], "q,r,s");
    EXPECT_EQ(headingsymbol(symm[0]), "from operator lines");
}

// One group, one name: the main window, the Transform dialog and the listings name a group
// by the table's symbol of the setting its lines form, with the choice its lines make, whether
// the record holds the table's symbol, the symbol without its choice, the finder's compact
// symbol, a file's spelling or custom lines.
TEST_F(HeadingSymbol, OneNameWithTheOriginChoice)
{
    struct Case {
        const char* build;    // the setting the lines are made from
        const char* hmsym;    // the symbol the record then holds
        int symopt;
        const char* want;
        const char* note;
    };
    const Case cases[] = {
        {"I 41/a m d:2", "I 41/a m d:2", SYMOPT_SPACEGROUP, "I 41/a m d:2", "the table's symbol"},
        {"I 41/a m d:2", "I 41/a m d", SYMOPT_SPACEGROUP, "I 41/a m d:2", "a symbol without its choice"},
        {"I 41/a m d:1", "I 41/a m d", SYMOPT_SPACEGROUP, "I 41/a m d:1", "the other choice"},
        {"I 41/a m d:2", "I41/amd", SYMOPT_SPACEGROUP, "I 41/a m d:2", "the finder's compact symbol"},
        {"I 41/a m d:2", "I 41/a m d", SYMOPT_CUSTOM, "I 41/a m d:2", "custom lines of the group"},
        {"P n m a", "P n m a", SYMOPT_SPACEGROUP, "P n m a", "a group with one origin"},
        {"C m c m", "Cmcm", SYMOPT_SPACEGROUP, "C m c m", "a compact symbol of a group with one origin"},
        {"P 1", "P1", SYMOPT_SPACEGROUP, "P 1", "P 1 spelled one way"},
        {"P 1 21/c 1", "P21/c", SYMOPT_SPACEGROUP, "P 1 21/c 1", "the short monoclinic symbol"},
        {"R -3 c", "R-3c", SYMOPT_SPACEGROUP, "R -3 c", "hexagonal axes, the finder's spelling"},
        {"R -3 c:R", "R -3 c R", SYMOPT_SPACEGROUP, "R -3 c:R", "rhombohedral axes"},
        {"C c c a:2", "Ccca", SYMOPT_SPACEGROUP, "C c c a:2", "carpholite's group as the finder names it"},
        {"F d -3 m:1", "Fd3m", SYMOPT_SPACEGROUP, "F d -3 m:1", "a symbol the look-up takes for the other choice"},
        {"I 41/a m d:2", "Custom", SYMOPT_SPACEGROUP, "Custom", "a name that is no symbol of the group"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 6.9, 6.9, 6.3, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, c.build)) << c.note;
        copystr(symm[0].hmsym, c.hmsym);
        symm[0].symopt = c.symopt;
        EXPECT_EQ(groupname(symm[0]), c.want) << c.note;
    }
}

// Lines of a setting no table symbol names (Witherite read by its number 62 and the Hall
// symbol of an origin-shifted P m c n): neither the symbol of the type's standard setting
// (another orientation of the axes) nor the record's own symbol alone names them; the main
// window, the powder heading and the listings say that no table setting is meant, with the
// Hall symbol the group was built from. A table setting keeps the table's name.
TEST_F(HeadingSymbol, LinesOfNoTableSettingAreNamedSo)
{
    struct Case {
        const char* hall;   // the group, from its Hall symbol
        const char* hmsym;  // the symbol the record then holds
        int symopt;
        const char* want;
        const char* note;
    };
    const Case cases[] = {
        {"P 2bc 2ac -1ac", "", SYMOPT_SPACEGROUP, "no. 62, no table setting (Hall P 2bc 2ac -1ac)",
         "the Hall symbol of an origin-shifted P m c n, no H-M symbol"},
        {"P 2bc 2ac -1ac", "P m c n", SYMOPT_CUSTOM, "P m c n, no table setting",
         "the file's symbol of its axes kept beside lines of another origin"},
        {"P 2bc 2ac -1ac", "", SYMOPT_CUSTOM, "no. 62, no table setting", "lines alone"},
        {"P 2bc 2ac -1ac", "F m -3 m", SYMOPT_CUSTOM, "no. 62, no table setting",
         "a symbol of another group kept beside the lines"},
        {"-P 2n 2a", "", SYMOPT_SPACEGROUP, "P m c n", "the table's setting of those axes"},
        {"-P 2ac 2n", "", SYMOPT_SPACEGROUP, "P n m a", "the standard setting"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5.3126, 8.8958, 6.4284, 90, 90, 90);
        bc.irec = 0;
        ASSERT_EQ(dosggroup(c.hall, 1, 0, true), 0) << c.note;
        copystr(symm[0].hallsym, c.hall);
        symm[0].symsrc = 1;
        copystr(symm[0].hmsym, c.hmsym);
        symm[0].symopt = c.symopt;
        EXPECT_EQ(groupname(symm[0]), c.want) << c.note;
        char head[3][200];
        powderheadinglines(head, symm[0]);
        EXPECT_EQ(std::string(head[2]).rfind(std::string("Space grp: ") + c.want + "  Direct cell:", 0), 0u)
            << c.note << ": " << head[2];
        EXPECT_EQ(symmetryline(), std::string(c.symopt == SYMOPT_CUSTOM ? "Symmetry - Custom: " : "Symmetry - Space group: ") +
                                      c.want)
            << c.note;
    }
}
