// The common frame of the export writers: writer table, safe output file, shared rules.
#include "files/exportframe.h"

#include "files/exportopts.h"
#include "files/exportsymbol.h"   // exportsgname, exportsymbol
#include "files/importback.h"     // impatombad, impcellbad
#include "framework/angles.h"      // todegrees
#include "framework/bigblock.h"    // bigfree
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // elementsymbol, getelem, occupantelement
#include "framework/nozero.h"     // vformatnum, snprintfnum
#include "framework/progconst.h"   // NELEM
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "structure/tempfac.h"     // itfheada, tfanisotropic
#include "structure/unitcell.h"
#include "symmetry/assignsym.h"    // setsymp1
#include "symmetry/crystalrec.h"
#include "symmetry/sgnametab.h"     // TabSgName
#include "symmetry/sgtypes.h"     // T_RTMx
#include "symmetry/symbolshow.h"   // tablegroupname
#include "symmetry/symcon.h"
#include "symmetry/opset.h"
#include "symmetry/symxyz.h"      // RTMx2XYZ
#include "symmetry/xyz2space.h"   // linesgroup, checklines, linesformgroup, forgetsymmetry

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

const ExportFormat exportformats[] = {
    {EXP_FREEFORM, "writeinp", "Write a Free-Form data file", "Free-Form (.inp) files", "inp", false, true, false},
    {EXP_SHELX, "wshelx", "Write a SHELX (.ins) File", "SHELX (.ins) Files", "ins", true, true, true},
    {EXP_CIF, "wcif", "Write a CIF File", "CIF Files", "cif", true, true, false},
    {EXP_DBWS, "wlhpm(1)", "Write a DBWS File", "DBWS files", "dbw", true, true, true},
    {EXP_LHPM, "wlhpm(0)", "Write a LHPM File", "LHPM files", "lhp", true, true, true},
    {EXP_RETRIEVE, "wretrieve", "Write an ICSD (RETRIEVE) File", "ICSD (RETRIEVE) File", "ret", true, true, false},
    {EXP_CANSND, "wcansnd", "Write an ICSD CANSND File", "ICSD CANSND Files", "cry", false, true, false},
    {EXP_CAOS, "wcaos", "Write an ICSD (Original) File", "ICSD (Original) Files", "cry", true, true, false},
    {EXP_ORTEP, "wortep", "Write an ORTEP File", "ORTEP Files", "ort", false, false, false},
    {EXP_RIETAN, "wrietan", "Write a RIETAN File", "RIETAN Files", "xyz", true, false, true},
    {EXP_GSAS, "wgsas", "Write a GSAS File", "GSAS Files", "exp", true, true, true},
    {EXP_FULLPROF, "wfullp", "Write a FULLPROF File", "FULLPROF Files", "pcr", true, false, true},
    {EXP_ZORVIK, "wzorvik", "Write a Zorvik QUARN (.inp) File", "Zorvik QUARN (.inp) Files", "inp", false, false, false},
};

const int nexportformats = static_cast<int>(sizeof exportformats / sizeof exportformats[0]);

void (*exportsetvals)() = nullptr;

const ExportFormat* findexport(int fmt)
{
    for (int i = 0; i < nexportformats; ++i)
        if (exportformats[i].fmt == fmt) return &exportformats[i];
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The output file.

namespace {

void say(const char* text) { ui().message(text, "Message"); }

}  // namespace

ExportFile::~ExportFile() { discard(); }

void ExportFile::discard()
{
    file_.discard();
    fp_ = nullptr;
}

bool exportfit()
{
    const _symm& rec = exportrec();
    char why[200];
    const double angles[3] = {exportdegrees(rec.cell[3]), exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5])};
    bool bad = !rec.cartflag && impcellbad(rec.cell, angles, why, sizeof why);
    const _atrec* atoms = exportatoms();
    for (int i = 0, n = exportatomcount(); i < n && !bad && atoms; ++i) bad = impatombad(atoms[i], why, sizeof why);
    if (!bad) return exportlinesformgroup();
    char text[320];
    snprintf(text, sizeof text, "Export stopped: %s; no file is written that its reader would refuse", why);
    ui().message(text, "Error");
    return false;
}

