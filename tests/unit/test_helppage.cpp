// Names of the help link: dialog keys to page names, and what the viewer is started with.
#include "framework/helppage.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(helpservice("VELDRIX"), "/tmp/VELDRIX-helpview");
    EXPECT_EQ(helpwindowname("VELDRIX"), "VELDRIX_Help");
    EXPECT_EQ(helpwindowname("My Prog"), "My_Prog_Help") << "every blank becomes an underscore";
    EXPECT_EQ(helpbookpath("wxVeldrix.hhp"), "./html/wxVeldrix.hhp");
    EXPECT_EQ(helprequesttext(std::string(300, 'a')).size(), 255u);
}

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
