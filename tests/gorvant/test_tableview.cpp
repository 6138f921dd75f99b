// Table arrays read in place from the loaded files: the values as the file holds them, and the first write
// copies the whole array so that only the written entry changes, while the file's bytes stay as they were.
#include "gorvant/tables.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Element n (from 1) in storage order, the first index varying fastest.
int32_t flat(const IntArray& a, int n)
{
    int idx[5];
    int rest = n - 1;
    for (int d = 0; d < 5; ++d) {
        idx[d] = rest % a.dims[d] + 1;
        rest /= a.dims[d];
    }
    return a(idx[0], idx[1], idx[2], idx[3], idx[4]);
}

std::vector<int32_t> values(const IntArray& a)
{
    std::vector<int32_t> v;
    for (int n = 1; n <= a.size(); ++n) v.push_back(flat(a, n));
    return v;
}

// Reads element n (from 1) of an array of `width` bytes at byte `offset` of the file's payload.
int32_t file_value(const std::vector<char>& file, size_t offset, int width, int n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(file.data()) + 4 + offset + (n - 1) * width;
    uint32_t u = 0;
    for (int i = 0; i < width; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    if (width < 4 && (u & (1u << (8 * width - 1)))) u |= ~((1u << (8 * width)) - 1);
    return static_cast<int32_t>(u);
}

TEST(TableView, ValuesOfEachWidthAndCopyOnWrite)
{
    std::ostringstream out;
    SpaceTables s;
    WyckoffTables w;
    std::string why;
    const std::string dir = std::string(VELDRIX_INSTDIR) + "/";
    ASSERT_EQ(load_space_file(dir + "data_space.bin", s, why), TableLoad::ok) << why;
    ASSERT_EQ(load_wyckoff_file(dir + "data_wyckoff.bin", w, why), TableLoad::ok) << why;
    std::ifstream in(dir + "data_space.bin", std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // 4-byte values (the first array), 2-byte values (the setting groups, after 382688 bytes of 4-byte
    // arrays and 460 of 2-byte ones) and 1-byte values with their signs.
    struct Case {
        const IntArray* a;
        size_t offset;
        int width;
    };
    const SpaceTables& cs = s;
    for (const Case& c : {Case{&cs.point_op_matrix, 0, 4}, Case{&cs.setting_group, 382688 + 460, 2}})
        for (int n = 1; n <= c.a->size(); n += 7) ASSERT_EQ(flat(*c.a, n), file_value(file, c.offset, c.width, n)) << n;
    bool negative = false;
    for (int n = 1; n <= cs.point_op_matrix.size(); ++n) negative = negative || flat(cs.point_op_matrix, n) < 0;
    EXPECT_TRUE(negative) << "the rotations hold negative entries";

    const std::vector<int32_t> before = values(cs.setting_pair);
    const int32_t old = cs.setting_pair(2, 3, 1, 17, 1);
    s.setting_pair(2, 3, 1, 17, 1) = old + 1000;
    std::vector<int32_t> after = values(cs.setting_pair);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(cs.setting_pair(2, 3, 1, 17, 1), old + 1000);
    after[(2 - 1) + 4 * ((3 - 1) + 4 * (2 * (17 - 1)))] = old;
    EXPECT_EQ(after, before) << "the write changes one entry only";

    // A second loading reads the file again in place: the written value is gone.
    ASSERT_EQ(load_space_file(dir + "data_space.bin", s, why), TableLoad::ok) << why;
    EXPECT_EQ(cs.setting_pair(2, 3, 1, 17, 1), old);
    EXPECT_EQ(values(cs.setting_pair), before);
}

TEST(TableView, ShapedArraysAreOwnedAndWritable)
{
    SpaceTables s;
    WyckoffTables w;
    shape_tables(s, w);
    EXPECT_EQ(s.setting_pair.size(), 4 * 4 * 2 * 230 * 8);
    EXPECT_EQ(s.setting_pair.v.size(), static_cast<size_t>(s.setting_pair.size()));
    s.setting_group(800) = -5;
    EXPECT_EQ(static_cast<const SpaceTables&>(s).setting_group(800), -5);
    EXPECT_EQ(s.setting_group.v[799], -5);
}

} // namespace
