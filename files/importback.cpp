// The import back-end: appends what a reader hands over to the input structure.
#include "files/importback.h"

#include "files/endimport.h"      // importcellreal
#include "files/readfortran.h"    // zufp
#include "framework/progress.h"
#include "framework/bigblock.h"   // bigmalgen
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/textutil.h"   // strnicmp, trim, toomany
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/groupops.h"    // grouporder, groupops, siteimages
#include "structure/unitcell.h"   // ucarray, unitcell
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/symcon.h"      // addsymline
#include "symmetry/symxyz.h"      // RTMx2XYZ

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

FILE* limpfile = nullptr;
WorkProgress* impwork = nullptr;
bool isPDB = false;

namespace {

// The state of the checks of the current import.
bool failed = false;
long cellline = 0;

// How far impline has counted the lines of the import stream.
struct LineCount {
    FILE* stream;
    long bytes;   // characters counted
    long line;    // line of the next character
    int prev;     // last character counted, -1 after the second of a pair of line ends
};
LineCount counted = {nullptr, 0, 1, 0};
// The line a reader that holds the file in memory is at, 0 when impline counts on the stream.
long heldline = 0;

// The label index behind tfacatom: exact labels, and the first two and the first one
// characters of a label with the atom's serial number, each to the lowest atom index.
struct LabelIndex {
    std::unordered_map<std::string, int> exact;
    std::unordered_map<std::string, int> two;
    std::unordered_map<std::string, int> one;
    int count = 0;   // atoms indexed so far
    void clear()
    {
        exact.clear();
        two.clear();
        one.clear();
        count = 0;
    }
};
LabelIndex labels;

// Atoms whose labels named another element than their type texts (impnametypes).
ImpTypeNames typenames;
// Atoms without a type symbol whose element is the first letters of a label that goes on with
// letters ("Wat: W"), said once with the first few, and the count of every atom without a type
// symbol whose element was taken from its label.
ImpTypeNames wordlabels;
int notypesymbol = 0;
// How many of them the message names.
const int TYPENAMESSHOWN = 4;
// The source numbers (1-based, as addat gives each atom's first occupant) of the atoms whose
// file gave no occupancy, in increasing order, and whether the next atom handed over is one.
std::vector<int> nooccupancy;
bool nextnooccupancy = false;

std::string labelkey(const char* label, size_t n)
{
    size_t len = 0;
    while (len < n && label[len]) ++len;
    return std::string(label, len);
}

std::string serialkey(const char* label, size_t n, int serial)
{
    std::string k = labelkey(label, n);
    k.push_back('\0');
    k += std::to_string(serial);
    return k;
}

void indexatoms()
{
    if (!inat[0] || bc.inatcnt < labels.count) labels.clear();
    for (; inat[0] && labels.count < bc.inatcnt; ++labels.count) {
        const _atrec& a = inat[0][labels.count];
        labels.exact.emplace(labelkey(a.label, sizeof a.label), labels.count);
        labels.two.emplace(serialkey(a.label, 2, a.npos), labels.count);
        labels.one.emplace(serialkey(a.label, 1, a.npos), labels.count);
    }
}

// The rule itself, atom by atom: the index must give what it gives.
bool tfacmatch(const _atrec& a, const char* label, int matchmode, size_t n, int atomno)
{
    if (matchmode == 0) return strcmp(a.label, label) == 0;
    return strncmp(a.label, label, n) == 0 && a.npos == atomno;
}

// The stream the reader reads the import file from: the record-reader unit for the formats
// read through it (CCDC FDAT, DBWS, LHPM, ORTEP), else limpfile.
FILE* impstream()
{
    const int n = wxgen.fmtno;
    if (n == 1 || n == 4 || n == 5 || n == 9) return zufp(0);
    return limpfile;
}

bool badvalue(double v, double limit, const char* what, char* text, size_t size)
{
    if (!std::isfinite(v)) {
        snprintf(text, size, "%s is not a finite number (%g)", what, v);
        return true;
    }
    if (fabs(v) > limit) {
        snprintf(text, size, "%s = %g is outside any crystal", what, v);
        return true;
    }
    return false;
}

}  // namespace

void impbegin()
{
    failed = false;
    cellline = 0;
    counted = LineCount{nullptr, 0, 1, 0};
    heldline = 0;
    labels.clear();
    typenames = ImpTypeNames();
    wordlabels = ImpTypeNames();
    notypesymbol = 0;
    nooccupancy.clear();
    nextnooccupancy = false;
    resetsymlines();
}

