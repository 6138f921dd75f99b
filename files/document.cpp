// The document steps of the program's windows, free of the toolkit: questions and choices go
// through the user-interface seam, the windows' own parts through the installed hooks.
#include "files/document.h"

#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/textutil.h"    // addext
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

DocHooks dochooks;

namespace {

// Splits path into its folder ("." when it has none, "/" for the root) and its file name.
void splitpath(const char* path, char (&folder)[WXGEN_PATHLEN], char (&name)[WXGEN_PATHLEN])
{
    const char* slash = strrchr(path, '/');
    if (!slash) {
        copystr(folder, ".");
        copystr(name, path);
        return;
    }
    size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (n >= sizeof folder) n = sizeof folder - 1;
    memcpy(folder, path, n);
    folder[n] = '\0';
    copystr(name, slash + 1);
}

void takevalues()
{
    if (dochooks.takevalues) dochooks.takevalues();
}

void addrecent(const char* path)
{
    if (dochooks.addrecent && path[0]) dochooks.addrecent(path);
}

}  // namespace

bool savechanges()
{
    if (!wxgen.modified || !dochooks.mainexists || !dochooks.mainexists()) return true;
    const int a = ui().ask(wxgen.docname, "Save changes to file:", UI_BTN_YES_NO_CANCEL);
    if (a == UI_CANCEL) return false;
    if (a == UI_YES) return savedocument();
    return true;
}

bool savedocumentas()
{
    takevalues();
    UiFileRequest req;
    req.title = "Save a VELDRIX Data File";
    req.dir = wxgen.lastdir;
    req.name = wxgen.docname;
    req.ext = "vlx";
    req.filter = "VELDRIX data files (*.vlx)|*.vlx;*.VLX";
    req.save = true;
    char path[WXGEN_PATHLEN] = "";
    if (!ui().chooseFile(req, path, sizeof path) || path[0] == '\0') return false;
    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(path, folder, name);
    copystr(wxgen.docname, name);
    copystr(wxgen.lastdir, folder);
    copystr(wxgen.datadir, folder);
    copystr(wxgen.docpath, path);
    if (!wrtfile()) return false;
    wxgen.modified = false;
    addrecent(wxgen.docpath);
    return true;
}

bool savedocument()
{
    takevalues();
    if (wxgen.docpath[0] == '\0') return savedocumentas();
    if (!wrtfile()) return false;
    wxgen.modified = false;
    return true;
}

void newrecord()
{
    _symm& r = symm[0];
    for (int i = 0; i < 3; ++i) {
        r.cell[i] = 1.0;
        r.cell[i + 3] = 90.0 * wxgen.degrad;
        r.nonper[i] = 1;
    }
    copystr(r.latlet, "P");
    r.latcode = LAT_P;
    copystr(r.hmsym, "P1");
    copystr(r.pghm, "1");
    copystr(r.pgschoen, "C1");
    copystr(r.symline[0], "X,Y,Z;");
    r.nsym = 1;
    r.axsys = 8;
    r.acentric = 1;
    r.symopt = SYMOPT_SPACEGROUP;
    r.matok = 0;
}

bool newdocument()
{
    if (!savechanges()) return false;
    // The new atom array comes first: when it cannot be made, the command stops with the
    // current document untouched.
    int cap = 0;
    void* fresh = malgen(nullptr, sizeof(_atrec), cap, 40);
    if (!fresh) return false;

    // A new document starts from nothing: no atoms, cells or records of the previous one.
    deleteinp();
    newrecord();
    bc.irec = 0;
    bc.title[0] = '\0';
    if (dochooks.titleaxes) dochooks.titleaxes();

    symm[bc.irec].symopt = SYMOPT_NONE;
    if (dochooks.getsymmetry) dochooks.getsymmetry();
    symm[1] = symm[0];

    free(inat[0]);
    inat[0] = static_cast<_atrec*>(fresh);
    bc.inatcap = cap;
    inat[0][0].itf = -1;
    bc.inatcnt = 1;
    bc.isel = 0;
    if (dochooks.atomdialog) dochooks.atomdialog(0, false);

    copystr(wxgen.docname, "Untitled.vlx");
    // No path: the first Save asks for a file, so no earlier document is overwritten.
    wxgen.docpath[0] = '\0';
    wxgen.modified = true;
    return true;
}

void nameimported()
{
    addext(wxgen.docpath, wxgen.imppath, ".vlx");
    wxgen.modified = true;
    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(wxgen.docpath, folder, name);
    copystr(wxgen.docname, name);
    copystr(wxgen.lastdir, folder);
    addrecent(wxgen.docpath);
}

void forgetimport()
{
    wxgen.docpath[0] = '\0';
    copystr(wxgen.docname, "Untitled.vlx");
    wxgen.modified = false;
    bc.isel = 0;
}

