// The powder pattern drawing: the layout of the frame, the 2-theta scale and the heading, the
// Gaussian curve and the bars of the reflection list, the h k l labels, the PostScript drawer
// `dmspec` and the mouse read-out that inverts the layout. Toolkit-free: the window, the
// printout and raster files draw through a device context (diffraction/gui/powderdc.h), pages
// and EPS files through the PostScript channel, both over output/drawing.h. What a drawing
// computes from the reflection list and the settings alone (the sampled curve, the order of
// the labels, the reflections of each wavelength in order of 2-theta) and from its layout (the
// columns of the bars and marks) is kept for the next drawing of the same structure, so that a
// large cell's pattern repaints and resizes at once.
#ifndef VELDRIX_DIFFRACTION_POWDERPLOT_H
#define VELDRIX_DIFFRACTION_POWDERPLOT_H

#include <cstddef>
#include <string>
#include <vector>

struct _symm;

class Drawing;

// Sigma of the Gaussian peaks from the peak-width setting, which is their full width at half
// maximum: FWHM / (2 sqrt(2 ln 2)).
double powdersigma(double fwhm);

// Where everything of one drawing lies, in device units of the target (y down).
struct PowderLayout {
    int W = 0, H = 0;      // drawing area
    int e = 0;             // top offset
    double dpi = 72.0;     // resolution
    double scale = 1.0;    // page scale of the texts, margins and ticks (powderpagescale)
    double pt = 10.0;      // label point size, always positive
    int F = 0;             // text line height
    int h2 = 0;            // half of it
    int m = 0;             // margin
    int tick = 0;          // long tick
    int top = 0;           // top of the data area
    int x0 = 0;            // x of the 2-theta minimum
    int y0 = 0;            // y of zero intensity
    double xsc = 0.0;      // device units per degree 2-theta
    double ysc = 0.0;      // device units for the relative height 1
    double tmin = 0.0;     // 2-theta range drawn
    double tmax = 0.0;

    int xof(double t) const;   // x of 2-theta t
};

// The layout of a W x H drawing at dpi with top offset e, from the powder settings of the job
// state. First applies the drawers' corrections to the settings: a 2-theta maximum of 0 becomes
// 80, an FWHM of 0 becomes 0.2, a diffraction-font size of magnitude above 200 or within -3..3
// becomes 10 (a negative size is otherwise used by its magnitude). A range that is still empty
// or reversed is drawn as 80 degrees from the minimum, and a fixed scale without a positive
// degrees-per-inch value is fitted to the window; neither is written back.
PowderLayout powderlayout(int W, int H, double dpi, int e);

// The same with the page drawn at scale (0 < scale <= 1; anything else is 1): the text line
// height, the margins, the ticks and the fixed offsets of the layout above (10 device units)
// are those of the resolution dpi x scale, so that the whole page shrinks alike; a fixed x
// scale keeps its degrees per inch at dpi.
PowderLayout powderlayout(int W, int H, double dpi, int e, double scale);

// The page scale of a W x H drawing at dpi with top offset e: 1 where the heading lines, in the
// text font of face as d measures them, fit between the x origin and the right margin and the
// data area (between the frame lines' inner ends) is at least five text lines tall; else the
// largest scale found (in a few rounds of measuring) at which both hold, never so small that the
// text line height falls below POWDER_READTEXT where the frame holds the pattern's frame and
// scale at that size (powderholdsframe), nor below one device unit in any frame. Sets d's font.
double powderpagescale(Drawing& d, int W, int H, double dpi, int e, const char* const* lines, int n,
                       const char* face);

// The h k l labels' font size in device units for layout L and the font scale of the settings:
// four fifths of the text's at the page scale, never below POWDER_READTEXT where the page
// shrank to text that can just be read (nor above the labels' size at scale 1).
double powderlabelsize(const PowderLayout& L);

// Whether a W x H frame at dpi holds the pattern's frame and 2-theta scale at page scale: the
// data area at least five text lines tall and the numbered degrees apart (the widest number and
// half a line between two). Sets d's font.
bool powderholdsframe(Drawing& d, int W, int H, double dpi, int e, double scale);

// How many characters of a heading line fit room in d's font: the whole line where it fits,
// else its longest start that ends with a word (before a blank); 0 where not even the first
// word fits.
int powderheadingfit(Drawing& d, const char* line, double room);
// The three heading lines of record r as the pattern writes them before they are fitted to a
// frame: the title, the radiation and the cell (after the settings' corrections).
void powderheadinglines(char (&head)[3][200], const _symm& r);
// A heading line (a C string in a buffer of size bytes) made to fit room in d's font without
// losing a value: as it stands where it fits, else with single blanks between its fields and
// then with the shorter words "SG:" and "Cell:" (the cell's angles are lost otherwise); where
// even that is too wide, its longest start that fits followed by " ...", so that the cut shows.
void powderheadingkeep(Drawing& d, char* line, size_t size, double room);

