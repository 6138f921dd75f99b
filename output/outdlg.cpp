// Unit conversions, checks and stores of the output dialogs (see outdlg.h).
#include "output/outdlg.h"

#include "framework/wxgen.h"

#include <cmath>
#include <cstdio>

namespace {

// Turns stored output settings into the values the dialogs show, and back. For a frame dialog, an
// open function fills its struct from wxgen, a switch function re-expresses the shown numbers in
// another unit, a check returns an empty string or a refusal, and an ok function stores the
// result. Shown numbers mean something only with the unit kept beside them, so both change
// together. Frames are stored in inches; dots exist only relative to a resolution. The ok
// functions do not repeat the checks, so the check has to come first. kCm is centimetres per inch.
const double kCm = 2.54;
// Slack of the page-fit check: a frame typed in centimetres or inches that ends exactly on
// the margin must not be refused for a rounding error.
const double kFitSlack = 1e-6;

// The resolution every PostScript dialog works at: below 50 it becomes 300 in the setting.
double psres()
{
    // The correction is written back, so later readers of psdpi get the same figure: a stored 0 or
    // 49 becomes 300, while 50 stays. It also keeps dot conversions from dividing by zero.
    _outset& o = wxgen.outset;
    if (o.psdpi < 50) o.psdpi = 300;
    return o.psdpi;
}

// The paper the page writer will use: below 1 inch it takes its default size.
double paperw() { return wxgen.outset.paperw < 1 ? 8.5 : wxgen.outset.paperw; }
double paperh() { return wxgen.outset.paperh < 1 ? 11.0 : wxgen.outset.paperh; }

// An index out of range goes to the first entry, not the nearest: clampidx(4, 4) is 0, not 3.
int clampidx(int idx, int n) { return idx < 0 || idx >= n ? 0 : idx; }

// Checks of a frame in any unit: positive extents, offsets not negative.
std::string framecheck(double w, double h, double x, double y)
{
    // The comparisons are negated so that a NaN, for which every comparison is false, is refused
    // too.
    if (!(w > 0) || !(h > 0)) return "The frame width and height must be greater than 0.";
    if (!(x >= 0) || !(y >= 0)) return "The frame offsets must not be negative.";
    return std::string();
}

}  // namespace

int outunit(int unit) { return unit >= UNIT_DOTS && unit <= UNIT_CM ? unit : UNIT_DOTS; }

double toinches(double value, int unit, double dpi)
{
    switch (outunit(unit)) {
    case UNIT_INCHES: return value;
    case UNIT_CM: return value / kCm;
    default: return value / dpi;
    }
}

double frominches(double inches, int unit, double dpi)
{
    switch (outunit(unit)) {
    case UNIT_INCHES: return inches;
    case UNIT_CM: return inches * kCm;
    default: return inches * dpi;
    }
}

