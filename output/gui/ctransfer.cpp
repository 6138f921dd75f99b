// The transfer-function dialog (see ctransfer.h).
#include "output/gui/ctransfer.h"

#include "output/gui/outlayout.h"
#include "output/outdlg.h"

#include <wx/sizer.h>

// Edits the eleven values of t, one for each nominal level k/10: transferopen fills them and
// transferok takes them only after OK. This function links the fields to the table, since
// wxDesignerfunc creates field k and dodialog ties t[k] under the id it returns. For example, k =
// 1 gives 18542, k = 2 gives 18541, and k = 11 gives -1.
int transferid(int k)
{
    // The rows 0.1 and 0.2 carry the ids in the other order.
    static const int ids[11] = {18540, 18542, 18541, 18543, 18544, 18545, 18546, 18547, 18548, 18549, 18550};
    return k >= 0 && k <= 10 ? ids[k] : -1;
}

wxBEGIN_EVENT_TABLE(Ctransfer, Validialog)
wxEND_EVENT_TABLE()

void Ctransfer::wxDesignerfunc()
{
    static const wxChar* const rows[11] = {wxT("0.0"), wxT("0.1"), wxT("0.2"), wxT("0.3"), wxT("0.4"), wxT("0.5"),
                                           wxT("0.6"), wxT("0.7"), wxT("0.8"), wxT("0.9"), wxT("1.0")};
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(outlabel(this, wxT("Nominal white value - transmitted value")), 0, wxALIGN_CENTER | wxALL, 5);
    wxBoxSizer* grids = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* g1 = new wxFlexGridSizer(6, 2, 0, 0);
    wxFlexGridSizer* g2 = new wxFlexGridSizer(5, 2, 0, 0);
    for (int k = 0; k <= 10; ++k) {
        // Levels 0 to 5 fill the six rows of the first grid, and 6 to 10 the five rows of the
        // second.
        wxFlexGridSizer* g = k <= 5 ? g1 : g2;
        g->Add(outlabel(this, rows[k]), 0, wxALIGN_CENTER | wxALL, 5);
        g->Add(outfield(this, transferid(k), 60), 0, wxALIGN_CENTER | wxALL, 2);
    }
    grids->Add(g1, 0, wxALIGN_TOP | wxALL, 2);
    outgap(grids, 10, 20);
    grids->Add(g2, 0, wxALIGN_TOP | wxALL, 2);
    left->Add(grids, 0, wxALIGN_CENTER | wxALL, 2);
    top->Add(left, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(okcolumn(this, true), 0, wxALIGN_TOP | wxALL, 5);
    outfinish(this, top);
}

int Ctransfer::dodialog(wxWindow* parent)
{
    transferopen(t);
    if (!initvalidialog(parent, this, "PostScript Transfer Function", wxT("STR_TRANSFER"))) return 0;
    wxDesignerfunc();
    // Each entry is given the range 0 to 1.
    for (int k = 0; k <= 10; ++k) DDX_Text(0, transferid(k), t[k], true, 0.0, 1.0);
    if (MyShowModal() != ID_DLG_OK) return 0;
    transferok(t);
    return 1;
}
