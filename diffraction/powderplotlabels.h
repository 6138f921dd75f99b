// The h k l labels of the powder pattern as the drawing draws them: the room the data leave the
// strongest peaks' labels, the peaks a reader sees and their labels' wishes, and the labels and
// their leaders on the target. Where the labels stand is worked out by powderlabels.h. Part of
// the drawing (powderplot.cpp); nothing outside it uses this.
#ifndef VELDRIX_DIFFRACTION_POWDERPLOTLABELS_H
#define VELDRIX_DIFFRACTION_POWDERPLOTLABELS_H

#include "diffraction/powderplotstore.h"

#include <vector>

class Drawing;

namespace powderdetail {

// The length of the label of the strongest reflection drawn in layout L (the first drawn of the
// labels' order), in the label font of size S; 0 when none is drawn.
double strongestlabel(Drawing& d, const PowderStore& st, const PowderLayout& L, double S);

// The height scale at which the labels of the strongest peaks after the first stand above their
// own peaks below the frame's ticks (below): the strongest reflections drawn, each further than
// the peak width from those taken before it and at least a twentieth of the strongest, up to ten
// with the first. L.ysc where they fit, else lower, but not below least.
double roomforpeaks(Drawing& d, const PowderStore& st, const PowderLayout& L, const PowderCurve& C, double K,
                    double ref, bool bars, double S, int hs, double below, double clear, double least);

// The h k l labels of the peaks of the first wavelength, as a reader sees them on the page: the
// reflections drawn split into peaks where the drawing dips between them or they lie further
// apart than the peak width (peakgroups), each peak named by its strongest reflection. The
// peaks are placed strongest first, each taking its own place, its stack's top, a lifted place
// or one beside its column before any weaker one is tried: so no weaker label takes the room a
// stronger peak could have had. Each label wishes to stand gap hs above the highest point drawn
// (reach, per column) across its own width, within the frame (below upper, the upper frame
// line's lower edge, above the baseline), clear of keepout (the heading, the frame's ticks) and
// one another. The places depend on the layout, the fonts and what is drawn, not on the paint:
// they are kept for the next drawing while those stay.
void drawlabels(Drawing& d, PowderStore& st, const PowderLayout& L, double K, double S, int hs, double lw,
                bool bars, const std::vector<int>& reach, const std::vector<LabelBox>& keepout, int upper);

} // namespace powderdetail

#endif
