// The start-up window's panel: the four ways to a document, Quit, Help and the picture. Its
// event table is empty: its buttons' events pass up to the start-up window.
#ifndef VELDRIX_APP_INITPANEL_H
#define VELDRIX_APP_INITPANEL_H

#include <wx/panel.h>

class wxChoice;

// Control ids of the panel.
enum {
    ID_INIT_NEW = 18457,
    ID_INIT_OPEN = 18458,
    ID_INIT_IMPORT = 18459,
    ID_INIT_QUIT = 18456,
    ID_INIT_HELP = 18460,
    ID_INIT_CHOICE = 18472
};

class InitPanel : public wxPanel {
public:
    InitPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);

    wxChoice* impchoice = nullptr;   // the import-format choice (18472)
};

#endif
