// ORTEP import: cell as angles or cosines, symmetry cards to the end flag, the two atom cards
// with coordinate kinds and form codes, and files that end early or hold too many cards.
#include "files/readortep.h"
#include "test_readers_fixture.h"

#include <cmath>

namespace {

class Ortep : public ReaderTest {};

// One symmetry card: per row the translation and the rotation row.
std::string symcard(bool last, const double t[3], const int r[3][3])
{
    std::string s;
    char buf[64];
    for (int i = 0; i < 3; ++i) {
        snprintf(buf, sizeof buf, "%1s%14.8f%3d%3d%3d", i == 0 && last ? "1" : " ", t[i], r[i][0], r[i][1], r[i][2]);
        s += buf;
    }
    return s + "\n";
}

const double zero[3] = {0, 0, 0};
const int identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

std::string atomcards(const char* label, double x, double y, double z, const char* kind, const double t[6], double form,
                      bool last)
{
    char buf[200];
    snprintf(buf, sizeof buf, "%-6.6s   %9.6f%9.6f%9.6f%9.6f%9.6f%s\n%1s%8.6f%9.6f%9.6f%9.6f%9.6f%9.6f%9.0f\n", label, 0.0,
             0.0, x, y, z, kind, last ? "1" : " ", t[0], t[1], t[2], t[3], t[4], t[5], form);
    return buf;
}

}  // namespace

TEST_F(Ortep, MonoclinicFile)
{
    ASSERT_EQ(importdata(9, "ortep/monoclinic.ort"), 1);
    EXPECT_STREQ(bc.title, "Monoclinic test structure");
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 5.0);
    EXPECT_NEAR(angle(1), 100.0, 1e-6);
    EXPECT_EQ(symm[0].sgnum, 14) << "named from the four operators";
    ASSERT_EQ(bc.inatcnt, 3);

    struct Case {
        const char* label;
        double x, y, z;
        int itf;
        double tiso, t11;
        const char* note;
    };
    const Case cases[] = {
        {"Si1", 0.1, 0.2, 0.3, 8, 0.0, 0.011, "form 8 keeps six U values, no isotropic value"},
        {"O1", 0.25, 0.75, 0.5, 6, 1.5, 1.5, "blank in the name removed; form 6 copies B"},
        {"C1", 0.5, 0.5, 0.2, 0, 0.0, 1.0, "kind 2: lengths divided by a, b, c"},
    };
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const _atrec& a = atom(i);
        EXPECT_STREQ(a.label, c.label) << c.note;
        EXPECT_STREQ(a.sub[0].label, c.label) << c.note;
        EXPECT_DOUBLE_EQ(a.sub[0].sof, 1.0) << c.note;
        EXPECT_EQ(a.sub[0].iorig, i + 1) << c.note;
        EXPECT_NEAR(a.xyz[0], c.x, 1e-9) << c.note;
        EXPECT_NEAR(a.xyz[1], c.y, 1e-9) << c.note;
        EXPECT_NEAR(a.xyz[2], c.z, 1e-9) << c.note;
        EXPECT_EQ(a.itf, c.itf) << c.note;
        EXPECT_DOUBLE_EQ(a.tiso, c.tiso) << c.note;
        EXPECT_DOUBLE_EQ(a.taniso[0], c.t11) << c.note;
    }
    EXPECT_DOUBLE_EQ(atom(0).taniso[5], 0.003);
    EXPECT_FALSE(sui.shown("EOF or other error reading coordinates"));
}

