// The document steps of the program's windows, free of the toolkit: questions and choices go
// through the user-interface seam, the windows' own parts through the installed hooks.
#include "files/document.h"

#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "files/openfile.h"        // splitpath
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/structsnap.h"
#include "framework/textutil.h"    // addext
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/celledit.h"   // cellpossible
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "framework/regularfile.h"   // openregular

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

DocHooks dochooks;

namespace {

// False when the panel refused one of its fields: the command that asked ends.
bool takevalues() { return !dochooks.takevalues || dochooks.takevalues(); }

// A regular file is there at path: only such a name goes into the recent files.
bool fileexists(const char* path)
{
    struct stat st;
    return path && path[0] && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void addrecent(const char* path)
{
    if (dochooks.addrecent && fileexists(path)) dochooks.addrecent(path);
}

// The structures which (0 input, 1 transformed, -1 both) were replaced: no window may go on
// showing them under the new document.
void closewindows(int which)
{
    if (dochooks.closewindows) dochooks.closewindows(which);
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
    if (!takevalues()) return false;
    UiFileRequest req;
    req.title = "Save a VELDRIX Data File";
    req.dir = wxgen.lastdir;
    // The name an import proposed is offered in the folder of the imported file.
    char proposeddir[WXGEN_PATHLEN];
    char proposedname[WXGEN_PATHLEN];
    if (wxgen.docproposed && wxgen.docpath[0]) {
        splitpath(wxgen.docpath, proposeddir, proposedname);
        req.dir = proposeddir;
    }
    req.name = wxgen.docname;
    req.ext = "vlx";
    req.filter = "VELDRIX data files (*.vlx)|*.vlx;*.VLX";
    req.save = true;
    char path[WXGEN_PATHLEN] = "";
    if (!ui().chooseFile(req, path, sizeof path) || path[0] == '\0') return false;
    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(path, folder, name);
    // A file that was not written does not become the document: its name, path and folder
    // come back (the title and the File line show them), and modified stays set.
    char oldname[sizeof wxgen.docname], oldpath[sizeof wxgen.docpath], olddata[sizeof wxgen.datadir];
    copystr(oldname, wxgen.docname);
    copystr(oldpath, wxgen.docpath);
    copystr(olddata, wxgen.datadir);
    const bool oldproposed = wxgen.docproposed;
    copystr(wxgen.docname, name);
    copystr(wxgen.lastdir, folder);
    copystr(wxgen.datadir, folder);
    copystr(wxgen.docpath, path);
    // The user chose this file (and agreed to replace it if it was there).
    wxgen.docproposed = false;
    if (!wrtfile()) {
        copystr(wxgen.docname, oldname);
        copystr(wxgen.docpath, oldpath);
        copystr(wxgen.datadir, olddata);
        wxgen.docproposed = oldproposed;
        return false;
    }
    wxgen.modified = false;
    addrecent(wxgen.docpath);
    return true;
}

bool savedocument()
{
    if (!takevalues()) return false;
    // A name only proposed may be that of another document: the user confirms it first.
    if (wxgen.docpath[0] == '\0' || wxgen.docproposed) return savedocumentas();
    if (!wrtfile()) return false;
    wxgen.modified = false;
    addrecent(wxgen.docpath);
    return true;
}

bool opendocument()
{
    if (!savechanges()) return false;
    if (!openafile(0)) return false;
    closewindows(-1);
    addrecent(wxgen.docpath);
    return true;
}

bool openrecent(const char* path)
{
    if (!savechanges()) return false;
    if (!path || path[0] == '\0') return false;
    if (strlen(path) >= sizeof wxgen.docpath) {
        ui().message("File path too long", "Message");
        return false;
    }
    if (!rdfile(path)) {
        // A name whose file is gone would fail again at every choice.
        if (!fileexists(path) && dochooks.removerecent) dochooks.removerecent(path);
        return false;
    }
    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(path, folder, name);
    copystr(wxgen.docname, name);
    copystr(wxgen.docpath, path);
    copystr(wxgen.lastdir, folder);
    copystr(wxgen.datadir, folder);
    wxgen.docproposed = false;
    wxgen.modified = true;
    closewindows(-1);
    addrecent(wxgen.docpath);
    return true;
}

void newrecord()
{
    _symm& r = symm[0];
    for (int i = 0; i < 3; ++i) {
        r.cell[i] = 1.0;
        r.cell[i + 3] = 90.0 * wxgen.degrad;
        // A structure given by a cell and a space group is a crystal: periodic on every axis,
        // so that bonds across the cell faces are found and the group is checked against
        // the cell.
        r.nonper[i] = 0;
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
    // current document untouched. It is held here until it is handed over, so a command that
    // ends inside the dialogs (out of memory, a script out of answers) does not lose it.
    int cap = 0;
    std::unique_ptr<void, void (*)(void*)> fresh(malgen(nullptr, sizeof(_atrec), cap, 40), free);
    if (!fresh) return false;

    // A new document starts from nothing: no atoms, cells or records of the previous one.
    closewindows(-1);
    deleteinp();
    clearstructurejob(bc);
    newrecord();
    bc.irec = 0;
    bc.title[0] = '\0';
    if (dochooks.titleaxes) dochooks.titleaxes();

    symm[bc.irec].symopt = SYMOPT_NONE;
    if (dochooks.getsymmetry) dochooks.getsymmetry();
    symm[1] = symm[0];

    free(inat[0]);
    inat[0] = static_cast<_atrec*>(fresh.release());
    bc.inatcap = cap;
    inat[0][0].itf = -1;
    bc.inatcnt = 1;
    bc.isel = 0;
    // The first site is handed over as a new one: Cancel takes it back (the structure then has
    // no atom, not a blank one), and OK on a blank one asks first.
    if (dochooks.atomdialog) dochooks.atomdialog(0, true);

    copystr(wxgen.docname, UNTITLEDDOC);
    // No path: the first Save asks for a file, so no earlier document is overwritten.
    wxgen.docpath[0] = '\0';
    wxgen.docproposed = false;
    wxgen.modified = true;
    return true;
}

void nameimported()
{
    addext(wxgen.docpath, wxgen.imppath, ".vlx");
    // A file of that name may exist and hold another document: the first Save asks.
    wxgen.docproposed = true;
    wxgen.modified = true;
    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(wxgen.docpath, folder, name);
    copystr(wxgen.docname, name);
    copystr(wxgen.lastdir, folder);
    // No file of this document exists yet: the name joins the recent files when it is saved.
}

bool importdocument(int format, bool& cancelled)
{
    cancelled = false;
    if (!savechanges()) {
        cancelled = true;
        return false;
    }
    // The import is read into an empty structure while the open one is held aside: only a
    // structure that was imported replaces it, so a failed or cancelled import leaves the
    // document, its path, name and modified flag as they were.
    StructureSnapshot open;
    if (!open.take()) {
        ui().message("Not enough memory to import a structure", "Message");
        return false;
    }
    bc.irec = 0;
    const bool ok = switchimport(format) != 0;
    closeimpfile();
    if (!ok) {
        open.restore();
        return false;
    }
    open.release();
    closewindows(-1);
    nameimported();
    return true;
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
    limpfile = openregular(wxgen.imppath, "r");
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
    if (ok) closewindows(-1);
    return ok;
}

bool transformedtoinput()
{
    if (bc.newcnt < 1 || !inat[1]) {
        ui().message("There are no Transformed (New) atoms", "Message");
        return false;
    }
    // A record the transformation never filled (an "Apply to" that made no new cell) holds no
    // cell: taken over, it would give a document that cannot be saved or opened again.
    const double* c = symm[1].cell;
    bool cellok = true;
    for (int k = 0; k < 6 && cellok; ++k) cellok = std::isfinite(c[k]) && c[k] > 0.0;
    if (!cellok || !cellpossible(c)) {
        ui().message("The transformed structure has no valid cell - nothing is converted", "Message");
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
        copystr(wxgen.docname, UNTITLEDDOC);
        wxgen.docpath[0] = '\0';
        wxgen.docproposed = false;
    } else if (wxgen.docpath[0]) {
        // Not saved: the file still holds the original structure. Its name is only proposed
        // for the converted one, as an import's is, so the first Save asks for the file.
        wxgen.docproposed = true;
    }
    symm[0] = symm[1];
    memcpy(inat[0], inat[1], static_cast<size_t>(bc.newcnt) * sizeof(_atrec));
    bc.irec = 0;
    bc.inatcnt = bc.newcnt;
    // The axes are those of the new cell in its group's terms, so the group is checked against
    // the cell it really has (a fixed triclinic system would fail every other group).
    setgroupaxes();
    assignsym(symm[0].symsrc);
    clampselection();
    // The transformed structure keeps its windows; those of the input showed what is gone.
    closewindows(0);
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
    // The atom named as the list shows it, by its label; No the default, so that Enter keeps it.
    const _atrec& a = inat[0][atom];
    const int n = static_cast<int>(strnlen(a.label, sizeof a.label));
    bool named = false;
    for (int i = 0; i < n && !named; ++i) named = !isspace(static_cast<unsigned char>(a.label[i]));
    char q[80];
    if (named) snprintf(q, sizeof q, "Delete input atom (site) %.*s (number %d) ?", n, a.label, atom + 1);
    else snprintf(q, sizeof q, "Delete input atom (site) number %d ?", atom + 1);
    if (ui().ask(q, "", UI_BTN_YES_NO_DEFNO) != UI_YES) {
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
