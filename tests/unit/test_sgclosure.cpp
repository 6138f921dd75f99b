// The closure of a group's operation list gives the same list, flags, lattice and errors whether
// the list is indexed (lists within the group limit) or scanned (lists with a larger capacity of
// their own), for every table setting and for random generators, and completion after it agrees;
// a list filled from a group closed already agrees with the closure of the same operations.
#include "symmetry/hallsymbol.h"
#include "symmetry/opset.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A group whose lists have the engine's capacity or a larger one (then the closure scans).
struct Group {
    T_SgGroup g;
    explicit Group(bool wide)
    {
        memset(&g, 0, sizeof g);
        if (!wide) {
            EXPECT_EQ(ResetSgGroup(&g), 0);
            return;
        }
        const int cap = 2 * SgListMax;
        g.ListSeitzMx = static_cast<T_RTMx*>(calloc(cap, sizeof(T_RTMx)));
        g.ListRotMxInfo = static_cast<T_RotMxInfo*>(calloc(cap, sizeof(T_RotMxInfo)));
        g.ListMax = cap;
        g.Lattice = &LI_P;
    }
    ~Group() { FreeSgGroupLists(&g); }
};

// Everything the closure and completion write, as text.
std::string state(const T_SgGroup& g, int rc)
{
    std::string s = "rc=" + std::to_string(rc) + " error=" + (SgError ? SgError : "");
    char buf[256];
    snprintf(buf, sizeof buf, " centre=%d invoff=%d lattice=%c state=%d count=%d system=%d unique=%d,%d gens=%d hall=[%s]",
             g.CentreFlag, g.InvOffOrigin, g.Lattice ? g.Lattice->Letter : '?', g.LatticeTrState, g.ListCount,
             g.CrystalSystem, g.UniqueAxis, g.UniqueDirCode, g.GenCount, g.HallSymbol);
    s += buf;
    for (int i = 0; i < g.GenCount && i < 4; ++i) s += " " + std::to_string(g.GenIndex[i]);
    for (int i = 0; i < g.ListCount; ++i) {
        const T_RTMx& m = g.ListSeitzMx[i];
        const T_RotMxInfo& r = g.ListRotMxInfo[i];
        s += "\n";
        for (int v : m.Rot) s += std::to_string(v) + ",";
        for (int v : m.Tr) s += std::to_string(v) + ",";
        snprintf(buf, sizeof buf, "|%d,%d,%d o%d i%d %c %c", r.AxisVec[0], r.AxisVec[1], r.AxisVec[2], r.Order,
                 r.InverseFlag, r.AxisLetter, r.DirCode);
        s += buf;
    }
    return s;
}

// The whole group of a table setting, its centring and origin shift applied; SgError says
// whether the engine took it.
void tablegroup(const T_TabSgNameRow* row, T_SgGroup& g)
{
    SgError = nullptr;
    ParseHallSymbol(row->HallSymbol, &g);
    if (SgError == nullptr && g.LatticeTrState == -1) AddLatticeTr2ListSeitzMx(&g, g.Lattice);
    if (SgError == nullptr) ApplyOriginShift(&g);
}

// The table's rotations in each of the three orientations about the body diagonal, each with
// its negative and its inverse: the generators' rotations of the random cases.
std::vector<T_RTMx> tablerotations()
{
    std::vector<T_RTMx> rots;
    for (const T_TabXtalRotMx* r = TabXtalRotMx; r->Order != 0; ++r) {
        int cur[9];
        memcpy(cur, r->RMx, sizeof cur);
        for (int turn = 0; turn < 3; ++turn) {
            if (turn > 0) {
                int tmp[9];
                RotMxMultiply(tmp, RMx_3_111, cur);
                RotMxMultiply(cur, tmp, RMx_3i111);
            }
            T_RTMx m = {};
            memcpy(m.Rot, cur, sizeof cur);
            rots.push_back(m);
            for (int& v : m.Rot) v = -v;
            rots.push_back(m);
            InverseRotMx(cur, m.Rot);
            rots.push_back(m);
        }
    }
    return rots;
}

// Generators and completion of one case on a group; returns the state after each step.
template <class Steps>
std::string run(bool wide, Steps steps, bool complete)
{
    Group h(wide);
    SgError = nullptr;
    std::string out;
    int rc = steps(h.g);
    out += state(h.g, rc);
    if (rc == 0 && SgError == nullptr && h.g.ListCount <= SgListMax) {
        rc = CompleteSgGroup(&h.g, complete);
        out += "\ncompleted " + state(h.g, rc);
    }
    SgError = nullptr;
    return out;
}

