// Merging of input atoms on one position (remdup) checked against the pairwise comparison
// it replaces, on atoms clustered at bin boundaries, at the cell faces, beyond the cell, on
// full sites and with coordinates that are not numbers; and its cost on a large structure.
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/textutil.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

class Remdup : public SymmetryTest {
protected:
    void TearDown() override
    {
        deleteinp();
        SymmetryTest::TearDown();
    }
    // Input atoms at the given positions with nsub occupants each (labels A1, A2, ...).
    static void setatoms(const std::vector<std::array<double, 3>>& pos, const std::vector<int>& nsub = {})
    {
        free(inat[0]);
        inat[0] = nullptr;
        bc.inatcap = 0;
        inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.inatcap, static_cast<long>(pos.size()) + 1));
        ASSERT_NE(inat[0], nullptr);
        bc.inatcnt = static_cast<int>(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            _atrec& a = inat[0][i];
            memset(&a, 0, sizeof a);
            memcpy(a.xyz, pos[i].data(), sizeof a.xyz);
            snprintf(a.label, sizeof a.label, "A%d", static_cast<int>(i % 99999) + 1);
            a.nsub = i < nsub.size() ? nsub[i] : 1;
            for (int s = 0; s < MAXSUB; ++s) snprintf(a.sub[s].label, sizeof a.sub[s].label, "%d.%d", static_cast<int>(i % 9999) + 1, s % 10);
        }
    }
};

// The pairwise comparison: each atom joins the earliest earlier atom on its position that
// has room for an occupant.
void pairwise(std::vector<_atrec>& at, std::vector<std::string>& msgs)
{
    bool told = false, full = false;
    const double tol = wxgen.tolpos;
    size_t i = 1;
    while (i < at.size()) {
        int target = -1;
        bool metfull = false;
        for (size_t j = 0; j < i; ++j) {
            if (fabs(at[i].xyz[0] - at[j].xyz[0]) < tol && fabs(at[i].xyz[1] - at[j].xyz[1]) < tol &&
                fabs(at[i].xyz[2] - at[j].xyz[2]) < tol) {
                if (at[j].nsub >= MAXSUB || at[j].nsub < 0) {
                    metfull = true;
                    continue;
                }
                target = static_cast<int>(j);
                break;
            }
        }
        if (metfull && !full) {
            full = true;
            msgs.push_back("Limit reached for site occupants: 10");
        }
        if (target < 0) {
            ++i;
            continue;
        }
        if (!told) {
            told = true;
            msgs.push_back("Duplicate atoms (multiple occupancies?) are being consolidated");
        }
        at[target].sub[at[target].nsub++] = at[i].sub[0];
        at.erase(at.begin() + static_cast<long>(i));
    }
}

// The survivors as the pairwise comparison leaves them, and cleared records up to the count
// the array had.
void expectsame(const std::vector<_atrec>& want, int before, const char* note)
{
    ASSERT_EQ(bc.inatcnt, static_cast<int>(want.size())) << note;
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(memcmp(&inat[0][i], &want[i], sizeof(_atrec)), 0) << note << ": atom " << i + 1 << " " << want[i].label;
    _atrec zero;
    memset(&zero, 0, sizeof zero);
    for (int i = bc.inatcnt; i < before; ++i)
        ASSERT_EQ(memcmp(&inat[0][i], &zero, sizeof zero), 0) << note << ": record " << i + 1 << " not cleared";
}

} // namespace

