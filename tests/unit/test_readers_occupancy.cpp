// Sites whose file gives no occupancy (a row that ends before it, a blank field) are whole
// sites, in every reader that reads occupancies, and stay so through a save and a reopen.
#include "test_readers_fixture.h"

#include "files/vlxfile.h"   // rdfile, writevlxto

#include <cmath>

namespace {

// The text of a fixture under tests/data/import with one line replaced.
std::string fixturewith(const char* rel, const std::string& line, const std::string& by)
{
    std::string text = readWholeFile(sourcePath(std::string("tests/data/import/") + rel));
    const size_t at = text.find(line);
    if (at == std::string::npos) return "";
    return text.replace(at, line.size(), by);
}

class NoOccupancy : public ReaderTest {};

} // namespace

TEST_F(NoOccupancy, SitesWithoutOccupancyAreWhole)
{
    struct Case {
        int format;
        std::string text;
        int site;         // 0-based
        double sof;       // of its first occupant
        const char* note;
    };
    const std::string iza = "Framework without crystal data\nMaterial name: Test\nAtomic coordinates\n"
                            " Si1 Si 0.1 0.2 0.3 0.5 0.5\n O1 O 0.3 0.2 0.1\n";
    // P 21/c: the inversion centre at 1/2 0 0 is a special position of 2 of the group's 4.
    const std::string shelx = "TITL occupancies\nCELL 0.71073 7.1 8.2 9.3 90 105.5 90\nLATT 1\n"
                              "SYMM -X, 0.5+Y, 0.5-Z\nSFAC C N O\n"
                              "C1 1 0.1234 0.2345 0.3456\n"
                              "N1 2 0.5 0.0 0.0\n"
                              "O1 3 0.0 0.5 0.0 10.25 0.02\n"
                              "HKLF 4\nEND\n";
    const Case cases[] = {
        {22, iza, 1, 1.0, "IZA row with label, type and coordinates only"},
        {22, iza, 0, 0.5, "IZA row with its occupancy"},
        {2, shelx, 0, 1.0, "SHELX atom without an occupancy on a general position"},
        {2, shelx, 1, 1.0, "SHELX atom without an occupancy on an inversion centre: whole, not 2"},
        {2, shelx, 2, 0.5, "SHELX occupancy 0.25 given on the inversion centre: half the site"},
        // The DBWS occupancy is the fifth number (columns 49-56), given against the group's 6
        // positions of P 32 2 1; Si1 at x 0 0 is on a general position.
        {4,
         fixturewith("dbws/old_9002.dbw", "Si1     3 SI+4   0.46970 0.00000 0.00000 0.50000 0.50000",
                     "Si1     3 SI+4   0.46970 0.00000 0.00000 0.50000"),
         0, 1.0, "DBWS atom line ending before its occupancy"},
        {4,
         fixturewith("dbws/old_9002.dbw", "Si1     3 SI+4   0.46970 0.00000 0.00000 0.50000 0.50000",
                     "Si1     3 SI+4   0.46970 0.00000 0.00000 0.50000        "),
         0, 1.0, "DBWS blank occupancy field"},
        {4, readWholeFile(sourcePath("tests/data/import/dbws/old_9002.dbw")), 0, 0.5,
         "DBWS occupancy 0.5 given on a general position"},
        {14,
         fixturewith("fullprof/rutile.pcr", "Ti     TI    0.00000  0.00000  0.00000  0.40000   0.12500   0   0   0    0",
                     "Ti     TI    0.00000  0.00000  0.00000  0.40000"),
         0, 1.0, "FULLPROF atom line ending before its occupancy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ASSERT_FALSE(c.text.empty()) << "the fixture line was not found";
        ASSERT_EQ(import(c.format, c.text), 1) << (sui.texts().empty() ? "" : sui.texts().back());
        ASSERT_GT(bc.inatcnt, c.site);
        EXPECT_NEAR(atom(c.site).sub[0].sof, c.sof, 1e-9);
        // Saved and opened again: the same occupancy.
        const std::string saved = dir + "/saved.vlx";
        ASSERT_TRUE(writevlxto(saved.c_str()));
        deleteinp();
        ASSERT_EQ(rdfile(saved.c_str()), 1);
        ASSERT_GT(bc.inatcnt, c.site);
        EXPECT_NEAR(atom(c.site).sub[0].sof, c.sof, 1e-9) << "after a save and reopen";
    }
}