TEST(SgClosure, TableSettingsIndexedAsScanned)
{
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol != nullptr; ++row) {
        auto parse = [row](T_SgGroup& g) {
            ParseHallSymbol(row->HallSymbol, &g);
            if (SgError == nullptr && g.LatticeTrState == -1) {
                if (AddLatticeTr2ListSeitzMx(&g, g.Lattice) < 0) return -1;
                g.LatticeTrState = 1;
            }
            if (SgError == nullptr) ApplyOriginShift(&g);
            return SgError ? -1 : 0;
        };
        const bool complete = (row - TabSgName) % 2 == 0;
        ASSERT_EQ(run(false, parse, complete), run(true, parse, complete)) << row->HallSymbol;
    }
}

// Random generators: rotations of the table in every orientation, signs and senses, a few
// matrices that are none, translations of any twelfths, and a starting centring.
TEST(SgClosure, RandomGeneratorsIndexedAsScanned)
{
    const std::vector<T_RTMx> rots = tablerotations();
    const T_LatticeInfo* lattices[] = {&LI_P, &LI_A, &LI_C, &LI_I, &LI_R, &LI_F};
    unsigned seed = 12345;
    auto rnd = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int ok = 0;
    for (int t = 0; t < 1500; ++t) {
        std::vector<T_RTMx> gens;
        const T_LatticeInfo* lt = rnd(2) ? lattices[rnd(6)] : nullptr;
        const int n = 1 + static_cast<int>(rnd(4));
        for (int k = 0; k < n; ++k) {
            T_RTMx m = rots[rnd(static_cast<unsigned>(rots.size()))];
            if (rnd(30) == 0) m.Rot[rnd(9)] += 1;
            for (int& v : m.Tr) v = rnd(3) == 0 ? static_cast<int>(rnd(24)) - 6 : 6 * static_cast<int>(rnd(2)) * static_cast<int>(rnd(2));
            gens.push_back(m);
        }
        auto steps = [&](T_SgGroup& g) {
            if (lt && AddLatticeTr2ListSeitzMx(&g, lt) < 0) return -1;
            for (const T_RTMx& m : gens)
                if (Add2ListSeitzMx(&g, &m) < 0) return -1;
            return 0;
        };
        const std::string indexed = run(false, steps, t % 3 != 0);
        ASSERT_EQ(indexed, run(true, steps, t % 3 != 0)) << "case " << t;
        if (indexed.rfind("rc=0 ", 0) == 0) ++ok;
    }
    // Both outcomes are exercised.
    EXPECT_GT(ok, 100);
    EXPECT_LT(ok, 1400);
}

}  // namespace