TEST_F(Ortep, CellCards)
{
    const double t[6] = {1, 0, 0, 0, 0, 0};
    struct Case {
        const char* cell;
        double al, be, ga;
        const char* note;
    };
    const Case cases[] = {
        {"  5.43000  5.43000  5.43000  0.00000  0.00000  0.00000", 90, 90, 90, "cosines 0"},
        {"  5.43000  5.43000  5.43000 90.00000 90.00000 90.00000", 90, 90, 90, "degrees"},
        {"  3.00000  3.00000  5.00000  0.00000  0.00000 -0.50000", 90, 90, 120, "cosine -0.5 is 120 degrees"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("Cell\n") + c.cell + "\n" + symcard(true, zero, identity)
            + atomcards("Fe1", 0, 0, 0, "", t, 6, true);
        ASSERT_EQ(import(9, text), 1) << c.note;
        EXPECT_NEAR(angle(0), c.al, 1e-6) << c.note;
        EXPECT_NEAR(angle(1), c.be, 1e-6) << c.note;
        EXPECT_NEAR(angle(2), c.ga, 1e-6) << c.note;
    }
    // Cosines beyond 1 give no angle: the import is refused.
    {
        const std::string text = std::string("Cell\n") + "  3.00000  3.00000  5.00000  0.50000  1.50000 -3.00000\n"
            + symcard(true, zero, identity) + atomcards("Fe1", 0, 0, 0, "", t, 6, true);
        sui.clear();
        EXPECT_EQ(import(9, text), 0);
        EXPECT_TRUE(sui.shown("Import stopped: the cell angles 60 0 180 form no cell in line 2 of the import file"))
            << sui.texts().back();
    }
    ASSERT_EQ(symm[0].nsym, 1);
}

TEST_F(Ortep, AtomCards)
{
    const std::string head = "Atoms\n  5.00000  5.00000  5.00000 90.00000 90.00000 90.00000\n" + symcard(true, zero, identity);
    const double t[6] = {0.5, 0.6, 0.7, 0.01, 0.02, 0.03};
    struct Case {
        const char* kind;   // coordinate-kind field (empty: none)
        double form;
        double x;           // from 2.5 in the card
        int itf;
        double tiso;
        const char* note;
    };
    const Case cases[] = {
        {"", 8, 2.5, 8, 0.0, "no kind field: fractional"},
        {"        0", 6, 2.5, 6, 0.5, "kind 0"},
        {"      4.5", 7, 2.5, 7, 0.5, "kind 4.5: fractional; form 7 copies the first value"},
        {"        1", 0, 0.5, 0, 0.0, "kind 1: lengths"},
        {"       -1", 5, 0.5, 5, 0.0, "kind -1: lengths"},
        {"        2", 99, 0.5, -1, 0.0, "a form number the program does not know: none"},
        {"        0", -7.9, 2.5, -1, 0.0, "negative form number: none"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(import(9, head + atomcards("Q1", 2.5, 0, 0, c.kind, t, c.form, true)), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        EXPECT_NEAR(atom(0).xyz[0], c.x, 1e-9) << c.note;
        EXPECT_EQ(atom(0).itf, c.itf) << c.note;
        EXPECT_DOUBLE_EQ(atom(0).tiso, c.tiso) << c.note;
    }
}

TEST_F(Ortep, EarlyEndsAndLimits)
{
    const std::string cell = "  5.00000  5.00000  5.00000 90.00000 90.00000 90.00000\n";
    const double t[6] = {1, 0, 0, 0, 0, 0};

    EXPECT_EQ(import(9, ""), 0);
    EXPECT_TRUE(sui.shown("Error reading ORTEP file"));
    EXPECT_EQ(sui.events[0].caption, "Error");

    // The file ends among the symmetry cards: the operators read so far, nothing repeated.
    ASSERT_EQ(importdata(9, "ortep/truncated_sym.ort"), 1);
    EXPECT_EQ(symm[0].nsym, 2);
    EXPECT_TRUE(sui.shown("EOF or other error reading coordinates"));
    EXPECT_TRUE(sui.shown("No atoms found in import file"));
    EXPECT_FALSE(sui.shown("Too many symmetry lines"));

    // The atom list ends before the end flag: the atoms read so far are imported.
    ASSERT_EQ(importdata(9, "ortep/no_end_flag.ort"), 1);
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_TRUE(sui.shown("EOF or other error reading coordinates"));

    // 193 cards without an end flag: the first 192 are operators, the 193rd is atom card 1.
    // (Identities: lines that form no group would end the import.)
    std::string many = "Many\n" + cell;
    for (int i = 0; i < 192; ++i) many += symcard(false, zero, identity);
    many += atomcards("Na1", 0.1, 0.2, 0.3, "", t, 6, true);
    ASSERT_EQ(import(9, many), 1);
    EXPECT_TRUE(sui.shown("Too many symmetry lines"));
    EXPECT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(atom(0).label, "Na1");

    // A title of binary junk: refused before reading; a line of 1000 characters never overruns
    // anything.
    std::string junk("\x01\xff\x00\x7f", 4);
    junk += std::string(1000, '9') + "\n" + cell + symcard(true, zero, identity);
    ASSERT_EQ(import(9, junk), 0);
    EXPECT_TRUE(sui.shown("Import stopped: the import file holds binary data, not text"));
    EXPECT_LE(strlen(bc.title), 80u);
}