// 2.5 becomes 3 and -2.5 becomes -3. The result has to fit an int, so rasdlgcheck bounds its
// values before calling this.
int outround(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// ---- PostScript output dialog ----

void psdlgopen(PsDlg& d)
{
    _outset& o = wxgen.outset;
    // Fetched before the frame is converted, so that dots are shown at the corrected resolution.
    const double res = psres();
    const int unit = outunit(o.frameunit);
    d.shownunit = unit;
    d.unitidx = unit - 1;
    d.shownw = frominches(o.pswidth, unit, res);
    d.shownh = frominches(o.psheight, unit, res);
    d.shownx = frominches(o.psxoff, unit, res);
    d.showny = frominches(o.psyoff, unit, res);
    d.colour = o.bwflag == 0;
    d.background = o.bgflag != 0;
    d.outtype = o.fullpage == 1 ? 1 : 0;
    // A destination of 2, or any other value than the two the dialog offers, is the printer.
    if (o.psdest != 0 && o.psdest != 1) o.psdest = 0;
    d.dest = o.psdest;
    // The radio index runs opposite to the flag: a nonzero portrait selects button 0.
    d.orient = o.portrait ? 0 : 1;
}

void psdlgswitch(PsDlg& d, int newidx)
{
    // Each value goes through inches: 600 dots at 300 are 2 inches, then 5.08 centimetres.
    // shownunit is replaced only after all four conversions, because each of them reads the old
    // unit.
    const int unit = outunit(newidx + 1);
    const double res = psres();
    d.shownw = frominches(toinches(d.shownw, d.shownunit, res), unit, res);
    d.shownh = frominches(toinches(d.shownh, d.shownunit, res), unit, res);
    d.shownx = frominches(toinches(d.shownx, d.shownunit, res), unit, res);
    d.showny = frominches(toinches(d.showny, d.shownunit, res), unit, res);
    d.shownunit = unit;
    d.unitidx = unit - 1;
}

void psdlgrefresh(PsDlg& d, double olddpi)
{
    // olddpi is the resolution the shown dots were computed at. Only dots really change: 600 at
    // 300 become 1200 at 600, while inches and centimetres convert back to themselves.
    const double res = psres();
    if (!(olddpi > 0) || olddpi == res) return;
    d.shownw = frominches(toinches(d.shownw, d.shownunit, olddpi), d.shownunit, res);
    d.shownh = frominches(toinches(d.shownh, d.shownunit, olddpi), d.shownunit, res);
    d.shownx = frominches(toinches(d.shownx, d.shownunit, olddpi), d.shownunit, res);
    d.showny = frominches(toinches(d.showny, d.shownunit, olddpi), d.shownunit, res);
}

std::string psdlgcheck(const PsDlg& d)
{
    const _outset& o = wxgen.outset;
    // The same rule as psres, but without writing, since a check leaves the settings untouched.
    const double res = o.psdpi < 50 ? 300 : o.psdpi;
    const double pw = paperw() - 2 * o.marginx;
    const double ph = paperh() - 2 * o.marginy;
    // Tested before the full-page exit, because psdlgok takes the full page's extents from this
    // same area.
    if (!(pw > 0) || !(ph > 0)) return "The page leaves no room between its margins.";
    if (d.outtype != 1) return std::string();
    const int unit = outunit(d.shownunit);
    const double w = toinches(d.shownw, unit, res), h = toinches(d.shownh, unit, res);
    const double x = toinches(d.shownx, unit, res), y = toinches(d.showny, unit, res);
    std::string msg = framecheck(w, h, x, y);
    if (!msg.empty()) return msg;
    // Across and down the page: in landscape the drawing lies crosswise.
    const bool portrait = d.orient == 0;
    // The extents are compared with the area between the margins. With x 1, y 2, w 5 and h 3
    // inches, portrait needs 6 across and 5 down, landscape 5 across and 6 down.
    const double across = portrait ? x + w : y + h;
    const double down = portrait ? y + h : x + w;
    // The slack is relative: on 8 inches it admits an excess of 0.000008 inch.
    if (across > pw * (1 + kFitSlack) || down > ph * (1 + kFitSlack))
        return "The frame does not fit on the page between the margins.";
    return std::string();
}

PsCall psdlgok(const PsDlg& d)
{
    _outset& o = wxgen.outset;
    const double res = psres();
    const int unit = outunit(d.shownunit);
    // Converted by the unit the numbers are in (shownunit), whereas the unit stored for the next
    // opening comes from the radio index.
    const double W = toinches(d.shownw, unit, res) * res, H = toinches(d.shownh, unit, res) * res;
    const double X = toinches(d.shownx, unit, res) * res, Y = toinches(d.showny, unit, res) * res;
    o.frameunit = outunit(d.unitidx + 1);
    o.bwflag = d.colour ? 0 : 1;
    o.pswidth = W / res;
    o.psheight = H / res;
    o.psxoff = X / res;
    o.psyoff = Y / res;
    o.portrait = d.orient == 0 ? 1 : 0;
    o.fullpage = d.outtype == 1 ? 1 : 0;
    o.psdest = d.dest == 1 ? 1 : 0;
    o.bgflag = d.background ? 1 : 0;

    PsCall c;
    // A full page ignores the frame, though the frame has been stored above for later use. The
    // offsets stay 0; 8.5 inch paper with 0.25 inch margins at 300 dots per inch gives a width of
    // 2400.
    if (o.fullpage == 0) {
        c.w = (paperw() - 2 * o.marginx) * res;
        c.h = (paperh() - 2 * o.marginy) * res;
    } else if (o.portrait) {
        c = PsCall{X, Y, W, H};
    } else {
        // In landscape the frame's x runs down the page, so offsets and extents swap: X 300, Y
        // 600, W 1500, H 900 become x 600, y 300, w 900, h 1500.
        c = PsCall{Y, X, H, W};
    }
    return c;
}

// ---- raster output dialog ----

namespace {

// Shown values from inches at D dots per inch in unit.
void rasshow(RasDlg& d, double inw, double inh, int unit)
{
    // d.dpi must be set before the call. It is per inch, so centimetres show it divided: 254 dots
    // per inch appear as 100 per centimetre.
    const double D = d.dpi;
    switch (unit) {
    case UNIT_INCHES: d.shownw = inw; d.shownh = inh; d.showndpu = D; break;
    case UNIT_CM: d.shownw = inw * kCm; d.shownh = inh * kCm; d.showndpu = D / kCm; break;
    default: d.shownw = inw * D; d.shownh = inh * D; d.showndpu = 1; break;
    }
    d.shownunit = unit;
    d.unitidx = unit - 1;
}

}  // namespace

void rasdlgopen(RasDlg& d)
{
    const _outset& o = wxgen.outset;
    // Any depth other than 1, 8 or 16 selects the 24-bit choice.
    switch (o.rasdepth) {
    case 1: d.pixsize = 0; break;
    case 8: d.pixsize = 1; break;
    case 16: d.pixsize = 2; break;
    default: d.pixsize = 3; break;
    }
    d.patterns = o.raspatterns != 0 ? 1 : 0;
    // Set ahead of rasshow, which reads it.
    d.dpi = o.rasdpu;
    rasshow(d, o.raswidth, o.rasheight, outunit(o.frameunit));
    d.filetype = clampidx(o.rastype - 1, 4);
    d.compress = o.rascompress != 0;
}

void rasdlgpixels(const RasDlg& d, double& pixw, double& pixh, double& dpu)
{
    // dpu comes back per inch whatever the unit: 10 centimetres at 100 dots per centimetre give
    // 1000 pixels and a dpu of 254.
    switch (outunit(d.shownunit)) {
    case UNIT_INCHES:
        dpu = d.showndpu;
        pixw = d.shownw * dpu;
        pixh = d.shownh * dpu;
        break;
    case UNIT_CM:
        dpu = d.showndpu * kCm;
        pixw = d.shownw * d.showndpu;
        pixh = d.shownh * d.showndpu;
        break;
    default:
        // In dots the "Nominal dots per unit:" field is not read.
        dpu = d.dpi;
        pixw = d.shownw;
        pixh = d.shownh;
        break;
    }
}

void rasdlgswitch(RasDlg& d, int newidx)
{
    // The pixel count is what a switch preserves. 10 inches at 72 are 720 pixels, shown as 25.4
    // centimetres or as 720 dots; d.dpi keeps the 72 while dots are shown, so a switch back
    // restores 10 inches.
    double pw, ph, dpu;
    rasdlgpixels(d, pw, ph, dpu);
    // A dots per unit that is not above 0 cannot carry the size over; the last good one does.
    if (dpu > 0) d.dpi = dpu;
    if (d.dpi > 0) rasshow(d, pw / d.dpi, ph / d.dpi, outunit(newidx + 1));
    else rasshow(d, 0, 0, outunit(newidx + 1));
}

std::string rasdlgcheck(const RasDlg& d)
{
    double pw, ph, dpu;
    rasdlgpixels(d, pw, ph, dpu);
    if (!(dpu > 0)) return "The dots per unit must be greater than 0.";
    // Converting a double beyond the int range is undefined, so infinite, NaN or huge sizes become
    // -1 before rounding and fail the next test.
    const int W = std::isfinite(pw) && std::fabs(pw) < 1e9 ? outround(pw) : -1;
    const int H = std::isfinite(ph) && std::fabs(ph) < 1e9 ? outround(ph) : -1;
    if (W < 1 || H < 1) return "The image must be at least 1 pixel wide and 1 pixel high.";
    // Both limits are needed: 10000 by 7000 passes the side limit, but its 70 million pixels
    // exceed the total.
    if (W > RAS_MAXSIDE || H > RAS_MAXSIDE || static_cast<double>(W) * H > RAS_MAXPIXELS) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "An image of %d by %d pixels is too large (at most %d pixels a side and %.0f in all).",
                      W, H, static_cast<int>(RAS_MAXSIDE), RAS_MAXPIXELS);
        return msg;
    }
    return std::string();
}

