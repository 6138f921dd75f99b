// The program's handler of the toolkit's failed checks: each is written to standard error
// (framework/checklog.h) and the program goes on; no check ever opens the toolkit's assertion
// dialog, whose Stop button ends the program at once, without the save question.
#ifndef VELDRIX_FRAMEWORK_GUI_ASSERTHANDLER_H
#define VELDRIX_FRAMEWORK_GUI_ASSERTHANDLER_H

// Installs the handler; called first at start-up.
void installasserthandler();

#endif
