// The native structure file (vlx): the record tables, and the reader and writer that walk them.
// The reader fills scratch copies of the records and takes them over only when the whole
// file has been read, so a damaged file leaves the current structure as it was; what then
// becomes of the input record's symmetry is files/vlxsettle's.
#include "files/vlxfile.h"

#include "files/vlxsettle.h"

#include "framework/angles.h"     // fromvlxangle, tovlxangle, todegrees
#include "framework/bigblock.h"
#include "framework/bounded.h"
#include "framework/filereplace.h"
#include "framework/fontlet.h"     // convertlet
#include "framework/jobstate.h"
#include "framework/nozero.h"     // negativezero
#include "framework/plainnum.h"   // plainreal
#include "framework/structsnap.h"  // clearstructure, clearstructurejob
#include "framework/textutil.h"    // mysscanf, trim
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/celledit.h"   // cellpossible
#include "symmetry/assignsym.h"    // setisyst, centredcellaxes
#include "symmetry/crystalrec.h"
#include "framework/regularfile.h"   // openregular

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lines of up to 254 characters: the characters, the line end and the terminator.
enum { LINEBUF = 256 };

// The record that says a first occupancy of 0 in this file is 0 (not the full site that older
// files meant by it).
const char ZEROKEY[] = "OCCZ";

// The record a value lives in.
enum class Base : unsigned char { None, Job, Crystal, Atom, Occupant };

// How a value is written and read.
enum class Kind : unsigned char {
    End,       // closes a field list
    Int,       // "%d"
    Real,      // "%f"
    Angle,     // "%.10f" of the file's radians (framework/angles.h), which give back the degrees
    Tol,       // "%g"
    Version,   // the format version, always 0.9; read and ignored
    Word,      // one word; "*" when blank
    Text,      // the rest of the line, blanks removed at both ends
};

// A word read as "*" stands for the empty text (the writer's mark for a blank field).
enum : unsigned char { STAR_EMPTY = 1 };

struct Field {
    Kind kind;
    Base base;
    size_t off;            // byte offset in its record
    unsigned char count;   // consecutive values of this kind
    unsigned char size;    // bytes of a text field, terminator included
    unsigned char flags;
};

constexpr Field num(Kind k, Base b, size_t off, int count = 1)
{
    return {k, b, off, static_cast<unsigned char>(count), 0, 0};
}

constexpr Field word(Base b, size_t off, size_t size, unsigned char flags = 0)
{
    return {Kind::Word, b, off, 1, static_cast<unsigned char>(size), flags};
}

constexpr Field text(Base b, size_t off, size_t size)
{
    return {Kind::Text, b, off, 1, static_cast<unsigned char>(size), 0};
}

#define JOB(m) Base::Job, offsetof(_bc, m)
#define CRY(m) Base::Crystal, offsetof(_symm, m)
#define ATM(m) Base::Atom, offsetof(_atrec, m)
#define OCC(m) Base::Occupant, offsetof(_subat, m)

// Where a line is written: the head records, once per crystal record (keyword followed by the
// record number), the tail records after the atoms.
enum class Group : unsigned char { Head, Crystal, Tail };

// Lines whose values the table alone does not describe.
enum class Special : unsigned char { None, OpLines, Cart };

// One line: the leading text, then " " and a value for each value, then the tail.
struct Line {
    const char* key;
    Group group;
    Special special;
    int minvals;           // values the reader needs besides the keyword
    const char* tail;
    const char* alias;     // another keyword the reader takes for the same record
    Field f[12];
};

