// The toolkit half of the program-wide state, and the toolkit steps of the start-up defaults.
#include "framework/gui/wxgenui.h"

#include <wx/bitmap.h>
#include <wx/image.h>

_wxgenui wxgui;

namespace {

// A 32 x 32 cursor from a pattern function, hot spot in the middle.
template <class Pattern>
wxCursor bitcursor(Pattern on)
{
    wxImage img(32, 32);
    img.SetMaskColour(255, 0, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (on(x, y)) img.SetRGB(x, y, 0, 0, 0);
            else img.SetRGB(x, y, 255, 0, 255);
        }
    img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 16);
    img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 16);
    return wxCursor(img);
}

} // namespace

void makecursors()
{
    wxgui.cursors[CUR_CROSS] = wxCursor(wxCURSOR_CROSS);
    wxgui.cursors[CUR_ARROW] = wxCursor(wxCURSOR_ARROW);
    wxgui.cursors[CUR_WATCH] = wxCursor(wxCURSOR_WAIT);
    // A thin cross-hair with an open centre, and a small square frame.
    wxgui.cursors[CUR_BITS1] = bitcursor([](int x, int y) {
        return (x == 16 && (y < 13 || y > 19)) || (y == 16 && (x < 13 || x > 19));
    });
    wxgui.cursors[CUR_BITS2] = bitcursor([](int x, int y) {
        const bool inx = x >= 10 && x <= 22, iny = y >= 10 && y <= 22;
        return (inx && (y == 10 || y == 22)) || (iny && (x == 10 || x == 22));
    });
    wxgui.cursors[CUR_SIZING] = wxCursor(wxCURSOR_SIZING);
}

void initappgui()
{
    makecursors();
}

void exitappgui()
{
    for (wxCursor& c : wxgui.cursors) c = wxCursor();
    wxgui.fixfont = wxFont();
    wxgui.txtfont = wxFont();
    wxgui.curdc = nullptr;
}
