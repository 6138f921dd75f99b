// A set of symmetry operations with hashed lookup: parsing, wrapping, comparison, closure
// from a few generators and the expansion by centring and inversion.
#include "symmetry/opset.h"

#include "framework/bounded.h"   // copystr
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/symxyz.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// No space group modulo a cell of twelfths has more operations than this (48 rotations with
// 24 centring translations), as the type finder bounds it.
constexpr size_t MaxGroup = 1152;

// Centring vectors in twelfths by lattice code, the zero vector first, in the order the unit
// cell is filled with them.
const int VecP[1][3] = {{0, 0, 0}};
const int VecA[2][3] = {{0, 0, 0}, {0, 6, 6}};
const int VecB[2][3] = {{0, 0, 0}, {6, 0, 6}};
const int VecC[2][3] = {{0, 0, 0}, {6, 6, 0}};
const int VecF[4][3] = {{0, 0, 0}, {0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
const int VecI[2][3] = {{0, 0, 0}, {6, 6, 6}};
const int VecR[3][3] = {{0, 0, 0}, {4, 8, 8}, {8, 4, 4}};
const int VecS[3][3] = {{0, 0, 0}, {4, 4, 8}, {8, 8, 4}};
const int VecT[3][3] = {{0, 0, 0}, {4, 8, 4}, {8, 4, 8}};

struct Centring {
    char letter;
    int count;
    const int (*vec)[3];
    const T_LatticeInfo* info;
};

const Centring& centringof(int latcode)
{
    static const Centring table[] = {
        {'P', 1, VecP, &LI_P}, {'P', 1, VecP, &LI_P}, {'A', 2, VecA, &LI_A}, {'B', 2, VecB, &LI_B},
        {'C', 2, VecC, &LI_C}, {'F', 4, VecF, &LI_F}, {'I', 2, VecI, &LI_I}, {'R', 3, VecR, &LI_R},
        {'S', 3, VecS, &LI_S}, {'T', 3, VecT, &LI_T},
    };
    const int n = static_cast<int>(sizeof table / sizeof table[0]);
    return table[latcode >= 1 && latcode < n ? latcode : 1];
}

}  // namespace

bool OpSet::parse(const char* text, T_RTMx& m)
{
    char line[SYMLINELEN * 4];
    if (!text) return false;
    if (!strchr(text, ';')) {
        // Nothing to read as a blank: parsed as it stands.
        if (ParseSymXYZ(text, &m) != 0) return false;
        m = wrapped(m);
        return true;
    }
    const size_t n = strnlen(text, sizeof line);
    if (n >= sizeof line) {
        // Longer than any line a record holds: read whole all the same.
        std::vector<char> whole(text, text + strlen(text) + 1);
        for (char& c : whole)
            if (c == ';') c = ' ';
        if (ParseSymXYZ(whole.data(), &m) != 0) return false;
    } else {
        memcpy(line, text, n);
        line[n] = '\0';
        for (char* p = line; *p; ++p)
            if (*p == ';') *p = ' ';
        if (ParseSymXYZ(line, &m) != 0) return false;
    }
    m = wrapped(m);
    return true;
}

namespace {
// What parseline keeps of line k: the text as parse() reads it (';' as a blank), zero bytes
// after its end, and what parse() made of it.
struct ParsedLine {
    char text[SYMLINELEN];
    T_RTMx m;
    bool held;   // text and result are set
    bool ok;
};
thread_local ParsedLine parsedlines[MAXSYMOP];

// Whether text (at most SYMLINELEN bytes, ';' read as a blank) is the kept text.
bool sametext(const ParsedLine& p, const char* text)
{
    if (!p.held) return false;
    for (int i = 0; i < SYMLINELEN; ++i) {
        const char c = text[i] == ';' ? ' ' : text[i];
        if (c != p.text[i]) return false;
        if (c == '\0') return true;
    }
    return false;
}
}  // namespace

bool OpSet::parseline(const char* text, int k, T_RTMx& m)
{
    if (!text) return false;
    if (k < 0 || k >= MAXSYMOP) return parse(text, m);
    ParsedLine& p = parsedlines[k];
    if (sametext(p, text)) {
        m = p.m;
        return p.ok;
    }
    const size_t n = strnlen(text, SYMLINELEN);
    char line[SYMLINELEN + 1];
    memcpy(line, text, n);
    line[n] = '\0';
    const bool ok = parse(line, m);
    if (n == SYMLINELEN) return ok;   // a text that fills the line is not kept
    memset(p.text, 0, sizeof p.text);
    for (size_t i = 0; i < n; ++i) p.text[i] = line[i] == ';' ? ' ' : line[i];
    p.m = m;
    p.ok = ok;
    p.held = true;
    return ok;
}

void OpSet::forgetparsed()
{
    for (ParsedLine& p : parsedlines) p.held = false;
}

namespace {
// A whole number or a fraction of two ("2", "1/2") read at s; false when none, or too large to
// be a coefficient.
bool readfraction(const char*& s, long& p, long& q)
{
    auto whole = [&s](long& out) {
        if (!isdigit(static_cast<unsigned char>(*s))) return false;
        out = 0;
        while (isdigit(static_cast<unsigned char>(*s))) {
            out = 10 * out + (*s++ - '0');
            if (out > 1000) return false;
        }
        return true;
    };
    if (!whole(p)) return false;
    q = 1;
    if (*s == '/' && isdigit(static_cast<unsigned char>(s[1]))) {
        ++s;
        if (!whole(q) || q == 0) return false;
    }
    return true;
}
}  // namespace

bool OpSet::parsebasis(const char* text, int n[9], int v[3])
{
    for (int k = 0; k < 9; ++k) n[k] = 0;
    for (int k = 0; k < 3; ++k) v[k] = 0;
    if (!text) return false;
    const char* s = text;
    auto skip = [&s] {
        while (*s == ' ' || *s == '\t' || *s == '_') ++s;
    };
    for (int row = 0;; ++row) {
        bool letter = false;
        for (bool first = true;; first = false) {
            skip();
            long sign = 1;
            if (*s == '+' || *s == '-') {
                sign = *s == '-' ? -1 : 1;
                ++s;
                skip();
            } else if (!first) {
                break;
            }
            // A term: a number, a number and a letter ("1/2*x", "2x"), a letter and a divisor
            // ("x/2"), or a letter.
            long p = 1, q = 1;
            const bool number = readfraction(s, p, q);
            skip();
            if (number && *s == '*') {
                ++s;
                skip();
            }
            const int c = tolower(static_cast<unsigned char>(*s));
            const int axis = c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : 3;
            if (axis < 3) {
                ++s;
                skip();
                long d = 1, one = 1;
                if (*s == '/') {
                    ++s;
                    skip();
                    if (!readfraction(s, d, one) || one != 1 || d == 0) return false;
                    q *= d;
                }
            } else if (!number) {
                return false;
            }
            const long twelfths = sign * p * 12;
            if (twelfths % q != 0) return false;
            int& sum = axis < 3 ? n[3 * row + axis] : v[row];
            sum += static_cast<int>(twelfths / q);
            if (sum > 12 * BasisMax || sum < -12 * BasisMax) return false;
            letter = letter || axis < 3;
        }
        if (!letter) return false;
        if (row == 2) return *s == '\0';
        if (*s != ',') return false;
        ++s;
    }
}

T_RTMx OpSet::wrapped(const T_RTMx& m)
{
    T_RTMx w = m;
    for (int k = 0; k < 3; ++k) w.Tr[k] = iModPositive(m.Tr[k], 12);
    return w;
}

bool OpSet::same(const T_RTMx& a, const T_RTMx& b)
{
    return memcmp(a.Rot, b.Rot, sizeof a.Rot) == 0 && memcmp(a.Tr, b.Tr, sizeof a.Tr) == 0;
}

T_RTMx OpSet::product(const T_RTMx& a, const T_RTMx& b)
{
    T_RTMx p;
    for (int r = 0; r < 3; ++r) {
        const int a0 = a.Rot[3 * r], a1 = a.Rot[3 * r + 1], a2 = a.Rot[3 * r + 2];
        p.Rot[3 * r] = a0 * b.Rot[0] + a1 * b.Rot[3] + a2 * b.Rot[6];
        p.Rot[3 * r + 1] = a0 * b.Rot[1] + a1 * b.Rot[4] + a2 * b.Rot[7];
        p.Rot[3 * r + 2] = a0 * b.Rot[2] + a1 * b.Rot[5] + a2 * b.Rot[8];
        p.Tr[r] = iModPositive(a0 * b.Tr[0] + a1 * b.Tr[1] + a2 * b.Tr[2] + a.Tr[r], 12);
    }
    return p;
}

const T_RTMx& OpSet::identity()
{
    static const T_RTMx one = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    return one;
}

const T_RTMx& OpSet::inversion()
{
    static const T_RTMx minus = {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}};
    return minus;
}