void rasdlgok(const RasDlg& d, double& pixw, double& pixh)
{
    _outset& o = wxgen.outset;
    // The order must match the choices set in rasdlgopen, which maps these depths back to indices
    // 0 to 3.
    static const int depths[4] = {1, 8, 16, 24};
    o.rascompress = d.compress ? 1 : 0;
    o.rastype = clampidx(d.filetype, 4) + 1;
    o.rasdepth = depths[clampidx(d.pixsize, 4)];
    o.frameunit = outunit(d.unitidx + 1);
    o.raspatterns = d.patterns ? 32 : 0;
    double dpu;
    // The pixel sizes are returned unrounded; wximgout rounds them itself. The dpu obtained here
    // divides them below, so rasdlgcheck must have found it above 0.
    rasdlgpixels(d, pixw, pixh, dpu);
    o.rasdpu = dpu;
    o.raswidth = pixw / dpu;
    o.rasheight = pixh / dpu;
    o.rasbwflag = o.rasdepth == 1 ? 1 : 0;
}

double rasdrawres(const RasDlg& d)
{
    if (outunit(d.shownunit) == UNIT_DOTS) return SCREEN_DPI;
    double pw, ph, dpu;
    rasdlgpixels(d, pw, ph, dpu);
    return dpu;
}

