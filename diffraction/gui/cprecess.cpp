// The precession settings dialog (see cprecess.h).
#include "diffraction/gui/cprecess.h"

#include "diffraction/precesssettings.h"
#include "framework/gui/choicesize.h"
#include "framework/gui/wxui.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/gui/outlayout.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {

// All fixed texts share this one id, so a single label cannot be picked out by its id.
enum { ID_PLAIN = 6001 };

wxWindow* label(wxWindow* parent, const char* text) { return outlabel(parent, towx(text), ID_PLAIN); }

// Builds a drop-down whose entry i is names[i]. The dialog stores the selected index, not the
// text, so the order of the name table fixes what a stored number means, and n must not exceed the
// table's length.
wxChoice* choice(wxWindow* parent, int id, int width, const char* const* names, int n)
{
    // A height of -1 leaves the height to the toolkit; only the width is asked for here.
    wxArrayString a;
    for (int i = 0; i < n; ++i) a.Add(towx(names[i]));
    return fitchoice(new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1), a));
}

// Proportion 0 keeps the control at its own width when the row has room to spare.
void add(wxSizer* row, wxWindow* w, int border = 2) { row->Add(w, 0, wxALIGN_CENTER | wxALL, border); }

} // namespace

// Only OK is handled here; other buttons fall through to the event table of Validialog.
wxBEGIN_EVENT_TABLE(Cprecess, Validialog)
    EVT_BUTTON(ID_DLG_OK, Cprecess::OnClickedButOK)
wxEND_EVENT_TABLE()

void Cprecess::tomembers(const PrecessSettings& s)
{
    hax = s.hax;
    oax = s.oax;
    angle = s.angle;
    fixfac = s.fixfac;
    film = s.film;
    rad = s.rad;
    level = s.level;
    scaling = s.scaling;
    intfac = s.intfac;
    grid = s.grid;
    defb = s.defb;
    lp = s.lp;
    ext = s.ext;
    which = s.which;
}

// The reverse of tomembers. It writes just the fields that have a control and leaves whatever else
// s holds as it was.
void Cprecess::fromembers(PrecessSettings& s) const
{
    s.hax = hax;
    s.oax = oax;
    s.angle = angle;
    s.fixfac = fixfac;
    s.film = film;
    s.rad = rad;
    s.level = level;
    s.scaling = scaling;
    s.intfac = intfac;
    s.grid = grid;
    s.defb = defb;
    s.lp = lp;
    s.ext = ext;
    s.which = which;
}

