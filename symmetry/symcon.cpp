// Operator lines to matrices (with the inversion images of a record centric at the origin),
// detection of centring translations and of the inversion among imported or typed lines, and
// operators given as matrices appended as lines.
#include "symmetry/symcon.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"   // toomany
#include "framework/ui.h"
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/seitz.h"      // iModPositive
#include "symmetry/sgrecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

// The operator-line and matrix limit: maxsym of bc, never above the record's capacity.
int linelimit()
{
    return bc.maxsym > 0 && bc.maxsym < MAXSYMOP ? bc.maxsym : MAXSYMOP;
}

// Keeps the lines whose mark is 0, in their order.
void keepunmarked(_symm& r, const int* mark, int n)
{
    int out = 0;
    for (int k = 0; k < n && k < r.nsym; ++k) {
        if (mark[k]) continue;
        if (out != k) memcpy(r.symline[out], r.symline[k], SYMLINELEN);
        ++out;
    }
    for (int k = n; k < r.nsym; ++k) {   // lines without a matrix are kept as they are
        if (out != k) memcpy(r.symline[out], r.symline[k], SYMLINELEN);
        ++out;
    }
    r.nsym = out;
}

void setslot(_symm& r, int k, const T_RTMx& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.rotmx[k][i][j] = m.Rot[j * 3 + i];
    r.tx[k] = m.Tr[0] / 12.0;
    r.ty[k] = m.Tr[1] / 12.0;
    r.tz[k] = m.Tr[2] / 12.0;
}

std::vector<T_RTMx> slotops(const _symm& r)
{
    std::vector<T_RTMx> ops;
    for (int k = 0; k < r.nmat && k < MAXSYMOP; ++k) ops.push_back(matrixop(r, k));
    return ops;
}

// The image of m through the origin, as the one expansion of a record's lines makes it.
T_RTMx originimage(const T_RTMx& m)
{
    OpSet one;
    one.add(m);
    const OpSet both = one.expanded(LAT_P, true);
    return both[both.size() - 1];
}

bool samerot(const T_RTMx& a, const T_RTMx& b) { return memcmp(a.Rot, b.Rot, sizeof a.Rot) == 0; }

// The lattices looked for, in the order they are tried; F and R need each of their vectors seen.
const int CentringsTried[] = {LAT_F, LAT_R, LAT_A, LAT_B, LAT_C, LAT_I};

// The centring search; returns after the user accepted a type or all were tried.
void findcentring(_symm& r)
{
    const std::vector<T_RTMx> ops = slotops(r);
    const int n = static_cast<int>(ops.size());
    int mark[MAXSYMOP];
    for (const int code : CentringsTried) {
        const int (*vec)[3] = nullptr;
        // The vectors past the zero vector, which the type lists first.
        const int nvec = OpSet::centring(code, &vec) - 1;
        memset(mark, 0, sizeof mark);
        bool seen[3] = {false, false, false};
        bool present = n > 0;
        for (int k = 0; k < n && present; ++k) {
            if (mark[k]) continue;
            int partners = 0;
            for (int j = k + 1; j < n; ++j) {
                if (!samerot(ops[k], ops[j])) continue;
                for (int v = 0; v < nvec; ++v) {
                    const int* cv = vec[v + 1];
                    bool match = true;
                    for (int c = 0; c < 3 && match; ++c) match = iModPositive(ops[k].Tr[c] - ops[j].Tr[c], 12) == cv[c];
                    if (match) {
                        mark[j] = 1;
                        seen[v] = true;
                        ++partners;
                        break;
                    }
                }
            }
            if (partners == 0) present = false;
        }
        for (int v = 0; v < nvec && present; ++v)
            if (!seen[v]) present = false;
        if (!present) continue;
        const char letter = OpSet::latticeletter(code);
        char question[128];
        snprintf(question, sizeof question,
                 "%c lattice centering detected - do you want to remove extra operators?", letter);
        if (ui().ask(question, "", UI_BTN_YES_NO) != UI_YES) continue;
        keepunmarked(r, mark, n);
        if (r.hmsym[0] == '\0') r.hmsym[1] = '\0';
        r.hmsym[0] = letter;
        const char let[2] = {letter, '\0'};
        copystr(r.latlet, let);
        r.latcode = code;
        return;
    }
}

