// Keyboard rules shared by every dialog (see dlgkeys.h).
#include "framework/dlgkeys.h"

// Decides, from its arguments alone, what a key press does in a dialog and which control starts
// with the focus.
DlgKeyAction dlgkeyaction(DlgKey key, int mods, DlgControl focused)
{
    if (key == DLGK_ESCAPE) return mods == 0 ? DLGA_CANCEL : DLGA_PASS;
    if (key != DLGK_ENTER) return DLGA_PASS;
    if (mods == DLGM_CTRL) return DLGA_OK;
    if (mods != 0) return DLGA_PASS;
    switch (focused) {
    case DLGC_BUTTON:
    case DLGC_MULTILINE:
    case DLGC_LIST:
        return DLGA_PASS;
    default:
        return DLGA_OK;
    }
}

int dlgfirstfocus(const DlgControl* kinds, int n)
{
    if (!kinds || n <= 0) return -1;
    int input = -1;
    for (int i = 0; i < n; ++i) {
        switch (kinds[i]) {
        case DLGC_TEXT:
        case DLGC_CHOICE:
            return i;
        case DLGC_MULTILINE:
        case DLGC_LIST:
        case DLGC_RADIO:
        case DLGC_CHECK:
            // Only the first such control is remembered, and the search goes on because a later
            // text field or choice still wins: check box, button, text gives 2, not 0.
            if (input < 0) input = i;
            break;
        default:
            break;
        }
    }
    return input;
}
