// The output of patterns as a user drives it: the PostScript dialog writing EPS files and
// printing through the spooler (a stand-in "lpr" on PATH), the raster dialog writing BMP,
// PCX, TIFF and PNG files, their refusals and Cancel, the settings dialogs they open, and the
// print, plotter and printout windows that no command opens yet. The pattern drawers are
// stand-ins that draw a frame and its diagonals and record how they were called, except where
// the real powder and precession drawers are what is tested (the resolution of a raster image
// in dots, the heading of a narrow PostScript frame).
#include "tests/gui/support/guitest.h"

#include "diffraction/gui/powderdc.h"
#include "diffraction/powder.h"   // calcpowder
#include "diffraction/powderplot.h"
#include "diffraction/precess.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/instdir.h"
#include "framework/gui/validialog.h"
#include "framework/gui/wxgenui.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"
#include "output/gui/cgprint.h"
#include "output/gui/cpenplot.h"
#include "output/gui/cppcomm.h"
#include "output/gui/cppset.h"
#include "output/gui/ctransfer.h"
#include "output/gui/dchooks.h"
#include "output/gui/myprintout.h"
#include "output/gui/outlayout.h"
#include "output/gui/patternout.h"
#include "output/outdlg.h"
#include "output/psout.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace guitest;

namespace {

// What the stand-in drawers were last called with.
struct DrawCall {
    int view = 0, w = 0, h = 0, out = -1;
    double dpi = 0;
};
DrawCall lastps, lastdc;

int psdraw(int view, int w, int h, int out, double dpi)
{
    lastps = DrawCall{view, w, h, out, dpi};
    psnewpath();
    psmoveto(0, 0);
    pslineto(w, h);
    psmoveto(0, h);
    pslineto(w, 0);
    psstroke();
    return 1;
}
int pspowder(int w, int h, int out, double dpi, int) { return psdraw(1, w, h, out, dpi); }
int psprecess(int w, int h, int out, double dpi, int) { return psdraw(2, w, h, out, dpi); }

int dcdraw(int view, wxDC* dc, int w, int h, int out, double dpi)
{
    lastdc = DrawCall{view, w, h, out, dpi};
    dc->SetPen(*wxBLACK_PEN);
    dc->DrawLine(0, 0, w, h);
    dc->DrawLine(0, h - 1, w, -1);
    dc->DrawPoint(0, 0);
    return 1;
}
int dcpowder(wxDC* dc, int w, int h, int out, double dpi, int) { return dcdraw(1, dc, w, h, out, dpi); }
int dcprecess(wxDC* dc, int w, int h, int out, double dpi, int) { return dcdraw(2, dc, w, h, out, dpi); }

// A dialog handler for the step after a message box the dialog opened: the button is pressed
// a moment later, once the message box's own loop has returned (a press made while that loop
// still runs is lost).
Handler answerLater(const std::string& titlePiece, std::function<void(wxDialog*)> fill, int id)
{
    return [titlePiece, fill, id](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG) << "wanted dialog '" << titlePiece << "', met '" << m.title << "'";
        EXPECT_NE(m.title.find(titlePiece), std::string::npos) << "dialog '" << m.title << "' is not '" << titlePiece << "'";
        if (fill) fill(m.dialog);
        wxDialog* d = m.dialog;
        wxTimer* t = new wxTimer();
        t->Bind(wxEVT_TIMER, [t, d, id](wxTimerEvent&) {
            if (wxWindow* b = find(d, id)) {
                wxCommandEvent ev(wxEVT_BUTTON, id);
                ev.SetEventObject(b);
                b->GetEventHandler()->ProcessEvent(ev);
            }
            wxTheApp->CallAfter([t]() { delete t; });
        });
        t->StartOnce(200);
    };
}

// Runs a command and captures its standard output.
std::string run(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Width and height of an image file as ImageMagick reads it, "" when it cannot.
std::string imagesize(const std::string& path) { return run("identify -format '%w %h' '" + path + "' 2>/dev/null"); }

// Renders a PostScript file with Ghostscript; the PNG's size, or "" when rendering failed.
std::string rendered(const std::string& ps, bool eps, const std::string& png)
{
    const std::string cmd = "gs -q -dBATCH -dNOPAUSE -dSAFER -r72 -sDEVICE=png16m " +
                            std::string(eps ? "-dEPSCrop " : "-sPAPERSIZE=letter ") + "-sOutputFile='" + png + "' '" + ps +
                            "' >/dev/null 2>&1 && echo ok";
    if (run(cmd).find("ok") == std::string::npos) return "";
    return imagesize(png);
}

std::string line(const std::string& text, const std::string& start)
{
    const size_t p = text.find(start);
    if (p == std::string::npos) return "";
    return text.substr(p, text.find('\n', p) - p);
}

class Output : public ::testing::Test {
protected:
    std::string dir;
    _outset keepout;
    _plotset keepplot;
    PsPatternDrawer keepps[3] = {};
    DcPatternDrawer keepdc[3] = {};
    void SetUp() override
    {
        pump(100);   // a poll without a modal window: a dialog at a reused address is met anew
        clearSeen();
        dir = scratch();
        keepout = wxgen.outset;
        keepplot = wxgen.plotset;
        for (int i = 0; i < 3; ++i) keepps[i] = pspatterns[i], keepdc[i] = dcpatterns[i];
        pspatterns[1] = pspowder;
        pspatterns[2] = psprecess;
        dcpatterns[1] = dcpowder;
        dcpatterns[2] = dcprecess;
        lastps = DrawCall();
        lastdc = DrawCall();
    }
    void TearDown() override
    {
        EXPECT_EQ(pending(), 0u) << "a queued handler never met its window";
        EXPECT_TRUE(unexpected().empty()) << "unexpected window: " << unexpected()[0].title << " " << unexpected()[0].text;
        wxgen.outset = keepout;
        wxgen.plotset = keepplot;
        for (int i = 0; i < 3; ++i) pspatterns[i] = keepps[i], dcpatterns[i] = keepdc[i];
    }
    static wxWindow* parent() { return frameTitled("Startup Window"); }
    // The help page a dialog's Help button opens, checked to be in the installed book.
    static void expectHelp(wxDialog* d, const char* page)
    {
        Validialog* v = dynamic_cast<Validialog*>(d);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->helppage, wxString::FromUTF8(page));
        struct stat st;
        EXPECT_EQ(stat((instdir() + "/html/" + page).c_str(), &st), 0) << page;
    }
    static void shot(wxWindow* w, const std::string& name)
    {
        const char* keep = std::getenv("VELDRIX_SHOTS");
        if (keep) screenshot(w, std::string(keep) + "/" + name + ".png");
    }
};

