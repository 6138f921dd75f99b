/*
 * Points the program's install directory at the test's folder, then fills that from the install
 * path built into the tests.
 */
#include "tests/support/scatfacdir.h"

#include "framework/bounded.h"
#include "framework/wxgen.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

void scatfacinstdir(const std::string& dir)
{
    copystr(wxgen.instdir, dir.c_str());
    const std::string scat = readWholeFile(instPath("SCATFAC.DAT"));
    ASSERT_FALSE(scat.empty());
    ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", scat));
}
