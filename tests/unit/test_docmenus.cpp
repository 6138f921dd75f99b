// The frames' command tables, the export command and the page-setup margins.
#include "files/docmenus.h"

#include "test_structure_fixture.h"

#include "framework/pagemargins.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the frames' menu tables against each other and against the lookups built on them, then
// runs exports and converts page margins. The fixture's scripted interface sui answers the dialogs
// from queues filled beforehand and records what was shown, so replies must be pushed before
// runexport is called. The tests also set and read the shared records bc and wxgen directly.
class DocMenusTest : public StructureTest {};

TEST_F(DocMenusTest, EveryCommandIdIsUsedOnce)
{
    // One set serves all three tables, so an id repeated in another menu fails just as one
    // repeated within its own.
    std::set<int> ids;
    for (const ImportItem& it : importitems) EXPECT_TRUE(ids.insert(it.id).second) << it.label;
    for (const ExportItem& it : exportitems) EXPECT_TRUE(ids.insert(it.id).second) << it.label;
    for (const WindowItem& it : windowitems) EXPECT_TRUE(ids.insert(it.id).second) << it.label;
    EXPECT_EQ(ids.size(), static_cast<size_t>(NIMPORTITEMS + NEXPORTITEMS + NWINDOWITEMS));
    // Formats 17 and 22 to 26 have no Import item.
    for (const ImportItem& it : importitems) EXPECT_TRUE(it.format != 17 && it.format < 22) << it.label;
}

TEST_F(DocMenusTest, WindowItemsInMenuOrderWithTheirChildren)
{
    // Menu order is not numeric order: 18810 follows 18805. Moving a row in the table means moving
    // it here too.
    const int ids[NWINDOWITEMS] = {18804, 18805, 18810, 18812, 18806, 18808, 18811, 18813, 18807, 18809};
    for (int i = 0; i < NWINDOWITEMS; ++i) EXPECT_EQ(windowitems[i].id, ids[i]) << i;
    // -1 marks an item that is in the table but has no child window; -2, below, an id that is not
    // in the table.
    EXPECT_EQ(windowchild(18804), -1);
    EXPECT_EQ(windowchild(18805), CHILD_TRANSTEXT);
    EXPECT_EQ(windowchild(18807), CHILD_POWTEXT1);
    EXPECT_EQ(windowchild(18813), CHILD_PRECESS1);
    EXPECT_EQ(windowchild(18803), -2);
}

TEST_F(DocMenusTest, EachChildWindowShowsTheStructureOfItsWindowItem)
{
    // The Window items name the structure of each window: "Old Atoms" the input structure,
    // "New Atoms" and the transformed-data window the transformed one.
    int seen = 0;
    for (const WindowItem& w : windowitems) {
        if (w.child < 0) continue;
        ++seen;
        const std::string label = w.label;
        const int want = label.find("Old Atoms") != std::string::npos ? 0 : 1;
        EXPECT_EQ(childstructure(w.child), want) << label;
    }
    // Catches a child window that no menu item opens, which the loop alone would pass over.
    EXPECT_EQ(seen, NCHILD);
    EXPECT_EQ(childstructure(-1), -1);
    EXPECT_EQ(childstructure(NCHILD), -1);
}

TEST_F(DocMenusTest, ExportRows)
{
    struct Case { int id; bool runs; bool check; bool note; const char* note_; };
    const Case cases[] = {
        {18877, false, false, false, "CCDC FDAT does nothing"},
        {18879, true, false, false, "ORTEP: no symbol derivation, no note"},
        {18871, true, true, true, "SHELX: derivation and the refinement note"},
        {18872, true, true, false, "CIF: derivation, no note"},
    };
    for (const Case& c : cases) {
        const ExportItem* it = exportitem(c.id);
        ASSERT_NE(it, nullptr) << c.note_;
        EXPECT_EQ(it->check, c.check) << c.note_;
        // Without this, a refinement note from the row before would still count as shown.
        sui.clear();
        sui.files.push_back("");   // the writer's file choice cancelled
        bc.irec = 0;
        // True means the export was started, not that a file was written: the file choice is
        // cancelled in every row.
        EXPECT_EQ(runexport(*it, nullptr), c.runs) << c.note_;
        EXPECT_EQ(sui.shown(refinementnote), c.note) << c.note_;
        if (!c.runs) {
            EXPECT_TRUE(sui.events.empty()) << c.note_;
        }
    }
}

TEST_F(DocMenusTest, CancelledExportLeavesTheSelectorAndTakesNoValues)
{
    // Static, so the lambdas can count in it without a capture; the assignment below resets it if
    // the test runs again in the same process.
    static int taken = 0;
    taken = 0;
    bc.irec = 0;
    ScriptedUi::ExportReply r;
    r.result = UI_CANCEL;
    sui.exportReplies.push_back(r);
    EXPECT_FALSE(runexport(*exportitem(18872), [] { ++taken; return true; }));
    EXPECT_EQ(bc.irec, 0);
    EXPECT_EQ(taken, 0);

    // Confirmed: the values are taken and the chosen structure becomes the current one.
    bc.irec = 1;
    // irec starts at 1 here so that the change to the chosen 0 can be seen.
    r.result = UI_OK;
    r.choice = 0;
    sui.exportReplies.push_back(r);
    sui.files.push_back("");
    EXPECT_TRUE(runexport(*exportitem(18872), [] { ++taken; return true; }));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(bc.irec, 0);
}

TEST_F(DocMenusTest, MarginsInWholeMillimetres)
{
    struct Case { double in; int mm; };
    // Rounds to nearest, halves aside: 1.1 in is 27.94 mm, so 28, where cutting off would give 27.
    // -0.5 in is -12.7 mm, so -13; adding a half and cutting off would give -12.
    const Case cases[] = {{1.1, 28}, {0.5, 13}, {0.0, 0}, {-0.5, -13}, {0.1, 3}};
    for (const Case& c : cases) EXPECT_EQ(inchtomm(c.in), c.mm) << c.in;

    wxgen.mtop = 1.1;
    wxgen.mleft = wxgen.mright = wxgen.mbottom = 0.5;
    const MarginsMM m = marginsmm();
    EXPECT_EQ(m.top, 28);
    EXPECT_EQ(m.left, 13);
    // The round trip does not restore the inches: 1.1 becomes 28 mm and comes back as about
    // 1.1024.
    setmarginsmm(m);   // a Page Setup closed with Cancel still rounds them
    EXPECT_DOUBLE_EQ(wxgen.mtop, 28 / 25.4);
    EXPECT_DOUBLE_EQ(wxgen.mright, 13 / 25.4);
}

}  // namespace