bool imppathok(const char* path)
{
    struct stat st {};
    if (!path || stat(path, &st) != 0) return true;   // the open reports a missing file
    if (S_ISREG(st.st_mode)) return true;
    impfail("the import file is not a regular file", 0);
    return false;
}

namespace {

// The exact check of the line lengths from the start of f: false, after the refusal naming
// the line, when one is longer than IMPMAXLINE. The stream is put back at its start.
bool linesbounded(FILE* f)
{
    rewind(f);
    unsigned char block[65536];
    size_t got = fread(block, 1, sizeof block, f);
    long line = 1;
    long len = 0;
    int prev = 0;
    while (got > 0) {
        for (size_t i = 0; i < got; ++i) {
            const int c = block[i];
            if (c == '\n' || c == '\r') {
                // LF CR and CR LF end one line.
                const bool pair = (c == '\n' && prev == '\r') || (c == '\r' && prev == '\n');
                if (!pair) {
                    ++line;
                    len = 0;
                }
                prev = pair ? 0 : c;
                continue;
            }
            prev = c;
            if (++len > IMPMAXLINE) {
                rewind(f);
                char msg[128];
                snprintf(msg, sizeof msg, "line %ld of the import file is longer than %d characters", line,
                         static_cast<int>(IMPMAXLINE));
                impfail(msg, 0);
                return false;
            }
        }
        got = fread(block, 1, sizeof block, f);
    }
    rewind(f);
    return true;
}

}  // namespace

bool impfileok(FILE* f)
{
    if (!f) return true;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        impfail("the import file is not a regular file", 0);
        return false;
    }
    rewind(f);
    // Text has no NUL and few control characters other than the white space of line ends,
    // tabs and page breaks; the first block tells a binary file.
    unsigned char block[4096];
    size_t got = fread(block, 1, sizeof block, f);
    // Some programs pad a text file with NULs at its end: a run of NULs and line ends that ends
    // the file within the first block is no data, and the readers stop at its first NUL.
    size_t text = got;
    if (got < sizeof block) {
        while (text > 0 && (block[text - 1] == 0 || block[text - 1] == '\n' || block[text - 1] == '\r')) --text;
        while (text < got && block[text] != 0) ++text;
    }
    size_t control = 0;
    for (size_t i = 0; i < text; ++i) {
        const unsigned char c = block[i];
        if (c == 0) {
            rewind(f);
            impfail("the import file holds binary data, not text", 0);
            return false;
        }
        if ((c < 0x20 && !strchr("\t\n\r\f\v\x1a", c)) || c == 0x7f) ++control;
    }
    // A file of nothing but NULs and line ends holds no text at all.
    const bool nothing = text == 0 && got > 0 && memchr(block, 0, got) != nullptr;
    if (nothing || control * 10 > text) {
        rewind(f);
        impfail("the import file holds binary data, not text", 0);
        return false;
    }
    // Every line within the bound, so that no reader holds an endless line. The quick pass
    // measures the stretches between line feeds; a stretch within the bound holds only lines
    // within it. Only a longer one (a file with CR line ends alone, or a line over the bound)
    // needs the exact pass, which also names the line.
    size_t stretch = 0;
    bool exact = false;
    unsigned char rest[65536];
    for (const unsigned char* from = block; got > 0 && !exact; from = rest) {
        const unsigned char* p = from;
        const unsigned char* end = from + got;
        for (const void* q; (q = memchr(p, '\n', static_cast<size_t>(end - p))) != nullptr;) {
            const unsigned char* lf = static_cast<const unsigned char*>(q);
            if (stretch + static_cast<size_t>(lf - p) > IMPMAXLINE) exact = true;
            stretch = 0;
            p = lf + 1;
        }
        stretch += static_cast<size_t>(end - p);
        if (stretch > IMPMAXLINE) exact = true;
        got = fread(rest, 1, sizeof rest, f);
    }
    rewind(f);
    return !exact || linesbounded(f);
}

FILE* impwithoutbom(FILE* f)
{
    if (!f) return f;
    rewind(f);
    unsigned char head[3] = {0, 0, 0};
    const size_t got = fread(head, 1, sizeof head, f);
    if (got < 3 || head[0] != 0xEF || head[1] != 0xBB || head[2] != 0xBF) {
        rewind(f);
        return f;
    }
    FILE* copy = tmpfile();
    bool ok = copy != nullptr;
    unsigned char block[65536];
    for (size_t n; ok && (n = fread(block, 1, sizeof block, f)) > 0;) ok = fwrite(block, 1, n, copy) == n;
    ok = ok && !ferror(f) && fflush(copy) == 0;
    fclose(f);
    if (!ok) {
        if (copy) fclose(copy);
        ui().message("File open failed", "Message");
        return nullptr;
    }
    rewind(copy);
    return copy;
}

