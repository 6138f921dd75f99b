// The dialogs' keyboard rules: the control focused when a dialog opens, and what Enter and
// Escape do for the control that has the focus.
#include "framework/dlgkeys.h"

#include <gtest/gtest.h>

#include <vector>

// Runs the dialog keyboard rules through two tables of cases, without creating a window.
// dlgkeyaction turns a key, its modifier bits and the kind of the focused control into OK, Cancel
// or pass; dlgfirstfocus turns the control kinds, in order, into the index to focus. Each test
// loops over its own table and prints the row's note when a check fails, so a new rule is a new
// row.
TEST(DlgKeys, KeyActions)
{
    // mods is a set of bits, and the whole set decides: Enter in a text field with Ctrl gives OK,
    // but with Ctrl and Shift together it passes, so testing the Ctrl bit alone would fail that
    // row.
    struct Case { DlgKey key; int mods; DlgControl focused; DlgKeyAction want; const char* note; };
    const Case cases[] = {
        {DLGK_ENTER, 0, DLGC_TEXT, DLGA_OK, "Enter in a field presses OK"},
        {DLGK_ENTER, 0, DLGC_CHOICE, DLGA_OK, "a choice does not pop up on Enter"},
        {DLGK_ENTER, 0, DLGC_RADIO, DLGA_OK, "nor does a radio box take it"},
        {DLGK_ENTER, 0, DLGC_CHECK, DLGA_OK, "nor a check box"},
        {DLGK_ENTER, 0, DLGC_OTHER, DLGA_OK, "the dialog itself"},
        {DLGK_ENTER, 0, DLGC_BUTTON, DLGA_PASS, "a focused button (Help, Cancel) is pressed itself"},
        {DLGK_ENTER, 0, DLGC_MULTILINE, DLGA_PASS, "a multi-line field takes the line break"},
        {DLGK_ENTER, 0, DLGC_LIST, DLGA_PASS, "a list keeps Enter: it activates the row"},
        {DLGK_ENTER, DLGM_CTRL, DLGC_MULTILINE, DLGA_OK, "Ctrl+Enter leaves a multi-line field with OK"},
        {DLGK_ENTER, DLGM_CTRL, DLGC_BUTTON, DLGA_OK, "and a button"},
        {DLGK_ENTER, DLGM_SHIFT, DLGC_TEXT, DLGA_PASS, "Shift+Enter is left to the control"},
        {DLGK_ENTER, DLGM_ALT, DLGC_TEXT, DLGA_PASS, "Alt+Enter is left to the control"},
        {DLGK_ENTER, DLGM_CTRL | DLGM_SHIFT, DLGC_TEXT, DLGA_PASS, "only Ctrl alone means OK"},
        {DLGK_ESCAPE, 0, DLGC_TEXT, DLGA_CANCEL, "Escape cancels from a field"},
        {DLGK_ESCAPE, 0, DLGC_BUTTON, DLGA_CANCEL, "from a button"},
        {DLGK_ESCAPE, 0, DLGC_LIST, DLGA_CANCEL, "from a list"},
        {DLGK_ESCAPE, 0, DLGC_MULTILINE, DLGA_CANCEL, "from a multi-line field"},
        {DLGK_ESCAPE, DLGM_CTRL, DLGC_TEXT, DLGA_PASS, "Ctrl+Escape is not Cancel"},
        {DLGK_OTHER, 0, DLGC_TEXT, DLGA_PASS, "typing goes to the field"},
        {DLGK_OTHER, DLGM_CTRL, DLGC_LIST, DLGA_PASS, "other shortcuts pass"},
    };
    for (const Case& c : cases) EXPECT_EQ(dlgkeyaction(c.key, c.mods, c.focused), c.want) << c.note;
}

TEST(DlgKeys, FirstFocus)
{
    const DlgControl B = DLGC_BUTTON, T = DLGC_TEXT, C = DLGC_CHOICE, R = DLGC_RADIO, K = DLGC_CHECK,
                     L = DLGC_LIST, M = DLGC_MULTILINE, O = DLGC_OTHER;
    // want counts every control, buttons included: in the first row the field stands after three
    // buttons and one other control, hence 4.
    struct Case { std::vector<DlgControl> kinds; int want; const char* note; };
    const Case cases[] = {
        {{B, B, B, O, T, R, R}, 4, "Help, Cancel, OK before the field: the field, not Help"},
        {{R, B, B, B, R, R, K}, 0, "no field: the first radio box"},
        {{R, O, T, K}, 2, "a field after a radio box comes first"},
        {{B, C, T}, 1, "a choice counts as a field"},
        {{B, B, L}, 2, "a list when there is nothing else"},
        {{K, L}, 0, "a check box before a list"},
        {{M, T}, 1, "a single-line field before a multi-line one"},
        {{B, B, B, O}, -1, "buttons only: OK takes the focus"},
        {{}, -1, "no controls"},
    };
    // The empty row hands over a count of 0, where data() may be null.
    for (const Case& c : cases)
        EXPECT_EQ(dlgfirstfocus(c.kinds.data(), static_cast<int>(c.kinds.size())), c.want) << c.note;
    // The count of 3 makes the null pointer the only reason for -1.
    EXPECT_EQ(dlgfirstfocus(nullptr, 3), -1) << "no table";
}