bool exportlinesformgroup()
{
    // Lines that form no group (a line that does not parse, lines that close into none or
    // lack operations of their group) give each reader another crystal; only the native file
    // keeps them as they are.
    const _symm& rec = exportrec();
    if (rec.nsym <= 0) return true;
    LinesCheck lc;
    checklines(rec, lc);
    if (lc.kind != LINES_NOGROUP) return true;
    char text[320];
    snprintf(text, sizeof text, "The structure's %s - nothing is written", lc.why);
    ui().message(text, "Error");
    return false;
}

bool ExportFile::open(int fmt)
{
    const ExportFormat* ef = findexport(fmt);
    if (!ef) return false;
    char name[32];
    snprintf(name, sizeof name, "untitled.%s", ef->ext);
    char upper[8];
    copystr(upper, ef->ext);
    for (char* p = upper; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    char filter[160];
    snprintf(filter, sizeof filter, "%s (*.%s)|*.%s;*.%s", ef->typname, ef->ext, ef->ext, upper);

    UiFileRequest req;
    req.title = ef->title;
    req.dir = wxgen.lastdir;
    req.name = name;
    req.ext = ef->ext;
    req.filter = filter;
    req.save = true;
    // A buffer larger than the path field, so that a path too long for it is refused
    // rather than cut to another file's name.
    char chosen[sizeof path_ + 2] = "";
    if (!ui().chooseFile(req, chosen, sizeof chosen)) return false;
    return openpath(chosen);
}

bool ExportFile::openpath(const char* path)
{
    discard();
    path_[0] = '\0';
    if (!path || !*path || strlen(path) >= sizeof path_) {
        say("File open failed");
        return false;
    }
    copystr(path_, path);
    // Through links as an open for writing would follow them, but not one another user
    // placed in a shared folder (the message names it).
    std::string why;
    if (!file_.open(path_, why)) {
        say(why.empty() ? "File open failed" : why.c_str());
        return false;
    }
    fp_ = file_.fp();
    return true;
}

void ExportFile::print(const char* format, ...)
{
    if (!fp_) return;
    va_list ap;
    va_start(ap, format);
    const std::string text = vformatnum(format, ap);   // no negative zero
    va_end(ap);
    fwrite(text.data(), 1, text.size(), fp_);
}

void ExportFile::put(const char* text)
{
    if (fp_ && text) fputs(text, fp_);
}

namespace {
long filesput = 0;   // files put in place by finish()
}  // namespace

bool ExportFile::finish()
{
    if (!fp_) return false;
    fp_ = nullptr;
    if (!file_.commit()) {
        say(file_.failtext("File write failed").c_str());
        return false;
    }
    ++filesput;
    return true;
}

long exportfileswritten() { return filesput; }

// ---------------------------------------------------------------------------------------
// The current structure.

int exportrecno() { return bc.irec == 1 ? 1 : 0; }

_symm& exportrec() { return symm[exportrecno()]; }

_atrec* exportatoms() { return inat[exportrecno()]; }

int exportatomcount()
{
    const int r = exportrecno();
    if (!inat[r]) return 0;
    int n = r == 0 ? bc.inatcnt : bc.newcnt;
    const int cap = r == 0 ? bc.inatcap : bc.newcap;
    if (n > cap) n = cap;
    return n < 0 ? 0 : n;
}

bool exportvacancy(const _subat& s) { return occupantelement(s).empty(); }

std::vector<int> exportoccupants(const _atrec& at)
{
    std::vector<int> out;
    const int nsub = at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
    if (bc.expsingle && nsub == 0) out.push_back(0);
    for (int k = 0; k < nsub; ++k) {
        if (exportvacancy(at.sub[k])) continue;
        out.push_back(k);
        if (bc.expsingle) break;
    }
    return out;
}

int exportentries(const _atrec& at) { return static_cast<int>(exportoccupants(at).size()); }

int exportentrycount()
{
    const _atrec* a = exportatoms();
    const int n = exportatomcount();
    int total = 0;
    for (int i = 0; i < n; ++i) total += exportentries(a[i]);
    return total;
}

namespace {

// An occupancy the one-line-per-site readers give back: 1.
bool whole(double sof) { return std::fabs(sof - 1.0) <= 1e-6; }

int occupantcount(const _atrec& at) { return at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub); }

// Whether every occupant of the site is a whole one of an element.
bool allwhole(const _atrec& at)
{
    const int n = occupantcount(at);
    for (int k = 0; k < n; ++k)
        if (exportvacancy(at.sub[k]) || !whole(at.sub[k].sof)) return false;
    return true;
}

int occupanttype(const _subat& s)
{
    if (s.itype >= 1 && s.itype <= NELEM) return s.itype;
    const int z = getelem(occupantelement(s).c_str());
    return z > 0 ? z : 0;
}

}  // namespace

