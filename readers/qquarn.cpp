// Reads a QUARN structure file (version 3.0 and later): the keyword form, one item per line
// after "ATUNIV2", and the older positional form after "ATUNIV", a stream of values in a fixed
// order switched by counts, flags and the version number. Both keep the title, the cell, the
// symmetry items, the atoms with their drawing attributes and temperature factors, and vectors.
#include "readers/qquarn.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/textutil.h"    // mysscanf, myfscanf_args, trim
#include "framework/ui.h"
#include "framework/wxgen.h"       // scanval
#include "readers/recunit.h"       // zeroscd
#include "structure/tempfac.h"     // TF_ codes

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A longer line is cut to what the reader's buffer holds, never split into two lines.
const size_t KEYLINEMAX = 254;
const size_t LINEMAX = 127;
// First estimate of the atom array; a larger count in the file grows it atom by atom.
const int MAXESTIMATE = 100000;

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A colour component stored by QUARN as a 16-bit value (negative counts plus 65536): its
// high byte, kept within 0 to 255 whatever the file holds.
int colour(long v)
{
    if (v < 0) v += 65536;
    long c = v / 256;
    if (c < 0) c = 0;
    if (c > 255) c = 255;
    return static_cast<int>(c);
}

// A new pending atom: one occupant of occupancy 1, no temperature factor.
void newatom(_impat& rec)
{
    rec = _impat{};
    rec.at.nsub = 1;
    rec.at.itf = TF_NONE;
    rec.at.sub[0].sof = 1.0;
}

// QUARN keeps every temperature factor in the six slots; an isotropic one is the first value,
// which the rest of the program reads from the isotropic field.
void settfac(_atrec& a, int form, const double* t)
{
    a.itf = form;
    for (int k = 0; k < 6; ++k) a.taniso[k] = t[k];
    if (form == TF_BISO || form == TF_URMS || form == TF_UISO) a.tiso = t[0];
}

void setlabel(_atrec& a, const char* word)
{
    copystr(a.label, word);
    copystr(a.sub[0].label, word);
}

// ---- Keyword form -------------------------------------------------------------------------

enum Kw { K_VERS, K_TITL, K_GNIN1, K_GNFP1, K_SYMI, K_CSPGP, K_CNSPG, K_HALL, K_CPTGPI, K_CPTGPS, K_SYMXYZ,
          K_CFTIT, K_ATBAS1, K_ATBAS2, K_ATTFS, K_ATVEC };

struct Keyword {
    const char* word;   // compared exactly over its whole length
    Kw kind;
    size_t textlen;     // text items: characters taken from column 8
};

const Keyword keywords[] = {
    {"VERS", K_VERS, 0},       {"TITL  ", K_TITL, 79},    {"GNIN1 ", K_GNIN1, 0},   {"GNFP1 ", K_GNFP1, 0},
    {"SYMI  ", K_SYMI, 0},     {"CSPGP ", K_CSPGP, 39},   {"CNSPG ", K_CNSPG, 31},  {"HALL  ", K_HALL, 39},
    {"CPTGPI", K_CPTGPI, 5},   {"CPTGPS", K_CPTGPS, 5},   {"SYMXYZ", K_SYMXYZ, 31}, {"CFTIT ", K_CFTIT, 127},
    {"ATBAS1", K_ATBAS1, 0},   {"ATBAS2", K_ATBAS2, 0},   {"ATTFS ", K_ATTFS, 0},   {"ATVEC ", K_ATVEC, 0},
};

// The text of an item: from column 8, cut to its length, white space trimmed.
std::string itemtext(const std::string& line, size_t len)
{
    if (line.size() <= 7) return "";
    return trimmed(line.substr(7, len));
}

// The keyword form: one item a line, each as its keyword says; an atom's lines build it in
// place, and it is handed over at the line the GNIN1 flags name. The lines are read to the
// end of the file, each once.
class KeywordForm {
public:
    explicit KeywordForm(_lsymm& sum) : sum(sum) {}

