// The frames' command tables and the export command.
#include "files/docmenus.h"

#include "files/exportopts.h"
#include "files/writers.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "symmetry/xyz2space.h"   // forgetsymmetry

const ImportItem importitems[NIMPORTITEMS] = {
    {"Free-Form .INP", 18825, 0},   {"CCDC FDAT", 18826, 1},        {"SHELX .INS", 18827, 2},
    {"CIF", 18828, 3},              {"DBWS", 18829, 4},             {"LHPM", 18830, 5},
    {"ICSD - RETRIEVE", 18831, 6},  {"ICSD - CANSND", 18832, 7},    {"ICSD - Original", 18833, 8},
    {"ICSD - FINDIT", 18843, 19},   {"ORTEP", 18834, 9},            {"XTLVIEW", 18839, 10},
    {"RIETAN", 18835, 11},          {"GSAS", 18836, 12},            {"AM MINERAL", 18837, 13},
    {"FULLPROF", 18838, 14},        {"PDB", 18840, 15},             {"QUARN", 18841, 16},
    {"MELQOR .MQZ", 18845, 18},     {"Zorvik QUARN", 18846, 20},    {"WIEN2K", 18847, 21},
};

namespace {
void wdbws() { wlhpm(1); }
void wlhpm0() { wlhpm(0); }
}  // namespace

const ExportItem exportitems[NEXPORTITEMS] = {
    {"Free-Form .INP", 18869, 0, true, false, writeinp},
    {"CCDC FDAT", 18877, -1, false, false, nullptr},
    {"SHELX .INS", 18871, 2, true, true, wshelx},
    {"CIF", 18872, 3, true, false, wcif},
    {"DBWS", 18874, 4, true, true, wdbws},
    {"LHPM", 18873, 5, true, true, wlhpm0},
    {"ICSD - RETRIEVE", 18870, 6, true, false, wretrieve},
    {"ICSD - CANSND", 18876, 7, true, false, wcansnd},
    {"ICSD - Original", 18878, 8, true, false, wcaos},
    {"ORTEP", 18879, 9, false, false, wortep},
    {"RIETAN", 18880, 11, false, true, wrietan},
    {"GSAS", 18875, 12, true, true, wgsas},
    {"FULLPROF", 18881, 14, false, true, wfullp},
    {"Zorvik QUARN", 18882, 20, false, false, wzorvik},
};

// The order old powder pattern, old precession pattern, old powder text, old bonds text, then
// the same for the new atoms; their ids are not in that order.
const WindowItem windowitems[NWINDOWITEMS] = {
    {"&Main Window", 18804, -1},
    {"&Transformed Data Text Window", 18805, CHILD_TRANSTEXT},
    {"&Powder Pattern Window - Old Atoms", 18810, CHILD_POWDER0},
    {"&Precession Pattern Window - Old Atoms", 18812, CHILD_PRECESS0},
    {"&Powder Diffraction Text Window - Old Atoms", 18806, CHILD_POWTEXT0},
    {"&Bonds and Angles Text Window - Old Atoms", 18808, CHILD_BONDTEXT0},
    {"&Powder Pattern Window - New Atoms", 18811, CHILD_POWDER1},
    {"&Precession Pattern Window - New Atoms", 18813, CHILD_PRECESS1},
    {"&Powder Diffraction Text Window - New Atoms", 18807, CHILD_POWTEXT1},
    {"&Bonds and Angles Text Window - New Atoms", 18809, CHILD_BONDTEXT1},
};

const char* const refinementnote =
    "Note you are exporting to a refinement program format.  Generally, Veldrix writes only symmetry, unit-cell "
    "and atomic-coordinate information.  Files, and even lines written by Veldrix, may need editing.";

int windowchild(int id)
{
    for (const WindowItem& w : windowitems)
        if (w.id == id) return w.child;
    return -2;
}

int childstructure(int k)
{
    static const int shows[NCHILD] = {
        0,   // CHILD_POWTEXT0
        1,   // CHILD_POWTEXT1
        1,   // CHILD_TRANSTEXT: the transformation that made the transformed structure
        0,   // CHILD_BONDTEXT0
        1,   // CHILD_BONDTEXT1
        0,   // CHILD_POWDER0
        1,   // CHILD_POWDER1
        0,   // CHILD_PRECESS0
        1,   // CHILD_PRECESS1
    };
    return k >= 0 && k < NCHILD ? shows[k] : -1;
}

const ImportItem* importitem(int id)
{
    for (const ImportItem& it : importitems)
        if (it.id == id) return &it;
    return nullptr;
}

const ExportItem* exportitem(int id)
{
    for (const ExportItem& it : exportitems)
        if (it.id == id) return &it;
    return nullptr;
}

bool runexport(const ExportItem& item, bool (*takevalues)())
{
    if (!item.writer || item.format < 0) return false;
    wxgen.fmtno = item.format;
    const int which = exportoptions(item.check);
    if (which < 0) return false;
    // A refused panel field ends the export before anything is written.
    if (takevalues && !takevalues()) return false;
    bc.irec = which;
    if (item.refinement) ui().message(refinementnote, "Message");
    item.writer();
    // What the export asked the engine (a symbol it could not build) ends with it.
    forgetsymmetry();
    return true;
}