std::vector<AtomEntry> exportatomentries()
{
    std::vector<AtomEntry> out;
    const _atrec* a = exportatoms();
    const int n = exportatomcount();
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out.push_back({i, -1});
        if (bc.expsingle || !allwhole(a[i])) continue;
        for (int k = 1, m = occupantcount(a[i]); k < m; ++k) out.push_back({i, k});
    }
    return out;
}

int exportentrytype(const AtomEntry& e)
{
    const _atrec& at = exportatoms()[e.atom];
    if (e.occupant >= 0) return occupanttype(at.sub[e.occupant]);
    if (at.itype >= 1 && at.itype <= NELEM) return at.itype;
    return occupantcount(at) > 0 ? occupanttype(at.sub[0]) : 0;
}

std::string exportentrylabel(const AtomEntry& e)
{
    const _atrec& at = exportatoms()[e.atom];
    if (e.occupant >= 0) {
        const char* p = at.sub[e.occupant].label;
        return std::string(p, strnlen(p, sizeof at.sub[e.occupant].label));
    }
    return std::string(at.label, strnlen(at.label, sizeof at.label));
}

bool exportsitesheld(const char* layout)
{
    const _atrec* a = exportatoms();
    const int n = exportatomcount();
    // The first sites named in full; a structure of many such sites is not listed to the end.
    const int shown = 8;
    std::string list;
    int lost = 0;
    for (int i = 0; i < n; ++i) {
        const _atrec& at = a[i];
        const int m = occupantcount(at);
        if (m == 0) continue;
        // With "Remove multiple occupancies" on, the further occupants are left out by choice:
        // only the first one's occupancy counts.
        const int considered = bc.expsingle ? 1 : m;
        bool held = true;
        for (int k = 0; k < considered; ++k)
            if (exportvacancy(at.sub[k]) || !whole(at.sub[k].sof)) held = false;
        if (held) continue;
        if (lost++ >= shown) continue;
        std::string site = exportlabel(std::string(at.label, strnlen(at.label, sizeof at.label)).c_str());
        site += " (";
        for (int k = 0; k < m; ++k) {
            const _subat& s = at.sub[k];
            char occ[48];
            snprintf(occ, sizeof occ, " %.3f", s.sof);
            if (k) site += ", ";
            site += exportvacancy(s) ? std::string("vacancy") : occupantelement(s);
            site += occ;
        }
        std::string back = elementsymbol(exportentrytype({i, -1}));
        if (back.empty()) back = occupantelement(at.sub[0]);
        if (back.empty()) back = "?";
        site += ") as " + back + " 1.000";
        if (!list.empty()) list += "; ";
        list += site;
    }
    if (lost == 0) return true;
    if (lost > shown) list += "; and " + std::to_string(lost - shown) + " more";
    std::string q = "The ";
    q += layout;
    q += " file gives each site one element at occupancy 1, so these sites read back otherwise: ";
    q += list;
    q += " - do you want to write the file all the same?";
    return ui().ask(q.c_str(), "", UI_BTN_YES_NO) == UI_YES;
}

bool exportoneword(const std::string& text, const char* atom, const char* what, const char* layout)
{
    bool inner = false;
    const size_t b = text.find_first_not_of(" ");
    if (b != std::string::npos) {
        const size_t e = text.find_last_not_of(" ");
        for (size_t k = b; k <= e && !inner; ++k) inner = isspace(static_cast<unsigned char>(text[k])) != 0;
    }
    for (char c : text)
        if (c == '\n' || c == '\r' || c == '\t') inner = true;
    if (!inner) return true;
    char msg[320];
    snprintf(msg, sizeof msg,
             "Atom %.8s: the %s \"%.40s\" holds a blank, and the %s file reads it as one word of its line; nothing is "
             "written",
             atom ? atom : "", what, text.c_str(), layout);
    for (char* p = msg; *p; ++p)
        if (*p == '\n' || *p == '\r' || *p == '\t') *p = ' ';
    ui().message(msg, "Error");
    return false;
}