// The PostScript dialog set to write a frame of w by h dots at offsets 0 to a file or the printer.
std::function<void(wxDialog*)> psframe(int dest, int orient, int w, int h)
{
    return [=](wxDialog* d) {
        select(d, ID_OUT_UNITS, 0);
        select(d, ID_OUT_RADIO1, dest);
        select(d, ID_OUT_OUTTYPE, 1);
        select(d, ID_OUT_ORIENT, orient);
        setText(d, ID_OUT_WIDTH, wxString::Format(wxT("%d"), w));
        setText(d, ID_OUT_HEIGHT, wxString::Format(wxT("%d"), h));
        setText(d, ID_OUT_XOFF, wxT("0"));
        setText(d, ID_OUT_YOFF, wxT("0"));
    };
}

TEST_F(Output, EpsFilesFromBothPatterns)
{
    struct Case { int view; int orient; const char* bbox; const char* caption; };
    const Case cases[] = {
        // 1200 by 900 dots at 300 per inch: 4 by 3 inches against the top-left margins.
        {1, 0, "%%BoundingBox: 18 540 306 756", "Direct PostScript Output - Powder Diffraction"},
        // Landscape: the frame lies crosswise, against the right margin.
        {2, 1, "%%BoundingBox: 378 468 594 756", "Direct PostScript Output - Precession Diffraction"},
    };
    for (const Case& c : cases) {
        const std::string eps = dir + "/view" + std::to_string(c.view) + ".eps";
        expect(answerDialog(c.caption, [&](wxDialog* d) {
            expectHelp(d, "hidd_output_postscript.htm");
            psframe(1, c.orient, 1200, 900)(d);
            shot(d, "postscript" + std::to_string(c.view));
        }, ID_DLG_OK));
        expect(chooseFile(eps));
        dopsoutput(parent(), c.view);
        ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        const std::string text = readWholeFile(eps);
        EXPECT_EQ(line(text, "%%BoundingBox"), c.bbox) << c.view;
        EXPECT_EQ(lastps.view, c.view);
        EXPECT_EQ(lastps.out, 1);
        EXPECT_EQ(lastps.dpi, 300);
        EXPECT_EQ(lastps.w, c.orient == 0 ? 1200 : 900) << "the drawer gets the frame as laid onto the page";
        // Rendered to its bounding box: 288 by 216 points, or 216 by 288 in landscape.
        EXPECT_EQ(rendered(eps, true, dir + "/eps.png"), c.orient == 0 ? "288 216" : "216 288");
        EXPECT_EQ(wxgen.outset.psdest, 1);
        EXPECT_EQ(wxgen.outset.portrait, c.orient == 0 ? 1 : 0);
    }
}

