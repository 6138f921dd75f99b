// wxVeldrix entry point placeholder.
#include <wx/wx.h>
class RealApp : public wxApp { public: bool OnInit() override { return false; } };
wxIMPLEMENT_APP(RealApp);
