// One fuzz case run in a child process: the targets, the checks of the imported structure, of
// the saved vlx file and of the files the export writers write, and the classification of how
// the child ended.
#include "fuzzcase.h"

#include "mutate.h"

#include "files/exportframe.h"     // findexport
#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/progconst.h"   // geninit
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "structure/hklreindex.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/xyz2space.h"   // linesformgroup
#include "tests/support/cellcontents.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace fuzz {

namespace {

// Exit codes of an in-process child.
enum { C_REFUSED = 0, C_ACCEPTED = 1, C_FINDING = 10, C_SANITIZER = 86 };

const char* const VERDICT = "verdict";
const char* const EXPORTS = "exports";   // the export stage's outcomes, a line a writer
const char* const CASELOG = "case.log";

std::string slurp(const std::string& path, size_t limit = MAXINPUT * 4)
{
    std::ifstream f(path, std::ios::binary);
    std::string s;
    if (!f) return s;
    std::vector<char> buf(65536);
    // Blocks are read only while the text is below the limit (a long case log stops here).
    while (s.size() < limit) {
        f.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        if (f.gcount() <= 0) break;
        s.append(buf.data(), static_cast<size_t>(f.gcount()));
    }
    if (s.size() > limit) s.resize(limit);
    return s;
}

bool spit(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(f);
}

void appendline(const std::string& path, const std::string& line)
{
    std::ofstream f(path, std::ios::binary | std::ios::app);
    f << line << "\n";
}

// Ends the child: the verdict for the parent, the leak check, no exit handlers (they belong
// to the parent's state).
[[noreturn]] void finish(int code, const std::string& verdict, bool leaks)
{
    if (!verdict.empty()) spit(VERDICT, verdict);
    fflush(stdout);
    fflush(stderr);
    if (leaks && __lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0) _exit(C_SANITIZER);
    _exit(code);
}

// A token that reads as a number that is not finite ("nan", "-inf", "Infinity", "nan(1)").
bool nonfinitetoken(const std::string& t)
{
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = strtod(t.c_str(), &end);
    return end && *end == '\0' && end != t.c_str() && !std::isfinite(v);
}

std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == '\0') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The fields of an HKL line as the re-indexing splits it: at blanks and tabs, up to a NUL.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '\0') break;
        if (c == ' ' || c == '\t') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// A non-finite value in the numeric fields of a vlx text: the record key, or "".
std::string scanvlx(const std::string& text)
{
    const auto lines = splitlines(text);
    for (size_t i = 2; i < lines.size(); ++i) {
        const auto tok = tokens(lines[i]);
        if (tok.empty()) continue;
        const std::string& key = tok[0];
        if (key.compare(0, 4, "SSTR") == 0 || key.compare(0, 4, "INTN") == 0 || key.compare(0, 4, "HALL") == 0 ||
            key.compare(0, 4, "XYZL") == 0 || key.compare(0, 4, "CART") == 0)
            continue;
        for (size_t k = 1; k < tok.size(); ++k) {
            if (key == "ATOM" && (k == 1 || k == 5)) continue;
            if (key == "SUBA" && (k == 1 || k == 6)) continue;
            if (nonfinitetoken(tok[k])) return key;
        }
    }
    return "";
}