// The list filled from a group closed already against the engine's own closure of the same
// operations: same operations with the same classification, same centre flags, lattice and
// lattice state, and after completion (which sorts) the same state in full.
namespace {

// The state of a list taken as a set: its operations sorted, each with its classification.
std::string setstate(const T_SgGroup& g, int rc)
{
    std::string s = "rc=" + std::to_string(rc) + " error=" + (SgError ? SgError : "");
    char buf[160];
    snprintf(buf, sizeof buf, " centre=%d invoff=%d lattice=%c state=%d count=%d", g.CentreFlag, g.InvOffOrigin,
             g.Lattice ? g.Lattice->Letter : '?', g.LatticeTrState, g.ListCount);
    s += buf;
    std::vector<std::string> ops;
    for (int i = 0; i < g.ListCount; ++i) {
        const T_RTMx& m = g.ListSeitzMx[i];
        const T_RotMxInfo& r = g.ListRotMxInfo[i];
        std::string o;
        for (int v : m.Rot) o += std::to_string(v) + ",";
        for (int v : m.Tr) o += std::to_string(v) + ",";
        snprintf(buf, sizeof buf, "|%d,%d,%d o%d i%d %c %c", r.AxisVec[0], r.AxisVec[1], r.AxisVec[2], r.Order,
                 r.InverseFlag, r.AxisLetter, r.DirCode);
        ops.push_back(o + buf);
    }
    std::sort(ops.begin(), ops.end());
    for (const std::string& o : ops) s += "\n" + o;
    return s;
}

struct Outcome {
    std::string closed;      // after the closure, as a set
    std::string completed;   // after completion, in full (empty when the closure failed)
    bool identityfirst = false;
    std::vector<T_RTMx> list;
};

// Steps on a fresh group, then completion as the engine's builds do it.
template <class Steps>
Outcome outcome(Steps steps, bool complete)
{
    Group h(false);
    SgError = nullptr;
    Outcome out;
    const int rc = steps(h.g);
    out.closed = setstate(h.g, rc);
    static const T_RTMx One = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    out.identityfirst = h.g.ListCount > 0 && memcmp(&h.g.ListSeitzMx[0], &One, sizeof One) == 0;
    out.list.assign(h.g.ListSeitzMx, h.g.ListSeitzMx + h.g.ListCount);
    if (rc == 0 && SgError == nullptr) {
        const int done = CompleteSgGroup(&h.g, complete);
        out.completed = state(h.g, done);
    }
    SgError = nullptr;
    return out;
}

// The engine's closure of ops given one by one, and the list filled from the closed set in
// the order given and in the reverse order (the identity then last).
void expectsame(const std::vector<T_RTMx>& ops, bool complete, const std::string& what)
{
    const Outcome engine = outcome(
        [&](T_SgGroup& g) {
            for (const T_RTMx& m : ops)
                if (Add2ListSeitzMx(&g, &m) < 0) return -1;
            return 0;
        },
        complete);
    ASSERT_TRUE(engine.closed.rfind("rc=0 ", 0) == 0) << what << "\n" << engine.closed;
    std::vector<T_RTMx> group = engine.list;
    for (int order = 0; order < 2; ++order) {
        if (order == 1) std::reverse(group.begin(), group.end());
        const Outcome filled = outcome(
            [&](T_SgGroup& g) { return SetClosedListSeitzMx(&g, group.data(), static_cast<int>(group.size())); },
            complete);
        EXPECT_EQ(filled.closed, engine.closed) << what << (order ? " (reversed)" : "");
        EXPECT_EQ(filled.completed, engine.completed) << what << (order ? " (reversed)" : "");
        EXPECT_TRUE(filled.identityfirst) << what;
    }
}

}  // namespace

TEST(SgClosure, ClosedListOfEveryTableSettingAsTheEnginesClosure)
{
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol != nullptr; ++row) {
        Group h(false);
        tablegroup(row, h.g);
        ASSERT_EQ(SgError, nullptr) << row->HallSymbol;
        // The whole group, in the engine's order and shuffled so that a pure translation or an
        // inversion comes first, given as it would be from operator lines.
        std::vector<T_RTMx> ops(h.g.ListSeitzMx, h.g.ListSeitzMx + h.g.ListCount);
        const bool complete = (row - TabSgName) % 2 == 0;
        expectsame(ops, complete, row->HallSymbol);
        std::reverse(ops.begin(), ops.end());
        expectsame(ops, !complete, std::string(row->HallSymbol) + " reversed");
    }
}

// Random generators (as above) closed by the engine, then the closure's list filled in again;
// and where the engine refuses the generators, the closed set OpSet finds for them (when it
// finds one) is refused too.
TEST(SgClosure, ClosedListOfRandomGeneratorsAsTheEnginesClosure)
{
    const std::vector<T_RTMx> rots = tablerotations();
    const T_LatticeInfo* lattices[] = {&LI_P, &LI_A, &LI_C, &LI_I, &LI_R, &LI_F};
    unsigned seed = 4242;
    auto rnd = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int ok = 0, refused = 0;
    for (int t = 0; t < 1500; ++t) {
        std::vector<T_RTMx> gens;
        const T_LatticeInfo* lt = rnd(2) ? lattices[rnd(6)] : nullptr;
        if (lt)
            for (int v = 1; v < lt->VecCount; ++v)
                gens.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {lt->Vec[v][0], lt->Vec[v][1], lt->Vec[v][2]}});
        const int n = 1 + static_cast<int>(rnd(3));
        for (int k = 0; k < n; ++k) {
            T_RTMx m = rots[rnd(static_cast<unsigned>(rots.size()))];
            for (int& v : m.Tr) v = rnd(8) == 0 ? static_cast<int>(rnd(24)) - 6 : 6 * static_cast<int>(rnd(2)) * static_cast<int>(rnd(2));
            gens.push_back(m);
        }
        // Now and then an inversion or a translation of its own, which set the centre and
        // widen the lattice.
        if (rnd(4) == 0) {
            const int a = 6 * static_cast<int>(rnd(2)), c = 6 * static_cast<int>(rnd(2));
            gens.push_back(T_RTMx{{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {a, 0, c}});
        }
        if (rnd(6) == 0) {
            const int b = 6 * static_cast<int>(rnd(2));
            gens.insert(gens.begin(), T_RTMx{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, b, 6}});
        }
        const bool complete = t % 3 != 0;
        const Outcome engine = outcome(
            [&](T_SgGroup& g) {
                for (const T_RTMx& m : gens)
                    if (Add2ListSeitzMx(&g, &m) < 0) return -1;
                return 0;
            },
            complete);
        OpSet given, group;
        for (const T_RTMx& m : gens) given.add(m);
        const bool closes = given.close(group);
        if (engine.closed.rfind("rc=0 ", 0) == 0) {
            ++ok;
            ASSERT_TRUE(closes) << "case " << t;
            OpSet listed;
            for (const T_RTMx& m : engine.list) listed.add(m);
            ASSERT_TRUE(listed == group) << "case " << t;
            expectsame(group.ops(), complete, "case " + std::to_string(t));
        } else if (closes) {
            ++refused;
            Group h(false);
            SgError = nullptr;
            EXPECT_EQ(SetClosedListSeitzMx(&h.g, group.ops().data(), static_cast<int>(group.size())), -1) << "case " << t;
            EXPECT_NE(SgError, nullptr) << "case " << t;
            SgError = nullptr;
        }
    }
    // Groups, and closed sets the engine cannot hold, both come up.
    EXPECT_GT(ok, 200) << refused << " refused";
    EXPECT_GT(refused, 30) << ok << " groups";
}