std::string rasreslabel(double drawres)
{
    char line[96];
    std::snprintf(line, sizeof line, "Current screen resolution (dots per %s): %d", wxgen.outset.unitlab,
                  outround(drawres * 1.0));
    return line;
}

const char* rasext(int type)
{
    static const char* const ext[4] = {"bmp", "pcx", "tif", "png"};
    // The range is tested before indexing, so 0 and 5 give null rather than a read outside the
    // table.
    return type >= 1 && type <= 4 ? ext[type - 1] : nullptr;
}

const char* rastypename(int type)
{
    static const char* const name[4] = {"Windows bitmap file", "PC Paintbrush file", "TIFF File", "PNG File"};
    return type >= 1 && type <= 4 ? name[type - 1] : nullptr;
}

// ---- graphics print dialog ----

void gprdlgopen(GprDlg& d)
{
    const _outset& o = wxgen.outset;
    // This dialog knows only inches and centimetres, so a stored unit of dots opens as inches.
    const double f = o.frameunit == UNIT_CM ? kCm : 1.0;
    d.shownidx = d.unitidx = o.frameunit == UNIT_CM ? 1 : 0;
    d.shownw = o.prwidth * f;
    d.shownh = o.prheight * f;
    d.shownx = o.prxoff * f;
    d.showny = o.pryoff * f;
    d.outtype = o.prtype == 1 ? 1 : 0;
    d.colour = o.prcolour != 0;
    d.background = o.prbg != 0;
    d.patterns = o.raspatterns != 0 ? 1 : 0;
    d.prnres = o.prndpi;
}

