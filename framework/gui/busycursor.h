// The busy cursor on screen at once. The toolkit's own busy cursor is set on the windows the
// toolkit draws, and the screen shows it only once the event loop has run; work that holds the
// loop (a long bond search, a transformation, a large powder pattern) would run under the
// normal arrow. Here every shown top-level window gets a transparent input-only window over it
// with the watch cursor, which the X server shows as soon as the request is flushed; clicks
// into a busy window land on it and are dropped.
#ifndef VELDRIX_FRAMEWORK_GUI_BUSYCURSOR_H
#define VELDRIX_FRAMEWORK_GUI_BUSYCURSOR_H

// Calls nest: the first on shows the cursor, the matching last off takes it away; an off
// without an on does nothing.
void busycursoron();
void busycursoroff();

// The number of ons not yet matched.
int busycursordepth();

#endif
