// The folding routines of the search, on the unit cube (their edges decide which image is kept).
#include "gorvant/search.h"

#include <gtest/gtest.h>

namespace {

// The identity is its own inverse, so it serves for both matrix arguments, and coordinates are the
// same as cell fractions.
const Mat3 unit = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(Folding, EdgesOfEachRoutine)
{
    struct Case {
        double x, cell, origin, zero_one;
        const char* note;
    } cases[] = {
        // x, unitcell, near_origin, zero_to_one
        {1.0, 0.0, 0.0, 0.0, "1 folds to 0"},
        {1 - 1e-7, -1e-7, -1e-7, 1 - 1e-7, "within 1e-6 of 1: unitcell folds, zero_to_one keeps"},
        {-1e-7, -1e-7, -1e-7, 1 - 1e-7, "just below 0: unitcell keeps, zero_to_one folds"},
        {-0.25, 0.75, -0.25, 0.75, "negative"},
        {0.5, 0.5, 0.5, 0.5, "half stays half in the cell around the origin"},
        {-0.5, 0.5, 0.5, 0.5, "minus half becomes half"},
        {3.75, 0.75, -0.25, 0.75, "several cells away"},
        {-1e12 - 0.25, 0.75, -0.25, 0.75, "far away, no long loop"},
    };
    // The tolerance 1e-9 is well below the 1e-7 offsets in the table, so a value kept and a value
    // folded cannot be confused.
    for (const Case& c : cases) {
        EXPECT_NEAR(unitcell(unit, unit, {c.x, 0, 0})[0], c.cell, 1e-9) << c.note;
        EXPECT_NEAR(near_origin(unit, unit, {c.x, 0, 0})[0], c.origin, 1e-9) << c.note;
        // zero_to_one changes its argument in place, while the other two return the folded vector.
        Vec3 v = {c.x, 0, 0};
        zero_to_one(v);
        EXPECT_NEAR(v[0], c.zero_one, 1e-9) << c.note;
    }
}

} // namespace
