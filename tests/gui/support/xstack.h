// The X server's side of the harness, apart from the test code because the X headers' macros
// clash with GoogleTest's names: the stacking order of the top-level windows, whether a
// window manager runs, the window with the input focus, and the cursor the server shows.
#ifndef VELDRIX_TESTS_GUI_SUPPORT_XSTACK_H
#define VELDRIX_TESTS_GUI_SUPPORT_XSTACK_H

#include <string>
#include <vector>

namespace guitest {

// The X window of a realised GtkWidget (0 when it has none).
unsigned long gtkxid(void* gtkwidget);
// The top-level X windows from the bottom of the stack to the top: the window manager's
// stacking list where one runs, else the server's order of the root window's children.
std::vector<unsigned long> xstacking();
// True when a window manager has announced itself on the root window.
bool xwmrunning();
// The X window that has the server's input focus (0 for none, 1 for the pointer's window):
// the window keys typed now go to.
unsigned long xinputfocus();
// True when the X window w is top or lies inside it.
bool xwithin(unsigned long w, unsigned long top);
// The name (title) of the X window w or of the nearest window above it that has one; empty
// when none has.
std::string xwindowname(unsigned long w);
// Moves the pointer to the middle of the X window w, as the server has it placed now, and
// returns the name of the cursor the X server then shows there ("watch", "left_ptr", ...; empty
// for a cursor without a name). It asks over a connection of its own, so nothing the program
// has not yet sent to the server is sent by it. Where a window manager runs, it first waits (up
// to 10 s) while the pointer is over a frame of the manager's with no program's window in it:
// the frame of a window that just closed.
std::string xcursorat(unsigned long w);

}  // namespace guitest

#endif
