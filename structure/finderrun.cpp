// The symmetry-finder run: input deck, the run of the installed finder with its deck and log in a
// private folder, the check that its report is whole, and the reading of its log.
#include "structure/finderrun.h"

#include "framework/angles.h"   // todegrees
#include "framework/bounded.h"
#include "framework/instdir.h"
#include "framework/progress.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"
#include "structure/transform.h"
#include "structure/unitcell.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"
#include "framework/regularfile.h"   // openregularfd
#include "symmetry/symbolshow.h"   // groupname

#include <chrono>
#include <climits>   // PATH_MAX
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int finderlimit = 300;

namespace {

// Runs the installed finder ("./gorvant" in the working directory, which is the install
// directory) with the file in as its standard input and out as its standard output, and waits
// at most finderlimit seconds; a run that takes longer is stopped with everything it started.
// No shell takes part, so no name is ever read as a command. Returns the wait status, -1 when
// the finder cannot be started, -2 when the run was stopped.
int runfinder(int in, int out)
{
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        setpgid(0, 0);
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
        char name[] = "gorvant";
        char* const argv[] = {name, nullptr};   // no argument: no drawing files
        execv("./gorvant", argv);
        _exit(127);
    }
    setpgid(pid, pid);
    const auto begun = std::chrono::steady_clock::now();
    const auto deadline = begun + std::chrono::seconds(finderlimit > 0 ? finderlimit : 1);
    // The wait serves the progress dialog between its looks at the finder; a stop ends the
    // finder with everything it started before the stop goes on.
    WorkProgress work("Finding the symmetry with GORVANT (seconds)", finderlimit > 0 ? finderlimit : 1);
    for (;;) {
        int st = 0;
        try {
            work.ask(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
        } catch (const WorkStopped&) {
            kill(-pid, SIGKILL);
            waitpid(pid, &st, 0);
            throw;
        }
        const pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) return st;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &st, 0);
            return -2;
        }
        usleep(10000);
    }
}

// The private folder of one finder run: made with mkdtemp (a fresh name, mode 0700), so no other
// user can have placed a file or a link in it; removed with what is in it when the run ends.
struct RunFolder {
    std::string path;
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder() { remove(); }
    bool make(const std::string& base)
    {
        std::string name = base + "/veldrix-gorvant-XXXXXX";
        if (!mkdtemp(&name[0])) return false;
        path = name;
        return true;
    }
    std::string file(const char* name) const { return path + "/" + name; }
    void remove()
    {
        if (path.empty()) return;
        if (DIR* d = opendir(path.c_str())) {
            const int fd = dirfd(d);
            while (const dirent* e = readdir(d)) {
                if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
                if (unlinkat(fd, e->d_name, 0) != 0) unlinkat(fd, e->d_name, AT_REMOVEDIR);
            }
            closedir(d);
        }
        rmdir(path.c_str());
        path.clear();
    }
};

