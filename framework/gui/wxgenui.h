// The toolkit half of the program-wide state: recent files, fonts, cursors, layout sizes and
// the drawing context, kept apart from the plain record `wxgen` (framework/wxgen.h).
#ifndef VELDRIX_FRAMEWORK_GUI_WXGENUI_H
#define VELDRIX_FRAMEWORK_GUI_WXGENUI_H

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/filehistory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

// Cursor slots of wxgui.cursors; the arrow is the one dialogs use.
enum {
    CUR_CROSS = 0,
    CUR_ARROW = 1,
    CUR_WATCH = 2,
    CUR_BITS1 = 3,     // drawn from a bit pattern, hot spot (16, 16)
    CUR_BITS2 = 4,
    CUR_SIZING = 5,
    NCURSORS = 6
};

struct _wxgenui {
    wxFileHistory fhist;          // recent documents: 9 files, menu ids 5051 to 5059
    wxFont fixfont;               // fixed-pitch font of dialogs, lists and the main panel
    wxFont txtfont;               // font of the text windows
    wxCursor cursors[NCURSORS];   // made by makecursors
    wxSize btnsize;               // standard control size of dialog layouts (80 x 28)
    wxSize fillsize;              // default width, height 28
    wxDC* curdc;                  // device context the pattern drawers draw on during raster output

    _wxgenui() : fhist(9, 5051), curdc(nullptr) {}
};

extern _wxgenui wxgui;

// Fills wxgui.cursors: stock cross, arrow and hourglass, two 32 x 32 cursors from bit
// patterns and the stock sizing cursor.
void makecursors();

// The toolkit steps of the start-up defaults; call right after initapp().
void initappgui();

// Releases the toolkit members while the toolkit is still up (from MyApp::OnExit), so that
// nothing toolkit-owned is left for the destructor that runs at process exit.
void exitappgui();

#endif
