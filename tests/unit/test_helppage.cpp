// Names of the help link: dialog keys to page names, and what the viewer is started with.
#include "framework/helppage.h"

#include "framework/helpsocket.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The first STR_ is replaced wherever it stands, the name is put in lower case and .htm is added.
// test_helpbook.cpp finds the dialogs' page files through the same function, so a changed rule
// here also changes the file names that the help book must contain.
TEST(HelpPage, PageFromKey)
{
    struct Case { const char* key; const char* page; const char* note; };
    const Case cases[] = {
        {"STR_SETTINGSFILES", "hidd_settingsfiles.htm", "STR_ becomes HIDD_"},
        {"IMPLIST", "implist.htm", "a key without STR_"},
        {"CIF_LIST", "cif_list.htm", "underscore kept"},
        {"STR_A_STR_B", "hidd_a_str_b.htm", "only the first STR_ is replaced"},
        {"XSTR_Q", "xhidd_q.htm", "STR_ need not start the key"},
        {"", ".htm", "empty key"},
    };
    for (const auto& c : cases) EXPECT_EQ(helppagename(c.key), c.page) << c.note;
}

TEST(HelpPage, ViewerNames)
{
    EXPECT_EQ(helpwindowname("VELDRIX"), "VELDRIX_Help");
    EXPECT_EQ(helpwindowname("My Prog"), "My_Prog_Help") << "every blank becomes an underscore";
    EXPECT_EQ(helpbookpath("wxVeldrix.hhp"), "./html/wxVeldrix.hhp");
    // An over-long request is cut, not refused: 300 characters come back as 255.
    EXPECT_EQ(helprequesttext(std::string(300, 'a')).size(), 255u);
}

// The runtime folder is used when it is absolute and the whole path fits in HELPSOCKET_MAXPATH;
// whether it exists is not checked at this level. Otherwise the name goes under /tmp, where the
// user id in the folder keeps users apart. In the display a leading colon is dropped, other colons
// and slashes become underscores, and dots stay.
TEST(HelpPage, ServiceNameOfUserAndDisplay)
{
    // "/VELDRIX-helpview-0" adds 19 characters to the folder.
    const std::string fitdir = "/" + std::string(HELPSOCKET_MAXPATH - 20, 'r');    // exactly fits
    // The folder has 1 + HELPSOCKET_MAXPATH - 19 characters; the 19 added ones bring the path to
    // HELPSOCKET_MAXPATH + 1, so it must fall back to /tmp.
    const std::string longdir = "/" + std::string(HELPSOCKET_MAXPATH - 19, 'r');   // one too many
    const std::string longdisplay(50, 'd');
    struct Case { const char* app; const char* runtime; const char* display; unsigned long uid; std::string path; const char* note; };
    const Case cases[] = {
        {"VELDRIX", "/run/user/1000", ":0", 1000, "/run/user/1000/VELDRIX-helpview-0", "runtime folder of the session"},
        {"VELDRIX", "/run/user/1000/", ":0", 1000, "/run/user/1000/VELDRIX-helpview-0", "trailing slash of the folder"},
        {"VELDRIX", "/run/user/1000", ":1", 1000, "/run/user/1000/VELDRIX-helpview-1", "another display, another viewer"},
        {"VELDRIX", nullptr, ":0", 1000, "/tmp/VELDRIX-1000/helpview-0", "no runtime folder: the user's folder under /tmp"},
        {"VELDRIX", nullptr, ":0", 1001, "/tmp/VELDRIX-1001/helpview-0", "another user, another folder"},
        {"VELDRIX", "", ":0", 7, "/tmp/VELDRIX-7/helpview-0", "empty runtime folder"},
        {"VELDRIX", "run/user/7", ":0", 7, "/tmp/VELDRIX-7/helpview-0", "a relative runtime folder is not used"},
        {"VELDRIX", longdir.c_str(), ":0", 7, "/tmp/VELDRIX-7/helpview-0", "too long for a socket address"},
        {"VELDRIX", fitdir.c_str(), ":0", 7, fitdir + "/VELDRIX-helpview-0", "the longest path that still fits"},
        {"VELDRIX", nullptr, "localhost:10.0", 7, "/tmp/VELDRIX-7/helpview-localhost_10.0", "host and screen parts"},
        {"VELDRIX", nullptr, ":0.1", 7, "/tmp/VELDRIX-7/helpview-0.1", "screen part kept"},
        {"VELDRIX", nullptr, "/private/tmp/launch-x/org.x:0", 7, "/tmp/VELDRIX-7/helpview-_private_tmp_launch-x_org.x_0",
         "slashes never make folders"},
        {"VELDRIX", nullptr, "../../etc", 7, "/tmp/VELDRIX-7/helpview-.._.._etc", "no way out of the folder"},
        {"VELDRIX", nullptr, nullptr, 7, "/tmp/VELDRIX-7/helpview-none", "no display"},
        {"VELDRIX", nullptr, "", 7, "/tmp/VELDRIX-7/helpview-none", "empty display"},
        {"My Prog", nullptr, ":0", 7, "/tmp/My_Prog-7/helpview-0", "blank of the program name"},
        {"VELDRIX", nullptr, longdisplay.c_str(), 4294967295ul,
         "/tmp/VELDRIX-4294967295/helpview-" + std::string(32, 'd'), "long display cut to 32 characters"},
    };
    for (const auto& c : cases) {
        const std::string path = helpservicename(c.app, c.runtime, c.display, c.uid);
        EXPECT_EQ(path, c.path) << c.note;
        EXPECT_LE(path.size(), HELPSOCKET_MAXPATH) << c.note;
    }
    // With a 64-bit unsigned long the user id has 20 digits, so an uncut program name would give 5
    // + 60 + 1 + 20 + 10 + 32 = 128 characters even with the display cut to 32. Linux has 108
    // bytes for a socket path, so the program name has to be shortened too.
    const std::string longapp(60, 'a');
    const std::string worst = helpservicename(longapp.c_str(), nullptr, longdisplay.c_str(), ~0ul);
    EXPECT_LE(worst.size(), HELPSOCKET_MAXPATH) << "the /tmp name always fits a socket address";
}

