// Reads a SHELX instruction file: title, cell, lattice type, symmetry operators, element names
// and atom lines with their free-variable codes, following '+' include files and asking about
// lines it cannot interpret.
#include "readers/qshelx.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/jobstate.h"    // bc.maxsym
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // mysscanf, strnicmp, toomany, trim
#include "framework/ui.h"
#include "framework/wxgen.h"       // imppath, degrad
#include "symmetry/crystalrec.h"
#include "framework/regularfile.h"   // openregular

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum {
    MAXINCLUDE = 4,    // include files open above the main file
    MAXINCLUDES = 100, // include files opened in one import, all levels together
    MAXFVAR = 100,     // free-variable values
    MAXSFAC = 20,      // element names
    MAXEXYZ = 10,      // EXYZ lines counted before the limit warning
    PHYSLEN = 127,     // characters of one physical line
    JOINLEN = 256,     // bytes of a word or name taken from an instruction
    MAXJOIN = 65536    // characters of an instruction joined over continuation lines
};

enum Command { C_END, C_CELL, C_FVAR, C_LATT, C_SYMM, C_FRAG, C_FEND, C_SFAC, C_EXYZ };

struct CommandWord {
    const char* word;
    unsigned len;   // characters compared, without regard to case
    Command cmd;
};

// Recognised in this order; anything else is an atom line or an unknown command.
const CommandWord commands[] = {
    {"HKLF", 4, C_END}, {"END", 3, C_END},   {"CELL", 4, C_CELL}, {"FVAR", 4, C_FVAR}, {"LATT", 4, C_LATT},
    {"SYMM", 4, C_SYMM}, {"FRAG", 4, C_FRAG}, {"FEND", 4, C_FEND}, {"SFAC", 4, C_SFAC}, {"EXYZ", 4, C_EXYZ},
};

struct LatticeNumber {
    const char* letter;
    int code;
};

// LATT magnitudes 1 to 7.
const LatticeNumber lattnumbers[7] = {
    {"P", LAT_P}, {"I", LAT_I}, {"R", LAT_R}, {"F", LAT_F}, {"A", LAT_A}, {"B", LAT_B}, {"C", LAT_C},
};

// Which file an open stream reads, whatever path named it.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
};

FileId fileid(FILE* f)
{
    FileId id;
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0) {
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.known = true;
    }
    return id;
}

// Include refusals, each told once per import: a file that includes itself, directly or through
// others, would otherwise repeat the same box for every line that names it.
enum Refusal { R_NESTED, R_LOOP, R_TOTAL, R_OPEN, NREFUSAL };

struct Shelx {
    _lsymm sum{};
    FILE* parents[MAXINCLUDE] = {};   // the files that included the current one, outermost first
    FileId chain[MAXINCLUDE + 1];     // the main file, then each open include file
    int depth = 0;                    // include files open
    int includes = 0;                 // '+' lines met, at every level
    bool told[NREFUSAL] = {};
    std::string cont;                 // an instruction continued on the next line
    bool contflag = false;
    double fv[MAXFVAR] = {};
    int nfv = 0;
    char sfac[MAXSFAC][7] = {};
    int nsfac = 0;
    bool frag = false;
    bool lattseen = false;
    bool cellseen = false;
    int nexyz = 0;
    bool haveueq = false;             // an earlier atom gave the U that riding atoms take
    double lastueq = 0.0;
};

void closeall(Shelx& st)
{
    closeimpfile();
    while (st.depth > 0) {
        --st.depth;
        if (st.parents[st.depth]) fclose(st.parents[st.depth]);
    }
}

// A SHELX parameter: a plain value, a fixed value (10 added to it, or taken from it when
// negative) or a multiple of a free variable.
double decode(const Shelx& st, double v)
{
    if (!std::isfinite(v)) return 0.0;
    double literal;
    if (shelxliteral(v, literal)) return literal;
    const double m = std::round(v / 10.0);
    const double p = v - 10.0 * m;
    const double am = fabs(m);
    // A free variable the file never gave reads as 1.
    const double f = am <= st.nfv ? st.fv[static_cast<int>(am) - 1] : 1.0;
    return m >= 1.0 ? p * f : p * (f - 1.0);
}

