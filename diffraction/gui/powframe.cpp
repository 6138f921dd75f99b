// The powder pattern window (see powframe.h).
#include "diffraction/gui/powframe.h"

#include "diffraction/gui/powderdc.h"
#include "diffraction/powderplot.h"
#include "framework/gui/helpconn.h"     // ViewHelpFile
#include "framework/gui/letterfont.h"   // dofontdialog
#include "framework/gui/textframe.h"    // textframehooks
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/helppage.h"
#include "framework/jobstate.h"
#include "framework/winrect.h"
#include "framework/wxgen.h"
#include "output/gui/patternout.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

namespace {

const int VIEW_POWDER = 1;

// The powder windows alive, so that the main window can make them forget its records.
std::vector<powframe*>& livewindows()
{
    static std::vector<powframe*> w;
    return w;
}

// Makes the window's structure current for one command and puts the selector back after it,
// so that no paint or output changes what the next command works on.
class RecordScope {
public:
    explicit RecordScope(int rec) : keep_(bc.irec) { bc.irec = rec; }
    ~RecordScope() { bc.irec = keep_; }

private:
    int keep_;
};

} // namespace

wxBEGIN_EVENT_TABLE(powframe, wxFrame)
    EVT_MENU(ID_POW_CLOSE, powframe::OnFileClose)
    EVT_MENU(ID_POW_PRINT, powframe::OnFilePrint)
    EVT_MENU(ID_POW_PICT, powframe::OnFilePict)
    EVT_MENU(ID_POW_RASTER, powframe::OnFileRaster)
    EVT_MENU(ID_POW_POSTSC, powframe::OnFilePostSc)
    EVT_MENU(ID_POW_ABOUT, powframe::OnAbout)
    EVT_MENU(ID_POW_PAGESETUP, powframe::OnPageSetup)
    EVT_MENU_RANGE(18804, 18813, powframe::OnWindowItem)
    EVT_MENU(ID_POW_HELPTOPICS, powframe::OnHelpTopics)
    EVT_PAINT(powframe::OnPaint)
    EVT_SIZE(powframe::OnSize)
    EVT_CLOSE(powframe::OnCloseWindow)
    EVT_LEFT_DOWN(powframe::Onleftdown)
    EVT_RIGHT_DOWN(powframe::Onrightdown)
    EVT_MOTION(powframe::Onmousemove)
wxEND_EVENT_TABLE()

powframe::powframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long /*style*/)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("frame"))
{
    filemenu = new wxMenu;
    filemenu->Append(ID_POW_CLOSE, wxT("&Close\tCtrl+W"));
    filemenu->AppendSeparator();
    filemenu->Append(ID_POW_PRINT, wxT("&Print\tCtrl+P"));
    filemenu->Append(ID_POW_PAGESETUP, wxT("&Page Set&up..."));
    filemenu->AppendSeparator();
    filemenu->Append(ID_POW_POSTSC, wxT("PostScript..."));
    filemenu->Append(ID_POW_RASTER, wxT("&Raster File..."));

    windowmenu = new wxMenu;
    if (textframehooks.windowmenu) textframehooks.windowmenu(windowmenu);

    helpmenu = new wxMenu(wxMENU_TEAROFF);
    helpmenu->Append(ID_POW_ABOUT, wxT("&About VELDRIX..."), wxT("Show about dialog"));
    helpmenu->Append(ID_POW_HELPTOPICS, wxT("&VELDRIX Help Topics..."), wxT("Show Help Topics"));

    menubar = new wxMenuBar;
    menubar->Append(filemenu, wxT("&File"));
    menubar->Append(windowmenu, wxT("&Window"));
    menubar->Append(helpmenu, wxT("&Help"));
    SetMenuBar(menubar);

    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, wxT("status_line"));
    SetStatusText(wxT("Status bar text"), 0);
    SetCursor(wxCursor(wxCURSOR_CROSS));
    // The pattern is drawn whole at every paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    irec = bc.irec == 1 ? 1 : 0;
    livewindows().push_back(this);
}

