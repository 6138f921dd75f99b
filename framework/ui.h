// The user-interface seam: every message box, question, file selector, chooser, busy cursor
// and bell that non-GUI code needs goes through this interface, so the computation never
// calls the toolkit. The program installs the wx implementation at start-up; tests and
// vxprobe install the scripted one (framework/scriptedui.h).
#ifndef VELDRIX_FRAMEWORK_UI_H
#define VELDRIX_FRAMEWORK_UI_H

#include <cstddef>

// Button sets of a question.
enum UiButtons {
    UI_BTN_OK = 1,
    UI_BTN_OK_CANCEL = 2,
    UI_BTN_YES_NO = 3,
    UI_BTN_YES_NO_CANCEL = 4
};

// Answers to a question.
enum UiAnswer {
    UI_OK = 1,
    UI_YES = 2,
    UI_NO = 3,
    UI_CANCEL = 4
};

// One request for a file name (the program's open and save dialogs).
struct UiFileRequest {
    const char* title = "";    // dialog caption
    const char* dir = "";      // directory it starts in
    const char* name = "";     // default file name
    const char* ext = "";      // default extension without dot
    const char* filter = "";   // "Description|*.ext;*.EXT|..."
    bool save = false;         // save dialog (else open)
};

// The choices of the import options dialog for one format.
struct UiImportOptions {
    const char* format = "";   // the format's display name
    char ext[8] = "";          // its default extension as shown and typed (at most 4 characters)
    int symsrc = 0;            // symmetry source: 0 positions as xyz, 1 symbol
    int typesrc = 0;           // atom type numbers from: 0 label, 1 type
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A note or error in a modal box with an OK button.
    virtual void message(const char* text, const char* caption) = 0;

    // A question; returns one of UiAnswer.
    virtual int ask(const char* text, const char* caption, int buttons) = 0;

    // A file selector; returns false when cancelled, else stores the full path in path.
    virtual bool chooseFile(const UiFileRequest& req, char* path, size_t size) = 0;

    // The data-set chooser over count names; returns the 1-based choice or 0 for none.
    virtual int chooseDataSet(const char (*names)[32], int count) = 0;

    // The import options dialog: shows opt and leaves the user's choices in it; false when
    // cancelled. The default accepts the values as they are.
    virtual bool importOptions(UiImportOptions& /*opt*/) { return true; }

    // Busy cursor on (true) or back to the normal cursor (false).
    virtual void busy(bool /*on*/) {}

    // The terminal bell.
    virtual void bell() {}
};

// The installed implementation (the scripted one until another is installed).
UserInterface& ui();

// Installs u (not owned); null restores the built-in scripted implementation.
void setUi(UserInterface* u);

#endif