// The first value of the structure that is not a finite number, as "stage:field", or "".
std::string nonfinitestate(const char* stage)
{
    auto bad = [&](const double* v, int n) {
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(v[i])) return true;
        return false;
    };
    const std::string s = stage;
    for (int r = 0; r < 2; ++r) {
        const _symm& c = symm[r];
        if (bad(c.cell, 6)) return s + ":cell" + std::to_string(r);
        const int n = std::min(std::max(c.nsym, 0), static_cast<int>(MAXSYMOP));
        for (int k = 0; k < n; ++k)
            if (!std::isfinite(c.tx[k]) || !std::isfinite(c.ty[k]) || !std::isfinite(c.tz[k]))
                return s + ":translation" + std::to_string(r);
    }
    if (bad(bc.xmat, 9) || bad(bc.trns, 6) || bad(bc.trnx, 3)) return s + ":matrix";
    const double job[] = {bc.atomtol, bc.thmax,  bc.vscale, bc.fwhm,     bc.linewid, bc.tthmax,  bc.tthmin,
                          bc.preangle, bc.preint, bc.xlambda, bc.imax,    bc.betaint, bc.defb,    bc.prefix,
                          bc.prefilm,  bc.prelambda, bc.symtol};
    if (bad(job, static_cast<int>(sizeof job / sizeof job[0]))) return s + ":settings";
    const int n = inat[0] ? std::min(bc.inatcnt, bc.inatcap) : 0;
    for (int i = 0; i < n; ++i) {
        const _atrec& a = inat[0][i];
        if (bad(a.xyz, 3)) return s + ":xyz";
        if (!std::isfinite(a.tiso) || bad(a.taniso, 6)) return s + ":tempfactor";
        if (bad(a.vec, 3) || !std::isfinite(a.veclen)) return s + ":vector";
        const int m = std::min(std::max(a.nsub, 0), static_cast<int>(MAXSUB));
        for (int j = 0; j < m; ++j) {
            if (!std::isfinite(a.sub[j].sof)) return s + ":occupancy";
            if (!std::isfinite(a.sub[j].charge)) return s + ":charge";
        }
    }
    return "";
}

// A cell of the input structure that is none: an edge not above 0, an angle outside 0 to 180
// degrees, or angles that close no cell.
std::string badcell(const char* stage)
{
    const double* c = symm[0].cell;
    const std::string s = stage;
    for (int i = 0; i < 3; ++i)
        if (!(c[i] > 0)) return s + ":edge";
    for (int i = 3; i < 6; ++i)
        if (!(c[i] > 0 && c[i] < M_PI)) return s + ":angle";
    const double ca = cos(c[3]), cb = cos(c[4]), cg = cos(c[5]);
    if (!(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg > 1e-12)) return s + ":angles";
    return "";
}

// The last message the core showed, for the signature of a refusal.
std::string lastmessage(const ScriptedUi& sui)
{
    const auto t = sui.texts();
    return t.empty() ? std::string("(no message)") : t.back().substr(0, 60);
}

// The structure saved as vlx and read back: it must be written, hold only finite numbers and
// open again.
std::string savecheck(ScriptedUi& sui)
{
    if (!writevlxto("saved.vlx")) return "noreread save:" + lastmessage(sui);
    const std::string key = scanvlx(slurp("saved.vlx"));
    if (!key.empty()) return "nonfinite vlxtext:" + key;
    sui.clear();
    if (!rdfile("saved.vlx")) return "noreread reread:" + lastmessage(sui);
    const std::string v = nonfinitestate("reread");
    if (!v.empty()) return "nonfinite " + v;
    return "";
}

// Imports path as format the way the command line does, with the symbol and type sources
// given; true when the reader took it.
bool importcase(int format, const std::string& path, int symsrc, int typesrc)
{
    wxgen.impsymsrc = symsrc;
    wxgen.imptypesrc = typesrc;
    deleteinp();
    bc.irec = 0;
    copystr(wxgen.imppath, path.c_str());
    limpfile = fopen(wxgen.imppath, "r");
    if (!limpfile) return false;
    const int rc = switchimport(format, true);
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
    return rc != 0;
}

bool isfile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A message with its digits folded, so that one refusal of many values gives one signature.
std::string messagekind(const ScriptedUi& sui)
{
    std::string m = lastmessage(sui).substr(0, 40);
    for (char& c : m)
        if (isdigit(static_cast<unsigned char>(c))) c = '#';
    return m;
}

