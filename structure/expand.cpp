// Layer expansion of the input structure along one cell axis.
#include "structure/expand.h"

#include "framework/jobstate.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cmath>
#include <vector>

double expfac = 2.0;
int iexpand = 2;
int nxdiv = 1;
bool atzero = true;
double toler = 0.0001;

namespace {
struct Slab {
    double lower;
    double upper;
    double centre;
};
} // namespace

bool expand()
{
    const int k = iexpand;
    const double f = expfac;
    if (k < 0 || k > 2 || !(f > 0.0)) return false;
    const int n = nxdiv;
    const double t = toler;
    symm[0].cell[k] *= f;

    // The slab table has as many entries as the planes ask for.
    std::vector<Slab> slabs;
    if (n >= 1) {
        if (atzero) {
            for (int i = 0; i < n; ++i)
                slabs.push_back({static_cast<double>(i) / n, static_cast<double>(i + 1) / n, (2.0 * i + 1) / (2.0 * n)});
        } else {
            slabs.push_back({0.0, 1.0 / (2.0 * n), 0.0});
            for (int i = 1; i < n; ++i)
                slabs.push_back({(2.0 * i - 1) / (2.0 * n), (2.0 * i + 1) / (2.0 * n), static_cast<double>(i) / n});
            slabs.push_back({(2.0 * n - 1) / (2.0 * n), 1.0, 1.0});
        }
    }

    if (!inat[0]) return true;
    for (int a = 0; a < bc.inatcnt; ++a) {
        double x = inat[0][a].xyz[k];
        if (std::isfinite(x)) {
            x -= floor(x);   // the same as adding or subtracting 1 until x lies in [0, 1)
            if (x > 0.999999) x -= 1.0;
        }
        for (const Slab& s : slabs) {
            if (x < s.lower - t) continue;
            if (x < s.lower + t) break;       // on the slab boundary: moves with the cell
            if (x > s.upper - t) continue;
            x = s.centre - (s.centre - x) / f;
            break;
        }
        inat[0][a].xyz[k] = x;
    }
    return true;
}