TEST_F(Output, PrintGoesToTheSpoolerWithItsArguments)
{
    // A stand-in spooler found through PATH: it records its arguments and the file it got.
    const std::string bin = dir + "/bin";
    mkdir(bin.c_str(), 0755);
    const std::string log = dir + "/lpr.args";
    const std::string copy = dir + "/lpr.ps";
    writeWholeFile(bin + "/lpr", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + log + "'\ncat \"$1\" > '" + copy + "'\n");
    chmod((bin + "/lpr").c_str(), 0755);
    const std::string oldpath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldpath).c_str(), 1);

    struct Case { int view; int orient; const char* labproc; const char* caption; };
    const Case cases[] = {
        {1, 0, "sub exch moveto 1 -1 scale show", "Printing (PostScript) - Powder Diffraction"},
        {2, 1, "-90 rotate show 90 rotate", "Printing (PostScript) - Precession Diffraction"},
    };
    for (const Case& c : cases) {
        std::remove(log.c_str());
        expect(answerDialog(c.caption, [&](wxDialog* d) {
            psframe(0, c.orient, 1200, 900)(d);
            select(d, ID_OUT_OUTTYPE, 0);   // full page
        }, ID_DLG_OK));
        doprintout(parent(), c.view);
        ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        // One argument: the job's own fresh file in the user's temporary folder.
        const std::string args = readWholeFile(log);
        EXPECT_EQ(args.rfind("1\n" + usertempfolder() + "/veldrix-print-", 0), 0u) << args;
        const std::string job = args.size() > 2 ? args.substr(2, args.size() - 3) : "";
        const std::string page = readWholeFile(copy);
        EXPECT_EQ(page.rfind("%!PS-Adobe-3.0", 0), 0u);
        EXPECT_EQ(page.find("%%BoundingBox"), std::string::npos);
        EXPECT_NE(page.find(c.labproc), std::string::npos);
        EXPECT_NE(page.find("end showpage"), std::string::npos);
        EXPECT_EQ(rendered(copy, false, dir + "/page.png"), "612 792");
        // Full page: the printable area of the page in either orientation.
        EXPECT_EQ(lastps.w, 2400);
        EXPECT_EQ(lastps.h, 3000);
        EXPECT_EQ(wxgen.outset.graphkind, c.view);
        EXPECT_FALSE(wxgen.outset.norepaint);
        struct stat st;
        EXPECT_NE(stat(job.c_str(), &st), 0) << "the print file is removed";
    }
    setenv("PATH", oldpath.c_str(), 1);
}

TEST_F(Output, RasterFilesOfEveryType)
{
    struct Case { int type; const char* ext; int view; int unit; const char* w; const char* h; const char* dpu; const char* size; };
    const Case cases[] = {
        {0, "bmp", 1, 0, "320", "200", "1", "320 200"},
        {1, "pcx", 2, 0, "101", "77", "1", "101 77"},
        {2, "tif", 1, 1, "2", "1.5", "150", "300 225"},
        {3, "png", 2, 2, "5.08", "2.54", "50", "254 127"},
    };
    for (const Case& c : cases) {
        const std::string file = dir + "/pattern." + c.ext;
        expect(answerDialog("Raster (Bitmap) File - ", [&](wxDialog* d) {
            expectHelp(d, "hidd_output_raster.htm");
            select(d, ID_OUT_RADIO1, c.type);
            select(d, ID_OUT_UNITS, c.unit);
            setText(d, ID_RAS_WIDTH, wxString::FromUTF8(c.w));
            setText(d, ID_RAS_HEIGHT, wxString::FromUTF8(c.h));
            setText(d, ID_OUT_DPU, wxString::FromUTF8(c.dpu));
            if (c.type == 0) shot(d, "raster");
        }, ID_DLG_OK));
        expect(chooseFile(file));
        dorasterout(parent(), c.view);
        ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        EXPECT_EQ(imagesize(file), c.size) << c.ext;
        EXPECT_EQ(lastdc.view, c.view);
        EXPECT_EQ(lastdc.out, 1);
        // In dots at the screen's resolution, else at the image's dots per inch.
        EXPECT_DOUBLE_EQ(lastdc.dpi, c.unit == 0 ? SCREEN_DPI : wxgen.outset.rasdpu) << c.ext;
        EXPECT_EQ(wxgen.outset.rastype, c.type + 1);
        EXPECT_FALSE(wxgen.outset.norepaint);
        EXPECT_DOUBLE_EQ(wxgen.outset.drawres, keepout.drawres) << "the drawing resolution is put back";
    }
    // The drawing reached the file: its top-left pixel is black on white.
    wxImage img;
    ASSERT_TRUE(img.LoadFile(wxString::FromUTF8((dir + "/pattern.bmp").c_str())));
    EXPECT_EQ(img.GetRed(0, 0), 0);
    EXPECT_EQ(img.GetRed(100, 10), 255);
}

TEST_F(Output, RasterInDotsDrawsAtTheScreenResolution)
{
    // An image in inches at 150 dots per inch first, then one of 800 by 500 dots: the second is
    // the powder pattern as a window of that size shows it, its text at the screen's size, not
    // at the 150 dots per inch the first left.
    ASSERT_EQ(rdfile(VELDRIX_SOURCE_DIR "/tests/data/diffraction/nacl.vlx"), 1);
    bc.irec = 0;
    dcpatterns[1] = wxdmspec;
    struct Step { int unit; const char* w; const char* h; const char* dpu; const char* file; };
    const Step steps[] = {{1, "2", "1", "150", "inches.png"}, {0, "800", "500", "1", "dots.png"}};
    for (const Step& st : steps) {
        expect(answerDialog("Raster (Bitmap) File - ", [&](wxDialog* d) {
            select(d, ID_OUT_RADIO1, 3);
            select(d, ID_OUT_UNITS, st.unit);
            setText(d, ID_RAS_WIDTH, wxString::FromUTF8(st.w));
            setText(d, ID_RAS_HEIGHT, wxString::FromUTF8(st.h));
            setText(d, ID_OUT_DPU, wxString::FromUTF8(st.dpu));
        }, ID_DLG_OK));
        expect(chooseFile(dir + "/" + st.file));
        dorasterout(parent(), 1);
        ASSERT_TRUE(waitHandled());
        pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
    }
    EXPECT_DOUBLE_EQ(wxgen.outset.rasdpu, 150) << "the stored dots per unit stays";
    ASSERT_EQ(imagesize(dir + "/dots.png"), "800 500");
    wxImage png;
    ASSERT_TRUE(png.LoadFile(wxString::FromUTF8((dir + "/dots.png").c_str())));
    auto drawnat = [](double dpi) {
        wxBitmap bmp(800, 500, 24);
        {
            wxMemoryDC mem(bmp);
            mem.SetBackground(*wxWHITE_BRUSH);
            mem.Clear();
            wxdmspec(&mem, 800, 500, 1, dpi, 0);
        }
        return bmp.ConvertToImage();
    };
    auto differing = [&png](const wxImage& im) {
        long n = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 800; ++x)
                n += png.GetRed(x, y) != im.GetRed(x, y) || png.GetGreen(x, y) != im.GetGreen(x, y) ||
                     png.GetBlue(x, y) != im.GetBlue(x, y);
        return n;
    };
    EXPECT_EQ(differing(drawnat(SCREEN_DPI)), 0) << "the pattern as the screen draws it";
    EXPECT_GT(differing(drawnat(150)), 1000) << "not at the dots per inch of the image before";
}

