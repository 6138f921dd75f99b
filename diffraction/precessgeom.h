// The geometry of a precession photograph: the reciprocal layer in the film plane (its two
// steps, the in-plane shift of an upper level and the layer height), the limiting circles of
// the precession camera, the Lorentz-polarisation factor of a spot, the mapping of a film
// point back to lattice indices, and the intersection of a grid line with the outer circle.
// Plain arithmetic on values: nothing here reads or writes the program's records.
#ifndef VELDRIX_DIFFRACTION_PRECESSGEOM_H
#define VELDRIX_DIFFRACTION_PRECESSGEOM_H

// Intersections of the line through (pa, qa) and (pb, qb) with the circle of radius r about
// the origin: 2 with both points in (e1, f1) and (e2, f2), 1 for a tangent (only (e2, f2)
// written), 0 for no intersection or two points that coincide within 0.0005.
int circlesq(double& r, double& pa, double& qa, double& pb, double& qb, double& e1, double& f1, double& e2,
             double& f2);

// Reciprocal metric (row-major 3 x 3, Angstrom^-2) of a direct cell (edges in Angstrom,
// angles in radians); false for a cell without volume or with values that are not finite.
bool reciprocalmetric(const double cell[6], double gstar[9]);

// One reciprocal layer drawn in the film plane. Lattice point (i, j) of level n lies at
// x = i a + j bx + sx, y = j by + sy (Angstrom^-1), the horizontal axis to the right and the
// other axis up; (sx, sy) is the projection of n times the third axis onto the layer plane,
// and the layer lies height = n / (edge of the third direct axis) above the origin plane.
struct PrecessLayer {
    bool valid = false;   // the two axes span a plane of a cell with volume
    double a = 0.0;       // reciprocal edge of the horizontal axis
    double bx = 0.0;      // other axis: component along the horizontal axis
    double by = 0.0;      //   and perpendicular to it (b sin g, positive)
    double cg = 0.0;      // cosine of the angle between the two axes
    double sx = 0.0;      // in-plane shift of the level
    double sy = 0.0;
    double height = 0.0;  // distance of the level from the zero layer, Angstrom^-1
    double unit = 0.0;    // distance between neighbouring levels (1 / direct edge)
};

// The layer of level n spanned by reciprocal axes hax and oax (0 a*, 1 b*, 2 c*) with third
// axis tax, from the reciprocal metric. Not valid for equal axes, indices out of range or a
// degenerate metric.
PrecessLayer precesslayer(const double gstar[9], int hax, int oax, int tax, int level);

// The third reciprocal axis of a layer spanned by two different axes.
int precessthird(int hax, int oax);

// The precession camera at angle mu (degrees) and wavelength lambda for a layer height: the
// outer radius R (Angstrom^-1) and the blind radius (Angstrom^-1) of the recorded region, and
// the terms of the Lorentz factor. Not valid when the angle is not above 0 and below 90
// degrees, the wavelength is not positive, or the level lies beyond the reach of the sphere
// of reflection (its recorded annulus would be empty).
struct PrecessCamera {
    bool valid = false;
    double smu = 0.0;     // sin mu
    double cmu = 0.0;     // cos mu
    double zeta = 0.0;    // layer height in units of 1/lambda
    double rho = 0.0;     // radius of the circle the sphere cuts from the layer, 1/lambda units
    double rhoi = 0.0;    // blind radius, 1/lambda units (0 for the zero layer)
    double R = 0.0;       // outer radius, Angstrom^-1
    double lambda = 0.0;
};

PrecessCamera precesscamera(double angle, double lambda, double height);

// The highest level (0 to 100) of a layer with level spacing unit (Angstrom^-1) whose
// recorded annulus is not empty at angle mu and wavelength lambda; -1 when even the zero
// layer has no recorded region (angle or wavelength out of range).
int precessmaxlevel(double angle, double lambda, double unit);

// Lorentz factor of a point at (x, y) of the layer (Angstrom^-1): 0.2 / (s sin mu sin nu),
// or 2.0 with outline set when that term is below 0.001 or the factor would exceed 10.
double precesslorentz(const PrecessCamera& cam, double x, double y, bool& outline);

// Polarisation factor (1 + cos^2 2 theta) / 2 at spacing d.
double precesspolar(double lambda, double d);

// Rounds half away from zero to an int, values beyond +-1e9 held there (no overflow).
int precessround(double v);

// A film point (u, v in Angstrom^-1, other axis up) back to lattice indices along the
// horizontal and the other axis: true within 0.2 of a lattice spacing along each axis.
bool precessindices(const PrecessLayer& layer, double u, double v, int& i, int& j);

#endif