// The cell line of record r in its shorter number forms, for a frame too narrow for the heading:
// "SG: %s Cell: %.3f %.3f %.3f %.2f %.2f %.2f" (the edges to three decimals, the angles to two).
void powderheadingshort(char (&line)[200], const _symm& r);

// The heading lines of a frame whose lines are room wide in d's font, from the three lines of
// powderheadinglines (head) and the cell line's shorter form (shortcell): each line as it stands
// where it fits, else made to fit by powderheadingkeep where that keeps every value; the cell
// line, where that would cut it, in its shorter form where that fits, else split in two (or more)
// lines, before a word that names a value ("Cell:", "FWHM:") or between two numbers, the full
// form first and the shorter one where the full one's parts are too wide. Lines are added so up
// to maxlines in all; where even that loses a value, the lines cut as powderheadingkeep cuts them.
std::vector<std::string> powderheadingfitlines(Drawing& d, const char (&head)[3][200], const char* shortcell,
                                               double room, int maxlines);

// The layout of a W x H page at dpi with top offset e as the pattern draws it: at its page scale
// (powderpagescale, the heading and the scale in face, null the target's own), the data area
// lowered by a text line for each heading line past the third (powderheadingfitlines, at most
// two more, and only while the data area keeps at least three lines' height). lines, where not
// null, receives the heading lines. Applies the settings' corrections (powderlayout); sets d's
// font.
PowderLayout powderpagelayout(Drawing& d, int W, int H, double dpi, int e, const char* face,
                              std::vector<std::string>* lines);

// The smallest text line height, in device units, at which a pattern written to a file is
// legible: a frame whose page scale takes the text below it is refused (powderframefits).
const int POWDER_MINTEXT = 4;

// Whether a W x H raster frame at dpi holds the powder pattern of the current structure with
// legible text: false, after the message POWDER_SMALLFRAME (caption "Error"), when the page
// scale takes the text line height below POWDER_MINTEXT. Texts are measured as the null
// drawing does (half the size a character).
bool powderframefits(int W, int H, double dpi);

// The same check without a message, for a dialog that keeps its frame fields open: 0 when the
// frame holds the pattern, else the side to make larger, 1 the width or 2 the height (the one
// that serves when it alone grows the least; the width where both or neither would).
int powderframeshort(int W, int H, double dpi);

// The message of a frame too small for the pattern's text.
extern const char POWDER_SMALLFRAME[];

// The smallest text line height, in device units, at which the pattern's text in an image can
// be read: below it the heading's characters and the labels (four fifths of its size) are a
// few dots of ink each. The raster dialog refuses such a frame (powderframerefusal).
const int POWDER_READTEXT = 6;

// The message of a frame whose text could not be read.
extern const char POWDER_UNREADABLE[];

// The side of a W x H frame at dpi to make larger (as powderframeshort gives it) for text of
// at least least device units; 0 when the frame's text is that high.
int powderframeshort(int W, int H, double dpi, int least);

// What the raster dialog says of a W x H frame at dpi for the powder pattern: null when its
// text can be read; else POWDER_SMALLFRAME (text below POWDER_MINTEXT) or POWDER_UNREADABLE
// (below POWDER_READTEXT), with side the side to make larger (1 the width, 2 the height).
const char* powderframerefusal(int W, int H, double dpi, int& side);

// The sampled curve: 2-theta values in increasing order and the summed Gaussian intensity at
// each, with its largest value.
struct PowderCurve {
    std::vector<double> t;
    std::vector<double> c;
    double cmax = 0.0;
};

// Samples the curve of the current structure over the layout's range. The step is at most a
// quarter of sigma and at most one device unit (never below a sixteenth of one), and the
// 2-theta of every reflection in range is a sample too, so that each peak is drawn at its
// full height however narrow it is. A peak adds only within 5 sigma of its centre.
//
// The samples are kept for each structure until its reflection list, the wavelengths in use,
// the peak width, the range or the step change: a repaint or a resize that keeps the step
// takes them as they are, and the sums are the same to the last bit as a fresh computation
// (shared among the worker threads, each sum is still added up in the same order). The
// reference stays valid until the next call for that structure.
const PowderCurve& powdercurve(const PowderLayout& L);

// Forgets the kept samples of both structures.
void powdercurveforget();

// The step of the numbered degrees of the 2-theta scale for a range: the smallest of 1, 2, 5,
// 10 and 20 degrees that puts at most ten numbers on it, so that a narrow range shows at least
// four and a wide one is not crowded (0 to 60 or 0 to 90 keep the numbers at every tenth
// degree). The numbers stand at the multiples of the step from 0 to 179 within the range (its
// maximum taken 0.1 further); a range narrower than three degrees has fewer than four.
int powdertickstep(double tmin, double tmax);

