// The space-group engine and the crystal records: a symbol into the current record's
// symbols, centre flags and operator lines with the checks against the cell; the group whose
// absences and equivalents the diffraction patterns use, and its long-lived copy for the
// precession absence tests; one operator line into the record's matrices.
#include "symmetry/sgrecord.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"     // degrad
#include "symmetry/assignsym.h"     // cellaxsys
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"        // FreeSgGroupLists
#include "symmetry/sglookup.h"     // BuildSgGroup
#include "symmetry/sgnametab.h"
#include "symmetry/sgtype.h"       // SpaceGroupTypeOfGroup
#include "symmetry/symxyz.h"
#include "symmetry/opset.h"
#include "symmetry/xyz2space.h"    // buildlinesgroup

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

void showSgError() { ui().message(SgError ? SgError : "", "Message"); }

// The ":1", ":2", ":H" or ":R" that a setting with such an extension appends to its symbol.
const char* extensionSuffix(const char* ext)
{
    if (!ext) return "";
    switch (ext[0]) {
    case '1': return ":1";
    case '2': return ":2";
    case 'H': return ":H";
    case 'R': return ":R";
    default: return "";
    }
}

// Whether a cell of the record's axis system can hold a group of that crystal system: its
// metric must have at least the equalities of edges and right angles the group needs. A cell
// with more symmetry than its group holds it (P 1 fits every cell, a monoclinic group a
// right-angled one); axis system 8 is the cubic cell with unit edge.
bool axsysFits(int xtal, int axsys)
{
    switch (xtal) {
    case XS_Triclinic: return axsys >= 1 && axsys <= 8;
    case XS_Monoclinic: return axsys == 2 || axsys == 3 || axsys == 5 || axsys == 6 || axsys == 7 || axsys == 8;
    case XS_Orthorhombic: return axsys == 3 || axsys == 5 || axsys == 7 || axsys == 8;
    case XS_Tetragonal: return axsys == 5 || axsys == 7 || axsys == 8;
    case XS_Trigonal: return axsys == 4 || axsys == 6;
    case XS_Hexagonal: return axsys == 6;
    case XS_Cubic: return axsys == 7 || axsys == 8;
    default: return true;
    }
}

void checkAxes(const _symm& r, const T_SgGroup& g)
{
    const bool allnonper = r.nonper[0] && r.nonper[1] && r.nonper[2];
    // The record's axis system may be a file's word for it ("rhombohedral" reads as triclinic
    // axes), or come from a cell a matrix of rounded figures gave (a crystal's cell from the six
    // decimals of PDB SCALE records, 80 x 79.999 x 40, gamma 120.0002): a cell whose metric has
    // the symmetry the group needs, to a part in ten thousand, holds it all the same.
    int rhomb = 0, uniq = 0;
    const double longest = std::max(r.cell[0], std::max(r.cell[1], r.cell[2]));
    const double angtol = r.cell[3] < 7.0 ? 1e-4 : 1e-4 / wxgen.degrad;
    if (!allnonper && g.CrystalSystem != XS_Unknown && !axsysFits(g.CrystalSystem, r.axsys)
        && !axsysFits(g.CrystalSystem, cellaxsys(r.cell, 1e-4 * longest, angtol, rhomb, uniq)))
        ui().message("Warning: space group does not match axis type", "Message");

    if (g.CrystalSystem == XS_Monoclinic) {
        const double ref = r.cell[3] > 7.0 ? 90.0 : 1.5707963;
        int differ = 0;
        for (int i = 3; i < 6; ++i)
            if (fabs(r.cell[i] - ref) > 1e-5) ++differ;
        if (differ > 1 && !allnonper)
            ui().message("Note - more than one non-90-degree interaxial angle in monoclinic system", "Message");
        int want = -1;
        if (g.UniqueAxis == 'y') want = 0;
        else if (g.UniqueAxis == 'x') want = 1;
        else if (g.UniqueAxis == 'z') want = 2;
        if (want < 0) ui().message("Error - no unique axis for monoclinic system", "Message");
        else if (want != r.uniqax)
            ui().message("Monoclinic - Symmetry and unit cell do not agree (unique axis)", "Message");
    }

    if (g.TabRow) {
        const bool rowrhomb = g.TabRow->Extension && g.TabRow->Extension[0] == 'R';
        const bool cellrhomb = r.axsys == 4 && r.rhombax;
        if (cellrhomb && !rowrhomb)
            ui().message("Error - crystal axes are rhombohedral and space group is non-rhombohedral", "Message");
        if (rowrhomb && !cellrhomb)
            ui().message("Error - space group is rhombohedral and crystal axes are non-rhombohedral", "Message");
    }
}
}  // namespace

