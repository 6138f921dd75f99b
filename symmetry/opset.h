// A set of symmetry operations: the one value type through which every question about a
// record's operator lines is answered (what a line means, which operations a record implies
// beside its lines, the group they generate, whether two sets are the same).
#ifndef VELDRIX_SYMMETRY_OPSET_H
#define VELDRIX_SYMMETRY_OPSET_H

#include "symmetry/sgtypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct _symm;

// Operations are the engine's Seitz matrices (rotation row-major, translation in twelfths),
// always held with their translations wrapped into the cell (0 to 11), each once, in the order
// they were added. Lookups are hashed (open addressing, no allocation per operation), so building
// a set of n operations costs n lookups.
class OpSet {
public:
    OpSet() = default;

    // One operator text as a record holds it: ';' reads as a blank (as the record's matrices
    // are built from it), the translations wrapped into the cell. False when the text is no
    // operator (ParseSymXYZ refuses it).
    static bool parse(const char* text, T_RTMx& m);
    // parse() of the text of operator line k of a record (text of at most SYMLINELEN bytes,
    // ended by a zero byte within them or by their end), read once while the text of line k
    // stays the same: the operation is kept with the text it came from, for each line index,
    // so that the import's reading of a line and every later question about it share one
    // parse. k outside the record's lines only parses.
    static bool parseline(const char* text, int k, T_RTMx& m);
    // Drops every line parseline keeps (see forgetsymmetry).
    static void forgetparsed();
    // A change of basis x' = V x + v as the parentheses of a Hall symbol write it, whose
    // coefficients may be fractions ("1/2*x+1/2*y,-1/2*x+1/2*y,z", "x/2,y,2*z+1/4"): n = 12 V
    // (row-major) and v in twelfths. False when the text is no such operator or a coefficient
    // or translation is no whole number of twelfths, or beyond BasisMax (whole cells).
    static bool parsebasis(const char* text, int n[9], int v[3]);
    enum { BasisMax = 1000 };
    // m with every translation reduced into 0 to 11 twelfths.
    static T_RTMx wrapped(const T_RTMx& m);
    static bool same(const T_RTMx& a, const T_RTMx& b);
    // a * b (b applied first), the translation wrapped into the cell.
    static T_RTMx product(const T_RTMx& a, const T_RTMx& b);
    static const T_RTMx& identity();
    static const T_RTMx& inversion();
    // Whether the rotation part is a crystallographic rotation: determinant +1 or -1, no
    // coefficient beyond RotMax, and a power of 1, 2, 3, 4 or 6 is the identity.
    static bool crystallographic(const int* rot);
    enum { RotMax = 1000 };
    // A pure translation: identity rotation, translation not zero.
    static bool puretranslation(const T_RTMx& m);

    // The rule for the inversion the lines of a record imply: a record centric at the origin
    // (acentric 0 and invoff 0) lists only the operations without the inversion, and each line
    // stands for itself and its image through the origin. Any other record (acentric, or its
    // centre off the origin) lists every operation. The unit cell is filled by it.
    static bool impliesinversion(const _symm& r);
    // Sets a record's centre flag (acentric 1, or 0 for a centre at the origin, which also
    // clears invoff: the centre is then at the origin).
    static void setcentre(_symm& r, int acentric);
    // The centring vectors of a lattice code (1 P ... 9 T; others count as P), the zero vector
    // first, in twelfths: the count, the vectors in vec.
    static int centring(int latcode, const int (**vec)[3]);
    // The lattice letter of a code, 'P' for codes out of range.
    static char latticeletter(int latcode);
    // The code of a lattice letter (P, A, B, C, F, I, R, S, T), 0 for any other character.
    static int latticecode(char letter);
    // The same centring vectors as fractions of the cell (twelfths / 12), for placing positions.
    static int centringvectors(int latcode, const double (**vec)[3]);
    // The lattice code (A, B, C or I) whose one centring vector lies within tol of v on every
    // axis, 0 when none does.
    static int singlecentring(const double v[3], double tol);