bool importdocument(int format, bool& cancelled)
{
    cancelled = false;
    if (!savechanges()) {
        cancelled = true;
        return false;
    }
    bc.irec = 0;
    deleteinp();
    const bool ok = switchimport(format) != 0;
    closeimpfile();
    if (ok) nameimported();
    else forgetimport();
    return ok;
}

int cmdimportformat(const char* ext)
{
    for (int k = 0; k < 20 && k < NIMPFMT; ++k) {
        char up[sizeof wxgen.impext[0] + 1];
        copystr(up, wxgen.impext[k]);
        for (char* p = up; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
        if (up[0] && strcmp(up, ext) == 0) return k;
    }
    return -1;
}

bool cmdimportfile(const char* ext, const char* path)
{
    const int format = cmdimportformat(ext);
    if (format < 0) return false;
    if (strlen(path) >= sizeof wxgen.imppath) {
        // A cut path would name another file.
        ui().message("Import file path too long", "Message");
        return false;
    }
    copystr(wxgen.imppath, path);
    closeimpfile();
    // A pipe or device named on the command line would block the open or never end.
    impbegin();
    if (!imppathok(wxgen.imppath)) return false;
    limpfile = fopen(wxgen.imppath, "r");
    if (!limpfile) {
        ui().message("Import file open failed", "Message");
        return false;
    }
    setimpno(format);
    if (!doimpgen()) {
        closeimpfile();
        return false;
    }
    bc.irec = 0;
    deleteinp();
    // The named file is read as it stands; the reader does not ask for another one.
    const bool ok = switchimport(format, true) != 0;
    closeimpfile();
    return ok;
}

bool transformedtoinput()
{
    if (bc.newcnt < 1 || !inat[1]) {
        ui().message("There are no Transformed (New) atoms", "Message");
        return false;
    }
    if (ui().ask("Do you want to convert the New (transformed) atoms and parameters to Input (or Old, original)?",
                 "", UI_BTN_OK_CANCEL) != UI_OK)
        return false;
    char q[WXGEN_PATHLEN + 80];
    snprintf(q, sizeof q, "Do you want to save the file %s and create a file with a new name?", wxgen.docname);
    const int a = ui().ask(q, "", UI_BTN_YES_NO_CANCEL);
    if (a == UI_CANCEL) return false;
    if (a == UI_YES && !savedocument()) return false;

    // Room for the atoms first: when the array cannot grow, nothing is converted.
    if (bc.newcnt >= bc.inatcap || !inat[0]) {
        int cap = inat[0] ? bc.inatcap : 0;
        void* grown = malgen(inat[0], sizeof(_atrec), cap, bc.newcnt + 10);
        if (!grown) return false;
        inat[0] = static_cast<_atrec*>(grown);
        bc.inatcap = cap;
    }
    if (a == UI_YES) {
        // The saved document keeps its file; the converted one is new and has none yet.
        copystr(wxgen.docname, "untitled.vlx");
        wxgen.docpath[0] = '\0';
    }
    symm[1].axsys = 1;
    symm[0] = symm[1];
    memcpy(inat[0], inat[1], static_cast<size_t>(bc.newcnt) * sizeof(_atrec));
    bc.irec = 0;
    bc.inatcnt = bc.newcnt;
    assignsym(symm[0].symsrc);
    clampselection();
    wxgen.modified = true;
    return true;
}

int addinputatom()
{
    if (bc.inatcnt >= bc.inatcap || !inat[0]) {
        int cap = inat[0] ? bc.inatcap : 0;
        void* grown = malgen(inat[0], sizeof(_atrec), cap, bc.inatcnt + 1);
        if (!grown) return -1;
        inat[0] = static_cast<_atrec*>(grown);
        bc.inatcap = cap;
    }
    _atrec& a = inat[0][bc.inatcnt];
    memset(&a, 0, sizeof a);
    a.itf = -1;
    bc.isel = bc.inatcnt;
    ++bc.inatcnt;
    return bc.isel;
}

bool deleteinputatom(int atom)
{
    if (atom < 0 || atom >= bc.inatcnt || !inat[0]) {
        clampselection();
        return false;
    }
    char q[80];
    snprintf(q, sizeof q, "Delete input atom (site) number %d ?", atom + 1);
    if (ui().ask(q, "", UI_BTN_YES_NO) != UI_YES) {
        clampselection();
        return false;
    }
    takevalues();
    const int after = bc.inatcnt - atom - 1;
    if (after > 0) memmove(&inat[0][atom], &inat[0][atom + 1], static_cast<size_t>(after) * sizeof(_atrec));
    --bc.inatcnt;
    bc.isel = atom;
    clampselection();
    wxgen.modified = true;
    return true;
}

void clampselection()
{
    if (bc.isel >= bc.inatcnt) bc.isel = bc.inatcnt - 1;
    if (bc.isel < 0) bc.isel = 0;
}
