// The symmetry of the current crystal record chosen by the user: the option, space-group and
// custom-lines dialogs in turn until the record has a symmetry option, or P1 is accepted.
#ifndef VELDRIX_SYMMETRY_GUI_GETSYMMETRY_H
#define VELDRIX_SYMMETRY_GUI_GETSYMMETRY_H

class wxWindow;

// Works on symm[bc.irec]; on return its symopt is nonzero. The dialogs are children of
// parent; null makes them children of the owner window (framework/gui/ownerwin.h): the modal
// dialog that is up, if any, else the main window.
void getsymmetry(wxWindow* parent = nullptr);

#endif
