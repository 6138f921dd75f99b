// Operation records, point-operation codes and changes of frame, on small tables built here.
#include "gorvant/bomb.h"
#include "gorvant/fortio.h"
#include "gorvant/operation.h"
#include "gorvant/tables.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Codes of the point operations used here (digits column by column, R(1,1) least significant).
constexpr int two_z = 16320;  // diag(-1, -1, 1)
// Each entry plus 1 is a base-3 digit, so an all-zero matrix would give 9841 and the diagonal
// entries add or take 1, 81 and 6561. Here that is 9841 + 1 - 81 - 6561 = 3200.
constexpr int two_x = 3200;   // diag(1, -1, -1)
constexpr int two_y = 3360;   // diag(-1, 1, -1)

HMat4 hmat(std::initializer_list<std::initializer_list<int>> rows)
{
    HMat4 m;
    int r = 1;
    for (const auto& row : rows) {
        int c = 1;
        for (int x : row) m(r, c++) = x;
        ++r;
    }
    return m;
}

// Stores a in part 1 of the pair, the way from the hub "cml" to the frame of this slot, and b in
// part 2, the way back. Nothing here checks that b inverts a, so a caller must pass a matching
// pair.
void set_pair(int g, int slot, const HMat4& a, const HMat4& b)
{
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) {
            spacetab.setting_pair(i, j, 1, g, slot) = a(i, j);
            spacetab.setting_pair(i, j, 2, g, slot) = b(i, j);
        }
}

void set_text(TextArray& t, int i, int j, const std::string& s)
{
    std::string v = s;
    // Entries lie end to end without separators, so the text is padded with blanks to the exact
    // width. A shorter replacement would shift the entries behind it.
    v.resize(t.width, ' ');
    // Both indices count from 1 and the first runs fastest: (2, 5) is entry 1 + 4 * dims[0].
    const size_t entry = static_cast<size_t>(i - 1) + static_cast<size_t>(j - 1) * t.dims[0];
    t.v.replace(entry * t.width, t.width, v);
}