    // The operations of the record's lines (0 to nsym - 1, bounded by the record's room), each
    // once in line order: repeats (the same operation modulo whole cells) count once and are
    // counted in repeats. False when a line does not parse; badline is then its index.
    static bool fromlines(const _symm& r, OpSet& out, int* badline = nullptr, int* repeats = nullptr);

    // Adds m (its translations wrapped); false when the set holds it already.
    bool add(const T_RTMx& m);
    // Room for n operations without growing the table.
    void reserve(size_t n);
    bool contains(const T_RTMx& m) const;
    // Whether the set holds the inversion at the origin.
    bool hasinversion() const { return contains(inversion()); }
    // The index of m in the set, or -1.
    int find(const T_RTMx& m) const;
    void clear();
    size_t size() const { return ops_.size(); }
    bool empty() const { return ops_.empty(); }
    const T_RTMx& operator[](size_t i) const { return ops_[i]; }
    std::vector<T_RTMx>::const_iterator begin() const { return ops_.begin(); }
    std::vector<T_RTMx>::const_iterator end() const { return ops_.end(); }
    const std::vector<T_RTMx>& ops() const { return ops_; }
    // The same operations, in any order.
    bool operator==(const OpSet& o) const;
    bool operator!=(const OpSet& o) const { return !(*this == o); }

    // Each operation, followed by its image through the origin when centric is set, each with
    // every centring vector of latcode: what a record's lines stand for.
    OpSet expanded(int latcode, bool centric) const;
    // The set expanded as the record implies (its lattice code and impliesinversion).
    OpSet expanded(const _symm& r) const;

    // The group the operations generate modulo the cell: the identity first, then in the order
    // found. It is built from the operations that are not products of earlier ones (a few
    // generators, kept in gens when given), each new element multiplied by the generators
    // only. False when a rotation is no crystallographic rotation or the group grows past the
    // size of any space group in a cell of twelfths (group then holds what was found).
    bool close(OpSet& group, OpSet* gens = nullptr) const;
    // Whether the set is a group that close() found, nothing added since.
    bool isgroup() const { return closed_; }

    // Builds the engine's group of the set into g: its generators, the inversion at the origin
    // when centric is set, the centring of latcode (for a code below 2, the centring the
    // operations widen the lattice to), then completed when complete is set, else only closed
    // and sorted. False when the engine cannot build or complete it (its message in SgError).
    // g's lists are allocated here; the caller frees them on every path.
    // With gens given (the generators close found for the set), the engine is given those.
    // With group given as well (the group close found, with the inversion and centring asked
    // for), the engine's list is that group as it stands, not closed again: the same list,
    // flags and lattice as the engine's closure of gens would give, in another order (its
    // completion sorts it). Should the engine refuse it, the generators are given instead, so
    // that what it says is what its own closure says.
    bool buildgroup(T_SgGroup& g, int latcode, bool centric, bool complete, const OpSet* gens = nullptr,
                    const OpSet* group = nullptr) const;

    // The operations of a group the engine built (its list as it stands).
    static OpSet ofgroup(const T_SgGroup& g);

private:
    static uint64_t hash(const T_RTMx& m);
    void rehash(size_t slots);
    // The index of w (translations wrapped) or -1; then slot is the free slot where w goes.
    int probe(const T_RTMx& w, size_t& slot) const;
    // Appends w (wrapped, absent: probe just found its slot).
    void insertat(size_t slot, const T_RTMx& w);
    std::vector<T_RTMx> ops_;
    // Open addressing over ops_: each slot 0 (free) or an index into ops_ plus 1; the slots
    // number a power of two, at least twice the operations.
    std::vector<uint32_t> slots_;
    bool closed_ = false;   // a group close() found, unchanged since
};

#endif