bool exportfactorsfit(const double* v, int n, const _atrec& at, const char* layout)
{
    for (int k = 0; k < n; ++k) {
        if (std::isfinite(v[k]) && std::fabs(v[k]) <= IMPMAXTFAC) continue;
        char msg[320];
        snprintf(msg, sizeof msg,
                 "Atom %.8s: the temperature factor %g, as the %s file gives it, is beyond what its reader takes "
                 "(%g); nothing is written",
                 exportlabel(at.label), v[k], layout, IMPMAXTFAC);
        ui().message(msg, "Error");
        return false;
    }
    return true;
}

std::string exportlabelword(const char* label, const char* also)
{
    std::string t = exportlabel(label);
    const size_t b = t.find_first_not_of(" \t\r\n");
    t = t.substr(b == std::string::npos ? 0 : b);
    t.erase(t.find_last_not_of(" \t\r\n") + 1);
    for (char& c : t)
        if (isspace(static_cast<unsigned char>(c)) || (c != '\0' && also && strchr(also, c))) c = '_';
    return t.empty() ? "*" : t;
}

bool exportelementwords(const char* layout, const std::function<std::string(const _subat&)>& elem)
{
    const _atrec* atoms = exportatoms();
    const int n = exportatomcount();
    for (int i = 0; i < n; ++i)
        for (int k : exportoccupants(atoms[i])) {
            const std::string label(atoms[i].sub[k].label, strnlen(atoms[i].sub[k].label, sizeof atoms[i].sub[k].label));
            if (!exportoneword(elem(atoms[i].sub[k]), label.c_str(), "type symbol", layout)) return false;
        }
    return true;
}

const char* exportlabel(const char* label)
{
    if (!label) return "*";
    for (const char* p = label; *p; ++p)
        if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') return label;
    return "*";
}

double exportdegrees(double rad) { return todegrees(rad); }

namespace {

// The number of distinct places among the atoms, each coordinate rounded to d decimals.
size_t distinctplaces(const _atrec* atoms, int n, int d)
{
    const double scale = std::pow(10.0, d);
    std::vector<std::array<double, 3>> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) p[i][k] = std::nearbyint(atoms[i].xyz[k] * scale);
    std::sort(p.begin(), p.end());
    return static_cast<size_t>(std::unique(p.begin(), p.end()) - p.begin());
}

}  // namespace

int exportcoorddecimals(int setting, const _atrec* atoms, int n)
{
    const int LEAST = 4, DIGITS = 15;   // DIGITS: DBL_DIG, the significant digits a double carries
    double top = 0.0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            if (std::isfinite(atoms[i].xyz[k])) top = std::max(top, std::fabs(atoms[i].xyz[k]));
    const int whole = top < 1.0 ? 0 : static_cast<int>(std::floor(std::log10(top))) + 1;
    const int most = std::max(0, DIGITS - whole);
    int d = std::min(std::max(setting, LEAST), most);
    if (n < 2 || !atoms) return d;
    // Places that differ only past what a double carries are one place.
    const size_t places = distinctplaces(atoms, n, most);
    while (d < most && distinctplaces(atoms, n, d) < places) ++d;
    return d;
}

int exportvaluedecimals(double v, int least, int most)
{
    if (!std::isfinite(v)) return most;
    for (int d = least; d < most; ++d) {
        const double scale = std::pow(10.0, d);
        if (std::fabs(std::round(v * scale) / scale - v) < 1e-12) return d;
    }
    return most;
}

bool exportfield(char* text, size_t size, double v, int width, int dec, bool blank)
{
    if (!std::isfinite(v) || width < 1 || size < static_cast<size_t>(width) + 1) return false;
    for (int d = dec; d >= 0; --d) {
        const int n = snprintfnum(text, size, "%*.*f", width, d, v);
        if (n == width && (!blank || text[0] == ' ')) return true;
    }
    return false;
}

namespace {

bool anisoform(int itf) { return (itf >= 0 && itf <= 5) || itf == 8 || itf == 9; }
bool isoform(int itf) { return itf == 6 || itf == 7 || itf == 10; }

// The forms the atoms being exported carry.
struct AtomForms {
    bool aniso = false;   // some atom has anisotropic factors
    bool iso = false;     // some atom has isotropic factors
    bool anisou = false;  // the first anisotropic atom has them as U
};

AtomForms atomforms()
{
    AtomForms f;
    const _atrec* a = exportatoms();
    const int n = exportatomcount();
    for (int i = 0; i < n && !(f.aniso && f.iso); ++i) {
        if (anisoform(a[i].itf) && !f.aniso) {
            f.aniso = true;
            f.anisou = a[i].itf == 8 || a[i].itf == 9;
        }
        if (isoform(a[i].itf)) f.iso = true;
    }
    return f;
}

// The kinds the global temperature-factor kind of the native file names.
bool kindaniso(int k) { return k == 2 || k == 3 || k == 5 || k >= 6; }
bool kindiso(int k) { return k == 1 || k == 3 || k == 4 || k >= 6; }

}  // namespace

