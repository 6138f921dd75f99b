// vxfuzz: runs the readers on mutated inputs under the sanitizers and keeps what goes wrong.
//
// Targets: every import format with a reader (inp, fdat, shelx, cif, dbws, lhpm, icsd-retrieve,
// icsd-cansnd, icsd-original, ortep, xtlview, rietan, gsas, ammin, fullprof, pdb, quarn, mqz,
// icsd-findit, zorvik, wien, iza), the vlx reader (vlx), HKL re-indexing (hkl) and gorvant's
// deck reader (gorvant). Each case runs in a child process with a time limit (a hang is a
// finding) and a memory limit. A finding is a signal, a sanitizer report, a hang, memory past
// the limit, the program ending inside a reader, a value that is not a finite number in the
// imported structure or in what is written from it, a cell that is none, a saved vlx file
// that does not open again, or an export file that does not read back as the same crystal
// (the export stage: see fuzzcase.h; a reader target runs its own format's writer, where it
// has one, and one writer picked from the case's hash; --writer NAME, all or none instead).
//
//   vxfuzz --list
//   vxfuzz --replay                      every seed and committed fixture once (the ctest)
//          [--show-exports]              (and what each export writer did with each case)
//   vxfuzz --target cif --seconds 600    a campaign; findings go to tests/fuzz/pending/cif/
//          [--seed N] [--out DIR] [--timeout MS] [--no-leaks] [--per-kind N] [--no-minimise]
//          [--writer NAME|all|none]
//   vxfuzz --target cif --run FILE...    runs files as they are and prints the outcome
//          [--keep]                      (and leaves the scratch folder with the last case's files)
//
// Build it in a sanitizer build (cmake -DVELDRIX_SANITIZE=ON); the program's paths come from
// the build (--source DIR and --instdir DIR override them). Fixtures live in
// tests/fuzz/fixtures/<target>/ (replayed) and tests/fuzz/pending/<target>/ (found, not yet
// mended, not replayed); the kind of finding begins each name, and a writer's name after it
// ("noreread-GSAS-...") makes the export stage of the replay and of --run use that writer.
// In the replay each writer of a case must do what tests/fuzz/fixtures/export-pins says of that
// case (refuse), or else write a file that reads back: a refusal of a case it wrote before is a
// finding, as a file where a refusal is pinned is.
#include "fuzzcase.h"
#include "mutate.h"
#include "tests/support/cellcontents.h"   // the export writers

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ftw.h>
#include <glob.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Sanitizer reports end the child with a status of their own, told apart from the program's.
extern "C" const char* __asan_default_options() { return "exitcode=86:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1:halt_on_error=1"; }

using namespace fuzz;

namespace {

struct Input {
    std::string name;
    std::string data;
};

std::string readfile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return s;
}

bool isregular(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isdir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> expand(const std::string& pattern)
{
    std::vector<std::string> out;
    glob_t g;
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i)
            if (isregular(g.gl_pathv[i])) out.push_back(g.gl_pathv[i]);
    }
    globfree(&g);
    std::sort(out.begin(), out.end());
    return out;
}