std::string lowered(std::string s)
{
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A token of a written file that reads as a number that is not finite and is not a text of the
// input copied (a label, a symbol or a Wyckoff letter may say "Infinity"): a value the writer
// computed or printed as such.
bool nonfinitewritten(const std::string& text, const std::string& input)
{
    const std::string in = lowered(input);
    for (const auto& l : splitlines(text))
        for (const auto& t : tokens(l)) {
            if (!nonfinitetoken(t)) continue;
            std::string w = lowered(t);
            if (w[0] == '-' || w[0] == '+') w.erase(0, 1);
            if (in.find(w) == std::string::npos) return true;
        }
    return false;
}

// The structure in the globals written by writer w and read back by the reader of its format,
// compared with what it was: "" when the writer refused with a message or the file reads back
// as the same crystal, else the finding. The globals then hold the structure read back.
std::string exportcheck(const ReadbackWriter& w, ScriptedUi& sui, const std::string& input)
{
    const std::string sig = std::string("export:") + w.name + ":";
    const ExportFormat* ef = findexport(w.fmt);
    const CellOccupants names = readbacknames(w);
    const CellContents want = cellcontents(w.occupancy, names);
    const bool linesclosed = !symm[0].matok || linesformgroup(symm[0]);
    const std::string file = std::string("export.") + (ef ? ef->ext : "txt");
    unlink(file.c_str());
    bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
    sui.clear();
    sui.files.clear();
    sui.files.push_back(file);
    w.writer();
    if (!isfile(file.c_str())) {
        if (sui.texts().empty()) return "noreread " + sig + "nofile";
        std::string m = lastmessage(sui);
        for (char& c : m)
            if (c == '\n' || c == '\r') c = ' ';
        appendline(EXPORTS, std::string(w.name) + " refuses: " + m);
        return "";
    }
    const std::string text = slurp(file);
    if (nonfinitewritten(text, input)) return "nonfinite " + sig + "text";
    if (w.edit) spit(file, w.edit(text));
    sui.clear();
    // Read back from the operator lines where the file has them, and each element from the
    // type column where it names one (a label need not begin with its element).
    if (!importcase(w.fmt, file, 0, 1)) return "noreread " + sig + "refused:" + messagekind(sui);
    std::string v = nonfinitestate("reread");
    if (!v.empty()) return "nonfinite " + sig + v;
    const CellContents got = cellcontents(w.occupancy, names);
    const CellDifference d = comparecells(want, got, printedtolerance(w));
    if (d.what.empty() || (want.nearspecial && d.what != "edge" && d.what != "angle")) {
        appendline(EXPORTS, std::string(w.name) + " writes");
        return "";
    }
    fprintf(stderr, "EXPORT %s: %s%s\n", w.name, d.detail.c_str(), linesclosed ? "" : " (the lines form no group)");
    return "noreread " + sig + d.what;
}

// The writers of a case's export stage: those the configuration names, else those of the
// target's stage, the one picked from the hash last.
std::vector<const ReadbackWriter*> stagewriters(const Target& t, unsigned long long h, const Config& cfg)
{
    std::vector<const ReadbackWriter*> out;
    if (cfg.writer == "none") return out;
    if (cfg.writer == "all") {
        for (int i = 0; i < nreadbackwriters; ++i) out.push_back(&readbackwriters[i]);
        return out;
    }
    if (!cfg.writer.empty()) {
        if (const ReadbackWriter* w = readbackwriter(cfg.writer.c_str())) out.push_back(w);
        return out;
    }
    if (t.exports == X_NONE) return out;
    if (t.exports == X_OWN)
        for (int i = 0; i < nreadbackwriters; ++i)
            if (readbackwriters[i].fmt == t.format) out.push_back(&readbackwriters[i]);
    const ReadbackWriter* picked = &readbackwriters[(h >> 8) % static_cast<unsigned long long>(nreadbackwriters)];
    if (std::find(out.begin(), out.end(), picked) == out.end()) out.push_back(picked);
    return out;
}

// The export stage of a case: each writer on the structure as restore() brings it back.
std::string exportstage(const std::vector<const ReadbackWriter*>& writers, ScriptedUi& sui, const std::string& input,
                        const std::function<bool()>& restore)
{
    for (const ReadbackWriter* w : writers) {
        sui.clear();
        if (!restore()) return "";
        // A structure on Cartesian axes (no cell found) is a molecule: the layouts write it in
        // a nominal cell of 1 A, whose unit cell is no crystal to compare.
        if (symm[0].cartflag) return "";
        const std::string v = exportcheck(*w, sui, input);
        if (!v.empty()) return v;
    }
    return "";
}

[[noreturn]] void childimport(const Target& t, const std::string& path, unsigned long long h, const Config& cfg)
{
    ScriptedUi sui;
    sui.echo = true;
    setUi(&sui);
    const int symsrc = static_cast<int>(h & 1), typesrc = static_cast<int>((h >> 1) & 1);
    const bool ok = importcase(t.format, path, symsrc, typesrc);
    fprintf(stderr, "RESULT %d\n", ok ? 1 : 0);
    if (!ok) finish(C_REFUSED, "", cfg.leaks);
    std::string v = nonfinitestate("import");
    if (!v.empty()) finish(C_FINDING, "nonfinite " + v, cfg.leaks);
    v = badcell("import");
    if (!v.empty()) finish(C_FINDING, "badcell " + v, cfg.leaks);
    v = savecheck(sui);
    if (!v.empty()) finish(C_FINDING, v, cfg.leaks);
    const std::string input = slurp(path);
    v = exportstage(stagewriters(t, h, cfg), sui, input,
                    [&] { return importcase(t.format, path, symsrc, typesrc); });
    if (!v.empty()) finish(C_FINDING, v, cfg.leaks);
    setUi(nullptr);
    finish(C_ACCEPTED, "", cfg.leaks);
}

// A vlx file read as the export stage takes it: a record that names its group without operator
// lines gets the group's operators, as the program's symmetry command would give them (and as
// every writer that writes the symbol alone has them read back).
bool readvlx(const std::string& path)
{
    if (!rdfile(path.c_str())) return false;
    bc.irec = 0;
    const _symm& r = symm[0];
    const std::string symbol = r.symsrc == 1   ? std::string(r.hallsym, strnlen(r.hallsym, sizeof r.hallsym))
                               : r.symsrc == 2 ? std::string(r.sgnumtxt, strnlen(r.sgnumtxt, sizeof r.sgnumtxt))
                                               : std::string(r.hmsym, strnlen(r.hmsym, sizeof r.hmsym));
    if (r.nsym == 0 && !r.cartflag && symbol.find_first_not_of(' ') != std::string::npos) {
        setisyst();
        assignsym(symm[0].symsrc);
    }
    return true;
}

[[noreturn]] void childvlx(const Target& t, const std::string& path, unsigned long long h, const Config& cfg)
{
    ScriptedUi sui;
    sui.echo = true;
    setUi(&sui);
    // The native file is read over the records as they stand, and a record the file lacks
    // keeps their values: each writer's structure is read from the records the first read
    // started from, not from what the previous writer's file left.
    _symm start[2];
    memcpy(start, symm, sizeof start);
    if (!rdfile(path.c_str())) finish(C_REFUSED, "", cfg.leaks);
    std::string v = nonfinitestate("vlx");
    if (!v.empty()) finish(C_FINDING, "nonfinite " + v, cfg.leaks);
    v = savecheck(sui);
    if (!v.empty()) finish(C_FINDING, v, cfg.leaks);
    v = exportstage(stagewriters(t, h, cfg), sui, slurp(path), [&] {
        memcpy(symm, start, sizeof start);
        return readvlx(path);
    });
    if (!v.empty()) finish(C_FINDING, v, cfg.leaks);
    setUi(nullptr);
    finish(C_ACCEPTED, "", cfg.leaks);
}

// Lines as the re-indexing reads them: LF, CR LF or CR ends a line.
std::vector<std::string> hkllines(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || s[i] == '\r') {
            out.push_back(cur);
            cur.clear();
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            cur += s[i];
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

[[noreturn]] void childhkl(const std::string& path, unsigned long long h, const Config& cfg)
{
    ScriptedUi sui;
    sui.echo = true;
    setUi(&sui);
    static const double matrices[][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0},
        {2.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, -2.0 / 3, 1.0 / 3},
        {-1, 0, 0, 0, 1, 0, 1, 0, 2},
        {1, 0, 0, 0, 1, 0, 0, 0, 1.41421356},
    };
    static const int columns[][3] = {{1, 2, 3}, {2, 3, 4}, {3, 1, 2}};
    memcpy(bc.xmat, matrices[h % 5], sizeof bc.xmat);
    memcpy(bc.hklcol, columns[(h >> 3) % 3], sizeof bc.hklcol);
    const bool ok = reindexhklfiles(path.c_str(), "out.hkl");
    if (!ok) finish(C_REFUSED, "", cfg.leaks);
    // Re-indexed lines carry integers within 500 in the index columns; a value that was not
    // a finite number must not come out as one.
    const auto in = hkllines(slurp(path));
    const auto out = hkllines(slurp("out.hkl"));
    size_t innf = 0, outnf = 0;
    for (const auto& l : in)
        for (const auto& t : tokens(l)) innf += nonfinitetoken(t);
    for (const auto& l : out)
        for (const auto& t : tokens(l)) outnf += nonfinitetoken(t);
    if (outnf > innf) finish(C_FINDING, "nonfinite hkl:output", cfg.leaks);
    if (in.size() == out.size()) {
        for (size_t i = 0; i < in.size(); ++i) {
            std::string a = in[i];
            while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.pop_back();
            if (a == out[i]) continue;
            // Only a line whose three index columns held numbers and came out as integers
            // was re-indexed; copied lines (also cut ones) are left alone.
            const auto tin = fields(in[i]);
            const auto tout = fields(out[i]);
            bool numeric = true, nonfin = false, integral = true;
            long v[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                const size_t k = static_cast<size_t>(bc.hklcol[c] - 1);
                if (k >= tin.size() || k >= tout.size()) {
                    numeric = false;
                    break;
                }
                char* end = nullptr;
                const double x = strtod(tin[k].c_str(), &end);
                if (end == tin[k].c_str() || *end != '\0') numeric = false;
                else if (!std::isfinite(x)) nonfin = true;
                v[c] = strtol(tout[k].c_str(), &end, 10);
                if (end == tout[k].c_str() || *end != '\0') integral = false;
            }
            if (!numeric || !integral) continue;
            for (int c = 0; c < 3; ++c) {
                // An index that was not a number has no re-indexed value but 0.
                if (nonfin && v[c] != 0) finish(C_FINDING, "nonfinite hkl:nanindex", cfg.leaks);
                if (v[c] > 500 || v[c] < -500) finish(C_FINDING, "nonfinite hkl:index", cfg.leaks);
            }
        }
    }
    setUi(nullptr);
    finish(C_ACCEPTED, "", cfg.leaks);
}

[[noreturn]] void childgorvant(const std::string& path, const Config& cfg)
{
    const int in = open(path.c_str(), O_RDONLY);
    if (in >= 0) {
        dup2(in, 0);
        close(in);
    }
    const std::string data = cfg.instdir + "/";
    const std::string pwd = cfg.workdir + "/";
    setenv("QEVDATA", data.c_str(), 1);
    setenv("QEVPWD", pwd.c_str(), 1);
    unsetenv("DRAWCELLPATH");
    std::string asan = "exitcode=86:abort_on_error=0:detect_leaks=" + std::string(cfg.leaks ? "1" : "0");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:exitcode=86", 1);
    execl(cfg.gorvant.c_str(), "gorvant", static_cast<char*>(nullptr));
    fprintf(stderr, "vxfuzz: cannot run %s\n", cfg.gorvant.c_str());
    _exit(127);
}

// gorvant's report: a non-finite number on a line that is not the echo of an input line.
std::string scangorvant(const std::string& deck, const std::string& report)
{
    std::vector<std::string> inl;
    for (const auto& whole : hkllines(deck)) {
        // gorvant reads the first 80 columns of a line and echoes them without outer blanks.
        std::string l = whole.substr(0, 80);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.pop_back();
        const size_t b = l.find_first_not_of(" \t");
        if (b != std::string::npos) inl.push_back(l.substr(b));
    }
    for (const auto& line : hkllines(report)) {
        bool echo = false;
        for (const auto& l : inl)
            if (!l.empty() && line.find(l) != std::string::npos) echo = true;
        if (echo) continue;
        for (const auto& t : tokens(line))
            if (nonfinitetoken(t)) return "nonfinite gorvant:" + line.substr(0, 40);
    }
    return "";
}

long residentmb(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    long size = 0, rss = 0;
    const int n = fscanf(f, "%ld %ld", &size, &rss);
    fclose(f);
    if (n != 2) return 0;
    return rss * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// The first frame of a sanitizer stack in the program's own sources, "function file:line".
std::string sanitizerframe(const std::string& log, const std::string& sourcedir)
{
    static const std::regex frame(R"(#\d+ 0x[0-9a-f]+ in (.+) (/[^ :]+):(\d+))");
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, frame)) continue;
        std::string file = m[2];
        if (file.compare(0, sourcedir.size(), sourcedir) != 0) continue;
        if (file.find("/tests/fuzz/") != std::string::npos) continue;
        file = file.substr(sourcedir.size() + 1);
        std::string fn = m[1];
        const size_t paren = fn.find('(');
        if (paren != std::string::npos) fn.resize(paren);
        return fn + " " + file + ":" + std::string(m[3]);
    }
    return "";
}

