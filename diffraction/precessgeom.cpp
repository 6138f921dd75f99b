// Precession geometry: layer steps and shift from the reciprocal metric, the camera's limiting
// circles, Lorentz and polarisation factors, the inverse mapping and the grid-line clipping.
#include "diffraction/precessgeom.h"

#include "framework/progconst.h"   // DEGRAD

#include <cmath>

namespace {

const double TOL = 0.0005;                  // the program's tolerance
const double NEARPOINT = 0.2;               // a click counts within this fraction of a spacing

bool isfin(double v) { return std::isfinite(v); }

// Nearest int of v, half away from zero; v must be finite.
long nearest(double v) { return static_cast<long>(v < 0.0 ? -floor(-v + 0.5) : floor(v + 0.5)); }

} // namespace

int circlesq(double& r, double& pa, double& qa, double& pb, double& qb, double& e1, double& f1, double& e2,
             double& f2)
{
    const double dx = qb - qa;
    const double dy = pa - pb;
    // The line is p dx + q dy = C, so (dx, dy) is its normal, not its direction. Points (0, 1) and
    // (2, 1) give dx = 0, dy = -2, C = -2, hence m = 0 and c = 1; with r = 2, D is 12 and the
    // intersections are (-1.732, 1) and (1.732, 1).
    const double C = pa * dx + qa * dy;
    if (fabs(dx) <= TOL && fabs(dy) <= TOL) return 0;
    // Solve along the coordinate in which the line is the steeper, so that m stays within 1.
    const bool alongp = fabs(dx) <= fabs(dy);
    const double m = alongp ? -dx / dy : -dy / dx;
    const double c = alongp ? C / dy : C / dx;
    const double A = 1.0 + m * m;
    const double D = (2.0 * m * c) * (2.0 * m * c) - 4.0 * A * (c * c - r * r);
    auto put = [&](double t, double& e, double& f) {
        const double o = m * t + c;
        if (alongp) {
            e = t;
            f = o;
        } else {
            e = o;
            f = t;
        }
    };
    // The tolerance applies to the discriminant, not to a distance. Within 0.0005 of zero the root
    // term is dropped, so a slightly negative D never reaches sqrt.
    if (D > TOL) {
        const double root = sqrt(D);
        put((-2.0 * m * c - root) / (2.0 * A), e1, f1);
        put((-2.0 * m * c + root) / (2.0 * A), e2, f2);
        return 2;
    }
    if (D >= -TOL) {
        put(-2.0 * m * c / (2.0 * A), e2, f2);
        return 1;
    }
    return 0;
}

bool reciprocalmetric(const double cell[6], double gstar[9])
{
    for (int i = 0; i < 6; ++i)
        if (!isfin(cell[i])) return false;
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = cos(cell[3]), cb = cos(cell[4]), cc = cos(cell[5]);
    const double g[9] = {a * a, a * b * cc, a * c * cb, a * b * cc, b * b, b * c * ca, a * c * cb, b * c * ca, c * c};
    // The inverse by cofactors; the metric of a cell with volume has a positive determinant.
    const double co[9] = {g[4] * g[8] - g[5] * g[7], g[2] * g[7] - g[1] * g[8], g[1] * g[5] - g[2] * g[4],
                          g[5] * g[6] - g[3] * g[8], g[0] * g[8] - g[2] * g[6], g[2] * g[3] - g[0] * g[5],
                          g[3] * g[7] - g[4] * g[6], g[1] * g[6] - g[0] * g[7], g[0] * g[4] - g[1] * g[3]};
    const double det = g[0] * co[0] + g[1] * co[3] + g[2] * co[6];
    const double scale = g[0] * g[4] * g[8];
    // Scaling by the squared edges makes the test depend on the angles alone: det / scale is 1 for
    // a right-angled cell and 0 for a flat one. The negated comparison also refuses NaN and a zero
    // edge.
    if (!(det > 1e-12 * scale) || !isfin(det)) return false;
    for (int i = 0; i < 9; ++i) gstar[i] = co[i] / det;
    return true;
}

int precessthird(int hax, int oax)
{
    const int sum = hax + oax;
    // Indices 0, 1 and 2 add up to 3, so the sum of two names the missing one: 0 and 2 give 1.
    // Equal axes still return an index; precesslayer refuses them.
    return sum == 1 ? 2 : (sum == 2 ? 1 : 0);
}

