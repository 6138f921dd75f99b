// The window that message boxes, questions, file choosers and dialogs opened without a parent
// of their own open over, so that under a window manager they stand above the window the user
// works in, never behind it or over the hidden start-up window.
#ifndef VELDRIX_FRAMEWORK_GUI_OWNERWIN_H
#define VELDRIX_FRAMEWORK_GUI_OWNERWIN_H

class wxWindow;

// The main structure window registers itself while it exists (null when it goes).
void setmainwindow(wxWindow* w);
wxWindow* mainwindow();

// The modal dialog that is up (the last one shown), else the main window while it is shown,
// else the active top-level window, else the application's top window; a hidden window or one
// being deleted is never taken. Null when no window qualifies.
wxWindow* ownerwindow();

#endif
