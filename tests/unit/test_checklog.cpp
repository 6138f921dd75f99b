// The log line of a toolkit check that failed, which is written instead of shown.
#include "framework/checklog.h"

#include <gtest/gtest.h>

// Parts that are null or empty drop out together with their brackets or joining word; without a
// file the place goes too.
TEST(CheckLog, TheLineNamesTheCheckAndWhereItFailed)
{
    struct Case { const char* file; int line; const char* func; const char* cond; const char* msg; const char* want; };
    const Case cases[] = {
        {"src/gtk/filedlg.cpp", 412, "SetWildcard", "!ext.empty()", "invalid filter",
         "VELDRIX: toolkit check failed: invalid filter (!ext.empty()) at src/gtk/filedlg.cpp:412 in SetWildcard\n"},
        {"a.cpp", 7, "", "x", "", "VELDRIX: toolkit check failed: (x) at a.cpp:7\n"},
        {nullptr, 0, nullptr, nullptr, nullptr, "VELDRIX: toolkit check failed:\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(checklogline(c.file, c.line, c.func, c.cond, c.msg), c.want);
    const std::string big(5000, 'm');
    // The limit applies to the whole line, prefix included. The newline is added after the cut, so
    // a long message cannot swallow it.
    EXPECT_EQ(checklogline("f", 1, "g", "c", big.c_str()).size(), 1001u) << "cut to 1000 bytes and its newline";
}