bool OpSet::crystallographic(const int* rot)
{
    // Entries of a crystallographic rotation in any sane basis are small; larger ones would
    // only overflow the determinant and the powers below.
    for (int i = 0; i < 9; ++i)
        if (rot[i] > RotMax || rot[i] < -RotMax) return false;
    const long long d = static_cast<long long>(rot[0]) * (rot[4] * rot[8] - rot[5] * rot[7]) -
                        static_cast<long long>(rot[1]) * (rot[3] * rot[8] - rot[5] * rot[6]) +
                        static_cast<long long>(rot[2]) * (rot[3] * rot[7] - rot[4] * rot[6]);
    if (d != 1 && d != -1) return false;
    long long p[9], q[9];
    for (int i = 0; i < 9; ++i) p[i] = rot[i];
    for (int k = 1; k <= 6; ++k) {
        bool one = true;
        for (int i = 0; i < 9 && one; ++i) one = p[i] == (i % 4 == 0 ? 1 : 0);
        if (one) return k != 5;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                q[3 * r + c] = p[3 * r] * rot[c] + p[3 * r + 1] * rot[3 + c] + p[3 * r + 2] * rot[6 + c];
        memcpy(p, q, sizeof p);
        for (long long v : p)
            if (v > 1000000 || v < -1000000) return false;
    }
    return false;
}

