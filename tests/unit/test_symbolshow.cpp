// Space-group symbols as the user sees them, and the group a pattern's heading names.
#include "symmetry/symbolshow.h"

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