void findinversion(_symm& r)
{
    const std::vector<T_RTMx> ops = slotops(r);
    const int n = static_cast<int>(ops.size());
    int mark[MAXSYMOP];
    memset(mark, 0, sizeof mark);
    if (n == 0) return;
    for (int k = 0; k < n; ++k) {
        if (mark[k]) continue;
        // Operator k's image through the origin.
        const T_RTMx image = originimage(ops[k]);
        int partner = -1;
        for (int j = k + 1; j < n && partner < 0; ++j)
            if (OpSet::same(ops[j], image)) partner = j;
        if (partner < 0) return;
        mark[partner] = 1;
    }
    if (ui().ask("Inversion center detected - do you want to remove extra operators?", "", UI_BTN_YES_NO) != UI_YES)
        return;
    keepunmarked(r, mark, n);
    // The lines held the inversion at the origin: the centre is there.
    OpSet::setcentre(r, 0);
    // The matrices still describe the longer list; have the next user rebuild them.
    r.matok = 0;
}
}  // namespace

T_RTMx matrixop(const _symm& r, int k)
{
    // Slot k holds a line parsed in twelfths (SgParse), or the identity for one that did not parse.
    T_RTMx m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.Rot[j * 3 + i] = static_cast<int>(std::lround(r.rotmx[k][i][j]));
    m.Tr[0] = static_cast<int>(std::lround(r.tx[k] * 12.0));
    m.Tr[1] = static_cast<int>(std::lround(r.ty[k] * 12.0));
    m.Tr[2] = static_cast<int>(std::lround(r.tz[k] * 12.0));
    return OpSet::wrapped(m);
}

void symcon()
{
    _symm& r = current();
    const int limit = linelimit();
    const int nsym = r.nsym > 0 ? r.nsym : 0;
    r.nmat = 0;
    for (int k = 0; k < nsym && k < MAXSYMOP; ++k) {
        r.nmat = k + 1;
        for (int c = 0; c < SYMLINELEN && r.symline[k][c]; ++c)
            if (r.symline[k][c] == ';') r.symline[k][c] = ' ';
        if (!SgParse(k)) {
            // The slot of a line that does not parse holds the identity, so that no position
            // is moved by garbage.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) r.rotmx[k][i][j] = i == j ? 1.0 : 0.0;
            r.tx[k] = r.ty[k] = r.tz[k] = 0.0;
            char text[80];
            snprintf(text, sizeof text, "Failed to parse symmetry operator number %d", k + 1);
            ui().message(text, "Message");
        }
        if (k + 1 < nsym && r.nmat >= limit) {
            toomany(r.nmat, "symmetry matrices");
            return;
        }
    }
    r.nmatinv = r.nmat;
    if (OpSet::impliesinversion(r)) {
        if (2 * r.nmat > MAXSYMOP) {
            // The inversion images do not fit beside the lines.
            toomany(MAXSYMOP, "symmetry matrices");
            return;
        }
        // Each line's image through the origin, as the operation set makes it.
        for (int k = 0; k < r.nmat; ++k) setslot(r, r.nmat + k, originimage(matrixop(r, k)));
        r.nmatinv = 2 * r.nmat;
    }
    r.matok = 1;
}

void findcl(int inv, int cent)
{
    _symm& r = current();
    if (cent) {
        symcon();
        findcentring(r);
        symcon();
    }
    if (inv) {
        if (!cent) symcon();   // the search reads the matrices of the present lines
        findinversion(r);
    }
}

