// Finishing an import: atoms, cell, axis system, lattice and symmetry of the input record,
// and the format rules (site occupancies, the Cartesian-crystal conversion of PDB and mmCIF).
#include "files/endimport.h"

#include "files/readpdb.h"   // trmat, posttran
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setlat
#include "framework/textutil.h"    // trim
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/transform.h"   // cellfrommatrix
#include "symmetry/assignsym.h"   // cellaxsys, setsymp1, centredcellaxes
#include "symmetry/cellmetric.h"  // cellmisfit
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/sgtypes.h"   // SgError
#include "symmetry/symcon.h"
#include "symmetry/xyz2space.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool nodiagonalone(const double m[3][3], double tol)
{
    for (int i = 0; i < 3; ++i)
        if (fabs(m[i][i] - 1.0) < tol) return false;
    return true;
}

// The accepted Cartesian-crystal conversion: the inverse of the fractionalisation matrix
// becomes the conversion matrix, its translation the translation after the matrix, the
// transformed record gets the file's group on the crystal's cell and the Cartesian input
// record becomes P1. False (nothing set up, after a message) when the matrix cannot be
// inverted.
// The group is the one the import assigned from the file's symbol, operator lines included:
// without them the transformation could only make the new cell P 1, and the Transform dialog
// would offer no item that says the group. The conversion is one of the input atoms, each
// taken to the crystal on its own, and the dialog shows "Input atoms only" for it
// (applyshown); the job's own Apply-to mode is not changed, so the next structure opens with
// it. An element of the matrix that is zero to the precision of the others (cos 90 degrees
// times an edge, or what the inversion leaves of it) is 0.
bool setconversion(double m[3][3], const double t[3], const char* hmsym)
{
    if (!invertmx(m)) {
        ui().message("The Cartesian-crystal matrix cannot be inverted - no conversion set up", "Message");
        return false;
    }
    double big = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) big = std::max(big, fabs(m[i][j]));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) bc.xmat[3 * i + j] = fabs(m[i][j]) <= 1e-10 * big ? 0.0 : m[i][j];
    for (int i = 0; i < 3; ++i) bc.trns[i] = t[i];
    _symm& out = symm[1];
    if (symm[0].nsym > 0) {
        out = symm[0];
        out.matok = 0;
    } else {
        copystr(out.hmsym, hmsym);
    }
    cellfrommatrix(symm[0].cell, bc.xmat, out.cell);
    const int keep = bc.irec;
    bc.irec = 1;
    setisyst();
    bc.irec = keep;
    setsymp1();
    out.symopt = SYMOPT_SPACEGROUP;
    return true;
}

}  // namespace

bool importcellreal(const double cell[3], const double angle[3])
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(cell[k]) || !std::isfinite(angle[k]) || cell[k] <= 0.0) return false;
    const double d = 3.14159265358979323846 / 180.0;
    const double ca = cos(angle[0] * d), cb = cos(angle[1] * d), cg = cos(angle[2] * d);
    // The squared volume of the cell of unit edges; each angle must also lie inside (0, 180).
    const double v2 = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    for (int k = 0; k < 3; ++k)
        if (angle[k] <= 0.0 || angle[k] >= 180.0) return false;
    // The same least volume the cell editor and the vlx reader ask, so an imported cell saves
    // and opens again.
    return v2 > 1e-6;
}