void classify(Outcome& o, const std::string& log, const Config& cfg)
{
    size_t at;
    if ((at = log.find("ERROR: LeakSanitizer")) != std::string::npos) {
        o.kind = Kind::leak;
        o.signature = sanitizerframe(log.substr(at), cfg.sourcedir);
    } else if ((at = log.find("ERROR: AddressSanitizer")) != std::string::npos) {
        o.kind = Kind::asan;
        const size_t e = log.find('\n', at);
        std::string what = log.substr(at + 24, std::min<size_t>(e - at - 24, 60));
        const size_t sp = what.find(' ');
        if (sp != std::string::npos) what.resize(sp);
        o.signature = what + " " + sanitizerframe(log.substr(at), cfg.sourcedir);
    } else if ((at = log.find(": runtime error: ")) != std::string::npos) {
        o.kind = Kind::ubsan;
        const size_t b = log.rfind('\n', at);
        std::string where = log.substr(b == std::string::npos ? 0 : b + 1, at - (b == std::string::npos ? 0 : b + 1));
        if (where.compare(0, cfg.sourcedir.size(), cfg.sourcedir) == 0) where = where.substr(cfg.sourcedir.size() + 1);
        const size_t colon = where.rfind(':');
        if (colon != std::string::npos) where.resize(colon);   // drop the column
        const size_t e = log.find('\n', at);
        o.signature = where + " " + log.substr(at + 17, std::min<size_t>(e - at - 17, 50));
    }
}

} // namespace

