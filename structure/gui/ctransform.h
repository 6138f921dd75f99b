// The Transform dialog of the main panel: the conversion matrix with its standard matrices,
// Clear and Invert Matrix, the translations, tolerances, decimals, the Apply-to mode and the
// symmetry of the new cell, the symmetry dialogs of the new record and the HKL re-indexing.
// On Transform it stores everything in the job state and runs the cell transformation; the
// caller then shows bc.listpath in the "VELDRIX - Transformed Data" text window.
#ifndef VELDRIX_STRUCTURE_GUI_CTRANSFORM_H
#define VELDRIX_STRUCTURE_GUI_CTRANSFORM_H

#include "framework/gui/validialog.h"
#include "structure/stdmatrix.h"   // _convfields

class CTransform : public Validialog {
public:
    // Runs the dialog over parent. 1 when the user pressed "Transform" and the transformation
    // ran, else 0. Changes made by Clear, Invert Matrix, a standard matrix or the symmetry
    // dialogs stay in the job state also when the dialog is cancelled.
    int dodialog(wxWindow* parent);

    // Relabels the second item of the symmetry choice after crystal record 1, and enables it
    // only while it does something else than the first (newsymoffered); the window keeps its
    // size or grows, never shrinks.
    void OnInitDialog();
    // Takes the typed fields into the members; false (after the validator's message) when a
    // field does not hold an acceptable number.
    bool fromdialog();

    void OnSelchangeCombo1(wxCommandEvent& event);   // standard matrix chosen
    void OnApply(wxCommandEvent& event);             // an Apply-to mode chosen
    void OnButInvert(wxCommandEvent& event);
    void OnButsym(wxCommandEvent& event);
    void OnButclear(wxCommandEvent& event);
    void OnButhkl(wxCommandEvent& event);
    void OnTransform(wxCommandEvent& event);         // the "Transform" (OK) button

    _convfields f{};     // the working copies of the job-state fields
    int stdsel = -1;     // the selected standard matrix, -1 none
    wxSize steadysize;   // the least client size the window keeps (OnInitDialog)

private:
    void layout();
    // Shows the job state again after a command changed it.
    void refresh();
    wxDECLARE_EVENT_TABLE();
};

#endif
