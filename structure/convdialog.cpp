// The transformation dialog's commands on its fields and the job state.
#include "structure/convdialog.h"

#include "framework/filedlg.h"   // getfilename
#include "framework/jobstate.h"
#include "framework/runcommand.h"
#include "framework/scriptedui.h"   // a build out of the user's sight
#include "framework/textutil.h"   // trim
#include "framework/bounded.h"    // copystr
#include "framework/ui.h"
#include "framework/wxgen.h"   // degrad
#include "structure/finderrun.h"   // findertolrefusal
#include "structure/transform.h"   // doconvert, cellfrommatrix, abandonlisting
#include "symmetry/assignsym.h"   // setisyst
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"    // dosggroup
#include "symmetry/symbolshow.h"   // groupname

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

const char* const CONV_CLEARQ =
    "Do you want to clear the conversion matrix and translations and reset the new symmetry to the old?";
const char* const CONV_INVERTQ = "Do you want to invert the transformation matrix?";

namespace {

bool agreed(const char* question) { return ui().ask(question, "", UI_BTN_OK_CANCEL) == UI_OK; }

// The input file of the HKL command in progress.
char hklinput[256] = "";

bool samefile(const char* a, const char* b)
{
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void newsymlabel(char* out, size_t size)
{
    if (!out || size == 0) return;
    const _symm& s = symm[1];
    if (s.symopt == SYMOPT_SPACEGROUP)
        snprintf(out, size, "Use specified symmetry - Space group: %s", groupname(s).c_str());
    else if (s.symopt == SYMOPT_CUSTOM)
        snprintf(out, size, "Use specified symmetry - Custom: %s", groupname(s).c_str());
    else
        snprintf(out, size, "%s", "Original atoms");
}

// The transformation takes crystal record 1's group only from its operator lines; without any
// it runs in P 1 (transform.cpp).
bool newsymoffered() { return symm[1].nsym > 0; }

bool newsymfromsymbol()
{
    _symm& r = symm[1];
    if (r.nsym > 0 || r.symopt != SYMOPT_SPACEGROUP) return false;
    char sym[sizeof r.hmsym + 1];
    copystr(sym, r.hmsym);
    trim(sym, true, true, false, static_cast<int>(sizeof sym));
    if (!sym[0]) return false;
    const _symm keep = r;
    double m[9];
    bool stored = false;
    for (int i = 0; i < 9; ++i) stored = stored || bc.xmat[i] != 0.0;
    for (int i = 0; i < 9; ++i) m[i] = stored ? bc.xmat[i] : (i % 4 == 0 ? 1.0 : 0.0);
    cellfrommatrix(symm[0].cell, m, r.cell);
    const int irec = bc.irec;
    bc.irec = 1;
    setisyst();
    // Built out of the user's sight: a symbol the engine takes with a word of doubt is left.
    ScriptedUi quiet;
    UserInterface& shown = ui();
    setUi(&quiet);
    const int rc = dosggroup(sym, 0, r.volone, true);
    setUi(&shown);
    bc.irec = irec;
    if (rc != 0 || !quiet.events.empty() || r.nsym <= 0) {
        r = keep;
        return false;
    }
    r.symopt = SYMOPT_SPACEGROUP;
    r.symsrc = 0;
    r.matok = 0;
    return true;
}

bool newsymfinderoffered(int applymode) { return applymode == 2; }

int newsymshown(int index, int applymode)
{
    if (index == 2 && !newsymfinderoffered(applymode)) index = 1;
    return index == 1 && !newsymoffered() ? 0 : index;
}

int newsymafterset(int current, bool offeredbefore, int applymode)
{
    if (!offeredbefore && newsymoffered()) return 1;
    return newsymshown(current, applymode);
}

bool convclear(_convfields& f)
{
    if (!agreed(CONV_CLEARQ)) return false;
    storeconvfields(f);
    symm[1] = symm[0];
    static const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    memcpy(bc.xmat, unit, sizeof bc.xmat);
    for (double& t : bc.trns) t = 0.0;
    for (double& t : bc.trnx) t = 0.0;
    loadconvfields(f);
    return true;
}

bool convinvert(_convfields& f)
{
    if (!agreed(CONV_INVERTQ)) return false;
    storeconvfields(f);
    invertxmat();   // refuses a singular matrix with its message and keeps it
    // The inverse of a matrix of small whole numbers and simple fractions holds zeros that
    // the arithmetic leaves as -0 or a rounding remainder: they are zeros.
    for (double& v : bc.xmat)
        if (std::fabs(v) < 1e-12) v = 0.0;
    for (double& v : bc.trns)
        if (std::fabs(v) < 1e-12) v = 0.0;
    for (double& v : bc.trnx)
        if (std::fabs(v) < 1e-12) v = 0.0;
    loadconvfields(f);
    return true;
}

bool convstdmatrix(_convfields& f, int k)
{
    if (k < 0 || k >= NSTDMATRIX) return false;
    char q[96];
    snprintf(q, sizeof q, "Do you want to replace the current matrix with %s ?", stdmatrices[k].question);
    if (!agreed(q)) return false;
    storeconvfields(f);
    memcpy(bc.xmat, stdmatrices[k].m, sizeof bc.xmat);
    loadconvfields(f);
    return true;
}

bool convhkl(const _convfields& f, HklFileChooser choose)
{
    storeconvfields(f);
    hklinput[0] = '\0';
    return choose && dohklreindex(choose);
}

int convhklchooser(int mode, char* title, char* ext, char* typeName, char* out)
{
    char path[256] = "";
    if (!getfilename(mode == 0 ? FILEDLG_OPEN : FILEDLG_SAVE, title, ext, typeName, path)) return 0;
    if (mode == 0) {
        memcpy(hklinput, path, sizeof hklinput);
    } else if (hklinput[0] && samefile(hklinput, path)) {
        ui().message("The output HKL file must not be the input file", "Message");
        return 0;
    }
    memcpy(out, path, sizeof path);
    return 1;
}

std::string convsymtolrefusal(double tol, const double* xmat, int newsymindex, int applymode)
{
    if (newsymindex != 2 || applymode != 2) return std::string();
    double old[6];
    for (int k = 0; k < 6; ++k) old[k] = symm[0].cell[k];
    for (int k = 0; k < 3; ++k) {
        if (old[k] == 0) old[k] = 1.0;
        if (old[3 + k] == 0) old[3 + k] = 90.0 * wxgen.degrad;
    }
    double cell[6];
    cellfrommatrix(old, xmat, cell);
    return findertolrefusal(tol, cell);
}

std::string convndecrefusal(int ndec)
{
    if (ndec >= MINNDEC && ndec <= MAXNDEC) return std::string();
    char text[256];
    snprintf(text, sizeof text,
             "Value of %d is %s than limit of %d in the field 'Numbers after decimal': it takes %d to %d decimals "
             "(fewer lose the precision of the coordinates, more show only the noise of their binary form)",
             ndec, ndec < MINNDEC ? "lower" : "higher", ndec < MINNDEC ? static_cast<int>(MINNDEC) : static_cast<int>(MAXNDEC),
             static_cast<int>(MINNDEC), static_cast<int>(MAXNDEC));
    return text;
}

std::string convtolnote(double tol)
{
    const double least = 0.00001;
    if (tol >= least) return std::string();   // a NaN fails this test too
    char text[160];
    snprintf(text, sizeof text, "Tolerance (A) of %g is below the least the transformation takes: %g is used", tol,
             least);
    return text;
}

bool convaccept(const _convfields& f)
{
    storeconvfields(f);
    const std::string note = convtolnote(bc.atomtol);
    if (!note.empty()) {
        ui().message(note.c_str(), "Message");
        bc.atomtol = 0.00001;
    }
    // The mode shown is the mode run; the job keeps its own where the shown one is the
    // document's (applystored).
    const int jobmode = bc.applymode;
    bc.applymode = f.applymode;
    // A large cell takes a while; one too large for memory ends with the message of
    // runcommand, the dialog still open for other settings, and the listing of the run left
    // out: the one before it stays whole.
    UiBusy busy;
    bool done = false;
    if (!runcommand("Transform", [&done]() { done = doconvert(); })) abandonlisting();
    bc.applymode = jobmode;
    return done;
}

void convsymmetry(void (*getsym)())
{
    bc.irec = 1;
    if (getsym) getsym();
    bc.irec = 0;
}
