// The raster output dialog: file type, pixel size, frame in a unit of the user's choice,
// nominal dots per unit, compression and patterns; OK stores them and writes the image.
#ifndef VELDRIX_OUTPUT_GUI_CRASTER_H
#define VELDRIX_OUTPUT_GUI_CRASTER_H

#include "output/gui/outdialog.h"
#include "output/outdlg.h"

#include <wx/string.h>

class Craster : public Outdialog {
public:
    ~Craster() override = default;

    // view 1 powder, 2 precession. 1 when OK started the output, 0 otherwise.
    int dodialog(int view, wxWindow* parent, const wxString& title);

    bool OnInitDialog();
    void setvals();
    void OnClickedAnyRadio(wxCommandEvent& event);
    // What rasdlgcheck refuses, and for a powder pattern a frame too small for its text.
    std::string refusal() override;
    int refusalfield() override { return field; }

    RasDlg vals;
    wxString title;

private:
    int view = 0;
    int field = 0;   // the frame field a refusal asks to correct
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
