// The layer-expansion dialog's OK: settings stored and the structure expanded, or a refused
// input reported with settings and structure left as they were.
#include "structure/expandedit.h"
#include "structure/expand.h"

#include "test_structure_fixture.h"

namespace {

class ExpandEdit : public StructureTest {
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 4, 5, 6, 90, 90, 90);
        addsite("A", 1, 0.1, 0.2, 0.25);
        expfac = 2.0;
        iexpand = 2;
        nxdiv = 1;
        atzero = true;
        toler = 0.0001;
    }
};

}  // namespace

TEST_F(ExpandEdit, OkStoresTheSettingsAndExpands)
{
    _expandfields f = expandopen();
    EXPECT_DOUBLE_EQ(f.factor, 2.0);
    EXPECT_EQ(f.axis, 2);
    f.factor = 3.0;
    f.axis = 0;
    f.atzero = false;
    ASSERT_EQ(expandapply(f), 1);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 12.0);
    EXPECT_NEAR(inat[0][0].xyz[0], 0.1 / 3, 1e-12) << "slab 0 to 1/2 centred at 0";
    const _expandfields again = expandopen();
    EXPECT_DOUBLE_EQ(again.factor, 3.0);
    EXPECT_EQ(again.axis, 0);
    EXPECT_FALSE(again.atzero);
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(ExpandEdit, RefusedInputIsReported)
{
    struct Case { double factor; int axis; const char* message; };
    const Case cases[] = {
        {0.0, 2, "Expansion factor must be greater than 0 - nothing expanded"},
        {-2.0, 2, "Expansion factor must be greater than 0 - nothing expanded"},
        {2.0, 3, "Expansion axis must be a, b or c - nothing expanded"},
        {2.0, -1, "Expansion axis must be a, b or c - nothing expanded"},
    };
    for (const Case& c : cases) {
        sui.clear();
        _expandfields f = expandopen();
        f.factor = c.factor;
        f.axis = c.axis;
        f.planes = 4;
        EXPECT_EQ(expandapply(f), 0);
        EXPECT_EQ(sui.texts(), std::vector<std::string>{c.message});
        EXPECT_DOUBLE_EQ(expfac, 2.0) << "settings keep their earlier values";
        EXPECT_EQ(iexpand, 2);
        EXPECT_EQ(nxdiv, 1);
        EXPECT_DOUBLE_EQ(symm[0].cell[2], 6.0);
        EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], 0.25);
    }
}
