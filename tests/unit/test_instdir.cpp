// The install directory is the executable's directory, never a cut one.
#include "framework/instdir.h"

#include "framework/filereplace.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder with its links resolved.
bool resolvefolderpath(const char* path, std::string& folder)
{
    std::string why;
    return resolvefolder(path, folder, why);
}

} // namespace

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

// The user's temporary folder: TMPDIR where the user may make files there, its links resolved;
// /tmp for a folder that refuses them and for a link another user placed in a shared folder.
TEST(Instdir, TemporaryFolder)
{
    const std::string dir = scratchDir();
    const std::string real = dir + "/real", link = dir + "/link", locked = dir + "/locked";
    mkdir(real.c_str(), 0700);
    mkdir(locked.c_str(), 0755);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const char* t = getenv("TMPDIR");
    const std::string old = t ? t : "";
    std::string tmp;
    ASSERT_TRUE(resolvefolderpath("/tmp", tmp));
    struct Case { std::string tmpdir; std::string folder; const char* note; };
    const Case cases[] = {
        {real, real, "a folder of the user"},
        {link + "/", real, "through the user's link"},
        {"relative", tmp, "not absolute"},
        {dir + "/none", tmp, "missing"},
    };
    for (const Case& c : cases) {
        setenv("TMPDIR", c.tmpdir.c_str(), 1);
        EXPECT_EQ(usertempfolder(), c.folder) << c.note;
    }
    // A folder the user cannot make files in (checked in a child, where it is locked).
    setenv("TMPDIR", locked.c_str(), 1);
    EXPECT_EQ(inchild([&] { return lockfolder(locked) && usertempfolder() == tmp ? 0 : 1; }), 0) << "locked";
    if (geteuid() == 0) {
        const std::string shared = dir + "/shared";
        mkdir(shared.c_str(), 0755);
        chmod(shared.c_str(), 01777);
        const std::string planted = shared + "/tmpdir";
        ASSERT_EQ(symlink(real.c_str(), planted.c_str()), 0);
        ASSERT_EQ(lchown(planted.c_str(), NOBODY, NOGROUP), 0);
        setenv("TMPDIR", planted.c_str(), 1);
        EXPECT_EQ(usertempfolder(), tmp) << "a link of another user in a shared folder";
    }
    if (t) setenv("TMPDIR", old.c_str(), 1);
    else unsetenv("TMPDIR");
    const std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Start-up says when the install folder cannot take the listings and VAZURU; a folder the user
// may write, or an unknown one, says nothing.
TEST(Instdir, UnwritableFolderIsSaidAtStart)
{
    const std::string dir = scratchDir();
    const std::string locked = dir + "/locked", file = dir + "/file";
    mkdir(locked.c_str(), 0555);
    writeWholeFile(file, "x");
    struct Case { std::string folder; bool said; const char* note; };
    const Case cases[] = {
        {dir, false, "a folder of the user's"},
        {"", false, "unknown install folder"},
        {dir + "/gone", true, "a folder that is not there"},
        {file, true, "a file, not a folder"},
        // root may write anywhere, as the program then can
        {locked, geteuid() != 0, "a folder without write permission"},
    };
    for (const Case& c : cases) {
        const std::string text = instdirwriteproblem(c.folder.c_str());
        EXPECT_EQ(!text.empty(), c.said) << c.note << ": " << text;
        if (c.said) {
            EXPECT_NE(text.find(c.folder), std::string::npos) << text;
            EXPECT_NE(text.find("VAZURU"), std::string::npos) << text;
            EXPECT_NE(text.find("--prefix ~/.local"), std::string::npos) << text;
        }
    }
    chmod(locked.c_str(), 0755);
}
