// Reads a MELQORZ .mqz file: a title line, then keyword records named by their first four
// characters (VERS, FLG2, SYM1, SSTR, INTN, HALL, OPER, CELL, LATT, ATOM, ATTY, CFTT).
#include "files/readmqz.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "framework/angles.h"     // fileradiansdegrees
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // xgets, mysscanf, myfscanf, trim
#include "framework/ui.h"
#include "structure/tempfac.h"     // TF_NONE

#include <cctype>
#include <cstring>
#include <string>

namespace {

const int LINELEN = 255;

enum Rec { R_VERS, R_IGNORED, R_FLG2, R_SYM1, R_SSTR, R_INTN, R_HALL, R_OPER, R_CELL, R_LATT, R_ATOM, R_ATTY, R_CFTT };

struct Keyword {
    const char* word;
    Rec rec;
};

const Keyword keywords[] = {
    {"VERS", R_VERS}, {"FLG1", R_IGNORED}, {"FLG3", R_IGNORED}, {"FLG4", R_IGNORED}, {"PFLG", R_IGNORED},
    {"CON1", R_IGNORED}, {"CON2", R_IGNORED}, {"FLG2", R_FLG2}, {"SYM1", R_SYM1}, {"SSTR", R_SSTR},
    {"INTN", R_INTN}, {"HALL", R_HALL}, {"OPER", R_OPER}, {"CELL", R_CELL}, {"LATT", R_LATT},
    {"ATOM", R_ATOM}, {"ATTY", R_ATTY}, {"CFTT", R_CFTT},
};

// Columns first to last (1-based) of the line without its ending.
std::string cols(const char* line, size_t first, size_t last)
{
    const size_t n = strcspn(line, "\r\n");
    if (first > n) return "";
    if (last > n) last = n;
    return std::string(line + first - 1, last - first + 1);
}

std::string trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

void readerror(const char* line)
{
    char msg[64];
    snprintf(msg, sizeof msg, "File read error: %.20s", cols(line, 1, 20).c_str());
    ui().message(msg, "Error");
}

// What a record does to the reading: on to the next line, the read error of the line, or
// the end of the import after the message of the step that stopped it.
enum class Step { On, Bad, Stop };

// Each record reads its own line and the values it holds; mysscanf converts at most the
// values its format names, so a record's work is bounded by its line.
Step flg2(const char* line, _lsymm& sum)
{
    char word[LINELEN];
    int v[7] = {0};
    char let[8] = "";
    const int n = mysscanf(line, "%s %d %d %d %d %d %d %d %s", word, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], let);
    if (n < 2) return Step::Bad;
    if (n > 6) sum.pgindex = v[5];
    if (n > 7) sum.latcode = v[6] < 1 ? 1 : v[6];
    if (n > 8) copystr(sum.latlet, let);
    return Step::On;
}