void gprdlgswitch(GprDlg& d, int newidx)
{
    // Dividing by the old factor gives inches, multiplying by the new one the target: 5.08
    // centimetres become 2 inches. Any newidx other than 1 counts as inches.
    const double from = d.shownidx == 1 ? kCm : 1.0;
    const double to = newidx == 1 ? kCm : 1.0;
    d.shownw = d.shownw / from * to;
    d.shownh = d.shownh / from * to;
    d.shownx = d.shownx / from * to;
    d.showny = d.showny / from * to;
    d.shownidx = d.unitidx = newidx == 1 ? 1 : 0;
}

std::string gprdlgcheck(const GprDlg& d)
{
    // Both bounds are allowed, and a NaN is refused. This applies to full-page prints too, so it
    // precedes the outtype test.
    if (!(d.prnres >= 50 && d.prnres <= 4800)) return "The printer resolution must lie between 50 and 4800.";
    if (d.outtype != 1) return std::string();
    return framecheck(d.shownw, d.shownh, d.shownx, d.showny);
}

void gprdlgok(const GprDlg& d)
{
    _outset& o = wxgen.outset;
    const double f = d.shownidx == 1 ? kCm : 1.0;
    o.prwidth = d.shownw / f;
    o.prheight = d.shownh / f;
    o.prxoff = d.shownx / f;
    o.pryoff = d.showny / f;
    o.raspatterns = d.patterns ? 32 : 0;
    o.prtype = d.outtype == 1 ? 1 : 0;
    // Only two units can be stored here, so a display unit of dots turns into inches for the other
    // dialogs once OK is pressed.
    o.frameunit = d.shownidx == 1 ? UNIT_CM : UNIT_INCHES;
    o.prbg = d.background ? 1 : 0;
    o.prcolour = d.colour ? 1 : 0;
    o.prndpi = d.prnres;
}

const char* gprcaption(int graphkind)
{
    switch (graphkind) {
    case 0: return "Print Structure Image";
    case 1: return "Print Powder Diffraction Pattern";
    case 2: return "Print Precession Pattern";
    default: return "Print Graph";
    }
}

// ---- pen-plotter output dialog ----

void pendlgopen(PenDlg& d)
{
    // Plotter units per inch play the part the resolution has in the PostScript dialog: dots here
    // are plotter units.
    const _plotset& p = wxgen.plotset;
    const int unit = outunit(wxgen.outset.frameunit);
    d.shownw = frominches(p.width, unit, p.upi);
    d.shownh = frominches(p.height, unit, p.upi);
    d.shownx = frominches(p.xoff, unit, p.upi);
    d.showny = frominches(p.yoff, unit, p.upi);
    d.shownunit = unit;
    d.unitidx = unit - 1;
    d.dest = p.dest == 1 ? 1 : 0;
    d.orient = p.orient == 1 ? 1 : 0;
    d.outtype = p.outtype == 1 ? 1 : 0;
}

void pendlgswitch(PenDlg& d, int newidx)
{
    const double R = wxgen.plotset.upi;
    const int unit = outunit(newidx + 1);
    // Without plotter units per inch the dots cannot be converted: the numbers stay.
    if (R > 0) {
        d.shownw = frominches(toinches(d.shownw, d.shownunit, R), unit, R);
        d.shownh = frominches(toinches(d.shownh, d.shownunit, R), unit, R);
        d.shownx = frominches(toinches(d.shownx, d.shownunit, R), unit, R);
        d.showny = frominches(toinches(d.showny, d.shownunit, R), unit, R);
    }
    // The unit advances even when the numbers stayed as they were; pendlgcheck refuses OK in that
    // state.
    d.shownunit = unit;
    d.unitidx = unit - 1;
}