    // 1 when imported, 0 after a message.
    int read()
    {
        sum = _lsymm{};
        sum.acentric = 1;
        std::string line;
        for (;;) {
            readwhole(limpfile, line);
            const bool atend = feof(limpfile) != 0;
            if (ferror(limpfile)) {
                ui().message(("File read error: " + line.substr(0, 20)).c_str(), "Error");
                return 0;
            }
            if (line.size() > KEYLINEMAX) line.resize(KEYLINEMAX);
            const Keyword* kw = keywordof(line);
            if (kw && item(*kw, line) && !addat(rec, rec.at.label, "")) return 0;
            if (atend) break;
        }
        closeimpfile();
        const bool imported = endimport(false, sum);
        return imported ? 1 : 0;
    }

private:
    static const Keyword* keywordof(const std::string& line)
    {
        for (const Keyword& k : keywords)
            if (line.compare(0, strlen(k.word), k.word) == 0) return &k;
        return nullptr;
    }

    // One item; true when the atom in hand is to be handed over now.
    bool item(const Keyword& kw, const std::string& line)
    {
        const char* s = line.c_str();
        switch (kw.kind) {
        case K_VERS: {
            char word[16];
            double v = 0.0;
            mysscanf(s, "%s %f", word, &v);
            return false;
        }
        case K_TITL: copystr(sum.title, itemtext(line, kw.textlen).c_str()); return false;
        case K_CSPGP: copystr(sum.hmsym, itemtext(line, kw.textlen).c_str()); return false;
        case K_CNSPG: copystr(sum.sgnumtxt, itemtext(line, kw.textlen).c_str()); return false;
        case K_HALL: copystr(sum.hallsym, itemtext(line, kw.textlen).c_str()); return false;
        case K_CPTGPI: copystr(sum.pghm, itemtext(line, kw.textlen).c_str()); return false;
        case K_CPTGPS: copystr(sum.pgschoen, itemtext(line, kw.textlen).c_str()); return false;
        case K_CFTIT: copystr(sum.fname, itemtext(line, kw.textlen).c_str()); return false;
        case K_SYMXYZ:
            addxyz(itemtext(line, kw.textlen).c_str());
            sum.opsfound = 1;
            return false;
        case K_GNIN1: gnin1(s); return false;
        case K_GNFP1: gnfp1(s); return false;
        case K_SYMI: symi(s); return false;
        case K_ATBAS1: atbas1(s); return false;
        case K_ATBAS2: atbas2(s); return !(flagb != 0 && flaga == 0);
        case K_ATTFS: attfs(s); return flagb != 0 && flaga == 0 && flagc == 0;
        case K_ATVEC: atvec(s); return true;
        }
        return false;
    }