TEST_F(Output, SmallRasterFrameScalesThePageOrIsRefused)
{
    // A PCX of 2 x 1 inches at 150 dots per inch: the page shrinks alike, so the heading stays
    // above the upper frame line, the curve between the frame lines. The default frame, 3 x 3
    // inches at 72, is written with text of 6 dots, which can be read. A frame of 1 x 0.5 inches
    // or of 100 x 80 dots has no room for the pattern's frame and scale at that size and would
    // take the text below 4 dots: each refused with its message in the dialog, which stays open
    // on the field to correct; nothing written.
    ASSERT_EQ(rdfile(VELDRIX_SOURCE_DIR "/tests/data/diffraction/nacl.vlx"), 1);
    bc.irec = 0;
    bc.powgraph = 1;
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.thmax = 30;
    ASSERT_TRUE(calcpowder());
    ASSERT_GE(bc.nrefl[0], 5);
    dcpatterns[1] = wxdmspec;
    // The default frame, 3 x 3 inches at 72 dots per inch, is written, its text 6 dots high;
    // 100 x 80 dots has no room for the pattern's frame and scale at that size.
    struct Case { const char* w; const char* h; const char* dpu; const char* file; const char* refused; int W, H; };
    const Case cases[] = {{"2", "1", "150", "small.pcx", nullptr, 300, 150},
                          {"1", "0.5", "150", "tiny.pcx", POWDER_SMALLFRAME, 150, 75},
                          {"3", "3", "72", "default.png", nullptr, 216, 216},
                          {"1.3889", "1.1111", "72", "low.png", POWDER_SMALLFRAME, 100, 80}};
    for (const Case& c : cases) {
        expect(answerDialog("Raster (Bitmap) File - ", [&](wxDialog* d) {
            select(d, ID_OUT_RADIO1, c.file[strlen(c.file) - 1] == 'g' ? 3 : 1);
            select(d, ID_OUT_UNITS, 1);
            setText(d, ID_RAS_WIDTH, wxString::FromUTF8(c.w));
            setText(d, ID_RAS_HEIGHT, wxString::FromUTF8(c.h));
            setText(d, ID_OUT_DPU, wxString::FromUTF8(c.dpu));
        }, ID_DLG_OK));
        if (!c.refused) {
            expect(chooseFile(dir + "/" + c.file));
        } else {
            expect(answerMessage(c.refused, wxID_OK));
            // The dialog stays open after the refusal, on the frame field to correct.
            const double dpu = atof(c.dpu);
            expect(answerLater("Raster (Bitmap) File - ", [c, dpu](wxDialog* d) {
                EXPECT_TRUE(d->IsModal()) << "the dialog stays open";
                const int f = focusedid(d);
                EXPECT_TRUE(f == ID_RAS_WIDTH || f == ID_RAS_HEIGHT) << "focus on control " << f;
                int side = 0;
                EXPECT_EQ(powderframerefusal(c.W, c.H, dpu, side), c.refused);
                EXPECT_EQ(f, side == 2 ? ID_RAS_HEIGHT : ID_RAS_WIDTH);
            }, ID_DLG_CANCEL));
        }
        dorasterout(parent(), 1);
        ASSERT_TRUE(waitHandled());
        pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        struct stat st;
        EXPECT_EQ(stat((dir + "/" + c.file).c_str(), &st) == 0, !c.refused) << c.file;
    }
    ASSERT_EQ(imagesize(dir + "/default.png"), "216 216");
    if (const char* keepdir = getenv("VELDRIX_SHOTS"))
        run("cp '" + dir + "/default.png' '" + keepdir + "/default-raster.png'");
    {
        // A reader (tesseract) reads the default frame's heading and its strongest labels, the
        // image enlarged four times (ImageMagick's Lanczos filter) as a reader looks closer; the
        // labels, reading upwards, with the image turned.
        const std::string png = "'" + dir + "/default.png'";
        run("/usr/bin/convert " + png + " -colorspace Gray -crop 216x26+0+0 +repage -filter Lanczos -resize 400% '" +
            dir + "/head.png'");
        run("/usr/bin/convert " + png + " -colorspace Gray -rotate 90 -filter Lanczos -resize 400% '" + dir +
            "/turned.png'");
        const std::string heading = run("OMP_THREAD_LIMIT=1 tesseract '" + dir + "/head.png' - --psm 6 2>/dev/null");
        std::string labels = run("OMP_THREAD_LIMIT=1 tesseract '" + dir + "/turned.png' - --psm 11 2>/dev/null");
        labels.erase(std::remove(labels.begin(), labels.end(), ' '), labels.end());
        for (const char* word : {"Lambda", "0.200", "90.00"})
            EXPECT_NE(heading.find(word), std::string::npos) << word << " not read in the heading: " << heading;
        // Rock salt's strongest lines, 2 0 0 and 2 2 0 (the reader drops the blanks).
        for (const char* label : {"200", "220"})
            EXPECT_NE(labels.find(label), std::string::npos) << label << " not read among the labels: " << labels;
    }
    ASSERT_EQ(imagesize(dir + "/small.pcx"), "300 150");
    wxImage im;
    ASSERT_TRUE(im.LoadFile(wxString::FromUTF8((dir + "/small.pcx").c_str()), wxBITMAP_TYPE_PCX));
    if (const char* keepdir = getenv("VELDRIX_SHOTS"))
        im.SaveFile(wxString::FromUTF8((std::string(keepdir) + "/small-raster.png").c_str()), wxBITMAP_TYPE_PNG);
    auto dark = [&im](int x, int y) { return im.GetRed(x, y) < 128 && im.GetGreen(x, y) < 128 && im.GetBlue(x, y) < 128; };
    // The frame lines: the rows inked over more than half the width, the upper and the lower.
    std::vector<int> rows;
    for (int y = 0; y < im.GetHeight(); ++y) {
        int n = 0;
        for (int x = 0; x < im.GetWidth(); ++x) n += dark(x, y);
        if (n > im.GetWidth() / 2) rows.push_back(y);
    }
    ASSERT_GE(rows.size(), 2u);
    const int upper = rows.front(), lower = rows.back();
    EXPECT_GT(lower - upper, 50) << "room for the data between the frame lines";
    // The heading is inked above the upper line, and the curve's peaks rise between the lines.
    int heading = 0, data = 0;
    for (int y = 0; y < im.GetHeight(); ++y)
        for (int x = 0; x < im.GetWidth(); ++x) {
            if (!dark(x, y)) continue;
            if (y < upper - 1) ++heading;
            else if (y > upper + 12 && y < lower - 12) ++data;
        }
    EXPECT_GT(heading, 100) << "the heading is drawn above the frame";
    EXPECT_GT(data, 20) << "the curve is drawn within the frame";
}