std::string basename(const std::string& p)
{
    const size_t s = p.rfind('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// Seeds of a target: its patterns and tests/fuzz/seeds/<target>/.
std::vector<Input> seeds(const Target& t, const Config& cfg)
{
    std::vector<std::string> pats(t.seeds.begin(), t.seeds.end());
    pats.push_back(std::string("tests/fuzz/seeds/") + t.name + "/*");
    std::vector<Input> out;
    std::set<std::string> seen;
    for (const auto& p : pats)
        for (const auto& f : expand(cfg.sourcedir + "/" + p)) {
            if (!seen.insert(f).second) continue;
            std::string d = readfile(f);
            if (d.size() > MAXINPUT) continue;
            out.push_back({f.substr(cfg.sourcedir.size() + 1), d});
        }
    return out;
}

std::vector<Input> fixtures(const Target& t, const std::string& dir)
{
    std::vector<Input> out;
    for (const auto& f : expand(dir + "/" + t.name + "/*")) {
        const std::string b = basename(f);
        if (b.compare(0, 6, "README") == 0 || (b.size() > 4 && b.compare(b.size() - 4, 4, ".log") == 0)) continue;
        out.push_back({f, readfile(f)});
    }
    return out;
}

// Seed files beside the case, so that include files and other files a reader looks for by
// name are there.
void layout(const std::vector<Input>& in, const Config& cfg)
{
    for (const auto& s : in) {
        std::ofstream f(cfg.workdir + "/" + basename(s.name), std::ios::binary);
        f.write(s.data.data(), static_cast<std::streamsize>(s.data.size()));
    }
}

int removeentry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

std::string hex(unsigned long long h, int digits)
{
    char b[20];
    snprintf(b, sizeof b, "%016llx", h);
    return std::string(b + 16 - digits);
}

std::string firstlines(const std::string& s, int n)
{
    std::string out;
    size_t b = 0;
    for (int k = 0; k < n && b < s.size(); ++k) {
        size_t e = s.find('\n', b);
        if (e == std::string::npos) e = s.size();
        out += "    " + s.substr(b, std::min<size_t>(e - b, 200)) + "\n";
        b = e + 1;
    }
    return out;
}

bool hangs(const Target& t, const std::string& data, const Config& cfg)
{
    Config c = cfg;
    c.timeoutms = cfg.timeoutms * 3;
    return runcase(t, data, c).kind == Kind::hang;
}

bool same(const Outcome& a, const Outcome& b) { return a.kind == b.kind && a.signature == b.signature; }

// A little minimisation: runs of lines dropped while the finding stays the same, then the
// tail cut. Slow findings (hangs, memory) get few attempts.
std::string minimise(const Target& t, const std::string& data, const Outcome& found, const Config& cfg)
{
    const bool slow = found.kind == Kind::hang || found.kind == Kind::memory;
    int budget = slow ? 4 : 150;
    const auto start = std::chrono::steady_clock::now();
    auto timeleft = [&] {
        return std::chrono::steady_clock::now() - start < std::chrono::seconds(slow ? 60 : 45) && budget > 0;
    };
    std::string best = data;
    auto lines = splitlines(best);
    for (size_t chunk = std::max<size_t>(1, lines.size() / 2); chunk >= 1 && timeleft(); chunk /= 2) {
        for (size_t i = 0; i < lines.size() && timeleft();) {
            std::vector<std::string> trial(lines.begin(), lines.begin() + static_cast<long>(i));
            trial.insert(trial.end(), lines.begin() + static_cast<long>(std::min(lines.size(), i + chunk)), lines.end());
            std::string s;
            for (const auto& l : trial) s += l;
            --budget;
            if (s != best && same(runcase(t, s, cfg), found)) {
                best = s;
                lines = trial;
            } else {
                i += chunk;
            }
        }
        if (chunk == 1) break;
    }
    // A hang is kept small only if the small input still hangs at three times the limit.
    if (found.kind == Kind::hang && best != data && !hangs(t, best, cfg)) return data;
    return best;
}

struct Options {
    std::string target;
    double seconds = 60;
    unsigned long long seed = 0;
    bool seeded = false;
    std::string out;
    bool replay = false, list = false, minim = true, verbose = false, keep = false, showexports = false;
    int perkind = 4;
    std::vector<std::string> run;
};

int usage()
{
    fprintf(stderr,
            "usage: vxfuzz --list | --replay [--show-exports] | --target NAME [--seconds S] [--seed N] [--out DIR] [--timeout MS]\n"
            "              [--no-leaks] [--per-kind N] [--no-minimise] [--writer NAME|all|none]\n"
            "              | --target NAME --run FILE... [--writer NAME|all|none] [--keep]\n"
            "              [--source DIR] [--instdir DIR]\n");
    return 2;
}

void printoutcome(const std::string& name, const Outcome& o)
{
    printf("%-9s %-50s %s%s (%.2f s)\n", kindname(o.kind), name.c_str(), o.signature.c_str(),
           o.kind == Kind::none ? (o.accepted ? "accepted" : "refused") : "", o.seconds);
}

// The export writer a fixture's name gives after its kind ("noreread-FULLPROF-blanktitle.exp"),
// so that the fixture of a writer's fault runs that writer; "" for none.
std::string namedwriter(const std::string& name)
{
    const size_t dash = name.find('-');
    if (dash == std::string::npos) return "";
    const std::string rest = name.substr(dash + 1);
    for (int i = 0; i < nreadbackwriters; ++i) {
        const std::string w = readbackwriters[i].name;
        if (rest.compare(0, w.size(), w) == 0 && rest.size() > w.size() && rest[w.size()] == '-') return w;
    }
    return "";
}

// One replay worker: the cases whose running number modulo workers is its own, in a scratch
// folder of its own; the number of findings.
int replayworker(const Config& cfg, int worker, int workers, bool showexports)
{
    const ExportPins pins = readpins(cfg.sourcedir + "/tests/fuzz/fixtures/export-pins");
    int findings = 0, cases = 0, number = 0;
    for (const auto& t : targets()) {
        std::vector<Input> in = seeds(t, cfg);
        const std::vector<Input> seedfiles = in;
        for (auto& f : fixtures(t, cfg.sourcedir + "/tests/fuzz/fixtures")) in.push_back(f);
        bool laid = false;
        for (const auto& i : in) {
            if (number++ % workers != worker) continue;
            if (!laid) layout(seedfiles, cfg);
            laid = true;
            // The leak check costs more than most cases; the sanitizer runs of the other tests
            // check the seeds for leaks, so here only the fixtures of leaks get it.
            Config c = cfg;
            c.leaks = cfg.leaks && basename(i.name).compare(0, 5, "leak-") == 0;
            if (c.writer.empty()) c.writer = namedwriter(basename(i.name));
            const Outcome o = runcase(t, i.data, c);
            ++cases;
            // The case as the pin table names it: its path under the source directory.
            const std::string casepath =
                i.name.compare(0, cfg.sourcedir.size() + 1, cfg.sourcedir + "/") == 0 ? i.name.substr(cfg.sourcedir.size() + 1)
                                                                                       : i.name;
            if (showexports)
                for (const auto& e : o.exports) printf("EXPORT %s %s %s\n", t.name, casepath.c_str(), e.c_str());
            if (o.kind == Kind::none) {
                const std::string p = pinfindings(pins, t.name, casepath, o);
                if (p.empty()) continue;
                ++findings;
                printf("FINDING %s: export outcome other than pinned, %s\n%s", t.name, casepath.c_str(), p.c_str());
                fflush(stdout);
                continue;
            }
            // A loaded machine can make a slow case pass the limit once.
            if (o.kind == Kind::hang && !hangs(t, i.data, c)) continue;
            ++findings;
            std::string text = std::string("FINDING ") + t.name + ": " + kindname(o.kind) + " " + i.name + " " +
                               o.signature + "\n" + firstlines(o.report, 30);
            fputs(text.c_str(), stdout);
            fflush(stdout);
        }
    }
    printf("worker %d: %d cases, %d findings\n", worker + 1, cases, findings);
    fflush(stdout);
    return findings;
}

// Every seed and fixture once, spread over three worker processes so that the test stays short.
int replay(const Config& cfg, bool showexports)
{
    // A case whose gorvant cannot be started counts as no finding, so without gorvant its
    // fixtures would pass unrun.
    if (access(cfg.gorvant.c_str(), X_OK) != 0) {
        fprintf(stderr, "vxfuzz: cannot run %s\n", cfg.gorvant.c_str());
        return 2;
    }
    const int workers = 3;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) {
            perror("vxfuzz: fork");
            return 2;
        }
        if (pid == 0) {
            Config c = cfg;
            c.workdir = cfg.workdir + "/w" + std::to_string(w);
            mkdir(c.workdir.c_str(), 0755);
            _exit(replayworker(c, w, workers, showexports) ? 1 : 0);
        }
        pids.push_back(pid);
    }
    int rc = 0;
    for (pid_t p : pids) {
        int status = 0;
        waitpid(p, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) rc = 1;
    }
    printf(rc ? "replay: findings\n" : "replay: no findings\n");
    return rc;
}

