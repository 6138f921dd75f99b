// Structures built in code for the unit-cell, transformation, temperature-factor and bond
// tests: a fresh program state, cells, space groups and input sites.
#ifndef VELDRIX_TESTS_UNIT_STRUCTURE_FIXTURE_H
#define VELDRIX_TESTS_UNIT_STRUCTURE_FIXTURE_H

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"

#include "tests/support/inputsite.h"
#include "tests/support/testpaths.h"

#include "test_appstate_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class StructureTest : public AppStateTest {
protected:
    void TearDown() override
    {
        if (bc.listfile) fclose(bc.listfile);
        bc.listfile = nullptr;
        bc.liston = 0;
        AppStateTest::TearDown();
    }

    // Cell of record r, angles in degrees.
    static void setcell(int r, double a, double b, double c, double al, double be, double ga)
    {
        double* x = symm[r].cell;
        x[0] = a;
        x[1] = b;
        x[2] = c;
        x[3] = al * wxgen.degrad;
        x[4] = be * wxgen.degrad;
        x[5] = ga * wxgen.degrad;
        const int keep = bc.irec;
        bc.irec = r;
        setisyst();
        bc.irec = keep;
    }

    // Space group of record r from a Hermann-Mauguin symbol.
    static bool setgroup(int r, const char* hm)
    {
        const int keep = bc.irec;
        bc.irec = r;
        copystr(symm[r].hmsym, hm);
        symm[r].symsrc = 0;
        const int rc = dosggroup(hm, 0, 0, true);
        symm[r].symopt = SYMOPT_SPACEGROUP;
        symm[r].matok = 0;
        bc.irec = keep;
        return rc == 0;
    }

    // Appends an input site with one occupant of its own label and no temperature factor.
    static _atrec& addsite(const char* label, int type, double x, double y, double z, const char* elem = nullptr)
    {
        return addinputsite(label, type, x, y, z, elem);
    }

    // Rock salt in record 0: F m -3 m, a = 5.64, Na (type 1) at the origin and Cl (type 2) at
    // the body centre; false when the group is not taken (and then no sites).
    static bool rocksalt()
    {
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        if (!setgroup(0, "F m -3 m")) return false;
        addsite("Na", 1, 0, 0, 0);
        addsite("Cl", 2, 0.5, 0.5, 0.5);
        return true;
    }
};

// A structure test whose document, doc.vlx, stands in a scratch directory of its own.
class ScratchDocTest : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        copystr(wxgen.docpath, (dir + "/doc.vlx").c_str());
        copystr(wxgen.docname, "doc.vlx");
    }
};

#endif