TEST_F(Output, NarrowPostScriptFrameShowsTheWholeHeading)
{
    // A frame 2 inches wide: the heading lines, 10 points high, would run far past its right
    // edge; they take a smaller size and end inside it, as Ghostscript renders the page.
    ASSERT_EQ(rdfile(VELDRIX_SOURCE_DIR "/tests/data/diffraction/nacl.vlx"), 1);
    bc.irec = 0;
    pspatterns[1] = dmspec;
    pspatterns[2] = prspec;
    struct Case { int view; const char* caption; };
    const Case cases[] = {
        {1, "Direct PostScript Output - Powder Diffraction"},
        {2, "Direct PostScript Output - Precession Diffraction"},
    };
    for (const Case& c : cases) {
        const std::string eps = dir + "/narrow" + std::to_string(c.view) + ".eps";
        const std::string png = dir + "/narrow" + std::to_string(c.view) + ".png";
        expect(answerDialog(c.caption, psframe(1, 0, 600, 900), ID_DLG_OK));
        expect(chooseFile(eps));
        dopsoutput(parent(), c.view);
        ASSERT_TRUE(waitHandled());
        pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        ASSERT_EQ(rendered(eps, true, png), "144 216") << c.view;
        wxImage im;
        ASSERT_TRUE(im.LoadFile(wxString::FromUTF8(png.c_str())));
        // The heading's band, above the pattern: 36 points from the top.
        int inked = 0, rightmost = -1;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < im.GetWidth(); ++x)
                if (im.GetRed(x, y) < 128 && im.GetGreen(x, y) < 128 && im.GetBlue(x, y) < 128) {
                    ++inked;
                    rightmost = std::max(rightmost, x);
                }
        EXPECT_GT(inked, 40) << c.view << ": the heading is drawn";
        EXPECT_LT(rightmost, im.GetWidth() - 3) << c.view << ": and ends inside the frame";
    }
}

// Tab in the PostScript dialog's frame follows its rows: Size's width and height, then
// Offset's across and down (Tab goes through the controls in the order of the children).
TEST_F(Output, PostScriptFrameFieldsTabAlongTheRows)
{
    std::vector<int> order;
    expect(answerDialog("Direct PostScript Output", [&order](wxDialog* d) {
        wxWindow* width = find(d, ID_OUT_WIDTH);
        ASSERT_NE(width, nullptr);
        for (wxWindow* c : width->GetParent()->GetChildren()) {
            const int id = c->GetId();
            if (id == ID_OUT_WIDTH || id == ID_OUT_HEIGHT || id == ID_OUT_XOFF || id == ID_OUT_YOFF) order.push_back(id);
        }
        // The toolkit's own next control after the width, as Tab finds it.
        wxWindow* next = width->GetNextSibling();
        while (next && !next->AcceptsFocusFromKeyboard()) next = next->GetNextSibling();
        EXPECT_EQ(next ? next->GetId() : -1, ID_OUT_HEIGHT) << "Tab from the width goes to the height";
    }, ID_DLG_CANCEL));
    dopsoutput(parent(), 1);
    ASSERT_TRUE(waitHandled());
    pump(100);
    EXPECT_EQ(order, (std::vector<int>{ID_OUT_WIDTH, ID_OUT_HEIGHT, ID_OUT_XOFF, ID_OUT_YOFF}));
}

