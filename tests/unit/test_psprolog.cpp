// PostScript prologue and page body set-up: the exact text, the orientation variants, the
// frame clip and background, and that a page built from them is accepted by Ghostscript.
#include "framework/wxgen.h"
#include "output/psout.h"
#include "output/psprolog.h"
#include "tests/support/testpaths.h"

#include "test_pscapture_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class PsPage : public PsCapture {
protected:
    void SetUp() override
    {
        // The resolution is set after the base set-up, so nothing done there can overwrite it.
        PsCapture::SetUp();
        wxgen.outset.psdpi = 300;
    }
};

// The part both orientations share; it stops inside blab, whose body differs. The dictionary has
// room for 20 names and 19 are used, counting psmat, which e defines when it runs. e takes two
// radii, a centre, a cosine, a sine and two angles. It moves, turns and scales the axes, draws a
// unit arc, drops its 8 operands and restores the matrix.
const char* const kHead =
    "/atdict 20 dict def\n"
    "atdict /mtrx matrix put\n"
    "atdict begin\n"
    "/mtrx2 [ 0 0 0 0 0 0 ] def\n"
    "/e {\n"
    "/psmat mtrx currentmatrix def\n"
    "5 index 5 index translate\n"
    "mtrx2 0 5 index neg put\n"
    "mtrx2 1 4 index put\n"
    "mtrx2 2 4 index neg put\n"
    "mtrx2 3 5 index neg put\n"
    "mtrx2 4 0 put\n"
    "mtrx2 5 0 put\n"
    "mtrx2 concat\n"
    "7 index 7 index scale\n"
    "0 0 1 4 index 4 index arc \n"
    "8 { pop } repeat\n"
    "psmat setmatrix } bind def\n"
    "/g {setgray} bind def\n"
    "/m {moveto} bind def\n"
    "/l {lineto} bind def\n"
    "/n {newpath} bind def\n"
    "/c {closepath} bind def\n"
    "/r {grestore} bind def\n"
    "/v {gsave} bind def\n"
    "/s {stroke} bind def\n"
    "/d {setdash} bind def\n"
    "/w {setlinewidth} bind def\n"
    "/f {fill} bind def\n"
    "/a {arc} bind def\n"
    "/q {setrgbcolor} bind def\n"
    "/blab {2 index stringwidth pop 2 div newpath\n";

TEST_F(PsPage, PrologueText)
{
    // In portrait, lab takes string, y, x and starts at x minus half the string width. The flip by
    // 1 -1 scale turns the letters upright, because the page mapping has a negative y scale. The
    // second flip restores the axes.
    wxgen.outset.portrait = 1;
    atdict();
    EXPECT_EQ(take(), std::string(kHead) +
        "1 index 1 index add 3 index 6 index sub m\n"
        "1 index 1 index sub 3 index 6 index sub l\n"
        "1 index 1 index sub 3 index 6 index add l\n"
        "1 index 1 index add 3 index 6 index add l\n"
        "closepath fill pop pop pop pop pop} bind def\n"
        "/lab {2 index stringwidth pop 2 div\n"
        "sub exch moveto 1 -1 scale show 1 -1 scale} bind def\n");

    // In landscape lab drops the exch, so the same operands are read as x, y and the half width is
    // taken from y. The text is turned by -90 degrees for showing and then back.
    wxgen.outset.portrait = 0;
    atdict();
    EXPECT_EQ(take(), std::string(kHead) +
        "2 index 5 index add 2 index 2 index sub m\n"
        "2 index 5 index sub 2 index 2 index sub l\n"
        "2 index 5 index sub 2 index 2 index add l\n"
        "2 index 5 index add 2 index 2 index add l\n"
        "closepath fill pop pop pop pop pop} bind def\n"
        "/lab {2 index stringwidth pop 2 div\n"
        "sub moveto 1 -1 scale -90 rotate show 90 rotate 1 -1 scale} bind def\n");
}

// The frame outline with sides rounded to whole dots. clip leaves the path in place, so the last n
// discards it; otherwise the outline would join whatever is drawn next.
const char* const kClip2000x2400 =
    "1 setlinecap 1 setlinejoin\n"
    "n\n    0     0 m\n 2000     0 l\n 2000  2400 l\n    0  2400 l\n    0     0 l\nclip\nn\n";