    // The structure kind, crystal system, polymer flags and the hand-over flags.
    void gnin1(const char* s)
    {
        char word[16];
        int g[10] = {};
        const int n = mysscanf(s, "%s %d %d %d %d %d %d %d %d %d %d", word, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5],
                               &g[6], &g[7], &g[8], &g[9]) - 1;
        int* dest[10] = {&sum.kindcode, nullptr, &sum.crsys, &sum.polymer[0], &sum.polymer[1],
                         &sum.polymer[2], &flaga, &flagb, nullptr, &flagc};
        for (int i = 0; i < n; ++i)
            if (dest[i]) *dest[i] = g[i];
    }

    void gnfp1(const char* s)
    {
        char word[16];
        zeroscd();
        mysscanf(s, "%s %f %f %f %f %f %f", word, &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]);
        for (int k = 0; k < 3; ++k) {
            sum.cell[k] = sv[k];
            sum.angle[k] = sv[3 + k];
        }
        sum.cellfound = 1;
        impmarkcell();
    }

    void symi(const char* s)
    {
        char word[16];
        int v[7] = {};
        char letter[2] = "";
        int pg = 0;
        const int n = mysscanf(s, "%s %d %d %d %d %d %d %d%c %d", word, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                               &v[6], letter, &pg) - 1;
        int* dest[7] = {&sum.rhombcode, nullptr, &sum.cartsym, &sum.acentric, &sum.latcode, &sum.sgnum, &sum.uniqax};
        for (int i = 0; i < n && i < 7; ++i)
            if (dest[i]) *dest[i] = v[i];
        // The letter is the character right after the seventh number, blank included; the
        // line end is no letter.
        if (n >= 8 && letter[0] != '\0' && letter[0] != '\n' && letter[0] != '\r') {
            sum.latlet[0] = letter[0];
            sum.latlet[1] = '\0';
        }
        if (n >= 9) sum.pgindex = pg;
    }

    // A new atom: label ("*" keeps none), type, position and radius.
    void atbas1(const char* s)
    {
        char word[16];
        newatom(rec);
        zeroscd();
        char label[64] = "";
        int type = 0;
        const int n = mysscanf(s, "%s %s %d %f %f %f %f %f", word, label, &type, &sv[0], &sv[1], &sv[2], &sv[3], &sv[4]);
        _atrec& a = rec.at;
        if (n >= 2 && strcmp(label, "*") != 0) setlabel(a, label);
        a.itype = type;
        a.sub[0].itype = type;
        for (int k = 0; k < 3; ++k) a.xyz[k] = sv[k];
        a.radius = sv[3];
    }

    // The atom's drawing attributes and colours, each where the line gives it.
    void atbas2(const char* s)
    {
        char word[16];
        zeroscd();
        int v[12] = {};
        const int n = mysscanf(s, "%s %d %d %d %d %d %d %f %d %d %d %d %d %d", word, &v[0], &v[1], &v[2], &v[3],
                               &v[4], &v[5], &sv[0], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]) - 1;
        _atrec& a = rec.at;
        if (n >= 1) a.rmp = v[0];
        if (n >= 2) a.flp = v[1];
        if (n >= 3) a.pen = v[2];
        for (int k = 0; k < 3; ++k) {
            if (n >= 8 + k) a.rimrgb[k] = colour(v[6 + k]);
            if (n >= 11 + k) a.fillrgb[k] = colour(v[9 + k]);
        }
    }

    void attfs(const char* s)
    {
        char word[16];
        zeroscd();
        _atrec& a = rec.at;
        int form = a.itf;
        mysscanf(s, "%s %d %f %f %f %f %f %f", word, &form, &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]);
        settfac(a, form, sv);
    }

    void atvec(const char* s)
    {
        char word[16];
        // No clearing here: missing components are what the last scan left.
        mysscanf(s, "%s %f %f %f %f", word, &sv[0], &sv[1], &sv[2], &sv[3]);
        _atrec& a = rec.at;
        for (int k = 0; k < 3; ++k) a.vec[k] = sv[k];
        a.veclen = sv[3];
    }

    _lsymm& sum;
    int flaga = 0, flagb = 0, flagc = 0;   // GNIN1 values 7, 8 and 10
    _impat rec{};                          // the atom in hand
    double* sv = wxgen.scanval;
};

// ---- Positional form ----------------------------------------------------------------------

// The value stream of the positional form. Every read either converts at least one value or
// marks the stream failed, so loops over counts from the file always end.
class Stream {
public:
    bool failed = false;

