// The install directory is the executable's directory, never a cut one.
#include "framework/instdir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

TEST(Instdir, DirectoryPart)
{
    const std::string deep = "/" + std::string(300, 'd') + "/wxVeldrix";
    struct Case { const char* path; size_t size; bool ok; const char* dir; const char* note; };
    const Case cases[] = {
        {"/opt/veldrix/wxVeldrix", 256, true, "/opt/veldrix", "usual path"},
        {"/wxVeldrix", 256, true, "/", "executable in the root"},
        {"wxVeldrix", 256, false, "", "no directory part"},
        {deep.c_str(), 256, false, "", "directory longer than the field: refused"},
        {"/abc/x", 5, true, "/abc", "directory that just fits"},
        {"/abcd/x", 5, false, "", "one character too many"},
    };
    for (const auto& c : cases) {
        char dir[256] = "junk";
        EXPECT_EQ(exedirectory(c.path, dir, c.size), c.ok) << c.note;
        EXPECT_STREQ(dir, c.dir) << c.note;
    }
}

TEST(Instdir, FromRunningProgram)
{
    char dir[256];
    ASSERT_TRUE(findinstdir(dir, sizeof dir));
    EXPECT_EQ(dir[0], '/');
    EXPECT_EQ(access((std::string(dir) + "/test_instdir").c_str(), X_OK), 0) << dir;
}