// The global kind is only set by the native file and stays from the last one read, so on its
// own it would drop the factors of an imported structure (kind 0) or of one read after
// another native file. The sections are wanted for the kinds the global names and for the
// forms the exported atoms have.
bool exportanisowanted()
{
    if (kindaniso(bc.intfkind) || atomforms().aniso) return bc.expconv != 2;
    return bc.expconv == 3;
}

bool exportisowanted()
{
    if (kindiso(bc.intfkind) || atomforms().iso) return bc.expconv != 3;
    return bc.expconv == 2;
}

bool exporttfwanted()
{
    if (bc.intfkind != 0) return true;
    const AtomForms f = atomforms();
    return f.aniso || f.iso;
}

bool exportheadu()
{
    if (!kindaniso(bc.intfkind)) {
        const AtomForms f = atomforms();
        if (f.aniso) {
            if (bc.expconv == 0) return f.anisou;
            if (bc.expconv == 1 || bc.expconv == 3) return bc.expaniso + 1 == 1;
            return false;
        }
    }
    return itfheada() == 1;
}

int exportmarker(const _atrec& at)
{
    if (at.tfflag == 1 || at.tfflag == 2) return at.tfflag;
    if (anisoform(at.itf)) return 2;
    if (isoform(at.itf)) return 1;
    return 0;
}

void exportcellcounts()
{
    // The positions are counted afresh for the atoms being exported: a unit cell left by an
    // earlier operation may belong to the other structure (or to the transformation's working
    // copy), and its counts would scale the occupancies wrongly.
    const int r = exportrecno();
    int count = exportatomcount();
    _atrec* a = exportatoms();
    if (count <= 0 || !a) return;
    for (int i = 0; i < count; ++i) a[i].npos = 0;
    const int liston = bc.liston;
    bc.liston = 0;
    ucarray();
    if (uc) unitcell(r, count, bc.uccnt);
    bc.liston = liston;
    // A site the filling does not reach (a coordinate far outside the cell, Cartesian input in
    // a nominal cell) still has its positions: counted from the group, so that its occupancy
    // is not written as 0.
    _symm& rec = exportrec();
    if (!rec.matok) return;
    std::vector<GroupOp> ops;
    for (int i = 0; i < count; ++i) {
        if (a[i].npos > 0) continue;
        if (ops.empty()) ops = groupops(rec);
        a[i].npos = siteimages(ops, rec, a[i].xyz);
    }
}

int exportmultiplicity(_symm& rec)
{
    if (!rec.matok && &rec == &exportrec() && !rec.cartflag) {
        rec.nmat = 0;
        symcon();
    }
    return grouporder(rec);
}

double exportoccupancy(const _atrec& at, const _subat& sub, int mult)
{
    return at.npos * sub.sof / (mult < 1 ? 1 : mult);
}

double exportwrap(double t)
{
    if (!std::isfinite(t)) return t;
    if (t > 0.99999) t -= std::ceil(t - 0.99999);
    if (t > 0.99999) t -= 1.0;   // rounding of the line above
    if (t < -0.00001) t += std::ceil(-0.00001 - t);
    if (t < -0.00001) t += 1.0;
    return t;
}

double exportrot(const _symm& rec, int k, int r, int c) { return rec.rotmx[k][c][r]; }

bool exportlongnumber(const char* line)
{
    int run = 0;
    for (const char* p = line; *p; ++p) {
        run = isdigit(static_cast<unsigned char>(*p)) ? run + 1 : 0;
        if (run > 2) return true;
    }
    return false;
}