void symxyz(const double m[3][4])
{
    static const struct { double v; const char* text; } fractions[] = {
        {1.0 / 2.0, "1/2"}, {1.0 / 3.0, "1/3"}, {2.0 / 3.0, "2/3"}, {1.0 / 4.0, "1/4"},
        {3.0 / 4.0, "3/4"}, {1.0 / 6.0, "1/6"}, {5.0 / 6.0, "5/6"},
    };
    static const char letters[] = "XYZ";
    char line[128] = "";
    for (int row = 0; row < 3; ++row) {
        // Whole periods do not change an operator: the translation is taken into [0, 1).
        double t = m[row][3] - floor(m[row][3]);
        const char* text = nullptr;
        for (const auto& f : fractions)
            if (fabs(t - f.v) < 0.01) {
                text = f.text;
                break;
            }
        char other[32];
        if (!text && t >= 0.01 && t <= 0.99) {
            // Not one of the usual fractions: written out as it is, so that the line keeps
            // its meaning (a twelfth as such, anything else as a decimal that parsing reports).
            const double t12 = 12.0 * t;
            if (fabs(t12 - std::round(t12)) < 0.12) snprintf(other, sizeof other, "%d/12", static_cast<int>(std::round(t12)));
            else snprintf(other, sizeof other, "%.4g", t);
            text = other;
        }
        if (text) appendstr(line, text);
        for (int col = 0; col < 3; ++col) {
            const double c = m[row][col];
            char term[32] = "";
            if (c == 1.0) snprintf(term, sizeof term, "+%c", letters[col]);
            else if (c == -1.0) snprintf(term, sizeof term, "-%c", letters[col]);
            appendstr(line, term);
        }
        appendstr(line, row < 2 ? "," : "; ");
    }
    if (strlen(line) >= SYMLINELEN) {
        char text[200];
        snprintf(text, sizeof text, "Symmetry operator too long for a line: %s", line);
        ui().message(text, "Message");
        return;
    }
    addsymline(line);
}

namespace {
// The current record's lines as operations, kept while lines are appended one at a time so
// that a repeat is found by one lookup; rebuilt when the record's lines changed otherwise.
struct HeldLines {
    const _symm* rec = nullptr;
    int count = -1;
    char last[SYMLINELEN] = "";
    OpSet ops;
    OpSet past;   // the operations of lines past the limit
};
// How many operations past the limit are held to find their repeats.
const size_t PASTHELD = 4096;
HeldLines held;
int overlimit = 0;

void holdlines(const _symm& r)
{
    const int n = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    if (held.rec == &r && held.count == n && (n == 0 || strncmp(held.last, r.symline[n - 1], SYMLINELEN) == 0))
        return;
    held.ops.clear();
    held.past.clear();
    held.ops.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        T_RTMx m;
        if (OpSet::parseline(r.symline[k], k, m)) held.ops.add(m);
    }
    held.rec = &r;
    held.count = n;
    if (n > 0) memcpy(held.last, r.symline[n - 1], SYMLINELEN);
}
}  // namespace

int addsymline(const char* line)
{
    _symm& r = current();
    holdlines(r);
    T_RTMx m;
    // A line that fits the record is parsed as the line it becomes, once for every later use.
    const bool parsed = strnlen(line, SYMLINELEN) < SYMLINELEN && r.nsym < MAXSYMOP
                            ? OpSet::parseline(line, r.nsym, m)
                            : OpSet::parse(line, m);
    if (parsed && held.ops.contains(m)) return 0;
    if (r.nsym >= linelimit()) {
        // Past the limit, a repeat still counts once (as far as a bounded set of them reaches).
        if (parsed && held.past.size() < PASTHELD && !held.past.add(m)) return -1;
        ++overlimit;
        return -1;
    }
    copystr(r.symline[r.nsym], line);
    ++r.nsym;
    if (parsed) held.ops.add(m);
    held.count = r.nsym;
    memcpy(held.last, r.symline[r.nsym - 1], SYMLINELEN);
    return 1;
}

int symlinesover() { return overlimit; }

void resetsymlines()
{
    held = HeldLines();
    overlimit = 0;
}

void saysymlinesover()
{
    if (overlimit <= 0) return;
    char text[160];
    snprintf(text, sizeof text, "More than %d symmetry lines - %d %s past the limit %s passed over", linelimit(),
             overlimit, overlimit == 1 ? "line" : "lines", overlimit == 1 ? "was" : "were");
    ui().message(text, "Message");
    overlimit = 0;
}
