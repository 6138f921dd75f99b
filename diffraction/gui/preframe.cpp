// The precession pattern window (see preframe.h).
#include "diffraction/gui/preframe.h"

#include "diffraction/gui/precessdc.h"
#include "diffraction/precess.h"
#include "framework/gui/helpconn.h"     // ViewHelpFile
#include "framework/gui/letterfont.h"   // dofontdialog
#include "framework/gui/textframe.h"    // textframehooks
#include "framework/gui/wxui.h"
#include "framework/helppage.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"           // pspatterns
#include "output/gui/dchooks.h"         // dcpatterns
#include "output/gui/patternout.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

namespace {

const int VIEW_PRECESSION = 2;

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

wxBEGIN_EVENT_TABLE(preframe, wxFrame)
    EVT_MENU(ID_PRE_CLOSE, preframe::OnFileClose)
    EVT_MENU(ID_PRE_PRINT, preframe::OnFilePrint)
    EVT_MENU(ID_PRE_PICT, preframe::OnFilePict)
    EVT_MENU(ID_PRE_RASTER, preframe::OnFileRaster)
    EVT_MENU(ID_PRE_POSTSC, preframe::OnFilePostSc)
    EVT_MENU(ID_PRE_ABOUT, preframe::OnAbout)
    EVT_MENU(ID_PRE_PAGESETUP, preframe::OnPageSetup)
    EVT_MENU_RANGE(18804, 18813, preframe::OnWindowItem)
    EVT_MENU(ID_PRE_HELPTOPICS, preframe::OnHelpTopics)
    EVT_PAINT(preframe::OnPaint)
    EVT_SIZE(preframe::OnSize)
    EVT_CLOSE(preframe::OnCloseWindow)
    EVT_LEFT_DOWN(preframe::Onleftdown)
    EVT_RIGHT_DOWN(preframe::Onrightdown)
wxEND_EVENT_TABLE()

preframe::preframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long /*style*/)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("frame"))
{
    filemenu = new wxMenu;
    filemenu->Append(ID_PRE_CLOSE, wxT("&Close\tCtrl+W"));
    filemenu->AppendSeparator();
    filemenu->Append(ID_PRE_PRINT, wxT("&Print\tCtrl+P"));
    filemenu->Append(ID_PRE_PAGESETUP, wxT("&Page Set&up..."));
    filemenu->AppendSeparator();
    filemenu->Append(ID_PRE_POSTSC, wxT("PostScript..."));
    filemenu->Append(ID_PRE_RASTER, wxT("&Raster File..."));

    windowmenu = new wxMenu;
    if (textframehooks.windowmenu) textframehooks.windowmenu(windowmenu);

    helpmenu = new wxMenu;
    helpmenu->Append(ID_PRE_HELPTOPICS, wxT("&VELDRIX Help Topics...\tCtrl+H"), wxT("Show Help Topics"));
    helpmenu->AppendSeparator();
    helpmenu->Append(ID_PRE_ABOUT, wxT("&About VELDRIX...\tCtrl+A"), wxT("Show about dialog"));

    menubar = new wxMenuBar;
    menubar->Append(filemenu, wxT("&File"));
    menubar->Append(windowmenu, wxT("&Window"));
    menubar->Append(helpmenu, wxT("&Help"));
    SetMenuBar(menubar);

    SetCursor(wxCursor(wxCURSOR_CROSS));
    // The photograph is drawn whole at every paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    irec = bc.irec == 1 ? 1 : 0;
}

preframe::~preframe()
{
    _winpos& r = bc.winrect[WIN_PRECESS + irec];
    const wxPoint p = GetPosition();
    const wxSize s = GetSize();
    r.x = p.x;
    r.y = p.y;
    r.width = s.GetWidth();
    r.height = s.GetHeight();
    if (openflag_) *openflag_ = false;
    if (slot_ && *slot_ == this) *slot_ = nullptr;
}

void preframe::attach(bool* openflag, wxFrame** slot)
{
    openflag_ = openflag;
    slot_ = slot;
    if (openflag_) *openflag_ = true;
    if (slot_) *slot_ = this;
}

void preframe::detach()
{
    openflag_ = nullptr;
    slot_ = nullptr;
}

void preframe::OnPaint(wxPaintEvent& event)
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
    wxprspec(&dc, w, h, 0, 72.0, 0);
}

void preframe::OnSize(wxSizeEvent& event)
{
    Refresh(true);
    event.Skip();
}

void preframe::OnCloseWindow(wxCloseEvent& /*event*/)
{
    Hide();
    Destroy();
}

void preframe::OnFileClose(wxCommandEvent& /*event*/) { Close(true); }

void preframe::OnFilePostSc(wxCommandEvent& /*event*/)
{
    RecordScope scope(irec);
    dopsoutput(this, VIEW_PRECESSION);
}

void preframe::OnFilePrint(wxCommandEvent& /*event*/)
{
    wxgen.outset.norepaint = true;
    wxgen.outset.graphkind = 2;
    {
        RecordScope scope(irec);
        doprintout(this, VIEW_PRECESSION);
    }
    wxgen.outset.norepaint = false;
    Refresh(true);
}

void preframe::OnFileRaster(wxCommandEvent& /*event*/)
{
    RecordScope scope(irec);
    dorasterout(this, VIEW_PRECESSION);
}

void preframe::OnFilePict(wxCommandEvent& /*event*/)
{
    // No item carries this command; it only names the window's structure.
}

void preframe::OnAbout(wxCommandEvent& /*event*/)
{
    if (textframehooks.about) textframehooks.about(this);
}

void preframe::OnPageSetup(wxCommandEvent& /*event*/)
{
    if (textframehooks.pagesetup) textframehooks.pagesetup(this);
}

void preframe::OnWindowItem(wxCommandEvent& event)
{
    if (textframehooks.windowcommand) textframehooks.windowcommand(this, event.GetId());
}

void preframe::OnHelpTopics(wxCommandEvent& /*event*/) { ViewHelpFile(towx(HELP_INDEX), this); }

void preframe::Onleftdown(wxMouseEvent& event) { Buttonhandler(event.GetPosition()); }

void preframe::Onrightdown(wxMouseEvent& event) { Buttonhandler(event.GetPosition()); }

void preframe::Buttonhandler(wxPoint p) { precessclick(irec, p.x, p.y); }

void preframe::redrawgraph() { Refresh(false); }

void preframe::OnFont()
{
    dofontdialog(wxT("precession diagram"), &bc.diffont, this);
    Refresh(true);
}

preframe* openprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open,
                            wxFrame** slot)
{
    pspatterns[VIEW_PRECESSION] = prspec;
    dcpatterns[VIEW_PRECESSION] = wxprspec;
    const int keep = bc.irec;
    bc.irec = which == 1 ? 1 : 0;
    preframe* w = new preframe(dynamic_cast<wxFrame*>(parent), towx(title), wxPoint(rect.x, rect.y),
                               wxSize(rect.width, rect.height), wxDEFAULT_FRAME_STYLE);
    bc.irec = keep;
    w->attach(open, slot);
    w->Show(true);
    return w;
}
