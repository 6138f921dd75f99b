// The start-up window's panel; its buttons' events pass up to the start-up window.
#ifndef VELDRIX_APP_INITPANEL_H
#define VELDRIX_APP_INITPANEL_H

#include <wx/panel.h>

class InitPanel : public wxPanel {
public:
    InitPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
};

#endif