std::vector<std::string> exportoplines(const _symm& rec, std::vector<int>* fromline)
{
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<std::string> rows;
    OpSet ops;
    if (fromline) fromline->clear();
    const int nsym = rec.nsym < 0 ? 0 : (rec.nsym > MAXSYMOP ? MAXSYMOP : rec.nsym);
    for (int k = 0; k < nsym; ++k) {
        // Semicolons read as blanks, as when the lines become matrices.
        char text[SYMLINELEN + 1];
        snprintf(text, sizeof text, "%s", rec.symline[k]);
        for (char* p = text; *p; ++p)
            if (*p == ';') *p = ' ';
        T_RTMx m;
        const bool parsed = OpSet::parse(text, m);
        // A line that repeats the operation of an earlier one (translations taken modulo
        // whole periods) adds nothing to the group: it gets no row of its own, so a list of
        // one operation written many times does not fill a reader's room.
        if (parsed && !ops.add(m)) continue;
        // A decimal translation (SHELX writes 0.5) is written with its fractions, and so is a
        // translation of long numbers (21474836471/2): a reader's field takes the line
        // with its translation in the cell.
        const char* xyz = parsed && (strchr(text, '.') || exportlongnumber(text)) ? RTMx2XYZ(&m) : nullptr;
        rows.push_back(lower(xyz ? std::string(xyz) : std::string(text)));
        if (fromline) fromline->push_back(k);
    }
    // Every structure has the identity, also one whose record holds no line.
    if (ops.empty()) {
        ops.add(OpSet::identity());
        rows.push_back("x,y,z");
        if (fromline) fromline->push_back(-1);
    }
    // The operations the record implies beside its lines (inversion images, centrings).
    OpSet seen = ops;
    for (const T_RTMx& e : ops.expanded(rec)) {
        if (!seen.add(e)) continue;
        if (const char* xyz = RTMx2XYZ(&e)) {
            rows.push_back(lower(xyz));
            if (fromline) fromline->push_back(-1);
        }
    }
    return rows;
}

bool exportclosed(_symm& rec, const char* layout)
{
    exportmultiplicity(rec);
    if (!rec.matok || linesformgroup(rec)) return true;
    char text[240];
    snprintf(text, sizeof text,
             "The operator lines of this structure do not form a group (some of its operations are missing); the %s "
             "file gives the occupancies against the group's order, so nothing is written",
             layout);
    ui().message(text, "Error");
    return false;
}

namespace {

// The symbol of the standard setting of space-group type n (its first row in the table).
std::string standardsymbol(int n)
{
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r) {
        if (r->Number != n) continue;
        std::string s = exportsgname(r->Labels, strlen(r->Labels) + 1, r->HallSymbol, strlen(r->HallSymbol) + 1, "", 1);
        for (char& c : s)
            if (c == '_') c = ' ';
        return s;
    }
    return std::to_string(n);
}

}  // namespace

bool exportownlines(const _symm& rec)
{
    if (rec.symopt == SYMOPT_CUSTOM) return true;
    if (rec.symopt == SYMOPT_SPACEGROUP || rec.nsym <= 0 || rec.sgnum > 0) return false;
    const auto blank = [](const char* s, size_t n) {
        for (size_t k = 0; k < n && s[k]; ++k)
            if (s[k] != ' ' && s[k] != '\t') return false;
        return true;
    };
    if (!blank(rec.hmsym, sizeof rec.hmsym) || !blank(rec.hallsym, sizeof rec.hallsym) ||
        !blank(rec.sgnumtxt, sizeof rec.sgnumtxt))
        return false;
    // Lines of the identity alone (with the centring and centre flag) say what no lines say.
    OpSet lines;
    return !OpSet::fromlines(rec, lines) || lines.expanded(rec).size() > 1;
}

bool exportlinesunnamed(const _symm& rec)
{
    if (rec.symopt == SYMOPT_CUSTOM || rec.nsym <= 0) return false;
    for (size_t k = 0; k < sizeof rec.hmsym && rec.hmsym[k]; ++k)
        if (rec.hmsym[k] != ' ' && rec.hmsym[k] != '\t') return false;
    if (!linesformgroup(rec)) return false;
    LinesGroup lg;
    return !linesgroup(rec, lg) || lg.hmsym[0] == '\0';
}

