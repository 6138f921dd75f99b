// Names of the help link: the page a dialog key names, the program's fixed pages, and the
// service, window and book names handed to the outside help viewer.
#ifndef VELDRIX_FRAMEWORK_HELPPAGE_H
#define VELDRIX_FRAMEWORK_HELPPAGE_H

#include <string>

// Pages other than the dialogs' own.
extern const char* const HELP_INDEX;       // "index.htm"
extern const char* const HELP_CONTROL;     // "control.htm"
extern const char* const HELP_MAININDEX;   // "main_index.htm"

// The help page of a dialog key: the first "STR_" becomes "HIDD_", ".htm" is appended and
// the whole name is lower case ("STR_SETTINGSFILES" gives "hidd_settingsfiles.htm",
// "IMPLIST" gives "implist.htm").
std::string helppagename(const char* key);

// The text an execute request carries for a page: at most 255 characters of it.
std::string helprequesttext(const std::string& page);

// The viewer's IPC service: a local socket path of one user on one display, so that a
// program only ever reaches the viewer of its own user and display. In runtimedir
// (XDG_RUNTIME_DIR) as "<runtimedir>/<appname>-helpview-<display>" when runtimedir is absolute
// and the path fits a socket address; otherwise in a folder of the user's own under /tmp,
// "/tmp/<appname>-<uid>/helpview-<display>". Of appname and display, letters, digits, '.', '-'
// and '_' are kept and every other character becomes '_' (a display's leading ':' is dropped,
// so ":0" gives "0" and "host:10.0" gives "host_10.0"), at most 32 of each; no display gives
// "none".
std::string helpservicename(const char* appname, const char* runtimedir, const char* display, unsigned long uid);
// The same for this process: XDG_RUNTIME_DIR when it names a folder private to this user,
// DISPLAY (WAYLAND_DISPLAY where DISPLAY is unset) and the real user id.
std::string helpservice(const char* appname);
// The viewer's window name: appname + " Help" with every blank turned into '_'.
std::string helpwindowname(const char* appname);
// The help book as the viewer finds it from the install directory: "./html/" + helpbook.
std::string helpbookpath(const char* helpbook);

// The viewer's program in the install directory, for a viewer command given relative to it
// ("./helpview" in instdir "/opt/v" gives "/opt/v/helpview"). Empty when instdir is empty or
// not absolute, so that no program is ever started from an unknown place.
std::string helpviewerpath(const char* instdir, const std::string& viewer);

#endif