TEST_F(Remdup, SameAsPairwiseComparison)
{
    const double tol = wxgen.tolpos;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(18);
    std::uniform_real_distribution<double> unit(0.0, 1.0), jitter(-1.2 * tol, 1.2 * tol);
    // Cluster centres on the bins' edges (multiples of eight tolerances) and a tolerance
    // inside them, at the cell faces (0 and 1, where no wrap joins 0.99999 and 0.00001),
    // beyond the cell and far away.
    const double centres[] = {0.0,     1.0,     0.99999, 0.00001, 2 * tol, 8 * tol, 16 * tol - 1e-12, 7 * tol,
                              9 * tol, 0.5,     -0.5,    3.2,     1e9,     -1e12};
    struct Case {
        int atoms;
        double spread;   // 0: clusters only, else that share of atoms spread over the cell
        bool fullsites;
        const char* note;
    };
    const Case cases[] = {
        {60, 0.0, false, "clusters on bin edges and cell faces"},
        {400, 0.0, true, "crowded clusters fill sites to the limit"},
        {300, 0.5, false, "clusters among spread atoms"},
        {40, 0.0, true, "a few full sites from the start"},
    };
    for (const Case& c : cases) {
        for (int rep = 0; rep < 5; ++rep) {
            std::vector<std::array<double, 3>> pos;
            std::vector<int> nsub;
            for (int i = 0; i < c.atoms; ++i) {
                std::array<double, 3> p;
                if (c.spread > 0 && unit(rng) < c.spread) {
                    p = {unit(rng), unit(rng), unit(rng)};
                } else {
                    for (double& x : p) x = centres[rng() % (sizeof centres / sizeof centres[0])] + jitter(rng);
                }
                if (rng() % 97 == 0) p[rng() % 3] = nan;
                pos.push_back(p);
                nsub.push_back(c.fullsites && rng() % 7 == 0 ? (rng() % 2 ? MAXSUB : -1) : 1 + static_cast<int>(rng() % 3));
            }
            setatoms(pos, nsub);
            std::vector<_atrec> want(inat[0], inat[0] + bc.inatcnt);
            std::vector<std::string> msgs;
            pairwise(want, msgs);
            const int before = bc.inatcnt;
            sui.clear();
            remdup();
            expectsame(want, before, c.note);
            EXPECT_EQ(sui.texts(), msgs) << c.note;
        }
    }
}

TEST_F(Remdup, FaceAndBinEdgeCases)
{
    const double t = wxgen.tolpos;
    struct Case {
        std::vector<std::array<double, 3>> pos;
        int left;
        const char* note;
    };
    const Case cases[] = {
        {{{0.99999, 0, 0}, {0.00001, 0, 0}}, 2, "opposite faces are not joined"},
        {{{8 * t - 1e-9, 0, 0}, {8 * t + 1e-9, 0, 0}}, 1, "neighbours across a bin edge"},
        {{{0, 0, 0}, {t, 0, 0}}, 2, "exactly the tolerance apart"},
        {{{-t / 2, -t / 2, -t / 2}, {t / 4, t / 4, t / 4}}, 1, "across the origin on all axes"},
        {{{1e300, 0, 0}, {1e300, 0, 0}, {-1e300, 0, 0}}, 2, "huge coordinates"},
        {{{t - 2e-9, 0, 0}, {-1e-9, 0, 0}}, 1, "just within the tolerance of a bin face, a neighbour in the bin below"},
        {{{0, 7 * t + 2e-9, 0}, {0, 8 * t + 1e-9, 0}}, 1, "just within the tolerance of the upper face, a neighbour above"},
        {{{0, 0, 8 * t + t / 2}, {0, 0, 8 * t - t / 4}, {0, 0, 8 * t + 1.4 * t}}, 1, "neighbours in two bins"},
        {{{0, 0, 4 * t}, {0, 0, 3.2 * t}, {0, 0, 4.9 * t}}, 1, "inside a bin, neighbours on both sides"},
        {{{-8 * t - 1e-9, 0, 0}, {-8 * t + 1e-9, 0, 0}}, 1, "neighbours across a bin edge below zero"},
        {{{0, -16 * t, 0}, {0, -16 * t - t / 2, 0}, {0, -16 * t + t / 2, 0}}, 1, "on a bin edge below zero"},
        {{{-8e12, 0, 0}, {-8e12 - 2e-4, 0, 0}, {8e12, 0, 0}}, 2, "past the bins' clamp"},
    };
    for (const Case& c : cases) {
        setatoms(c.pos);
        remdup();
        EXPECT_EQ(bc.inatcnt, c.left) << c.note;
    }
}

TEST_F(Remdup, LargeStructureInLinearTime)
{
    // 200,000 atoms, a tenth of them doubled: a pairwise comparison would need 2e10 tests.
    std::vector<std::array<double, 3>> pos;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        if (i % 10 == 9) pos.push_back(pos[static_cast<size_t>(rng() % pos.size())]);
        else pos.push_back({unit(rng), unit(rng), unit(rng)});
    }
    setatoms(pos);
    // Processor time, not the wall clock: a loaded machine gives the test less of its time.
    const std::clock_t start = std::clock();
    remdup();
    const double s = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LE(bc.inatcnt, 180000);
    EXPECT_GE(bc.inatcnt, 179000);
    EXPECT_LT(s, 20.0) << "under the sanitizers too";
}