void impatline(long line) { heldline = line > 0 ? line : 0; }

long impline()
{
    if (heldline > 0) return heldline;
    FILE* f = impstream();
    if (!f) return 0;
    const long pos = ftell(f);
    if (pos <= 0) return 0;
    // The line that holds the last character read, its line end included: line ends counted
    // as xgets counts them (LF, CR, CR LF, LF CR). The count goes on from the last call, so
    // that asking line by line costs one pass over the file.
    if (f != counted.stream || pos < counted.bytes) counted = LineCount{f, 0, 1, 0};
    if (fseek(f, counted.bytes, SEEK_SET) != 0) return 0;
    for (; counted.bytes < pos; ++counted.bytes) {
        const int c = getc(f);
        if (c == EOF) break;
        if (c == '\n' || c == '\r') {
            const int prev = counted.prev;
            const bool pair = (c == '\n' && prev == '\r') || (c == '\r' && prev == '\n');
            if (!pair) ++counted.line;
            counted.prev = pair ? -1 : c;
        } else {
            counted.prev = c;
        }
    }
    fseek(f, pos, SEEK_SET);
    // A line end just read closes the line it ends.
    const bool atend = counted.prev == '\n' || counted.prev == '\r' || counted.prev == -1;
    return atend ? counted.line - 1 : counted.line;
}

void impmarkcell() { cellline = impline(); }

long impcellline() { return cellline; }

void impfail(const char* what, long line)
{
    if (failed) return;
    failed = true;
    if (line < 0) line = impline();
    char msg[512];
    if (line > 0)
        snprintf(msg, sizeof msg, "Import stopped: %s in line %ld of the import file", what ? what : "", line);
    else
        snprintf(msg, sizeof msg, "Import stopped: %s", what ? what : "");
    ui().message(msg, "Error");
}

bool impfailed() { return failed; }

void impstop() { failed = true; }

bool impcellbad(const double cell[3], const double angle[3], char* text, size_t size)
{
    static const char* const edge[] = {"cell edge a", "cell edge b", "cell edge c"};
    static const char* const ang[] = {"cell angle alpha", "cell angle beta", "cell angle gamma"};
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(cell[k])) return badvalue(cell[k], IMPMAXEDGE, edge[k], text, size);
        if (cell[k] <= 0.0) {
            snprintf(text, size, "%s = %g is not above 0", edge[k], cell[k]);
            return true;
        }
        if (cell[k] < IMPMINEDGE || cell[k] > IMPMAXEDGE) {
            snprintf(text, size, "%s = %g is outside any crystal", edge[k], cell[k]);
            return true;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(angle[k])) return badvalue(angle[k], 180.0, ang[k], text, size);
    if (!importcellreal(cell, angle)) {
        snprintf(text, size, "the cell angles %g %g %g form no cell", angle[0], angle[1], angle[2]);
        return true;
    }
    return false;
}

