// The powder pattern computation (search bounds, reflection list, structure factors, angles,
// Lorentz-polarisation intensities, phases) and the powder listing file.
#include "diffraction/powder.h"

#include "diffraction/powdersettings.h"
#include "diffraction/scatfac.h"
#include "framework/angles.h"        // todegrees
#include "framework/filereplace.h"   // ListingFile
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // dspace, setwatch, setarrow
#include "framework/progress.h"
#include "framework/stephold.h"
#include "framework/textutil.h"    // makerootpath
#include "framework/ui.h"
#include "framework/workers.h"   // workercount, runpieces
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/unitcell.h"
#include "symmetry/opset.h"
#include "symmetry/absences.h"     // makehkl
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"   // groupname

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unistd.h>                // chdir
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const double PI_PHASE = 3.14159;    // the phase of a negative real amplitude, as listed
const int MAXBOUND = 1000;          // no real cell needs more; keeps the index walk finite
const double UNDEFINED_2TH = 180.0; // a second angle past 90 degrees theta: listed, not seen

int currentrec() { return bc.irec == 1 ? 1 : 0; }

// Line labels of the listing columns by radiation mode: first and second wavelength.
struct ModeLabels {
    const char* first;
    const char* second;
};
const ModeLabels MODELABELS[] = {{"Ka", "Ka"}, {"Ka1", "Ka2"}, {"Ka", "Kb"}, {" ", " "}, {" ", " "}};

const ModeLabels& labelsof(int mode) { return MODELABELS[mode >= 0 && mode <= 4 ? mode : 0]; }

// Lorentz-polarisation factor times F^2 and multiplicity; theta in radians. A reflection at
// theta 90 degrees has no finite factor and counts as not observed.
double lpintensity(double f2, int mult, double theta)
{
    const double c2 = cos(2.0 * theta);
    const double den = sin(theta) * sin(2.0 * theta);
    if (!(fabs(den) > 1e-12)) return 0.0;
    return f2 * mult * (1.0 + c2 * c2) / den;
}

int relative(double inten, double imax)
{
    if (!(imax > 0.0) || !std::isfinite(inten)) return 0;
    double r = 100.0 * inten / imax + 0.5;
    if (r > 1e9) r = 1e9;
    if (r < -1e9) r = -1e9;
    return static_cast<int>(r);
}

// The phase of A + iB: any angle for a structure without a centre at the origin, 0 or pi
// for one centric at the origin. The angle is taken in the quadrant of A and B (the arc
// tangent of B / A alone would give 0 for a negative real amplitude, as a centrosymmetric
// structure listed with all its operations has), in (-pi, pi]: a B left just below 0 beside a
// negative A (the sums use the program's 7-digit pi, so the sines of a centric pair cancel
// only to about 1e-8) gives pi, not -pi.
double phaseof(double A, double B, bool centricorigin)
{
    if (centricorigin) return A > 0.0 ? 0.0 : PI_PHASE;
    if (A == 0.0 && B == 0.0) return 0.0;
    const double p = atan2(B, A);
    return p <= -M_PI + 1e-6 ? fmin(p + 2.0 * M_PI, M_PI) : p;
}

struct Sums {
    double f2, A, B;
};

// Reflections one worker takes at least: below that a thread costs more than it saves.
const double WORKPERTHREAD = 4.0e6;   // positions times reflections
const double SLICEWORK = 1.0e6;       // positions times reflections between two looks at the progress