namespace {

// The summary's texts end inside their fields.
void terminatetexts(_lsymm& s)
{
    s.hmsym[sizeof s.hmsym - 1] = '\0';
    s.hallsym[sizeof s.hallsym - 1] = '\0';
    s.sgnumtxt[sizeof s.sgnumtxt - 1] = '\0';
    s.title[sizeof s.title - 1] = '\0';
    s.fname[sizeof s.fname - 1] = '\0';
}

// Steps 1 to 3: atoms, and the notes on symmetry and structures the program cannot use as
// given. False when the file gave neither atoms nor a cell: it holds no structure.
bool takeatoms(const _lsymm& s)
{
    if (bc.inatcnt <= 0) {
        ui().message("No atoms found in import file", "Message");
        if (!s.cellfound) {
            impstop();
            return false;
        }
    } else {
        remdup();
    }
    if (s.cartsym) {
        char msg[256];
        snprintf(msg, sizeof msg, "This file uses Cartesian symmetry, from the file %s - this symmetry will be ignored",
                 s.fname);
        ui().message(msg, "Message");
    }
    if (s.polymer[0] || s.polymer[1] || s.polymer[2] || s.kindcode == 6)
        ui().message("This structure is drawn by QUARN as a polymer or molecule - may not be suitable as a crystal",
                     "Message");
    return true;
}

// The lattice of the record came from the first letter of the file's symbol (step 7), the
// reader having given none.
bool latticefromletter = false;

// Steps 4 to 8: the summary's symbols, cell, axis system and lattice into the record.
void takesummary(_symm& r, const _lsymm& s)
{
    // 4. The summary's symbols into the record.
    r.sgnum = s.sgnum;
    r.pgindex = s.pgindex;
    r.latcode = s.latcode;
    r.acentric = s.acentric;
    r.uniqax = s.uniqax;
    r.invoff = s.invoff;
    copystr(r.latlet, s.latlet);
    copystr(r.hmsym, s.hmsym);
    copystr(r.hallsym, s.hallsym);
    copystr(r.sgnumtxt, s.sgnumtxt);
    copystr(r.pgschoen, s.pgschoen);
    copystr(r.pghm, s.pghm);
    copystr(bc.title, s.title);

    // 5. Cell (found cells are checked above).
    if (s.cellfound) {
        for (int k = 0; k < 3; ++k) {
            r.cell[k] = s.cell[k];
            r.cell[3 + k] = s.angle[k] * wxgen.degrad;
        }
    } else if (s.cellnote[0]) {
        ui().message(s.cellnote, "Message");
    } else {
        ui().message("Unit-cell not found - Cartesian axes will be used", "Message");
    }

    // 6. Axis system.
    setisyst();
    if (s.crsys > 0) r.axsys = s.crsys;
    if (s.rhombcode > 0) r.rhombax = s.rhombcode - 1;

    // 7. Lattice from the symbol's first letter.
    latticefromletter = r.latcode <= 0;
    if (r.latcode <= 0) {
        const char* p = r.hmsym;
        while (*p == ' ') ++p;
        char let[2] = {static_cast<char>(toupper(static_cast<unsigned char>(*p))), '\0'};
        if (let[0] == '\0') let[0] = 'P';
        copystr(r.latlet, let);
        r.latcode = setlat(let);
    }

    // 8. Periodic on every axis; rhombohedral axes are primitive. A cell of their shape whose
    // symbol gives another centring keeps it and is no rhombohedral cell (the centring the
    // lines give is taken the same way after the symmetry step).
    r.nonper[0] = r.nonper[1] = r.nonper[2] = 0;
    centredcellaxes(r);
    if (r.rhombax) {
        copystr(r.latlet, "P");
        r.latcode = LAT_P;
    }
}

// Step 9: the symmetry of the input record, from its operator lines or from a symbol.
class SymmetryStep {
public:
    SymmetryStep(_symm& r, const _lsymm& s) : r_(r), s_(s) {}
    // False when the import ends here.
    bool run(bool preferops);

private:
    // From the record's symbol: SYMBOL_NONE when there is none to assign from, SYMBOL_FAILED
    // (the record put back as it was) when it names no group the engine builds.
    // SYMBOL_KEEPLINES (nothing changed) when the file's lines form the symbol's group in axes
    // no table setting uses: the symbol's own lines would be another crystal in the file's cell.
    enum Symbol { SYMBOL_NONE, SYMBOL_ASSIGNED, SYMBOL_FAILED, SYMBOL_KEEPLINES };

    void symbolname(int src, int number, char (&named)[48]) const;
    Symbol fromsymbol();
    void linesinstead();
    bool p1instead(const char* named, const char* lines, bool linesfirst) const;
    bool fromlines();
    bool afterfailedsymbol();