bool impatombad(const _atrec& a, char* text, size_t size)
{
    // Every atom of a large file passes: one sweep without branches clears it (a number not
    // within its bound, infinities and NaN included, fails |v| <= bound), and only an atom
    // that fails is gone through value by value for the message.
    {
        auto in = [](double v, double limit) { return fabs(v) <= limit; };
        bool ok = in(a.xyz[0], IMPMAXCOORD) & in(a.xyz[1], IMPMAXCOORD) & in(a.xyz[2], IMPMAXCOORD) &
                  in(a.tiso, IMPMAXTFAC) & in(a.vec[0], IMPMAXVEC) & in(a.vec[1], IMPMAXVEC) &
                  in(a.vec[2], IMPMAXVEC) & in(a.veclen, IMPMAXVEC * 10.0) & in(a.radius, IMPMAXCOORD);
        for (int k = 0; k < 6; ++k) ok &= in(a.taniso[k], IMPMAXTFAC);
        const int nsub = a.nsub < MAXSUB ? a.nsub : MAXSUB;
        for (int k = 0; k < nsub; ++k) ok &= in(a.sub[k].sof, IMPMAXOCC) & in(a.sub[k].charge, IMPMAXOCC);
        if (ok) return false;
    }
    // The name of the value is made only for the message of a bad one: every atom of a large
    // file passes this check.
    char what[64];
    auto bad = [&](double v, double limit, const char* field) {
        if (std::isfinite(v) && fabs(v) <= limit) return false;
        snprintf(what, sizeof what, "atom %.7s: %s", a.label, field);
        return badvalue(v, limit, what, text, size);
    };
    static const char* const axes[] = {"x", "y", "z"};
    static const char* const tf[] = {"temperature factor 11", "temperature factor 22", "temperature factor 33",
                                     "temperature factor 12", "temperature factor 13", "temperature factor 23"};
    static const char* const vec[] = {"vector x", "vector y", "vector z"};
    for (int k = 0; k < 3; ++k)
        if (bad(a.xyz[k], IMPMAXCOORD, axes[k])) return true;
    if (bad(a.tiso, IMPMAXTFAC, "isotropic temperature factor")) return true;
    for (int k = 0; k < 6; ++k)
        if (bad(a.taniso[k], IMPMAXTFAC, tf[k])) return true;
    for (int k = 0; k < 3; ++k)
        if (bad(a.vec[k], IMPMAXVEC, vec[k])) return true;
    if (bad(a.veclen, IMPMAXVEC * 10.0, "vector length")) return true;
    if (bad(a.radius, IMPMAXCOORD, "radius")) return true;
    const int nsub = a.nsub < MAXSUB ? a.nsub : MAXSUB;
    for (int k = 0; k < nsub; ++k) {
        if (bad(a.sub[k].sof, IMPMAXOCC, "occupancy")) return true;
        if (bad(a.sub[k].charge, IMPMAXOCC, "charge")) return true;
    }
    return false;
}

_atrec* tfacatom(const _aniso& rec, int matchmode)
{
    if (!inat[0] || bc.inatcnt <= 0) return nullptr;
    char label[sizeof rec.label];
    memcpy(label, rec.label, sizeof label);
    label[sizeof label - 1] = '\0';
    indexatoms();
    // The index gives the lowest atom of each key; an atom changed after it was indexed is
    // caught by checking the hit, and a miss is confirmed atom by atom (misses are rare and
    // each one is reported).
    for (int pass = 0; pass < 2; ++pass) {
        int hit = -1;
        size_t n = 0;
        if (matchmode == 0) {
            const auto it = labels.exact.find(labelkey(label, sizeof label));
            if (it != labels.exact.end()) hit = it->second;
        } else {
            auto it = labels.two.find(serialkey(label, 2, rec.atomno));
            n = 2;
            if (it == labels.two.end()) {
                it = labels.one.find(serialkey(label, 1, rec.atomno));
                n = 1;
                if (it == labels.one.end()) n = 0;
            }
            if (n) hit = it->second;
        }
        if (hit >= 0 && hit < bc.inatcnt && tfacmatch(inat[0][hit], label, matchmode, n, rec.atomno))
            return &inat[0][hit];
        if (hit < 0) break;
        labels.clear();
        indexatoms();
    }
    if (matchmode != 0) {
        for (size_t n = 2; n >= 1; --n)
            for (int i = 0; i < bc.inatcnt; ++i)
                if (tfacmatch(inat[0][i], label, 1, n, rec.atomno)) return &inat[0][i];
    } else {
        for (int i = 0; i < bc.inatcnt; ++i)
            if (tfacmatch(inat[0][i], label, 0, 0, 0)) return &inat[0][i];
    }
    return nullptr;
}

void closeimpfile()
{
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
}

int finishimport(int result)
{
    closeimpfile();
    setarrow();
    return failed ? 0 : result;
}

void initimport(int mode)
{
    _symm& s = symm[0];
    s.cell[0] = s.cell[1] = s.cell[2] = 1.0;
    s.cell[3] = s.cell[4] = s.cell[5] = 90.0 * wxgen.degrad;
    copystr(s.latlet, "P");
    s.latcode = LAT_P;
    s.acentric = 1;
    s.rhombax = 0;
    s.axsys = 0;
    s.uniqax = 0;
    s.symsrc = 0;
    s.symopt = SYMOPT_NONE;
    s.nsym = 0;
    bc.inatcnt = 0;
    isPDB = false;
    impbegin();
    if (mode != 0) s.symopt = SYMOPT_CUSTOM;
    if (mode > 1) {
        copystr(s.symline[0], "X,Y,Z; ");
        s.nsym = 1;
    }
}