int untabulatedgroup(const T_SgGroup& g, const char* hm)
{
    bool sameBasis = false;
    const int type = SpaceGroupTypeOfGroup(g, &sameBasis);
    if (type <= 0) {
        ui().message("Unable to assign space-group symbols", "Message");
        return 0;
    }
    const char* hall = g.HallSymbol[0] == ' ' ? g.HallSymbol + 1 : g.HallSymbol;
    char msg[200];
    if (hm && hm[0])
        // The H-M symbol names the group itself (a centred cell no table setting has): it is
        // kept as the record's symbol.
        snprintf(msg, sizeof msg, "The symbol %s is space group %d %s - no setting of the table: Hall symbol %s", hm,
                 type, sameBasis ? "with its origin shifted" : "on other axes", hall);
    else if (sameBasis)
        snprintf(msg, sizeof msg,
                 "Space group %d with its origin shifted - no setting of the table: Hall symbol %s, no H-M symbol", type,
                 hall);
    else if (hall[0])
        snprintf(msg, sizeof msg,
                 "Space group %d on other axes - no setting of the table: Hall symbol %s, no H-M symbol", type, hall);
    else
        snprintf(msg, sizeof msg, "Space group %d on other axes - no setting of the table: no Hall or H-M symbol", type);
    ui().message(msg, "Message");
    return type;
}

int dosggroup(const char* symbol, int mode, int volone, bool complete)
{
    _symm& r = current();
    // The symbol may be one of the record's own fields, which are written below.
    char text[64];
    copystr(text, symbol);

    SgError = nullptr;
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    if (BuildSgGroup(&g, text, mode, volone, complete) != 0) {
        FreeSgGroupLists(&g);
        showSgError();
        return 1;
    }

    if (g.TabRow) {
        const T_TabSgNameRow& row = *g.TabRow;
        r.sgnum = row.Number;
        char num[32];
        if (row.Extension && row.Extension[0]) snprintf(num, sizeof num, "%d:%s", row.Number, row.Extension);
        else snprintf(num, sizeof num, "%d", row.Number);
        copystr(r.sgnumtxt, num);
        if (mode != 0) {
            copystr(r.hmsym, row.Labels);
            appendstr(r.hmsym, extensionSuffix(row.Extension));
        }
    } else if (complete) {
        // A group outside the table (a Hall symbol of another setting): the record must not
        // keep the number or symbol of the group it held before. A table setting with its
        // origin shifted has the number of its type; no H-M symbol, since the table's would
        // rebuild the operations at the table's origin.
        r.sgnum = untabulatedgroup(g, mode == 0 ? text : nullptr);
        if (r.sgnum > 0) snprintf(r.sgnumtxt, sizeof r.sgnumtxt, "%d", r.sgnum);
        else r.sgnumtxt[0] = '\0';
        if (mode != 0) r.hmsym[0] = '\0';
    }
    // The record's symbol with its screw axes as subscripts is kept as the table writes it, the
    // spelling every reader of the files written from the record takes.
    if (mode == 0 && strncmp(r.hmsym, text, sizeof r.hmsym) == 0)
        TableScrewSpelling(text, volone ? 'I' : 'A', r.hmsym, sizeof r.hmsym);
    if (mode != 1) copystr(r.hallsym, g.HallSymbol);
    r.acentric = g.CentreFlag != 0 ? 0 : 1;
    r.invoff = g.InvOffOrigin ? 1 : 0;

    checkAxes(r, g);

    int result = 0;
    const int limit = bc.maxsym > 0 && bc.maxsym < MAXSYMOP ? bc.maxsym : MAXSYMOP;
    r.nsym = 0;
    for (int i = 0; i < g.ListCount; ++i) {
        if (r.nsym >= limit) {
            ui().message("Space-group engine - more than 48 symmetry lines", "Message");
            result = 1;
            break;
        }
        const char* xyz = RTMx2XYZ(&g.ListSeitzMx[i]);
        if (!xyz) break;
        if (strlen(xyz) + 2 >= SYMLINELEN) {
            SetSgError("Internal Error: RTMx2XYZ(): BufferXYZ too small");
            break;
        }
        copystr(r.symline[r.nsym], xyz);
        appendstr(r.symline[r.nsym], "; ");
        ++r.nsym;
    }
    if (result == 0 && SgError) {
        showSgError();
        result = 1;
    }
    FreeSgGroupLists(&g);
    return result;
}

