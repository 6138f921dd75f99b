// From operator lines to a space group: the lines (with the record's centring and centre flag)
// are closed into a group, completed, and matched to a setting of the table, whose symbols go
// into the record; what does not fit the lines is reported.
#include "symmetry/xyz2space.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setsymmetryreset
#include "framework/textutil.h"   // trim
#include "framework/ui.h"
#include "symmetry/crystalrec.h"
#include "symmetry/hallbasis.h"   // HallBasisOps
#include "symmetry/opset.h"
#include "symmetry/seitz.h"       // FreeSgGroupLists
#include "symmetry/sglookup.h"     // BuildSgGroup
#include "symmetry/sgnametab.h"
#include "symmetry/sgrecord.h"    // untabulatedgroup
#include "symmetry/sgtype.h"      // SpaceGroupTypeOfGroup
#include "symmetry/symcon.h"      // findcl
#include "symmetry/symxyz.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

// The operator line k of the record as shown in messages: without its closing ';'.
void linetext(const _symm& r, int k, char (&line)[SYMLINELEN + 1])
{
    memcpy(line, r.symline[k], SYMLINELEN);
    line[SYMLINELEN] = '\0';
    char* semi = strrchr(line, ';');
    if (semi && semi - line >= 2) *semi = '\0';
}

// What a record's lines are as operations: an import asks several questions about the same
// lines, so the answer for the last lines asked about is kept (keyed by their text, lattice and
// centre flags) and the group is closed once.
struct LinesOps {
    bool parsed = false;   // every line parses
    int badline = -1;
    int repeats = 0;
    OpSet lines;           // each line's operation once
    OpSet listed;          // with the inversion and centring the record implies
    bool closed = false;   // listed closes into a group
    OpSet group, gens;     // that group and its generators
    // The engine's group of the lines, as built without (0) and with (1) its completion, kept
    // once a build succeeded without a message: each question then copies it, none rebuilds.
    struct Built {
        bool held = false;
        T_SgGroup g{};                 // the group's values, its lists not its own
        std::vector<T_RTMx> seitz;     // the lists, ListCount entries each
        std::vector<T_RotMxInfo> info;
    } built[2];
};

LinesOps held;
int heldn = -1, heldlat = 0;
bool heldcentric = false;
char heldtext[MAXSYMOP][SYMLINELEN];

LinesOps& linesops(const _symm& r)
{
    const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    const bool centric = OpSet::impliesinversion(r);
    if (heldn == nsym && heldlat == r.latcode && heldcentric == centric &&
        memcmp(heldtext, r.symline, static_cast<size_t>(nsym) * SYMLINELEN) == 0)
        return held;
    held = LinesOps();
    held.parsed = OpSet::fromlines(r, held.lines, &held.badline, &held.repeats);
    if (held.parsed) {
        OpSet base = held.lines;
        if (base.empty()) base.add(OpSet::identity());
        held.listed = base.expanded(r.latcode, centric);
        held.closed = held.listed.close(held.group, &held.gens);
    }
    heldn = nsym;
    heldlat = r.latcode;
    heldcentric = centric;
    memcpy(heldtext, r.symline, static_cast<size_t>(nsym) * SYMLINELEN);
    return held;
}

// Builds the group of the record's lines into g, completed when complete is set (else the
// closed list of every operation, only sorted); 1 on success, 0 on failure, shown nowhere
// (the engine's message, if any, left in SgError).
int buildFromLines(const _symm& r, T_SgGroup& g, bool complete = true)
{
    LinesOps& lo = linesops(r);
    if (!lo.parsed) return 0;
    LinesOps::Built& b = lo.built[complete ? 1 : 0];
    if (b.held) {
        // The group built before for these lines, copied into g's own lists.
        if (ResetSgGroup(&g) < 0) {
            SetSgError("Not enough memory");
            return 0;
        }
        T_RTMx* seitz = g.ListSeitzMx;
        T_RotMxInfo* info = g.ListRotMxInfo;
        g = b.g;
        g.ListSeitzMx = seitz;
        g.ListRotMxInfo = info;
        g.ListMax = SgListMax;
        if (!b.seitz.empty()) memcpy(seitz, b.seitz.data(), b.seitz.size() * sizeof(T_RTMx));
        if (!b.info.empty()) memcpy(info, b.info.data(), b.info.size() * sizeof(T_RotMxInfo));
        return 1;
    }
    // Kept only when the build leaves the engine's message as it was, so that a copy says
    // all the build would have said.
    const char* before = SgError;
    char text[SgErrorBufferSize];
    memcpy(text, SgErrorBuffer, sizeof text);
    if (!lo.lines.buildgroup(g, r.latcode, OpSet::impliesinversion(r), complete, lo.closed ? &lo.gens : nullptr,
                             lo.closed ? &lo.group : nullptr))
        return 0;
    if (SgError == before && memcmp(text, SgErrorBuffer, sizeof text) == 0 && g.ListCount >= 0 &&
        g.ListCount <= SgListMax) {
        b.g = g;
        b.g.ListSeitzMx = nullptr;
        b.g.ListRotMxInfo = nullptr;
        b.seitz.assign(g.ListSeitzMx, g.ListSeitzMx + g.ListCount);
        b.info.assign(g.ListRotMxInfo, g.ListRotMxInfo + g.ListCount);
        b.held = true;
    }
    return 1;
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

}  // namespace