TEST_F(Output, RefusalsKeepTheDialogOpen)
{
    // A refused OK shows its message and the same dialog comes back for the next step.
    const double width = wxgen.outset.pswidth;
    struct Case { int field; const char* value; const char* message; };
    const Case cases[] = {
        {ID_OUT_WIDTH, "0", "The frame width and height must be greater than 0."},
        {ID_OUT_XOFF, "2000", "The frame does not fit on the page between the margins."},
    };
    for (const Case& c : cases) {
        expect(answerDialog("Direct PostScript Output", [&](wxDialog* d) {
            psframe(1, 0, 1200, 900)(d);
            setText(d, c.field, wxString::FromUTF8(c.value));
        }, ID_DLG_OK));
        expect(answerMessage(c.message, wxID_OK));
        expect(answerLater("Direct PostScript Output", [](wxDialog* d) { EXPECT_TRUE(d->IsModal()); }, ID_DLG_CANCEL));
        dopsoutput(parent(), 1);
        ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        EXPECT_EQ(wxgen.outset.pswidth, width);
    }

    // A raster size of 0 and a dots per unit of 0 are refused the same way.
    expect(answerDialog("Raster (Bitmap) File", [](wxDialog* d) {
        select(d, ID_OUT_UNITS, 0);
        setText(d, ID_RAS_WIDTH, wxT("0"));
    }, ID_DLG_OK));
    expect(answerMessage("at least 1 pixel", wxID_OK));
    expect(answerLater("Raster (Bitmap) File", [](wxDialog* d) {
        select(d, ID_OUT_UNITS, 1);
        setText(d, ID_OUT_DPU, wxT("0"));
        setText(d, ID_RAS_WIDTH, wxT("2"));
    }, ID_DLG_OK));
    expect(answerMessage("dots per unit must be greater than 0", wxID_OK));
    expect(answerLater("Raster (Bitmap) File", nullptr, ID_DLG_CANCEL));
    dorasterout(parent(), 1);
    ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
}

// A raster file is written as Save writes a file: through a link another user placed in a shared
// sticky folder it is not written (the message names the link, nothing is made where the link
// leads); through the user's own link it is. The link leads to a folder, so that the chooser
// sees no file to ask about.
TEST_F(Output, RasterFileRefusesAnotherUsersLink)
{
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    const std::string shared = dir + "/shared", mine = dir + "/mine", link = shared + "/there";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(mine.c_str(), 0755), 0);
    std::string real(PATH_MAX, '\0');
    ASSERT_NE(realpath(shared.c_str(), &real[0]), nullptr);
    real = real.c_str();
    struct Case { uid_t owner; bool written; const char* note; };
    const Case cases[] = {{65534, false, "another user's link"}, {geteuid(), true, "the user's own link"}};
    for (const Case& c : cases) {
        unlink((mine + "/x.png").c_str());
        unlink(link.c_str());
        ASSERT_EQ(symlink(mine.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
        expect(answerDialog("Raster (Bitmap) File - ", [](wxDialog* d) {
            select(d, ID_OUT_RADIO1, 3);
            select(d, ID_OUT_PIXSIZE, 3);
            select(d, ID_OUT_UNITS, 0);
            // A frame whose text can be read (the default 216 x 216 is refused for its text).
            setText(d, ID_RAS_WIDTH, wxT("600"));
            setText(d, ID_RAS_HEIGHT, wxT("400"));
        }, ID_DLG_OK));
        expect(chooseFile(link + "/x.png"));
        if (!c.written)
            expect(answerMessage("Not written: " + real + "/there is a link that another user placed in a shared folder",
                                 wxID_OK));
        dorasterout(parent(), 1);
        ASSERT_TRUE(waitHandled());
        pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0) << c.note;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.note << ": the link stays a link";
        if (c.written) EXPECT_EQ(imagesize(mine + "/x.png"), "600 400") << c.note;
        else EXPECT_NE(access((mine + "/x.png").c_str(), F_OK), 0) << c.note << ": nothing made through the link";
    }
}

TEST_F(Output, RasterCancelAfterUnitSwitchStoresNothing)
{
    const double dpu = wxgen.outset.rasdpu, w = wxgen.outset.raswidth;
    const int unit = wxgen.outset.frameunit;
    expect(answerDialog("Raster (Bitmap) File", [](wxDialog* d) {
        select(d, ID_OUT_UNITS, 1);
        setText(d, ID_OUT_DPU, wxT("150"));
        select(d, ID_OUT_UNITS, 0);
        EXPECT_EQ(getText(d, ID_RAS_WIDTH), wxString::Format(wxT("%g"), wxgen.outset.raswidth * 150));
        EXPECT_EQ(getText(d, ID_OUT_RESLINE).Find(wxT("Current screen resolution (dots per in.):")), 0);
    }, ID_DLG_CANCEL));
    dorasterout(parent(), 2);
    ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
    EXPECT_EQ(wxgen.outset.rasdpu, dpu);
    EXPECT_EQ(wxgen.outset.raswidth, w);
    EXPECT_EQ(wxgen.outset.frameunit, unit);
}

