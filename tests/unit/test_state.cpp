// Start-up defaults of the program-wide state and the job-state block that later code reads.
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Starts the program's state from zero, as before main, and runs the start-up defaults.
void freshstart(void (*loader)() = nullptr)
{
    deleteinp();
    memset(static_cast<void*>(&wxgen), 0, sizeof wxgen);
    memset(static_cast<void*>(&bc), 0, sizeof bc);
    initapp_loadsettings = loader;
    geninit();
    initapp();
    initapp_loadsettings = nullptr;
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override { freshstart(); }
    void TearDown() override { deleteinp(); }
};

} // namespace

TEST_F(StartUp, NoSavedSettings)
{
    EXPECT_EQ(wxgen.initpos.x, 10);
    EXPECT_EQ(wxgen.initpos.y, 10);
    EXPECT_EQ(wxgen.initpos.width, 500);
    EXPECT_EQ(wxgen.initpos.height, 400);
    EXPECT_STREQ(bc.fmtnum, "%10.6f");
    EXPECT_STREQ(bc.fmtnumsp, " %10.6f");
    EXPECT_EQ(bc.ndec, 6);
    EXPECT_EQ(wxgen.outset.prndpi, 300.0);
    EXPECT_EQ(wxgen.outset.workdpi, 300.0);
    EXPECT_EQ(wxgen.outset.drawres, 96.0);
    EXPECT_STREQ(wxgen.appname, "VELDRIX");
    EXPECT_STREQ(wxgen.verstr, "VELDRIX V2.0.1 ");   // trailing blank belongs to it
    EXPECT_EQ(wxgen.dlgborder, 4);
    EXPECT_EQ(wxgen.dlgfontpt, 9);
    // mainpos is still zero when initprog copies it, so every child rectangle is zero.
    for (const _winpos& w : bc.winrect) {
        EXPECT_EQ(w.x, 0);
        EXPECT_EQ(w.width, 0);
    }
}

TEST_F(StartUp, ImportChoiceHas22EntriesWithoutFormat17)
{
    ASSERT_EQ(wxgen.nimplist, 22);
    EXPECT_STREQ(wxgen.implist[0], "Free-Form .INP");
    EXPECT_EQ(wxgen.implistno[0], 0);
    EXPECT_STREQ(wxgen.implist[9], "ICSD - FINDIT");   // FINDIT sits among the ICSD entries
    EXPECT_EQ(wxgen.implistno[9], 19);
    EXPECT_STREQ(wxgen.implist[21], "IZA zeolites");
    EXPECT_EQ(wxgen.implistno[21], 22);
    for (int i = 0; i < wxgen.nimplist; ++i) EXPECT_NE(wxgen.implistno[i], 17) << i;
}

TEST_F(StartUp, ImportFormatTables)
{
    struct Case { int fmt; const char* name; const char* ext; };
    const Case cases[] = {
        {0, "FreeForm (.INP)", ".inp"},
        {6, "ICSD-RETRIEVE", ".ret"},
        {8, "ICSD-Original", ".ret"},     // shares .ret with format 6
        {17, "MELQORZ (.MOT)", ".mot"},
        {20, "Zorvik QUARN", ".inp"},
        {22, "IZA (zeolites)", ".iza"},
        {25, "ADF .ADF", ".adf"},        // last slot
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(wxgen.impnames[c.fmt], c.name);
        EXPECT_STREQ(wxgen.impext[c.fmt], c.ext);
    }
    EXPECT_DOUBLE_EQ(wxgen.tolpos, 0.0005);
    EXPECT_EQ(wxgen.degrad, M_PI / 180.0);
    EXPECT_EQ(wxgen.beep, 1);
}

TEST_F(StartUp, FontRecords)
{
    // The text font keeps its face; the size is made positive by initapp.
    EXPECT_STREQ(wxgen.txtlet.face, "lucidux mono");
    EXPECT_EQ(wxgen.txtlet.size, 10);
    EXPECT_EQ(wxgen.txtlet.weight, 40);
    // The diffraction font is a copy of it with face "times".
    EXPECT_STREQ(bc.diffont.face, "times");
    EXPECT_EQ(bc.diffont.size, 10);
    EXPECT_EQ(bc.diffont.weight, 40);
}

