// Scattering factors and structure factors: the table read from SCATFAC.DAT and the
// structure-factor sums of one reflection over the filled unit cell, shared by the powder
// pattern and the precession photograph.
#ifndef VELDRIX_DIFFRACTION_SCATFAC_H
#define VELDRIX_DIFFRACTION_SCATFAC_H

#include <cstddef>
#include <vector>

struct _atrec;

enum {
    SCATVALS = 10,     // doubles of one entry: a1 b1 a2 b2 a3 b3 a4 b4 c, neutron length
    MAXSCAT = 100,     // entries getscat stores at most: type numbers fold onto 1..100
    PRECSCAT = 120     // room the precession drawing gives its table
};

// Reads SCATFAC.DAT of the install directory into the table bc.scattab points to (room for
// at least MAXSCAT entries) and leaves the accepted records' count in bc.nscat. Records after
// the first MAXSCAT are never reachable by a type number and are not read. 1 when the file
// opened, whatever it held (a misnumbered record ends the reading with a message); 0 after
// "Scattering factor file open failed", the count then unchanged.
int getscat();

// The temperature factor of site at for (h, k, l), s2 = (1/2d)^2, by its form code, with the
// reciprocal edges of the current crystal record; sites without a usable form code (none, or
// a code above 10) take the default B of the powder settings.
double tempfactor(const _atrec& at, double h, double k, double l, double s2);

// Structure factor of (h, k, l) with spacing d over the positions of uc (bc.uccnt) of the
// current structure: A and B receive the real and imaginary sums, the result is A^2 + B^2.
// Writes each site's scattering value (X-ray form factor at s = 1/2d, or the neutron length in
// radiation mode 4, summed over its occupants by occupancy) into its work field. Occupants whose
// type number has no entry in the table (below 1, or beyond bc.nscat) scatter nothing. An
// anisotropic factor of a symmetry image is taken along the reflection turned by the image's
// operator, so that each image carries its own orientation of the ellipsoid.
double calcsfac(int h, int k, int l, double d, double& A, double& B);

// How the sites of structure rec (0 input, 1 transformed) scatter, from the table bc.scattab
// holds (filled by getscat), in the radiation of the powder settings (neutrons in mode 4).
struct ScatterCount {
    int sites = 0;        // sites of the structure
    int noelement = 0;    // sites none of whose occupants has a table entry (type number 0, or
                          // one beyond the records): they have no element and scatter nothing
    int scattering = 0;   // sites that scatter at s = 0: some occupant of non-zero occupancy
                          // with a non-zero factor (X-rays) or scattering length (neutrons)
};
ScatterCount scattercount(int rec);

// What a pattern command (powder, precession) says before it computes the pattern of the
// current structure: reads SCATFAC.DAT into a table of its own, counts (scattercount) and
// tells how many sites have no element and do not scatter ("N of the M atoms have no element
// ..."); true to go on. False when the file would not open (getscat's message) or when
// nothing scatters, which it says instead of a pattern of empty frames.
bool patternscatters();

// calcsfac for many reflections of one structure whose sites, unit cell, table and settings do
// not change between them: what depends on the sites alone is sorted out once, and each
// scattering factor and each temperature factor shared by several sites or positions is
// worked out once per reflection. Every result, and every site's work field, is the same to
// the last bit as calcsfac's.
class SfacPlan {
public:
    SfacPlan();
    double calc(int h, int k, int l, double d, double& A, double& B) { return compute(h, k, l, d, A, B, true); }
    // calc without writing the sites' work fields, for copies of a plan that work through
    // parts of a reflection list side by side: the same results to the last bit.
    double calcquiet(int h, int k, int l, double d, double& A, double& B) { return compute(h, k, l, d, A, B, false); }
    // Positions the sum runs over.
    size_t positions() const { return pos_.size(); }

private:
    double compute(int h, int k, int l, double d, double& A, double& B, bool setwork);

    struct Occupant {
        int entry;        // table entry, -1 for none
        double sof;
    };
    struct Position {
        int site;         // 0-based
        int tclass;       // shared temperature factor, -1 for an anisotropic one of its own
        int op;           // operator turning the reflection for an anisotropic factor, -1 none
        double xyz[3];
    };
    std::vector<int> occstart_;       // occupants of site i: occstart_[i] .. occstart_[i + 1] - 1
    std::vector<Occupant> occ_;
    std::vector<int> entries_;        // table entries in use
    std::vector<int> classsite_;      // a site of each temperature-factor class
    std::vector<Position> pos_;
    std::vector<double> fentry_, wsite_, tclass_;
};

#endif