// A list that is not empty, or a set without the identity, is refused.
TEST(SgClosure, ClosedListRefusesWhatIsNoFreshGroup)
{
    const T_RTMx two[2] = {{{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0}}, {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}};
    {
        Group h(false);
        SgError = nullptr;
        EXPECT_EQ(SetClosedListSeitzMx(&h.g, two, 1), -1) << "no identity";
        EXPECT_NE(SgError, nullptr);
    }
    {
        Group h(false);
        SgError = nullptr;
        ASSERT_EQ(SetClosedListSeitzMx(&h.g, two, 2), 0);
        EXPECT_EQ(h.g.ListCount, 2);
        EXPECT_EQ(h.g.ListSeitzMx[0].Rot[0], 1) << "the identity first";
        EXPECT_EQ(SetClosedListSeitzMx(&h.g, two, 2), -1) << "a list not empty";
        EXPECT_EQ(h.g.ListCount, 2);
    }
    SgError = nullptr;
}

// The build of a record's lines with the closed group handed over against the build from
// its generators: the same completed or sorted group, for every table setting as its listed
// half with its centring and centre, and as every operation listed in a primitive record.
TEST(SgClosure, BuildFromTheClosedGroupAsFromItsGenerators)
{
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol != nullptr; ++row) {
        Group h(false);
        tablegroup(row, h.g);
        ASSERT_EQ(SgError, nullptr) << row->HallSymbol;
        OpSet all;
        for (int i = 0; i < h.g.ListCount; ++i) all.add(h.g.ListSeitzMx[i]);
        ASSERT_EQ(CompleteSgGroup(&h.g, true), 0) << row->HallSymbol;
        OpSet half;
        for (int i = 0; i < h.g.ListCount; ++i) half.add(h.g.ListSeitzMx[i]);
        int latcode = 1;
        while (latcode < 9 && OpSet::latticeletter(latcode) != h.g.Lattice->Letter) ++latcode;
        const bool centric = h.g.CentreFlag == -1;
        struct Record { const OpSet* lines; int latcode; bool centric; };
        const Record records[] = {{&half, latcode, centric}, {&all, 1, false}};
        for (const Record& rec : records)
            for (bool complete : {true, false}) {
                const OpSet listed = rec.lines->expanded(rec.latcode, rec.centric);
                OpSet group, gens;
                ASSERT_TRUE(listed.close(group, &gens)) << row->HallSymbol;
                ASSERT_TRUE(group.isgroup());
                Group a(false), b(false);
                SgError = nullptr;
                const bool builta = rec.lines->buildgroup(a.g, rec.latcode, rec.centric, complete, &gens);
                const std::string sa = state(a.g, builta ? 0 : -1);
                SgError = nullptr;
                const bool builtb = rec.lines->buildgroup(b.g, rec.latcode, rec.centric, complete, &gens, &group);
                const std::string sb = state(b.g, builtb ? 0 : -1);
                SgError = nullptr;
                EXPECT_EQ(sa, sb) << row->HallSymbol << (rec.lines == &all ? " all lines" : " listed half")
                                  << (complete ? " completed" : " sorted");
                EXPECT_TRUE(builta) << row->HallSymbol;
            }
    }
}
