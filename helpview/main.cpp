// helpview: the outside help viewer that wxVeldrix starts (stub until the help link is built).
#include <wx/wx.h>

class HelpViewApp : public wxApp {
public:
    bool OnInit() override { return false; }
};

wxIMPLEMENT_APP(HelpViewApp);