PrecessLayer precesslayer(const double gstar[9], int hax, int oax, int tax, int level)
{
    PrecessLayer L;
    auto ok = [](int x) { return x >= 0 && x <= 2; };
    if (!ok(hax) || !ok(oax) || !ok(tax) || hax == oax || hax == tax || oax == tax) return L;
    const double gpp = gstar[hax * 3 + hax], gqq = gstar[oax * 3 + oax], grr = gstar[tax * 3 + tax];
    const double gpq = gstar[hax * 3 + oax], gpr = gstar[hax * 3 + tax], gqr = gstar[oax * 3 + tax];
    if (!(gpp > 0.0) || !(gqq > 0.0) || !isfin(gpp + gqq + grr + gpq + gpr + gqr)) return L;
    L.a = sqrt(gpp);
    L.bx = gpq / L.a;
    const double by2 = gqq - L.bx * L.bx;
    // The threshold is relative to the axis length, so nearly parallel axes are refused in a cell
    // of any size before by is used as a divisor.
    if (!(by2 > 1e-12 * gqq)) return L;
    L.by = sqrt(by2);
    L.cg = L.bx / sqrt(gqq);
    // The third axis split into its parts along the two in-plane directions and the normal.
    const double tp = gpr / L.a;
    const double tq = (gqr - L.bx * tp) / L.by;
    const double tn2 = grr - tp * tp - tq * tq;
    if (!(tn2 > 1e-12 * grr)) return L;
    L.unit = sqrt(tn2);
    L.sx = level * tp;
    L.sy = level * tq;
    L.height = level * L.unit;
    L.valid = true;
    return L;
}

PrecessCamera precesscamera(double angle, double lambda, double height)
{
    PrecessCamera K;
    if (!(angle > 0.0 && angle < 90.0) || !(lambda > 0.0) || !isfin(lambda) || !(height >= 0.0) || !isfin(height))
        return K;
    K.lambda = lambda;
    K.smu = sin(angle * DEGRAD);
    K.cmu = sqrt(1.0 - K.smu * K.smu);
    K.zeta = height * lambda;
    // Beyond twice cos mu the recorded annulus of an upper level has shrunk to nothing.
    if (!(K.zeta < 2.0 * K.cmu)) return K;
    // Signed distance of the layer from the sphere's centre, in units of 1/lambda. It stays
    // between -cmu and cmu, so the root below is real. On the zero layer rho equals smu: 30
    // degrees and 1.5418 give R = 0.649.
    const double u = K.cmu - K.zeta;
    K.rho = sqrt(1.0 - u * u);
    if (K.zeta == 0.0) {
        K.R = 2.0 * K.rho / lambda;
        K.rhoi = 0.0;
    } else {
        const double t = K.smu / K.cmu;
        // Because u + zeta = cmu, this equals rho - smu, and the clamp only absorbs rounding.
        K.rhoi = K.rho - u * t - K.zeta * t;
        if (K.rhoi < 0.0) K.rhoi = 0.0;
        K.R = (K.rho + u * t) / lambda;
    }
    K.valid = K.R > 0.0 && isfin(K.R);
    return K;
}

int precessmaxlevel(double angle, double lambda, double unit)
{
    if (!precesscamera(angle, lambda, 0.0).valid) return -1;
    if (!(unit > 0.0) || !isfin(unit)) return 0;
    // Counting down makes the first valid level the highest. At 30 degrees, 1.5418 and unit 0.1,
    // level 12 has zeta 1.850, above the limit 1.732; level 11 has 1.696 and is returned.
    for (int n = 100; n > 0; --n)
        if (precesscamera(angle, lambda, n * unit).valid) return n;
    return 0;
}

double precesslorentz(const PrecessCamera& cam, double x, double y, bool& outline)
{
    const double s = cam.lambda * sqrt(x * x + y * y);
    double lp = 0.0;
    if (s > 0.0 && cam.smu > 0.0 && isfin(s)) {
        // Cosine rule in the triangle with sides s, smu and rho. Where no such triangle closes,
        // the clamp makes the sine 0, and the point gets the outlined 2.0.
        double cn = (s * s + cam.smu * cam.smu - cam.rho * cam.rho) / (2.0 * cam.smu * s);
        if (cn > 1.0) cn = 1.0;
        if (cn < -1.0) cn = -1.0;
        lp = s * cam.smu * sqrt(1.0 - cn * cn);
    }
    // The first test catches zero and NaN before the division. On the zero layer at 30 degrees, s
    // = 0.5 gives cn = 0.5, lp = 0.2165 and a factor of 0.92.
    outline = !(lp >= 0.001) || 0.2 / lp > 10.0;
    return outline ? 2.0 : 0.2 / lp;
}

double precesspolar(double lambda, double d)
{
    if (!(d > 0.0) || !isfin(lambda)) return 1.0;
    const double st = lambda / (2.0 * d);
    const double c2 = 1.0 - 2.0 * st * st;
    return (1.0 + c2 * c2) * 0.5;
}

int precessround(double v)
{
    // NaN and huge values are handled first because converting them to an integer is undefined.
    if (std::isnan(v)) return 0;
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(nearest(v));
}

bool precessindices(const PrecessLayer& layer, double u, double v, int& i, int& j)
{
    if (!layer.valid || !isfin(u) || !isfin(v)) return false;
    // y depends on j alone, so j is solved first and its bx part then removed from x.
    const double fj = (v - layer.sy) / layer.by;
    const double fi = (u - layer.sx - layer.bx * fj) / layer.a;
    if (!isfin(fi) || !isfin(fj) || fabs(fi) > 1e8 || fabs(fj) > 1e8) return false;
    const long I = nearest(fi), J = nearest(fj);
    if (fabs(fi - I) > NEARPOINT || fabs(fj - J) > NEARPOINT) return false;
    i = static_cast<int>(I);
    j = static_cast<int>(J);
    return true;
}