powframe::~powframe()
{
    _winpos& r = bc.winrect[WIN_POWDER + irec];
    const wxPoint p = GetPosition();
    const wxSize s = GetSize();
    r.x = p.x;
    r.y = p.y;
    r.width = s.GetWidth();
    r.height = s.GetHeight();
    if (openflag_) *openflag_ = false;
    if (slot_ && *slot_ == this) *slot_ = nullptr;
    std::vector<powframe*>& w = livewindows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void powframe::attach(bool* openflag, wxFrame** slot)
{
    openflag_ = openflag;
    slot_ = slot;
    if (openflag_) *openflag_ = true;
    if (slot_) *slot_ = this;
}

void powframe::detach()
{
    openflag_ = nullptr;
    slot_ = nullptr;
}

void powframe::OnPaint(wxPaintEvent& event)
{
    wxgen.outset.rasbwflag = 0;
    if (wxgen.outset.norepaint) {
        // A print is under way: its dialog's loop may paint; the repaint after it draws.
        event.Skip();
        return;
    }
    RecordScope scope(irec);
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    wxPaintDC dc(this);
    wxgen.outset.drawres = 72.0;
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxdmspec(&dc, w, h, 0, 72.0, 0);
}

void powframe::OnSize(wxSizeEvent& event)
{
    Refresh(true);
    event.Skip();
}

void powframe::OnCloseWindow(wxCloseEvent& /*event*/)
{
    Hide();
    Destroy();
}

void powframe::OnFileClose(wxCommandEvent& /*event*/) { Close(true); }

void powframe::OnFilePostSc(wxCommandEvent& /*event*/)
{
    RecordScope scope(irec);
    dopsoutput(this, VIEW_POWDER);
}

void powframe::OnFilePrint(wxCommandEvent& /*event*/)
{
    wxgen.outset.norepaint = true;
    {
        RecordScope scope(irec);
        doprintout(this, VIEW_POWDER);
    }
    wxgen.outset.norepaint = false;
    Refresh(true);
}

void powframe::OnFileRaster(wxCommandEvent& /*event*/)
{
    RecordScope scope(irec);
    dorasterout(this, VIEW_POWDER);
}

void powframe::OnFilePict(wxCommandEvent& /*event*/)
{
    // No item carries this command; it only names the window's structure.
}

void powframe::OnAbout(wxCommandEvent& /*event*/)
{
    if (textframehooks.about) textframehooks.about(this);
}

void powframe::OnPageSetup(wxCommandEvent& /*event*/)
{
    if (textframehooks.pagesetup) textframehooks.pagesetup(this);
}

void powframe::OnWindowItem(wxCommandEvent& event)
{
    if (textframehooks.windowcommand) textframehooks.windowcommand(this, event.GetId());
}

void powframe::OnHelpTopics(wxCommandEvent& /*event*/) { ViewHelpFile(towx(HELP_INDEX), this); }

void powframe::Onleftdown(wxMouseEvent& event) { event.Skip(); }

void powframe::Onrightdown(wxMouseEvent& event) { event.Skip(); }

void powframe::Onmousemove(wxMouseEvent& event)
{
    char text[96];
    powderreadouttext(irec, event.GetX(), event.GetY(), text, sizeof text);
    SetStatusText(towx(text), 0);
}

void powframe::redrawgraph() { Refresh(false); }

void powframe::OnFont()
{
    dofontdialog(wxT("powder diagram"), &bc.diffont, this);
    Refresh(true);
}

void powframe::OnActivate(wxActivateEvent& /*event*/) {}

void powframe::Buttonhandler(wxPoint /*p*/) {}

powframe* showpowderwindow(wxFrame* mainwin, wxFrame*& slot, bool& openflag)
{
    const int k = bc.irec == 1 ? 1 : 0;
    if (openflag && slot) {
        slot->Refresh(true);
        return dynamic_cast<powframe*>(slot);
    }
    const _winpos r = fixwinrect(bc.winrect[WIN_POWDER + k], 600, 400);
    const wxString title = wxString(wxT("Powder Diffraction Pattern -")) +
                           (k == 0 ? wxT(" Original Atoms") : wxT(" Transformed Atoms"));
    powframe* w = new powframe(mainwin, title, wxPoint(r.x, r.y), wxSize(r.width, r.height), wxDEFAULT_FRAME_STYLE);
    w->attach(&openflag, &slot);
    w->Show(true);
    return w;
}

void detachpowderwindows()
{
    for (powframe* w : livewindows()) w->detach();
}

void refreshpowderwindows()
{
    for (powframe* w : livewindows()) w->Refresh(true);
}