int allocatom(int n)
{
    // An array with room for n, and for 20 more atoms than it holds, is kept: a reader that asks
    // again for every record of a count (GSAS NATOM lines) must not grow it by half each time.
    if (inat[0] && n >= 0 && bc.inatcap >= static_cast<long>(std::max(n, bc.inatcnt)) + 20) return 1;
    // A large array is written record by record from its start: on huge pages that costs one
    // page fault per 2 MiB instead of one per 4 KiB.
    void* p = bigmalgen(inat[0], sizeof(_atrec), bc.inatcap, n);
    if (!p) {
        ui().message("New allocation for input atoms failed", "Message");
        return 0;
    }
    inat[0] = static_cast<_atrec*>(p);
    return 1;
}

namespace {

// Notes an atom whose label gave it element z (0: none) while its type text names another, for
// impnametypes: "CA: Ca, type symbol C".
void notetypename(const char* atomlabel, int z, const char* typetext)
{
    if (!typetext[0]) return;
    const int zt = getelem(typetext);
    if (zt <= 0 || zt == z) return;
    if (typenames.count++ >= TYPENAMESSHOWN) return;
    std::string type(typetext);
    const size_t b = type.find_first_not_of(" \t");
    type = b == std::string::npos ? std::string() : type.substr(b, 16);
    type.erase(type.find_last_not_of(" \t\r\n") + 1);
    std::string entry(atomlabel, strnlen(atomlabel, sizeof(_atrec::label)));
    if (entry.empty()) entry = "(no label)";
    entry += ": " + (z > 0 ? elementsymbol(z) : std::string("no element")) + ", type symbol " + type;
    if (!typenames.first.empty()) typenames.first += "; ";
    typenames.first += entry;
}

// Notes an atom that has no type symbol and whose element z is the first letters of a label
// that goes on with letters right after them ("Wat" is W, "OW1" O), for impnametypes. Labels
// that are the symbol alone or go on with a digit or a sign ("O1", "Fe", "Ca1a") are not noted.
void notewordlabel(const char* label, int z)
{
    if (z <= 0 || !isalpha(static_cast<unsigned char>(label[0]))) return;
    const size_t n = elementsymbol(z).size();
    if (strnlen(label, n + 1) <= n || !isalpha(static_cast<unsigned char>(label[n]))) return;
    if (wordlabels.count++ >= TYPENAMESSHOWN) return;
    // "the label SiT1 goes on past the element symbol Si"; the message chooses the verb's number.
    std::string entry = "the label " + std::string(label, strnlen(label, 16)) + " goes on past the element symbol " +
                        elementsymbol(z);
    if (!wordlabels.first.empty()) wordlabels.first += "; ";
    wordlabels.first += entry;
}

// The element symbol of an atom whose label and type text name no element: the label's
// leading letters, so that the atom can still be shown and written, else "X".
void fallbacksymbol(char* dst, size_t size, const char* label)
{
    char sym[3] = "";
    int n = 0;
    while (n < 2 && isalpha(static_cast<unsigned char>(label[n]))) {
        sym[n] = label[n];
        ++n;
    }
    sym[n] = '\0';
    copystr(dst, size, n ? sym : "X");
}

}  // namespace

