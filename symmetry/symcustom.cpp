// The custom-symmetry dialog's work on the current crystal record: loading and storing its
// values, the operator list, line edits and the space-group search of the lines.
#include "symmetry/symcustom.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"   // toomany
#include "framework/ui.h"
#include "symmetry/opset.h"
#include "symmetry/symcon.h"      // symcon
#include "symmetry/xyz2space.h"

#include <cstdio>
#include <cstring>

// Carries the edits of a symmetry dialog between a SymCustomValues and the current crystal record,
// which bc.irec picks. Loading copies record to values; accepting tests them on a copy, and
// storing writes them and rebuilds the matrices through symcon. Line edits go straight into the
// record's symline and clear matok, so the matrices count as stale until rebuilt. bc.isel is the
// shared selection that the line functions read and move. A lattice is held as an index into this
// table, one less than the record's latcode.
const char* const SYMCU_LATTICES[SYMCU_NLATTICES] = {"P", "A", "B", "C", "F", "I", "R", "S", "T"};

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

// Clamps nsym to 0..MAXSYMOP, so that indices checked against it stay inside symline even when the
// record's count is out of range.
int linecount(const _symm& r) { return r.nsym < 0 ? 0 : (r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym); }

int linelimit() { return bc.maxsym > 0 && bc.maxsym < MAXSYMOP ? bc.maxsym : MAXSYMOP; }

// Sets lattice code and letter together, from an entry of the lattice choice.
void setlattice(_symm& r, int entry)
{
    // An entry outside the table falls back to P; entry 4 gives code 5 and letter F.
    if (entry < 0 || entry >= SYMCU_NLATTICES) entry = 0;
    r.latcode = entry + 1;
    copystr(r.latlet, SYMCU_LATTICES[entry]);
}

int latticeentry(const _symm& r)
{
    return r.latcode >= 1 && r.latcode <= SYMCU_NLATTICES ? r.latcode - 1 : 0;
}
}  // namespace

void symcu_load(SymCustomValues& v)
{
    const _symm& r = current();
    copystr(v.symbol, r.hmsym);
    v.centre = r.acentric ? 1 : 0;
    v.lattice = latticeentry(r);
    copystr(v.editline, linecount(r) > 0 ? r.symline[0] : "");
}

int symcu_store(const SymCustomValues& v)
{
    _symm& r = current();
    copystr(r.hmsym, v.symbol);
    OpSet::setcentre(r, v.centre);
    setlattice(r, v.lattice);
    r.nmat = 0;
    r.symopt = SYMOPT_CUSTOM;
    symcon();
    r.matok = 1;
    return 1;
}

bool symcu_accept(const SymCustomValues& v)
{
    // Works on a copy, so a refused set of values leaves the record as it was.
    _symm r = current();
    OpSet::setcentre(r, v.centre);
    setlattice(r, v.lattice);
    LinesCheck lc;
    checklines(r, lc);
    if (lc.kind != LINES_NOGROUP) return true;
    char text[sizeof lc.why + 64];
    snprintf(text, sizeof text, "The %s - correct the lines or Cancel", lc.why);
    ui().message(text, "Error");
    return false;
}

void symcu_listentry(int k, char* buf, size_t size)
{
    const _symm& r = current();
    if (!buf || size == 0) return;
    // Emptied before the range check, so an index out of range yields an empty string.
    buf[0] = '\0';
    if (k < 0 || k >= linecount(r)) return;
    char line[SYMLINELEN];
    copystr(line, r.symline[k]);
    snprintf(buf, size, "%3d  %s", k + 1, line);
}

// Brings bc.isel back into the list: 5 with three lines becomes 2. With no lines it returns -1,
// though bc.isel itself stays at 0 or above.
int symcu_clampsel()
{
    const int n = linecount(current());
    if (bc.isel < 0) bc.isel = 0;
    if (n == 0) return -1;
    if (bc.isel >= n) bc.isel = n - 1;
    return bc.isel;
}

bool symcu_selectline(int selected, SymCustomValues& v)
{
    const _symm& r = current();
    bc.isel = selected;
    if (selected < 0 || selected >= linecount(r)) return false;
    copystr(v.editline, r.symline[selected]);
    return true;
}

bool symcu_typeline(const char* text)
{
    _symm& r = current();
    if (bc.isel < 0 || bc.isel >= linecount(r)) return false;
    char line[SYMLINELEN];
    copystr(line, text);
    // Only a real change marks the matrices stale; setting the field to the line it already shows
    // costs no rebuild.
    if (strcmp(line, r.symline[bc.isel]) != 0) {
        copystr(r.symline[bc.isel], line);
        r.matok = 0;
    }
    return true;
}

bool symcu_addline()
{
    _symm& r = current();
    if (linecount(r) >= linelimit()) {
        toomany(linecount(r), "lines of symmetry operators");
        return false;
    }
    // Writes the clamped count back first, since a negative nsym would index before the array.
    r.nsym = linecount(r);
    bc.isel = r.nsym;
    r.symline[r.nsym][0] = '\0';
    ++r.nsym;
    r.matok = 0;
    return true;
}

bool symcu_deleteline(int selected)
{
    _symm& r = current();
    const int n = linecount(r);
    if (selected < 0 || selected >= n) return false;
    bc.isel = selected;
    char question[64];
    snprintf(question, sizeof question, "Delete symmetry line number %d ?", selected + 1);
    if (ui().ask(question, "", UI_BTN_YES_NO) != UI_YES) return false;
    // Closes the gap: deleting index 1 of four moves 2 to 1 and 3 to 2, then slot 3 is zeroed.
    for (int k = selected; k + 1 < n; ++k) memcpy(r.symline[k], r.symline[k + 1], SYMLINELEN);
    memset(r.symline[n - 1], 0, SYMLINELEN);
    r.nsym = n - 1;
    r.matok = 0;
    symcu_clampsel();
    return true;
}

void symcu_getsymbol(SymCustomValues& v)
{
    _symm& r = current();
    // The search takes no arguments and works on the current record, so the dialog's centre and
    // lattice must be written there first.
    OpSet::setcentre(r, v.centre);
    setlattice(r, v.lattice);
    xyz2space();
    // The search may have removed lines; the matrices are rebuilt before their next use.
    r.matok = 0;
    copystr(v.symbol, r.hmsym);
    v.centre = r.acentric ? 1 : 0;
    v.lattice = latticeentry(r);
    // The line field follows the selected line, which may now be another one.
    const int sel = symcu_clampsel();
    copystr(v.editline, sel >= 0 ? r.symline[sel] : "");
}

void symcu_change()
{
    _symm& r = current();
    // Takes back the custom mark symcu_store sets; unlike symcu_getsymbol, no dialog values are
    // written before the search.
    r.symopt = SYMOPT_NONE;
    xyz2space();
    r.matok = 0;
}