void forgetlines() { heldn = -1; }

void forgetsymmetry()
{
    forgetlines();
    held = LinesOps();
    OpSet::forgetparsed();
    resetsymlines();
    SgError = nullptr;
    SgErrorBuffer[0] = '\0';
}

namespace {
// Emptying the structure data (framework/) drops this state too.
const bool resetregistered = (setsymmetryreset(forgetsymmetry), true);
}  // namespace

bool buildlinesgroup(const _symm& r, T_SgGroup& g, bool complete)
{
    return buildFromLines(r, g, complete) != 0;
}

bool linesgroup(const _symm& r, LinesGroup& out)
{
    memset(&out, 0, sizeof out);
    const char* saved = SgError;
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    bool built = buildFromLines(r, g) != 0;
    if (!built) {
        // Lines that close into a group the engine cannot complete or build (axes of no table
        // setting) still have the number of its type, from the operations.
        SgError = nullptr;
        if (buildFromLines(r, g, false)) out.sgnum = SpaceGroupTypeOfGroup(g);
        if (out.sgnum <= 0) {
            LinesCheck lc;
            checklines(r, lc);
            if (lc.kind == LINES_GROUP) out.sgnum = lc.type;
        }
        if (out.sgnum > 0) snprintf(out.sgnumtxt, sizeof out.sgnumtxt, "%d", out.sgnum);
        SgError = saved;
        FreeSgGroupLists(&g);
        return out.sgnum > 0;
    }
    SgError = saved;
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
    } else if ((out.sgnum = SpaceGroupTypeOfGroup(g)) > 0) {
        // A setting outside the table (its origin moved, other axes): the number of its type,
        // no H-M symbol (the table's would rebuild the operations in the table's setting).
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
    OpSet lines;
    int bad = -1;
    if (!OpSet::fromlines(r, lines, &bad)) {
        char line[SYMLINELEN + 1];
        linetext(r, bad, line);
        char text[SYMLINELEN + 64];
        snprintf(text, sizeof text, "Failed to parse symmetry operator number %d: %s", bad + 1, line);
        ui().message(text, "Message");
        return 0;
    }
    if (r.nsym > 0) findcl(1, 1);

    T_SgGroup g;
    memset(&g, 0, sizeof g);
    if (!buildFromLines(r, g)) {
        const char* why = SgError;
        SgError = nullptr;
        // Whether the lines form a group is decided from the operations, in any basis; the
        // engine only names the groups of its tables.
        LinesCheck lc;
        checklines(r, lc);
        if (lc.kind == LINES_NOGROUP) {
            char text[sizeof lc.why + 8];
            snprintf(text, sizeof text, "The %s", lc.why);
            ui().message(text, "Message");
            FreeSgGroupLists(&g);
            return 0;
        }
        // Lines that close into a group the engine cannot complete keep no symbols but get
        // the number of its type; so do lines of a group in axes the engine cannot build at
        // all (a hexagonal cell of 60 degrees, a centring no table has).
        int type = 0;
        if (why && buildFromLines(r, g, false)) {
            type = untabulatedgroup(g);
        } else if ((type = lc.type) > 0) {
            char text[160];
            snprintf(text, sizeof text,
                     "Space group %d in a setting that is not the table's - the operator lines are kept as read", type);
            ui().message(text, "Message");
        }
        r.hallsym[0] = '\0';
        r.hmsym[0] = '\0';
        r.sgnum = type;
        if (type > 0) snprintf(r.sgnumtxt, sizeof r.sgnumtxt, "%d", type);
        else r.sgnumtxt[0] = '\0';
        SgError = nullptr;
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
    if (OpSet::impliesinversion(r) != centric)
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

namespace {
// The record's lines, joined by blanks and cut (with "...") to fit size.
void listLines(const _symm& r, char* text, size_t size)
{
    text[0] = '\0';
    const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    for (int k = 0; k < nsym; ++k) {
        char line[SYMLINELEN + 1];
        linetext(r, k, line);
        trim(line, true, true, false, static_cast<int>(sizeof line));
        const size_t used = strlen(text);
        if (used + strlen(line) + 8 >= size) {
            if (used + 4 < size) appendstr(text, size, " ...");
            return;
        }
        if (k > 0) appendstr(text, size, "; ");
        appendstr(text, size, line);
    }
}

// The type number of the group that the operations of the record's lines generate with its
// centring and inversion (gens: the generators of that group): the table row the engine finds
// for a table setting, else the type finder's, from the generators alone (the identity when
// there are none). 0 when there is none. SgError is left as it was.
int linestype(const _symm& r, OpSet gens)
{
    // The engine is given the generators alone, as every build of the record's lines is.
    const char* saved = SgError;
    char kept[SgErrorBufferSize];
    copystr(kept, SgErrorBuffer);
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    int type = 0;
    if (buildFromLines(r, g, true) && g.TabRow) type = g.TabRow->Number;
    FreeSgGroupLists(&g);
    copystr(SgErrorBuffer, kept);
    SgError = saved;
    if (type > 0) return type;
    if (gens.empty()) gens.add(OpSet::identity());
    return SpaceGroupTypeOfOps(gens.ops().data(), static_cast<int>(gens.size()));
}

// The first operation of group that listed lacks, or null.
const T_RTMx* firstlacking(const OpSet& group, const OpSet& listed)
{
    for (const T_RTMx& g : group)
        if (!listed.contains(g)) return &g;
    return nullptr;
}
}  // namespace

void checklines(const _symm& r, LinesCheck& out)
{
    memset(&out, 0, sizeof out);
    out.badline = -1;
    const LinesOps& lo = linesops(r);
    out.duplicates = lo.repeats;
    if (!lo.parsed) {
        out.badline = lo.badline;
        out.kind = LINES_NOGROUP;
        char line[SYMLINELEN + 1];
        linetext(r, out.badline, line);
        trim(line, true, true, false, static_cast<int>(sizeof line));
        snprintf(out.why, sizeof out.why, "operator line %d \"%s\" does not parse", out.badline + 1, line);
        return;
    }
    const OpSet& ops = lo.lines;
    const bool identity = ops.empty() || (ops.size() == 1 && OpSet::same(ops[0], OpSet::identity()));

    // What the record makes of its lines: each line, its inversion image when the record is
    // centric at the origin, each with the centring vectors of its lattice. That set must be
    // closed under products modulo the cell, in whatever basis the lines are written; the
    // engine's tables play no part, so a group in axes no table setting uses is a group.
    const bool centric = OpSet::impliesinversion(r);
    const OpSet& listed = lo.listed;
    const OpSet& group = lo.group;
    const bool closed = lo.closed;
    char lines[120];
    listLines(r, lines, sizeof lines);
    if (!closed) {
        out.kind = identity ? LINES_IDENTITY : LINES_NOGROUP;
        snprintf(out.why, sizeof out.why, "operator lines %s form no space group (they generate no crystallographic group)",
                 lines);
        return;
    }
    out.type = linestype(r, lo.gens);
    if (identity) {
        out.kind = LINES_IDENTITY;
        return;
    }
    out.kind = LINES_GROUP;
    if (const T_RTMx* lack = firstlacking(group, listed)) {
        out.kind = LINES_NOGROUP;
        // A line that is a pure translation of no centring vector of the lattice makes the
        // lattice finer, and every other line then lacks its translated copy: that line is
        // the cause.
        const int(*vec)[3] = nullptr;
        const int nvec = OpSet::centring(r.latcode, &vec);
        OpSet centrings;
        for (int v = 0; v < nvec; ++v) centrings.add({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {vec[v][0], vec[v][1], vec[v][2]}});
        const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
        for (int k = 0; k < nsym; ++k) {
            char line[SYMLINELEN + 1];
            linetext(r, k, line);
            T_RTMx m;
            if (!OpSet::parse(line, m) || !OpSet::puretranslation(m) || centrings.contains(m)) continue;
            trim(line, true, true, false, static_cast<int>(sizeof line));
            snprintf(out.why, sizeof out.why, "operator line %d \"%s\" is no translation of the %c lattice", k + 1, line,
                     OpSet::latticeletter(r.latcode));
            return;
        }
        // Lines that are complete without the centring of the record's lattice (which comes
        // from its symbol): the centring and the lines disagree.
        if (r.latcode >= 2 && r.latcode <= 9) {
            OpSet primitive = ops;
            if (primitive.empty()) primitive.add(OpSet::identity());
            primitive = primitive.expanded(1, centric);
            OpSet pgroup;
            if (primitive.close(pgroup) && !firstlacking(pgroup, primitive)) {
                out.centring = OpSet::latticeletter(r.latcode);
                snprintf(out.why, sizeof out.why,
                         "operator lines %s form a group without the %c centring of the lattice its symbol names: the "
                         "symbol's centring and the lines disagree",
                         lines, out.centring);
                return;
            }
        }
        const char* xyz = RTMx2XYZ(lack);
        snprintf(out.why, sizeof out.why, "operator lines %s lack %s of the group they generate", lines,
                 xyz ? xyz : "operations");
    }
    // A group of none of the 230 types (one the search cannot place) is no space group either.
    if (out.kind == LINES_GROUP && out.type <= 0) {
        out.kind = LINES_NOGROUP;
        snprintf(out.why, sizeof out.why, "operator lines %s form no space group (no type of the tables)", lines);
    }
}

bool linesformgroup(const _symm& r)
{
    LinesCheck lc;
    checklines(r, lc);
    return lc.kind != LINES_NOGROUP;
}

int symbolgrouptype(const _symm& r, int& src)
{
    char text[64];
    src = -1;
    char hm[sizeof r.hmsym];
    copystr(hm, r.hmsym);
    trim(hm, true, true, false, static_cast<int>(sizeof hm));
    if (r.hallsym[0] != '\0' && strspn(r.hallsym, " ") < strnlen(r.hallsym, sizeof r.hallsym)) {
        src = 1;
        copystr(text, r.hallsym);
    } else if (hm[0] != '\0') {
        src = 0;
        copystr(text, hm);
        // The number some layouts add in brackets ("P m (6)") is no part of the symbol.
        char* open = strrchr(text, '(');
        if (open && open > text && strspn(open + 1, "0123456789") > 0
            && strcmp(open + 1 + strspn(open + 1, "0123456789"), ")") == 0) {
            *open = '\0';
            trim(text, true, true, false, static_cast<int>(sizeof text));
        }
    } else if (r.sgnum >= 1 && r.sgnum <= 230) {
        src = 2;
        snprintf(text, sizeof text, "%d", r.sgnum);
    } else {
        return 0;
    }
    // Building from a symbol writes the lattice into the current record.
    _symm& cur = current();
    char latlet[sizeof cur.latlet];
    memcpy(latlet, cur.latlet, sizeof latlet);
    const int latcode = cur.latcode;
    const char* saved = SgError;
    SgError = nullptr;
    if (src != 1) {
        // A symbol or number the table finds names the type of its row: every row builds its
        // own setting, its Hall symbol coming back unchanged (a unit test builds each), so the
        // build would only repeat the row's number.
        const T_TabSgNameRow* row = FindTabSgNameEntry(text, r.volone ? 'I' : 'A');
        if (row && row->Number >= 1 && row->Number <= 230) {
            SgError = saved;
            return row->Number;
        }
    }
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    int type = 0;
    if (BuildSgGroup(&g, text, src, r.volone, true) == 0)
        type = g.TabRow ? g.TabRow->Number : SpaceGroupTypeOfGroup(g);
    // A Hall symbol whose change of basis takes the group to axes the engine cannot hold.
    std::vector<T_RTMx> changed;
    if (type == 0 && src == 1 && HallBasisOps(text, changed) == 1)
        type = SpaceGroupTypeOfOps(changed.data(), static_cast<int>(changed.size()));
    FreeSgGroupLists(&g);
    SgError = saved;
    memcpy(cur.latlet, latlet, sizeof latlet);
    cur.latcode = latcode;
    return type;
}