    // One read of n integers (or reals); none converted is a failure. Returns the count.
    int ints(int* v, int n) { return group(false, v, n, false); }
    int reals(double* v, int n) { return group(true, v, n, false); }
    // The same, where all n must convert.
    bool exactints(int* v, int n) { return group(false, v, n, true) == n; }
    bool exactreals(double* v, int n) { return group(true, v, n, true) == n; }
    // n values read one by one, each of which must convert.
    void skipints(int n)
    {
        int d;
        for (int i = 0; i < n && !failed; ++i) exactints(&d, 1);
    }
    void skipreals(int n)
    {
        double d;
        for (int i = 0; i < n && !failed; ++i) exactreals(&d, 1);
    }
    // Groups of the given size, each one read.
    void skipintgroups(int groups, int size)
    {
        int d[40];
        for (int i = 0; i < groups && !failed; ++i) ints(d, size);
    }
    void skiprealgroups(int groups, int size)
    {
        double d[40];
        for (int i = 0; i < groups && !failed; ++i) reals(d, size);
    }
    void word(char* buf, size_t size)
    {
        const ScanArg a = scantext(buf, size);
        if (!failed && myfscanf_args(limpfile, "%s", &a, 1) != 1) failed = true;
    }
    // Two integers of at most six characters and a real, all three required.
    void skipshortpair()
    {
        if (failed) return;
        int i1 = 0, i2 = 0;
        double r = 0.0;
        const ScanArg a[3] = {{ScanArg::INT, &i1, 0}, {ScanArg::INT, &i2, 0}, {ScanArg::DOUBLE, &r, 0}};
        if (myfscanf_args(limpfile, "%6d%6d%f", a, 3) != 3) failed = true;
    }
    // What is left of the current line; nothing at the end of the file is no failure.
    void restofline()
    {
        std::string s;
        if (!failed) readwhole(limpfile, s);
    }
    // A whole line, cut to the reader's buffer; the end of the file is a failure.
    std::string line()
    {
        std::string s;
        if (failed) return s;
        if (!readwhole(limpfile, s)) failed = true;
        if (s.size() > LINEMAX) s.resize(LINEMAX);
        return s;
    }

private:
    int group(bool real, void* v, int n, bool exact)
    {
        if (failed) return 0;
        std::vector<ScanArg> args(static_cast<size_t>(n));
        std::string fmt;
        for (int i = 0; i < n; ++i) {
            ScanArg& a = args[static_cast<size_t>(i)];
            a.kind = real ? ScanArg::DOUBLE : ScanArg::INT;
            a.p = real ? static_cast<void*>(static_cast<double*>(v) + i) : static_cast<void*>(static_cast<int*>(v) + i);
            if (i) fmt += ' ';
            fmt += real ? "%f" : "%d";
        }
        const int got = myfscanf_args(limpfile, fmt.c_str(), args.data(), n);
        if (got <= 0 || (exact && got != n)) failed = true;
        return got < 0 ? 0 : got;
    }
};

// The positional form after its first line, read as a row of steps in the file's order. Each
// step reads what its part of the file holds and answers false where the value stream failed
// (the caller then says "Error reading file"). Every count that sizes a loop comes from the
// header records, and each read of the stream converts a value or marks it failed, so a step
// ends after at most that many reads, and a failed one ends the loop at once.
class Positional {
public:
    explicit Positional(_lsymm& sum) : sum(sum) {}

    // 1 when imported, 0 after "Error reading file" or after the message of the step that
    // stopped (no room for the atoms, an atom refused).
    int read()
    {
        if (!title() || !header()) return fail();
        // 4: room for the atoms.
        const int estimate = natom > MAXESTIMATE ? MAXESTIMATE : natom;
        if (!allocatom(estimate + 10)) return 0;
        tfac = (F[5] & 3) != 0;
        if (!cell() || !names() || !operators() || !beforeatoms()) return fail();
        for (int n = 0; n < natom; ++n) {
            const Atom got = atom();
            if (got == Atom::Failed) return fail();
            if (got == Atom::Refused) return 0;
        }
        if (!afteratoms()) return fail();
        const bool more = tailgoeson();
        if (in.failed) return fail();
        if (more && !extras()) return fail();
        // 28.
        closeimpfile();
        const bool imported = endimport(false, sum);
        return imported ? 1 : 0;
    }

private:
    enum class Atom { Read, Failed, Refused };

    int fail()
    {
        ui().message("Error reading file", "Error");
        return 0;
    }

    // 1: the title.
    bool title()
    {
        const std::string line = in.line();
        if (in.failed) return false;
        copystr(sum.title, cutspan(trimmed(line), 80).c_str());
        return true;
    }

