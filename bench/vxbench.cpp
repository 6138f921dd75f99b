// vxbench: times the program's large-structure paths inside one process, from reading the file
// to the result, the way the library calls of other programs are timed: one warm-up run, then the
// best of several. Prints "seconds count" (the count checks the result: sites imported, cell
// positions, bonds listed, new atoms, reflections).
//
//   vxbench import FORMAT FILE     the command-line import of FILE to the finished structure
//   vxbench cell FILE.vlx          vlx read and the unit-cell fill of the input structure
//   vxbench bonds FILE.vlx         vlx read and the bond listing with the default distances
//   vxbench super FILE.vlx K       vlx read and the mode-2 transformation by diag(K,K,K), P1
//   vxbench powder FILE.vlx TTHMAX vlx read and the powder pattern to TTHMAX degrees
//   vxbench sgall                  the 530 table settings built from their Hall symbols and numbers
//
// Listings go to a private scratch directory, removed at the end; the data files the paths read
// (scattering factors, the Hall table) are linked there from VELDRIX_INSTDIR. VXBENCH_RUNS sets
// the number of timed runs (default 5, a single one when the warm-up took over 5 s);
// VXBENCH_CLOCK=cpu times them by the process's processor time instead of the wall clock.
#include "diffraction/powder.h"
#include "diffraction/powdersettings.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/textutil.h"
#include "framework/wxgen.h"
#include "structure/bonds.h"
#include "structure/transform.h"
#include "structure/unitcell.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <ftw.h>
#include <unistd.h>