void Cprecess::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    // The order of the two texts matters: the bound member which holds the index of the chosen
    // button, 0 for the first.
    add(row1, outpair(this, ID_PRE_WHICH, wxT("Which atoms"), wxT("Original atoms"), wxT("Transformed atoms")), 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    add(row2, label(this, "Precession angle:"));
    add(row2, outfield(this, ID_PRE_ANGLE, 47));
    // A fixed spacer that keeps the buttons apart from the angle field.
    row2->Add(170, 20, 0, wxALIGN_CENTER | wxALL, 2);
    const int gap = wxgen.dlgborder;
    addokbuttons(row2, this, gap);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    add(row3, label(this, "Crystal-film (mm):"));
    add(row3, outfield(this, ID_PRE_FILM, 47));
    row3->Add(20, 10, 0, wxALIGN_CENTER | wxALL, 2);
    add(row3, label(this, "Radiation"));
    add(row3, choice(this, ID_PRE_RAD, 77, precessradname, NPRECRAD));
    row3->Add(20, 10, 0, wxALIGN_CENTER | wxALL, 2);
    add(row3, label(this, "Intensity factor:"));
    add(row3, outfield(this, ID_PRE_INTFAC, 55));
    top->Add(row3, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    add(row4, label(this, "Horizontal axis:"));
    add(row4, choice(this, ID_PRE_HAX, 53, precessaxisname, 3));
    row4->Add(20, 10, 0, wxALIGN_CENTER | wxALL, 2);
    add(row4, label(this, "Other axis:"));
    add(row4, choice(this, ID_PRE_OAX, 53, precessaxisname, 3));
    row4->Add(20, 10, 0, wxALIGN_CENTER | wxALL, 2);
    add(row4, label(this, "Level:"));
    add(row4, outfield(this, ID_PRE_LEVEL, 53));
    top->Add(row4, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row5 = new wxBoxSizer(wxHORIZONTAL);
    add(row5, new wxCheckBox(this, ID_PRE_GRID, wxT("Show grid")), 7);
    row5->Add(20, 10, 0, wxALIGN_CENTER | wxALL, 2);
    add(row5, new wxCheckBox(this, ID_PRE_LP, wxT("Do Lorentz-polarization ")));
    row5->Add(20, 10, 0, wxALIGN_CENTER | wxALL, 2);
    add(row5, new wxCheckBox(this, ID_PRE_EXT, wxT("Show extinctions")));
    top->Add(row5, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row6 = new wxBoxSizer(wxHORIZONTAL);
    add(row6, outpair(this, ID_PRE_SCALING, wxT("Scaling"), wxT("Fit in window"), wxT("Fixed factor:")));
    add(row6, outfield(this, ID_PRE_FIXFAC, 56));
    row6->Add(40, 20, 0, wxALIGN_CENTER | wxALL, 2);
    add(row6, label(this, "Default temperature factor (B):"));
    add(row6, outfield(this, ID_PRE_DEFB, 48));
    top->Add(row6, 0, wxALIGN_CENTER | wxALL, 2);

    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    // Makes the fitted size the smallest one, so that the window cannot be shrunk until controls
    // are cut off.
    top->SetSizeHints(this);
}

int Cprecess::dodialog(wxWindow* parent)
{
    PrecessSettings set;
    getprecesssettings(set);
    tomembers(set);
    // The window has to exist before wxDesignerfunc, which creates the controls as its children.
    if (!initvalidialog(parent, this, "Precession Pattern", wxT("PRECESSION"))) return 0;
    wxDesignerfunc();

    // Each line ties a control id to a member, so the ids must match those used in wxDesignerfunc.
    DDX_CBIndex(0, ID_PRE_HAX, hax);
    DDX_CBIndex(0, ID_PRE_OAX, oax);
    DDX_Text(0, ID_PRE_ANGLE, angle, false, -1e10, 1e10);
    DDX_Text(0, ID_PRE_FIXFAC, fixfac, false, -1e10, 1e10);
    DDX_Text(0, ID_PRE_FILM, film, false, -1e10, 1e10);
    DDX_CBIndex(0, ID_PRE_RAD, rad);
    // The level is a whole number from 0 to 100. The bounds of 1e10 on the other fields hardly
    // limit them; whether the values make sense together is left to precessrefusal.
    DDX_Text(0, ID_PRE_LEVEL, level, true, 0, 100);
    DDX_Radio(0, ID_PRE_SCALING, scaling);
    DDX_Text(0, ID_PRE_INTFAC, intfac, false, -1e10, 1e10);
    DDX_Check(0, ID_PRE_GRID, grid);
    DDX_Text(0, ID_PRE_DEFB, defb, false, -1e10, 1e10);
    DDX_Check(0, ID_PRE_LP, lp);
    DDX_Check(0, ID_PRE_EXT, ext);
    DDX_Radio(0, ID_PRE_WHICH, which);

    if (MyShowModal() != ID_DLG_OK) return 0;
    // The set still holds what getprecesssettings loaded, and the members now hold the accepted
    // entries, which are laid over it. Nothing reaches the job state before this point, so a
    // cancel leaves it untouched.
    fromembers(set);
    return storeprecesssettings(set);
}

void Cprecess::OnClickedButOK(wxCommandEvent& /*event*/)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    // A scratch set for the check alone; dodialog fills its own after the dialog has closed.
    PrecessSettings set;
    fromembers(set);
    char why[256];
    if (precessrefusal(set, why, sizeof why)) {
        ui().message(why, "Message");
        return;
    }
    // Reached only with accepted entries. This code ends the modal loop, and dodialog tests for it
    // before storing.
    EndModal(ID_DLG_OK);
}
