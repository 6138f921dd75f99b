// Model utilities on the global structure data.
#include "framework/modelutil.h"

#include "framework/angles.h"     // cellcos
#include "framework/bigblock.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cctype>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

void* malgen(void* old, unsigned recsize, int& capacity, long minimum)
{
    // Growth is geometric (by half, at least 20 records), so filling an array record by record
    // costs a number of copies proportional to its size; a minimum above that is taken as asked.
    const bool grow = old != nullptr && capacity != 0;
    long newcap = capacity < minimum ? minimum : static_cast<long>(capacity) + 20;
    if (grow) newcap = std::max(minimum, static_cast<long>(capacity) + std::max(20L, capacity / 2L));
    // A capacity that does not fit the int the caller keeps is an allocation failure.
    void* block = nullptr;
    if (newcap > 0 && newcap <= INT_MAX && recsize > 0 && !blockrefused(static_cast<size_t>(newcap) * recsize))
        block = calloc(static_cast<size_t>(newcap), recsize);
    if (!block) {
        ui().message(grow ? "** Failure of reallocation in malgen()" : "** Failure of malloc in malgen()",
                     "Message");
        return nullptr;
    }
    if (grow) {
        memcpy(block, old, static_cast<size_t>(capacity) * recsize);
        free(old);
    }
    capacity = static_cast<int>(newcap);
    return block;
}

void freestructarrays()
{
    for (auto& a : inat) {
        bigfree(a);
        a = nullptr;
    }
    bigfree(uc);
    uc = nullptr;
    bigfree(nc);
    nc = nullptr;
}

void deleteinp()
{
    freestructarrays();
    bc.inatcap = 0;
    bc.inatcnt = 0;
    bc.newcap = 0;
    bc.newcnt = 0;
    bc.uccnt = 0;
    bc.uccap = 0;
    bc.nccnt = 0;
    bc.nccap = 0;
    memset(symm, 0, sizeof symm);
    // The symmetry of the structure replaced leaves nothing behind for the next.
    resetsymmetry();
}

namespace {
void (*symmetryreset)() = nullptr;
}  // namespace

void setsymmetryreset(void (*reset)()) { symmetryreset = reset; }

void resetsymmetry()
{
    if (symmetryreset) symmetryreset();
}

namespace {

// The element table by upper-case symbol: for two letters, the first entry whose two letters
// they are; for one letter, the first one-letter entry (" X"). Entry numbers from 1, 0 for none.
struct ElementIndex {
    unsigned char two[256][256];
    unsigned char one[256];
    ElementIndex()
    {
        memset(two, 0, sizeof two);
        memset(one, 0, sizeof one);
        auto up = [](char c) { return static_cast<unsigned char>(toupper(static_cast<unsigned char>(c))); };
        for (int i = NELEM - 1; i >= 0; --i) {
            const char* e = elemtab[i];
            if (e[0] == ' ') one[up(e[1])] = static_cast<unsigned char>(i + 1);
            else two[up(e[0])][up(e[1])] = static_cast<unsigned char>(i + 1);
        }
    }
};

}  // namespace

int getelem(const char* symbol)
{
    static const ElementIndex index;
    const int c0 = toupper(static_cast<unsigned char>(symbol[0]));
    const int c1 = c0 ? toupper(static_cast<unsigned char>(symbol[1])) : 0;
    // A two-letter symbol first, then the first letter alone; a leading blank names a
    // one-letter symbol.
    int found = 0;
    if (c0 == ' ') {
        found = index.one[c1 & 0xff];
    } else {
        found = index.two[c0 & 0xff][c1 & 0xff];
        if (!found) found = index.one[c0 & 0xff];
    }
    if (!found) return 0;
    const char* e = elemtab[found - 1];
    copystr(bc.elsym, e[0] == ' ' ? e + 1 : e);
    return found;
}

std::string elementsymbol(int z)
{
    std::string out;
    if (z < 1 || z > NELEM) return out;
    for (size_t k = 0; k < sizeof elemtab[0] && elemtab[z - 1][k]; ++k)
        if (elemtab[z - 1][k] != ' ') out += elemtab[z - 1][k];
    return out;
}

std::string occupantelement(const _subat& s)
{
    const size_t n = strnlen(s.elem, sizeof s.elem);
    for (size_t k = 0; k < n; ++k)
        if (s.elem[k] != ' ' && s.elem[k] != '*') return std::string(s.elem, n);
    return elementsymbol(s.itype);
}

std::string chargeless(const std::string& type)
{
    size_t n = 0;
    while (n < type.size() && isalpha(static_cast<unsigned char>(type[n]))) ++n;
    if (n == 0 || n == type.size()) return type;
    bool sign = false;
    for (size_t k = n; k < type.size(); ++k) {
        const char c = type[k];
        if (c == '+' || c == '-') sign = true;
        else if (!isdigit(static_cast<unsigned char>(c))) return type;
    }
    return sign ? type.substr(0, n) : type;
}

int setlat(const char* letter)
{
    static const char letters[] = "PABCFIR";
    if (letter[0] == '\0') return 1;
    const char* p = strchr(letters, letter[0]);
    return p ? static_cast<int>(p - letters) + 1 : 1;
}

