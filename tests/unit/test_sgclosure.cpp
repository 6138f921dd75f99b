// The closure of a group's operation list gives the same list, flags, lattice and errors whether
// the list is indexed (lists within the group limit) or scanned (lists with a larger capacity of
// their own), for every table setting and for random generators, and completion after it agrees.
#include "symmetry/hallsymbol.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"

#include <gtest/gtest.h>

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
