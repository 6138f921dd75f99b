// The layouts of one line per site (Free-Form, ICSD CANSND, ORTEP, Zorvik QUARN) on mixed and
// partial sites: a site their readers cannot give back is named in a question before anything is
// written, a site of whole occupants is written so that it reads back whole; CANSND labels keep
// their element; and a saved document keeps an empty site and a label cut before a character.
#include "test_export_layouts_fixture.h"

#include "files/importback.h"      // limpfile
#include "files/importformats.h"   // switchimport
#include "files/vlxfile.h"
#include "framework/modelutil.h"   // deleteinp
#include "structure/atoms.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Fe 0.7 and Mn 0.3 on one site through free variable 2, beside a whole oxygen (P1).
const char* const SHELX_FEMN =
    "TITL FeMn\n"
    "CELL 0.71073 5.0 5.0 5.0 90 90 90\n"
    "LATT -1\n"
    "SFAC Fe Mn O\n"
    "FVAR 1.0 0.7\n"
    "Fe1 1 0.1 0.2 0.3 21.0 0.01\n"
    "Mn1 2 0.1 0.2 0.3 -21.0 0.01\n"
    "O1 3 0.5 0.5 0.5 11.0 0.02\n"
    "END\n";

// Ni 0.5 and Fe 0.5 on one site, beside a whole oxygen (P1).
const char* const CIF_NIFE =
    "data_NiFe\n"
    "_cell_length_a 3.6\n_cell_length_b 3.6\n_cell_length_c 3.6\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_occupancy\n"
    "Ni1 Ni 0 0 0 0.5\n"
    "Fe1 Fe 0 0 0 0.5\n"
    "O1 O 0.5 0.5 0.5 1\n";

struct SiteWriter {
    const char* layout;   // as the question names it
    void (*writer)();
    int fmt;              // the import format that reads the file back
};

const SiteWriter sitewriters[] = {
    {"Free-Form", writeinp, 0},
    {"ICSD CANSND", wcansnd, 7},
    {"ORTEP", wortep, 9},
    {"Zorvik QUARN", wzorvik, 20},
};

class ExportSites : public ExportLayout {
protected:
    bool importtext(const std::string& text, int fmt, const char* name)
    {
        const std::string p = dir + "/" + name;
        if (!writeWholeFile(p, text)) return false;
        return importfile(p, fmt);
    }

    std::vector<std::string> questions() const
    {
        std::vector<std::string> out;
        for (const auto& e : sui.events)
            if (e.kind == "ask") out.push_back(e.text);
        return out;
    }
};

// A mixed site from SHELX (free variable) and from CIF: each layout names the site, its
// occupants and what it reads back as, writes nothing on No, and on Yes writes what it said.
TEST_F(ExportSites, MixedSitesAreNamedBeforeAnythingIsWritten)
{
    struct Source {
        const char* text;
        int fmt;
        const char* name;
        const char* site;   // the site as the question names it
        int backtype;       // the element it reads back as
    };
    const Source sources[] = {
        {SHELX_FEMN, 2, "femn.ins", "Fe1 (Fe 0.700, Mn 0.300) as Fe 1.000", 26},
        {CIF_NIFE, 3, "nife.cif", "Ni1 (Ni 0.500, Fe 0.500) as Ni 1.000", 28},
    };
    for (const Source& src : sources) {
        for (const SiteWriter& w : sitewriters) {
            SCOPED_TRACE(std::string(w.layout) + " of " + src.name);
            ASSERT_TRUE(importtext(src.text, src.fmt, src.name));
            ASSERT_EQ(bc.inatcnt, 2);
            ASSERT_EQ(inat[0][0].nsub, 2) << "the import gives one site of two occupants";
            bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;

            sui.clear();
            sui.answers.push_back(UI_NO);
            EXPECT_EQ(run(w.writer, "mixed.txt"), "(none)") << "No writes nothing";
            sui.files.clear();
            const std::vector<std::string> q = questions();
            ASSERT_EQ(q.size(), 1u);
            EXPECT_EQ(q[0], std::string("The ") + w.layout +
                                " file gives each site one element at occupancy 1, so these sites read back "
                                "otherwise: " +
                                src.site + " - do you want to write the file all the same?");

            sui.clear();
            sui.answers.push_back(UI_YES);
            ASSERT_NE(run(w.writer, "mixed.txt"), "(none)") << "Yes writes the file";
            ASSERT_TRUE(importfile(dir + "/mixed.txt", w.fmt));
            ASSERT_EQ(bc.inatcnt, 2);
            EXPECT_EQ(inat[0][0].nsub, 1);
            EXPECT_EQ(inat[0][0].itype, src.backtype) << "read back as the question said";
            EXPECT_DOUBLE_EQ(inat[0][0].sub[0].sof, 1.0);
        }
    }
}

