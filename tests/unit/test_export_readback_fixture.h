// The read-back fixture of the export tests: a snapshot of the imported cell and sites, a
// writer run into a file that the program's own reader imports again, and the comparisons.
#ifndef VELDRIX_TESTS_UNIT_TEST_EXPORT_READBACK_FIXTURE_H
#define VELDRIX_TESTS_UNIT_TEST_EXPORT_READBACK_FIXTURE_H

#include "test_export_layouts_fixture.h"

#include "tests/support/cellcontents.h"

#include "files/document.h"        // addinputatom, dochooks, newdocument
#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/textutil.h"    // stricmp
#include "structure/atomedit.h"
#include "structure/celledit.h"
#include "structure/tempfac.h"
#include "symmetry/sgchoice.h"
#include "symmetry/symloop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <sstream>

class ExportReadback : public ExportLayout {
protected:
    struct Site {
        std::string label;
        double xyz[3];
        int itf;
        double t[7];   // isotropic value, then 11 22 33 12 13 23
        int ivec;
        double vec[3];
        double veclen;
    };
    struct Snapshot {
        double cell[6];
        std::string hm;
        std::vector<Site> sites;
    };

    static Snapshot snap()
    {
        Snapshot s;
        for (int i = 0; i < 6; ++i) s.cell[i] = symm[0].cell[i];
        s.hm = symm[0].hmsym;
        for (int i = 0; i < bc.inatcnt; ++i) {
            const _atrec& a = inat[0][i];
            Site t{a.label, {a.xyz[0], a.xyz[1], a.xyz[2]}, a.itf, {a.tiso}, a.ivec,
                   {a.vec[0], a.vec[1], a.vec[2]}, a.veclen};
            for (int k = 0; k < 6; ++k) t.t[k + 1] = a.taniso[k];
            s.sites.push_back(t);
        }
        return s;
    }

    // Writes the current structure with writer, empties the model and imports the file as
    // format fmt the way the command line does. False when the import did not finish.
    // edit, when given, turns the written text into the file that is read.
    bool roundtrip(void (*writer)(), int fmt, std::string (*edit)(const std::string&) = nullptr)
    {
        const std::string path = dir + "/readback.txt";
        const std::string text = run(writer, "readback.txt");
        if (text == "(none)") return false;
        if (edit && !writeWholeFile(path, edit(text))) return false;
        return importfile(path, fmt);
    }

    static void samecell(const Snapshot& a, const Snapshot& b, double tol)
    {
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.cell[i], b.cell[i], tol) << "cell " << i;
    }

    // Labels compared as the reader keeps them (the free-form reader folds to upper case).
    static void samesites(const Snapshot& a, const Snapshot& b, bool labels, bool tf, bool foldcase = false)
    {
        ASSERT_EQ(a.sites.size(), b.sites.size());
        for (size_t i = 0; i < a.sites.size(); ++i) {
            const Site& x = a.sites[i];
            const Site& y = b.sites[i];
            if (labels) {
                EXPECT_EQ(foldcase ? stricmp(y.label.c_str(), x.label.c_str()) : y.label.compare(x.label), 0)
                    << y.label << " read back for " << x.label;
            }
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(y.xyz[k], x.xyz[k], 1e-5) << "site " << i << " axis " << k;
            if (!tf) continue;
            EXPECT_EQ(y.itf, x.itf) << "site " << i;
            if (tfisotropic(x.itf)) {
                EXPECT_NEAR(y.t[0], x.t[0], 1e-5) << "site " << i;
            } else {
                for (int k = 1; k < 7; ++k) EXPECT_NEAR(y.t[k], x.t[k], 1e-5) << "site " << i << " value " << k;
            }
        }
    }

    // Three sites with single occupants: anisotropic U, isotropic U, and one with a vector.
    void structure()
    {
        setcell(0, 5.1, 6.2, 7.3, 90, 101.5, 90);
        ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
        _atrec& fe = addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
        fe.itf = 8;
        const double u[6] = {0.011, 0.012, 0.013, 0.001, -0.002, 0.003};
        for (int k = 0; k < 6; ++k) fe.taniso[k] = u[k];
        fe.tfflag = 2;
        _atrec& o = addsite("O1", 8, 0.3, 0.25, 0.1, "O");
        o.itf = 10;
        o.tiso = 0.015;
        _atrec& mn = addsite("Mn2", 25, 0.4, 0.1, 0.2, "Mn");
        mn.itf = 10;
        mn.tiso = 0.02;
        mn.ivec = 1;
        mn.vec[2] = 0.5;
        mn.veclen = 0.5 * 7.3;
    }
};

#endif