    _symm& r_;
    const _lsymm& s_;
    // The symbol whose assignment failed, for the messages that follow.
    char failedname_[48] = "";
    bool saidlines_ = false;
};

// The record as it was before an assignment that failed, so that no half-set symmetry goes on
// (one copy: one import runs at a time).
_symm unassigned;

// The file's symbol as its source gives it (1 Hall, 0 H-M, 2 the number), for messages.
void SymmetryStep::symbolname(int src, int number, char (&named)[48]) const
{
    copystr(named, src == 1 ? r_.hallsym : src == 0 ? r_.hmsym : "");
    if (src == 2) snprintf(named, sizeof named, "%d", number);
    trim(named, true, true, false, static_cast<int>(sizeof named));
}

SymmetryStep::Symbol SymmetryStep::fromsymbol()
{
    _symm& r = r_;
    // The group the file's own lines form, found before the symbol replaces them.
    LinesGroup lg;
    const bool haslines = s_.opsfound && r.nsym > 0 && linesgroup(r, lg) && lg.sgnum > 0;
    unassigned = r;
    snprintf(r.sgnumtxt, sizeof r.sgnumtxt, "%d", r.sgnum);
    trim(r.hmsym, true, true, false, 16);
    int src = -1;
    if (r.hallsym[0] != '\0') src = 1;
    else if (r.hmsym[0] != '\0') src = 0;
    else if (r.sgnum >= 1 && r.sgnum <= 232) src = 2;
    if (src < 0) return SYMBOL_NONE;
    int named = -1;
    if (haslines && lg.hallsym[0] == '\0' && symbolgrouptype(r, named) == lg.sgnum) {
        r = unassigned;
        return SYMBOL_KEEPLINES;
    }
    symbolname(src, r.sgnum, failedname_);
    // assignsym takes a bare rhombohedral symbol (or number) on a rhombohedral cell in its
    // rhombohedral-axes setting.
    r.symsrc = src;
    // A Hall symbol whose change of basis takes the group to axes the engine cannot hold
    // gives its operations as the record's lines, as the file's own lines of it would.
    int basistype = 0;
    const int basis = src == 1 ? hallbasislines(&basistype) : 0;
    if (basis > 0) return SYMBOL_ASSIGNED;
    if (basis < 0 && basistype > 0 && !haslines) {
        // The symbol names a group, but no lines of the record can write its operations:
        // the atoms are kept in P1, with the cause (the engine's own message would call the
        // symbol no group).
        r = unassigned;
        char msg[280];
        snprintf(msg, sizeof msg,
                 "The Hall symbol %s is space group %d on axes whose operations no operator line can write - P1 "
                 "is used",
                 failedname_, basistype);
        ui().message(msg, "Message");
        setsymp1();
        return SYMBOL_ASSIGNED;
    }
    if (!assignsym(src)) {
        // The engine's message has been shown; the lines are looked at afresh.
        r = unassigned;
        SgError = nullptr;
        return SYMBOL_FAILED;
    }
    // A symbol that leaves its setting open (origin choice, axes, cell choice) is taken in the
    // setting of the file's lines when they form the same group.
    if (haslines && r.sgnum == lg.sgnum && lg.hallsym[0] != '\0' && strcmp(r.hallsym, lg.hallsym) != 0) {
        copystr(r.hallsym, lg.hallsym);
        r.symsrc = 1;
        assignsym(1);
    }
    return SYMBOL_ASSIGNED;
}

// After a failed assignment: the operator lines stand in for a symbol that names no group.
// The file's symbol stays beside them, as it does when the lines come first.
void SymmetryStep::linesinstead()
{
    if (saidlines_) return;
    saidlines_ = true;
    char msg[200];
    snprintf(msg, sizeof msg, "The symbol %s names no space group - the operator lines of the file are used",
             failedname_);
    ui().message(msg, "Message");
}

// Without a symbol of a group and without lines that form one, the structure is P1, its atoms
// as listed, with one message naming what could not be used: a refusal would lose the atoms,
// which a file with no symmetry at all keeps under P1 too. named is the failed symbol or
// empty, lines the checker's account of the lines or null when there are none.
bool SymmetryStep::p1instead(const char* named, const char* lines, bool linesfirst) const
{
    char msg[480];
    if (named[0] != '\0' && !lines)
        snprintf(msg, sizeof msg, "The symbol %s names no space group and the file gives no operator lines - P1 is used",
                 named);
    else if (named[0] != '\0' && !linesfirst)
        snprintf(msg, sizeof msg, "The symbol %s names no space group and the file's %s - P1 is used", named, lines);
    else if (named[0] != '\0')
        snprintf(msg, sizeof msg, "The file's %s, and its symbol %s names no space group - P1 is used", lines, named);
    else
        snprintf(msg, sizeof msg, "The file's %s, and it names no space group - P1 is used", lines);
    ui().message(msg, "Message");
    setsymp1();
    return true;
}

// Lines that are the whole list of a group with a centring of its own (a line that is a pure
// translation), used beside a symbol whose first letter gave the record another lattice, whose
// translations they lack: the lattice is theirs (P, their centring among them), so that the
// cell is filled with the group the lines form, as the messages name it, and not with a third
// group of the lines and the symbol's centring (B m a b lines under F 4/m m m). Lines without a
// centring of their own are those of a primitive group that the symbol's lattice completes
// (lines of P m m m beside C m m m), and keep it; so does a lattice the reader gave. True when
// the record's lattice was changed.
bool ownlattice(_symm& r)
{
    if (!latticefromletter || r.latcode <= LAT_P) return false;
    OpSet lines;
    if (!OpSet::fromlines(r, lines)) return false;
    bool centred = false;
    for (const T_RTMx& m : lines)
        if (OpSet::puretranslation(m) && !OpSet::same(m, OpSet::identity())) centred = true;
    if (!centred) return false;
    const int(*vec)[3] = nullptr;
    const int nvec = OpSet::centring(r.latcode, &vec);
    bool lacking = false;
    for (int v = 1; v < nvec && !lacking; ++v)
        lacking = !lines.contains(OpSet::wrapped({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {vec[v][0], vec[v][1], vec[v][2]}}));
    if (!lacking) return false;
    const int code = r.latcode;
    char let[sizeof r.latlet];
    memcpy(let, r.latlet, sizeof let);
    r.latcode = LAT_P;
    copystr(r.latlet, "P");
    LinesCheck alone;
    checklines(r, alone);
    if (alone.kind == LINES_GROUP) return true;
    r.latcode = code;
    memcpy(r.latlet, let, sizeof let);
    return false;
}

// The symbols of the group the lines form (a table setting), in place of a symbol the import
// said it did not use, and its lattice letter in place of the one that symbol's first letter
// gave: the record names what its lines are, and a writer writes no lattice the lines do not
// have (F lines beside a C symbol). The group holds the record's centring, so the lines under
// its own lattice are the same group.
void takelinessymbol(_symm& r, const LinesGroup& lg)
{
    if (lg.hmsym[0] == '\0') return;
    copystr(r.hmsym, lg.hmsym);
    copystr(r.hallsym, lg.hallsym);
    r.symsrc = lg.hallsym[0] != '\0' ? 1 : 0;
    // A lattice the reader gave stays; rhombohedral axes are primitive.
    if (!latticefromletter || r.rhombax) return;
    const char let[2] = {static_cast<char>(toupper(static_cast<unsigned char>(lg.hmsym[0]))), '\0'};
    if (!strchr("PABCFIR", let[0])) return;
    copystr(r.latlet, let);
    r.latcode = setlat(let);
}

// From the operator lines when they form a group. Lines of only the identity give way to the
// group of the file's symbol, and so do lines that form no group (a line that does not parse,
// lines that close into no group or lack operations of their group); without the symbol of a
// group the latter leave the structure in P1.
bool SymmetryStep::fromlines()
{
    _symm& r = r_;
    ownlattice(r);
    // The file's symbol kept beside its lines names the setting the cell has.
    if (r.hmsym[0] != '\0') rhombaxessetting(r.hmsym, sizeof r.hmsym, 0);
    LinesCheck lc;
    checklines(r, lc);
    int src = -1;
    int symtype = symbolgrouptype(r, src);
    // A symbol no table has, beside lines that are the symmetry: said, and not kept as the
    // record's symbol, which would name nothing to a writer or to the next reader.
    bool dropped = false;
    if (src >= 0 && symtype <= 0 && lc.kind != LINES_NOGROUP) {
        dropped = true;
        symbolname(src, r.sgnum, failedname_);
        linesinstead();
        // Each unusable source in turn; one that names a group (a number beside a symbol
        // of no table) stays.
        for (int k = 0; k < 3 && src >= 0 && symtype <= 0; ++k) {
            if (src == 1) r.hallsym[0] = '\0';
            else if (src == 0) r.hmsym[0] = '\0';
            else r.sgnum = 0;
            if (src == 2 || r.sgnum <= 0) r.sgnumtxt[0] = '\0';
            symtype = symbolgrouptype(r, src);
        }
        if (symtype <= 0) src = -1;
    }
    const bool onlyone = lc.kind == LINES_IDENTITY && r.nsym > 0 && symtype > 0 && symtype != lc.type;
    if (onlyone || (lc.kind == LINES_NOGROUP && symtype > 0)) {
        char named[48];
        symbolname(src, r.sgnum, named);
        char msg[400];
        if (onlyone)
            snprintf(msg, sizeof msg,
                     "The operator lines of the file are only the identity - the space group of its symbol %s is "
                     "used",
                     named);
        else
            snprintf(msg, sizeof msg, "The file's %s - the space group of its symbol %s is used", lc.why, named);
        ui().message(msg, "Message");
        if (fromsymbol() != SYMBOL_FAILED) return true;
        if (lc.kind == LINES_NOGROUP) return p1instead(failedname_, lc.why, false);
        linesinstead();
        symtype = 0;
    } else if (lc.kind == LINES_NOGROUP) {
        char named[48] = "";
        if (src >= 0) symbolname(src, r.sgnum, named);
        return p1instead(named, lc.why, true);
    }
    r.symopt = SYMOPT_CUSTOM;
    r.nmat = 0;
    symcon();
    if (r.hmsym[0] == '\0' && !dropped) {
        xyz2space();
    } else {
        LinesGroup lg;
        const bool formed = linesgroup(r, lg) && lg.sgnum > 0;
        // In place of a symbol that names nothing: the symbols of the group the lines
        // form, found without a question (the lines stay as read).
        if (dropped && formed) {
            copystr(r.hmsym, lg.hmsym);
            copystr(r.hallsym, lg.hallsym);
            r.symsrc = lg.hallsym[0] != '\0' ? 1 : 0;
        }
        // The file named its group but gave no number: the number of the group that the
        // lines form, the file's symbol and lines kept as they are. A number of that group
        // gets the number text of the lines' setting.
        if (formed && (r.sgnum <= 0 || (r.sgnum == lg.sgnum && r.sgnumtxt[0] == '\0'))) {
            r.sgnum = lg.sgnum;
            copystr(r.sgnumtxt, lg.sgnumtxt);
        }
        if (formed && lg.hmsym[0] == '\0' && (symtype <= 0 || symtype == lg.sgnum)) {
            char msg[200];
            snprintf(msg, sizeof msg,
                     "Space group %d in a setting that is not the table's - the operator lines are kept as read",
                     lg.sgnum);
            ui().message(msg, "Message");
        }
        if (formed && symtype > 0 && symtype != lg.sgnum) {
            char named[48];
            symbolname(src, symtype, named);
            char msg[260];
            snprintf(msg, sizeof msg,
                     "The operator lines of the file form space group %d, not the group %d of its symbol %s - the "
                     "lines are used, the symbol is not",
                     lg.sgnum, symtype, named);
            ui().message(msg, "Message");
            r.sgnum = lg.sgnum;
            copystr(r.sgnumtxt, lg.sgnumtxt);
            takelinessymbol(r, lg);
        }
    }
    return true;
}

// A symbol that names no group: the lines the record holds (a reader may have set the
// identity, the centring and the centre without marking operators found) stand in when they
// form a group.
bool SymmetryStep::afterfailedsymbol()
{
    LinesCheck lc;
    if (r_.nsym > 0) checklines(r_, lc);
    if (r_.nsym <= 0 || lc.kind == LINES_NOGROUP) {
        p1instead(failedname_, r_.nsym > 0 && s_.opsfound ? lc.why : nullptr, false);
        return true;
    }
    linesinstead();
    return fromlines();
}

bool SymmetryStep::run(bool preferops)
{
    if (s_.opsfound && (wxgen.impsymsrc == 0 || preferops)) return fromlines();
    switch (fromsymbol()) {
    case SYMBOL_KEEPLINES: return fromlines();
    case SYMBOL_FAILED: return afterfailedsymbol();
    case SYMBOL_NONE:
        // No symbol, but lines: they are the file's symmetry, never replaced by P1.
        if (s_.opsfound) return fromlines();
        ui().message("Insufficient information to assign symmetry - default P1 will be used", "Message");
        copystr(r_.hmsym, "P1");
        copystr(r_.hallsym, "P 1");
        copystr(r_.sgnumtxt, "1");
        return true;
    case SYMBOL_ASSIGNED: break;
    }
    return true;
}

// A Cartesian record (a PDB file; an mmCIF file of Cartesian coordinates with its matrix) has
// the unit cube of the Cartesian axes for its cell, and the file's symbol is the crystal's:
// while the symbol is assigned, the record has the axis system of the crystal cell that the
// file's fractionalisation matrix gives, so that the symbol is checked against the cell it
// belongs to. The Cartesian axes come back after. The matrix is null for any other record.
const double (*crystalmatrix(const _lsymm& s))[3]
{
    if (wxgen.fmtno == 15) return trmat;
    if (wxgen.fmtno == 3 && s.crsys == 8 && s.cartmxfound) return s.cartmx;
    return nullptr;
}

class CrystalAxes {
public:
    CrystalAxes(_symm& r, const double (*m)[3]) : r_(r), axsys_(r.axsys), rhombax_(r.rhombax), uniqax_(r.uniqax)
    {
        double cell[6];
        if (!m || !crystalcell(m, cell)) return;
        // The matrix has the digits of its file (six decimals in SCALE records): edges equal
        // to a part in a thousand and angles to a twentieth of a degree are equal.
        const double longest = std::max(cell[0], std::max(cell[1], cell[2]));
        r.axsys = cellaxsys(cell, 1e-3 * longest, 0.05, r.rhombax, r.uniqax);
        set_ = true;
    }
    ~CrystalAxes()
    {
        if (!set_) return;
        r_.axsys = axsys_;
        r_.rhombax = rhombax_;
        r_.uniqax = uniqax_;
    }
    CrystalAxes(const CrystalAxes&) = delete;
    CrystalAxes& operator=(const CrystalAxes&) = delete;

private:
    // The cell (edges, angles in degrees) whose edge vectors are the columns of the inverse of
    // the fractionalisation matrix (m holds it transposed, as the SCALE records).
    static bool crystalcell(const double (*m)[3], double cell[6])
    {
        double v[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) v[i][j] = m[i][j];
        if (!invertmx(v)) return false;
        for (int k = 0; k < 3; ++k) cell[k] = sqrt(v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]);
        for (int k = 0; k < 3; ++k) {
            const int p = (k + 1) % 3, q = (k + 2) % 3;
            if (cell[p] <= 0.0 || cell[q] <= 0.0) return false;
            const double c = (v[p][0] * v[q][0] + v[p][1] * v[q][1] + v[p][2] * v[q][2]) / (cell[p] * cell[q]);
            cell[3 + k] = acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / 3.14159265358979323846;
        }
        return std::isfinite(cell[0] + cell[1] + cell[2]);
    }