bool OpSet::puretranslation(const T_RTMx& m)
{
    return memcmp(m.Rot, identity().Rot, sizeof m.Rot) == 0 && (m.Tr[0] != 0 || m.Tr[1] != 0 || m.Tr[2] != 0);
}

bool OpSet::impliesinversion(const _symm& r) { return r.acentric == 0 && r.invoff == 0; }

void OpSet::setcentre(_symm& r, int acentric)
{
    r.acentric = acentric ? 1 : 0;
    if (!acentric) r.invoff = 0;
}

int OpSet::centring(int latcode, const int (**vec)[3])
{
    const Centring& c = centringof(latcode);
    *vec = c.vec;
    return c.count;
}

char OpSet::latticeletter(int latcode) { return centringof(latcode).letter; }

int OpSet::latticecode(char letter)
{
    for (int c = LAT_P; c <= LAT_T; ++c)
        if (letter != '\0' && centringof(c).letter == letter) return c;
    return 0;
}

bool OpSet::fromlines(const _symm& r, OpSet& out, int* badline, int* repeats)
{
    out.clear();
    if (badline) *badline = -1;
    if (repeats) *repeats = 0;
    const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    out.reserve(static_cast<size_t>(nsym));
    for (int k = 0; k < nsym; ++k) {
        T_RTMx m;
        if (!parseline(r.symline[k], k, m)) {
            if (badline) *badline = k;
            return false;
        }
        if (!out.add(m) && repeats) ++*repeats;
    }
    return true;
}

uint64_t OpSet::hash(const T_RTMx& m)
{
    // The twelve integers in pairs, each pair multiplied by its own odd constant and the
    // products summed: six multiplications that do not wait for one another, where a chain of
    // twelve would. Entries are small, so the sum's information sits in its high bits; the
    // final mix brings them down to the low bits the table takes.
    auto pair = [](int a, int b) {
        return static_cast<uint64_t>(static_cast<uint32_t>(a)) | static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32;
    };
    uint64_t h = pair(m.Rot[0], m.Rot[1]) * 0x9E3779B97F4A7C15ull + pair(m.Rot[2], m.Rot[3]) * 0xC2B2AE3D27D4EB4Full +
                 pair(m.Rot[4], m.Rot[5]) * 0x165667B19E3779F9ull + pair(m.Rot[6], m.Rot[7]) * 0xD6E8FEB86659FD93ull +
                 pair(m.Rot[8], m.Tr[0]) * 0xFF51AFD7ED558CCDull + pair(m.Tr[1], m.Tr[2]) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

void OpSet::rehash(size_t slots)
{
    slots_.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t k = 0; k < ops_.size(); ++k) {
        size_t i = static_cast<size_t>(hash(ops_[k])) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<uint32_t>(k + 1);
    }
}