// How the second wavelength's bars and marks are drawn: in the first pen (black, solid), in
// red, or dashed in black.
enum PowderSecondPen { POWDER_KA2_FIRST = 0, POWDER_KA2_RED = 1, POWDER_KA2_DASHED = 2 };

// Draws the whole pattern of the current structure on d: the curve or the bars, the reflection
// marks and labels, the scale, the frame lines and the heading. out is the output flag (1 for
// a page, a printout or a raster file); second is the pen of the second wavelength
// (PowderSecondPen). face is the font face of the heading and scale (null: the target's own).
// A screen drawing (out 0) stores the layout's origin and scales as the read-out values of the
// current structure; a drawing for output leaves the job state exactly as it found it.
//
// The labels name the peaks a reader sees: the reflections drawn split into peaks where what is
// drawn dips between them or they lie further apart than the peak width (peakgroups in
// powderlabels.h), each peak named by its strongest reflection; two peaks in one column stack.
// The peaks are placed strongest first, each at its own place, on its stack, lifted on a leader
// or beside its column on a slanting one before any weaker peak is tried, so that a weaker label
// never takes the room of a stronger peak. Each label stands above the curve or the bars as drawn
// (their highest point across the label's width), within the frame, a third of the label size
// clear: labels never overprint the curve, a bar, one another, the heading nor the frame's lines
// and ticks; where there is no room for a peak's label it is left out, and a peak whose line
// would rise less than one device unit above the baseline has none. Labels one above the other
// in a column stand a label size apart, four blanks where one parts the indices; a peak's label
// that finds room nowhere else stands a third of the label size from the labels above and below
// it whose axes lie two thirds of a label's width or more from its own. A label lifted off its peak
// hangs on a leader from just above its peak's top, dashed and grey (POWDER_LEADERGREY), never
// in the data's pen. The places are kept for the next drawing while the layout, the label font
// and what is drawn stay, so that a repaint places nothing again.
//
// The strongest peak is labelled first, or the frame has no label: where the frame is too low
// for its label above the pattern's top, the relative height 1 takes less of the data area (the
// read-out follows it); where it would take less than half, no label is drawn. The data take
// less of it, down to 0.35 of it, for the labels of the next strongest peaks (up to ten in all,
// stacked where they are nearer than a label's width) to stand above their own peaks too.
//
// The page is laid out at the page scale (powderpagescale): where the heading does not fit the
// width, or the data area would be too low, the texts, margins and ticks all shrink alike, but
// not below text that can be read (POWDER_READTEXT, the labels too) where the frame holds the
// pattern's frame and scale at that size; a heading line still too wide is written shorter
// with every value kept, the cell in shorter number forms or on lines of its own
// (powderpagelayout), and cut with a mark that it goes on only where none of that keeps them.
// Bars and marks are drawn one to a column of the target: the tallest of the column's bars, one
// mark for the column's reflections; the columns of a layout are kept for the next drawing.
void drawpowder(Drawing& d, int W, int H, int out, double dpi, int e, int second, const char* face);

// The grey level of the leader lines that join lifted labels to their peaks. They are drawn
// dashed, in this grey and thinner than the data where the data's pen allows, in every output,
// so that no leader reads as a bar or a peak.
const double POWDER_LEADERGREY = 0.5;

// The pen of the second wavelength on a device context: red on the screen (out 0) and, for a
// printout or a raster file, where the print colour flag asks for colour; else the first pen.
int powderdevicepen(int out);

// The device-context drawer's drawing on d (any target but a PostScript page): the second
// wavelength as powderdevicepen says, the heading and scale in the diffraction font's face.
void drawpowderdevice(Drawing& d, int width, int height, int out, double dpi, int extra);

// The PostScript drawer: the pattern of the current structure into the page in progress, at
// dpi. Writes only when out is nonzero and a PostScript page is being written (output device
// code 2); otherwise it computes the layout and writes nothing. In landscape (portrait flag 0)
// the pattern is laid out W = height across and turned onto the page. Returns 1.
int dmspec(int width, int height, int out, double dpi, int extra);

// Makes dmspec the PostScript drawer of the powder view (view kind 1) of the page writer. The
// drawers are installed when the program starts; calling it again does no harm.
void installpowderdrawers();

// The mouse read-out of structure k at (mx, my) in the drawing: 2-theta (0 left of 0.1
// degree), d-spacing at the first wavelength (0 there too) and the intensity in percent of the
// relative height 1, held to 0..100. All three are 0 while structure k has never been drawn.
void powderreadout(int k, int mx, int my, double& tth, double& d, double& inten);

// The read-out as the status bar shows it: "2-theta:%7.2f  d-spacing:%8.4f  Intensity: %5.1f".
void powderreadouttext(int k, int mx, int my, char* buf, size_t size);

// The read-out with no reading, while the pointer is not over the drawing: the same labels in
// the same columns, each value a dash.
void powderreadoutempty(char* buf, size_t size);

#endif
