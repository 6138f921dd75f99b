// The PostScript output dialog: frame, unit, colour, background, destination, orientation
// and full page or frame; OK stores them and writes the page (spooler or EPS file).
#ifndef VELDRIX_OUTPUT_GUI_CPOSTSC_H
#define VELDRIX_OUTPUT_GUI_CPOSTSC_H

#include "output/gui/outdialog.h"
#include "output/outdlg.h"

#include <wx/string.h>

class Cpostsc : public Outdialog {
public:
    ~Cpostsc() override = default;

    // form 0 direct PostScript output, else printing (only the caption differs); view 1
    // powder, 2 precession. 1 when OK started the output, 0 otherwise.
    int dodialog(int form, int view, wxWindow* parent, const wxString& title);

    bool OnInitDialog();
    void setvals();
    void OnClickedAnyRadio(wxCommandEvent& event);
    void OnClickedButsetting(wxCommandEvent& event);
    std::string refusal() override;

    PsDlg vals;          // the values the controls are bound to
    int formflag = 0;
    wxString title;

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