int addat(const _impat& atom, const char* label, const char* typetext)
{
    if (!label) label = "";
    if (!typetext) typetext = "";
    const bool nooccupancyhere = nextnooccupancy;
    nextnooccupancy = false;
    if (failed) return 0;
    // How many atoms so far: the readers do not know how many are to come.
    if (impwork && impwork->due()) impwork->ask(bc.inatcnt, 0.0);
    {
        char why[160];
        if (impatombad(atom.at, why, sizeof why)) {
            impfail(why);
            return 0;
        }
    }
    if (bc.inatcnt >= bc.inatcap || !inat[0]) {
        // Grow by 20 records beyond the current capacity.
        if (!allocatom(0)) return 0;
    }
    // The record is completed in its place in the array: one copy of it, not three.
    _atrec& a = inat[0][bc.inatcnt];
    a = atom.at;
    _subat& s0 = a.sub[0];
    if (a.itype <= 0 || s0.elem[0] == '\0') {
        int z = getelem(label);
        char found[3] = "";
        if (z > 0) copystr(found, bc.elsym);
        if (wxgen.imptypesrc == 1 && typetext[0] != '\0') {
            // The type text wins when it names an element.
            const int zt = getelem(typetext);
            if (zt > 0) {
                z = zt;
                copystr(found, bc.elsym);
            }
        }
        // A type number the reader gave (a type column) names the element: a label or type
        // text that names another one, or none ("B_1" of type 8), does not give the occupant
        // another element than its site's, which the layouts that write element symbols write.
        if (a.itype >= 1 && a.itype <= NELEM) copystr(found, elementsymbol(a.itype).c_str());
        if (a.itype <= 0) {
            if (wxgen.imptypesrc != 1) notetypename(a.label, z, typetext);
            // No type symbol: none given, the label itself (the CIF reader's stand-in), or a
            // text that names no element.
            if (!typetext[0] || strcmp(typetext, label) == 0 || getelem(typetext) <= 0) {
                ++notypesymbol;
                notewordlabel(label, z);
            }
            a.itype = z;
        }
        if (s0.elem[0] == '\0') {
            if (found[0]) copystr(s0.elem, found);
            else fallbacksymbol(s0.elem, sizeof s0.elem, label[0] ? label : a.label);
        }
    }
    // Every site has at least one occupant.
    if (a.nsub < 1) {
        a.nsub = 1;
        if (s0.sof == 0.0) s0.sof = 1.0;
        if (s0.label[0] == '\0') copystr(s0.label, a.label);
    }
    if (a.nsub > MAXSUB) a.nsub = MAXSUB;
    s0.itype = a.itype;
    s0.iorig = bc.inatcnt + 1;
    if (nooccupancyhere) nooccupancy.push_back(s0.iorig);
    ++bc.inatcnt;
    return 1;
}

const ImpTypeNames& imptypenames() { return typenames; }

void impnametypes()
{
    const ImpTypeNames& w = wordlabels;
    if (w.count > 0) {
        // The count is of every atom without a type symbol; the labels named are those that go
        // on past their element, which may be fewer.
        const int n = std::max(notypesymbol, w.count);
        std::string msg = n == 1 ? "1 atom has no type symbol, and its element is taken from the first letters of "
                                   "its label"
                                 : std::to_string(n) +
                                       " atoms have no type symbols, and their elements are taken from the first "
                                       "letters of their labels";
        if (w.count == n) msg += ": ";
        else if (w.count == 1) msg += "; 1 label goes on past its element symbol: ";
        else msg += "; " + std::to_string(w.count) + " labels go on past their element symbols: ";
        msg += w.first;
        if (w.count > TYPENAMESSHOWN) msg += "; and " + std::to_string(w.count - TYPENAMESSHOWN) + " more";
        ui().message(msg.c_str(), "Message");
    }
    const ImpTypeNames& t = typenames;
    if (t.count <= 0) return;
    std::string msg = t.count == 1 ? "The label of 1 atom names another element than its type symbol in the file, or none ("
                                   : "The labels of " + std::to_string(t.count) +
                                         " atoms name other elements than their type symbols in the file, or none (";
    msg += t.first;
    if (t.count > TYPENAMESSHOWN) msg += "; and " + std::to_string(t.count - TYPENAMESSHOWN) + " more";
    msg += t.count == 1 ? ") - the label gives the element" : ") - the labels give the elements";
    msg += "; the import option \"Atom type numbers from: Type\" takes the type symbols instead";
    ui().message(msg.c_str(), "Message");
}

void impnooccupancy() { nextnooccupancy = true; }