std::string pendlgcheck(const PenDlg& d)
{
    // Tested first, because pendlgok divides by upi for every output type.
    if (!(wxgen.plotset.upi > 0)) return "The plotter units per inch must be greater than 0.";
    if (d.outtype != 1) return std::string();
    // Only signs are tested, and a change of unit does not alter a sign, so the shown values can
    // go in unconverted.
    return framecheck(d.shownw, d.shownh, d.shownx, d.showny);
}

PlotRect pendlgok(const PenDlg& d)
{
    _plotset& p = wxgen.plotset;
    const double R = p.upi;
    const int unit = outunit(d.shownunit);
    const double W = toinches(d.shownw, unit, R) * R, H = toinches(d.shownh, unit, R) * R;
    const double X = toinches(d.shownx, unit, R) * R, Y = toinches(d.showny, unit, R) * R;
    p.width = W / R;
    p.height = H / R;
    p.xoff = X / R;
    p.yoff = Y / R;
    p.dest = d.dest;
    p.orient = d.orient;
    p.outtype = d.outtype;
    // The drawing orientation flag counts as the portrait flag does: nonzero is portrait.
    wxgen.outset.drawport = d.orient == 0 ? 1 : 0;
    wxgen.outset.devcode = 3;
    PlotRect r;
    // Without a frame the extents are twice the centre coordinates, with offsets 0: a centre at
    // 500 gives 1000.
    if (d.outtype != 1) {
        r.down = 2 * p.centrey;
        r.across = 2 * p.centrex;
    } else if (d.orient == 0) {
        // PlotRect lists down before across, so in portrait H comes before W. Landscape swaps the
        // offsets as well and runs W down.
        r = PlotRect{X, Y, H, W};
    } else {
        r = PlotRect{Y, X, W, H};
    }
    return r;
}

// ---- PostScript settings dialog ----

void pssetopen(PssetDlg& d)
{
    const _outset& o = wxgen.outset;
    // Shown as stored, without the correction psres makes.
    d.res = o.psdpi;
    d.marginx = o.marginx;
    d.marginy = o.marginy;
    d.paperw = o.paperw;
    d.paperh = o.paperh;
    d.transfer = o.transfermode == 1 ? 1 : 0;
}

std::string pssetcheck(const PssetDlg& d)
{
    // Any positive value passes here, yet psres still turns one below 50 into 300 when it is next
    // used.
    if (!(d.res > 0)) return "The resolution must be greater than 0.";
    if (!(d.paperw > 0) || !(d.paperh > 0)) return "The paper width and height must be greater than 0.";
    // A margin of exactly half the paper passes, for instance 4.25 on 8.5 inches, but leaves no
    // room, and psdlgcheck then refuses the page.
    if (!(d.marginx >= 0 && d.marginx <= d.paperw / 2) || !(d.marginy >= 0 && d.marginy <= d.paperh / 2))
        return "Each margin must lie between 0 and half the paper size.";
    return std::string();
}

void pssetok(const PssetDlg& d)
{
    _outset& o = wxgen.outset;
    // This overwrites the resolution that psdlgrefresh needs as olddpi, so a caller has to note
    // the old value beforehand.
    o.psdpi = d.res;
    o.marginx = d.marginx;
    o.marginy = d.marginy;
    o.paperw = d.paperw;
    o.paperh = d.paperh;
    o.transfermode = d.transfer;
}

void transferopen(double t[11])
{
    // The array parameter is only a pointer, so the caller must supply all eleven entries, 0 to
    // 10.
    for (int k = 0; k <= 10; ++k) t[k] = wxgen.outset.transfer[k];
}

void transferok(const double t[11])
{
    for (int k = 0; k <= 10; ++k) wxgen.outset.transfer[k] = t[k];
}