namespace {
// The group of the lines: completed when the engine can, else the closed list of every
// operation (a valid set of operators in an orientation the engine's canonical form does not
// know still has its absences and equivalents). False, with SgError as the failure left it.
bool ownlinesgroup(const _symm& r, T_SgGroup& g)
{
    if (buildlinesgroup(r, g, true)) return true;
    SgError = nullptr;
    return buildlinesgroup(r, g, false);
}
}  // namespace

int patterngroup(const _symm& r, T_SgGroup& g)
{
    SgError = nullptr;
    // The unit cell of a structure with lines of its own is filled from those lines, which a
    // symbol kept beside them may not match (another setting, another origin).
    if (r.symopt == SYMOPT_CUSTOM) {
        if (ownlinesgroup(r, g)) return 0;
        SgError = nullptr;
    }
    const char* sym = r.symsrc == 1 ? r.hallsym : r.symsrc == 2 ? r.sgnumtxt : r.hmsym;
    char text[64];
    copystr(text, sym);
    if (BuildSgGroup(&g, text, r.symsrc, r.volone, true) == 0) return 0;
    if (r.symopt == SYMOPT_CUSTOM || r.nsym <= 0) return -1;
    // No group from the symbol (none, or none the table knows): the record's lines, and the
    // symbol's message when they give none either. The message may sit in the engine's one
    // buffer, which a later failure would overwrite.
    const char* why = SgError;
    char kept[SgErrorBufferSize];
    copystr(kept, why ? why : "");
    SgError = nullptr;
    if (ownlinesgroup(r, g)) {
        SgError = nullptr;
        return 0;
    }
    if (why == SgErrorBuffer) copystr(SgErrorBuffer, kept);
    SgError = why;
    return -1;
}

int setupsggroup()
{
    _symm& r = current();
    SgError = nullptr;
    // A group still held from an earlier set-up is released first.
    FreeSgGroupLists(&MySgGroup);
    memset(&MySgGroup, 0, sizeof MySgGroup);
    if (patterngroup(r, MySgGroup) != 0) {
        FreeSgGroupLists(&MySgGroup);
        memset(&MySgGroup, 0, sizeof MySgGroup);
        showSgError();
        return 0;
    }
    return 1;
}

int SgParse(int index)
{
    _symm& r = current();
    const int k = r.nmat - 1;
    if (index < 0 || index >= MAXSYMOP || k < 0 || k >= MAXSYMOP) return 0;
    T_RTMx m;
    if (!OpSet::parseline(r.symline[index], index, m)) return 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.rotmx[k][i][j] = m.Rot[j * 3 + i];
    r.tx[k] = m.Tr[0] / 12.0;
    r.ty[k] = m.Tr[1] / 12.0;
    r.tz[k] = m.Tr[2] / 12.0;
    return 1;
}
