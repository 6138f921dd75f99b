// The structure picture window (see pictureframe.h).
#include "structure/gui/pictureframe.h"

#include "framework/gui/childrect.h"   // childopenrect
#include "framework/gui/textframe.h"   // textframehooks
#include "framework/gui/wxui.h"   // towx
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "output/gui/patternout.h"
#include "structure/atoms.h"
#include "structure/gui/picturecanvas.h"
#include "structure/scene.h"
#include "structure/scenedraw.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>

namespace {

// The one open picture, or null. The constructor sets it; the destructor and closeforstructure
// clear it.
PictureFrame* openpicture = nullptr;

// The order must match the numbers axisview takes: a is 0, a* is 3, Reset is 6.
const wxChar* const VIEWNAMES[7] = {wxT("a"), wxT("b"), wxT("c"), wxT("a*"), wxT("b*"), wxT("c*"), wxT("Reset")};

} // namespace

wxBEGIN_EVENT_TABLE(PictureFrame, wxFrame)
    EVT_MENU(ID_PIC_CLOSE, PictureFrame::OnClose)
    EVT_MENU(ID_PIC_PRINT, PictureFrame::OnPrint)
    EVT_MENU(ID_PIC_PAGESETUP, PictureFrame::OnPageSetup)
    EVT_MENU(ID_PIC_POSTSC, PictureFrame::OnPostSc)
    EVT_MENU(ID_PIC_RASTER, PictureFrame::OnRaster)
    EVT_BUTTON(wxID_ANY, PictureFrame::OnView)
    EVT_CHECKBOX(ID_PIC_LABELS, PictureFrame::OnLabels)
    EVT_SPINCTRL(ID_PIC_RANGE, PictureFrame::OnRange)
    EVT_CHOICE(ID_PIC_RECORD, PictureFrame::OnRecord)
wxEND_EVENT_TABLE()

PictureFrame* PictureFrame::current() { return openpicture; }

namespace {
// Where the picture stood when it was last closed, with its client size, for its next opening
// in this run; none at first (the window then opens at its default size beside the main
// window). The client size, not the outer one: that would count the window manager's borders,
// which are not known yet when a window is made, and the window would shrink by them.
_winpos lastplace{0, 0, 0, 0, 0};

// Gives the remembered place, or 700 by 700 as the default size; lastplace has width 0 until a
// picture window has been destroyed.
_winpos openplace(wxWindow* parent) { return childopenrect(lastplace, 700, 700, parent); }
}  // namespace

PictureFrame* PictureFrame::showpicture(wxFrame* parent)
{
    // An open window is only raised; its scene, view and controls stay as they are.
    if (openpicture) {
        openpicture->Raise();
        return openpicture;
    }
    PictureFrame* f = new PictureFrame(parent);
    // Record 0 and range 1 agree with the initial state of the controls. On failure rebuild has
    // already given the message, and the frame goes away without having been shown.
    if (!f->rebuild(0, 1)) {
        f->Destroy();
        return nullptr;
    }
    f->Show();
    return f;
}