Step sym1(const char* line, _lsymm& sum)
{
    char word[LINELEN];
    int v[12] = {0};
    const int n = mysscanf(line, "%s %d %d %d %d %d %d %d %d %d %d %d %d", word, &v[0], &v[1], &v[2], &v[3], &v[4],
                           &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    if (n < 2) return Step::Bad;
    // Item i + 1 of the record is value i here (the keyword is item 0).
    auto has = [n](int item) { return n > item; };
    if (has(1)) sum.symsrccode = v[0];
    if (has(3)) sum.rhombcode = v[2];
    if (has(4)) sum.sgnum = v[3];
    if (has(5)) sum.crsys = v[4];
    if (has(6)) sum.uniqax = v[5];
    if (has(7)) sum.cartsym = v[6];
    if (has(8)) sum.invoff = v[7];
    if (has(9)) sum.spare = v[8];
    if (has(11)) sum.acentric = v[10];
    if (has(12)) sum.invoff = v[11];
    return Step::On;
}

Step sstr(const char* line, _lsymm& sum)
{
    char word[LINELEN];
    char t1[8] = "", t2[40] = "", t3[32] = "";
    const int n = mysscanf(line, "%s %s %s %s", word, t1, t2, t3);
    if (n < 2) return Step::Bad;
    if (n > 3) copystr(sum.sgnumtxt, t3);
    if (sum.symsrccode == 3) copystr(sum.pgschoen, t1);
    return Step::On;
}

// An operator from column 5 to 80, every blank removed.
Step oper(const char* line, _lsymm& sum)
{
    std::string op;
    for (char c : cols(line, 5, 80))
        if (!isspace(static_cast<unsigned char>(c))) op.push_back(c);
    addxyz(op.c_str());
    sum.opsfound = 1;
    return Step::On;
}

Step cell(const char* line, _lsymm& sum)
{
    char word[LINELEN];
    double v[6] = {0, 0, 0, 0, 0, 0};
    const int n = mysscanf(line, "%s %f %f %f %f %f %f", word, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (n < 2) return Step::Bad;
    for (int i = 0; i < 3; ++i) {
        sum.cell[i] = v[i];
        sum.angle[i] = fileradiansdegrees(v[3 + i]);
    }
    sum.cellfound = 1;
    impmarkcell();
    return Step::On;
}

Step latt(const char* line, _lsymm& sum)
{
    char word[LINELEN];
    int v[3] = {0, 0, 0};
    const int n = mysscanf(line, "%s %d %d %d", word, &v[0], &v[1], &v[2]);
    if (n < 2) return Step::Bad;
    for (int i = 0; i < 3; ++i) sum.polymer[i] = v[i];
    return Step::On;
}

// An atom: serial, label, type and position, handed over at once; a refused one stops.
Step atom(const char* line)
{
    char word[LINELEN];
    int serial = 0, type = 0;
    char label[7] = "";
    double x = 0, y = 0, z = 0;
    const int n = mysscanf(line, "%s %d %s %d %f %f %f", word, &serial, label, &type, &x, &y, &z);
    if (n < 2) return Step::Bad;
    _impat rec{};
    _atrec& a = rec.at;
    copystr(a.label, label);
    copystr(a.sub[0].label, a.label);
    a.itype = type;
    a.xyz[0] = x;
    a.xyz[1] = y;
    a.xyz[2] = z;
    a.itf = TF_NONE;
    a.nsub = 1;
    a.sub[0].sof = 1.0;
    return addat(rec, a.label, a.label) ? Step::On : Step::Stop;
}

// Drawing attributes of an atom type: read for the check only.
Step atty(const char* line)
{
    char word[LINELEN];
    int iv[8];
    double rv[3];
    const int n = mysscanf(line, "%s %d %d %d %d %d %d %d %f %f %f %d", word, &iv[0], &iv[1], &iv[2], &iv[3],
                           &iv[4], &iv[5], &iv[6], &rv[0], &rv[1], &rv[2], &iv[7]);
    return n < 2 ? Step::Bad : Step::On;
}

// The Cartesian frame's file name; the two counts of its matrices must follow, else P1.
Step cftt(const char* line, _lsymm& sum)
{
    copystr(sum.fname, trimmed(cols(line, 6, LINELEN)).c_str());
    sum.symsrccode = 3;
    int i1 = 0, i2 = 0;
    if (myfscanf(limpfile, "%d %d", &i1, &i2) < 2) {
        ui().message("Error reading Cartesian symmetry matrices", "Error");
        copystr(sum.hallsym, "P1");
        copystr(sum.sgnumtxt, "1");
        sum.sgnum = 1;
    }
    return Step::On;
}

Step record(Rec rec, const char* line, _lsymm& sum, bool& version)
{
    switch (rec) {
    case R_VERS: {
        char word[LINELEN];
        double v = 0;
        mysscanf(line, "%s %f", word, &v);
        version = true;
        return Step::On;
    }
    case R_IGNORED: return Step::On;
    case R_FLG2: return flg2(line, sum);
    case R_SYM1: return sym1(line, sum);
    case R_SSTR: return sstr(line, sum);
    case R_INTN: copystr(sum.hmsym, trimmed(cols(line, 5, 43)).c_str()); return Step::On;
    case R_HALL: copystr(sum.hallsym, trimmed(cols(line, 5, 43)).c_str()); return Step::On;
    case R_OPER: return oper(line, sum);
    case R_CELL: return cell(line, sum);
    case R_LATT: return latt(line, sum);
    case R_ATOM: return atom(line);
    case R_ATTY: return atty(line);
    case R_CFTT: return cftt(line, sum);
    }
    return Step::On;
}

const Keyword* keywordof(const char* line)
{
    for (const Keyword& k : keywords)
        if (strncmp(line, k.word, 4) == 0) return &k;
    return nullptr;
}

int stop()
{
    closeimpfile();
    setarrow();
    return 0;
}

}  // namespace

// The title line, then one record a line until the file ends; the records are read in the
// file's order, each as its keyword says, and lines of no keyword are passed over.
int qmelqor(int fileopen)
{
    if (!beginimport(18, fileopen, 1)) return 0;
    initimport(0);
    setwatch();
    if (!allocatom(20)) return stop();

    _lsymm sum{};
    sum.acentric = 1;
    bool version = false;

    char line[LINELEN];
    if (!xgets(line, LINELEN, limpfile)) {
        readerror("");
        return stop();
    }
    copystr(sum.title, cutspan(trimmed(cols(line, 1, LINELEN)), 79).c_str());

    while (xgets(line, LINELEN, limpfile)) {
        const Keyword* kw = keywordof(line);
        if (!kw) continue;
        const Step st = record(kw->rec, line, sum, version);
        if (st == Step::Stop) return stop();
        if (st == Step::Bad) {
            readerror(line);
            return stop();
        }
    }
    if (ferror(limpfile)) {
        readerror(line);
        return stop();
    }
    if (!version) {
        ui().message("Not a valid .MQZ file", "Error");
        return stop();
    }
    completecell(sum);
    closeimpfile();
    setarrow();
    const bool imported = endimport(false, sum);
    return imported ? 1 : 0;
}