double dspace(int h, int k, int l)
{
    const int r = bc.irec == 1 ? 1 : 0;
    const double* c = symm[r].cell;
    const double a = c[0], b = c[1], cc = c[2];
    const double ca = cellcos(c[3]), cb = cellcos(c[4]), cg = cellcos(c[5]);
    const double sa = sin(c[3]), sb = sin(c[4]), sg = sin(c[5]);
    const double num = h * h * sa * sa / (a * a) + k * k * sb * sb / (b * b) + l * l * sg * sg / (cc * cc)
        + 2.0 * h * k / (a * b) * (ca * cb - cg) + 2.0 * k * l / (b * cc) * (cb * cg - ca)
        + 2.0 * l * h / (cc * a) * (cg * ca - cb);
    const double den = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    return 1.0 / sqrt(num / den);
}

void minv(double* a, int n, double& det, int* l, int* m)
{
    // Gauss-Jordan elimination with full pivoting after the Scientific Subroutine Package's
    // MINV. Indices below are 1-based into the column-major storage of that routine; the
    // inverse of the transpose being the transposed inverse, row-major callers get the same.
    // A singular matrix would leave a half-reduced matrix behind, so the input is kept aside
    // and put back: a caller that ignores det never sees garbage.
    std::vector<double> keep(a, a + static_cast<size_t>(n) * n);
    auto A = [a](int i) -> double& { return a[i - 1]; };
    det = 1.0;
    int nk = -n;
    for (int k = 1; k <= n; ++k) {
        nk += n;
        l[k - 1] = k;
        m[k - 1] = k;
        const int kk = nk + k;
        double biga = A(kk);
        for (int j = k; j <= n; ++j) {
            const int iz = n * (j - 1);
            for (int i = k; i <= n; ++i) {
                const int ij = iz + i;
                if (fabs(biga) < fabs(A(ij))) {
                    biga = A(ij);
                    l[k - 1] = i;
                    m[k - 1] = j;
                }
            }
        }
        // Interchange rows.
        int j = l[k - 1];
        if (j > k) {
            int ki = k - n;
            for (int i = 1; i <= n; ++i) {
                ki += n;
                const double hold = -A(ki);
                const int ji = ki - k + j;
                A(ki) = A(ji);
                A(ji) = hold;
            }
        }
        // Interchange columns.
        int i = m[k - 1];
        if (i > k) {
            const int jp = n * (i - 1);
            for (int jj = 1; jj <= n; ++jj) {
                const int jk = nk + jj;
                const int ji = jp + jj;
                const double hold = -A(jk);
                A(jk) = A(ji);
                A(ji) = hold;
            }
        }
        if (fabs(biga) < 1e-20 || fabs(biga) > 1e30) {
            det = 0.0;
            memcpy(a, keep.data(), keep.size() * sizeof(double));
            return;
        }
        // Divide the pivot column by minus the pivot.
        for (int ii = 1; ii <= n; ++ii)
            if (ii != k) A(nk + ii) /= -biga;
        // Reduce the matrix.
        for (int ii = 1; ii <= n; ++ii) {
            const double hold = A(nk + ii);
            int ij = ii - n;
            for (int jj = 1; jj <= n; ++jj) {
                ij += n;
                if (ii != k && jj != k) {
                    const int kj = ij - ii + k;
                    A(ij) = hold * A(kj) + A(ij);
                }
            }
        }
        // Divide the pivot row by the pivot.
        int kj = k - n;
        for (int jj = 1; jj <= n; ++jj) {
            kj += n;
            if (jj != k) A(kj) /= biga;
        }
        det *= biga;
        A(kk) = 1.0 / biga;
    }
    // Undo the interchanges, last stage first.
    for (int k = n - 1; k >= 1; --k) {
        const int i = l[k - 1];
        if (i > k) {
            const int jq = n * (k - 1);
            const int jr = n * (i - 1);
            for (int j = 1; j <= n; ++j) {
                const int jk = jq + j;
                const int ji = jr + j;
                const double hold = A(jk);
                A(jk) = -A(ji);
                A(ji) = hold;
            }
        }
        const int j = m[k - 1];
        if (j > k) {
            int ki = k - n;
            for (int ii = 1; ii <= n; ++ii) {
                ki += n;
                const int ji = ki - k + j;
                const double hold = A(ki);
                A(ki) = -A(ji);
                A(ji) = hold;
            }
        }
    }
}

double invert3(double a[9])
{
    double det = 0.0;
    int l[3], m[3];
    minv(a, 3, det, l, m);
    return det;
}

void rdiag(double m[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

namespace {
bool watchon = false;   // setwatch and setarrow set a state, they do not nest
}

void setwatch()
{
    if (watchon) return;
    watchon = true;
    ui().busy(true);
}

void setarrow()
{
    if (!watchon) return;
    watchon = false;
    ui().busy(false);
}

void stpeep()
{
    if (wxgen.beep) ui().bell();
}

void enpeep()
{
    if (wxgen.beep) ui().bell();
}

bool readcart() { return true; }
