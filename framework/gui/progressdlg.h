// The progress dialog of long work (framework/progress.h) for the wx user interface: shown for
// work that can be stopped (inside a StopScope) once it has run about a second, updated from
// the work's own loop a few times a second, each update serving the toolkit's events (the
// dialog's Cancel, redraws), so the work stays on the one thread and no timer runs.
#ifndef VELDRIX_FRAMEWORK_GUI_PROGRESSDLG_H
#define VELDRIX_FRAMEWORK_GUI_PROGRESSDLG_H

class wxWindow;

// Milliseconds of work before the dialog shows (tests shorten it).
extern int progressshowms;

void progressbegin(const char* what, double total);
// False once the user pressed the dialog's Cancel.
bool progressstep(const char* what, double done, double total);
void progressend();

// Pieces of work begun and not yet ended, and whether the outermost can be stopped.
int progressdepth();
bool progresscanstop();

// The progress dialog shown now, else null.
wxWindow* progresswindow();

#endif