PictureFrame::PictureFrame(wxFrame* parent)
    : wxFrame(parent, wxID_ANY, wxT("Structure Picture"), wxPoint(openplace(parent).x, openplace(parent).y),
              wxSize(700, 700))
{
    openpicture = this;
    wxMenu* file = new wxMenu;
    file->Append(ID_PIC_CLOSE, wxT("&Close\tCtrl+W"));
    file->AppendSeparator();
    file->Append(ID_PIC_PRINT, wxT("&Print\tCtrl+P"));
    file->Append(ID_PIC_PAGESETUP, wxT("&Page Set&up..."));
    file->AppendSeparator();
    file->Append(ID_PIC_POSTSC, wxT("PostScript..."));
    file->Append(ID_PIC_RASTER, wxT("&Raster File..."));
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, wxT("&File"));
    SetMenuBar(bar);
    CreateStatusBar();

    wxPanel* top = new wxPanel(this);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(top, wxID_ANY, wxT("View along")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    // The ids run on from ID_PIC_VIEW0 in the order of VIEWNAMES, so OnView gets the view number
    // by subtraction.
    for (int i = 0; i < 7; ++i)
        row->Add(new wxButton(top, ID_PIC_VIEW0 + i, VIEWNAMES[i], wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                 wxALL, 2);
    labels_ = new wxCheckBox(top, ID_PIC_LABELS, wxT("&Labels"));
    row->Add(labels_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    row->Add(new wxStaticText(top, wxID_ANY, wxT("Cells")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    range_ = new wxSpinCtrl(top, ID_PIC_RANGE, wxT("1"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, SCENEMAXRANGE, 1);
    row->Add(range_, 0, wxALIGN_CENTER_VERTICAL);
    wxString recs[2] = {wxT("Input atoms"), wxT("Transformed atoms")};
    record_ = new wxChoice(top, ID_PIC_RECORD, wxDefaultPosition, wxDefaultSize, 2, recs);
    record_->SetSelection(0);
    // This is decided once, when the window is made: the transformed atoms can be chosen only if
    // they exist by then.
    record_->Enable(bc.newcnt > 0 && inat[1] != nullptr);
    row->Add(record_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    top->SetSizer(row);

    canvas_ = new PictureCanvas(this, [this](const std::string& t) { tell(t); });
    // Keeps the check box in step when the l key switches the labels in the canvas. SetValue sends
    // no check box event, so this does not come back through OnLabels.
    canvas_->lookchanged = [this] { labels_->SetValue(canvas_->look().labels); };
    wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
    col->Add(top, 0, wxEXPAND);
    col->Add(canvas_, 1, wxEXPAND);
    SetSizer(col);
    // On the first opening the outer size of 700 by 700 given to wxFrame stands; later ones
    // restore the remembered client size.
    if (lastplace.width > 0) SetClientSize(openplace(parent).width, openplace(parent).height);
    SetStatusText(wxT("Drag to turn, Shift-drag to move, wheel or +/- to zoom; a, b, c, A, B, C, r, l as the buttons"));
}

PictureFrame::~PictureFrame()
{
    // The test matters after closeforstructure: a newer window may already be registered here, and
    // this one must not erase it.
    if (openpicture == this) openpicture = nullptr;
    const wxPoint p = GetPosition();
    const wxSize z = GetClientSize();
    lastplace = _winpos{p.x, p.y, z.GetWidth(), z.GetHeight(), 0};
    // A picture opened after closeforstructure has published its own scene by now.
    if (scenepicture.scene == &canvas_->scene()) scenepicture.scene = nullptr;
}

// Builds the scene into a local first, so a failure leaves the canvas and the published picture
// untouched. On success setscene also returns the view to its start, and publish follows so that
// the outputs get the new view.
bool PictureFrame::rebuild(int record, int range)
{
    Scene s;
    UiBusy busy;   // a block of cells of a large structure takes a while
    // buildscene returns null on success, otherwise the text to show the user.
    if (const char* why = buildscene(record, range, s)) {
        ui().message(why, "Message");
        return false;
    }
    canvas_->setscene(s);
    publish();
    return true;
}

// The scene is published as a pointer to the canvas's own copy, which is why the destructor
// withdraws it. View and look are taken as they are at this moment, so turning the picture or
// switching labels afterwards needs another call before output.
void PictureFrame::publish()
{
    scenepicture.scene = &canvas_->scene();
    scenepicture.view = canvas_->currentview();
    scenepicture.look = canvas_->look();
}

void PictureFrame::tell(const std::string& text) { SetStatusText(text.empty() ? wxString() : towx(text.c_str())); }

void PictureFrame::OnClose(wxCommandEvent&) { Close(); }

// Anything but the second entry, including no selection, counts as record 0.
int PictureFrame::record() const { return record_ && record_->GetSelection() == 1 ? 1 : 0; }

void PictureFrame::closeforstructure()
{
    // Cleared before closing because wxWidgets may delete a frame only later; meanwhile current()
    // gives null and showpicture can make a new window.
    if (openpicture == this) openpicture = nullptr;
    Close(true);
}

void PictureFrame::OnPrint(wxCommandEvent&)
{
    // Publishing first makes the printout show the view as it is now turned, zoomed and labelled.
    publish();
    doprintout(this, 3);
}

void PictureFrame::OnPageSetup(wxCommandEvent&)
{
    // The hook may be unset; the command then does nothing.
    if (textframehooks.pagesetup) textframehooks.pagesetup(this);
}

void PictureFrame::OnPostSc(wxCommandEvent&)
{
    publish();
    dopsoutput(this, 3);
}

void PictureFrame::OnRaster(wxCommandEvent&)
{
    publish();
    dorasterout(this, 3);
}

void PictureFrame::OnView(wxCommandEvent& event)
{
    // The event table sends every button here, so the range test lets only the seven view buttons
    // through: id ID_PIC_VIEW0 + 3 gives view 3, a*.
    const int k = event.GetId() - ID_PIC_VIEW0;
    if (k >= 0 && k <= 6) canvas_->axisview(k);
    // The click moved the focus to the button; giving it back lets the canvas receive its keys
    // again.
    canvas_->SetFocus();
}

void PictureFrame::OnLabels(wxCommandEvent&)
{
    // look() returns a reference, so this changes the canvas's own setting; Refresh then repaints
    // without rebuilding the scene.
    canvas_->look().labels = labels_->GetValue();
    canvas_->Refresh();
}

// Reads both controls, so a new range keeps the chosen record. The rebuild also resets rotation,
// zoom and shift.
void PictureFrame::OnRange(wxSpinEvent&) { rebuild(record_->GetSelection() == 1 ? 1 : 0, range_->GetValue()); }

// The counterpart for the record: the current range is kept.
void PictureFrame::OnRecord(wxCommandEvent&) { rebuild(record_->GetSelection() == 1 ? 1 : 0, range_->GetValue()); }