    _symm& r_;
    int axsys_, rhombax_, uniqax_;
    bool set_ = false;
};

// A cell that lacks the metric of the group of the record's operator lines (beta 90.19
// under the lines of P n m a) is another crystal than the group's: its data are kept as read
// and it is said, so that nothing computed from the cell (a powder pattern that merges
// reflections the cell splits) goes unexplained. A group from a symbol the engine has checked
// against the cell already, to the same tolerances (its axis warning); a Cartesian record
// holds no crystal cell.
void cellforlines(const _symm& r, const _lsymm& s)
{
    if (!s.cellfound || crystalmatrix(s) || r.symopt != SYMOPT_CUSTOM) return;
    OpSet lines, group;
    if (r.nsym <= 0 || !OpSet::fromlines(r, lines) || lines.empty() || !lines.close(group) || group.size() < 2) return;
    const double cell[6] = {s.cell[0], s.cell[1], s.cell[2], s.angle[0], s.angle[1], s.angle[2]};
    const std::string wrong = cellmisfit(cell, group);
    if (wrong.empty()) return;
    char group_[64] = "the group of the operator lines";
    if (r.sgnum > 0) snprintf(group_, sizeof group_, "space group %d of the operator lines", r.sgnum);
    char msg[480];
    snprintf(msg, sizeof msg, "The cell does not have the metric of %s: %.300s - the cell and the symmetry are kept as read",
             group_, wrong.c_str());
    ui().message(msg, "Message");
}

