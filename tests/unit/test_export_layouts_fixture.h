// A structure for the layout tests of the GSAS, FULLPROF, ICSD, ORTEP, Free-Form and Zorvik
// writers: P n m a with a site of two occupants and anisotropic U, an isotropic hydroxyl
// oxygen, and a site with a blank label, three occupants, no temperature factor and a vector;
// the helper that runs a writer into a scratch file and returns its text, and the one that
// imports a file back.
#ifndef VELDRIX_TESTS_UNIT_TEST_EXPORT_LAYOUTS_FIXTURE_H
#define VELDRIX_TESTS_UNIT_TEST_EXPORT_LAYOUTS_FIXTURE_H

#include "files/importback.h"      // limpfile
#include "files/importformats.h"   // switchimport
#include "files/writers.h"
#include "framework/modelutil.h"   // deleteinp
#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <sstream>
#include <string>
#include <vector>

class ExportLayout : public StructureTest {
protected:
    std::string dir;

    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
        bc.intfkind = bc.intfu = bc.flgcode = 0;
        bc.uccnt = 0;
        bc.irec = 0;
        copystr(bc.title, "Test structure");
    }

    static _subat& occupant(_atrec& a, int j, const char* label, const char* elem, double sof, double charge)
    {
        _subat& s = a.sub[j];
        copystr(s.label, label);
        copystr(s.elem, elem);
        s.sof = sof;
        s.charge = charge;
        if (a.nsub < j + 1) a.nsub = j + 1;
        return s;
    }

    // The three sites in P n m a, cell 5 x 6 x 7.
    void pnma()
    {
        setcell(0, 5, 6, 7, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P n m a"));
        _atrec& fe = addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
        fe.itf = 8;
        const double u[6] = {0.011, 0.012, 0.013, 0.001, -0.002, 0.003};
        for (int k = 0; k < 6; ++k) fe.taniso[k] = u[k];
        fe.tfflag = 2;
        copystr(fe.wyck, "8d");
        occupant(fe, 0, "Fe1", "Fe", 0.7, 2.0);
        occupant(fe, 1, "Co1", "Co", 0.3, 3.0);

        _atrec& o = addsite("O1", 8, 0.3, 0.25, 0.1, "OH2");
        o.itf = 6;
        o.tiso = 1.2;
        o.tfflag = 1;
        occupant(o, 0, "O1", "OH2", 1.0, -2.5);

        _atrec& mn = addsite("  ", 25, 0.0, 0.0, 0.0, "Mn");
        mn.ivec = 1;
        mn.vec[0] = 1.0;
        mn.veclen = 5.0;
        copystr(mn.wyck, "4a");
        occupant(mn, 0, "Mn2", "Mn", 0.5, 2.0);
        occupant(mn, 1, "Mg2", "Mg", 0.25, 2.0);
        occupant(mn, 2, "Va", "", 0.25, 0.0);
    }

    // Runs writer with the next file answer set to a scratch path; the file's text, or
    // "(none)" when no file was written.
    std::string run(void (*writer)(), const char* name = "out.txt")
    {
        const std::string path = dir + "/" + name;
        remove(path.c_str());
        sui.files.push_back(path);
        writer();
        FILE* f = fopen(path.c_str(), "r");
        if (!f) return "(none)";
        fclose(f);
        return readWholeFile(path);
    }

    // Empties the model and imports path as format fmt the way the command line does, the
    // elements from the labels (typesrc 0) or from the type columns where they name one (1).
    static bool importfile(const std::string& path, int fmt, int typesrc = 0, int symsrc = 0)
    {
        deleteinp();
        bc.irec = 0;
        wxgen.impsymsrc = symsrc;
        wxgen.imptypesrc = typesrc;
        copystr(wxgen.imppath, path.c_str());
        limpfile = fopen(path.c_str(), "r");
        if (!limpfile) return false;
        const int rc = switchimport(fmt, true);
        if (limpfile) {
            fclose(limpfile);
            limpfile = nullptr;
        }
        return rc != 0;
    }

    // Writes with writer a P 1 structure of one oxygen site labelled label: whether the writer
    // refuses it (writes no file), and when it does, that its last message holds why.
    void labelrefusal(void (*writer)(), const char* label, bool refused, const char* why)
    {
        deleteinp();
        setcell(0, 5, 6, 7, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        addsite(label, 8, 0.1, 0.2, 0.3, "O");
        sui.clear();
        const std::string out = run(writer);
        EXPECT_EQ(out == "(none)", refused) << label << "\n" << out;
        if (refused) {
            ASSERT_FALSE(sui.texts().empty()) << label;
            EXPECT_NE(sui.texts().back().find(why), std::string::npos) << sui.texts().back();
        }
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) out.push_back(l);
        return out;
    }

    // Lines of text that begin with prefix.
    static std::vector<std::string> starting(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines(text))
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
};

#endif
