// Raster file output through the toolkit's image writers (see rasterout.h).
#include "output/gui/rasterout.h"

#include "diffraction/powderplot.h"   // powderframefits
#include "framework/filedlg.h"
#include "framework/filereplace.h"   // writewholefile
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/modelutil.h"   // setarrow
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"
#include "output/gui/dchooks.h"
#include "output/outdlg.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string>

namespace {

wxBitmapType bitmaptype(int type)
{
    switch (type) {
    case 2: return wxBITMAP_TYPE_PCX;
    case 3: return wxBITMAP_TYPE_TIFF;
    case 4: return wxBITMAP_TYPE_PNG;
    default: return wxBITMAP_TYPE_BMP;
    }
}

// Saves the bitmap: the toolkit encodes it in memory and the file is written as every file of
// the program is (a new file put in place when complete, never through a link another user
// placed in a shared folder). The toolkit's own error log is kept quiet; a refusal or a failure
// is reported here.
void savebitmap(const wxBitmap& bmp, const char* path, wxBitmapType type)
{
    wxMemoryOutputStream mem;
    bool encoded;
    {
        wxLogNull quiet;
        const wxImage img = bmp.ConvertToImage();
        encoded = img.IsOk() && img.SaveFile(mem, type);
    }
    static const char failed[] = "Raster File Write Failed";
    std::string message = failed;
    if (encoded) {
        const wxStreamBuffer* buf = mem.GetOutputStreamBuffer();
        const size_t len = static_cast<size_t>(mem.GetLength());
        if (writewholefile(path, buf->GetBufferStart(), len, failed, message)) return;
    }
    ui().message(message.c_str(), "Error");
}

}  // namespace

void wximgout(int view, double width, double height)
{
    _outset& o = wxgen.outset;
    const int W = outround(width), H = outround(height);
    o.drawcx = width / 2;
    o.drawcy = height / 2;
    o.aspect = 1;
    titlerecenter();

    const char* ext = rasext(o.rastype);
    if (!ext) {
        ui().message("Unknown raster file type", "Error");
        return;
    }
    // Black-and-white images are not written: say so before a file name is asked for.
    if (o.rasbwflag) {
        ui().message("B/w raster output not currently available", "Message");
        return;
    }
    // A powder pattern whose text would be too small to read is refused before a name is asked.
    if (view == 1 && !powderframefits(W, H, o.drawres)) return;
    char path[WXGEN_PATHLEN];
    if (!getfilename(FILEDLG_SAVE, "Write a raster file", ext, rastypename(o.rastype), path)) return;

    const bool repaint = o.norepaint;
    o.norepaint = true;
    bool flag = false;
    int count = 0;
    double value = 0;
    presegloop(view, flag, count, value);

    wxBitmap bmp;
    if (W >= 1 && H >= 1 && W <= RAS_MAXSIDE && H <= RAS_MAXSIDE && static_cast<double>(W) * H <= RAS_MAXPIXELS)
        bmp.Create(W, H, wxBITMAP_SCREEN_DEPTH);
    if (!bmp.IsOk()) {
        ui().message("Bitmap failed", "Error");
        o.norepaint = repaint;
        setarrow();
        return;
    }
    {
        wxMemoryDC dc;
        dc.SelectObject(bmp);
        wxDC* const keepdc = wxgui.curdc;
        wxgui.curdc = &dc;
        dc.SetDeviceOrigin(0, 0);
        dc.SetUserScale(1, 1);
        o.rasmode = 1;
        o.devcode = 4;
        drawforraster(0, view, W, H, 0, 0, 0, 0, 0, 0, 0, 0);
        dc.SelectObject(wxNullBitmap);
        wxgui.curdc = keepdc;
        o.rasmode = 0;
    }
    savebitmap(bmp, path, bitmaptype(o.rastype));
    setarrow();
}

void wxscreenfile(int mode, wxBitmap& bitmap)
{
    if (mode == 0) {
        char path[WXGEN_PATHLEN];
        if (!getfilename(FILEDLG_SAVE, "Write a raster file", "png", "PNG File", path)) return;
        savebitmap(bitmap, path, wxBITMAP_TYPE_PNG);
        return;
    }
    wxTheClipboard->UsePrimarySelection(true);
    if (!wxTheClipboard->Open()) return;
    if (!wxTheClipboard->SetData(new wxBitmapDataObject(bitmap))) ui().message("Failed writing to Clipboard", "Error");
    wxTheClipboard->Close();
}

void drawforwximgout() {}
