// From operator lines to a space group: the lines (with the record's centring and centre flag)
// are closed into a group, completed, and matched to a setting of the table, whose symbols go
// into the record; what does not fit the lines is reported.
#include "symmetry/xyz2space.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"   // trim
#include "framework/ui.h"
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgrecord.h"    // untabulatedgroup
#include "symmetry/symcon.h"      // findcl
#include "symmetry/symxyz.h"

#include <cstdio>
#include <cstring>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

// Centring of lattice codes 2 to 9.
const T_LatticeInfo* latticeOf(int latcode)
{
    switch (latcode) {
    case LAT_A: return &LI_A;
    case LAT_B: return &LI_B;
    case LAT_C: return &LI_C;
    case LAT_F: return &LI_F;
    case LAT_I: return &LI_I;
    case LAT_R: return &LI_R;
    case LAT_S: return &LI_S;
    case LAT_T: return &LI_T;
    default: return nullptr;
    }
}

// The operator line k of the record as the parser takes it: without its closing ';'.
void parsedline(const _symm& r, int k, char (&line)[SYMLINELEN + 1])
{
    memcpy(line, r.symline[k], SYMLINELEN);
    line[SYMLINELEN] = '\0';
    char* semi = strrchr(line, ';');
    if (semi && semi - line >= 2) *semi = '\0';
}

// The first of the record's lines that does not parse, or -1.
int firstbadline(const _symm& r)
{
    const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    for (int k = 0; k < nsym; ++k) {
        char line[SYMLINELEN + 1];
        parsedline(r, k, line);
        T_RTMx m;
        if (ParseSymXYZ(line, &m) != 0) return k;
    }
    return -1;
}

// Builds the group of the record's lines into g, completed when complete is set (else the
// closed list of every operation, only sorted); 1 on success, 0 on failure (a parse or closure
// failure has been shown unless quiet, anything else is left in SgError).
int buildFromLines(const _symm& r, T_SgGroup& g, bool quiet = false, bool complete = true)
{
    if (ResetSgGroup(&g) < 0) {
        SetSgError("Not enough memory");
        return 0;
    }
    const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    for (int k = 0; k < nsym; ++k) {
        char line[SYMLINELEN + 1];
        parsedline(r, k, line);
        T_RTMx m;
        if (ParseSymXYZ(line, &m) != 0) {
            if (!quiet) ui().message("ParseSymXYZ failed", "Message");
            return 0;
        }
        if (Add2ListSeitzMx(&g, &m) != 0) {
            if (!quiet) ui().message("Add2ListSeitzMx failed", "Message");
            return 0;
        }
    }
    // Without lines the group still holds its identity.
    const T_RTMx identity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    if (g.ListCount == 0 && Add2ListSeitzMx(&g, &identity) != 0) return 0;
    if (r.acentric == 0) {
        const T_RTMx inversion = {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}};
        if (Add2ListSeitzMx(&g, &inversion) != 0) return 0;
    }
    const T_LatticeInfo* lat = latticeOf(r.latcode);
    if (lat) {
        if (AddLatticeTr2ListSeitzMx(&g, lat) != 0) return 0;
    } else if (r.latcode < 2 && g.LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(&g, g.Lattice) != 0) return 0;
        g.LatticeTrState = 1;
    }
    if (g.ListCount > SgListMax) {
        SetSgError("Internal Error: CompleteSgGroup()");
        return 0;
    }
    return CompleteSgGroup(&g, complete) == 0 ? 1 : 0;
}

// The table symbol of a row: the first H-M label after "=" (or the labels), with the
// setting's ":1", ":2", ":H" or ":R".
void rowsymbol(const T_TabSgNameRow* row, char* hm, size_t size)
{
    char buf[64];
    const char* labels = row->Labels ? row->Labels : "";
    const char* eq = strchr(labels, '=');
    if (eq) {
        const char* start = strchr(eq, ' ');
        start = start ? start + 1 : eq + 1;
        copystr(buf, start);
        char* next = strchr(buf, '=');
        if (next) *next = '\0';
    } else {
        copystr(buf, labels);
    }
    trim(buf, false, false, true, static_cast<int>(sizeof buf));
    const char* ext = row->Extension ? row->Extension : "";
    if (ext[0] == '1' || ext[0] == '2' || ext[0] == 'H' || ext[0] == 'R') {
        const char suffix[3] = {':', ext[0], '\0'};
        appendstr(buf, suffix);
    }
    copystr(hm, size, buf);
}

