// The decisions of the output dialogs, kept apart from their windows: the conversions between
// the display units (dots, inches, centimetres), what each dialog shows when it opens, the unit
// switch, the checks OK makes before anything is passed on, and what OK stores in wxgen and
// hands to the page, raster, print and plot writers. The windows in output/gui only show these
// values and take them back.
#ifndef VELDRIX_OUTPUT_OUTDLG_H
#define VELDRIX_OUTPUT_OUTDLG_H

#include <string>

// Display units of the output dialogs.
enum { UNIT_DOTS = 1, UNIT_INCHES = 2, UNIT_CM = 3 };

// The display unit to use for a stored one: 1 to 3 stay, anything else is taken as dots.
int outunit(int unit);

// A length in unit (dots at dpi, inches, centimetres) converted into inches, and back.
double toinches(double value, int unit, double dpi);
double frominches(double inches, int unit, double dpi);

// Rounds half away from zero.
int outround(double v);

// ---- PostScript output dialog ----
struct PsDlg {
    bool colour = true;           // "Color"
    double shownx = 0, showny = 0, shownw = 0, shownh = 0;   // the frame fields as shown
    int dest = 0;                 // 0 printer, 1 file
    int orient = 1;               // 0 portrait, 1 landscape
    int outtype = 0;              // 0 full page, 1 frame
    int unitidx = 0;              // 0 dots, 1 inches, 2 centimetres
    bool background = false;
    int shownunit = UNIT_DOTS;    // unit the shown values are in
};

// The page writer's arguments: offsets and extents across and down the page, dots.
struct PsCall {
    double x = 0, y = 0, w = 0, h = 0;
};

// Opening: a resolution below 50 becomes 300 and a destination of 2 becomes 0 (in the
// settings); the members from the settings, the frame in the display unit.
void psdlgopen(PsDlg& d);
// The unit switch to unit index newidx (the fields already taken back into d).
void psdlgswitch(PsDlg& d, int newidx);
// After the settings dialog: a resolution below 50 becomes 300, and the shown values are
// converted from the resolution olddpi to the current one, so the frame keeps its size.
void psdlgrefresh(PsDlg& d, double olddpi);
// Empty when OK may go on, else the message that refuses the values.
std::string psdlgcheck(const PsDlg& d);
// OK: stores the settings and returns the frame laid onto the page.
PsCall psdlgok(const PsDlg& d);

// ---- raster output dialog ----
struct RasDlg {
    int filetype = 0;             // 0 BMP, 1 PCX, 2 TIFF, 3 PNG
    int pixsize = 3;              // 0 1 bit, 1 8 bits, 2 16 bits, 3 24 bits
    double shownw = 0, shownh = 0, showndpu = 1;
    int unitidx = 0;
    int patterns = 0;             // 0 fine, 1 coarse
    bool compress = false;
    double dpi = 72;              // dots per inch the working values refer to
    int shownunit = UNIT_DOTS;
};

// Image limits: each side at most RAS_MAXSIDE pixels, the whole at most RAS_MAXPIXELS.
enum { RAS_MAXSIDE = 20000 };
const double RAS_MAXPIXELS = 64.0e6;

void rasdlgopen(RasDlg& d);
// The unit switch. Only the dialog's own working values change: the settings stay as they
// were until OK, so Cancel after a switch stores nothing.
void rasdlgswitch(RasDlg& d, int newidx);
// The image size in pixels and its dots per inch from the shown values.
void rasdlgpixels(const RasDlg& d, double& pixw, double& pixh, double& dpu);
std::string rasdlgcheck(const RasDlg& d);
// OK: stores the settings; the image size in pixels comes back in pixw, pixh.
void rasdlgok(const RasDlg& d, double& pixw, double& pixh);
// The resolution the pattern windows paint at, dots per inch.
const double SCREEN_DPI = 72.0;
// The drawing resolution of the image OK writes: in dots the screen's, so that the image shows
// the pattern as the window does whatever dots per unit an earlier choice of inches or
// centimetres left; in inches and centimetres the image's own dots per inch.
double rasdrawres(const RasDlg& d);
// The line "Current screen resolution (dots per in.): 72" for a drawing resolution.
std::string rasreslabel(double drawres);

// Raster file types 1 to 4: extension and the type name of the file selector; null for
// any other type.
const char* rasext(int type);
const char* rastypename(int type);

// ---- graphics print dialog ----
struct GprDlg {
    double shownx = 0, shownw = 0, showny = 0, shownh = 0;
    int shownidx = 0;             // unit of the shown values: 0 inches, 1 centimetres
    int outtype = 0;
    int unitidx = 0;
    int patterns = 0;
    bool background = false, colour = false;
    double prnres = 300;
};

void gprdlgopen(GprDlg& d);
void gprdlgswitch(GprDlg& d, int newidx);
std::string gprdlgcheck(const GprDlg& d);
void gprdlgok(const GprDlg& d);
// The caption for a graph kind.
const char* gprcaption(int graphkind);

// ---- pen-plotter output dialog ----
struct PenDlg {
    double shownx = 0, showny = 0, shownw = 0, shownh = 0;
    int dest = 0, orient = 0, outtype = 0;
    int unitidx = 0;
    int shownunit = UNIT_DOTS;
};

// The plot rectangle handed to the plot hook, plotter units.
struct PlotRect {
    double x = 0, y = 0, down = 0, across = 0;
};

void pendlgopen(PenDlg& d);
void pendlgswitch(PenDlg& d, int newidx);
std::string pendlgcheck(const PenDlg& d);
PlotRect pendlgok(const PenDlg& d);

// ---- PostScript settings dialog ----
struct PssetDlg {
    double res = 300, marginx = 0.25, marginy = 0.5, paperw = 8.5, paperh = 11;
    int transfer = 0;
};

void pssetopen(PssetDlg& d);
std::string pssetcheck(const PssetDlg& d);
void pssetok(const PssetDlg& d);

// The transfer-function dialog: its entries and the store on OK.
void transferopen(double t[11]);
void transferok(const double t[11]);

#endif