const char* kindname(Kind k)
{
    switch (k) {
    case Kind::none: return "none";
    case Kind::crash: return "crash";
    case Kind::asan: return "asan";
    case Kind::ubsan: return "ubsan";
    case Kind::leak: return "leak";
    case Kind::hang: return "hang";
    case Kind::memory: return "memory";
    case Kind::exit: return "exit";
    case Kind::nonfinite: return "nonfinite";
    case Kind::badcell: return "badcell";
    case Kind::noreread: return "noreread";
    }
    return "?";
}

const std::vector<Target>& targets()
{
    static const std::vector<Target> t = {
        {"inp", 0, ".inp", X_OWN, {"tests/data/import/inp/*", "tests/data/import/zorvik/*"}},
        {"fdat", 1, ".fdt", X_ONE, {"tests/data/import/fdat/*"}},
        {"shelx", 2, ".ins", X_OWN, {"tests/data/import/shelx/*", "data/Samples/*.ins"}},
        {"cif", 3, ".cif", X_OWN, {"tests/data/import/*.cif", "data/Samples/*.cif", "tests/data/diffraction/*.cif"}},
        {"dbws", 4, ".dbw", X_OWN, {"tests/data/import/dbws/*"}},
        {"lhpm", 5, ".lhp", X_OWN, {"tests/data/import/lhpm/*"}},
        {"icsd-retrieve", 6, ".ret", X_OWN, {"tests/data/import/icsd/*"}},
        {"icsd-cansnd", 7, ".cry", X_OWN, {"tests/data/import/icsd/*"}},
        {"icsd-original", 8, ".ret", X_OWN, {"tests/data/import/icsd/*"}},
        {"ortep", 9, ".ort", X_OWN, {"tests/data/import/ortep/*"}},
        {"xtlview", 10, ".xtl", X_ONE, {"tests/data/import/xtlview/*"}},
        {"rietan", 11, ".xyz", X_OWN, {"tests/data/import/rietan/*"}},
        {"gsas", 12, ".exp", X_OWN, {"tests/data/import/gsas/*"}},
        {"ammin", 13, ".amc", X_ONE, {"tests/data/import/ammin/*"}},
        {"fullprof", 14, ".pcr", X_OWN, {"tests/data/import/fullprof/*"}},
        {"pdb", 15, ".pdb", X_ONE, {"tests/data/import/*.pdb"}},
        {"quarn", 16, ".str", X_ONE, {"tests/data/import/quarn/*"}},
        {"mqz", 18, ".mqz", X_ONE, {"tests/data/import/mqz/*"}},
        {"icsd-findit", 19, ".fnd", X_ONE, {"tests/data/import/icsd/*"}},
        {"zorvik", 20, ".inp", X_OWN, {"tests/data/import/zorvik/*", "tests/data/import/inp/*"}},
        {"wien", 21, ".struct", X_ONE, {"tests/data/import/wien/*"}},
        {"iza", 22, ".iza", X_ONE, {"tests/data/import/iza/*"}},
        {"vlx", T_VLX, ".vlx", X_ONE,
         {"tests/data/vlx/*", "tests/data/structure/*.vlx", "tests/data/export/*.vlx", "tests/data/diffraction/*.vlx",
          "tests/data/precession/*.vlx", "data/Samples/*.vlx"}},
        {"hkl", T_HKL, ".hkl", X_NONE, {}},
        {"gorvant", T_GORVANT, ".in", X_NONE, {}},
    };
    return t;
}