// A site of whole occupants (as an import merges two atoms on one place) is written as a line
// per occupant on that place, which reads back as the same site, without a question; with
// "Remove multiple occupancies" on, the first occupant alone, as asked.
TEST_F(ExportSites, WholeOccupantsReadBackAsOneSite)
{
    for (const SiteWriter& w : sitewriters) {
        for (int single : {0, 1}) {
            SCOPED_TRACE(std::string(w.layout) + (single ? ", one occupant per atom" : ""));
            deleteinp();
            setcell(0, 5, 6, 7, 90, 90, 90);
            ASSERT_TRUE(setgroup(0, "P 1"));
            _atrec& fe = addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
            fe.itf = 10;
            fe.tiso = 0.01;
            occupant(fe, 1, "Mn1", "Mn", 1.0, 0.0);
            addsite("O1", 8, 0.5, 0.5, 0.5, "O");
            bc.expsingle = single;
            sui.clear();
            ASSERT_NE(run(w.writer, "whole.txt"), "(none)");
            EXPECT_TRUE(questions().empty());
            sui.clear();
            ASSERT_TRUE(importfile(dir + "/whole.txt", w.fmt));
            ASSERT_EQ(bc.inatcnt, 2);
            const _atrec& a = inat[0][0];
            ASSERT_EQ(a.nsub, single ? 1 : 2);
            EXPECT_EQ(a.itype, 26);
            EXPECT_DOUBLE_EQ(a.sub[0].sof, 1.0);
            if (!single) {
                EXPECT_EQ(getelem(a.sub[1].elem), 25) << a.sub[1].elem;
                EXPECT_DOUBLE_EQ(a.sub[1].sof, 1.0);
            }
            EXPECT_EQ(inat[0][1].itype, 8);
        }
    }
}

