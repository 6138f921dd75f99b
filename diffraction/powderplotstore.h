// What the powder pattern drawing keeps of one structure between drawings: its reflections as
// the list held them, and what was worked out from them (the peaks in order of 2-theta, the
// labels' order, the sampled curve, the columns of the bars and marks, the labels' places), so
// that a large cell's pattern repaints and resizes at once. Shared by the parts of the drawing
// (powderplot.cpp, powderplotstore.cpp, powderplotlabels.cpp); nothing outside the drawing
// uses it.
#ifndef VELDRIX_DIFFRACTION_POWDERPLOTSTORE_H
#define VELDRIX_DIFFRACTION_POWDERPLOTSTORE_H

#include "diffraction/powderlabels.h"
#include "diffraction/powderplot.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace powderdetail {

const double EMPTY_LIMIT = 1e-7;         // below this nothing is drawn
const double UNDEFINED_2TH = 179.9999;   // a second angle that does not exist

inline int rnd(double v) { return static_cast<int>(std::lround(v)); }

inline bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The structure drawn: 1 for the second one where it is current, else 0.
int currentrec();

// The wavelengths in use: 2 with a second one, else 1.
int nwaves();

// Bounded copy of a fixed text field that need not be terminated.
void fieldtext(char* out, size_t size, const char* field, size_t fieldsize);

// "h k l" of a label. Three indices of one digit each and no sign read apart one blank from
// another ("1 0 0"); any other label has them two blanks apart, so that in a proportional face,
// where a blank is narrower than a digit, no minus sign touches the index before it and no two
// indices read as one ("1  -1  0" and "1  1  11", never "1-10" or "11 11"). A large cell asks
// for it tens of thousands of times. buf holds at least 38 characters.
void hkltext(char* buf, int h, int k, int l);

// A peak of one wavelength: its 2-theta and intensity.
struct Peak {
    double t;
    double I;
};

// One reflection as the drawing uses it: its 2-theta and intensity at each wavelength in use
// (the second left 0 with one wavelength) and its indices.
struct Refl {
    double tth[2];
    double inten[2];
    int h, k, l;
};

// Whether a reflection's angle at wavelength j is one to draw: in range, and not the marker
// of a second wavelength that cannot diffract.
inline bool drawn(const PowderLayout& L, const Refl& f, int j)
{
    const double t = f.tth[j];
    if (!(t >= L.tmin && t <= L.tmax)) return false;
    return !(j == 1 && t >= UNDEFINED_2TH && !(f.inten[j] > 0.0));
}

// Strength of a reflection for its label: its intensity at the first wavelength.
inline double strength(const Refl& r) { return std::isfinite(r.inten[0]) ? r.inten[0] : 0.0; }

// One bar or mark as drawn: its column and, for a bar, its height (device units).
struct Tick {
    int x;
    int height;
};

// A reflection in the order in which its label is placed, with the label's text.
struct Ranked {
    int idx;          // in the list
    double I;         // its intensity at the first wavelength
    char lab[24];     // "h k l"; empty when longer (made when it is drawn)
};

// What the drawing of one structure was last made from, and what it computed from it: the
// reflections bit for bit as the list held them, and from these the peaks in order of 2-theta
// and the labels in order of strength; the sums at the peaks' centres for one width and range;
// the samples on the regular grid and the merged curve for one step as well. A repaint or a
// resize takes all of it as it is while the list and the settings it depends on stay.
struct PowderStore {
    bool valid = false;
    int nw = 0;
    std::vector<Refl> refl;
    std::vector<Peak> peaks;
    std::vector<Ranked> ranked;
    // The reflections in order of their first 2-theta (list order among equal ones).
    std::vector<int> byangle;
    // The lengths of the reflections' labels, in list order (-1 where not yet measured), in the
    // label font of size widthsize on a device whose digits, minus and blank measure widthprobe.
    std::vector<double> widths;
    double widthsize = 0.0, widthprobe = 0.0;
    // The labels as last placed, and what their places were worked out from: the frame's layout,
    // the label font and what is drawn in each column. A repaint takes them as they are.
    struct Placed {
        bool valid = false;
        int x0 = 0, y0 = 0, upper = 0, hs = 0;
        double xsc = 0.0, tmin = 0.0, tmax = 0.0, K = 0.0, S = 0.0, probe = 0.0, across = 0.0, lw = 0.0;
        double fwhm = 0.0;
        bool bars = false;
        int radmode = 0;
        std::vector<int> reach;
        std::vector<LabelBox> keepout;
        std::vector<int> refl, xs;      // each shown label's reflection and its peak's column,
        std::vector<LabelPlace> at;     // in order of 2-theta, and where it stands
    } placed;
    bool centred = false;
    double sigma = 0.0, tmin = 0.0, tmax = 0.0;
    std::vector<double> ct, cc;
    bool sampled = false;
    double h = 0.0;
    size_t ng = 0;
    PowderCurve curve;
    unsigned samples = 0;   // counts the samplings of curve, so that what was drawn from it knows
    // The curve as last drawn: its points on the target for one layout and height scale, kept
    // until the samples, the layout or the scale change.
    struct Drawn {
        bool valid = false;
        unsigned samples = 0;
        int x0 = 0, y0 = 0;
        double xsc = 0.0, ysc = 0.0, tmin = 0.0, K = 0.0;
        std::vector<double> px, py;
    } drawn;
    // The reflections of each wavelength that have a bar or mark, in order of 2-theta, and
    // the columns their bars or marks took in the last drawing's layout.
    std::vector<Peak> marks[2];
    struct Columns {
        bool valid = false;
        int x0 = 0;
        double xsc = 0.0, tmin = 0.0, tmax = 0.0, ysc = 0.0, ref = 0.0;
        std::vector<Tick> ticks;
    } columns[2];
};

// The store of structure k (0 or 1).
PowderStore& powderstore(int k);

// The store of structure k, taken anew from its list when the list or the wavelengths in use
// have changed since.
PowderStore& takeinput(int k);

// The curve of the store's reflections in layout L (see powdercurve).
const PowderCurve& curveof(PowderStore& s, const PowderLayout& L);

// The largest intensity of the store's reflections drawn in layout L (in range, any wavelength
// in use): the scale of the bars, on which the strongest bar reaches the relative height 1.
double barmaxof(const PowderStore& s, const PowderLayout& L);

// The bars or marks of wavelength j in layout L, one to a column: in each column the tallest
// bar of the reflections there (heights on the scale ref; 0 for marks), in order of x. Kept
// until the layout's origin, scales or range or ref change.
const std::vector<Tick>& ticksof(PowderStore& s, const PowderLayout& L, int j, double ref);

} // namespace powderdetail

#endif