// The structure factors of the first n reflections of list. Every sum is the plan's own for
// its reflection, computed the same way whichever thread computes it, so the results do not
// depend on the number of threads; a large list is shared out among the program's workers
// (workercount: the processors the process may run on), each piece with its own copy of the
// plan. The sites' work fields are left as the plan leaves them after the last reflection.
void structurefactors(SfacPlan& plan, const _hkllist& list, int n, Sums* out)
{
    auto one = [&list, out](SfacPlan& p, int i, bool quiet) {
        const _hklrec& f = list[i];
        Sums& s = out[i];
        s.f2 = quiet ? p.calcquiet(f.h, f.k, f.l, f.dsp, s.A, s.B) : p.calc(f.h, f.k, f.l, f.dsp, s.A, s.B);
    };
    if (n <= 0) return;
    const double positions = static_cast<double>(plan.positions() > 0 ? plan.positions() : 1);
    const double work = positions * n;
    int pieces = workercount();
    if (pieces > work / WORKPERTHREAD) pieces = static_cast<int>(work / WORKPERTHREAD);
    WorkProgress progress("Computing the structure factors", n, 1);
    bool done = false;
    if (pieces >= 2) {
        // Reflections dealt out in turn, so every piece gets low and high angles alike. The
        // piece this thread computes tells the progress as it goes (every piece moves about as
        // fast); when the user stops, every piece ends at its next reflection.
        const std::thread::id caller = std::this_thread::get_id();
        const long stride = static_cast<long>(SLICEWORK / positions) + 1;
        std::atomic<bool> failed(false), stopped(false);
        try {
            runpieces(pieces, [&](long w) {
                try {
                    const bool tells = std::this_thread::get_id() == caller;
                    long count = 0;
                    SfacPlan mine(plan);
                    for (int i = static_cast<int>(w); i < n - 1; i += pieces) {
                        if (tells && ++count >= stride) {
                            count = 0;
                            try {
                                progress.ask(i);
                            } catch (const WorkStopped&) {
                                stopped = true;
                            }
                        }
                        if (stopped.load(std::memory_order_relaxed)) return;
                        one(mine, i, true);
                    }
                } catch (...) {
                    failed = true;   // no room for the copy: the whole list is done below
                }
            });
        } catch (...) {
            failed = true;
        }
        if (stopped) throw WorkStopped{"Computing the structure factors"};
        if (!failed) {
            one(plan, n - 1, false);
            done = true;
        }
    }
    if (!done) {
        const long stride = static_cast<long>(SLICEWORK / positions) + 1;
        for (int i = 0; i < n; ++i) {
            if (i % stride == 0) progress.step(i);
            one(plan, i, false);
        }
    }
}

} // namespace

namespace {
int powderstep();
}

const char* powderlistname(int rec) { return rec == 1 ? "Powder2.vlt" : "Powder1.vlt"; }

int powderbound(double d, double lambda, double thmax)
{
    if (!(lambda > 0.0) || !std::isfinite(lambda) || std::isnan(d) || std::isnan(thmax)) return -1;
    const double th = thmax > 90.0 ? 90.0 : thmax;
    double v = 2.0 * d * sin(th * wxgen.degrad) / lambda + 0.5;
    if (!(v < MAXBOUND)) v = MAXBOUND;
    return static_cast<int>(v) + 2;
}

bool calcpowder()
{
    const int rec = currentrec();
    _symm& r = symm[rec];

    // The table first: a missing file then leaves the list and the cell as they were.
    std::vector<double> table(static_cast<size_t>(MAXSCAT) * SCATVALS, 0.0);
    bc.scattab = table.data();
    if (!getscat()) {
        bc.scattab = nullptr;
        return false;
    }

    const double d100 = dspace(1, 0, 0), d010 = dspace(0, 1, 0), d001 = dspace(0, 0, 1);
    const int nwave = bc.nwave >= 2 ? 2 : 1;
    double search = bc.lambda1;
    if (nwave > 1 && bc.lambda2 < bc.lambda1) search = bc.lambda2;
    const int hb = powderbound(d100, search, bc.thmax);
    const int kb = powderbound(d010, search, bc.thmax);
    const int lb = powderbound(d001, search, bc.thmax);
    if (hb < 0 || kb < 0 || lb < 0) bc.nrefl[rec] = 0;   // no wavelength: no reflections
    else makehkl(hb, kb, lb);

    r.rcell[0] = 1.0 / d100;
    r.rcell[1] = 1.0 / d010;
    r.rcell[2] = 1.0 / d001;

    bc.liston = 0;
    ucarray();
    int nsites = rec == 0 ? bc.inatcnt : bc.newcnt;
    unitcell(rec, nsites, bc.uccnt);
    bc.liston = 1;

    const bool neutron = bc.radmode == 4;
    const bool centricorigin = OpSet::impliesinversion(r);
    const double lambda[2] = {bc.lambda1, bc.lambda2};
    int n = bc.nrefl[rec];
    if (n < 0) n = 0;
    if (n > form[rec].room()) n = form[rec].room();
    bc.imax = 0.0;
    SfacPlan plan;
    std::vector<Sums> sums(static_cast<size_t>(n));
    structurefactors(plan, form[rec], n, sums.data());
    for (int i = 0; i < n; ++i) {
        _hklrec& f = form[rec][i];
        const double A = sums[static_cast<size_t>(i)].A, B = sums[static_cast<size_t>(i)].B;
        const double f2 = sums[static_cast<size_t>(i)].f2;
        f.famp = sqrt(f2) * (neutron ? 10.0 : 1.0);
        for (int j = 0; j < nwave; ++j) {
            const double s = lambda[j] / (2.0 * f.dsp);
            if (!(s > 0.0 && s <= 1.0)) {
                // The second, longer wavelength can pass 90 degrees theta near the limit.
                f.tth[j] = UNDEFINED_2TH;
                f.inten[j] = 0.0;
                continue;
            }
            const double theta = asin(s);
            f.tth[j] = 2.0 * theta / wxgen.degrad;
            double inten = lpintensity(f2, f.mult, theta);
            if (j == 1) inten *= bc.lamratio;
            f.inten[j] = inten;
        }
        f.phase = phaseof(A, B, centricorigin);
        if (f.inten[0] > bc.imax) bc.imax = f.inten[0];
    }

    free(uc);
    uc = nullptr;
    bc.uccap = 0;
    bc.uccnt = 0;
    bc.scattab = nullptr;
    return true;
}