// CANSND names an atom by four characters and its reader takes the element from them: 112
// beryllium sites keep their element (Be1 .. Be99, then Be00 .. Be12, never B100), a label that
// names another element is renamed, and a structure with no such label left is refused.
TEST_F(ExportSites, CansndLabelsKeepTheElement)
{
    setcell(0, 30, 30, 30, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    for (int i = 0; i < 112; ++i)
        addsite(("Be" + std::to_string(i + 1)).c_str(), 4, (i % 10) * 0.1, (i / 10) * 0.08, 0.5, "Be");
    addsite("Os1", 8, 0.95, 0.95, 0.95, "O");   // an oxygen whose label reads as osmium
    const std::string text = run(wcansnd, "be.cry");
    ASSERT_NE(text, "(none)");
    EXPECT_NE(text.find("           Be99    "), std::string::npos);
    EXPECT_NE(text.find("           Be00    "), std::string::npos) << "the 100th site";
    EXPECT_NE(text.find("           Be12    "), std::string::npos) << "the 112th site";
    EXPECT_EQ(text.find(" B100"), std::string::npos);
    EXPECT_NE(text.find("           O1      "), std::string::npos);
    ASSERT_TRUE(importfile(dir + "/be.cry", 7));
    ASSERT_EQ(bc.inatcnt, 113);
    for (int i = 0; i < 112; ++i) {
        EXPECT_EQ(inat[0][i].itype, 4) << inat[0][i].label;
        EXPECT_STREQ(inat[0][i].sub[0].elem, "Be") << inat[0][i].label;
    }
    EXPECT_EQ(inat[0][112].itype, 8);

    // Every label of Be and four characters: 99 numbers and 62 x 62 fillings, 90 of them
    // numbers again; one site more is refused, naming it.
    deleteinp();
    setcell(0, 300, 300, 300, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    const int all = 99 + 62 * 62 - 90;
    for (int i = 0; i <= all; ++i)
        addsite(("Be" + std::to_string(i + 1)).c_str(), 4, (i % 100) * 0.01, (i / 100) * 0.01, 0.5, "Be");
    sui.clear();
    EXPECT_EQ(run(wcansnd, "many.cry"), "(none)");
    sui.files.clear();
    ASSERT_FALSE(sui.texts().empty());
    EXPECT_EQ(sui.texts().back(),
              "Atom Be" + std::to_string(all + 1) +
                  ": the ICSD CANSND file names an atom by four characters that begin with its element, and no such "
                  "label is left for it; nothing is written");
    bc.inatcnt = all;
    EXPECT_NE(run(wcansnd, "many.cry"), "(none)") << "one label for each site up to there";
}

// A document keeps what the import gave it: a CIF site of occupancy 0 opens empty again (the
// saved file says its zeros are real), while an older file without that record still opens a
// first occupancy of 0 as a full site; and a label cut before a UTF-8 character by the import
// is saved as valid UTF-8.
TEST_F(ExportSites, SavedDocumentsOpenAsTheyWere)
{
    const std::string cif =
        "data_empty\n"
        "_cell_length_a 4.0\n_cell_length_b 4.0\n_cell_length_c 6.0\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "_symmetry_space_group_name_H-M 'P 1'\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\n_atom_site_occupancy\n"
        "Na1 Na 0 0 0 0\n"
        "Cl1 Cl 0.5 0.5 0.5 1\n"
        "ABCDE\xe4\xb8\xad Cl 0.5 0.5 0 1\n";
    ASSERT_TRUE(importtext(cif, 3, "empty.cif"));
    ASSERT_EQ(bc.inatcnt, 3);
    ASSERT_EQ(inat[0][0].sub[0].sof, 0.0) << "the import keeps the empty site";
    EXPECT_STREQ(inat[0][2].label, "ABCDE") << "cut before the character, not inside it";
    EXPECT_STREQ(inat[0][2].sub[0].label, "ABCDE");

    const std::string doc = dir + "/empty.vlx";
    ASSERT_TRUE(writevlxto(doc.c_str()));
    const std::string saved = readWholeFile(doc);
    EXPECT_EQ(saved.find('\xe4'), std::string::npos) << "no byte of a cut character in the file";
    sui.clear();
    ASSERT_EQ(rdfile(doc.c_str()), 1);
    EXPECT_EQ(inat[0][0].sub[0].sof, 0.0) << "the saved empty site opens empty";
    EXPECT_EQ(inat[0][1].sub[0].sof, 1.0);
    EXPECT_STREQ(inat[0][2].label, "ABCDE");
    EXPECT_STREQ(inat[0][2].sub[0].label, "ABCDE");
    ASSERT_TRUE(writevlxto(doc.c_str()));
    const std::string again = readWholeFile(doc);
    ASSERT_NE(again.find("OCCZ 1\n"), std::string::npos);
    EXPECT_EQ(again.substr(again.find("OCCZ")), saved.substr(saved.find("OCCZ"))) << "saved again, the same sites";

    // The same file as an older program wrote it, without the record.
    std::string old = saved;
    const size_t p = old.find("OCCZ 1\n");
    ASSERT_NE(p, std::string::npos);
    old.erase(p, 7);
    ASSERT_TRUE(writeWholeFile(doc, old));
    ASSERT_EQ(rdfile(doc.c_str()), 1);
    EXPECT_EQ(inat[0][0].sub[0].sof, 1.0) << "an older file's first occupancy of 0 is a full site";

    // A structure without an empty site is saved as before, without the record.
    inat[0][0].sub[0].sof = 0.5;
    ASSERT_TRUE(writevlxto(doc.c_str()));
    EXPECT_EQ(readWholeFile(doc).find("OCCZ"), std::string::npos);
}

// The title of a document, cut to its field before a character that does not fit whole.
TEST_F(ExportSites, LongTitleIsCutBeforeACharacter)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("Na1", 11, 0, 0, 0, "Na");
    const std::string doc = dir + "/title.vlx";
    ASSERT_TRUE(writevlxto(doc.c_str()));
    std::string text = readWholeFile(doc);
    const size_t eol = text.find('\n', 8);
    // 78 letters and a three-byte character: the title field holds 79 bytes.
    text.replace(8, eol - 8, std::string(78, 'A') + "\xe4\xb8\xad");
    ASSERT_TRUE(writeWholeFile(doc, text));
    ASSERT_EQ(rdfile(doc.c_str()), 1);
    EXPECT_EQ(std::string(bc.title), std::string(78, 'A'));
}

}  // namespace