// Step 10: the rules of the file format.
void formatrules(_lsymm& s)
{
    switch (wxgen.fmtno) {
    case 2:
    case 4:
    case 5:
    case 14:
        siteocc();
        break;
    case 15:
        // The atoms are Cartesian: the input structure is P1 in symbol and operators alike,
        // never the crystal's operators applied to Cartesian coordinates.
        // The conversion takes the group the symbol gave the input record before that
        // becomes P1.
        if (!(nodiagonalone(trmat, wxgen.tolpos)
              && ui().ask("Set up transformation matrix for Cartesian-crystal conversion?", "", UI_BTN_YES_NO) == UI_YES
              && setconversion(trmat, posttran, s.hmsym)))
            setsymp1();
        break;
    case 3:
        if (s.cartmxfound && nodiagonalone(s.cartmx, wxgen.tolpos)) {
            if (ui().ask("This file appears to be an mmCIF file with Cartesian coordinates\n"
                         "Set up transformation matrix for Cartesian-crystal conversion?",
                         "", UI_BTN_YES_NO) == UI_YES)
                setconversion(s.cartmx, s.carttr, s.hmsym);
        } else if (isPDB) {
            ui().message("This is apparently a PDB/mmCIF file - it will be treated as a molecule", "Message");
        }
        break;
    default:
        break;
    }
}

}  // namespace

bool endimport(bool preferops, _lsymm s)
{
    // A refused value has ended the import already.
    if (impfailed()) return false;
    // The lines of this import are worked out once, by its first question about them.
    forgetlines();
    // The back-end always finishes the input record.
    bc.irec = 0;
    _symm& r = symm[0];
    terminatetexts(s);

    // A cell that is no cell ends the import, naming the line it came from when the reader
    // marked it.
    if (s.cellfound) {
        char why[160];
        if (impcellbad(s.cell, s.angle, why, sizeof why)) {
            impfail(why, impcellline() > 0 ? impcellline() : 0);
            return false;
        }
    }
    if (!takeatoms(s)) return false;
    takesummary(r, s);
    {
        CrystalAxes axes(r, crystalmatrix(s));
        if (!SymmetryStep(r, s).run(preferops)) return false;
    }
    // A file of lines alone shows its centring only now (the centring found among its lines):
    // a cell of rhombohedral shape that has one other than R is no rhombohedral cell either.
    centredcellaxes(r);
    cellforlines(r, s);
    formatrules(s);

    // 11. Labels that gave atoms other elements than the file's type symbols, and operator
    // lines past the limit: each said once.
    impnametypes();
    saysymlinesover();
    return true;
}