bool exportgroupsymbol(_symm& rec, const char* layout, std::string& symbol, ExportP1* p1)
{
    const std::string own(rec.hmsym, strnlen(rec.hmsym, sizeof rec.hmsym));
    // The symbol names the whole group; lines that are not closed (a listing short of some
    // operations) give another unit cell than the group the symbol names. The table's symbol of
    // the group, as every reader of these layouts takes it.
    symbol = exportsymbol(rec);
    // A record of operator lines, or one with lines but no symbol (a native file without its
    // symbol), is named by the group of its lines.
    const bool named = own.find_first_not_of(' ') != std::string::npos;
    if (rec.symopt != SYMOPT_CUSTOM && (named || rec.nsym <= 0)) return true;
    // A symbol that builds the very group of the lines names them, in a setting of the table or
    // not ("C 1", which the import made for lines of a centred triclinic cell).
    if (named && symbolnameslines(rec)) return true;
    exportmultiplicity(rec);
    // Lines that are not closed (short of some operations) form no group to name: the
    // record's own symbol is all the layout can say.
    if (rec.matok && !linesformgroup(rec) && named) return true;
    LinesGroup lg;
    if (linesgroup(rec, lg) && lg.hmsym[0] != '\0') {
        symbol = tablegroupname(lg);
        return true;
    }
    // Lines of a group in a setting no symbol names (P 3 in a cell of 60 degrees, a centred
    // P 1, axes turned): the group is named, and what the user can do.
    int type = lg.sgnum;
    if (type <= 0) {
        LinesCheck lc;
        checklines(rec, lc);
        if (lc.kind == LINES_GROUP) type = lc.type;
    }
    char text[640];
    // The offer needs atoms to fill the cell from (a structure without them has nothing to
    // write in P 1), and a cell of fractions.
    if (type > 0 && p1 && exportatomcount() > 0 && exportatoms() && !rec.cartflag) {
        const std::string name = standardsymbol(type);
        snprintf(text, sizeof text,
                 "The operator lines of this structure form space group %d (%s) in a setting that no symbol names, "
                 "and the %s file can hold only a symbol, which its readers take for the symbol's own setting: "
                 "another crystal. Export to CIF, which lists the operations, or transform the structure to the "
                 "standard setting of %s first.\n\nYes: write the structure in P 1, with every position of its "
                 "cell\nNo: write nothing",
                 type, name.c_str(), layout, name.c_str());
        if (ui().ask(text, "", UI_BTN_YES_NO) == UI_YES && p1->install()) {
            symbol = "P 1";
            return true;
        }
        symbol.clear();
        return false;
    }
    if (type > 0) {
        const std::string name = standardsymbol(type);
        snprintf(text, sizeof text,
                 "The operator lines of this structure form space group %d (%s) in a setting that no symbol names, "
                 "and the %s file can hold only a symbol, which its readers take for the symbol's own setting: "
                 "another crystal. Export to CIF, which lists the operations, or transform the structure to the "
                 "standard setting of %s first; nothing is written",
                 type, name.c_str(), layout, name.c_str());
    } else {
        snprintf(text, sizeof text,
                 "The %s file names the space group by its symbol alone, and the operator lines of this structure "
                 "form no space group of the tables; export to CIF, which lists the operations; nothing is written",
                 layout);
    }
    ui().message(text, "Error");
    symbol.clear();
    return false;
}

// ---------------------------------------------------------------------------------------
// The structure in P 1.

namespace {

// Whether the stored off-diagonal values of an anisotropic form are twice the tensor's.
bool crosstwice(int itf) { return itf == TF_BETA2 || itf == TF_BETA2B2 || itf == TF_B2 || itf == TF_U2; }

// Turns the anisotropic tensor t (11 22 33 12 13 23, in the form itf) by the rotation r of an
// operation x' = r x + s: T' = r T r^T. Every anisotropic form of the program is given on the
// crystal axes, and an operation mixes only axes of one length, so each turns so.
void turntensor(double t[6], int itf, const int r[3][3])
{
    const double f = crosstwice(itf) ? 0.5 : 1.0;
    const double m[3][3] = {{t[0], f * t[3], f * t[4]}, {f * t[3], t[1], f * t[5]}, {f * t[4], f * t[5], t[2]}};
    double o[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) s += r[i][k] * m[k][l] * r[j][l];
            o[i][j] = s;
        }
    t[0] = o[0][0];
    t[1] = o[1][1];
    t[2] = o[2][2];
    t[3] = o[0][1] / f;
    t[4] = o[0][2] / f;
    t[5] = o[1][2] / f;
}

// The operation of ops that takes x to the position p (modulo whole cells); null when none does.
const GroupOp* producing(const std::vector<GroupOp>& ops, const double x[3], const double p[3])
{
    for (const GroupOp& op : ops) {
        bool hit = true;
        for (int i = 0; i < 3 && hit; ++i) {
            double y = op.t[i];
            for (int j = 0; j < 3; ++j) y += op.rot[i][j] * x[j];
            const double d = y - p[i];
            hit = std::fabs(d - std::round(d)) < 1e-3;
        }
        if (hit) return &op;
    }
    return nullptr;
}

}  // namespace

