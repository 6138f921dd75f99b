// The common part of the pattern windows (see patternframe.h).
#include "diffraction/gui/patternframe.h"

#include "framework/gui/helpconn.h"     // ViewHelpFile
#include "framework/gui/letterfont.h"   // dofontdialog
#include "framework/gui/textframe.h"    // textframehooks
#include "framework/gui/wxui.h"
#include "framework/helppage.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawroom.h"
#include "output/gui/dcdrawing.h"
#include "output/gui/patternout.h"
#include "output/outdlg.h"   // SCREEN_DPI

#include <wx/dcclient.h>
#include <wx/menu.h>

namespace {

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

wxBEGIN_EVENT_TABLE(patternframe, wxFrame)
    EVT_MENU(ID_PAT_CLOSE, patternframe::OnFileClose)
    EVT_MENU(ID_PAT_PRINT, patternframe::OnFilePrint)
    EVT_MENU(ID_PAT_PICT, patternframe::OnFilePict)
    EVT_MENU(ID_PAT_RASTER, patternframe::OnFileRaster)
    EVT_MENU(ID_PAT_POSTSC, patternframe::OnFilePostSc)
    EVT_MENU(ID_PAT_ABOUT, patternframe::OnAbout)
    EVT_MENU(ID_PAT_PAGESETUP, patternframe::OnPageSetup)
    EVT_MENU_RANGE(18804, 18813, patternframe::OnWindowItem)
    EVT_MENU(ID_PAT_HELPTOPICS, patternframe::OnHelpTopics)
    EVT_PAINT(patternframe::OnPaint)
    EVT_SIZE(patternframe::OnSize)
    EVT_CLOSE(patternframe::OnCloseWindow)
wxEND_EVENT_TABLE()

patternframe::patternframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                           const Kind& kind)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("frame")), kind_(kind), client_(size)
{
    filemenu = new wxMenu;
    filemenu->Append(ID_PAT_CLOSE, wxT("&Close\tCtrl+W"));
    filemenu->AppendSeparator();
    filemenu->Append(ID_PAT_PRINT, wxT("&Print\tCtrl+P"));
    filemenu->Append(ID_PAT_PAGESETUP, wxT("&Page Set&up..."));
    filemenu->AppendSeparator();
    filemenu->Append(ID_PAT_POSTSC, wxT("PostScript..."));
    filemenu->Append(ID_PAT_RASTER, wxT("&Raster File..."));

    windowmenu = new wxMenu;
    if (textframehooks.windowmenu) textframehooks.windowmenu(windowmenu);

    irec = bc.irec == 1 ? 1 : 0;
}

patternframe::~patternframe()
{
    _winpos& r = bc.winrect[kind_.rect + irec];
    // The client area, as setmenubar sizes it: the outer size would count the window
    // manager's borders, and the window would shrink by them at every opening.
    const wxPoint p = GetPosition();
    const wxSize s = GetClientSize();
    r.x = p.x;
    r.y = p.y;
    r.width = s.GetWidth();
    r.height = s.GetHeight();
    if (openflag_) *openflag_ = false;
    if (slot_ && *slot_ == this) *slot_ = nullptr;
}

void patternframe::setmenubar()
{
    menubar = new wxMenuBar;
    menubar->Append(filemenu, wxT("&File"));
    menubar->Append(windowmenu, wxT("&Window"));
    menubar->Append(helpmenu, wxT("&Help"));
    SetMenuBar(menubar);
}

bool patternframe::Show(bool show)
{
    // The stored size is the client area inside the menu bar and any status line, which the
    // window has all by the time it is first shown.
    if (show && !sized_) {
        sized_ = true;
        if (client_.GetWidth() > 0 && client_.GetHeight() > 0) SetClientSize(client_);
    }
    return wxFrame::Show(show);
}

void patternframe::paintstyle()
{
    SetCursor(wxCursor(wxCURSOR_CROSS));
    // The pattern is drawn whole at every paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void patternframe::attach(bool* openflag, wxFrame** slot)
{
    openflag_ = openflag;
    slot_ = slot;
    if (openflag_) *openflag_ = true;
    if (slot_) *slot_ = this;
}

void patternframe::detach()
{
    openflag_ = nullptr;
    slot_ = nullptr;
}

void patternframe::OnPaint(wxPaintEvent& event)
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
    wxgen.outset.drawres = SCREEN_DPI;
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // A pattern too large for the memory there is leaves a note in the window, not a
    // program ended inside its paint.
    if (!drawwithinmemory([&] { kind_.draw(&dc, w, h, 0, SCREEN_DPI, 0); })) {
        dc.Clear();
        DcDrawing d(dc);
        drawmemorynote(d, w, h);
    }
}

void patternframe::OnSize(wxSizeEvent& event)
{
    Refresh(true);
    event.Skip();
}

void patternframe::OnCloseWindow(wxCloseEvent& /*event*/)
{
    Hide();
    Destroy();
}

void patternframe::OnFileClose(wxCommandEvent& /*event*/) { Close(true); }

void patternframe::OnFilePostSc(wxCommandEvent& /*event*/)
{
    {
        RecordScope scope(irec);
        dopsoutput(this, kind_.view);
    }
    tofront();
}

void patternframe::OnFilePrint(wxCommandEvent& /*event*/)
{
    // The print names the graph kind (the view) and keeps the paints off while it runs.
    wxgen.outset.norepaint = true;
    {
        RecordScope scope(irec);
        doprintout(this, kind_.view);
    }
    wxgen.outset.norepaint = false;
    Refresh(true);
    tofront();
}

void patternframe::OnFileRaster(wxCommandEvent& /*event*/)
{
    {
        RecordScope scope(irec);
        dorasterout(this, kind_.view);
    }
    tofront();
}

void patternframe::tofront()
{
    // The output's dialogs and file chooser open over the main window; when they close, the
    // window manager gives the focus back there, and the pattern the user works on would be
    // left behind it.
    if (IsShown()) Raise();
}

void patternframe::OnFilePict(wxCommandEvent& /*event*/)
{
    // No item carries this command; it only names the window's structure.
}

void patternframe::OnAbout(wxCommandEvent& /*event*/)
{
    if (textframehooks.about) textframehooks.about(this);
}

void patternframe::OnPageSetup(wxCommandEvent& /*event*/)
{
    if (textframehooks.pagesetup) textframehooks.pagesetup(this);
}

void patternframe::OnWindowItem(wxCommandEvent& event)
{
    if (textframehooks.windowcommand) textframehooks.windowcommand(this, event.GetId());
}

void patternframe::OnHelpTopics(wxCommandEvent& /*event*/) { ViewHelpFile(towx(HELP_INDEX), this); }

void patternframe::redrawgraph() { Refresh(false); }

void patternframe::OnFont()
{
    dofontdialog(kind_.fontname, &bc.diffont, this);
    Refresh(true);
}
