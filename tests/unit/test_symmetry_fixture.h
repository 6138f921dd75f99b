// The program state the symmetry-engine tests start from: a scripted UI in place, the program
// initialised and crystal record 0 current; and the operator lines of record 0 set and read.
#ifndef VELDRIX_TESTS_UNIT_SYMMETRY_FIXTURE_H
#define VELDRIX_TESTS_UNIT_SYMMETRY_FIXTURE_H

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SymmetryTest : public ::testing::Test {
protected:
    ScriptedUi sui;
    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initprog();
        bc.irec = 0;
    }
    void TearDown() override { setUi(nullptr); }

    // Record 0's operator lines, each stored as given.
    static void setlines(const std::vector<const char*>& lines)
    {
        symm[0].nsym = 0;
        for (const char* l : lines) copystr(symm[0].symline[symm[0].nsym++], l);
    }
    static std::vector<std::string> lines()
    {
        std::vector<std::string> v;
        for (int i = 0; i < symm[0].nsym; ++i) v.push_back(symm[0].symline[i]);
        return v;
    }
};

#endif
