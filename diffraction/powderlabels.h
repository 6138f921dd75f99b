// Where the h k l labels of a powder pattern stand: each label above its own peak or stacked
// over the labels of the reflections that coincide with it on the scale, the strongest
// reflections placed first. A label that finds no room (it would overprint a label already
// placed or the heading, or leave the drawing area) is left out, so the weaker labels give way.
// Where the peaks are known, every label reads as its own peak's: it stands nearer to that peak
// than to any other drawn peak, or a thin leader line joins it to its peak, or it is left out.
#ifndef VELDRIX_DIFFRACTION_POWDERLABELS_H
#define VELDRIX_DIFFRACTION_POWDERLABELS_H

#include <cmath>   // NAN
#include <cstddef>
#include <vector>

// An axis-parallel box in device units, y down: x1 <= x2, y1 <= y2. Two boxes overlap when
// they share more than an edge.
struct LabelBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

bool boxesoverlap(const LabelBox& a, const LabelBox& b);

// One label wanting a place. The label reads upwards: it runs across from x - across / 2 to
// x + across / 2 and up from its foot y to y - length.
struct LabelWish {
    double x = 0;          // its bar's x
    double foot = 0;       // the foot's y where the label stands on its own peak
    double across = 0;     // the text's height
    double length = 0;     // the text's width
    double strength = 0;   // the reflection's intensity: the stronger is placed first
    int group = 0;         // labels of one group coincide on the scale and stack
    double top = NAN;      // the y of its own peak's top as drawn; NaN where not known
};

// Where a label stands: its x across (its bar's x, or beside it where it had to step aside),
// the foot (NaN for a label left out) and whether a leader line joins it to its peak, running
// from (x, leaderfrom) below the label down to (the bar's x, leaderto) just above the peak.
struct LabelPlace {
    double x = NAN;
    double foot = NAN;
    bool leader = false;
    double leaderfrom = NAN, leaderto = NAN;
};

// The order in which labels are placed: the indices of strengths, strongest first, equal ones in
// list order (a value that is not a number counts as 0). The drawing ranks its peaks so, and the
// placement its wishes.
std::vector<int> strongestfirst(const std::vector<double>& strengths);

// One reflection of a drawn pattern, in order of 2-theta: its 2-theta, its column on the target
// and its strength.
struct PeakMember {
    double t = 0;
    int x = 0;
    double strength = 0;
};

// The peaks a reader sees: the members (in order of 2-theta) split into runs where what is drawn
// dips between two of them (height: the height drawn in each column of the target, from column
// 0; a dip of one unit between two maxima shows) or where two that follow each other lie further
// apart than width in 2-theta (the peak width: lines further apart than that are two peaks on
// any page that tells them apart). Returns each member's peak number, 0 up, in order. Two lines in
// one column further apart than width are still two peaks, whose labels stack over the column.
// The work is one pass over the columns and one over the members.
std::vector<int> peakgroups(const std::vector<double>& height, const std::vector<PeakMember>& members, double width);

// The distance from the foot of a label standing at x to the drawn peak at px whose top is ptop
// (the peak as a line from its top down): what the reader takes for the nearest peak.
double peakdistance(double x, double foot, double px, double ptop);

// The box of a label whose foot stands at y.
LabelBox labelbox(const LabelWish& w, double foot);

// Places the labels in the order given: order lists the wishes to place, strongest first (a wish
// not in it is left out). Each stands at its own foot when that box is free; else on top of its
// group's stack when that is free; else nowhere, and once a label found no room on top of its
// group's stack the weaker labels of the group no longer try it. A placed box lies within area,
// overlaps no box of keepout and keeps gap from every other placed box (across and along), so a
// label is left out only for stronger ones, the keepout or the edge. Returns the foot of each
// wish, in list order; a label left out gets a foot of NaN. A label lifted onto its group's
// stack stands stackgap above the stack's highest label (gap where stackgap is below gap), and
// any two labels one above the other in a column (nearer across than gap) keep stackgap between
// them along their reading direction, so that the labels of a column read apart from one
// another and not as one long text.
std::vector<double> placelabels(const std::vector<LabelWish>& wishes, const std::vector<int>& order, double gap,
                                const LabelBox& area, const std::vector<LabelBox>& keepout, double stackgap = 0.0);

// The same for labels that must read as their own peak's: every wish has its peak's top, and
// the wishes are the drawn peaks (a peak stands at x with its top; wishes at one x are one
// peak). In order, each label stands at its own foot where that is free and its foot is nearer to
// its own peak than to any other (peakdistance), or on its group's stack where that is free (a
// stack reads as its group's); else, lifted to the
// lowest free place above its own foot, with a leader line of its own (free of every label, at
// least gap from its ends) down to gap above its peak's top; else it is left out. Later labels
// keep clear of the leaders. A label lifted off its own place always hangs on a leader, but for
// one lifted no more than a stack's step that still reads as its own peak's.
//
// Where what is drawn is known (ground: the top of the drawing, y down, in each column of the
// area from its x1, one unit wide; clear: the room a label keeps above it), a label that finds
// no place in its own column steps aside, as little as it can (up to two label widths and the
// gap), to the lowest free place above the drawing there, on a leader slanting down to its peak
// that crosses no label, no leader and nothing drawn. Where it finds no room there either, it
// tries its own column once more keeping only gap from the labels above and below it whose axes
// lie two thirds of a label's width or further from its own (two such labels do not read as one
// string; one nearer its axis still keeps stackgap). A label is left out only where it finds no room
// in any of these; a weaker label may then stand where it could not. Room
// only shrinks as labels are placed: a column where a label found none is not searched again for
// a label as long or longer with its foot no lower, so the work grows with the labels placed and
// the columns filled, not with the wishes.
std::vector<LabelPlace> placejoinedlabels(const std::vector<LabelWish>& wishes, const std::vector<int>& order,
                                          double gap, const LabelBox& area, const std::vector<LabelBox>& keepout,
                                          double stackgap = 0.0, const std::vector<double>& ground = {},
                                          double clear = 0.0);

#endif