// Group 1 (and 150, hexagonal half) on lattice 1. Frames: "cinter" = the reference cell with its axes cycled
// (x' = y - 1/4, y' = z, z' = x), "pml" = the reference cell shifted by a whole lattice vector (x' = x + 1).
struct Fixture {
    std::ostringstream out;
    Fixture()
    {
        set_channels(&out, nullptr);
        // The tables are global, and set_text reads width and dims from them, so they must have
        // their shape before the first value is stored.
        shape_tables(spacetab, wyckofftab);
        SpaceTables& s = spacetab;
        // The two groups get equal contents; they differ in their number alone, which decides
        // between the cubic and the hexagonal half of the operation indices.
        for (int g : {1, 150}) {
            s.group_lattice(g) = 1;
            s.group_point_group(g) = 2;
            s.current_setting(g) = 1;
            s.first_operation(g) = 3;
            s.first_generator(g, 1) = 1;
            set_pair(g, 1, hmat({{0, 4, 0, -1}, {0, 0, 4, 0}, {4, 0, 0, 0}, {0, 0, 0, 4}}),
                     hmat({{0, 0, 4, 0}, {4, 0, 0, 1}, {0, 4, 0, 0}, {0, 0, 0, 4}}));
            // A shift by a whole lattice vector changes translations by integers, which gives the
            // folding in get_generators something to do.
            set_pair(g, 5, hmat({{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
                     hmat({{1, 0, 0, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
        }
        s.point_group_order(2) = 2;
        s.point_group_generator_count(2) = 1;
        set_text(s.setting_axes, 1, 1, "C");
        set_text(s.setting_pair_name, 2, 1, "cinter");
        set_text(s.setting_pair_name, 2, 5, "pml");
        set_text(s.named_frame_name, 1, 1, "pml");
        set_text(s.generator_frame_name, 1, 1, "cml");
        // Identity, inversion and two_z stand here twice, once in the cubic half and once in the
        // hexagonal half from index 49 on. A code therefore does not fix an index: 16320 is
        // operation 2 or 60, depending on the group.
        const struct { int ipt, code; } codes[] = {
            {1, identity_code}, {25, inversion_code}, {2, two_z}, {3, two_x}, {4, two_y}, {49, identity_code}, {61, inversion_code},
            {60, two_z},
        };
        for (const auto& c : codes) {
            s.point_op_code_c(c.ipt) = c.code;
            // "pml" differs from the reference cell by a shift, which leaves rotations alone, so
            // it shares the codes.
            s.point_op_code_named(c.ipt, 1, 1) = c.code;
        }
        // Chosen to differ from the conventional code of operation 2, so that the sign of element
        // (1,1) tells which code table was read.
        s.point_op_code_rhombohedral(2) = two_x;
        for (int c = 1; c <= 3; ++c) {
            for (int i = 1; i <= 3; ++i) {
                s.lattice_frame_matrix(i, i, c, 1) = 1;
                // Must agree with two_z, the code given to operation 2 above. The value does not
                // depend on c, so writing it in each pass changes nothing.
                s.point_op_matrix(i, i, 2) = i == 3 ? 1 : -1;
            }
        }
        s.lattice_frame_scale(1, 1) = 1;
        // A record is three numerators, their denominator and the operation index: {1, 0, 0, 2, 2}
        // is operation 2 with translation (1/2, 0, 0). With the start indices and counts set
        // above, record 1 is the generator, and records 3 and 4 are the two operations.
        const int records[4][5] = {{1, 0, 0, 2, 2}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {1, 0, 0, 2, 2}};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 5; ++k) s.operation_record(k + 1, r + 1) = records[r][k];
    }
    // Runs before the member out is destroyed, so the channels do not keep pointing at a dead
    // stream.
    ~Fixture() { set_channels(nullptr, nullptr); }
};

} // namespace

TEST(Operation, CodesAndMatrices)
{
    HMat4 m;
    // num_to_mat takes the denominator from element (4,4) and scales the rotation by it, so this
    // must be set before the call.
    m(4, 4) = 1;
    num_to_mat(identity_code, m);
    EXPECT_EQ(m, hmat4_identity());

    struct Case { HMat4 m; int code; int flag; const char* note; };
    // Rotation entries are divided by element (4,4) before they are coded. In the third case -2/2,
    // -2/2 and 2/2 give diag(-1, -1, 1), hence 16320, and the translation plays no part.
    const Case cases[] = {
        {hmat4_identity(), identity_code, 0, "identity"},
        {hmat({{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}), inversion_code, 0, "inversion"},
        {hmat({{-2, 0, 0, 1}, {0, -2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2}}), two_z, 0, "over a denominator"},
        {hmat({{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), 0, 1, "entry 2 is no point operation"},
        {hmat({{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2}}), 0, 1, "entry not a multiple of d"},
        {hmat({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}), 0, 1, "zero denominator flagged, not divided"},
    };
    for (const Case& c : cases) {
        // Neither start value is a valid result, so an output that the call leaves unset is
        // noticed.
        int code = -1, flag = -1;
        mat_to_num(c.m, code, flag);
        EXPECT_EQ(flag, c.flag) << c.note;
        if (!c.flag) {
            EXPECT_EQ(code, c.code) << c.note;
            HMat4 back;
            back(4, 4) = c.m(4, 4);
            num_to_mat(code, back);
            // The code holds the rotation alone, so the translation column is copied by hand
            // before whole matrices are compared.
            for (int i = 1; i <= 3; ++i) back(i, 4) = c.m(i, 4);
            EXPECT_EQ(back, c.m) << c.note << ": num_to_mat inverts mat_to_num";
        }
    }
    // The four groups sit on both sides of the limits: 143 to 194 use the hexagonal half, whose
    // identity is 49.
    EXPECT_EQ(identity_op(142), 1);
    EXPECT_EQ(identity_op(143), 49);
    EXPECT_EQ(identity_op(194), 49);
    EXPECT_EQ(identity_op(195), 1);
}

TEST(Operation, RecordsAndFrameCodes)
{
    Fixture f;
    // A cubic-half group never gets a hexagonal index, even where the code occurs there too.
    struct Case { int g; const char* frame; int want_ipt; int error; const char* note; };
    const Case cases[] = {
        {1, "cml", 2, 0, "two-fold found in the cubic half"},
        {150, "cml", 60, 0, "same code, hexagonal half for group 150"},
        {1, "xyz", 0, 1, "unknown frame name: error flag, no stop"},
    };
    for (const Case& c : cases) {
        const HMat4 m = hmat({{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
        OpRecord r{};
        int error = -1;
        mat_to_op(c.g, c.frame, m, r, error);
        EXPECT_EQ(error, c.error) << c.note;
        if (!c.error) {
            EXPECT_EQ(r[4], c.want_ipt) << c.note;
        }
    }
    // Code 16320 only in the hexagonal half: a cubic-half group has no such operation.
    spacetab.point_op_code_c(2) = 0;
    // With entry 2 cleared, 16320 is left at index 60 alone, and group 1 must report an error
    // rather than take it.
    HMat4 m = hmat({{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    OpRecord r{};
    int error = 0;
    mat_to_op(1, "cml", m, r, error);
    EXPECT_EQ(error, 1);
    // Put back because the op_to_mat calls below read the code of operation 2.
    spacetab.point_op_code_c(2) = two_z;

    // "cinter" of a setting on rhombohedral axes takes the rhombohedral codes.
    const OpRecord two = {1, 0, 0, 2, 2};
    // The axes are still "C", so the code is two_z and the element is -1 times the denominator 2.
    EXPECT_EQ(op_to_mat(1, "cinter", two)(1, 1), -2);
    set_text(spacetab.setting_axes, 1, 1, "R");
    EXPECT_EQ(op_to_mat(1, "cinter", two)(1, 1), 2) << "two-fold about x, times d = 2";
    EXPECT_EQ(op_to_mat(1, "cml", two)(1, 1), -2) << "other c frames keep the conventional codes";
    EXPECT_EQ(op_to_mat(1, "cml", two)(1, 4), 1);
    set_text(spacetab.setting_axes, 1, 1, "C");

    // An unknown frame name stops the program here, whereas mat_to_op reports it through its error
    // flag.
    EXPECT_THROW(op_to_mat(1, "qml", two), GorvantStop) << "a frame name not in the tables";
    EXPECT_THROW(op_to_mat(1, "cml", {0, 0, 0, 1, 5}), GorvantStop) << "a stored code 0";
}

TEST(Operation, ChangesOfFrame)
{
    Fixture f;
    struct Case { const char* from; const char* to; RatVec in; RatVec want; const char* note; };
    // The second case by hand: (1/2, 0, 0) has x' = 0 - 1/4, y' = 0 and z' = 1/2, which is {-1, 0,
    // 2, 4}. Paths between two frames other than "cml" go through it: "pml" first gives x = 1/2 -
    // 1 = -1/2, and then z' = -1/2.
    const Case cases[] = {
        {"cml", "cinter", {0, 0, 0, 1}, {-1, 0, 0, 4}, "old origin in the new frame"},
        {"cml", "cinter", {1, 0, 0, 2}, {-1, 0, 2, 4}, "axes cycled, origin shifted"},
        {"cinter", "cml", {-1, 0, 2, 4}, {1, 0, 0, 2}, "and back"},
        {"pml", "cinter", {1, 0, 0, 2}, {-1, 0, -2, 4}, "primitive frame first to its cell"},
        {"cinter", "cinter", {2, 4, 0, 8}, {1, 2, 0, 4}, "same frame: unchanged, reduced"},
        {"cml", "cml", {3, 0, 0, 6}, {1, 0, 0, 2}, "the hub to itself"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xyz_change_setting(1, c.from, c.to, c.in), c.want) << c.note;
        const std::array<double, 3> x = {double(c.in[0]) / c.in[3], double(c.in[1]) / c.in[3], double(c.in[2]) / c.in[3]};
        const std::array<double, 3> y = dxyz_change_setting(1, c.from, c.to, x);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(y[i], double(c.want[i]) / c.want[3], 1e-12) << c.note << ": real form agrees";
    }
    // As a point, (1, 0, 0) would also pick up the -1/4 on x'; a direction takes the rotation part
    // alone.
    EXPECT_EQ(vector_change_setting(1, "cml", "cinter", {1, 0, 0, 1}), (RatVec{0, 0, 1, 1})) << "no origin shift";

    // Entry 0 is the point and moves with the origin; entries 1 to 3 are directions and do not.
    // Four zeros mark an unused direction, whose denominator 0 must not reach a reduction, since
    // reduc2 stops on it.
    const WyckoffRec w = {RatVec{0, 0, 0, 1}, RatVec{1, 0, 0, 1}, RatVec{0, 0, 0, 0}, RatVec{0, 1, 0, 1}};
    const WyckoffRec got = wyckoff_change_setting(1, "cml", "cinter", w);
    EXPECT_EQ(got[0], (RatVec{-1, 0, 0, 4}));
    EXPECT_EQ(got[1], (RatVec{0, 0, 1, 1}));
    EXPECT_EQ(got[2], (RatVec{0, 0, 0, 0})) << "an unused direction stays four zeros";
    EXPECT_EQ(got[3], (RatVec{1, 0, 0, 1}));

    // The two-fold about z with translation 1/2 along x is a two-fold about y in "cinter" (axes cycled):
    // x -> (-x - 1/2, y, -z + 1/2).
    EXPECT_EQ(op_change_setting(1, "cml", "cinter", {1, 0, 0, 2, 2}), (OpRecord{-1, 0, 1, 2, 4}));
    // The result above needs operation 4. Without its code the target frame has no match, and this
    // call stops instead of returning a flag.
    spacetab.point_op_code_c(4) = 0;
    EXPECT_THROW(op_change_setting(1, "cml", "cinter", {1, 0, 0, 2, 2}), GorvantStop)
        << "an operation the target frame cannot express";
}

TEST(Operation, GroupTables)
{
    Fixture f;
    const std::vector<OpRecord> ops = generate_space_group(1);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], (OpRecord{0, 0, 0, 1, 1}));
    EXPECT_EQ(ops[1], (OpRecord{1, 0, 0, 2, 2}));

    const std::vector<OpRecord> stored = get_generators(1, "cml");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (OpRecord{1, 0, 0, 2, 2})) << "a c frame gives the stored record";
    // In "pml" (shifted by a whole a) the translation is 1/2 + 2 = 5/2 before folding.
    const std::vector<OpRecord> prim = get_generators(1, "pml");
    ASSERT_EQ(prim.size(), 1u);
    EXPECT_EQ(prim[0], (OpRecord{1, 0, 0, 2, 2})) << "folded into 0..1";
    // With x' = x + 1, the map x -> -x + 1/2 becomes x' -> -(x' - 1) + 1/2 + 1 = -x' + 5/2.
    // op_change_setting keeps the whole cells that get_generators folds away.
    EXPECT_EQ(op_change_setting(1, "cml", "pml", {1, 0, 0, 2, 2}), (OpRecord{5, 0, 0, 2, 2})) << "unfolded";

    // "pml" itself is still a known frame; the stop comes from the frame in which the stored
    // generators are written.
    set_text(spacetab.generator_frame_name, 1, 1, "cabc");
    EXPECT_THROW(get_generators(1, "pml"), GorvantStop) << "no generator frame of that name";
}

TEST(Operation, RealTablesRoundTrips)
{
    const std::string dir = std::string(VELDRIX_INSTDIR) + "/";
    std::string why;
    if (load_space_file(dir + "data_space.bin", spacetab, why) != TableLoad::ok ||
        load_wyckoff_file(dir + "data_wyckoff.bin", wyckofftab, why) != TableLoad::ok)
        GTEST_SKIP() << "table files not installed yet";
    std::ostringstream out;
    set_channels(&out, nullptr);
    for (int g = 1; g <= 230; ++g) {
        for (const OpRecord& op : generate_space_group(g)) {
            OpRecord back{};
            // Starts as an error, so a call that does not set it fails the test.
            int error = 1;
            mat_to_op(g, "pml", op_to_mat(g, "pml", op), back, error);
            EXPECT_EQ(error, 0) << g;
            RatVec t = {op[0], op[1], op[2], op[3]};
            // The round trip returns lowest terms but keeps whole-cell translations, so the
            // expected value is reduced with reduc2 and not folded with reduc1.
            reduc2(t);
            EXPECT_EQ(back, (OpRecord{t[0], t[1], t[2], t[3], op[4]})) << g << ": record -> matrix -> record";
        }
        // Three different fractions show up swapped axes. The four numbers share no divisor, so
        // the exact comparison after the way back needs no reduction.
        const RatVec p = {35, 21, 15, 105}; // (1/3, 1/5, 1/7)
        const RatVec c = xyz_change_setting(g, "pml", "cinter", p);
        EXPECT_EQ(xyz_change_setting(g, "cinter", "pml", c), p) << g << ": pml -> cinter -> pml";
        const std::array<double, 3> y = dxyz_change_setting(g, "pml", "cinter", {1.0 / 3, 0.2, 1.0 / 7});
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(y[i], double(c[i]) / c[3], 1e-12) << g;
        for (const OpRecord& gen : get_generators(g, "pml"))
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(gen[i], 0) << g << ": folded generator";
                EXPECT_LT(gen[i], gen[3]) << g << ": folded generator";
            }
        EXPECT_EQ(get_generators(g, "cinter").size(), get_generators(g, "pml").size()) << g;
    }
    // A stop writes its text to this channel, so an empty string shows that none occurred in the
    // 230 groups.
    EXPECT_EQ(out.str(), "") << "nothing stopped";
    set_channels(nullptr, nullptr);
}