namespace {

// A listed number that rounds to zero is written as zero: "-0.000" (a phase of -1e-9, a sine
// that cancelled just below zero) becomes " 0.000", the same width. Each number of the line
// stands after a blank or at its start; a minus followed by nothing but zeros and a point up to
// the next blank loses its sign. Texts of the line (a space-group symbol) hold no such word.
void unsignzeros(char* line)
{
    for (char* p = line; *p; ++p) {
        if (*p != '-' || (p != line && p[-1] != ' ')) continue;
        char* q = p + 1;
        bool digit = false, zero = true;
        for (; *q && *q != ' '; ++q) {
            if (*q == '0') digit = true;
            else if (*q != '.') zero = false;
        }
        if (digit && zero) *p = ' ';
        p = q - 1;
    }
}

// printf into a line buffer, negative zeros unsigned, then out to f.
void putline(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void putline(FILE* f, const char* format, ...)
{
    char small[512];
    va_list ap, again;
    va_start(ap, format);
    va_copy(again, ap);
    const int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    std::vector<char> big;
    char* line = small;
    // A number of hundreds of digits (a damaged cell) still goes out whole.
    if (n >= static_cast<int>(sizeof small)) {
        big.resize(static_cast<size_t>(n) + 1);
        vsnprintf(big.data(), big.size(), format, again);
        line = big.data();
    }
    va_end(again);
    if (n < 0) return;
    unsignzeros(line);
    fputs(line, f);
}

} // namespace

bool writepowderlisting(FILE* f)
{
    const int rec = currentrec();
    const _symm& r = symm[rec];
    const bool two = bc.nwave >= 2;
    const ModeLabels& lab = labelsof(bc.radmode);

    fprintf(f, "%s%.*s\n", rec == 0 ? "Old atoms: " : "New atoms: ", static_cast<int>(strnlen(bc.title, sizeof bc.title)), bc.title);
    if (bc.radmode == 4)
        putline(f, "Neutron - lambda: %8.5f  Magnif: %5.1f  FWHM: %6.3f\n", bc.lambda1, bc.vscale, bc.fwhm);
    else if (!two)
        putline(f, "Lambda: %8.5f  Magnif: %5.1f  FWHM: %6.3f\n", bc.lambda1, bc.vscale, bc.fwhm);
    else
        putline(f, "Lambda(1): %8.5f  Lambda(2): %8.5f  Magnif: %5.1f  FWHM: %6.3f\n", bc.lambda1, bc.lambda2, bc.vscale, bc.fwhm);
    const std::string group = groupname(r);
    putline(f, "Space grp: %.*s  Direct cell: %9.4f %9.4f %9.4f %7.2f %7.2f %7.2f\n", static_cast<int>(group.size()),
            group.c_str(), r.cell[0], r.cell[1], r.cell[2], todegrees(r.cell[3]), todegrees(r.cell[4]), todegrees(r.cell[5]));
    fputs("\n", f);
    fprintf(f, " No.    h   k   l      d        |F|    Phi    Mult.  2th.(%s)  Int.(%s)", lab.first, lab.first);
    if (two) fprintf(f, "  2th.(%s)  Int.(%s)", lab.second, lab.second);
    fputs("\n\n", f);

    int n = bc.nrefl[rec];
    if (n < 0) n = 0;
    if (n > form[rec].room()) n = form[rec].room();
    WorkProgress work("Writing the powder listing", n, 4096);
    for (int i = 0; i < n; ++i) {
        work.step(i);
        const _hklrec& x = form[rec][i];
        if (two)
            putline(f, "%4d  %3d %3d %3d  %8.4f  %7.1f %7.3f  %3d      %6.2f      %3d      %6.2f      %3d\n", i + 1,
                    x.h, x.k, x.l, x.dsp, x.famp, x.phase, x.mult, x.tth[0], relative(x.inten[0], bc.imax), x.tth[1],
                    relative(x.inten[1], bc.imax));
        else
            putline(f, "%4d  %3d %3d %3d  %8.4f  %7.1f %7.3f  %3d      %6.2f      %3d\n", i + 1, x.h, x.k, x.l, x.dsp,
                    x.famp, x.phase, x.mult, x.tth[0], relative(x.inten[0], bc.imax));
    }
    return !ferror(f);
}

int dopowder()
{
    if (powderdialog() == 0) return -1;
    // A pattern the user stops leaves the reflections, the cell positions, the records and the
    // listing as they were before it.
    StopScope scope;
    std::optional<WorkProgress> work;
    work.emplace("Powder pattern", 1.0);
    StepHold hold(StepHold::WORK | (StepHold::REFLECTIONS0 << currentrec()));
    // The cell filling counts each site's positions in the site, the structure factors leave
    // their work value there.
    const int rec = currentrec();
    const int nsites = inat[rec] ? (rec == 0 ? bc.inatcnt : bc.newcnt) : 0;
    struct SiteWork {
        int npos;
        double work;
    };
    std::vector<SiteWork> sitework(static_cast<size_t>(nsites > 0 ? nsites : 0));
    for (int i = 0; i < nsites; ++i) sitework[static_cast<size_t>(i)] = {inat[rec][i].npos, inat[rec][i].work};
    try {
        return powderstep();
    } catch (const WorkStopped&) {
        setarrow();
        bc.scattab = nullptr;
        for (int i = 0; i < nsites; ++i) {
            inat[rec][i].npos = sitework[static_cast<size_t>(i)].npos;
            inat[rec][i].work = sitework[static_cast<size_t>(i)].work;
        }
        hold.restore();
        work.reset();
        ui().message(stoppedmessage("Powder pattern").c_str(), "Message");
        return -1;
    }
}

namespace {
int powderstep()
{
    bc.maxrefl = 0;   // the list grows to every reflection within the angle limit
    bc.thmax = 0.5 * bc.tthmax;
    // Sites without an element are named, and a structure of which nothing scatters has no
    // pattern to compute.
    if (!patternscatters()) return -1;

    setwatch();
    const bool computed = calcpowder();
    setarrow();
    if (!computed) return -1;

    if (bc.powout != 0 && bc.powout != 2) return 0;

    char path[512];
    makerootpath(path, powderlistname(currentrec()));
    // The listing replaces the old one when complete, never through a link another user placed.
    ListingFile file;
    if (!file.open(wxgen.instdir[0] ? path : nullptr, "Powder listing file open failed")) return -1;
    // A write that failed leaves its error on the stream: finish then keeps the old listing and
    // says which file and why.
    const bool written = writepowderlisting(file.fp());
    if (!file.finish("File write failed") || !written) return -1;
    if (wxgen.datadir[0] && chdir(wxgen.datadir) != 0) {
        // The working directory stays where it was; the listing is written all the same.
    }
    return 1;
}
} // namespace