// The keyword records in the order they are written.
const Line records[] = {
    {"VERS", Group::Head, Special::None, 1, " \n", nullptr,
     {num(Kind::Version, Base::None, 0)}},
    {"CELL", Group::Head, Special::None, 1, " \n", nullptr,
     {num(Kind::Real, CRY(cell), 3), num(Kind::Angle, Base::Crystal, offsetof(_symm, cell) + 3 * sizeof(double), 3)}},
    {"XMAT", Group::Head, Special::None, 1, "\n", nullptr, {num(Kind::Real, JOB(xmat), 9)}},
    {"TRNS", Group::Head, Special::None, 1, "\n", nullptr, {num(Kind::Real, JOB(trns), 6)}},
    {"TRNX", Group::Head, Special::None, 1, "\n", nullptr, {num(Kind::Real, JOB(trnx), 3)}},
    {"FLG1", Group::Head, Special::None, 1, "\n", nullptr,
     {num(Kind::Int, JOB(inatcnt)), num(Kind::Int, JOB(liston)), num(Kind::Int, JOB(intfkind)),
      num(Kind::Int, JOB(intfu)), num(Kind::Int, JOB(flgcode)), num(Kind::Int, JOB(applymode))}},
    {"FLT1", Group::Head, Special::None, 0, " \n", nullptr, {num(Kind::Real, JOB(atomtol))}},

    {"SYMA", Group::Crystal, Special::None, 1, " \n", nullptr,
     {num(Kind::Int, CRY(nsym)), num(Kind::Int, CRY(sgnum)), num(Kind::Int, CRY(axsys)),
      num(Kind::Int, CRY(acentric)), num(Kind::Int, CRY(rhombax)), num(Kind::Int, CRY(latcode)),
      num(Kind::Int, CRY(symsrc)), num(Kind::Int, CRY(cartflag))}},
    {"SYMB", Group::Crystal, Special::None, 1, "\n", nullptr,
     {num(Kind::Int, CRY(pgcode)), num(Kind::Int, CRY(invoff)), num(Kind::Int, CRY(symopt)),
      num(Kind::Int, CRY(uniqax)), num(Kind::Int, CRY(volone)), num(Kind::Int, CRY(pgindex)),
      num(Kind::Int, CRY(p1flag))}},
    // The point-group and number texts read back as "*" when they were blank, as always;
    // the lattice letter, once not read back at all, comes back as it was.
    {"SSTR", Group::Crystal, Special::None, 1, "\n", nullptr,
     {word(CRY(pgschoen), sizeof(_symm::pgschoen)), word(CRY(pghm), sizeof(_symm::pghm)),
      word(CRY(sgnumtxt), sizeof(_symm::sgnumtxt)), word(CRY(latlet), sizeof(_symm::latlet), STAR_EMPTY)}},
    {"INTN", Group::Crystal, Special::None, 0, "\n", nullptr, {text(CRY(hmsym), sizeof(_symm::hmsym))}},
    {"HALL", Group::Crystal, Special::None, 0, "\n", nullptr, {text(CRY(hallsym), sizeof(_symm::hallsym))}},
    {"XYZL", Group::Crystal, Special::OpLines, 0, "\n", nullptr, {}},
    {"CART", Group::Crystal, Special::Cart, 0, "\n", nullptr, {text(JOB(carttxt), sizeof(_bc::carttxt))}},
    {"TRAN", Group::Crystal, Special::None, 1, "\n", nullptr, {num(Kind::Int, CRY(nonper), 3)}},

    {"SPCA", Group::Tail, Special::None, 1, " \n", nullptr,
     {num(Kind::Real, JOB(thmax)), num(Kind::Real, JOB(vscale)), num(Kind::Real, JOB(fwhm)),
      num(Kind::Real, JOB(linewid)), num(Kind::Real, JOB(tthmax)), num(Kind::Real, JOB(tthmin)),
      num(Kind::Real, JOB(preangle)), num(Kind::Real, JOB(preint))}},
    {"SPCB", Group::Tail, Special::None, 1, "\n", nullptr,
     {num(Kind::Real, JOB(xlambda)), num(Kind::Real, JOB(imax)), num(Kind::Real, JOB(betaint)),
      num(Kind::Real, JOB(defb)), num(Kind::Real, JOB(prefix)), num(Kind::Real, JOB(prefilm)),
      num(Kind::Real, JOB(prelambda))}},
    {"SPCC", Group::Tail, Special::None, 1, " \n", nullptr,
     {num(Kind::Int, JOB(powout)), num(Kind::Int, JOB(powgraph)), num(Kind::Int, JOB(target)),
      num(Kind::Int, JOB(radmode)), num(Kind::Int, JOB(pregrid)), num(Kind::Int, JOB(prehax)),
      num(Kind::Int, JOB(preoax)), num(Kind::Int, JOB(pre3ax)), num(Kind::Int, JOB(prelevel)),
      num(Kind::Int, JOB(prescale))}},
    {"SPCD", Group::Tail, Special::None, 1, "\n", "SPCE",
     {num(Kind::Int, JOB(patkind)), num(Kind::Int, JOB(prerad)), num(Kind::Int, JOB(pregrid))}},
    {"FNDS", Group::Tail, Special::None, 2, " \n", nullptr,
     {num(Kind::Int, JOB(newsym)), num(Kind::Tol, JOB(symtol))}},
};

// The lines of one atom: its ATOM record, three lines of numbers, one SUBA line per occupant.
enum { A_ATOM, A_POS, A_ANISO, A_VEC, A_SUB };
const Line atomlines[] = {
    // The writer always writes every value of ATOM and SUBA; one missing there would shift the
    // lines that follow, so all are needed (SUBA may lack its element symbol, as older files do).
    {"ATOM", Group::Head, Special::None, 6, "\n", nullptr,
     {word(ATM(label), sizeof(_atrec::label)), num(Kind::Int, ATM(itype)), num(Kind::Int, ATM(nsub)),
      num(Kind::Int, ATM(itf)), word(ATM(wyck), sizeof(_atrec::wyck)), num(Kind::Int, ATM(ivec))}},
    {"    ", Group::Head, Special::None, 2, "\n", nullptr,
     {num(Kind::Real, ATM(xyz), 3), num(Kind::Real, ATM(tiso)), num(Kind::Real, ATM(veclen))}},
    {"    ", Group::Head, Special::None, 2, "\n", nullptr, {num(Kind::Real, ATM(taniso), 6)}},
    {"    ", Group::Head, Special::None, 2, " \n", nullptr, {num(Kind::Real, ATM(vec), 3)}},
    {"     SUBA", Group::Head, Special::None, 6, "\n", nullptr,
     {word(OCC(label), sizeof(_subat::label)), num(Kind::Int, OCC(iorig)), num(Kind::Int, OCC(iscat)),
      num(Kind::Real, OCC(sof)), num(Kind::Real, OCC(charge)), word(OCC(elem), sizeof(_subat::elem), STAR_EMPTY),
      num(Kind::Int, OCC(itype))}},
};

#undef JOB
#undef CRY
#undef ATM
#undef OCC

// The records the values of one line belong to.
struct Bases {
    char* job = nullptr;
    char* crystal = nullptr;
    char* atom = nullptr;
    char* occupant = nullptr;

    char* of(Base b) const
    {
        switch (b) {
        case Base::Job: return job;
        case Base::Crystal: return crystal;
        case Base::Atom: return atom;
        case Base::Occupant: return occupant;
        default: return nullptr;
        }
    }
};

size_t valuesize(const Field& fd)
{
    switch (fd.kind) {
    case Kind::Int: return sizeof(int);
    case Kind::Real:
    case Kind::Angle:
    case Kind::Tol: return sizeof(double);
    case Kind::Word:
    case Kind::Text: return fd.size;
    default: return 0;
    }
}