TEST_F(PsPage, BodySetUp)
{
    struct Case { int bw, bg; const char* tail; const char* note; };
    static const Case cases[] = {
        {0, 0, "", "no background asked"},
        {1, 1, "", "background asked but black-and-white output"},
        {0, 1, "n\n clippath\n 1.000 1.000 1.000 q\nf\n", "colour output fills the frame"},
    };
    for (const Case& c : cases) {
        wxgen.outset.bwflag = c.bw;
        wxgen.outset.bgflag = c.bg;
        // 2400.4 rounds down and 1999.6 up, giving the 2400 and 2000 of the clip path. pslcap can
        // change its arguments, so the two checks below make sure the rounding stays in the output
        // and the caller keeps its exact sizes.
        double h = 2400.4, w = 1999.6;
        pslcap(h, w);
        EXPECT_EQ(take(), std::string(kClip2000x2400) + c.tail) << c.note;
        EXPECT_EQ(h, 2400.4);
        EXPECT_EQ(w, 1999.6);
    }
    // Code 6 takes the height from the stored frame height instead of the argument.
    wxgen.outset.bgflag = 0;
    wxgen.outset.devcode = 6;
    // The stored 2399.5 rounds up to 2400. The argument of 10 below would give a far smaller clip
    // if it were used.
    wxgen.outset.frameh = 2399.5;
    double h = 10, w = 1999.6;
    pslcap(h, w);
    EXPECT_EQ(take(), kClip2000x2400);
}

TEST_F(PsPage, LegendStripTakesItsExtent)
{
    wxgen.outset.legendon = 1;
    wxgen.outset.legendh = 0.5;   // 150 dots at 300 dpi
    wxgen.outset.frameh = 1000;
    wxgen.outset.portrait = 1;
    double h = 1000, w = 800;
    pslcap(h, w);
    // The strip of 150 dots comes off the height in portrait: 1000 - 150 = 850. The caller's
    // variable is changed, so the drawing that follows uses what is left.
    EXPECT_EQ(h, 850);
    EXPECT_NE(take().find("v\nn\n    0     0 m\n  800     0 l\n  800   850 l\n"), std::string::npos);

    wxgen.outset.portrait = 0;
    // Both sizes are set again because the first call changed h. In landscape the strip comes off
    // the width, 800 - 150 = 650, and the origin moves 150 dots to the right to make room for it.
    h = 1000;
    w = 800;
    pslcap(h, w);
    EXPECT_EQ(w, 650);
    EXPECT_NE(take().find("v\n    150.00      0.00 translate\nn\n    0     0 m\n  650     0 l\n"),
              std::string::npos);
}

// A page from the prologue and the primitives, framed the way the page writer frames it.
void samplePage(int portrait)
{
    wxgen.outset = _outset();
    wxgen.outset.psdpi = 300;
    wxgen.outset.portrait = portrait;
    wxgen.outset.bgflag = 1;
    // psline takes a printf format, so a percent sign is doubled to print once. As in the lines
    // below, each psline is followed by its psopt.
    psline("%%!PS-Adobe-3.0 EPSF-3.0");
    psopt();
    psline("true setstrokeadjust");
    psopt();
    atdict();
    psline("%7.4f %7.4f scale", 0.24, -0.24);
    psopt();
    // 75 dots is a margin of 0.25 inch at 300 dpi and 3150 is 10.5 inches. The y scale is
    // negative, so the negative shift puts the origin near the top of the page.
    psline("%10.2f%10.2f translate", 75.0, -3150.0);
    psopt();
    double h = 1800, w = 2400;
    pslcap(h, w);
    double lw = 3;
    pssetlw(lw);
    pssetgray(0);
    psnewpath();
    psmoveto(100, 100);
    pslineto(2300, 100);
    pslineto(2300, 1700);
    psstroke();
    psline("/%s findfont 40 scalefont setfont", "Times-Roman");
    psopt();
    // The parentheses inside the label are escaped so that they count as text within the
    // PostScript string.
    psline("(10\\(2\\)) 1750 1200 lab");
    psopt();
    // blab fills a box centred on x 600, y 1650. It reaches 20 dots above and below, and half the
    // width of the string to each side.
    psline("20 (hkl) 1650 600 blab");
    psopt();
    psline("n 40 60 1200 900 1 0 0 360 e f");
    psopt();
    // end takes the prologue's dictionary off the stack again, which matters here because a second
    // page opens its own.
    psline("end showpage");
    psopt();
    std::fflush(wxgen.psfile);
}

TEST_F(PsPage, GhostscriptAcceptsPage)
{
    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Ghostscript";
    for (int portrait = 0; portrait <= 1; ++portrait) {
        std::string path = scratchDir() + "/page.ps";
        // The fixture's stream is replaced by a named file that Ghostscript can open.
        std::fclose(wxgen.psfile);
        wxgen.psfile = std::fopen(path.c_str(), "w");
        ASSERT_NE(wxgen.psfile, nullptr);
        samplePage(portrait);
        // Two pages one after the other each carry the whole prologue.
        samplePage(portrait);
        std::fclose(wxgen.psfile);
        // A fresh stream goes back into wxgen, since the next round closes whatever is there. The
        // page file is closed before this, so its buffered text is on disk when Ghostscript reads
        // it.
        wxgen.psfile = std::tmpfile();
        std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + path + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "portrait " << portrait;
    }
    // A broken page is refused, so the check above means something.
    std::string bad = scratchDir() + "/bad.ps";
    // lab is used without being defined, which Ghostscript reports as an error with a nonzero exit
    // status.
    ASSERT_TRUE(writeWholeFile(bad, "%!PS\n/atdict 20 dict def atdict begin 1 2 lab end showpage\n"));
    std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + bad + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
