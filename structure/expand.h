// Layer expansion: stretches the input structure along one axis so that its layers keep their
// geometry and the extra length becomes empty space between them.
#ifndef VELDRIX_STRUCTURE_EXPAND_H
#define VELDRIX_STRUCTURE_EXPAND_H


// Settings of the Expand Layers dialog, kept while the program runs.
extern double expfac;   // expansion factor, initially 2.0
extern int iexpand;     // axis 0 a, 1 b, 2 c, initially 2
extern int nxdiv;       // number of planes, initially 1
extern bool atzero;     // expand at zero, initially true
extern double toler;    // tolerance in fractional coordinates, initially 0.0001

#include <string>
#include <vector>

struct _symm;
struct GroupOp;

// The operations of rec's group (all of them, centring and inversion included) split by
// whether they still relate the atoms after an expansion along axis with planes slabs: one
// that takes the axis into another or another into it, or whose translation along the axis
// is not a whole number of slab periods (1/planes), relates atoms of different layers once
// the layers have moved apart. With planes below 1 no atom moves, and only the first kind
// breaks. The record's matrices must be valid (matok).
void expandsplit(const _symm& rec, int axis, int planes, std::vector<GroupOp>& kept, std::vector<GroupOp>& broken);

// The operation as an operator line ("-Y,X-Y,1/3+Z").
std::string expandopline(const GroupOp& op);

// After an expansion: when operations of the input record's group broke (expandsplit with the
// settings), says so and asks whether the record takes the operations that still fit (P1
// when only the identity is left) as its symmetry; the structure stays as expanded either way.
// split holds the operations as they were before the expansion. True when the record changed.
bool expandsymmetry(const std::vector<GroupOp>& kept, const std::vector<GroupOp>& broken);

// Applies the settings to crystal record 0 and inat[0]. A factor that is not above zero would
// collapse or invert the cell, and an axis outside 0-2 names none: both leave the structure
// unchanged and return false.
bool expand();

#endif