    // 2, 3: version and the six header records, whose counts and switches drive the rest.
    bool header()
    {
        in.reals(&ver, 1);
        in.ints(A, 9);
        in.ints(B, 10);
        in.ints(C, 10);
        in.ints(D, 10);
        in.ints(E, 10);
        in.ints(F, 10);
        if (in.failed) return false;
        kind = C[4] >= 0 && C[4] <= 7 ? C[4] : 0;
        sum.crsys = C[1];
        sum.kindcode = kind;
        sum.rhombcode = C[6];
        sum.cartsym = D[4];
        natom = A[0] > 0 ? A[0] : 0;
        return true;
    }

    // 5 to 7: skipped groups, centre flag and lattice code, the cell.
    bool cell()
    {
        in.skiprealgroups(3, 3);
        in.skiprealgroups(6, 5);
        in.skipintgroups(3, 6);
        int two[2] = {sum.acentric, sum.latcode};
        in.ints(two, 2);
        sum.acentric = two[0];
        sum.latcode = two[1];
        double edges[6] = {};
        in.reals(edges, 6);
        if (in.failed) return false;
        for (int k = 0; k < 3; ++k) {
            sum.cell[k] = edges[k];
            sum.angle[k] = edges[3 + k];
        }
        sum.cellfound = 1;
        impmarkcell();
        return true;
    }

    // 8: lattice letter (column 13) and symbol (columns 15 to 53, blanks kept); 9: the file name.
    bool names()
    {
        in.restofline();
        std::string line = in.line();
        if (in.failed) return false;
        if (line.size() >= 13) {
            sum.latlet[0] = line[12];
            sum.latlet[1] = '\0';
        }
        if (line.size() > 14) copystr(sum.hmsym, line.substr(14, 39).c_str());
        line = in.line();
        if (in.failed) return false;
        copystr(sum.fname, trimmed(line).c_str());
        return true;
    }

    // 10: A[6] operator lines, each ";" ending one operator; text after the last one is dropped.
    bool operators()
    {
        for (int i = 0; i < A[6]; ++i) {
            const std::string line = in.line();
            if (in.failed) return false;
            size_t from = 0;
            for (size_t k = 0; k < line.size(); ++k) {
                if (line[k] != ';') continue;
                const std::string op = trimmed(line.substr(from, k - from));
                from = k + 1;
                if (op.empty()) continue;
                addxyz(op.c_str());
                sum.opsfound = 1;
            }
        }
        return true;
    }

    // 11 to 14: skipped items and the polymer flags.
    bool beforeatoms()
    {
        if (E[7] == 2) in.line();
        in.skipints(A[8]);
        int poly[3] = {};
        in.ints(poly, 3);
        for (int k = 0; k < 3; ++k) sum.polymer[k] = poly[k];
        in.skipintgroups(1, 12);
        if (kind == 3) {
            in.skipintgroups(1, 6);
            in.skiprealgroups(1, 5);
        }
        in.skipintgroups(A[5], 5);
        for (int i = 0; i < A[4] && !in.failed; ++i) {
            in.skipintgroups(1, 4);
            in.skiprealgroups(1, 1);
        }
        if (D[3] != 0)
            for (int i = 0; i < A[3] && !in.failed; ++i) {
                in.skipintgroups(1, 4);
                in.skiprealgroups(1, 1);
            }
        return !in.failed;
    }

    // 15: one atom: label, type, position and radius, drawing attributes, colours, the items
    // the version and switches add, and the temperature factor; handed over when read whole.
    Atom atom()
    {
        _impat rec;
        newatom(rec);
        _atrec& a = rec.at;
        char label[64] = "";
        in.word(label, sizeof label);
        setlabel(a, label);
        in.skipints(1);
        int type = 0;
        in.exactints(&type, 1);
        a.itype = type;
        a.sub[0].itype = type;
        double pos[4] = {};
        in.reals(pos, 4);
        for (int k = 0; k < 3; ++k) a.xyz[k] = pos[k];
        a.radius = pos[3];
        int draw[3] = {};
        in.ints(draw, 3);
        a.rmp = draw[0];
        a.flp = draw[1];
        a.pen = draw[2];
        int rgb[6] = {};
        in.ints(rgb, 6);
        for (int k = 0; k < 3; ++k) {
            a.rimrgb[k] = colour(rgb[k]);
            a.fillrgb[k] = colour(rgb[3 + k]);
        }
        if (ver > 4.8101) in.skipreals(1);
        if (ver > 4.9401) in.skipshortpair();
        if (C[2] != 0) {
            if (kind != 3) in.skipreals(A[4]);
            in.skipreals(1);
        }
        if (tfac && B[4] <= 1) tempfactor(a);
        if (in.failed) return Atom::Failed;
        return addat(rec, label, "") ? Atom::Read : Atom::Refused;
    }

