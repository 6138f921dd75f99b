// The PostScript tests' capture of what the page writers write: wxgen.psfile a temporary file,
// taken back as text.
#ifndef VELDRIX_TESTS_UNIT_TEST_PSCAPTURE_FIXTURE_H
#define VELDRIX_TESTS_UNIT_TEST_PSCAPTURE_FIXTURE_H

#include "framework/wxgen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class PsCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxgen.outset = _outset();
        wxgen.psfile = std::tmpfile();
        ASSERT_NE(wxgen.psfile, nullptr);
    }
    void TearDown() override
    {
        std::fclose(wxgen.psfile);
        wxgen.psfile = nullptr;
    }
    // What was written since the last take; the file starts empty again.
    std::string take()
    {
        std::fflush(wxgen.psfile);
        long n = std::ftell(wxgen.psfile);
        std::string s(static_cast<size_t>(n), '\0');
        std::rewind(wxgen.psfile);
        s.resize(std::fread(&s[0], 1, s.size(), wxgen.psfile));
        std::fclose(wxgen.psfile);
        wxgen.psfile = std::tmpfile();
        return s;
    }
};

#endif
