// The picture of a structure: the atoms of the filled cell (or of a block of cells) with the
// images on its faces, edges and corners, the bonds the bond search finds among them and the
// cell's edges, in Cartesian Angstrom; and, per view, where each lands on the frame and the
// order in which a painter draws them.
#ifndef VELDRIX_STRUCTURE_SCENE_H
#define VELDRIX_STRUCTURE_SCENE_H

#include <array>
#include <string>
#include <vector>

// Drawn radius of an atom as a fraction of its covalent radius: small enough that the sticks
// of its bonds show between the spheres.
const double SCENERADIUS = 0.5;
// Largest number of cells along each axis.
const int SCENEMAXRANGE = 5;

struct SceneAtom {
    double frac[3];        // fractional coordinates in the block of cells
    double cart[3];        // Cartesian, Angstrom (a along x, b in the x-y plane)
    double radius;         // drawn radius, Angstrom
    double occupancy;      // the site's occupancies summed
    int site;              // 1-based site of the structure
    int elem;              // element type number of the site's main occupant, 0 none
    bool partial;          // a site not wholly held by one occupant
    unsigned char rgb[3];  // the main occupant's colour
    char label[8];         // site label
};

struct SceneBond {
    int a, b;              // atoms (indices into atoms), a < b
};

struct Scene {
    std::vector<SceneAtom> atoms;
    std::vector<SceneBond> bonds;
    double orth[9];        // fractional to Cartesian, row-major (columns a, b, c)
    double corner[8][3];   // the cell's corners, Cartesian, corner i at fractions (i&1, i>>1&1, i>>2&1)
    double centre[3];      // middle of the box that holds the atoms and the cell
    double extent;         // farthest reach from the centre of any atom's sphere or cell corner
    // The cell's edges in pieces, Cartesian, without the pieces that run inside a sphere.
    std::vector<std::array<double, 6>> edgepieces;
    int range;             // cells along each axis
    int record;            // 0 input, 1 transformed structure
    std::string title, group;
};

// Symbol of an element type number ("" for 0 or one outside the table).
const char* elemdraw_symbol(int elem);

// The cell's twelve edges as pairs of corner numbers.
extern const int SCENEEDGES[12][2];

// Cartesian matrix of a cell (lengths in Angstrom, angles in radians), row-major: a along x,
// b in the x-y plane. False for a cell with no volume.
bool cellorth(const double cell[6], double orth[9]);

// Builds the scene of structure record (0 input, 1 transformed) over range cells along each
// periodic axis (1 to 5), with the bonds within the bond search's limit. Leaves the program's
// unit cell, its sites' counts and the current record as they were. Null when built, else the
// reason, for a message.
const char* buildscene(int record, int range, Scene& s);

// A view: its axes, a rotation (row-major; rows are the screen's x to the right, y up and z towards the
// viewer, in Cartesian), zoom, a shift in frame units and the frame's size.
struct SceneView {
    double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double zoom = 1.0;
    double shift[2] = {0.0, 0.0};
    double width = 600.0, height = 600.0;
};

// The view v on a frame of width x height: its zoom kept, its shift scaled with the frame's
// smaller side (a page of the window's picture).
SceneView scenefitview(SceneView v, double width, double height);

// Where the atoms land: frame coordinates (x right, y down), radius in frame units and depth
// (Angstrom towards the viewer), and the painter's order (far to near).
struct SceneProjection {
    std::vector<double> x, y, r, z;
    std::vector<int> order;
    double scale = 1.0;    // frame units per Angstrom
};

// Frame units per Angstrom of a view: the whole scene fits the smaller side of the frame at
// zoom 1, whichever way it is turned.
double scenescale(const Scene& s, const SceneView& v);

// Projects a point (Cartesian) into the frame; depth in z.
void sceneproject(const Scene& s, const SceneView& v, const double* cart, double& x, double& y, double& z);

// Projects every atom and orders them far to near (equal depths by atom number).
void projectscene(const Scene& s, const SceneView& v, SceneProjection& p);

// The views along a, b, c, a*, b*, c* (which 0 to 5) of a cell and the starting view (6):
// the axis points at the viewer; c (or b for the views along c and c*) points up.
bool sceneaxisview(const double orth[9], int which, double rot[9]);
// Name of a view: "a", "b", "c", "astar", "bstar", "cstar", "reset"; -1 for none.
int sceneviewnumber(const char* name);

// Turns a view by dx degrees about the screen's y axis and dy degrees about its x axis (a drag
// to the right turns the front to the right, a drag down turns it downwards).
void turnview(double rot[9], double dx, double dy);

// What the status line says of a clicked atom: label, element, fractional coordinates (within
// the block of cells) and the site's occupancy, "Na1  Na  x 0.50000  y 0.00000  z 0.00000  occupancy 1".
std::string sceneatomtext(const SceneAtom& a);

// The nearest atom whose disc holds the frame point x, y; -1 for none.
int sceneatomat(const SceneProjection& p, double x, double y);

#endif