    // The temperature factor of an atom: its form and six values, or twelve values skipped.
    void tempfactor(_atrec& a)
    {
        if (F[4] != 0) {
            in.skiprealgroups(1, 12);
            return;
        }
        int form = TF_NONE;
        in.exactints(&form, 1);
        double t[6] = {};
        in.reals(t, 6);
        settfac(a, form, t);
    }

    // 16 to 20: skipped items.
    bool afteratoms()
    {
        for (int i = 0; i < A[2] && !in.failed; ++i) {
            in.skipintgroups(1, 10);
            in.skiprealgroups(1, 1);
            in.skipintgroups(1, 9);
            if (ver > 4.8101) in.skipreals(1);
            if (ver > 4.9201) in.skipshortpair();
        }
        for (int i = 0; i < A[1] && !in.failed; ++i) {
            in.skipintgroups(1, 3);
            in.skiprealgroups(1, 3);
            in.skipintgroups(1, 9);
            if (ver > 4.8101) {
                in.skipints(1);
                in.skipreals(1);
            }
        }
        in.skiprealgroups(1, 18);
        if (kind == 6 && F[4] != 0) in.skiprealgroups(1, 9);
        in.skipintgroups(B[9], ver < 4.099 ? 2 : 3);
        if (kind == 6) {
            in.restofline();
            for (int i = 0; i < B[4] && !in.failed; ++i) {
                in.line();
                in.skipintgroups(1, 2);
                in.skiprealgroups(1, 36);
            }
        }
        return !in.failed;
    }

    // 21 to 23: whether the data go on to the symbol texts and vectors. The data may end at
    // three places here; that is no error.
    bool tailgoeson()
    {
        int k = 0;
        int d[11] = {};
        if (myfscanf(limpfile, "%d", &k) != 1) return false;
        in.skipints(k);
        if (in.failed) return false;
        const ScanArg a[11] = {{ScanArg::INT, &d[0], 0}, {ScanArg::INT, &d[1], 0}, {ScanArg::INT, &d[2], 0},
                               {ScanArg::INT, &d[3], 0}, {ScanArg::INT, &d[4], 0}, {ScanArg::INT, &d[5], 0},
                               {ScanArg::INT, &d[6], 0}, {ScanArg::INT, &d[7], 0}, {ScanArg::INT, &d[8], 0},
                               {ScanArg::INT, &d[9], 0}, {ScanArg::INT, &d[10], 0}};
        if (myfscanf_args(limpfile, "%d %d %d %d %d %d %d %d %d %d %d", a, 11) != 11) return false;
        in.skiprealgroups(1, 2);
        in.skipintgroups(1, 6);
        in.restofline();
        in.line();
        int pair[2] = {};
        return !in.failed && myfscanf(limpfile, "%d %d", &pair[0], &pair[1]) == 2 && ver >= 4.499;
    }

    // 24 to 27: the Hall symbol and number texts, then the vector lists the switches name.
    bool extras()
    {
        int m = 0;
        in.exactints(&m, 1);
        in.skipreals(m);
        int p = 0;
        in.exactints(&p, 1);
        in.skipreals(p);
        // 24: Hall symbol and number text.
        in.restofline();
        std::string line = in.line();
        copystr(sum.hallsym, line.substr(0, 39).c_str());
        line = in.line();
        copystr(sum.sgnumtxt, line.substr(0, 31).c_str());
        // 25 to 27: the vector lists.
        int g[5] = {};
        in.exactints(g, 5);
        if (in.failed) return false;
        if (g[1] != 0) {
            in.skipints(18);
            int d5[5];
            double d2[2];
            int d6[6];
            in.exactints(d5, 5);
            in.exactreals(d2, 2);
            in.exactints(d6, 6);
            in.skipints(A[7]);
        }
        std::vector<int> flags;
        if (ver > 4.701 && (g[1] != 0 || g[4] != 0)) flags = vectorflags();
        if (g[2] != 0) vectors(flags);
        return !in.failed;
    }