int OpSet::probe(const T_RTMx& w, size_t& slot) const
{
    slot = 0;
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(hash(w)) & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask)
        if (same(ops_[slots_[i] - 1], w)) return static_cast<int>(slots_[i] - 1);
    slot = i;
    return -1;
}

void OpSet::insertat(size_t slot, const T_RTMx& w)
{
    ops_.push_back(w);
    closed_ = false;
    if (ops_.size() * 2 > slots_.size()) {
        rehash(slots_.size() < 16 ? 32 : slots_.size() * 2);
        return;
    }
    slots_[slot] = static_cast<uint32_t>(ops_.size());
}

bool OpSet::add(const T_RTMx& m)
{
    const T_RTMx w = wrapped(m);
    size_t slot;
    if (probe(w, slot) >= 0) return false;
    insertat(slot, w);
    return true;
}

void OpSet::reserve(size_t n)
{
    ops_.reserve(n);
    size_t slots = slots_.size() < 32 ? 32 : slots_.size();
    while (slots < 2 * n) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
}

int OpSet::find(const T_RTMx& m) const
{
    size_t slot;
    return probe(wrapped(m), slot);
}

bool OpSet::contains(const T_RTMx& m) const { return find(m) >= 0; }

void OpSet::clear()
{
    ops_.clear();
    std::fill(slots_.begin(), slots_.end(), 0u);
    closed_ = false;
}

bool OpSet::operator==(const OpSet& o) const
{
    if (size() != o.size()) return false;
    for (const T_RTMx& m : ops_)
        if (!o.contains(m)) return false;
    return true;
}

OpSet OpSet::expanded(int latcode, bool centric) const
{
    const Centring& c = centringof(latcode);
    OpSet out;
    out.reserve(ops_.size() * static_cast<size_t>(c.count) * (centric ? 2 : 1));
    for (const T_RTMx& m : ops_)
        for (int s = 0; s < (centric ? 2 : 1); ++s)
            for (int v = 0; v < c.count; ++v) {
                T_RTMx e;
                for (int i = 0; i < 9; ++i) e.Rot[i] = s ? -m.Rot[i] : m.Rot[i];
                for (int i = 0; i < 3; ++i) e.Tr[i] = (s ? -m.Tr[i] : m.Tr[i]) + c.vec[v][i];
                out.add(e);
            }
    return out;
}

OpSet OpSet::expanded(const _symm& r) const { return expanded(r.latcode, impliesinversion(r)); }

namespace {
// The rotation parts found crystallographic during one closure, so that each distinct one is
// examined once however many operations share it: those with entries -1, 0 and 1 (all that
// real groups have) by a bit for their entries as base-3 digits, others examined each time.
class CheckedRotations {
public:
    bool crystallographic(const int* rot)
    {
        int code = 0;
        for (int k = 0; k < 9; ++k) {
            if (rot[k] < -1 || rot[k] > 1) return OpSet::crystallographic(rot);
            code = 3 * code + rot[k] + 1;
        }
        uint64_t& word = bits_[code >> 6];
        const uint64_t bit = uint64_t(1) << (code & 63);
        if (word & bit) return true;
        if (!OpSet::crystallographic(rot)) return false;
        word |= bit;
        return true;
    }

private:
    uint64_t bits_[(19683 + 63) / 64] = {};
};
}  // namespace

bool OpSet::close(OpSet& group, OpSet* gens) const
{
    group.clear();
    if (gens) gens->clear();
    // A group holds its generating set: room for that at least.
    group.reserve(ops_.size() < MaxGroup ? ops_.size() : MaxGroup);
    group.add(identity());
    CheckedRotations checked;
    std::vector<T_RTMx> kept;
    size_t slot;
    for (const T_RTMx& op : ops_) {
        if (!checked.crystallographic(op.Rot)) return false;
        if (group.find(op) >= 0) continue;
        kept.push_back(op);
        if (gens) gens->add(op);
        // The set stays closed under multiplication by every generator from the left: the
        // elements found so far by the new one, every new element by all of them. Each product
        // is looked up once; a new one goes into the slot that look-up found.
        const size_t before = group.size();
        for (size_t i = 0; i < before; ++i) {
            const T_RTMx p = product(op, group[i]);
            if (group.probe(p, slot) >= 0) continue;
            if (!checked.crystallographic(p.Rot) || group.size() >= MaxGroup) return false;
            group.insertat(slot, p);
        }
        for (size_t i = before; i < group.size(); ++i)
            for (const T_RTMx& g : kept) {
                const T_RTMx p = product(g, group[i]);
                if (group.probe(p, slot) >= 0) continue;
                if (!checked.crystallographic(p.Rot) || group.size() >= MaxGroup) return false;
                group.insertat(slot, p);
            }
    }
    group.closed_ = true;
    return true;
}