// An environment variable set for the finder's run and given back its earlier value afterwards.
struct EnvFor {
    std::string name, old;
    bool had = false;
    EnvFor(const char* n, const std::string& value) : name(n)
    {
        const char* v = getenv(n);
        had = v != nullptr;
        if (had) old = v;
        setenv(n, value.c_str(), 1);
    }
    EnvFor(const EnvFor&) = delete;
    EnvFor& operator=(const EnvFor&) = delete;
    ~EnvFor()
    {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// A file of the run folder, created by this call only: never an existing file, never through a
// link.
int createprivate(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// One line of the report for the check: up to 255 characters kept (the rest of a longer line
// skipped), a CR before the line end dropped; ended tells whether a line end closed it. False
// at the end of the file.
bool reportline(FILE* f, std::string& line, bool& ended)
{
    line.clear();
    ended = false;
    bool any = false;
    int c;
    while ((c = getc(f)) != EOF) {
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (line.size() < 255) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// Lattice points of the conventional cell of a group by its centring letter; R counts three on
// hexagonal axes (alpha = beta = 90, gamma = 120 degrees in cell) and one on rhombohedral axes.
// 0 for a letter that names no centring.
int latticepoints(char centring, const double* cell)
{
    switch (centring) {
    case 'P': return 1;
    case 'A': case 'B': case 'C': case 'I': return 2;
    case 'F': return 4;
    case 'R':
        return std::fabs(cell[3] - 90) < 0.01 && std::fabs(cell[4] - 90) < 0.01 && std::fabs(cell[5] - 120) < 0.01 ? 3 : 1;
    default: return 0;
    }
}

// The source site of nc entry n (0-based).
const _atrec& sourceof(int n) { return inat[2][nc[n].iatom - 1]; }

void listline(const char* line)
{
    if (bc.listfile) fputs(line, bc.listfile);
}

// A unique atom from the finder's report: deck atom n (1-based) at x, y, z. The finder gives
// the coordinates in its conventional cell, already counted from the origin it reports
// (deck position = origin + basis * x), so they are taken as they stand: taking the origin off
// once more would move the atoms away from the symmetry elements of the new group. The deck
// atom number names the source site; its coordinates are in the new cell, not in the finder's
// frame, so no coordinate comparison is made to pick another site.
void addatom(int n, const double* x, const std::vector<std::vector<int>>& extra)
{
    if (n < 1 || n > bc.nccnt || bc.newcnt >= bc.newcap) {
        ui().message("Error atomic coordinates line", "Error");
        return;
    }
    _atrec& at = inat[1][bc.newcnt];
    memset(&at, 0, sizeof at);
    for (int j = 0; j < 3; ++j) at.xyz[j] = wrapcell(x[j]);
    int from = n - 1;
    const _atrec& s = sourceof(from);
    copystr(at.label, s.label);
    at.itype = s.itype;
    // The site keeps its occupants and its temperature factor (as isotropic B), so that
    // the finder's run loses no species and no displacement.
    at.nsub = s.nsub >= 1 && s.nsub <= MAXSUB ? s.nsub : 1;
    memcpy(at.sub, s.sub, sizeof at.sub);
    if (s.nsub < 1) {
        copystr(at.sub[0].label, s.label);
        copystr(at.sub[0].elem, s.label);
        at.sub[0].sof = 1.0;
    }
    copystr(at.sub[0].label, s.label);
    at.sub[0].itype = s.itype;
    at.navd = 1;
    at.itf = TF_NONE;
    if (s.itf >= 0) {
        double out[7] = {0, 0, 0, 0, 0, 0, 0};
        if (tfconvert(s, symm[0], TF_BISO, out) >= 0) {
            at.tiso = out[0];
            at.taniso[0] = out[0];
            at.itf = TF_BISO;
        }
    }
    if (from < static_cast<int>(extra.size()))
        for (int e : extra[from]) addoccupants(at, inat[2][e - 1]);
    ++bc.newcnt;
}

} // namespace

int deckdecimals(double tol, const double* cell)
{
    double diag = 0.0;   // the longest a rounding of 1 on each axis moves a position, Angstrom
    for (int k = 0; k < 3; ++k)
        if (std::isfinite(cell[k])) diag += cell[k] * cell[k];
    diag = std::sqrt(diag);
    int d = 6;
    if (!(tol > 0.0) || !std::isfinite(tol)) return d;
    while (d < 17 && std::pow(10.0, -d) * diag > tol / 2.0) ++d;
    return d;
}

void writedeck(FILE* f)
{
    const _symm& r = symm[1];
    fputs("GORVANT input file generated by VELDRIX\n", f);
    // The finder reads its deck free-form: a tolerance that six decimals would change (below
    // 1e-6 they make it 0) is written as it is.
    char tol[64];
    snprintf(tol, sizeof tol, "%f", bc.symtol);
    if (strtod(tol, nullptr) != bc.symtol) snprintf(tol, sizeof tol, "%.17g", bc.symtol);
    fprintf(f, "%s\n", tol);
    fputs("2\n", f);
    fprintf(f, "%f %f %f %f %f %f\n", r.cell[0], r.cell[1], r.cell[2], todegrees(r.cell[3]),
            todegrees(r.cell[4]), todegrees(r.cell[5]));
    fputs(" 1\n", f);
    fputs(" 1.0 0.0 0.0\n 0.0 1.0 0.0\n 0.0 0.0 1.0\n", f);
    fprintf(f, "%d\n", bc.nccnt);
    for (int i = 0; i < bc.nccnt; ++i) {
        fprintf(f, " %d", sourceof(i).itype);
        if ((i + 1) % 20 == 0 || i + 1 == bc.nccnt) fputc('\n', f);
    }
    // Six decimals are 8.5e-5 A on an 85 A edge, past the default tolerance: the deck carries
    // what the tolerance needs (the finder reads its positions free-form).
    const int d = deckdecimals(bc.symtol, r.cell);
    for (int i = 0; i < bc.nccnt; ++i)
        fprintf(f, "%*.*f %*.*f %*.*f\n", d + 3, d, nc[i].xyz[0], d + 3, d, nc[i].xyz[1], d + 3, d, nc[i].xyz[2]);
}

void readfinderlog(FILE* log, const std::vector<std::vector<int>>& extra)
{
    _symm& r = symm[1];
    char line[128];
    listline("\n *** Finding symmetry with GORVANT\n");
    while (xgets(line, sizeof line, log)) {
        listline(line);
        if (line[0] == '\0' || line[0] == '\n') continue;
        if (strstr(line, "Space Group")) {
            char word[128] = "";
            int num = 0;
            const int n = mysscanf(line, " %s %s %d %s %s", word, word, &num, word, word);
            // The number and at least the group symbol must be there for a usable line.
            if (n >= 4) {
                r.sgnum = num;
                copystr(r.hmsym, word);
                char t[32];
                snprintf(t, sizeof t, "%d", num);
                copystr(r.sgnumtxt, t);
            } else {
                ui().message("Error reading Space Group line", "Error");
            }
        } else if (strstr(line, "Origin at")) {
            char word[128];
            double o[3];
            // The origin is checked and listed; the atom coordinates already count from it.
            if (mysscanf(line, " %s %s %lf %lf %lf", word, word, &o[0], &o[1], &o[2]) < 5)
                ui().message("Error reading origin line", "Error");
        } else if (strstr(line, "Values of a,b,c")) {
            if (!xgets(line, sizeof line, log)) break;
            listline(line);
            double v[7];
            if (mysscanf(line, " %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) >= 6) {
                r.cell[0] = v[0];
                r.cell[1] = v[1];
                r.cell[2] = v[2];
                for (int j = 3; j < 6; ++j) r.cell[j] = v[j] * wxgen.degrad;
            } else {
                ui().message("Error reading unit-cell line", "Error");
            }
        } else if (strstr(line, "Wyckoff position")) {
            if (!xgets(line, sizeof line, log)) break;
            listline(line);
            int n = 0;
            double x[3];
            if (mysscanf(line, " %d %lf %lf %lf", &n, &x[0], &x[1], &x[2]) >= 4) addatom(n, x, extra);
            else ui().message("Error atomic coordinates line", "Error");
        }
    }
    listline("\n *** End of GORVANT output\n\n");
}

double findertolmax(const double* cell)
{
    double shortest = 0;
    for (int k = 0; k < 3; ++k) {
        if (!(cell[k] > 0) || !std::isfinite(cell[k])) return 0;
        if (k == 0 || cell[k] < shortest) shortest = cell[k];
    }
    return shortest / 4;
}

std::string findertolrefusal(double tol, const double* cell)
{
    const double most = findertolmax(cell);
    char text[160];
    if (!(tol > 0) || !std::isfinite(tol)) {
        snprintf(text, sizeof text, "Tolerance for GORVANT must be above 0");
        return text;
    }
    if (!(tol < most)) {
        snprintf(text, sizeof text,
                 "Tolerance for GORVANT of %g must be below %g, a quarter of the shortest edge of the new cell", tol,
                 most);
        return text;
    }
    return std::string();
}

bool finderreportcomplete(FILE* log, int deckatoms)
{
    std::string line;
    bool ended = false;
    bool group = false, origin = false, vectors = false, values = false, positions = false;
    char centring = 0;
    double v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, cell[6] = {0, 0, 0, 0, 0, 0};
    int members = 0, orbits = 0, inorbit = 0;
    while (reportline(log, line, ended)) {
        // A line without its line end is one the finder was cut off in.
        if (!ended) return false;
        const char* l = line.c_str();
        if (positions) {
            // After the positions head: Wyckoff lines, each followed by its member lines, and
            // nothing else (an error of the finder, a cut line).
            if (strstr(l, "Wyckoff position")) {
                if (orbits > 0 && inorbit == 0) return false;
                ++orbits;
                inorbit = 0;
                continue;
            }
            int n = 0;
            double x[3];
            char rest[8] = "";
            if (orbits == 0 || mysscanf(l, " %d %lf %lf %lf %s", &n, &x[0], &x[1], &x[2], rest) != 4) return false;
            if (n < 1 || n > deckatoms) return false;
            ++members;
            ++inorbit;
        } else if (strstr(l, "Space Group")) {
            char word[128] = "";
            int num = 0;
            if (mysscanf(l, " %s %s %d %s %s", word, word, &num, word, word) < 4) return false;
            centring = word[0];
            group = true;
        } else if (strstr(l, "Origin at")) {
            char word[128];
            double o[3];
            if (mysscanf(l, " %s %s %lf %lf %lf", word, word, &o[0], &o[1], &o[2]) < 5) return false;
            origin = true;
        } else if (strstr(l, "Vectors a,b,c")) {
            // Three lines, one new cell vector (a column) each, in the deck's cell.
            for (int k = 0; k < 3; ++k) {
                if (!reportline(log, line, ended) || !ended) return false;
                if (mysscanf(line.c_str(), " %lf %lf %lf", &v[3 * k], &v[3 * k + 1], &v[3 * k + 2]) < 3) return false;
            }
            vectors = true;
        } else if (strstr(l, "Values of a,b,c")) {
            if (!reportline(log, line, ended) || !ended) return false;
            if (mysscanf(line.c_str(), " %lf %lf %lf %lf %lf %lf", &cell[0], &cell[1], &cell[2], &cell[3], &cell[4],
                         &cell[5]) < 6)
                return false;
            values = true;
        } else if (strstr(l, "Atomic positions in terms of a,b,c")) {
            if (!(group && origin && vectors && values)) return false;
            positions = true;
        }
    }
    if (!positions || orbits == 0 || inorbit == 0) return false;
    // The members are the atoms of one primitive cell of the structure found. The new cell is
    // |det V| deck cells and holds `points` primitive cells, so the deck holds
    // members * points / |det V| positions.
    const int points = latticepoints(centring, cell);
    const double det = std::fabs(v[0] * (v[4] * v[8] - v[5] * v[7]) - v[3] * (v[1] * v[8] - v[2] * v[7]) +
                                 v[6] * (v[1] * v[5] - v[2] * v[4]));
    if (points == 0 || !(det > 1e-6) || !std::isfinite(det)) return false;
    const double expected = deckatoms * det / points;
    return std::fabs(members - expected) < 0.5;
}

std::string findertempbase()
{
    return usertempfolder();
}

namespace {
bool finderrun(const std::vector<std::vector<int>>& extra);
}

bool finderreduce(const std::vector<std::vector<int>>& extra)
{
    // A stopped run leaves the working directory where it found it.
    char cwd[PATH_MAX];
    const bool known = getcwd(cwd, sizeof cwd) != nullptr;
    try {
        return finderrun(extra);
    } catch (const WorkStopped&) {
        if (known && chdir(cwd) != 0) { /* it stays the install directory */ }
        throw;
    }
}

namespace {
bool finderrun(const std::vector<std::vector<int>>& extra)
{
    // The finder runs only from a known install directory.
    if (wxgen.instdir[0] == '\0' || chdir(wxgen.instdir) != 0) {
        ui().message("Execution of GORVANT failed", "Message");
        return false;
    }
    // A tolerance that is not small against the new cell is refused before anything is run.
    const std::string refusal = findertolrefusal(bc.symtol, symm[1].cell);
    if (!refusal.empty()) {
        ui().message(refusal.c_str(), "Message");
        return false;
    }
    setenv("QEVDATA", (std::string(wxgen.instdir) + "/").c_str(), 1);

    // The deck and the log in a folder of this run alone: another user cannot have put a link
    // there, and another instance running the finder at the same time has its own.
    RunFolder run;
    const std::string base = findertempbase();
    const std::string deckpath = run.make(base) ? run.file("gorvant.in") : std::string();
    const int deckfd = deckpath.empty() ? -1 : createprivate(deckpath);
    FILE* deck = deckfd >= 0 ? fdopen(deckfd, "w") : nullptr;
    if (!deck) {
        if (deckfd >= 0) close(deckfd);
        // The folder is named: the user's temporary folder may not be where they expect.
        const std::string text =
            "Output file open failed - be sure directory is not write-protected (" + base + ")";
        ui().message(text.c_str(), "Message");
        return false;
    }
    writedeck(deck);
    const bool written = !ferror(deck);
    if (fclose(deck) != 0 || !written) {
        ui().message("Output file open failed - be sure directory is not write-protected", "Message");
        return false;
    }
    // The finder writes its log where QEVPWD says; its standard output goes to the same file.
    const std::string logpath = run.file("gorvant.log");
    const int in = openregularfd(deckpath.c_str(), O_NOFOLLOW);
    const int out = createprivate(logpath);
    if (in < 0 || out < 0) {
        if (in >= 0) close(in);
        if (out >= 0) close(out);
        ui().message("Output file open failed - be sure directory is not write-protected", "Message");
        return false;
    }
    if (bc.listfile) fflush(bc.listfile);
    int st;
    {
        const EnvFor pwd("QEVPWD", run.path + "/");
        try {
            st = runfinder(in, out);
        } catch (const WorkStopped&) {
            close(in);
            close(out);
            throw;
        }
    }
    close(in);
    close(out);
    if (st == -2) {
        char text[128];
        snprintf(text, sizeof text, "GORVANT did not finish within %d seconds - run stopped", finderlimit);
        ui().message(text, "Message");
        return false;
    }
    if (st == -1 || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        ui().message("Execution of GORVANT failed", "Message");
        return false;
    }
    const int logfd = openregularfd(logpath.c_str(), O_NOFOLLOW);
    FILE* log = logfd >= 0 ? fdopen(logfd, "r") : nullptr;
    if (!log) {
        if (logfd >= 0) close(logfd);
        ui().message("gorvant.log file not found", "Message");
        return false;
    }
    // A report cut short (a full disk, a stopped finder) is not taken: the listing shows what
    // the finder wrote, and nothing of the structure changes.
    if (!finderreportcomplete(log, bc.nccnt)) {
        rewind(log);
        char line[128];
        listline("\n *** Finding symmetry with GORVANT\n");
        while (xgets(line, sizeof line, log)) listline(line);
        listline("\n *** GORVANT report incomplete\n\n");
        fclose(log);
        ui().message("GORVANT report incomplete - symmetry not found", "Message");
        return false;
    }
    rewind(log);
    readfinderlog(log, extra);
    fclose(log);
    run.remove();
    if (wxgen.datadir[0]) {
        if (chdir(wxgen.datadir) != 0) { /* the working directory stays the install directory */ }
    }
    _symm& r = symm[1];
    bc.irec = 1;
    r.symsrc = 0;
    r.volone = 0;
    char sym[sizeof r.hmsym];
    copystr(sym, r.hmsym);
    setisyst();   // the group is checked against the cell the finder reported
    // The group is named as the record's lines name it everywhere else (with the origin choice
    // where it has two), once they are made.
    if (dosggroup(sym, 0, 0, true) == 0) {
        r.matok = 0;
        r.symopt = SYMOPT_SPACEGROUP;
        if (bc.listfile) fprintf(bc.listfile, " New Symmetry (from GORVANT) - Space group: %s\n", groupname(r).c_str());
    } else {
        if (bc.listfile) fprintf(bc.listfile, " New Symmetry (from GORVANT) - Space group: %s\n", r.hmsym);
        ui().message("Error getting matrices for GORVANT symmetry", "Message");
    }
    return true;
}
} // namespace