    // The vector flags, one an atom, each handed over as an atom's first vector record; the
    // list ends early where a flag does not read.
    std::vector<int> vectorflags()
    {
        std::vector<int> flags;
        for (int i = 0; i < natom && !in.failed; ++i) {
            int f = 0;
            if (!in.exactints(&f, 1)) break;
            flags.push_back(f);
            _vector v{};
            v.flag = f;
            addvec(0, v, i);
        }
        return flags;
    }

    // The vectors, one an atom: before version 4.8 each record holds its own flag; later ones
    // take the flag of the list before. A record that does not read fails the stream.
    void vectors(const std::vector<int>& flags)
    {
        int d4[4], d6[6];
        double r4[4];
        in.exactints(d4, 4);
        in.exactreals(r4, 4);
        in.exactints(d6, 6);
        for (int i = 0; i < natom && !in.failed; ++i) {
            _vector v{};
            int skip = 0, flag = 1;
            double xyzl[4] = {};
            bool ok;
            if (ver < 4.799) {
                const ScanArg a[6] = {{ScanArg::INT, &skip, 0},       {ScanArg::INT, &flag, 0},
                                      {ScanArg::DOUBLE, &xyzl[0], 0}, {ScanArg::DOUBLE, &xyzl[1], 0},
                                      {ScanArg::DOUBLE, &xyzl[2], 0}, {ScanArg::DOUBLE, &xyzl[3], 0}};
                ok = myfscanf_args(limpfile, "%d %d %f %f %f %f", a, 6) == 6;
            } else {
                const ScanArg a[5] = {{ScanArg::INT, &skip, 0},       {ScanArg::DOUBLE, &xyzl[0], 0},
                                      {ScanArg::DOUBLE, &xyzl[1], 0}, {ScanArg::DOUBLE, &xyzl[2], 0},
                                      {ScanArg::DOUBLE, &xyzl[3], 0}};
                ok = myfscanf_args(limpfile, "%d %f %f %f %f", a, 5) == 5;
                flag = static_cast<size_t>(i) < flags.size() ? flags[static_cast<size_t>(i)] : 1;
            }
            if (!ok) {
                in.failed = true;
                break;
            }
            v.x = xyzl[0];
            v.y = xyzl[1];
            v.z = xyzl[2];
            v.len = xyzl[3];
            v.flag = flag;
            addvec(1, v, i);
        }
    }

    Stream in;
    _lsymm& sum;
    double ver = 0.0;
    // The header records: counts (A), switches and codes (B to F), as the file numbers them.
    int A[9] = {}, B[10] = {}, C[10] = {}, D[10] = {}, E[10] = {}, F[10] = {};
    int kind = 0;    // the structure kind, C5 within 0 to 7
    int natom = 0;   // A1, the atoms that follow
    bool tfac = false;
};

int finish(int result)
{
    closeimpfile();
    return result;
}

}  // namespace

int rdquarn(int fileopen)
{
    _lsymm sum{};
    sum.acentric = 1;
    if (!beginimport(16, fileopen, 1)) return 0;
    initimport(0);

    std::string first;
    if (!readwhole(limpfile, first)) {
        ui().message("Error reading file", "Error");
        return finish(0);
    }
    if (first.compare(0, 6, "ATUNIV") != 0) {
        ui().message("Only V3.0 or later QUARN files can be read", "Error");
        return finish(0);
    }
    const int r = first.compare(0, 7, "ATUNIV2") == 0 ? KeywordForm(sum).read() : Positional(sum).read();
    return finish(r);
}
