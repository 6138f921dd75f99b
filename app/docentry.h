// How a document reaches the main window (New, Open, recent files, import from the menus and
// from the command line), the menus every frame shares, the settings-archive commands, the
// commands shared by all frames (Page Setup, About), and the program-variant hooks.
#ifndef VELDRIX_APP_DOCENTRY_H
#define VELDRIX_APP_DOCENTRY_H

#include <wx/string.h>

class wxMenu;
class wxWindow;

// Imports a foreign file of format number format (impno) into a new document and shows it.
void doopenimport(int format);

// Imports the file named on the command line; true when a structure was imported (the caller
// then names the document and shows it, as after an import from the menus).
bool commandimport(wxString ext, wxString path);

// Shows the main window for the current document, creating it when it does not exist.
void newmainwin();

// New, Open and a recent file (index 0-8 of the list), as the start-up window runs them.
void initdonew();
void initdoopen();
void doMRUfile(int index);

// Appends the ten Window items / the two Settings items.
void makewindowmenu(wxMenu* menu);
void makesettingsmenu(wxMenu* menu);

wxString getappname();

// The Settings commands: 0 reads, 1 writes the VAZURU file; anything else is out of range.
void g_OnSettingsSaveArchive();
void g_OnSettingsReadArchive();
void appdosettings(int n);

// The page set-up dialog over parent, in whole millimetres; the margins and paper are kept
// whatever button closes it.
void pagesetup(wxWindow* parent);

// The About box.
void aboutbox();

// 0: the normal cursor; anything else the busy cursor.
void setwatch(int on);


// Installs the document hooks, the text window's Page Setup, About and Window commands, and
// the PostScript drawing hook of the pattern windows.
void installshellhooks();

// Program-variant hooks of the shell: they do nothing in this program (those of the output
// are in output/drawhooks.h).
void deleteall();
bool saveoldquery();

#endif
