// The two crystal records `symm` (input and transformed structure) and their reflection
// lists `form`: symbols, operator lines and matrices, lattice, cell and reciprocal cell.
#ifndef VELDRIX_SYMMETRY_CRYSTALREC_H
#define VELDRIX_SYMMETRY_CRYSTALREC_H

enum {
    MAXSYMOP = 192,    // operator lines and matrices per crystal record
    SYMLINELEN = 32,   // bytes of one operator line (31 characters and the terminator)
    MAXREFL = 1000     // reflection records held in place per crystal record (a list grows past it)
};

// Lattice codes of latcode.
enum {
    LAT_P = 1, LAT_A = 2, LAT_B = 3, LAT_C = 4, LAT_F = 5, LAT_I = 6, LAT_R = 7, LAT_S = 8, LAT_T = 9
};

// Symmetry options of symopt.
enum { SYMOPT_NONE = 0, SYMOPT_SPACEGROUP = 1, SYMOPT_CUSTOM = 4 };

struct _symm {
    char hmsym[40];                     // Hermann-Mauguin symbol, lattice letter first
    char hallsym[40];                   // Hall symbol; also carries any symbol into the look-up
    char sgnumtxt[32];                  // space-group number text, ":" and setting when it has one
    char pgschoen[6];                   // point group, Schoenflies
    char pghm[6];                       // point group, Hermann-Mauguin ("B1" for -1)
    char symline[MAXSYMOP][SYMLINELEN]; // operator lines, 0 to nsym-1 in use
    char latlet[4];                     // centring letter P A B C F I R S T
    int sgnum;                          // space-group number, 0 until assigned
    int axsys;                          // axis system 1 triclinic .. 7 cubic, 8 cubic with a = 1
    int acentric;                       // 1 every operator listed; 0 centric at the origin
    int rhombax;                        // 1 when the cell has rhombohedral axes
    int nmat;                           // operator matrices built from the lines
    int latcode;                        // lattice code 1 P .. 9 T
    int nsym;                           // operator lines in use, 0 to 192
    int matok;                          // 1 when the matrices agree with the lines
    int symsrc;                         // symbol naming the group: 0 H-M, 1 Hall, 2 number
    int nonper[3];                      // 1 where the structure is not periodic along a, b, c
    int cartflag;                       // Cartesian-input flag, from the native file only
    int pgcode;                         // point-group code carried by the native file
    int invoff;                         // 1 when the inversion centre is off the origin
    int nmatinv;                        // matrices including the appended inversion images
    int symopt;                         // 0 none, 1 space group, 4 custom lines
    int uniqax;                         // monoclinic unique axis: 0 b, 1 a, 2 c
    int volone;                         // 1 Volume I convention, 0 Volume A
    int pgindex;                        // point-group number stored by imports and the native file
    int p1flag;                         // set when the P1 fallback was taken
    double cell[6];                     // a, b, c (Angstrom), alpha, beta, gamma (radians)
    double rotmx[MAXSYMOP][3][3];       // [k][i][j]: coefficient of input i in output j
    double tx[MAXSYMOP];                // translations in fractions of the cell edges
    double ty[MAXSYMOP];
    double tz[MAXSYMOP];
    double rcell[12];                   // a*, b*, c*, cos alpha*, cos beta*, cos gamma*,
                                        // a*^2, b*^2, c*^2, a*b*, a*c*, b*c*
};

extern _symm symm[2];

// One reflection of a pattern.
struct _hklrec {
    double dsp;        // d-spacing, Angstrom
    double famp;       // structure-factor amplitude
    double phase;      // structure-factor phase, radians
    double tth[4];     // 2-theta per wavelength, degrees
    double inten[4];   // intensity per wavelength
    int h;
    int k;
    int l;
    int mult;          // multiplicity, Friedel mates counted
};

// The reflection list of one crystal record. The first MAXREFL records live in place, so a
// short list needs no allocation; a longer one moves whole to a block on the heap (ext), which
// grows by half when it must. form[rec][i] reaches records 0 .. room() - 1; zero-filled, the
// list is empty with room for MAXREFL.
struct _hkllist {
    _hklrec base[MAXREFL];
    _hklrec* ext;      // when set: the whole list, extcap records
    int extcap;
    _hklrec* data() { return ext ? ext : base; }
    const _hklrec* data() const { return ext ? ext : base; }
    _hklrec& operator[](int i) { return data()[i]; }
    const _hklrec& operator[](int i) const { return data()[i]; }
    int room() const { return ext ? extcap : MAXREFL; }
};

// Reflection lists: [0] input record, [1] transformed record; bc.nrefl holds the counts.
extern _hkllist form[2];

// Makes room for n records in list rec (0 or 1), keeping the records it holds; false, with the
// list as it was, when the memory cannot be had.
bool hklroom(int rec, long n);

#endif
