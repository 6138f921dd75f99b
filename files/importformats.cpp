// The import-format table, the dispatcher and the dialog steps of the reader protocol.
#include "files/importformats.h"

#include "files/fileoptions.h"   // impextension, impfilterext
#include "files/importback.h"   // limpfile
#include "files/readfortran.h"   // zclose_unit
#include "files/readcif.h"
#include "files/readpdb.h"
#include "files/readgsas.h"
#include "files/readiza.h"
#include "files/readmqz.h"
#include "files/readortep.h"
#include "readers/qammin.h"
#include "readers/qdbws.h"
#include "readers/qfdat.h"
#include "readers/qfullp.h"
#include "readers/qinp.h"
#include "readers/qrietan.h"
#include "readers/qshelx.h"
#include "readers/qwien.h"
#include "readers/qquarn.h"
#include "readers/qxtl.h"
#include "readers/qzorvik.h"
#include "readers/icsd.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"   // bc
#include "framework/modelutil.h"   // freestructarrays
#include "framework/progress.h"
#include "framework/stephold.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "framework/regularfile.h"   // openregular

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Formats whose reader is not part of this program import nothing and
// say nothing. An already opened file is closed, since no reader will.
int noreader(int fileopen)
{
    if (fileopen && limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
    return 0;
}

int motion(int fileopen) { return qvibmot(fileopen, false); }

}  // namespace

int qvibmot(int fileopen, bool) { return noreader(fileopen); }
int qgauss(int fileopen) { return noreader(fileopen); }
int qsiesta(int fileopen) { return noreader(fileopen); }

const ImportFormat importformats[NIMPNO] = {
    {0, qinput},      // FreeForm (.INP)
    {1, fdat},        // CCDC FDAT
    {2, qshelx},      // SHELX-93
    {3, readcif},     // CIF
    {4, qdbws_dbws},  // DBWS: qdbws, layout 0
    {5, qdbws_lhpm},  // LHPM: qdbws, layout 1
    {6, [](int f) { return allicsd(f, 6); }},    // ICSD-RETRIEVE: allicsd
    {7, [](int f) { return allicsd(f, 7); }},    // ICSD-CAN/SND: allicsd
    {8, [](int f) { return allicsd(f, 8); }},    // ICSD-Original: allicsd
    {9, qortep},      // ORTEP
    {10, qxtlview},   // XTLVIEW
    {11, qrietan},    // RIETAN
    {12, qgsas},      // GSAS
    {13, qammin},     // Am Mineral
    {14, qfullp},     // FULLPROF
    {15, qpdb},       // PDB
    {16, rdquarn},    // QUARN
    {17, motion},     // MELQORZ (.MOT)
    {18, qmelqor},    // MELQORZ (.MQZ)
    {19, [](int f) { return allicsd(f, 19); }},  // ICSD-FINDIT: allicsd
    {20, qzquarn},    // Zorvik QUARN
    {21, qwien},      // WIEN2K
    {22, qiza},       // IZA (zeolites)
    {23, qgauss},     // GAUSSIAN .FCHK
    {24, noreader},   // GAUSSIAN .LOG: none
    {25, noreader},   // ADF .ADF: none
    {26, qsiesta},    // no table entry
};

int switchimport(int n, bool fileopen)
{
    if (n < 0 || n >= NIMPNO) return 0;
    impbegin();
    // A file opened by the caller is checked here; the readers check the ones they open.
    if (fileopen && limpfile && !impfileok(limpfile)) {
        closeimpfile();
        return 0;
    }
    if (fileopen && limpfile && !(limpfile = impwithoutbom(limpfile))) return 0;
    // A reading the user stops leaves no structure behind and the records as they were; the
    // caller gives back the document it held aside, as for a file that failed.
    StopScope scope;
    std::optional<WorkProgress> work;
    work.emplace("Reading the file", 0.0, 256);
    StepHold hold(StepHold::RECORDS);
    impwork = &*work;
    int rc = 0;
    try {
        rc = importformats[n].reader(fileopen ? 1 : 0);
    } catch (const WorkStopped&) {
        impwork = nullptr;
        // The file a Fortran-style reader opened on its own goes with the reading.
        zclose_unit(1, "");
        freestructarrays();
        hold.restore();
        // The import starts from an empty structure: none of its arrays is left.
        bc.inatcap = bc.inatcnt = bc.newcap = bc.newcnt = 0;
        bc.uccap = bc.uccnt = bc.nccap = bc.nccnt = 0;
        work.reset();
        ui().message(stoppedmessage("Import").c_str(), "Message");
        return 0;
    }
    impwork = nullptr;
    if (!impfailed()) return rc;
    // A refused value leaves no structure behind.
    bc.inatcnt = 0;
    return 0;
}