// The environment of the process: XDG_RUNTIME_DIR only when it is a folder of this user's
// that nobody else may enter.
TEST(HelpPage, ServiceFromTheEnvironment)
{
    const std::string dir = scratchDir();
    const std::string run = dir + "/run";
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    const unsigned long me = static_cast<unsigned long>(getuid());
    const std::string tmpname = "/tmp/VELDRIX-" + std::to_string(me) + "/helpview-5";
    struct Case { mode_t mode; bool set; const char* runtime; std::string path; const char* note; };
    const Case cases[] = {
        {0700, true, run.c_str(), run + "/VELDRIX-helpview-5", "private runtime folder"},
        {0755, true, run.c_str(), tmpname, "a folder others may enter is not used"},
        {0700, true, "/nonexistent-run-folder", tmpname, "a missing folder is not used"},
        {0700, false, nullptr, tmpname, "unset"},
    };
    const char* olddisplay = getenv("DISPLAY");
    // The values are copied because setenv may invalidate the text that getenv returned. The old
    // pointers serve later only as null tests, which tell an unset variable from an empty one.
    const std::string keptdisplay = olddisplay ? olddisplay : "";
    const char* oldrun = getenv("XDG_RUNTIME_DIR");
    const std::string keptrun = oldrun ? oldrun : "";
    setenv("DISPLAY", ":5", 1);
    for (const auto& c : cases) {
        // chmod sets the mode whatever the umask is. The mode returns to 0700 after the 0755 row,
        // so the last two rows fall back because of the variable and not because of the folder's
        // mode.
        ASSERT_EQ(chmod(run.c_str(), c.mode), 0);
        if (c.set) setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        else unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(helpservice("VELDRIX"), c.path) << c.note;
    }
    // Later tests in this process share the environment, so a variable that was unset is removed
    // again, not left empty.
    if (olddisplay) setenv("DISPLAY", keptdisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    if (oldrun) setenv("XDG_RUNTIME_DIR", keptrun.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}

// An empty result means that no viewer is started. Otherwise the viewer's name, without its "./",
// is joined to the install directory by exactly one slash, so "/" gives "/helpview". A relative
// directory is refused because its meaning would depend on the current folder of the process.
TEST(HelpPage, ViewerOnlyFromTheInstallDirectory)
{
    struct Case { const char* instdir; const char* viewer; const char* path; const char* note; };
    const Case cases[] = {
        {"/opt/veldrix", "./helpview", "/opt/veldrix/helpview", "the usual start"},
        {"/opt/veldrix/", "./helpview", "/opt/veldrix/helpview", "trailing slash"},
        {"/", "./helpview", "/helpview", "root directory"},
        {"", "./helpview", "", "unknown install directory: nothing is started"},
        {"relative/dir", "./helpview", "", "a relative directory is no known place"},
        {"/opt/veldrix", "/usr/bin/helpview", "", "a viewer elsewhere is not run"},
        {"/opt/veldrix", "", "", "no viewer"},
    };
    for (const auto& c : cases) EXPECT_EQ(helpviewerpath(c.instdir, c.viewer), c.path) << c.note;
}
