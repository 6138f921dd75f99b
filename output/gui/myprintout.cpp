// The toolkit printout of a pattern drawing (see myprintout.h).
#include "output/gui/myprintout.h"

#include "framework/gui/wxgenui.h"
#include "framework/modelutil.h"   // setarrow, enpeep
#include "framework/wxgen.h"
#include "output/gui/dchooks.h"
#include "output/outdlg.h"         // outround

// Prints a single page: OnPrintPage resets the mapping, then DrawPage loads the print settings
// into wxgen.outset, makes the printer context current and calls doprintgraph. The previous
// context is put back afterwards, while the changed outset fields stay.
bool MyPrintout::OnBeginDocument(int start, int end) { return wxPrintout::OnBeginDocument(start, end); }

void MyPrintout::OnBeginPrinting() {}

bool MyPrintout::HasPage(int page) { return page == 1; }

void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool MyPrintout::OnPrintPage(int /*page*/)
{
    wxDC* dc = GetDC();
    if (!dc) return false;
    dc->SetMapMode(wxMM_TEXT);
    dc->SetUserScale(1, 1);
    DrawPage(dc);
    return true;
}

void MyPrintout::DrawPage(wxDC* dc)
{
    _outset& o = wxgen.outset;
    const double res = o.prndpi > 0 ? o.prndpi : 300.0;
    int ppix = 0, ppiy = 0;
    GetPPIPrinter(&ppix, &ppiy);
    // Drawing is done in units of res and scaled to the device: at 600 printer dots and res 300, f
    // is 2, and a 4800-dot width becomes 2400 units.
    const double f = ppix > 0 ? ppix / res : 1.0;
    int pw = 0, ph = 0;
    dc->GetSize(&pw, &ph);
    pw = static_cast<int>(pw / f);
    ph = static_cast<int>(ph / f);
    dc->SetUserScale(f, f);

    o.aspect = 1;
    o.rasmode = 1;
    o.devcode = 1;
    o.drawres = res;
    o.drawport = o.portrait;
    o.rasbwflag = o.prcolour ? 0 : 1;
    wxDC* const keepdc = wxgui.curdc;
    wxgui.curdc = dc;

    double width, height;
    int xoff = 0, yoff = 0;
    // Unless prtype is 1, the drawing fills the page between the margins.
    if (o.prtype != 1) {
        width = pw - (wxgen.mleft + wxgen.mright) * res;
        height = ph - (wxgen.mtop + wxgen.mbottom) * res;
    } else {
        width = o.prwidth * res;
        height = o.prheight * res;
        xoff = outround(o.prxoff * res);
        yoff = outround(o.pryoff * res);
    }
    // The origin is in device units, hence the factor f: a 0.5 margin at res 300 is 150 units, or
    // 300 dots when f is 2.
    dc->SetDeviceOrigin(static_cast<int>((static_cast<int>(wxgen.mleft * res) + xoff) * f),
                        static_cast<int>((static_cast<int>(wxgen.mtop * res) + yoff) * f));
    const int W = outround(width), H = outround(height);
    dc->SetClippingRegion(0, 0, W, H);
    doprintgraph(0, 0, W, H);
    dc->DestroyClippingRegion();
    wxgui.curdc = keepdc;
    setarrow();
    enpeep();
}
