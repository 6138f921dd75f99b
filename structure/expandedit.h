// What the Expand Layers dialog does: its edit copies of the five layer-expansion settings
// and the run on OK, which reports a refused input instead of closing silently.
#ifndef VELDRIX_STRUCTURE_EXPANDEDIT_H
#define VELDRIX_STRUCTURE_EXPANDEDIT_H

struct _expandfields {
    double factor;   // expfac
    int axis;        // iexpand: 0 a, 1 b, 2 c
    int planes;      // nxdiv
    bool atzero;     // atzero
    double tol;      // toler
};

// The edit copies from the settings last confirmed.
_expandfields expandopen();

// OK: the settings take f and expand runs (1); when operations of the input group no longer
// fit the expanded structure, expandsymmetry says so and offers the operations that do. When expand refuses them (factor not above 0,
// axis outside a-c) the message says why, the settings keep their earlier values and the
// structure is unchanged (0).
int expandapply(const _expandfields& f);

#endif
