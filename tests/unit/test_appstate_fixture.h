// The program state most tests start from: a scripted UI in place, the program initialised as
// at start-up (initapp) and no structure; the structure emptied again at the end.
#ifndef VELDRIX_TESTS_UNIT_APPSTATE_FIXTURE_H
#define VELDRIX_TESTS_UNIT_APPSTATE_FIXTURE_H

#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"   // initapp

#include <gtest/gtest.h>

class AppStateTest : public ::testing::Test {
protected:
    ScriptedUi sui;
    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initapp();
        deleteinp();
    }
    void TearDown() override
    {
        deleteinp();
        setUi(nullptr);
    }
};

#endif