TEST_F(StartUp, JobDefaults)
{
    EXPECT_EQ(bc.nshxign, 67);
    EXPECT_STREQ(bc.shxign[0], "ZERR");
    EXPECT_STREQ(bc.shxign[20], "REM");
    EXPECT_STREQ(bc.shxign[66], "$H");
    EXPECT_STREQ(bc.shxign[67], "");
    EXPECT_DOUBLE_EQ(bc.bondd1, 2.6);
    EXPECT_DOUBLE_EQ(bc.bondd2, 3.6);
    EXPECT_DOUBLE_EQ(bc.bondda, 2.6);
    EXPECT_DOUBLE_EQ(bc.atomtol, 0.4);
    EXPECT_DOUBLE_EQ(bc.symtol, 2e-5);
    EXPECT_EQ(bc.maxsym, 192);
    EXPECT_EQ(bc.maxdset, 100);
    EXPECT_EQ(bc.applymode, 2);
    EXPECT_EQ(bc.hklcol[0], 1);
    EXPECT_EQ(bc.hklcol[2], 3);
    EXPECT_STREQ(bc.psfontname, "Times-Roman");
    EXPECT_DOUBLE_EQ(bc.lambda1, 1.5418);
    EXPECT_EQ(bc.target, 4);
    EXPECT_EQ(bc.prerad, 5);
    EXPECT_DOUBLE_EQ(bc.deginch, 8.0);
    EXPECT_DOUBLE_EQ(bc.nlambda, 0.0);
    EXPECT_EQ(wxgen.imptypesrc, 1) << "atom types from the files' type symbols";
}

TEST_F(StartUp, OutputDefaults)
{
    const _outset& o = wxgen.outset;
    EXPECT_EQ(o.frameunit, 1);
    EXPECT_EQ(o.rastype, 1);
    EXPECT_DOUBLE_EQ(o.psdpi, 300.0);
    EXPECT_DOUBLE_EQ(o.pswidth, 4.0);
    EXPECT_DOUBLE_EQ(o.paperw, 8.5);
    EXPECT_DOUBLE_EQ(o.paperh, 11.0);
    EXPECT_DOUBLE_EQ(o.marginx, 0.25);
    EXPECT_DOUBLE_EQ(o.marginy, 0.5);
    EXPECT_DOUBLE_EQ(o.rasdpu, 72.0);
    EXPECT_DOUBLE_EQ(o.cmperinch, 2.54);
    EXPECT_STREQ(o.unitlab, "in.");
    // The custom transfer table starts as the identity, ends included.
    EXPECT_DOUBLE_EQ(o.transfer[0], 0.0);
    EXPECT_DOUBLE_EQ(o.transfer[5], 0.5);
    EXPECT_DOUBLE_EQ(o.transfer[10], 1.0);
}

namespace {
void loadsome()
{
    // What a settings reader does: its values must survive the rest of initapp.
    bc.ndec = 3;
    bc.diffont.size = -12;
    wxgen.txtlet.size = 4;
    wxgen.initpos.x = 77;
    wxgen.imptypesrc = 0;   // a saved "Label"
}
void loadbaddecimals() { bc.ndec = -5; }
}

TEST(StartUpLoaded, SettingsOverrideAndAreCorrected)
{
    freshstart(loadsome);
    // Three decimals, taken by an earlier version, are fewer than the setting takes now: the
    // least it takes.
    EXPECT_STREQ(bc.fmtnum, "%8.4f");
    EXPECT_STREQ(bc.fmtnumsp, " %8.4f");
    EXPECT_EQ(bc.ndec, 4) << "and it is saved so";
    EXPECT_EQ(bc.diffont.size, 12);    // made positive after loading
    EXPECT_EQ(wxgen.txtlet.size, 6);   // at least 6
    EXPECT_EQ(wxgen.initpos.x, 77);
    EXPECT_EQ(wxgen.imptypesrc, 0) << "the user's choice stays over the default";
    EXPECT_EQ(wxgen.outset.drawres, 96.0);
    deleteinp();
}

TEST(StartUpLoaded, NegativeDecimalsStillGiveAValidFormat)
{
    freshstart(loadbaddecimals);
    EXPECT_STREQ(bc.fmtnum, "%8.4f");
    deleteinp();
}

TEST(StartUpLoaded, InitprogEmptiesStructureData)
{
    freshstart();
    int cap = 0;
    inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 5));
    bc.inatcap = cap;
    bc.inatcnt = 3;
    symm[0].nsym = 4;
    symm[1].symopt = 1;
    initprog();
    EXPECT_EQ(inat[0], nullptr);
    EXPECT_EQ(bc.inatcnt, 0);
    EXPECT_EQ(bc.inatcap, 0);
    EXPECT_EQ(symm[0].nsym, 0);
    EXPECT_EQ(symm[1].symopt, 0);
}
