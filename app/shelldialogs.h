// The dialogs and pattern windows of the other subsystems that the shell's commands open, in
// one place.
#ifndef VELDRIX_APP_SHELLDIALOGS_H
#define VELDRIX_APP_SHELLDIALOGS_H

class wxFrame;
class wxWindow;
struct _winpos;

// Results: 1 confirmed, 0 cancelled.
int dlg_titleaxes(wxWindow* parent);                  // title and crystal axes of record 0
void dlg_getsymmetry();                               // symmetry of the current record
int dlg_atom(int atom, bool isnew, wxWindow* parent); // atom dialog; with isnew Cancel removes it
int dlg_transform(wxWindow* parent);                  // transformation
int dlg_bonds(wxWindow* parent);                      // bond-search settings (sets bc.irec)
int dlg_expand(wxWindow* parent);                     // layer expansion
int dlg_precess(wxWindow* parent);                    // precession settings
// Powder settings: -1 cancelled, 0 a graph, 1 the listing was written.
int dlg_powder(wxWindow* parent);
// The powder pattern window of the current structure (bc.irec) after a graph was computed:
// repainted when open, else opened at its corrected rectangle; slot and open are the main
// window's pointer and flag of that window, which the window keeps. False when it cannot be made.
bool showpowder(wxFrame* mainwin, wxFrame*& slot, bool& open);
// The precession pattern window of structure which (0 input, 1 transformed); null when it cannot be made.
// open is the main window's flag, which the window keeps.
wxFrame* newprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open);

#endif