void rownumber(const T_TabSgNameRow* row, char* num, size_t size)
{
    const char* ext = row->Extension ? row->Extension : "";
    if (ext[0]) snprintf(num, size, "%d:%s", row->Number, ext);
    else snprintf(num, size, "%d", row->Number);
}

// The space-group type of a completed group that is no table setting, when its canonical Hall
// symbol is a table symbol with an origin shift; 0 when the engine cannot name it.
int shiftedtype(const T_SgGroup& g)
{
    const T_TabSgNameRow* row = ShiftedSettingRow(g.HallSymbol);
    return row ? row->Number : 0;
}
}  // namespace

bool buildlinesgroup(const _symm& r, T_SgGroup& g, bool complete)
{
    return buildFromLines(r, g, true, complete) != 0;
}

bool linesgroup(const _symm& r, LinesGroup& out)
{
    memset(&out, 0, sizeof out);
    const char* saved = SgError;
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    const bool built = buildFromLines(r, g, true) != 0;
    SgError = saved;
    if (!built) {
        FreeSgGroupLists(&g);
        return false;
    }
    copystr(out.hallsym, g.HallSymbol);
    const T_TabSgNameRow* row = g.TabRow;
    if (row) {
        rowsymbol(row, out.hmsym, sizeof out.hmsym);
        // The table writes the symbol's blanks as underscores.
        for (char* p = out.hmsym; *p; ++p)
            if (*p == '_') *p = ' ';
        rownumber(row, out.sgnumtxt, sizeof out.sgnumtxt);
        copystr(out.hallsym, row->HallSymbol);
        out.sgnum = row->Number;
    } else if ((out.sgnum = shiftedtype(g)) > 0) {
        // A table setting with its origin moved: the number of its type, no H-M symbol (the
        // table's would rebuild the operations at the table's origin).
        snprintf(out.sgnumtxt, sizeof out.sgnumtxt, "%d", out.sgnum);
    }
    FreeSgGroupLists(&g);
    return true;
}

int xyz2space()
{
    _symm& r = current();
    SgError = nullptr;
    // A line that does not parse is named once, before the searches for centring and
    // inversion and the group would each report it again.
    const int bad = firstbadline(r);
    if (bad >= 0) {
        char line[SYMLINELEN + 1];
        parsedline(r, bad, line);
        char text[SYMLINELEN + 64];
        snprintf(text, sizeof text, "Failed to parse symmetry operator number %d: %s", bad + 1, line);
        ui().message(text, "Message");
        return 0;
    }
    if (r.nsym > 0) findcl(1, 1);

    T_SgGroup g;
    memset(&g, 0, sizeof g);
    if (!buildFromLines(r, g)) {
        FreeSgGroupLists(&g);
        return 0;
    }

    int result = 1;
    const T_TabSgNameRow* row = g.TabRow;
    int type = 0;
    if (!row) {
        // The lines form a group that is no setting of the table: the record keeps the
        // group's own Hall symbol and claims no table symbol; a tabulated setting with its
        // origin moved still has the number of its type.
        type = untabulatedgroup(g);
        result = 0;
    }

    r.invoff = 0;
    if (g.InvOffOrigin) {
        ui().message("Off-origin inversion detected", "Message");
        r.invoff = 1;
    }
    const bool centric = g.CentreFlag == -1;
    if ((r.acentric == 1 && centric) || (r.acentric == 0 && !centric))
        ui().message("Incorrect centric/acentric detected", "Message");
    if (g.ListCount != r.nsym) ui().message("Space-group symmetry operations apparently invalid", "Message");

    if (row) {
        copystr(r.hallsym, row->HallSymbol);
        rowsymbol(row, r.hmsym, sizeof r.hmsym);
        r.sgnum = row->Number;
        rownumber(row, r.sgnumtxt, sizeof r.sgnumtxt);
    } else {
        copystr(r.hallsym, g.HallSymbol);
        r.hmsym[0] = '\0';
        r.sgnum = type;
        if (type > 0) snprintf(r.sgnumtxt, sizeof r.sgnumtxt, "%d", type);
        else r.sgnumtxt[0] = '\0';
    }
    FreeSgGroupLists(&g);
    return result;
}