bool OpSet::buildgroup(T_SgGroup& g, int latcode, bool centric, bool complete, const OpSet* known,
                       const OpSet* closed) const
{
    if (ResetSgGroup(&g) < 0) {
        SetSgError("Not enough memory");
        return false;
    }
    // The group closed already goes into the engine's list as it is. Refused (a rotation or a
    // translation the engine cannot hold), the engine is given the generators instead and
    // says what is wrong with them as its own closure finds it.
    bool listed = false;
    bool holds = known && closed && closed->isgroup();
    for (size_t i = 0; holds && i < known->size(); ++i) holds = closed->contains((*known)[i]);
    if (holds) {
        const char* before = SgError;
        char text[SgErrorBufferSize];
        memcpy(text, SgErrorBuffer, sizeof text);
        listed = SetClosedListSeitzMx(&g, closed->ops_.data(), static_cast<int>(closed->size())) == 0;
        if (!listed) {
            memcpy(SgErrorBuffer, text, sizeof text);
            SgError = before;
            if (ResetSgGroup(&g) < 0) {
                SetSgError("Not enough memory");
                return false;
            }
        }
    }
    if (!listed) {
        // The engine closes each operation it is given with its list: given the generators
        // alone it does the least work. Operations that close into no group go in as they are,
        // so that the engine says what is wrong with them.
        OpSet group, gens;
        const OpSet& given = known ? *known : close(group, &gens) ? gens : *this;
        for (const T_RTMx& m : given)
            if (Add2ListSeitzMx(&g, &m) != 0) return false;
    }
    // Without operations the group still holds its identity.
    if (g.ListCount == 0 && Add2ListSeitzMx(&g, &identity()) != 0) return false;
    if (centric && Add2ListSeitzMx(&g, &inversion()) != 0) return false;
    if (latcode >= 2 && latcode <= 9) {
        if (AddLatticeTr2ListSeitzMx(&g, centringof(latcode).info) != 0) return false;
    } else if (latcode < 2 && g.LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(&g, g.Lattice) != 0) return false;
        g.LatticeTrState = 1;
    }
    if (g.ListCount > SgListMax) {
        SetSgError("Internal Error: CompleteSgGroup()");
        return false;
    }
    return CompleteSgGroup(&g, complete) == 0;
}

OpSet OpSet::ofgroup(const T_SgGroup& g)
{
    OpSet out;
    if (!g.ListSeitzMx) return out;
    for (int i = 0; i < g.ListCount && i < SgListMax; ++i) out.add(g.ListSeitzMx[i]);
    return out;
}

int OpSet::centringvectors(int latcode, const double (**vec)[3])
{
    // Built once from the twelfths: 6/12, 4/12 and 8/12 are the doubles nearest 1/2, 1/3, 2/3.
    struct Fractions {
        double vec[10][4][3];
    };
    static const Fractions table = [] {
        Fractions f{};
        for (int code = 0; code < 10; ++code) {
            const Centring& c = centringof(code);
            for (int v = 0; v < c.count; ++v)
                for (int i = 0; i < 3; ++i) f.vec[code][v][i] = c.vec[v][i] / 12.0;
        }
        return f;
    }();
    const int code = latcode >= 1 && latcode < 10 ? latcode : 1;
    *vec = table.vec[code];
    return centringof(code).count;
}

int OpSet::singlecentring(const double v[3], double tol)
{
    for (int code : {LAT_I, LAT_A, LAT_B, LAT_C}) {
        const Centring& c = centringof(code);
        bool near = true;
        for (int i = 0; i < 3 && near; ++i) {
            const double d = v[i] - c.vec[1][i] / 12.0;
            near = d < tol && d > -tol;
        }
        if (near) return code;
    }
    return 0;
}