void setimpno(int n) { wxgen.fmtno = n; }

namespace {

// Name and extension (without its dot) of the current format; empty for 26 and beyond.
void currentformat(const char*& name, const char*& ext)
{
    const int n = wxgen.fmtno;
    name = "";
    ext = "";
    if (n >= 0 && n < NIMPFMT) {
        name = wxgen.impnames[n];
        // A stored text that is no extension would give the chooser a filter such as "*./tm".
        ext = impfilterext(n);
    }
}

}  // namespace

int getimpname(int open)
{
    const char* name;
    const char* ext;
    currentformat(name, ext);
    char upper[8];
    copystr(upper, ext);
    for (char* p = upper; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));

    char title[64], label[64], deflt[32], filter[256];
    snprintf(title, sizeof title, "Import %s File", name);
    snprintf(label, sizeof label, "%s files", name);
    snprintf(deflt, sizeof deflt, "untitled.%s", ext);
    snprintf(filter, sizeof filter, "%s (*.%s)|*.%s;*.%s|All files (*.*)|*.*", label, ext, ext, upper);

    UiFileRequest req;
    req.title = title;
    req.dir = wxgen.lastdir;
    req.name = deflt;
    req.ext = ext;
    req.filter = filter;
    req.save = false;

    char path[WXGEN_PATHLEN * 2] = "";
    if (!ui().chooseFile(req, path, sizeof path) || path[0] == '\0') return 0;
    if (strlen(path) >= sizeof wxgen.imppath) {
        // A cut path would name another file.
        ui().message("File open failed", "Message");
        return 0;
    }
    copystr(wxgen.imppath, path);
    if (!open) return 1;
    if (limpfile) fclose(limpfile);
    limpfile = nullptr;
    // A device or pipe could block the open or give endless input.
    if (!imppathok(wxgen.imppath)) return 0;
    limpfile = openregular(wxgen.imppath, "r");
    if (!limpfile) {
        ui().message("File open failed", "Message");
        return 0;
    }
    if (!impfileok(limpfile)) {
        closeimpfile();
        return 0;
    }
    limpfile = impwithoutbom(limpfile);
    return limpfile ? 1 : 0;
}

bool doimpgen()
{
    const int n = wxgen.fmtno;
    UiImportOptions opt;
    const char* name;
    const char* ext;
    currentformat(name, ext);
    opt.format = name;
    if (n >= 0 && n < NIMPFMT) copystr(opt.ext, wxgen.impext[n]);
    if (wxgen.impsymsrc > 1) wxgen.impsymsrc = 1;
    if (wxgen.impsymsrc < 0) wxgen.impsymsrc = 0;
    opt.symsrc = wxgen.impsymsrc;
    opt.typesrc = wxgen.imptypesrc;
    if (!ui().importOptions(opt)) return false;

    // The dialog refuses what is no extension at its field; a text that still is none (from
    // another caller of the seam) leaves the stored extension as it was.
    if (n >= 0 && n < NIMPFMT) {
        char e[sizeof wxgen.impext[n]];
        if (impextension(opt.ext, e, sizeof e)) copystr(wxgen.impext[n], e);
        else ui().message(IMPEXT_REFUSAL, "Error");
    }
    wxgen.impsymsrc = opt.symsrc > 0 ? 1 : 0;
    wxgen.imptypesrc = opt.typesrc > 0 ? 1 : 0;
    return true;
}

bool beginimport(int impno, int fileopen, int open)
{
    setimpno(impno);
    if (!fileopen) {
        if (!doimpgen()) return false;
        if (!getimpname(open)) return false;
    }
    return !open || limpfile != nullptr;
}

int dociflst()
{
    int count = wxgen.nxdat;
    if (count > MAXDSET) count = MAXDSET;
    if (count < 1) return 0;
    const int r = ui().chooseDataSet(wxgen.xdatnam, count);
    return r >= 1 && r <= count ? r : 0;
}

void dsetline(char* dst, size_t size, int number, const char* name)
{
    snprintf(dst, size, " %2d   %.31s", number, name ? name : "");
}