bool blank(const char* s, size_t size)
{
    for (size_t i = 0; i < size && s[i]; ++i)
        if (!isspace(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// ---- Writing ----

// Numbers are formatted with to_chars, which the standard defines to give exactly what printf
// gives in the "C" locale for the same conversion and precision, at a fraction of the cost.
void putfloat(std::string& out, double v, std::chars_format form, int precision)
{
    char buf[400];   // "%.10f" of the largest double: 309 digits, the point and 10 decimals
    const auto r = std::to_chars(buf, buf + sizeof buf, v, form, precision);
    if (r.ec == std::errc() && std::isfinite(v)) {
        // A negative value that rounds to zero is the zero it prints as, without a sign.
        const bool nosign = buf[0] == '-' && negativezero(buf, static_cast<size_t>(r.ptr - buf));
        out.append(nosign ? buf + 1 : buf, r.ptr);
        return;
    }
    const char* conv = form == std::chars_format::fixed ? "%.*f" : "%.*g";
    snprintf(buf, sizeof buf, conv, precision, v);
    out += buf;
}

// A real as "%f" while that stays short and exact to its six decimals, else in "%.10g" form, so no
// value (1e300 among them) makes a record longer than the reader takes.
void putreal(std::string& out, double v)
{
    if (std::fabs(v) < 1e7 || !std::isfinite(v)) {
        putfloat(out, v, std::chars_format::fixed, 6);
    } else if (std::fabs(v) > 1.7976931348e308) {
        // Ten digits would round the top of the double range up past it (1.797693135e+308
        // reads back as infinity, which the reader refuses): the shortest form that reads back
        // to the same value.
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ec == std::errc() ? r.ptr : buf);
    } else {
        putfloat(out, v, std::chars_format::general, 10);
    }
}

void putint(std::string& out, int v)
{
    char buf[16];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void putvalue(std::string& out, const Field& fd, const char* p)
{
    switch (fd.kind) {
    case Kind::Int: putint(out, *reinterpret_cast<const int*>(p)); break;
    case Kind::Real: putreal(out, *reinterpret_cast<const double*>(p)); break;
    case Kind::Angle: putfloat(out, tovlxangle(*reinterpret_cast<const double*>(p)), std::chars_format::fixed, 10); break;
    case Kind::Tol: putfloat(out, *reinterpret_cast<const double*>(p), std::chars_format::general, 6); break;
    case Kind::Version: putfloat(out, 0.9, std::chars_format::fixed, 6); break;
    case Kind::Word: {
        // A blank word would leave a gap that shifts every later value, and so would a blank
        // inside a word (a label taken from a quoted value): it is written as '_'.
        if (blank(p, fd.size)) {
            out += '*';
            break;
        }
        const size_t n = strnlen(p, fd.size - 1u);
        for (size_t i = 0; i < n; ++i) out += isspace(static_cast<unsigned char>(p[i])) ? '_' : p[i];
        break;
    }
    case Kind::Text: out.append(p, strnlen(p, fd.size - 1u)); break;
    default: break;
    }
}

// Writes one line; rec is the crystal-record number that follows the keyword, or -1. The line
// is put together in memory and written in one piece.
void writeline(FILE* f, const Line& L, const Bases& b, int rec)
{
    thread_local std::string out;
    out.assign(L.key);
    if (rec >= 0) putint(out, rec);
    for (const Field& fd : L.f) {
        if (fd.kind == Kind::End) break;
        const char* base = b.of(fd.base);
        for (int k = 0; k < fd.count; ++k) {
            out += ' ';
            putvalue(out, fd, base ? base + fd.off + k * valuesize(fd) : nullptr);
        }
    }
    out += L.tail;
    fwrite(out.data(), 1, out.size(), f);
}

void writegroup(FILE* f, Group g, const Bases& b, int rec)
{
    const _symm& s = symm[rec < 0 ? 0 : rec];
    for (const Line& L : records) {
        if (L.group != g) continue;
        if (L.special == Special::OpLines) {
            const int n = s.nsym < 0 ? 0 : (s.nsym > MAXSYMOP ? MAXSYMOP : s.nsym);
            for (int i = 0; i < n; ++i) fprintf(f, "XYZL%d %.*s\n", rec, SYMLINELEN - 1, s.symline[i]);
            continue;
        }
        if (L.special == Special::Cart && !s.cartflag) continue;
        writeline(f, L, b, g == Group::Crystal ? rec : -1);
    }
}

void writeatom(FILE* f, const _atrec& rec)
{
    // A count the file cannot hold back would make the whole file unreadable.
    _atrec a = rec;
    if (a.nsub < 0) a.nsub = 0;
    if (a.nsub > MAXSUB) a.nsub = MAXSUB;
    Bases b;
    b.atom = reinterpret_cast<char*>(&a);
    for (int i = A_ATOM; i <= A_VEC; ++i) writeline(f, atomlines[i], b, -1);
    for (int k = 0; k < a.nsub; ++k) {
        b.occupant = reinterpret_cast<char*>(&a.sub[k]);
        writeline(f, atomlines[A_SUB], b, -1);
    }
}

// ---- Reading ----

// Reads one line into buf (LINEBUF bytes) without its line end (LF, CR, CR LF or LF CR); false
// at the end of the file. A line longer than 254 characters sets overlong and the rest of it is
// skipped. A NUL byte is stored as read, so it ends the text of its line there.
bool readline(FILE* f, char* buf, bool& overlong)
{
    overlong = false;
    size_t n = 0;
    bool any = false;
    for (;;) {
        const int c = getc_unlocked(f);
        if (c == EOF) {
            if (!any) return false;
            break;   // last line without an ending
        }
        any = true;
        if (c == '\n' || c == '\r') {
            const int d = getc_unlocked(f);
            if (d != EOF && d != (c == '\n' ? '\r' : '\n')) ungetc(d, f);
            break;
        }
        if (n < LINEBUF - 2) buf[n++] = static_cast<char>(c);
        else overlong = true;
    }
    buf[n] = '\0';
    return true;
}

enum { SCAN_OVERLONG = -2, SCAN_NOTFINITE = -3 };

// The scan format of one record and where each scanned value goes. Built once per record of
// the tables, so reading a line builds no text.
struct Scan {
    enum { MAXV = 16 };
    std::string withkey;   // the keyword first, then the values
    std::string values;    // the values alone
    struct Slot { const Field* fd; int k; };
    Slot slots[MAXV];
    int n = 0;
};

Scan makescan(const Line& L)
{
    Scan s;
    s.withkey = "%255s";
    for (const Field& fd : L.f) {
        if (fd.kind == Kind::End) break;
        for (int k = 0; k < fd.count && s.n < Scan::MAXV; ++k, ++s.n) {
            s.slots[s.n] = {&fd, k};
            const char* conv = fd.kind == Kind::Int ? " %d" : fd.kind == Kind::Word ? " %255s" : " %lf";
            s.values += conv;
        }
    }
    s.withkey += s.values;
    return s;
}

const Scan& scanof(const Line& L)
{
    constexpr size_t nrec = sizeof records / sizeof records[0];
    constexpr size_t natom = sizeof atomlines / sizeof atomlines[0];
    static const std::vector<Scan> table = [] {
        std::vector<Scan> t;
        t.reserve(nrec + natom);
        for (const Line& r : records) t.push_back(makescan(r));
        for (const Line& r : atomlines) t.push_back(makescan(r));
        return t;
    }();
    if (&L >= records && &L < records + nrec) return table[static_cast<size_t>(&L - records)];
    return table[nrec + static_cast<size_t>(&L - atomlines)];
}

// White space as the scanners skip it (the "C" locale's isspace).
inline bool scanspace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The next word of the line at p (after white space): its start and length; 0 at the end.
inline size_t nextword(const char*& p, const char*& word)
{
    while (scanspace(*p)) ++p;
    word = p;
    while (*p && !scanspace(*p)) ++p;
    return static_cast<size_t>(p - word);
}

inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

// A word that is a plain decimal integer of at most 18 digits, with an optional sign: its
// value, limited to the range of int as the scanner stores it. False for anything else.
bool plainint(const char* w, size_t n, int& v)
{
    size_t i = 0;
    const bool neg = n > 0 && w[0] == '-';
    if (n > 0 && (w[0] == '-' || w[0] == '+')) i = 1;
    if (i == n || n - i > 18) return false;
    long long x = 0;
    for (; i < n; ++i) {
        if (!isdigitc(w[i])) return false;
        x = x * 10 + (w[i] - '0');
    }
    if (neg) x = -x;
    v = x > INT_MAX ? INT_MAX : (x < INT_MIN ? INT_MIN : static_cast<int>(x));
    return true;
}

// The values of a line whose words are all plain: what the general scanner gives for them,
// without building any text. -1 when a word is not plain; the general scanner then reads the
// line (and decides what its words mean).
int quickscan(const char* line, const Scan& sc, char* kw, int* iv, double* dv, char (*wv)[LINEBUF])
{
    const char* p = line;
    const char* w = nullptr;
    int got = 0;
    if (kw) {
        const size_t n = nextword(p, w);
        if (n == 0) return 0;
        if (n >= LINEBUF) return -1;   // kw holds LINEBUF bytes: the general scanner cuts it
        memcpy(kw, w, n);
        kw[n] = '\0';
        ++got;
    }
    for (int i = 0; i < sc.n; ++i) {
        const size_t n = nextword(p, w);
        if (n == 0) return got;
        switch (sc.slots[i].fd->kind) {
        case Kind::Int:
            if (!plainint(w, n, iv[i])) return -1;
            break;
        case Kind::Word:
            if (n >= LINEBUF) return -1;
            memcpy(wv[i], w, n);
            wv[i][n] = '\0';
            break;
        default:
            if (!plainreal(w, n, dv[i])) return -1;
            break;
        }
        ++got;
    }
    return got;
}

// Scans the values of L from line into the records of b (after the keyword, when keyword is
// given: it receives the first word). Returns the number of values stored, SCAN_OVERLONG when
// a word does not fit its field, or SCAN_NOTFINITE when a number is not finite (nothing of the
// line is stored then). Values not found keep what they held.
int scanline(const char* line, const Line& L, const Bases& b, char* keyword)
{
    const Scan& sc = scanof(L);
    char kw[LINEBUF];
    double dv[Scan::MAXV];
    int iv[Scan::MAXV];
    char wv[Scan::MAXV][LINEBUF];
    // Lines of the writer's own plain numbers and words (all of them, as a rule) are read
    // directly; anything else goes through the general scanner.
    int got = quickscan(line, sc, keyword ? kw : nullptr, iv, dv, wv);
    if (got < 0) {
        ScanArg args[Scan::MAXV + 1];
        int na = 0;
        if (keyword) args[na++] = scantext(kw, sizeof kw);
        for (int i = 0; i < sc.n; ++i) {
            const Kind k = sc.slots[i].fd->kind;
            if (k == Kind::Int) args[na++] = {ScanArg::INT, &iv[i], 0};
            else if (k == Kind::Word) args[na++] = scantext(wv[i], LINEBUF);
            else args[na++] = {ScanArg::DOUBLE, &dv[i], 0};
        }
        got = mysscanf_args(line, keyword ? sc.withkey.c_str() : sc.values.c_str(), args, na);
    }
    if (keyword) {
        if (got < 1) return -1;
        copystr(keyword, LINEBUF, kw);
        --got;
    }
    for (int i = 0; i < got; ++i) {
        const Kind k = sc.slots[i].fd->kind;
        if ((k == Kind::Real || k == Kind::Angle || k == Kind::Tol) && !std::isfinite(dv[i])) return SCAN_NOTFINITE;
    }
    for (int i = 0; i < got; ++i) {
        const Field& fd = *sc.slots[i].fd;
        char* base = b.of(fd.base);
        if (!base) continue;
        char* p = base + fd.off + sc.slots[i].k * valuesize(fd);
        switch (fd.kind) {
        case Kind::Int: memcpy(p, &iv[i], sizeof(int)); break;
        case Kind::Angle: {
            const double rad = fromvlxangle(dv[i]);
            memcpy(p, &rad, sizeof(double));
            break;
        }
        case Kind::Real:
        case Kind::Tol: memcpy(p, &dv[i], sizeof(double)); break;
        case Kind::Word:
            if (strlen(wv[i]) >= fd.size) return SCAN_OVERLONG;
            copystr(p, fd.size, (fd.flags & STAR_EMPTY) && strcmp(wv[i], "*") == 0 ? "" : wv[i]);
            break;
        default: break;
        }
    }
    return got;
}

// The text of a keyword line from its sixth column on (after the keyword and record digit).
const char* afterkey(const char* line)
{
    return strnlen(line, 5) < 5 ? "" : line + 5;
}

// Copies text into a field of size bytes with blanks removed (at both ends, or all); false when
// it does not fit.
bool takeText(char* dst, size_t size, const char* src, bool all)
{
    char t[LINEBUF];
    copystr(t, src);
    trim(t, true, true, all, LINEBUF);
    if (strlen(t) >= size) return false;
    copystr(dst, size, t);
    return true;
}

// What the reader builds before it takes anything over.
struct Scratch {
    _bc job;
    _symm crys[2];
    _atrec* atoms = nullptr;
    int cap = 0;
    int nat = 0;
    int nops[2] = {0, 0};
    bool overflow[2] = {false, false};   // operator lines past the record's room
    char overline[LINEBUF] = "";         // the first of them, for the read error
    bool version = false;
    const char* path = "";   // the file, as the messages name it
    long line = 0;      // lines read so far: the number of the line in hand
    long atomline = 0;  // the ATOM line of the atom group in hand
    bool cut = false;   // the file ended inside an atom group
    long overlineno = 0;                 // the line number of overline
    long maxatoms = 0;  // the most atom groups the file's size leaves room for
    bool cell = false;  // a CELL record was read
    bool zerokept = false;        // an OCCZ record: first occupancies of 0 are 0
    std::vector<int> zeroocc;     // the atoms whose first occupancy was read as 0
    ~Scratch() { free(atoms); }
};

// Bounds of the values a structure can hold: a fractional coordinate (or a Cartesian one, in
// Angstrom, for a molecule on unit axes) and a cell edge in Angstrom beyond them belongs to no
// crystal. They lie above the bounds of every import, so whatever was imported and saved comes
// back, and within the fixed form the writer uses below 1e7.
constexpr double VLXMAXCOORD = 1e6;
constexpr double VLXMAXEDGE = 1e6;
// An edge below this is written as 0.000000 by the fixed form, so a structure holding it could
// be saved but never opened again: it belongs to no crystal either.
constexpr double VLXMINEDGE = 5e-7;
// The fewest bytes an atom group takes: an ATOM line and three lines of two numbers.
enum { MINATOMBYTES = 32 };

bool nextline(FILE* f, char* buf, bool& overlong, Scratch& s)
{
    if (!readline(f, buf, overlong)) return false;
    ++s.line;
    return true;
}

void say(const char* text) { ui().message(text, "Message"); }

// A read error of the file in hand, at the line read last (see vlxreaderror).
void readerror(const Scratch& s, const char* line, const char* why = nullptr)
{
    say(vlxreaderror(s.path, s.line, line, why).c_str());
}

// A value no structure holds: the read error of the line, with why.
void refuse(const Scratch& s, const char* line, const char* why) { readerror(s, line, why); }

// Why the cell (edges in Angstrom, angles in radians) is no cell of a crystal; null when it is.
const char* cellfault(const double cell[6], char* text, size_t size)
{
    static const char axis[] = "abc";
    for (int k = 0; k < 3; ++k) {
        if (!(cell[k] > 0.0)) {
            snprintf(text, size, "cell edge %c = %g is not above 0", axis[k], cell[k]);
            return text;
        }
        if (cell[k] > VLXMAXEDGE || cell[k] < VLXMINEDGE) {
            snprintf(text, size, "cell edge %c = %g is outside any crystal", axis[k], cell[k]);
            return text;
        }
    }
    bool inrange = true;
    for (int k = 3; k < 6; ++k) inrange = inrange && cell[k] > 0.0 && cell[k] < 180.0 * wxgen.degrad;
    if (!inrange || !cellpossible(cell)) {
        snprintf(text, size, "the cell angles %g %g %g form no cell", todegrees(cell[3]), todegrees(cell[4]),
                 todegrees(cell[5]));
        return text;
    }
    return nullptr;
}

enum class Step { Ok, Error, Failed, Refused };

// The step for a scanned line: enough values, or an error; a number that is not finite is
// refused with the line's number.
Step scanned(int got, int minvals, const char* line, const Scratch& s)
{
    if (got == SCAN_NOTFINITE) {
        refuse(s, line, "a number is not finite");
        return Step::Refused;
    }
    return got < minvals ? Step::Error : Step::Ok;
}

// Reads one atom group, its ATOM line in line, into the next scratch atom.
Step readatom(FILE* f, char* line, Scratch& s)
{
    if (s.nat >= s.cap) {
        // The first block holds the count the file gives (as far as its size leaves room for);
        // a file holding more grows it.
        void* grown = bigmalgen(s.atoms, sizeof(_atrec), s.cap, s.atoms ? 0 : std::min<long>(s.job.inatcnt, s.maxatoms));
        if (!grown) {
            say("New allocation for input atoms failed");
            return Step::Failed;
        }
        s.atoms = static_cast<_atrec*>(grown);
    }
    _atrec& a = s.atoms[s.nat];
    memset(&a, 0, sizeof a);
    Bases b;
    b.atom = reinterpret_cast<char*>(&a);
    char kw[LINEBUF];
    if (scanline(line, atomlines[A_ATOM], b, kw) < atomlines[A_ATOM].minvals) return Step::Error;
    if (a.nsub < 0 || a.nsub > MAXSUB) return Step::Error;

    bool overlong = false;
    s.atomline = s.line;
    for (int i = A_POS; i <= A_VEC; ++i) {
        if (!nextline(f, line, overlong, s)) {
            s.cut = true;
            return Step::Error;
        }
        if (overlong) return Step::Error;
        const Step st = scanned(scanline(line, atomlines[i], b, nullptr), atomlines[i].minvals, line, s);
        if (st != Step::Ok) return st;
        if (i == A_POS) {
            for (int k = 0; k < 3; ++k) {
                if (std::fabs(a.xyz[k]) <= VLXMAXCOORD) continue;
                char why[96];
                snprintf(why, sizeof why, "coordinate %c = %g is outside any crystal", "xyz"[k], a.xyz[k]);
                refuse(s, line, why);
                return Step::Refused;
            }
        }
    }
    for (int k = 0; k < a.nsub; ++k) {
        if (!nextline(f, line, overlong, s)) {
            s.cut = true;
            return Step::Error;
        }
        _subat& o = a.sub[k];
        b.occupant = reinterpret_cast<char*>(&o);
        if (overlong) return Step::Error;
        const int got = scanline(line, atomlines[A_SUB], b, kw);
        const Step st = scanned(got, atomlines[A_SUB].minvals, line, s);
        if (st == Step::Refused) return st;
        if (st != Step::Ok || strcmp(kw, "SUBA") != 0) return Step::Error;
        // Older files wrote an empty element symbol as nothing, so the type number came
        // where the symbol belongs.
        if (got == 6 && o.elem[0] && strspn(o.elem, "0123456789") == strlen(o.elem)) {
            o.itype = atoi(o.elem);
            o.elem[0] = '\0';
        }
    }
    a.sub[0].itype = a.itype;
    // The first occupant takes the atom's label, unless its own is that label in full: an
    // occupant label holds seven characters, the atom's six, and an import keeps the seven.
    const size_t alen = strnlen(a.label, sizeof a.label);
    if (strncmp(a.sub[0].label, a.label, alen) != 0 || alen == 0) copystr(a.sub[0].label, a.label);
    // A first occupancy of 0 stands for a full site in the files of old, unless the file says
    // that its zeros are real (OCCZ, read wherever it stands): decided at the end of the file.
    if (a.sub[0].sof == 0.0) {
        if (a.nsub >= 1) s.zeroocc.push_back(s.nat);
        else a.sub[0].sof = 1.0;
    }
    ++s.nat;
    return Step::Ok;
}

// The keyword record a line starts with: the atom group's ATOM line, an entry of the record
// table, or null for a line that is not a record of this file.
const Line* findrecord(const char* line)
{
    if (strncmp(line, atomlines[A_ATOM].key, 4) == 0) return &atomlines[A_ATOM];
    for (const Line& r : records)
        if (strncmp(line, r.key, 4) == 0 || (r.alias && strncmp(line, r.alias, 4) == 0)) return &r;
    return nullptr;
}

// Reads one keyword record into the scratch records.
Step readrecord(FILE* f, char* line, Scratch& s)
{
    if (strncmp(line, ZEROKEY, 4) == 0) {
        s.zerokept = true;
        return Step::Ok;
    }
    const Line* L = findrecord(line);
    if (!L) return Step::Ok;
    if (L == &atomlines[A_ATOM]) return readatom(f, line, s);

    const int rec = L->group == Group::Crystal ? (line[4] == '0' ? 0 : 1) : 0;
    Bases b;
    b.job = reinterpret_cast<char*>(&s.job);
    b.crystal = reinterpret_cast<char*>(&s.crys[rec]);
    if (L->special == Special::OpLines) {
        if (s.nops[rec] >= MAXSYMOP) {
            // Decided at the end of the file: a record whose symbol names its group is
            // rebuilt from the symbol, any other is refused with this line.
            if (!s.overflow[0] && !s.overflow[1]) {
                copystr(s.overline, line);
                s.overlineno = s.line;
            }
            s.overflow[rec] = true;
            return Step::Ok;
        }
        if (!takeText(s.crys[rec].symline[s.nops[rec]], SYMLINELEN, afterkey(line), true)) return Step::Error;
        ++s.nops[rec];
        return Step::Ok;
    }
    if (L->special == Special::Cart) {
        // Kept and written back only; a longer text is cut to its field.
        char t[LINEBUF];
        copystr(t, afterkey(line));
        trim(t, true, true, false, LINEBUF);
        copystr(s.job.carttxt, t);
        trim(s.job.carttxt, false, true, false, sizeof s.job.carttxt);
        return Step::Ok;
    }
    if (L->f[0].kind == Kind::Text) {
        const Field& fd = L->f[0];
        return takeText(b.of(fd.base) + fd.off, fd.size, afterkey(line), false) ? Step::Ok : Step::Error;
    }
    char kw[LINEBUF];
    const Step st = scanned(scanline(line, *L, b, kw), L->minvals, line, s);
    if (st != Step::Ok) return st;
    if (L->f[0].kind == Kind::Version) s.version = true;
    if (strcmp(L->key, "CELL") == 0) {
        char why[128];
        if (cellfault(s.crys[0].cell, why, sizeof why)) {
            refuse(s, line, why);
            return Step::Refused;
        }
        s.cell = true;
    }
    return Step::Ok;
}

// Copies the values the file holds from the scratch records into the program's records.
void takeover(Scratch& s)
{
    for (const Line& L : records) {
        const int nrec = L.group == Group::Crystal ? 2 : 1;
        for (int r = 0; r < nrec; ++r) {
            for (const Field& fd : L.f) {
                if (fd.kind == Kind::End) break;
                const size_t n = fd.count * valuesize(fd);
                if (fd.base == Base::Job)
                    memcpy(reinterpret_cast<char*>(&bc) + fd.off, reinterpret_cast<char*>(&s.job) + fd.off, n);
                else if (fd.base == Base::Crystal)
                    memcpy(reinterpret_cast<char*>(&symm[r]) + fd.off, reinterpret_cast<char*>(&s.crys[r]) + fd.off, n);
            }
        }
    }
    for (int r = 0; r < 2; ++r) memcpy(symm[r].symline, s.crys[r].symline, sizeof symm[r].symline);
    copystr(bc.title, s.job.title);
    if (s.atoms) {
        free(inat[0]);
        inat[0] = s.atoms;
        bc.inatcap = s.cap;
        s.atoms = nullptr;
    }
    bc.inatcnt = s.nat;
}

} // namespace

std::string vlxshownline(const char* line)
{
    enum { SHOWN = 60 };
    const char* b = line;
    while (*b == ' ' || *b == '\t') ++b;
    size_t n = strlen(b);
    while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\t')) --n;
    std::string t;
    for (size_t i = 0; i < n && i < SHOWN; ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        // A control character or a byte of some other encoding would garble the message.
        t += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (n > SHOWN) t += "...";
    return t;
}

std::string keptnote(const char* path)
{
    const std::string kept = keptnewtext(path);
    if (kept.empty()) return "";
    return "\nThe complete text of a save that did not finish stands beside it: " + kept;
}

std::string vlxreaderror(const char* path, long number, const char* line, const char* why)
{
    std::string m = "File read error in ";
    m += path ? path : "";
    if (line) {
        m += ", line " + std::to_string(number) + ": \"" + vlxshownline(line) + "\"";
        if (why && *why) m += std::string(" - ") + why;
    } else if (why && *why) {
        m += std::string(": ") + why;
    }
    return m + keptnote(path);
}

namespace {

// One reading of a vlx file: the stream, the line in hand and the scratch records it fills.
// Each step answers false after its message; the file is then closed and nothing of the
// current structure has changed.
struct Reading {
    FILE* f;
    Scratch& s;
    char line[LINEBUF];
    bool overlong = false;

    bool next() { return nextline(f, line, overlong, s); }

    // A read error naming the line in hand, or, with no line, saying why.
    bool fail(const char* shown, const char* why = nullptr)
    {
        readerror(s, shown, why);
        return false;
    }

    // The end of the file where more was due: a system error, when the stream holds one, says
    // why the reading stopped, else why.
    bool failend(const char* why)
    {
        if (ferror(f)) {
            const std::string m =
                std::string("reading stopped after line ") + std::to_string(s.line) + ": " + strerror(errno);
            return fail(nullptr, m.c_str());
        }
        return fail(nullptr, why);
    }

    bool notvlx()
    {
        say((std::string("Not a valid VELDRIX file: ") + s.path).c_str());
        return false;
    }
};

// The file's structure is built on a clean record, as in a fresh program: nothing of the
// open document's symmetry, cell or transformation reaches it. The job state's settings of
// the patterns and dialogs are kept where the file does not give them.
std::unique_ptr<Scratch> newscratch(FILE* f, const char* path)
{
    struct stat st {};
    fstat(fileno(f), &st);
    auto s = std::make_unique<Scratch>();
    s->maxatoms = static_cast<long>(st.st_size / MINATOMBYTES) + 1;
    s->job = bc;
    clearstructurejob(s->job);
    memset(s->crys, 0, sizeof s->crys);
    s->job.inatcnt = 0;
    s->path = path;
    return s;
}

// The first line, which names the format, and the title.
bool readhead(Reading& in)
{
    if (!in.next()) return in.failend("the file is empty");
    if (strncmp(in.line, "VELDRIX", 7) != 0) return in.notvlx();
    if (!in.next()) return in.failend("the file ends after its first line, before the title");
    // Cut to the title's field before a character that does not fit whole, then trimmed.
    char title[sizeof in.s.job.title];
    copystr(title, in.line);
    trim(title, true, true, false, sizeof title);
    copystr(in.s.job.title, title);
    in.s.job.flgcode = -1;
    in.s.job.applymode = 2;
    return true;
}

// The records to the end of the file, one line (or atom group) a step: every step reads at
// least one line, so the walk ends with the file.
bool readrecords(Reading& in)
{
    Scratch& s = in.s;
    while (in.next()) {
        if (in.overlong) {
            // A record this long is not one the writer makes; other lines are not ours.
            if (findrecord(in.line)) return in.fail(in.line);
            continue;
        }
        const Step st = readrecord(in.f, in.line, s);
        if (st == Step::Failed || st == Step::Refused) return false;
        if (st == Step::Error && s.cut) {
            const std::string m = "the file ends at line " + std::to_string(s.line) +
                                  ", inside the atom group that starts at line " + std::to_string(s.atomline);
            return in.failend(m.c_str());
        }
        if (st == Step::Error) return in.fail(in.line);
    }
    if (ferror(in.f)) return in.failend("");
    return true;
}

// More lines than a record holds, where no symbol gives them: the file is none we write.
bool checkoverflow(Reading& in)
{
    Scratch& s = in.s;
    if (!s.overflow[0] && !s.overflow[1]) return true;
    _symm& c = s.crys[0];
    const int count = c.nsym;
    c.nsym = s.nops[0];
    const bool rebuilt = s.overflow[0] && settleof(c, true) == Settle::FromSymbol;
    c.nsym = count;
    if (!s.overflow[1] && rebuilt) return true;
    s.line = s.overlineno;
    return in.fail(s.overline, "more operator lines than a crystal record holds");
}

// The counts the file gives against what was read, said where they differ and set to what was
// read; the first occupancies of 0 settled now that the whole file is known.
void closecounts(Scratch& s)
{
    // A count the atoms read fall short of may be a file cut short: its complete text, where
    // a save left one beside it, is named.
    if (s.nat != s.job.inatcnt) say((std::string("Discrepancy in number of input atoms") + keptnote(s.path)).c_str());
    if (s.nops[0] != s.crys[0].nsym) say("Discrepancy in number of symmetry operators - old crystal");
    if (s.nops[1] != s.crys[1].nsym) say("Discrepancy in number of symmetry operators - new crystal");
    s.job.inatcnt = s.nat;
    if (!s.zerokept)
        for (int i : s.zeroocc) s.atoms[i].sub[0].sof = 1.0;
    s.crys[0].nsym = s.nops[0];
    s.crys[1].nsym = s.nops[1];
}

// A file without its version record is none of ours; without a CELL record there is no cell
// (the record starts clean): the structure could not be saved and opened again.
bool checkwhole(Reading& in)
{
    if (!in.s.version) return in.notvlx();
    char why[128];
    if (!in.s.cell && cellfault(in.s.crys[0].cell, why, sizeof why)) {
        const std::string m = std::string("the file gives no cell - ") + why;
        return in.fail(nullptr, m.c_str());
    }
    return true;
}

// The open structure goes as a whole (its transformed atoms, cell positions and reflections
// with it); only then does the file's take its place, its symmetry settled.
void install(Scratch& s, Settle settle)
{
    clearstructure();
    takeover(s);
    convertlet(bc.diffont, 0);
    setisyst();
    // The shape alone flags rhombohedral axes; the record's centring says otherwise.
    centredcellaxes(symm[bc.irec == 1 ? 1 : 0]);
    settleinput(settle, s.overflow[0]);
    symm[0].matok = 0;
    symm[1].matok = 0;
}

} // namespace

int rdfile(const char* path)
{
    // Only a regular file: a device or a pipe could give endless input or never answer.
    FILE* f = path ? openregular(path, "r") : nullptr;
    if (!f) {
        // The file is named: Open and the recent files reach files the user did not pick just now.
        std::string m = "File open failed";
        if (path) m += std::string(": ") + path;
        say(m.c_str());
        return 0;
    }
    std::unique_ptr<Scratch> s = newscratch(f, path);
    Reading in{f, *s, {}};
    if (!readhead(in) || !readrecords(in) || !checkoverflow(in)) {
        fclose(f);
        return 0;
    }
    closecounts(*s);
    const Settle settle = settleof(s->crys[0], s->overflow[0]);
    if (!checkwhole(in)) {
        fclose(f);
        return 0;
    }
    fclose(f);
    install(*s, settle);
    return 1;
}

std::string savefailtext(const char* what, const char* path, int err)
{
    std::string m = what;
    if (!path || !*path) return m;
    m += std::string(": ") + path;
    // A folder or a device in the file's place is refused before any call could fail on it.
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return m + (S_ISDIR(st.st_mode) ? " - it is a folder" : " - it is not a regular file");
    if (err != 0) m += std::string(" - ") + strerror(err);
    return m;
}

bool writevlx(FILE* f)
{
    fputs("VELDRIX\n", f);
    // The title is one line of the file; a line end inside it would start a record.
    char title[sizeof bc.title];
    copystr(title, bc.title);
    title[strcspn(title, "\r\n")] = '\0';
    fprintf(f, "%s\n", title);
    Bases b;
    b.job = reinterpret_cast<char*>(&bc);
    b.crystal = reinterpret_cast<char*>(&symm[0]);
    writegroup(f, Group::Head, b, -1);
    for (int r = 0; r < 2; ++r) {
        b.crystal = reinterpret_cast<char*>(&symm[r]);
        writegroup(f, Group::Crystal, b, r);
    }
    const int n = inat[0] ? (bc.inatcnt < bc.inatcap ? bc.inatcnt : bc.inatcap) : 0;
    // A first occupant of occupancy 0 (an empty site of a CIF) is written as 0.000000, which the
    // reader takes for a full site in files without this record; with it, the site opens empty
    // as it was saved. Older readers skip the record and read such a file as before.
    for (int i = 0; i < n; ++i) {
        const _atrec& a = inat[0][i];
        if (a.nsub >= 1 && std::fabs(a.sub[0].sof) < 5e-7) {
            fprintf(f, "%s 1\n", ZEROKEY);
            break;
        }
    }
    for (int i = 0; i < n; ++i) writeatom(f, inat[0][i]);
    writegroup(f, Group::Tail, b, -1);
    return ferror(f) == 0;
}

namespace {

// Writes the document to path through a new file that replaces the old one only when every
// write succeeded, so a full disk or a failing device never costs the saved structure (see
// FileReplacement: a file that keeps its identity is copied into after its room is reserved).
bool savevlx(const char* path)
{
    if (!path || !*path) {
        say("File open for write failed");
        return false;
    }
    FileReplacement out;
    std::string why;
    errno = 0;
    if (!out.open(path, why)) {
        say(why.empty() ? savefailtext("File open for write failed", path, errno).c_str() : why.c_str());
        return false;
    }
    // A failed write leaves its error on the stream, which commit reports (with its reason)
    // without putting anything in place.
    const bool written = writevlx(out.fp());
    if (!out.commit() || !written) {
        say(out.failtext("File write failed").c_str());
        return false;
    }
    return true;
}

} // namespace

bool writevlxto(const char* path)
{
    if (path && strcmp(path, "-") != 0) return savevlx(path);
    bool ok = writevlx(stdout);
    int err = ok ? 0 : streamerror(stdout);
    if (ok && fflush(stdout) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) say((std::string("File write failed: standard output - ") + (err ? strerror(err) : "a write to it failed")).c_str());
    return ok;
}

bool wrtfile()
{
    // A cell the reader refuses would make a document that never opens again: nothing is
    // written, and the user is told why.
    char why[160];
    if (cellfault(symm[0].cell, why, sizeof why)) {
        char m[224];
        snprintf(m, sizeof m, "File not saved: %s", why);
        say(m);
        return false;
    }
    return savevlx(wxgen.docpath);
}