int runfiles(const Target& t, const Options& opt, const Config& cfg)
{
    layout(seeds(t, cfg), cfg);
    int findings = 0;
    for (const auto& f : opt.run) {
        Config c = cfg;
        if (c.writer.empty()) c.writer = namedwriter(basename(f));
        const Outcome o = runcase(t, readfile(f), c);
        printoutcome(f, o);
        for (const auto& e : o.exports) printf("  export: %s\n", e.c_str());
        if (o.kind != Kind::none) {
            ++findings;
            printf("%s", firstlines(o.report, 40).c_str());
        }
    }
    return findings ? 1 : 0;
}

int campaign(const Target& t, const Options& opt, const Config& cfg)
{
    const std::vector<Input> sd = seeds(t, cfg);
    if (sd.empty()) {
        fprintf(stderr, "vxfuzz: no seeds for %s\n", t.name);
        return 2;
    }
    layout(sd, cfg);
    const std::string outdir = opt.out.empty() ? cfg.sourcedir + "/tests/fuzz/pending/" + t.name : opt.out;
    mkdir((cfg.sourcedir + "/tests/fuzz/pending").c_str(), 0755);
    mkdir(outdir.c_str(), 0755);
    const unsigned long long seed = opt.seeded ? opt.seed : static_cast<unsigned long long>(time(nullptr)) ^ getpid();
    std::mt19937_64 rng(seed);
    printf("vxfuzz %s: %zu seeds, %.0f s, seed %llu, findings to %s\n", t.name, sd.size(), opt.seconds, seed,
           outdir.c_str());

    std::vector<std::string> pool;
    for (const auto& s : sd) pool.push_back(s.data);
    std::map<std::string, int> seen;        // kind and signature: times found
    std::map<Kind, int> kept;
    long cases = 0, accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    double lastreport = 0;
    FILE* flog = fopen((outdir + "/findings.log").c_str(), "a");

    while (elapsed() < opt.seconds) {
        const std::string& base = pool[rng() % pool.size()];
        const std::string data = mutate(base, pool, rng);
        // Every eighth case runs the leak check, which costs as much as the case itself.
        Config c = cfg;
        c.leaks = cfg.leaks && cases % 8 == 0;
        const Outcome o = runcase(t, data, c);
        ++cases;
        if (opt.verbose) printf("  case %ld: %zu bytes, %.3f s, %s\n", cases, data.size(), o.seconds, kindname(o.kind));
        if (o.kind == Kind::none) {
            if (o.accepted) {
                ++accepted;
                // Inputs the reader took are mutated further, so mutations reach deeper.
                if (pool.size() < 400 && rng() % 4 == 0) pool.push_back(data);
                else if (pool.size() >= 400 && rng() % 16 == 0) pool[sd.size() + rng() % (pool.size() - sd.size())] = data;
            }
        } else {
            // On a loaded machine a slow case can pass the limit: a hang counts only when it
            // also passes three times the limit.
            if (o.kind == Kind::hang && !hangs(t, data, c)) continue;
            const std::string key = std::string(kindname(o.kind)) + " " + o.signature;
            if (seen[key]++ == 0 && kept[o.kind] < opt.perkind) {
                ++kept[o.kind];
                const std::string small = opt.minim ? minimise(t, data, o, c) : data;
                const std::string file =
                    outdir + "/" + kindname(o.kind) + "-" + hex(hashtext(key), 8) + t.ext;
                std::ofstream(file, std::ios::binary).write(small.data(), static_cast<std::streamsize>(small.size()));
                printf("FINDING %s %s: %s -> %s (%zu bytes)\n", t.name, kindname(o.kind), o.signature.c_str(),
                       file.c_str(), small.size());
                if (flog) {
                    fprintf(flog, "== %s %s %s\n   file %s\n%s", t.name, kindname(o.kind), o.signature.c_str(),
                            basename(file).c_str(), firstlines(o.report, 25).c_str());
                    fflush(flog);
                }
            }
        }
        if (elapsed() - lastreport > 60) {
            lastreport = elapsed();
            printf("  %.0f s: %ld cases, %ld accepted, %zu distinct findings\n", lastreport, cases, accepted, seen.size());
            fflush(stdout);
        }
    }
    if (flog) fclose(flog);
    printf("vxfuzz %s: %ld cases in %.0f s, %ld accepted; findings:\n", t.name, cases, elapsed(), accepted);
    for (const auto& s : seen) printf("  %5d  %s\n", s.second, s.first.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    Config cfg;
    cfg.sourcedir = VELDRIX_SOURCE_DIR;
    cfg.instdir = getenv("VELDRIX_INSTDIR") && *getenv("VELDRIX_INSTDIR") ? getenv("VELDRIX_INSTDIR") : VELDRIX_INSTDIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                exit(2);
            }
            return argv[++i];
        };
        if (a == "--list") opt.list = true;
        else if (a == "--replay") opt.replay = true;
        else if (a == "--show-exports") opt.showexports = true;
        else if (a == "--target") opt.target = value();
        else if (a == "--seconds") opt.seconds = atof(value().c_str());
        else if (a == "--seed") {
            opt.seed = strtoull(value().c_str(), nullptr, 10);
            opt.seeded = true;
        } else if (a == "--out") opt.out = value();
        else if (a == "--timeout") cfg.timeoutms = atoi(value().c_str());
        else if (a == "--no-leaks") cfg.leaks = false;
        else if (a == "--writer") cfg.writer = value();
        else if (a == "--no-minimise") opt.minim = false;
        else if (a == "--verbose") opt.verbose = true;
        else if (a == "--keep") opt.keep = true;
        else if (a == "--per-kind") opt.perkind = atoi(value().c_str());
        else if (a == "--source") cfg.sourcedir = value();
        else if (a == "--instdir") cfg.instdir = value();
        else if (a == "--run") {
            while (i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) opt.run.push_back(argv[++i]);
        } else return usage();
    }
    if (opt.list) {
        for (const auto& t : targets()) printf("%s\n", t.name);
        return 0;
    }
    const Target* t = opt.target.empty() ? nullptr : findtarget(opt.target);
    if (!opt.replay && !t) return usage();
    if (!cfg.writer.empty() && cfg.writer != "all" && cfg.writer != "none" && !readbackwriter(cfg.writer.c_str())) {
        fprintf(stderr, "vxfuzz: no export writer %s; the writers:", cfg.writer.c_str());
        for (int i = 0; i < nreadbackwriters; ++i) fprintf(stderr, " %s", readbackwriters[i].name);
        fprintf(stderr, "\n");
        return 2;
    }

    cfg.gorvant = cfg.instdir + "/gorvant";
    // Cases write and sync small files by the thousand: memory-backed storage where there is.
    std::string base = isdir("/dev/shm") && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::vector<char> tmpl(base.begin(), base.end());
    for (char ch : std::string("/vxfuzz.XXXXXX")) tmpl.push_back(ch);
    tmpl.push_back('\0');
    if (!mkdtemp(tmpl.data())) {
        perror("vxfuzz: mkdtemp");
        return 2;
    }
    cfg.workdir = tmpl.data();
    initcore(cfg);
    int rc;
    if (opt.replay) rc = replay(cfg, opt.showexports);
    else if (!opt.run.empty()) rc = runfiles(*t, opt, cfg);
    else rc = campaign(*t, opt, cfg);
    if (opt.keep) fprintf(stderr, "vxfuzz: scratch folder %s kept\n", cfg.workdir.c_str());
    else nftw(cfg.workdir.c_str(), removeentry, 16, FTW_DEPTH | FTW_PHYS);
    return rc;
}
