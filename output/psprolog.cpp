// The PostScript prologue `atdict` and the page body set-up `pslcap`.
#include "output/psprolog.h"

#include "framework/fontlet.h"   // cref2rgb
#include "framework/wxgen.h"
#include "output/pshooks.h"
#include "output/psout.h"

#include <cmath>

// The ellipse procedure `e` and the one-letter abbreviations of the operators the
// primitives write.
static const char* const prologhead[] = {
    "/atdict 20 dict def",
    "atdict /mtrx matrix put",
    "atdict begin",
    "/mtrx2 [ 0 0 0 0 0 0 ] def",
    "/e {",
    "/psmat mtrx currentmatrix def",
    "5 index 5 index translate",
    "mtrx2 0 5 index neg put",
    "mtrx2 1 4 index put",
    "mtrx2 2 4 index neg put",
    "mtrx2 3 5 index neg put",
    "mtrx2 4 0 put",
    "mtrx2 5 0 put",
    "mtrx2 concat",
    "7 index 7 index scale",
    "0 0 1 4 index 4 index arc ",
    "8 { pop } repeat",
    "psmat setmatrix } bind def",
    "/g {setgray} bind def",
    "/m {moveto} bind def",
    "/l {lineto} bind def",
    "/n {newpath} bind def",
    "/c {closepath} bind def",
    "/r {grestore} bind def",
    "/v {gsave} bind def",
    "/s {stroke} bind def",
    "/d {setdash} bind def",
    "/w {setlinewidth} bind def",
    "/f {fill} bind def",
    "/a {arc} bind def",
    "/q {setrgbcolor} bind def",
};

// The label box `blab`: text runs along x in portrait and along y in landscape.
static const char* const blabportrait[] = {
    "1 index 1 index add 3 index 6 index sub m",
    "1 index 1 index sub 3 index 6 index sub l",
    "1 index 1 index sub 3 index 6 index add l",
    "1 index 1 index add 3 index 6 index add l",
};
// Both tables expect h, the string, p and q on the stack, with half the text width t on top. Here
// the corners lie at p plus or minus h in x and q plus or minus t in y; the portrait table swaps
// the two axes. The index numbers count from the top, so an added operand shifts them all.
static const char* const blablandscape[] = {
    "2 index 5 index add 2 index 2 index sub m",
    "2 index 5 index sub 2 index 2 index sub l",
    "2 index 5 index sub 2 index 2 index add l",
    "2 index 5 index add 2 index 2 index add l",
};

static void putline(const char* text)
{
    psline("%s", text);
    psopt();
}

void atdict()
{
    // The third line of the table runs "atdict begin", so the definitions after it, blab and lab
    // included, go into that dictionary. blab also draws with the short names m and l defined
    // here.
    for (const char* line : prologhead) putline(line);
    psfont();
    putline("/blab {2 index stringwidth pop 2 div newpath");
    bool portrait = wxgen.outset.portrait != 0;
    for (const char* line : portrait ? blabportrait : blablandscape) putline(line);
    // The five pops drop t, q, p, the string and h, so blab leaves nothing behind on the stack.
    putline("closepath fill pop pop pop pop pop} bind def");
    putline("/lab {2 index stringwidth pop 2 div");
    // Starting half the text width before q centres the string. The page's y axis points down, so
    // the text is flipped upright for show and flipped back afterwards.
    putline(portrait ? "sub exch moveto 1 -1 scale show 1 -1 scale} bind def"
                     : "sub moveto 1 -1 scale -90 rotate show 90 rotate 1 -1 scale} bind def");
    psdictfonts();
}

static void frameclip(int w, int h)
{
    psnewpath();
    psmoveto(0, 0);
    pslineto(w, 0);
    pslineto(w, h);
    pslineto(0, h);
    pslineto(0, 0);
    psclip();
    // A PostScript clip keeps the current path, so the rectangle is cleared before the drawing
    // adds to it.
    psnewpath();
}

void pslcap(double& height, double& width)
{
    _outset& o = wxgen.outset;
    putline("1 setlinecap 1 setlinejoin");
    int h = psround(o.devcode == 6 ? o.frameh : height);
    int w = psround(width);
    frameclip(w, h);

    if (o.legendon) {
        psgsave();
        // Points become dots and inches become dots: at 300 dpi a legendpt of 12 or -12 passes 50
        // to getdeltyp, and a legendh of 0.5 adds 150.
        double d = getdeltyp(std::fabs(static_cast<double>(o.legendpt)) * o.psdpi / 72.0)
            + o.legendh * o.psdpi;
        if (o.portrait) {
            height = o.frameh - d;
        } else {
            // In landscape the strip takes the first d dots along x, so the origin moves past it
            // before the smaller frame is clipped. The state saved above is not restored here, so
            // the shift and clip still hold on return.
            width = width - d;
            psline("%10.2f%10.2f translate", static_cast<double>(static_cast<float>(d)), 0.0);
            psopt();
        }
        frameclip(psround(width), psround(height));
    }

    if (o.bwflag == 0 && o.bgflag) {
        psnewpath();
        // Filling the clip path colours just the frame left after the legend strip is taken off.
        putline(" clippath");
        unsigned int c = getbackground();
        o.crefcur = c;
        for (int i = 0; i < 3; ++i) o.psrgb[i] = cref2rgb(c, i) / 255.0;
        pssetrgb();
        psfill();
    }
}
