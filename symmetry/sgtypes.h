// Space-group engine records, constant tables and the engine's error slot.
// A space group is an explicit list of Seitz matrices: integer rotation parts (row-major) and
// translations in twelfths of a lattice period, kept in 0 to 11 once stored; x' = R x + T/12.
#ifndef VELDRIX_SYMMETRY_SGTYPES_H
#define VELDRIX_SYMMETRY_SGTYPES_H

// One row of the table of 530 settings (symmetry/sgnametab.h, generated).
struct T_TabSgNameRow;

// Capacity of a group's operation lists; no space group has more operations than this.
enum { SgListMax = 192 };
// Size of the canonical Hall symbol field (at most 39 characters and the terminator).
enum { MaxLenHallSymbol = 40 };

// One Seitz matrix.
struct T_RTMx {
    int Rot[9];  // rotation part, row-major
    int Tr[3];   // translation part in twelfths
};

// One lattice centring.
struct T_LatticeInfo {
    int Letter;             // centring letter ('P', 'A', ...)
    int VecCount;           // number of centring vectors, the zero vector included
    const int (*Vec)[3];    // centring vectors in twelfths; the first is (0, 0, 0)
};

extern const T_LatticeInfo LI_P, LI_A, LI_B, LI_C, LI_I, LI_R, LI_S, LI_T, LI_F;

// What a rotation part is.
struct T_RotMxInfo {
    int AxisVec[3];    // rotation axis in lattice coordinates
    int Order;         // 1, 2, 3, 4, 6; -1, -2, -3, -4, -6 for rotoinversions; 0 not crystallographic
    int InverseFlag;   // 1 for the negative sense of a 3-, 4- or 6-fold
    int AxisLetter;    // 'z', 'x', 'y' within a principal family, 'o' otherwise
    int DirCode;       // '.', '=', '"', '\'', '|', '\\' or '*'
};

// A parsed setting extension.
struct T_ExtInfo {
    int OriginCh;          // ' ', '1', '2'
    int CellCh;            // ' ', '1', '2', '3'
    int BasisCh;           // ' ', 'H' hexagonal axes, 'R' rhombohedral axes
    const char* AxisCode;  // canonical entry of Ext_BT_or_UA, "" when none
};

// The working description of one space group; plain data, zero-filled before use.
struct T_SgGroup {
    int CentreFlag;     // 0 acentric at the origin; 1 inversion at the origin listed (while
                        // generating); -1 after completion: centric at the origin, proper half listed
    int InvOffOrigin;   // 1 when the group has a centre of symmetry away from the origin
    const T_LatticeInfo* Lattice;  // current centring, starts as LI_P
    int LatticeTrState; // -1 centring widened, vectors not yet added; 1 added; 0 removed
    int OriginShift[3]; // in twelfths
    int ListCount;
    int ListMax;        // capacity of the lists (SgListMax)
    T_RTMx* ListSeitzMx;        // owned by the record
    T_RotMxInfo* ListRotMxInfo; // parallel to ListSeitzMx, owned by the record
    int CrystalSystem;  // 0 unknown, 1 triclinic ... 7 cubic (XS_*)
    int UniqueAxis;     // axis letter of the defining operation, 0 when none
    int UniqueDirCode;  // direction code of that operation, 0 when none
    int GenCount;       // 0 to 4
    int GenIndex[4];    // list indices of the generators
    char HallSymbol[MaxLenHallSymbol];  // canonical Hall symbol
    const T_TabSgNameRow* TabRow;       // table row of this group, null when none
};

enum {
    XS_Unknown = 0,
    XS_Triclinic = 1,
    XS_Monoclinic = 2,
    XS_Orthorhombic = 3,
    XS_Tetragonal = 4,
    XS_Trigonal = 5,
    XS_Hexagonal = 6,
    XS_Cubic = 7
};

// One rotation matrix that Hall symbols name.
struct T_TabXtalRotMx {
    int Order;
    int AxisVec[3];
    int DirCode;
    int RMx[9];
};

// Twelve rows grouped by order and a terminating row of zeros.
extern const T_TabXtalRotMx TabXtalRotMx[];

// Matrices that carry a table row to its other orientations.
extern const int RMx_3_111[9];
extern const int RMx_3i111[9];
extern const int RMx_4_001[9];
extern const int RMx_4i001[9];

// A translation letter of Hall symbols.
struct T_HallTranslation {
    int Symbol;  // 'n', 'a', ... ; 0 ends the table
    int Tr[3];   // in twelfths
};

// In the order n, a, b, c, d, u, v, w (also the order in which canonical symbols write them).
extern const T_HallTranslation HallTranslations[];

// Axis permutations and monoclinic unique-axis codes of setting extensions, null-terminated.
extern const char* const Ext_BT_or_UA[];
// For each entry, the index of the entry it is stored as, so equal meanings share one text.
extern const int Ext_BT_or_UA_Stored[];

// The engine's one error slot: the first error of a sequence of calls, or null.
extern const char* SgError;
// Buffer of the one formatted engine message.
enum { SgErrorBufferSize = 128 };
extern char SgErrorBuffer[SgErrorBufferSize];

// Stores msg in SgError unless an error is already pending (the first error wins).
void SetSgError(const char* msg);

// The long-lived group of the current crystal record for the precession absence tests.
extern T_SgGroup MySgGroup;


#endif