namespace {

std::string scratch;   // the private directory of listings

std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

bool makescratch()
{
    const char* tmp = getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxbench.XXXXXX";
    if (!mkdtemp(&t[0])) return false;
    scratch = t;
    const char* inst = getenv("VELDRIX_INSTDIR");
    if (inst && *inst) {
        for (const char* name : {"SCATFAC.DAT", "HALL.DAT"}) {
            const std::string from = absolute(std::string(inst) + "/" + name);
            if (access(from.c_str(), R_OK) == 0) {
                const std::string to = scratch + "/" + name;
                if (symlink(from.c_str(), to.c_str()) != 0) perror(to.c_str());
            }
        }
    }
    return true;
}

int removeentry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void removescratch()
{
    if (scratch.empty()) return;
    if (nftw(scratch.c_str(), removeentry, 16, FTW_DEPTH | FTW_PHYS) != 0)
        fprintf(stderr, "vxbench: cannot remove %s\n", scratch.c_str());
    scratch.clear();
}

// A record that names its group but holds no operator lines gets them from the symbol, as
// the program does when it opens the file.
void completerecord(int r)
{
    if (symm[r].nsym > 0 || symm[r].hmsym[0] == '\0') return;
    const int keep = bc.irec;
    bc.irec = r;
    symm[r].symsrc = 0;
    if (r == 1) memcpy(symm[1].cell, symm[0].cell, sizeof symm[1].cell);
    setisyst();
    assignsym(0);
    bc.irec = keep;
}

// Fresh program state: the arrays of the run before are freed.
void fresh()
{
    geninit();
    initapp();
    copystr(wxgen.instdir, scratch.c_str());
}

bool load(const std::string& path)
{
    if (!rdfile(path.c_str())) return false;
    completerecord(0);
    completerecord(1);
    return true;
}

int formatnumber(const std::string& s)
{
    char* end = nullptr;
    const long n = strtol(s.c_str(), &end, 10);
    if (!s.empty() && *end == '\0') return n >= 0 && n <= 26 ? static_cast<int>(n) : -1;
    if (s.empty()) return -1;
    const std::string ext = s[0] == '.' ? s : "." + s;
    for (int i = 0; i < 20; ++i)
        if (stricmp(wxgen.impext[i], ext.c_str()) == 0) return i;
    return -1;
}

// True when the line is a data row of a bond listing: blanks, three integers, a label and a
// distance, each after one or more blanks, and a blank after the distance.
bool bondrow(const char* p)
{
    auto blanks = [&p] {
        const char* s = p;
        while (*p == ' ') ++p;
        return p > s;
    };
    auto run = [&p](bool (*in)(char)) {
        const char* s = p;
        while (*p && in(*p)) ++p;
        return p > s;
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto word = [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; };
    auto number = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    for (int i = 0; i < 3; ++i)
        if (!blanks() || !run(digit)) return false;
    return blanks() && run(word) && blanks() && run(number) && *p == ' ';
}

long bondrows(const char* path)
{
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    long rows = 0;
    std::string line;
    char buf[4096];
    while (fgets(buf, sizeof buf, f)) {
        line += buf;
        if (line.back() != '\n' && !feof(f)) continue;
        if (bondrow(line.c_str())) ++rows;
        line.clear();
    }
    fclose(f);
    return rows;
}

// One run: prepares (untimed), then the timed work; returns the count, or -1 on failure.
struct Task {
    std::function<void()> prepare;
    std::function<long()> work;
};

using Clock = std::chrono::steady_clock;

// With VXBENCH_CLOCK=cpu the runs are timed by the processor time of the whole process (all its
// threads) instead of the wall clock: on a machine shared with other work the time a run waits
// for the processor then does not count.
bool cpuclock = false;

double cpuseconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

bool timed(const Task& t, double& seconds, long& count)
{
    t.prepare();
    if (cpuclock) {
        const double c0 = cpuseconds();
        count = t.work();
        seconds = cpuseconds() - c0;
        return count >= 0;
    }
    const auto t0 = Clock::now();
    count = t.work();
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return count >= 0;
}

// Builds every table setting as "vxprobe sg --all" does: from its Hall symbol completed, by its
// number text under both volumes, and from its Hall symbol uncompleted. Returns the number of
// settings for which all four builds succeed.
long buildallsettings()
{
    long built = 0;
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        std::string number = std::to_string(row->Number);
        if (row->Extension && row->Extension[0]) number += std::string(":") + row->Extension;
        bool ok = true;
        auto build = [&ok](const char* text, int mode, int vol, bool complete) {
            T_SgGroup g;
            memset(&g, 0, sizeof g);
            SgError = nullptr;
            if (BuildSgGroup(&g, text, mode, vol, complete) != 0) ok = false;
            FreeSgGroupLists(&g);
        };
        build(row->HallSymbol, 1, 0, true);
        build(number.c_str(), 2, 0, true);
        build(number.c_str(), 2, 1, true);
        build(row->HallSymbol, 1, 0, false);
        if (ok) ++built;
    }
    SgError = nullptr;
    return built;
}

int usage()
{
    fprintf(stderr,
            "usage: vxbench import FORMAT FILE | cell FILE.vlx | bonds FILE.vlx | super FILE.vlx K | "
            "powder FILE.vlx TTHMAX | sgall\n");
    return 2;
}

// The tasks of the commands. Each captures the file by reference: it lives in main.
Task importtask(ScriptedUi& sui, int fmt, const std::string& file)
{
    Task task;
    task.prepare = [&sui] {
        sui.clear();
        sui.answers.assign(8, UI_YES);
        geninit();
        initprog();
        wxgen.impsymsrc = 0;
        wxgen.imptypesrc = 0;
        bc.irec = 0;
    };
    task.work = [fmt, &file]() -> long {
        copystr(wxgen.imppath, file.c_str());
        impbegin();
        if (!imppathok(wxgen.imppath)) return -1;
        limpfile = fopen(wxgen.imppath, "r");
        if (!limpfile) return -1;
        const int rc = switchimport(fmt, true);
        if (limpfile) {
            fclose(limpfile);
            limpfile = nullptr;
        }
        return rc ? bc.inatcnt : -1;
    };
    return task;
}

// A task whose runs each start from fresh program state.
Task fromfresh(ScriptedUi& sui)
{
    Task task;
    task.prepare = [&sui] {
        sui.clear();
        fresh();
    };
    return task;
}

Task celltask(ScriptedUi& sui, const std::string& file)
{
    Task task = fromfresh(sui);
    task.work = [&file]() -> long {
        if (!load(file)) return -1;
        bc.irec = 0;
        ucarray();
        unitcell(0, bc.inatcnt, bc.uccnt);
        return bc.uccnt;
    };
    return task;
}

Task bondstask(ScriptedUi& sui, const std::string& file)
{
    Task task = fromfresh(sui);
    task.work = [&file]() -> long {
        if (!load(file)) return -1;
        _coordfields f;
        f.structure = 0;
        f.atomchoice = 0;
        f.atomnumber = 1;
        f.angles = false;
        f.d1 = bc.bondd1;
        f.d2 = bc.bondd2;
        f.da = bc.bondda;
        if (!coordapply(f)) return -1;
        return 0;
    };
    return task;
}

Task supertask(ScriptedUi& sui, const std::string& file, int k)
{
    Task task;
    task.prepare = [&sui] {
        sui.clear();
        sui.answers.assign(8, UI_NO);
        fresh();
        const std::string out = scratch + "/super_out.vlx";
        copystr(wxgen.docpath, out.c_str());
        copystr(wxgen.docname, "super_out.vlx");
        copystr(wxgen.datadir, scratch.c_str());
    };
    task.work = [&file, k]() -> long {
        if (!load(file)) return -1;
        const double m[9] = {double(k), 0, 0, 0, double(k), 0, 0, 0, double(k)};
        memcpy(bc.xmat, m, sizeof m);
        for (int i = 0; i < 3; ++i) {
            bc.trns[i] = 0;
            bc.trns[3 + i] = 0;
            bc.trnx[i] = 0;
        }
        bc.applymode = 2;
        bc.newsym = -1;
        bc.vecsym = 0;
        if (!doconvert()) return -1;
        return bc.newcnt;
    };
    return task;
}

Task sgalltask(ScriptedUi& sui)
{
    Task task;
    task.prepare = [&sui] { sui.clear(); };
    task.work = [] { return buildallsettings(); };
    return task;
}

Task powdertask(ScriptedUi& sui, const std::string& file, double tthmax)
{
    Task task;
    task.prepare = [&sui, tthmax] {
        sui.clear();
        fresh();
        wxgen.datadir[0] = '\0';
        UiPowderSettings set;
        getpowdersettings(set);
        set.which = 0;
        set.output = 1;
        set.tthmax = tthmax;
        ScriptedUi::PowderReply reply;
        reply.ok = true;
        reply.replace = true;
        reply.values = set;
        sui.powderReplies.assign(1, reply);
    };
    task.work = [&file]() -> long {
        if (!rdfile(file.c_str())) return -1;
        completerecord(0);
        // With the pattern shown (not listed) the command answers 0 once the list is made.
        dopowder();
        return bc.nrefl[bc.irec == 1 ? 1 : 0];
    };
    return task;
}

// The task the command line names; false when it names none, or its arguments do not fit.
bool choosetask(int argc, char** argv, ScriptedUi& sui, const std::string& file, Task& task)
{
    const std::string cmd = argv[1];
    if (cmd == "import" && argc == 4) {
        geninit();
        const int fmt = formatnumber(argv[2]);
        if (fmt < 0 || file.size() >= sizeof wxgen.imppath) return false;
        task = importtask(sui, fmt, file);
    } else if (cmd == "cell" && argc == 3) {
        task = celltask(sui, file);
    } else if (cmd == "bonds" && argc == 3) {
        task = bondstask(sui, file);
    } else if (cmd == "super" && argc == 4) {
        const int k = atoi(argv[3]);
        if (k < 1) return false;
        task = supertask(sui, file, k);
    } else if (cmd == "sgall" && argc == 2) {
        task = sgalltask(sui);
    } else if (cmd == "powder" && argc == 4) {
        task = powdertask(sui, file, atof(argv[3]));
    } else {
        return false;
    }
    return true;
}

// A warm-up run, then the best of the timed runs (VXBENCH_RUNS, VXBENCH_CLOCK); false when a
// run failed.
bool measure(const Task& task, double& best, long& count)
{
    int runs = 5;
    if (const char* c = getenv("VXBENCH_CLOCK")) cpuclock = strcmp(c, "cpu") == 0;
    if (const char* r = getenv("VXBENCH_RUNS")) runs = atoi(r) > 0 ? atoi(r) : 1;
    double t = 0;
    bool ok = timed(task, t, count);
    if (ok && t > 5.0) runs = 1;
    for (int i = 0; ok && i < runs; ++i) {
        ok = timed(task, t, count);
        if (i == 0 || t < best) best = t;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (argc < 3 && cmd != "sgall") return usage();
    ScriptedUi sui;
    setUi(&sui);
    if (!makescratch()) {
        perror("vxbench: scratch directory");
        return 1;
    }

    const int filearg = cmd == "import" ? 3 : 2;
    const std::string file = absolute(filearg < argc ? argv[filearg] : "");
    Task task;
    if (!choosetask(argc, argv, sui, file, task)) {
        removescratch();
        return usage();
    }

    double best = 0;
    long count = 0;
    const bool ok = measure(task, best, count);
    if (ok && cmd == "bonds") count = bondrows((scratch + "/Bonds1.vlt").c_str());
    for (const auto& e : sui.events)
        if (e.kind == "message" && !ok) fprintf(stderr, "MSG [%s] %s\n", e.caption.c_str(), e.text.c_str());
    deleteinp();
    setUi(nullptr);
    removescratch();
    if (!ok) {
        fprintf(stderr, "vxbench %s: the run failed\n", cmd.c_str());
        return 1;
    }
    printf("%.6f %ld\n", best, count);
    return 0;
}
