// MELQORZ .mqz import: the keyword records into the summary, operators without blanks, the
// version check, the Cartesian-symmetry record, short records, and the dialog steps.
#include "files/readmqz.h"
#include "framework/angles.h"
#include "test_readers_fixture.h"

#include <cmath>

namespace {

// Checks the MELQORZ import under code 18, from stored files and from short texts made of a common
// head plus the records of one case. Results are read from bc, symm[0] and atom(), messages from
// sui. The last test calls qmelqor itself and feeds its dialogs from the scripted replies queued
// in sui, so each reply must be queued before the call that uses it.
class Mqz : public ReaderTest {};

// A complete start of a file: title, version and cell, with the angles in radians. The cases
// append only the records they are about, so a failure comes from those.
const char* const head = "Title\nVERS 1.0\nCELL 5.0 5.0 5.0 1.5707963268 1.5707963268 1.5707963268\n";

}  // namespace

TEST_F(Mqz, CubicFile)
{
    ASSERT_EQ(importdata(18, "mqz/cubic.mqz"), 1);
    EXPECT_STREQ(bc.title, "Perovskite normal modes");
    // The comparison has no tolerance. A card value such as 1.5707963268 is about 5e-12 off pi/2,
    // so plain conversion would miss 90 by about 3e-10 degrees.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(todegrees(symm[0].cell[3 + k]), 90.0) << "pi/2 is a right angle";
    EXPECT_DOUBLE_EQ(symm[0].cell[1], 3.905);
    EXPECT_STREQ(symm[0].hmsym, "P m -3 m");
    EXPECT_EQ(symm[0].sgnum, 221);
    EXPECT_EQ(symm[0].axsys, 7);
    ASSERT_EQ(bc.inatcnt, 3);
    EXPECT_STREQ(atom(1).label, "Ti1");
    EXPECT_EQ(atom(1).itype, 22);
    EXPECT_DOUBLE_EQ(atom(1).xyz[2], 0.5);
    EXPECT_EQ(atom(1).itf, -1);
    EXPECT_DOUBLE_EQ(atom(1).sub[0].sof, 1.0);
    EXPECT_TRUE(sui.texts().empty());
}

TEST_F(Mqz, Records)
{
    // Operator texts lose every blank.
    ASSERT_EQ(importdata(18, "mqz/opers.mqz"), 1);
    ASSERT_EQ(symm[0].nsym, 4);
    EXPECT_STREQ(symm[0].symline[3], "1/2-x,1/2+y,-z");
    EXPECT_EQ(symm[0].sgnum, 18);

    struct Case {
        const char* records;
        const char* message;   // "" none
        int result;
        const char* note;
    };
    // Items are counted with the keyword: "ATTY" alone is one item and fails, "ATTY 1" is two and
    // passes.
    const Case cases[] = {
        {"ATOM\n", "File read error: ATOM", 0, "an atom record with only its keyword"},
        {"CELL\n", "File read error: CELL", 0, "a cell record with only its keyword"},
        {"FLG2\n", "File read error: FLG2", 0, "FLG2 with only its keyword"},
        {"SYM1\n", "File read error: SYM1", 0, "SYM1 with only its keyword"},
        {"SSTR\n", "File read error: SSTR", 0, "SSTR with only its keyword"},
        {"LATT\n", "File read error: LATT", 0, "LATT with only its keyword"},
        {"ATTY\n", "File read error: ATTY", 0, "ATTY with only its keyword"},
        {"FLG1\nCON2\nPFLG\n", "", 1, "records passed over whatever they hold"},
        {"ATTY 1\n", "", 1, "two items are enough"},
        {"SSTR Oh\n", "", 1, "SSTR with two items"},
        {"LATT 1 0 0\nATOM 1 C1 6 0 0 0\n", "This structure is drawn by QUARN as a polymer or molecule - may not be suitable as a crystal", 1,
         "a polymer flag"},
        {"CFTT  cart.sym\n 1 2\nATOM 1 C1 6 0 0 0\n", "", 1, "two integers after CFTT"},
        {"CFTT  cart.sym\nnone\nATOM 1 C1 6 0 0 0\n", "Error reading Cartesian symmetry matrices", 1, "no integers after CFTT"},
        {"vers 1.0\nVERSION\n", "", 1, "keywords compared with case: vers is ignored"},
        {"ATOM 1 VeryLongLabel 6 0.1 0.2 0.3\n", "", 1, "label cut to six characters"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import(18, std::string(head) + c.records), c.result) << c.note;
        if (c.message[0]) EXPECT_TRUE(sui.shown(c.message)) << c.note;
        else EXPECT_FALSE(sui.shown("File read error: ")) << c.note;
    }
    // Reads what the last case of the table left behind, so the VeryLongLabel case must stay last.
    EXPECT_STREQ(atom(0).label, "VeryLo");
}

TEST_F(Mqz, Refused)
{
    EXPECT_EQ(importdata(18, "mqz/noversion.mqz"), 0);
    EXPECT_TRUE(sui.shown("Not a valid .MQZ file"));
    EXPECT_EQ(import(18, ""), 0);
    EXPECT_TRUE(sui.shown("File read error: "));
    // The length 6 keeps the zero byte in the string; without it the text would end before that
    // byte.
    EXPECT_EQ(import(18, std::string("\x01\x02\x00zz\n", 6) + std::string(3000, 'V') + "\n"), 0);
    EXPECT_TRUE(sui.shown("Import stopped: the import file holds binary data, not text"));
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Mqz, CartesianSymmetry)
{
    ASSERT_EQ(importdata(18, "mqz/cartesian.mqz"), 1);
    EXPECT_TRUE(sui.shown("Error reading Cartesian symmetry matrices"));
    EXPECT_TRUE(sui.shown("This file uses Cartesian symmetry, from the file symmetry.cft - this symmetry will be ignored"));
    EXPECT_EQ(bc.inatcnt, 1);
}

TEST_F(Mqz, DialogSteps)
{
    const std::string path = sourcePath("tests/data/import/mqz/cubic.mqz");
    ScriptedUi::ImportReply cancel;
    cancel.ok = false;
    sui.importReplies.push_back(cancel);
    EXPECT_EQ(qmelqor(0), 0) << "options cancelled";
    // An empty file name stands for a cancelled file dialog. The cancelled options reply was used
    // up by the first call, so this call gets as far as the file dialog.
    sui.files.push_back("");
    EXPECT_EQ(qmelqor(0), 0) << "file dialog cancelled";
    sui.files.push_back(path);
    EXPECT_EQ(qmelqor(0), 1);
    EXPECT_STREQ(wxgen.imppath, path.c_str());
    EXPECT_EQ(bc.inatcnt, 3);
    EXPECT_EQ(limpfile, nullptr);
}