bool ExportP1::install()
{
    if (on_) return true;
    const int r = exportrecno();
    _symm& rec = symm[r];
    const int count = exportatomcount();
    _atrec* atoms = exportatoms();
    if (!atoms || count <= 0 || rec.cartflag) return false;
    if (!rec.matok) {
        rec.nmat = 0;
        symcon();
    }
    if (!rec.matok) return false;
    // The cell is filled on a unit cell of its own; the model's is put back afterwards.
    uc_ = uc;
    uccnt_ = bc.uccnt;
    uccap_ = bc.uccap;
    uc = nullptr;
    bc.uccnt = 0;
    bc.uccap = 0;
    const int liston = bc.liston;
    bc.liston = 0;
    ucarray();
    int n = count;
    if (uc) unitcell(r, n, bc.uccnt);
    bc.liston = liston;
    const std::vector<GroupOp> ops = groupops(rec);
    const int filled = uc ? bc.uccnt : 0;
    cell_.reserve(static_cast<size_t>(filled > 0 ? filled : 0));
    for (int k = 0; k < filled; ++k) {
        const _ucat& p = uc[k];
        if (p.iatom < 1 || p.iatom > count) continue;
        const _atrec& src = atoms[p.iatom - 1];
        _atrec a = src;
        for (int j = 0; j < 3; ++j) a.xyz[j] = p.xyz[j];
        a.ivec = p.ivec;
        if (p.ivec) {
            for (int j = 0; j < 3; ++j) a.vec[j] = p.vec[j];
            a.veclen = p.veclen;
        }
        if (tfanisotropic(a.itf)) {
            if (const GroupOp* op = producing(ops, src.xyz, p.xyz)) turntensor(a.taniso, a.itf, op->rot);
        }
        a.npos = 1;
        cell_.push_back(a);
    }
    if (cell_.empty()) {
        // A cell the filling could not make is no P 1 structure: the model's cell is put back.
        bigfree(uc);
        uc = static_cast<_ucat*>(uc_);
        bc.uccnt = uccnt_;
        bc.uccap = uccap_;
        return false;
    }
    rec_ = r;
    atoms_ = atoms;
    count_ = r == 0 ? bc.inatcnt : bc.newcnt;
    cap_ = r == 0 ? bc.inatcap : bc.newcap;
    saved_ = new _symm(rec);
    on_ = true;
    inat[r] = cell_.data();
    const int cells = static_cast<int>(cell_.size());
    if (r == 0) {
        bc.inatcnt = cells;
        bc.inatcap = cells;
    } else {
        bc.newcnt = cells;
        bc.newcap = cells;
    }
    const int irec = bc.irec;
    bc.irec = r;
    setsymp1();
    copystr(rec.hmsym, "P 1");
    rec.p1flag = 0;   // chosen, not a fallback
    rec.nmat = 0;
    symcon();
    bc.irec = irec;
    return true;
}

ExportP1::~ExportP1()
{
    if (!on_) return;
    on_ = false;
    symm[rec_] = *saved_;
    delete saved_;
    saved_ = nullptr;
    inat[rec_] = atoms_;
    if (rec_ == 0) {
        bc.inatcnt = count_;
        bc.inatcap = cap_;
    } else {
        bc.newcnt = count_;
        bc.newcap = cap_;
    }
    bigfree(uc);
    uc = static_cast<_ucat*>(uc_);
    bc.uccnt = uccnt_;
    bc.uccap = uccap_;
}

// ---------------------------------------------------------------------------------------
// The export command.

bool doexport(int fmt, void (*writer)())
{
    const ExportFormat* ef = findexport(fmt);
    if (!ef || !writer) return false;
    wxgen.fmtno = fmt;
    const int which = exportoptions(ef->checksym);
    if (which < 0) return false;
    if (exportsetvals) exportsetvals();
    bc.irec = which;
    if (ef->refinement)
        say("Note you are exporting to a refinement program format.  Generally, Veldrix writes "
            "only symmetry, unit-cell and atomic-coordinate information.  Files, and even lines "
            "written by Veldrix, may need editing.");
    writer();
    // What the export asked the engine (a symbol it could not build) ends with it.
    forgetsymmetry();
    return true;
}