const Target* findtarget(const std::string& name)
{
    for (const auto& t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

void initcore(const Config& cfg)
{
    geninit();
    initapp();
    copystr(wxgen.instdir, cfg.instdir.c_str());
}

Outcome runcase(const Target& t, const std::string& data, const Config& cfg)
{
    Outcome o;
    const std::string path = cfg.workdir + "/case" + t.ext;
    for (const char* f : {VERDICT, EXPORTS, CASELOG, "saved.vlx", "out.hkl", "gorvant.log"})
        unlink((cfg.workdir + "/" + f).c_str());
    spit(path, data);
    const unsigned long long h = hashtext(data);

    fflush(stdout);
    fflush(stderr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("vxfuzz: fork");
        exit(2);
    }
    if (pid == 0) {
        if (chdir(cfg.workdir.c_str()) != 0) _exit(127);
        const int log = open(CASELOG, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDONLY);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
            close(log);
        }
        if (null >= 0) {
            dup2(null, 0);
            close(null);
        }
        // A backstop for a parent that is gone: the parent's own limit comes first.
        alarm(static_cast<unsigned>(cfg.timeoutms / 1000 + 5));
        if (t.format >= 0) childimport(t, path, h, cfg);
        if (t.format == T_VLX) childvlx(t, path, h, cfg);
        if (t.format == T_HKL) childhkl(path, h, cfg);
        childgorvant(path, cfg);
    }

    int status = 0;
    bool timedout = false, toobig = false;
    long sleepus = 100;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (ms > cfg.timeoutms) timedout = true;
        else if (residentmb(pid) > cfg.memlimitmb) toobig = true;
        if (timedout || toobig) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(static_cast<useconds_t>(sleepus));
        sleepus = std::min(sleepus * 2, 2000L);
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string log = slurp(cfg.workdir + "/" + CASELOG, 1 << 20);
    for (const auto& l : splitlines(slurp(cfg.workdir + "/" + EXPORTS, 1 << 16))) {
        std::string line = l;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) o.exports.push_back(line);
    }
    o.report = log.size() > 4000 ? log.substr(0, 2000) + "\n...\n" + log.substr(log.size() - 2000) : log;
    if (timedout) {
        o.kind = Kind::hang;
        o.signature = "time limit";
        return o;
    }
    if (toobig) {
        o.kind = Kind::memory;
        o.signature = "memory limit";
        return o;
    }
    classify(o, log, cfg);
    if (o.kind != Kind::none) return o;
    if (WIFSIGNALED(status)) {
        o.kind = WTERMSIG(status) == SIGALRM ? Kind::hang : Kind::crash;
        o.signature = "signal " + std::to_string(WTERMSIG(status));
        return o;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (t.format == T_GORVANT) {
        if (code == 127 && log.find("vxfuzz: cannot run") != std::string::npos) {
            // gorvant missing or being rebuilt: no finding of the deck.
            o.accepted = false;
            return o;
        }
        if (code != 0) {
            o.kind = Kind::exit;
            o.signature = "exit status " + std::to_string(code);
            return o;
        }
        std::string v = scangorvant(data, log);
        if (v.empty()) v = scangorvant(data, slurp(cfg.workdir + "/gorvant.log"));
        if (!v.empty()) {
            o.kind = Kind::nonfinite;
            o.signature = v.substr(10);
            return o;
        }
        o.accepted = log.find("This program has bombed.") == std::string::npos;
        return o;
    }
    if (code == C_REFUSED || code == C_ACCEPTED) {
        o.accepted = code == C_ACCEPTED;
        return o;
    }
    if (code == C_FINDING) {
        const std::string v = slurp(cfg.workdir + "/" + VERDICT);
        const size_t sp = v.find(' ');
        const std::string k = v.substr(0, sp);
        o.signature = sp == std::string::npos ? "" : v.substr(sp + 1);
        o.kind = k == "nonfinite" ? Kind::nonfinite : k == "badcell" ? Kind::badcell : Kind::noreread;
        return o;
    }
    o.kind = code == C_SANITIZER ? Kind::asan : Kind::exit;
    o.signature = "exit status " + std::to_string(code);
    return o;
}

ExportPins readpins(const std::string& path)
{
    ExportPins p;
    for (const auto& l : splitlines(slurp(path, 1 << 20))) {
        // '#' begins a comment line; the message start stands between the first and the last
        // double quote (it may hold quotes of its own).
        const size_t first = l.find_first_not_of(" \t");
        if (first == std::string::npos || l[first] == '#') continue;
        const size_t q1 = l.find('"'), q2 = l.rfind('"');
        const std::vector<std::string> t = tokens(l.substr(0, q1));
        if (t.size() != 4) continue;
        ExportPins::Pin pin;
        pin.key = t[0] + " " + t[1] + " " + t[2];
        pin.outcome = t[3];
        if (q1 != std::string::npos && q2 > q1) pin.message = l.substr(q1 + 1, q2 - q1 - 1);
        p.pins.push_back(pin);
    }
    return p;
}

const ExportPins::Pin* ExportPins::find(const std::string& target, const std::string& casepath, const std::string& writer) const
{
    const std::string key = target + " " + casepath + " " + writer;
    for (const Pin& p : pins)
        if (p.key == key) return &p;
    return nullptr;
}

std::string ExportPins::expected(const std::string& target, const std::string& casepath, const std::string& writer) const
{
    const Pin* p = find(target, casepath, writer);
    return p ? p->outcome : "writes";
}

std::string pinfindings(const ExportPins& pins, const std::string& target, const std::string& casepath, const Outcome& o)
{
    std::string out;
    for (const auto& e : o.exports) {
        const size_t sp = e.find(' ');
        if (sp == std::string::npos) continue;
        const std::string writer = e.substr(0, sp);
        const std::string did = e.compare(sp + 1, 7, "refuses") == 0 ? "refuses" : "writes";
        const std::string want = pins.expected(target, casepath, writer);
        if (did != want) {
            out += writer + " " + e.substr(sp + 1) + " (pinned: " + want + ")\n";
            continue;
        }
        if (did != "refuses") continue;
        // The refusal for the pinned reason: its message begins as the pin says.
        const ExportPins::Pin* p = pins.find(target, casepath, writer);
        const std::string said = e.size() > sp + 10 ? e.substr(sp + 10) : "";   // after "refuses: "
        if (!p || p->message.empty())
            out += writer + " " + e.substr(sp + 1) + " (pinned without the start of its message)\n";
        else if (said.compare(0, p->message.size(), p->message) != 0)
            out += writer + " " + e.substr(sp + 1) + " (pinned: refuses \"" + p->message + "\")\n";
    }
    return out;
}

} // namespace fuzz
