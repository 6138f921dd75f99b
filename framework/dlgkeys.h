// Keyboard rules shared by every dialog: which control has the focus when a dialog opens, and
// what Enter and Escape do for the kind of control that has the focus.
#ifndef VELDRIX_FRAMEWORK_DLGKEYS_H
#define VELDRIX_FRAMEWORK_DLGKEYS_H

// The kinds of control a dialog holds, as far as the keyboard rules tell them apart.
enum DlgControl {
    DLGC_OTHER = 0,       // labels, frames and anything that takes no input
    DLGC_BUTTON = 1,      // a push button (OK, Cancel, Help and the dialog's own buttons)
    DLGC_TEXT = 2,        // a single-line text field
    DLGC_MULTILINE = 3,   // a multi-line text field: Enter starts a new line
    DLGC_CHOICE = 4,      // a drop-down list
    DLGC_LIST = 5,        // a list box: Enter activates the row, as a double click does
    DLGC_RADIO = 6,       // a radio box or radio button
    DLGC_CHECK = 7        // a check box
};

// The keys the rules know.
enum DlgKey {
    DLGK_OTHER = 0,
    DLGK_ENTER = 1,   // Return or the keypad's Enter
    DLGK_ESCAPE = 2
};

// What a key does.
enum DlgKeyAction {
    DLGA_PASS = 0,       // the control handles the key itself (a focused button is pressed)
    DLGA_OK = 1,         // press the default button, OK
    DLGA_CANCEL = 2      // end the dialog as Cancel
};

// Modifier bits of a key press.
enum { DLGM_CTRL = 1, DLGM_ALT = 2, DLGM_SHIFT = 4 };

// The action of key with the modifier bits mods while a control of kind focused has the focus.
// Escape without modifiers always cancels. Enter without modifiers presses OK from a field, a
// choice, a radio or check box; a focused button is pressed itself, a multi-line field takes
// the line break, and a list box activates its row as GTK does (the dialog's double-click
// action; a list without one leaves Enter to OK). Ctrl+Enter presses OK from any control the
// dialog sees it from, so OK is reachable from a field that takes Enter itself. Everything
// else passes.
DlgKeyAction dlgkeyaction(DlgKey key, int mods, DlgControl focused);

// The control that gets the focus when a dialog opens, from its enabled, shown controls in tab
// order (kinds[0] first, n of them): the first text field or choice, else the first other
// control that takes input (a radio box, check box, list box or multi-line field); -1 when
// there is none, and the dialog's OK button takes the focus.
int dlgfirstfocus(const DlgControl* kinds, int n);

#endif