void addxyz(const char* line)
{
    if (!line) line = "";
    char text[SYMLINELEN];
    if (strlen(line) < sizeof text) {
        copystr(text, line);
    } else {
        // Blanks carry no meaning in an operator; a line that fits only without them keeps its
        // meaning, one that does not fit at all would be a different operator and is refused.
        // A line that does not fit even so is read whole, up to a length no real line reaches
        // (decimal translations such as 0.666667 are long): an operator that parses, its
        // translations the nearest twelfths, is kept in the shortest form of its operation.
        char whole[IMPMAXSYMLINE + 1];
        size_t n = 0;
        bool fits = true;
        for (const char* p = line; *p && fits; ++p) {
            if (isspace(static_cast<unsigned char>(*p))) continue;
            if (n + 1 >= sizeof whole) fits = false;
            else whole[n++] = *p;
        }
        whole[n] = '\0';
        T_RTMx m;
        const char* xyz = fits && OpSet::parse(whole, m) ? RTMx2XYZ(&m) : nullptr;
        if (n < sizeof text) {
            copystr(text, whole);
        } else if (xyz && strlen(xyz) < sizeof text) {
            copystr(text, xyz);
            for (char* p = text; *p; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
        } else {
            char msg[320];
            snprintf(msg, sizeof msg, "Symmetry operator too long - ignored: %.256s", line);
            ui().message(msg, "Message");
            return;
        }
    }
    // A repeat of a line already held counts once; lines past the limit are counted, and
    // said once by the end of the import.
    const int saved = bc.irec;
    bc.irec = 0;
    addsymline(text);
    bc.irec = saved;
}

namespace {

// The values of a temperature-factor record are fit to hand on; otherwise the import fails.
bool tfacvaluesok(const _aniso& rec)
{
    static const char* const names[] = {"11", "22", "33", "12", "13", "23"};
    for (int k = 0; k < 6; ++k) {
        // The message is made only for a bad value: every row of a large file passes.
        if (std::isfinite(rec.val[k]) && fabs(rec.val[k]) <= IMPMAXTFAC) continue;
        char what[64], why[160];
        snprintf(what, sizeof what, "temperature factor %s of atom %.7s", names[k], rec.label);
        if (badvalue(rec.val[k], IMPMAXTFAC, what, why, sizeof why)) {
            impfail(why);
            return false;
        }
    }
    return true;
}

void settfac(_atrec* found, const _aniso& rec, int form)
{
    found->itf = form;
    if (form == 7 || form == 10) found->tiso = rec.val[0];
    for (int k = 0; k < 6; ++k) found->taniso[k] = rec.val[k];
}

}  // namespace

void addtfacat(_aniso rec, int form, int index)
{
    if (failed || index < 0 || index >= bc.inatcnt || !inat[0]) return;
    rec.label[sizeof rec.label - 1] = '\0';
    if (tfacvaluesok(rec)) settfac(&inat[0][index], rec, form);
}

void addtfac(_aniso rec, int form, int matchmode, int& unused)
{
    (void)unused;
    if (failed) return;
    rec.label[sizeof rec.label - 1] = '\0';
    if (!tfacvaluesok(rec)) return;
    _atrec* found = tfacatom(rec, matchmode);
    if (!found) {
        ui().message("Temperature factor atom label not identified", "Message");
        return;
    }
    settfac(found, rec, form);
}

void addvec(int store, _vector vec, int index)
{
    if (failed || index < 0 || index >= bc.inatcnt || !inat[0]) return;
    _atrec& a = inat[0][index];
    if (store != 0) {
        char what[64], why[160];
        const double v[4] = {vec.x, vec.y, vec.z, vec.len};
        static const char* const names[] = {"vector x", "vector y", "vector z", "vector length"};
        for (int k = 0; k < 4; ++k) {
            const double limit = k < 3 ? IMPMAXVEC : IMPMAXVEC * 10.0;
            if (std::isfinite(v[k]) && fabs(v[k]) <= limit) continue;
            snprintf(what, sizeof what, "atom %.7s: %s", a.label, names[k]);
            if (badvalue(v[k], limit, what, why, sizeof why)) {
                impfail(why);
                return;
            }
        }
    }
    a.ivec = vec.flag;
    if (store != 0) {
        a.vec[0] = vec.x;
        a.vec[1] = vec.y;
        a.vec[2] = vec.z;
        a.veclen = vec.len;
    }
}

void completecell(_lsymm& s)
{
    const double tol = 0.0001;
    double* c = s.cell;
    double* g = s.angle;
    switch (s.crsys) {
    case 2:
        s.uniqax = 0;
        if (fabs(g[0] - 90.0) > tol) {
            g[1] = g[0];
            g[0] = 90.0;
            s.uniqax = 1;
        } else if (fabs(g[2] - 90.0) > tol) {
            g[1] = g[2];
            g[2] = 90.0;
            s.uniqax = 2;
        }
        break;
    case 4:
        c[1] = c[0];
        if (s.rhombcode != 0) {
            c[2] = c[0];
            g[1] = g[2] = g[0];
        } else {
            g[2] = 120.0;
        }
        break;
    case 5:
        c[1] = c[0];
        break;
    case 6:
        c[1] = c[0];
        g[2] = 120.0;
        break;
    case 7:
        c[1] = c[2] = c[0];
        break;
    default:
        break;
    }
}

void corrvec()
{
    // The metric tensor of the input cell.
    const double* c = symm[0].cell;
    const double g[3][3] = {
        {c[0] * c[0], c[0] * c[1] * cos(c[5]), c[0] * c[2] * cos(c[4])},
        {c[0] * c[1] * cos(c[5]), c[1] * c[1], c[1] * c[2] * cos(c[3])},
        {c[0] * c[2] * cos(c[4]), c[1] * c[2] * cos(c[3]), c[2] * c[2]},
    };
    for (int n = 0; n < bc.inatcnt; ++n) {
        _atrec& a = inat[0][n];
        double s = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += a.vec[i] * g[i][j] * a.vec[j];
        a.veclen = fabs(s) > 0.0002 ? sqrt(fabs(s)) : s;
    }
}

void siteocc()
{
    if (bc.inatcnt < 1 || !inat[0]) return;
    const int saveirec = bc.irec;
    bc.irec = 0;
    bc.liston = 0;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    bc.liston = 1;
    bc.irec = saveirec;

    // The general multiplicity: the distinct operations of the group, so that a file whose
    // operator lines already hold the centring or the inversion is not counted twice.
    const double f = grouporder(symm[0]);
    std::vector<GroupOp> ops;
    for (int n = 0; n < bc.inatcnt; ++n) {
        _atrec& a = inat[0][n];
        int m = a.npos;
        // A site the filling does not reach (a coordinate far outside the cell) still has its
        // positions, counted from the group as the writers count them.
        if (m <= 0 && symm[0].matok) {
            if (ops.empty()) ops = groupops(symm[0]);
            m = siteimages(ops, symm[0], a.xyz);
        }
        for (int k = 0; k < a.nsub && k < MAXSUB; ++k) {
            // The file gave this one no occupancy: it is whole, not a fraction of the group.
            if (std::binary_search(nooccupancy.begin(), nooccupancy.end(), a.sub[k].iorig)) continue;
            a.sub[k].sof = m > 0 ? a.sub[k].sof * f / m : a.sub[k].sof * f;
        }
    }
}

bool testtag(const char* command)
{
    for (int i = 0; i < bc.nshxign && i < MAXSHXIGN; ++i)
        if (strnicmp(bc.shxign[i], command, 4) == 0) return true;
    return false;
}

void addtag(const char* command)
{
    if (bc.nshxign >= MAXSHXIGN) {
        toomany(MAXSHXIGN, "SHELX commands to ignore");
        return;
    }
    char word[5];
    copystr(word, command);
    copystr(bc.shxign[bc.nshxign], word);
    ++bc.nshxign;
}

void setPDB() { isPDB = true; }

bool add2list(const char* name, int number)
{
    // Data set n lives in slot n - 1, so all 100 slots hold data sets.
    const int limit = bc.maxdset > 0 && bc.maxdset <= MAXDSET ? bc.maxdset : MAXDSET;
    if (number < 1) return false;
    if (number > limit) {
        ui().message("More than 100 data sets: remainder ignored", "Message");
        return false;
    }
    copystr(wxgen.xdatnam[number - 1], name);
    wxgen.nxdat = number;
    return true;
}

const char* getxdatnam(int number)
{
    if (number < 1 || number > MAXDSET) return "";
    return wxgen.xdatnam[number - 1];
}

void hexrsymbol(char* hm, size_t size)
{
    if (!hm || size == 0) return;
    const char* p = hm;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != 'H' && *p != 'h') return;
    ++p;
    // The rest of the symbol without blanks names one of the seven groups of lattice R.
    char bare[16];
    size_t n = 0;
    for (const char* q = p; *q; ++q) {
        if (*q == ' ' || *q == '\t') continue;
        if (n + 1 >= sizeof bare) return;
        bare[n++] = static_cast<char>(tolower(static_cast<unsigned char>(*q)));
    }
    bare[n] = '\0';
    static const char* const groups[] = {"3", "-3", "32", "3m", "3c", "-3m", "-3c"};
    bool known = false;
    for (const char* g : groups) known = known || strcmp(bare, g) == 0;
    if (!known) return;
    char rest[40];
    copystr(rest, p);
    trim(rest, true, true, false, static_cast<int>(sizeof rest));
    char out[48];
    const int len = snprintf(out, sizeof out, "R %s:H", rest);
    // A name that does not fit would be another symbol: the text stays as it was.
    if (len < 0 || static_cast<size_t>(len) >= size) return;
    copystr(hm, size, out);
}

bool invertmx(double m[3][3])
{
    double a[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[3 * i + j] = m[i][j];
    const double det = invert3(a);
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (double v : a)
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[3 * i + j];
    return true;
}

void imptform(double, double, double, double) {}
int getimolec() { return 0; }
int allocconn(int) { return 0; }
void setibc(int, int, int) {}
void addpdb(const _pdbat&) {}