// The equivalent isotropic U of anisotropic U values in the cell of the summary.
double ueq(const _lsymm& s, const double u[6])
{
    const double d2r = wxgen.degrad;
    const double ca = cos(s.angle[0] * d2r), cb = cos(s.angle[1] * d2r), cg = cos(s.angle[2] * d2r);
    const double g[3][3] = {{s.cell[0] * s.cell[0], s.cell[0] * s.cell[1] * cg, s.cell[0] * s.cell[2] * cb},
                            {s.cell[0] * s.cell[1] * cg, s.cell[1] * s.cell[1], s.cell[1] * s.cell[2] * ca},
                            {s.cell[0] * s.cell[2] * cb, s.cell[1] * s.cell[2] * ca, s.cell[2] * s.cell[2]}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0])
        + g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    if (!(det > 1e-12)) return (u[0] + u[1] + u[2]) / 3.0;
    // Diagonal of the reciprocal metric: a*^2, b*^2, c*^2.
    const double rs[3] = {sqrt((g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det),
                          sqrt((g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det),
                          sqrt((g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det)};
    const double um[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum += um[i][j] * rs[i] * rs[j] * g[i][j];
    return sum / 3.0;
}

// Opens one candidate path of an include file. An include gets the checks the import file
// gets: a FIFO or device would block the open or give endless input, so only a regular file is
// opened, and one whose first block is not text is closed again. notext is set for a file
// that exists but is refused.
FILE* opentextfile(const std::string& path, bool& notext)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        notext = true;
        return nullptr;
    }
    FILE* f = openregular(path.c_str(), "r");
    if (!f) return nullptr;
    unsigned char block[4096];
    const size_t got = fread(block, 1, sizeof block, f);
    size_t control = 0;
    for (size_t i = 0; i < got; ++i) {
        const unsigned char c = block[i];
        if (c == 0 || (c < 0x20 && !strchr("\t\n\r\f\v\x1a", c)) || c == 0x7f) ++control;
        if (c == 0) control = got;
    }
    if (control * 10 > got) {
        fclose(f);
        notext = true;
        return nullptr;
    }
    rewind(f);
    return f;
}

// Opens the file a '+' line names: as written, or else beside the main import file.
FILE* openinclude(const char* name, bool& notext)
{
    notext = false;
    FILE* f = opentextfile(name, notext);
    if (f || notext || name[0] == '/' || name[0] == '\0') return f;
    std::string dir = wxgen.imppath;
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return nullptr;
    dir.erase(slash + 1);
    return opentextfile(dir + name, notext);
}

// True the first time a refusal of its kind comes up in this import.
bool firsttime(Shelx& st, Refusal r)
{
    if (st.told[r]) return false;
    st.told[r] = true;
    return true;
}

void include(Shelx& st, const char* line)
{
    const char* p = line + 1;
    while (*p == ' ' || *p == '\t') ++p;
    char name[JOINLEN];
    size_t n = 0;
    while (p[n] && !isspace(static_cast<unsigned char>(p[n])) && n < sizeof name - 1) {
        name[n] = p[n];
        ++n;
    }
    name[n] = '\0';
    if (++st.includes > MAXINCLUDES) {
        if (firsttime(st, R_TOTAL)) toomany(MAXINCLUDES, "include files");
        return;
    }
    if (st.depth >= MAXINCLUDE) {
        if (firsttime(st, R_NESTED)) toomany(st.depth + 1, "nested include files");
        return;
    }
    bool notext = false;
    FILE* f = openinclude(name, notext);
    if (!f) {
        if (firsttime(st, R_OPEN)) {
            char msg[JOINLEN + 96];
            if (notext)
                snprintf(msg, sizeof msg, "Include file \"%s\" is not a text file - it is not included", name);
            else
                snprintf(msg, sizeof msg, "Open failed for include file \"%s\" ", name);
            ui().message(msg, "Error");
        }
        return;
    }
    const FileId id = fileid(f);
    for (int k = 0; k <= st.depth && id.known; ++k) {
        if (!st.chain[k].known || st.chain[k].dev != id.dev || st.chain[k].ino != id.ino) continue;
        fclose(f);
        if (firsttime(st, R_LOOP)) {
            char msg[JOINLEN + 96];
            snprintf(msg, sizeof msg, "Include file \"%s\" is already being read - it is not included again", name);
            ui().message(msg, "Warning");
        }
        return;
    }
    st.parents[st.depth++] = limpfile;
    st.chain[st.depth] = id;
    limpfile = f;
}

// What follows the instruction name. SHELX names an instruction by the first four characters of
// its line, so a line may glue its numbers to the name ("CELL0.71073 7.35 ...", "LATT-1").
const char* args(const char* line)
{
    size_t n = 0;
    while (n < 4 && line[n]) ++n;
    return line + n;
}

// A number that is not finite belongs to no structure: the import stops, naming the line.
bool finite(const double* v, int n, const char* line)
{
    for (int k = 0; k < n; ++k) {
        if (std::isfinite(v[k])) continue;
        char msg[2 * JOINLEN];
        snprintf(msg, sizeof msg, "Import stopped: the line \"%s\" holds a number that is not finite", line);
        ui().message(msg, "Error");
        return false;
    }
    return true;
}

// False when the line holds a number that is not finite (the import then stops).
bool cell(Shelx& st, const char* line)
{
    // Wavelength, then a, b, c, alpha, beta, gamma; angles the line does not give are 90.
    double v[7] = {0, 0, 0, 0, 90, 90, 90};
    const int got = mysscanf(args(line), " %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    if (!finite(v, got, line)) return false;
    bool ok = got >= 4;
    for (int k = 1; k < 7 && ok; ++k) ok = std::isfinite(v[k]) && (k > 3 || v[k] > 0.0);
    if (!ok) return true;   // no usable cell: the finishing step reports the missing cell
    for (int k = 0; k < 3; ++k) {
        st.sum.cell[k] = v[1 + k];
        st.sum.angle[k] = v[4 + k];
    }
    st.sum.cellfound = 1;
    st.cellseen = true;
    return true;
}

// False when the line holds a number that is not finite (the import then stops).
bool fvar(Shelx& st, const char* line)
{
    // Every number on the line (a joined FVAR instruction may hold more than ten).
    const char* p = args(line);
    for (;;) {
        char* end = nullptr;
        const double v = strtod(p, &end);
        if (end == p) break;
        p = end;
        if (!finite(&v, 1, line)) return false;
        if (st.nfv < MAXFVAR) st.fv[st.nfv++] = v;
    }
    return true;
}

void latt(Shelx& st, const char* line)
{
    int n = 0;
    if (mysscanf(args(line), " %d ", &n) < 1) return;   // no number: no lattice given
    st.sum.acentric = n < 0 ? 1 : 0;
    const long m = n < 0 ? -static_cast<long>(n) : n;   // INT_MIN has no int magnitude
    if (m >= 1 && m <= 7) {
        copystr(st.sum.latlet, lattnumbers[m - 1].letter);
        st.sum.latcode = lattnumbers[m - 1].code;
    }
    st.lattseen = true;
}

void symmline(Shelx& st, const char* line)
{
    char op[JOINLEN] = "";
    size_t n = 0;
    for (const char* p = args(line); *p && n < sizeof op - 1; ++p)
        if (*p != ' ' && *p != '\t') op[n++] = *p;
    op[n] = '\0';
    // addxyz counts the lines past the limit, said once by the end of the import.
    addxyz(op);
    st.sum.opsfound = 1;
}

bool isnumber(const char* t)
{
    return isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.' || t[0] == '-' || t[0] == '+';
}

void sfacline(Shelx& st, const char* line)
{
    char first[JOINLEN], second[JOINLEN];
    const int got = mysscanf(args(line), " %s %s", first, second);
    if (got < 1) return;
    if (got >= 2 && isnumber(second)) {
        // One element with its scattering coefficients.
        if (st.nsfac < MAXSFAC) copystr(st.sfac[st.nsfac++], first);
        return;
    }
    // Every SFAC line appends to the names: a file may give them over several lines.
    int n = st.nsfac;
    const char* p = args(line);
    for (;;) {
        while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p || n >= MAXSFAC) break;
        char name[JOINLEN];
        size_t k = 0;
        while (p[k] && !isspace(static_cast<unsigned char>(p[k])) && k < sizeof name - 1) {
            name[k] = p[k];
            ++k;
        }
        name[k] = '\0';
        p += k;
        copystr(st.sfac[n++], name);
    }
    st.nsfac = n;
}

// A REM line, the format's comment: REM as the word that begins the line, in any case.
bool remark(const char* line)
{
    return strnicmp(line, "REM", 3) == 0 && (line[3] == '\0' || isspace(static_cast<unsigned char>(line[3])));
}

// What became of an atom line or unknown command.
enum LineResult { L_DONE, L_ABORT };

LineResult atomline(Shelx& st, const char* line)
{
    char word[5];
    size_t w = 0;
    for (; w < 4 && line[w]; ++w) word[w] = line[w];
    word[w] = '\0';
    if (st.frag || testtag(word)) return L_DONE;

    char label[JOINLEN];
    int elem = 0;
    double v[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int got = mysscanf(line, " %s %d %f %f %f %f %f %f %f %f %f %f", label, &elem, &v[0], &v[1], &v[2], &v[3],
                             &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
    if (got < 5) {
        char msg[2 * JOINLEN];
        snprintf(msg, sizeof msg,
                 "The line \"%s\" - cannot be interpreted - do you want to add \"%s\" to the list of commands to be "
                 "ignored ?",
                 line, word);
        const int r = ui().ask(msg, "", UI_BTN_YES_NO_CANCEL);
        if (r == UI_YES) {
            addtag(word);
        } else if (r == UI_CANCEL) {
            if (ui().ask("Do you really want to abort input?", "", UI_BTN_YES_NO) == UI_YES) return L_ABORT;
        }
        return L_DONE;
    }
    const int nnum = got - 2;
    if (!finite(v, nnum, line)) return L_ABORT;

    _impat atom{};
    _atrec& at = atom.at;
    char lab[7];
    size_t n = 0;
    for (const char* p = label; *p && n < sizeof lab - 1; ++p)
        if (!isspace(static_cast<unsigned char>(*p))) lab[n++] = *p;
    lab[n] = '\0';
    copystr(at.label, lab);
    for (int k = 0; k < 3; ++k) at.xyz[k] = decode(st, v[k]);
    // A line without an occupancy is a whole site (SHELX's 11.0 on a general position, and the
    // occupancy its site symmetry gives on a special one), not 1 to be scaled by it.
    const double occ = nnum >= 4 ? decode(st, v[3]) : 1.0;

    at.itf = -1;
    if (nnum >= 5) {
        // The file's order U11, U22, U33, U23, U13, U12 into the record's 11, 22, 33, 12, 13, 23.
        static const int from[6] = {4, 5, 6, 9, 8, 7};
        for (int k = 0; k < 6; ++k) at.taniso[k] = decode(st, v[from[k]]);
        if (at.taniso[1] == 0.0) {
            at.itf = 10;
            // A U between -5 and -0.5 rides on the atom before: that many times its U.
            if (shelxriding(at.taniso[0])) {
                if (st.haveueq) {
                    at.taniso[0] = -at.taniso[0] * st.lastueq;
                } else {
                    at.itf = -1;
                    at.taniso[0] = 0.0;
                }
            } else {
                st.haveueq = true;
                st.lastueq = at.taniso[0];
            }
            at.tiso = at.taniso[0];
        } else {
            at.itf = 8;
            st.haveueq = true;
            st.lastueq = ueq(st.sum, at.taniso);
        }
    }
    at.nsub = 1;
    copystr(at.sub[0].label, lab);
    at.sub[0].sof = occ;
    if (nnum < 4) impnooccupancy();
    at.sub[0].iscat = elem;
    const char* typetext = elem >= 1 && elem <= st.nsfac ? st.sfac[elem - 1] : "";
    if (!addat(atom, lab, typetext)) return L_ABORT;   // the back-end has said why
    return L_DONE;
}

// The title: after the instruction name and one blank or tab that parts it from the text, up to
// the line end or a '!', 75 characters at most.
void title(Shelx& st, const char* line)
{
    char t[76] = "";
    const char* text = args(line);
    if (*text == ' ' || *text == '\t') ++text;
    copystr(t, text);
    char* bang = strchr(t, '!');
    if (bang) *bang = '\0';
    trim(t, false, true, false, static_cast<int>(sizeof t));
    copystr(st.sum.title, t);
}

// The lines of f from its current place: the most atoms the file itself can give. The stream is
// put back where it was.
long linebound(FILE* f)
{
    const long start = ftell(f);
    if (start < 0) return 0;
    long n = 1;
    char block[65536];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0)
        for (size_t i = 0; i < got; ++i) n += block[i] == '\n' || block[i] == '\r';
    clearerr(f);
    fseek(f, start, SEEK_SET);
    return n;
}

// The most atoms the array is sized for ahead of the file; include files and a larger file grow
// it as they go.
enum { MAXRESERVE = 1000000 };

// The record a file without symmetry instructions stands for: P-1 on a P lattice.
void presetp1(_lsymm& s)
{
    copystr(s.hallsym, "-P 1");
    copystr(s.sgnumtxt, "2");
    s.sgnum = 2;
    copystr(s.pgschoen, "Ci");
    copystr(s.pghm, "B1");
    copystr(s.latlet, "P");
    s.latcode = LAT_P;
    s.uniqax = 1;
    s.cellfound = 1;
}

enum class Next { Text, Again, Abort };

// The next text to look at: a physical line (cut to its length), joined to the instruction it
// continues; the end of the file, or a read error, stands for END. A line that opens an include
// file is followed at once (Again); an instruction joined past MAXJOIN stops the import, so a
// file of endless continuation lines takes bounded room.
Next readtext(Shelx& st, std::string& phys, std::string& text)
{
    if (!readwhole(limpfile, phys)) {
        ui().message("End of file or read error", "Error");
        text = "END";
        st.contflag = false;
        return Next::Text;
    }
    const size_t nul = phys.find('\0');
    if (nul != std::string::npos) phys.erase(nul);
    // One physical line is 127 characters; the rest of a longer one is dropped, not taken as an
    // instruction of its own.
    if (phys.size() > PHYSLEN) phys.erase(PHYSLEN);
    if (!phys.empty() && phys[0] == '+') {
        include(st, phys.c_str());
        return Next::Again;
    }
    // An instruction continued over several lines is joined whole (a FVAR line of forty values
    // among them): a cut would fall inside a number.
    text = st.contflag ? st.cont + phys : phys;
    if (text.size() > MAXJOIN) {
        char msg[128];
        snprintf(msg, sizeof msg, "Import stopped: an instruction continued over more than %d characters",
                 static_cast<int>(MAXJOIN));
        ui().message(msg, "Error");
        return Next::Abort;
    }
    return Next::Text;
}

// Whether text is an instruction to act on: the title is taken here, a remark passed over, a
// comment cut off, an instruction that goes on over the next line kept for it, and blank lines,
// lines of four blanks and include lines passed over.
bool instructionin(Shelx& st, std::string& text)
{
    if (strnicmp(text.c_str(), "TITL", 4) == 0) {
        title(st, text.c_str());
        st.contflag = false;
        return false;
    }
    // A remark is read whole as one: an '=' or '!' in its text ("REM R1 = 0.034") neither
    // continues it onto the next instruction nor cuts it.
    if (remark(text.c_str())) return false;
    st.contflag = false;
    const size_t cut = text.find_first_of("!=");
    if (cut != std::string::npos) {
        st.contflag = text[cut] == '=';
        text.erase(cut);
    }
    if (st.contflag) {
        st.cont = text;
        return false;
    }
    const char* line = text.c_str();
    bool blank = true;
    for (const char* p = line; *p && blank; ++p) blank = isspace(static_cast<unsigned char>(*p)) != 0;
    if (blank) return false;
    return !(strncmp(line, "    ", 4) == 0 || line[0] == '+');
}

enum class Act { On, Stop, Abort };

// One instruction: a command of the table, else an atom line. END of an include file goes
// back to the file that included it; END or HKLF of the main file stops the reading.
Act instruction(Shelx& st, const char* line)
{
    const CommandWord* cmd = nullptr;
    for (const CommandWord& c : commands)
        if (strnicmp(line, c.word, c.len) == 0) {
            cmd = &c;
            break;
        }
    if (!cmd) return atomline(st, line) == L_ABORT ? Act::Abort : Act::On;
    switch (cmd->cmd) {
    case C_END:
        if (st.depth > 0) {
            fclose(limpfile);
            limpfile = st.parents[--st.depth];
            return Act::On;
        }
        return Act::Stop;
    case C_CELL: return cell(st, line) ? Act::On : Act::Abort;
    case C_FVAR: return fvar(st, line) ? Act::On : Act::Abort;
    case C_LATT: latt(st, line); return Act::On;
    case C_SYMM: symmline(st, line); return Act::On;
    case C_FRAG: st.frag = true; return Act::On;
    case C_FEND: st.frag = false; return Act::On;
    case C_SFAC: sfacline(st, line); return Act::On;
    case C_EXYZ:
        if (st.nexyz < MAXEXYZ) ++st.nexyz;
        else toomany(MAXEXYZ, "EXYZ commands (multi-atom positions)");
        return Act::On;
    }
    return Act::Stop;
}

// The symmetry once the file is read: without operators, the lattice and the centre flag
// name the group; with them, they decide it. A file without CELL has no cell.
void settlesymmetry(Shelx& st)
{
    _lsymm& s = st.sum;
    if (!st.lattseen) ui().message("LATT command not found - centric P lattice will be assumed", "Warning");
    if (!s.opsfound) {
        if (s.acentric == 0 && s.latcode == LAT_P) {
            copystr(s.hmsym, "P-1");
        } else if (s.latcode == LAT_P) {
            // Acentric and primitive: P1, which the preset symbol of P-1 would otherwise override.
            copystr(s.hmsym, "P1");
            copystr(s.hallsym, "P 1");
            copystr(s.sgnumtxt, "1");
            s.sgnum = 1;
            copystr(s.pgschoen, "C1");
            copystr(s.pghm, "1");
        } else {
            // A centred lattice without operators: the identity line already in place, the
            // lattice and the centre flag give the group; no symbol of P-1 overrides them.
            s.hmsym[0] = s.hallsym[0] = s.sgnumtxt[0] = s.pgschoen[0] = s.pghm[0] = '\0';
            s.sgnum = 0;
            s.opsfound = 1;
        }
    } else {
        // The operators decide the group; the preset point group of P-1 would be stale.
        s.pgschoen[0] = s.pghm[0] = '\0';
    }
    if (!st.cellseen) s.cellfound = 0;   // the finishing step reports it and uses unit axes
}

int stopimport(Shelx& st)
{
    closeall(st);
    setarrow();
    return 0;
}

}  // namespace

bool shelxliteral(double v, double& value)
{
    if (!std::isfinite(v)) return false;
    const double av = fabs(v);
    if (av <= 8.0) value = v;
    else if (av < 17.0) value = v > 0.0 ? v - 10.0 : v + 10.0;
    else return false;
    return true;
}

bool shelxriding(double u) { return u <= -0.5 && u >= -5.0; }

bool shelxnotatom(const char* text)
{
    if (!text) return false;
    if (text[0] == '+' || strncmp(text, "    ", 4) == 0) return true;
    if (strnicmp(text, "TITL", 4) == 0 || remark(text)) return true;
    for (const CommandWord& c : commands)
        if (strnicmp(text, c.word, c.len) == 0) return true;
    // The ignore list is looked up by the line's first four characters, blanks included.
    char word[5];
    size_t w = 0;
    for (; w < 4 && text[w]; ++w) word[w] = text[w];
    for (; w < 4; ++w) word[w] = ' ';
    word[4] = '\0';
    return testtag(word);
}

// The main file and the files it includes, one instruction at a time until END or HKLF of
// the main file (the end of the file stands for END), then the symmetry settled.
int qshelx(int fileopen)
{
    if (!beginimport(2, fileopen, 1)) return 0;
    initimport(2);
    if (!allocatom(static_cast<int>(std::max<long>(20, std::min<long>(linebound(limpfile), MAXRESERVE))))) {
        closeimpfile();
        return 0;
    }
    setwatch();

    Shelx st;
    st.chain[0] = fileid(limpfile);
    presetp1(st.sum);
    std::string phys;
    for (;;) {
        std::string text;
        const Next next = readtext(st, phys, text);
        if (next == Next::Abort) return stopimport(st);
        if (next == Next::Again || !instructionin(st, text)) continue;
        const Act act = instruction(st, text.c_str());
        if (act == Act::Abort) return stopimport(st);
        if (act == Act::Stop) break;
    }
    closeimpfile();
    settlesymmetry(st);
    const bool imported = endimport(true, st.sum);
    setarrow();
    return imported ? 1 : 0;
}