TEST_F(Output, BlackAndWhiteIsRefusedBeforeAnyFileIsAsked)
{
    expect(answerDialog("Raster (Bitmap) File", [](wxDialog* d) {
        select(d, ID_OUT_PIXSIZE, 0);
        select(d, ID_OUT_UNITS, 0);
        setText(d, ID_RAS_WIDTH, wxT("600"));
        setText(d, ID_RAS_HEIGHT, wxT("400"));
    }, ID_DLG_OK));
    expect(answerMessage("B/w raster output not currently available", wxID_OK));
    dorasterout(parent(), 1);
    ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
    EXPECT_EQ(wxgen.outset.rasdepth, 1);
    for (const Modal& m : seen()) EXPECT_NE(m.kind, Modal::FILE) << "no file chooser for a refused output";
}

TEST_F(Output, UnwritableFilesAreReported)
{
    const std::string locked = dir + "/locked";
    mkdir(locked.c_str(), 0555);
    if (access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that write anywhere";
    expect(answerLater("Raster (Bitmap) File", [](wxDialog* d) {
        select(d, ID_OUT_PIXSIZE, 3);
        select(d, ID_OUT_UNITS, 0);
        setText(d, ID_RAS_WIDTH, wxT("50"));
        setText(d, ID_RAS_HEIGHT, wxT("50"));
    }, ID_DLG_OK));
    expect(chooseFile(locked + "/x.png"));
    expect(answerMessage("Raster File Write Failed", wxID_OK));
    dorasterout(parent(), 1);
    ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew

    expect(answerLater("Direct PostScript Output", psframe(1, 0, 600, 600), ID_DLG_OK));
    expect(chooseFile(locked + "/x.eps"));
    expect(answerMessage("Error opening PostScript output file", wxID_OK));
    dopsoutput(parent(), 1);
    ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
}

TEST_F(Output, SettingsKeepTheFrameAndTransferTableStays)
{
    _outset& o = wxgen.outset;
    o.psdpi = 300;
    o.pswidth = 4;
    o.frameunit = 1;
    for (int k = 0; k <= 10; ++k) o.transfer[k] = k / 10.0;
    expect(answerLater("Direct PostScript Output", [](wxDialog* d) {
        EXPECT_EQ(getText(d, ID_OUT_WIDTH), wxT("1200"));
    }, ID_OUT_SETTINGS));
    expect(answerDialog("PostScript Settings", [this](wxDialog* s) {
        expectHelp(s, "hidd_output_psset.htm");
        EXPECT_EQ(getText(s, ID_OUT_ITEM66), wxT("Dots per in."));
        shot(s, "psset");
    }, 18539));
    // The transfer table is stored by its own OK and stays after Cancel of the dialogs below.
    expect(answerDialog("PostScript Transfer Function", [](wxDialog* t) {
        expectHelp(t, "hidd_transfer.htm");
        setText(t, transferid(1), wxT("1.5"));
    }, ID_DLG_OK));
    expect(answerMessage("Value of 1.5 is higher than limit of 1", wxID_OK));
    expect(answerLater("PostScript Transfer Function", [this](wxDialog* t) {
        setText(t, transferid(1), wxT("0.3"));
        shot(t, "transfer");
    }, ID_DLG_OK));
    // A margin beyond half the paper is refused.
    expect(answerDialog("PostScript Settings", [](wxDialog* s) { setText(s, ID_OUT_XOFF, wxT("5")); }, ID_DLG_OK));
    expect(answerMessage("Each margin must lie between 0 and half the paper size.", wxID_OK));
    expect(answerLater("PostScript Settings", [](wxDialog* s) {
        setText(s, ID_OUT_XOFF, wxT("0.25"));
        setText(s, ID_OUT_DPU, wxT("600"));
    }, ID_DLG_OK));
    // The frame keeps its size: 4 inches are now 2400 dots.
    expect(answerDialog("Direct PostScript Output", [](wxDialog* d) {
        EXPECT_EQ(getText(d, ID_OUT_WIDTH), wxT("2400"));
    }, ID_DLG_CANCEL));
    dopsoutput(parent(), 1);
    ASSERT_TRUE(waitHandled());
    pump(100);   // a poll without a modal window, so the next dialog at the same address is met anew
    EXPECT_EQ(o.psdpi, 600);
    EXPECT_DOUBLE_EQ(o.transfer[1], 0.3);
    EXPECT_DOUBLE_EQ(o.pswidth, 4);
}

TEST_F(Output, GraphicsPrintDialogStoresOnlyOnOk)
{
    _outset& o = wxgen.outset;
    o.frameunit = 1;
    o.graphkind = 1;
    o.prwidth = 2;
    o.prheight = 1;
    expect(answerDialog("Print Powder Diffraction Pattern", [](wxDialog* d) {
        expectHelp(d, "hidd_printgraph.htm");
        EXPECT_EQ(getText(d, ID_OUT_WIDTH), wxT("2"));
        select(d, 18512, 1);
        EXPECT_EQ(getText(d, ID_OUT_WIDTH), wxT("5.08"));
        EXPECT_EQ(getText(d, ID_OUT_HEIGHT), wxT("2.54"));
        setText(d, 18511, wxT("49"));
    }, ID_DLG_OK));
    expect(answerMessage("Value of 49 is lower than limit of 50", wxID_OK));
    expect(answerLater("Print Powder Diffraction Pattern", [this](wxDialog* d) {
        setText(d, 18511, wxT("600"));
        check(d, ID_OUT_COLOUR, true);
        shot(d, "gprint");
    }, ID_DLG_OK));
    Cgprint dlg;
    EXPECT_EQ(dlg.dodialog(parent()), 1);
    EXPECT_TRUE(waitHandled());
    pump(100);
    EXPECT_DOUBLE_EQ(o.prwidth, 2);
    EXPECT_EQ(o.frameunit, 3);
    EXPECT_EQ(o.prndpi, 600);
    EXPECT_EQ(o.prcolour, 1);

    expect(answerDialog("Print", [](wxDialog* d) { setText(d, ID_OUT_WIDTH, wxT("9")); }, ID_DLG_CANCEL));
    Cgprint again;
    EXPECT_EQ(again.dodialog(parent()), 0);
    EXPECT_DOUBLE_EQ(o.prwidth, 2);
}

TEST_F(Output, PenPlotterDialogsAndPlotterFile)
{
    _plotset& p = wxgen.plotset;
    p.pentype = 0;
    p.modelchoice = PP_NONE;
    wxgen.outset.frameunit = 2;
    p.width = 4;
    p.height = 3;
    expect(answerDialog("Pen Plotter (Vector) File", [](wxDialog* d) {
        expectHelp(d, "hidd_output_penplot.htm");
        EXPECT_FALSE(find(d, ID_OUT_RADIO1)->IsShown()) << "the destination is hidden";
        EXPECT_EQ(getText(d, ID_OUT_WIDTH), wxT("4"));
    }, ID_OUT_SETTINGS));
    expect(answerDialog("Pen Plotter Settings", [&p](wxDialog* s) {
        expectHelp(s, "hidd_ppsettings.htm");
        select(s, ID_OUT_RADIO1, PP_HPGL);
        click(s, 18535);   // Get Data... reads the install directory's PPLOT
        EXPECT_STREQ(p.model, "HP7475A");
    }, 18519));
    expect(answerDialog("Pen Plotter Commands", [this](wxDialog* c) {
        expectHelp(c, "hidd_ppcommand.htm");
        EXPECT_EQ(getText(c, 18529), wxT("10300"));
        EXPECT_EQ(getText(c, 18524), wxT("PU"));
        setText(c, 18523, wxT("IN;SP1;PA0,0"));   // the whole 12 characters it holds
        shot(c, "ppcomm");
    }, ID_DLG_OK));
    expect(answerDialog("Pen Plotter Settings", [this](wxDialog* s) { shot(s, "ppset"); }, ID_DLG_OK));
    expect(answerDialog("Pen Plotter (Vector) File", [this](wxDialog* d) {
        EXPECT_EQ(getText(d, ID_OUT_ITEM66), wxT("HP7475A"));
        select(d, ID_OUT_OUTTYPE, 1);
        shot(d, "penplot");
    }, ID_DLG_OK));
    Cpenplot dlg;
    EXPECT_EQ(dlg.dodialog(parent()), 1);
    EXPECT_TRUE(waitHandled());
    pump(100);
    EXPECT_EQ(p.outtype, 1);
    EXPECT_DOUBLE_EQ(p.width, 4);
    EXPECT_STREQ(p.start, "IN;SP1;PA0,0");
    EXPECT_EQ(wxgen.outset.devcode, 3);
}

TEST_F(Output, PrintoutDrawsOnePageWithinTheMargins)
{
    _outset& o = wxgen.outset;
    o.prndpi = 100;
    o.prtype = 0;
    o.prcolour = 1;
    o.graphkind = 2;
    wxBitmap page(850, 1100, 24);
    wxMemoryDC dc(page);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    MyPrintout printout;
    printout.SetPPIPrinter(100, 100);
    printout.SetDC(&dc);
    int a, b, c2, d2;
    printout.GetPageInfo(&a, &b, &c2, &d2);
    const std::array<int, 4> info{a, b, c2, d2};
    EXPECT_EQ(info, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    ASSERT_TRUE(printout.OnPrintPage(1));
    dc.SelectObject(wxNullBitmap);
    // Page 8.5 by 11 inches at 100 dots per inch less the margins of the page set-up.
    const int W = static_cast<int>(850 - (wxgen.mleft + wxgen.mright) * 100 + 0.5);
    const int H = static_cast<int>(1100 - (wxgen.mtop + wxgen.mbottom) * 100 + 0.5);
    EXPECT_EQ(lastdc.view, 2);
    EXPECT_EQ(lastdc.w, W);
    EXPECT_EQ(lastdc.h, H);
    EXPECT_EQ(o.devcode, 1);
    wxImage img = page.ConvertToImage();
    const int x0 = static_cast<int>(wxgen.mleft * 100), y0 = static_cast<int>(wxgen.mtop * 100);
    EXPECT_EQ(img.GetRed(x0, y0), 0) << "the drawing starts at the margins";
    EXPECT_EQ(img.GetRed(x0 - 2, y0 - 2), 255);
    EXPECT_EQ(wxgui.curdc, nullptr);
}

}  // namespace
