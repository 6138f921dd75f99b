// Loading gorvant's table files: framing, sizes, byte order and offsets; the real files; inter_replace.
#include "gorvant/bomb.h"
#include "gorvant/fortio.h"
#include "gorvant/tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Hand-counted byte offsets of a few arrays in the payloads.
constexpr size_t off_setting_group = 383148;
// The offsets are plain numbers rather than values worked out from the tables, so a change of
// layout cannot move both sides of a comparison together.
constexpr size_t off_setting_count = 385208;
constexpr size_t off_setting_axes_label = 554590;
constexpr size_t off_first_wyckoff = 195108;
constexpr size_t off_wyckoff_count = 322726;
// 230 bytes after the counts, one byte for each group.
constexpr size_t off_wyckoff_record = 322956;
constexpr size_t off_element_list_count = 464775;

// Writes v with its lowest byte first. Going through an unsigned type gives negative values their
// two's complement bytes: -3 in two bytes is fd ff. The vector must already reach to at + bytes.
void put(std::vector<uint8_t>& p, size_t at, int64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) p[at + i] = static_cast<uint8_t>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff);
}

// Writes one record as payload between two 4-byte lengths. The caller gives both lengths
// separately, so they can disagree with each other or with the payload, and cut then drops bytes
// from the end of the file.
std::string put_file(const fs::path& path, const std::vector<uint8_t>& payload, uint32_t before, uint32_t after,
                     size_t cut = 0)
{
    std::vector<uint8_t> bytes(4);
    put(bytes, 0, before, 4);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    // put overwrites and does not append, so room for the closing length is made first.
    bytes.resize(bytes.size() + 4);
    put(bytes, bytes.size() - 4, after, 4);
    bytes.resize(bytes.size() - cut);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is closed when it goes out of scope here, so the file is complete before the
    // caller opens it.
    return path.string();
}

struct TempDir {
    fs::path dir;
    TempDir()
    {
        // The test name keeps the directories of different tests apart. It comes from the running
        // test, so a TempDir can be made only inside one.
        dir = fs::temp_directory_path() / ("gorvant_tables_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
};

std::vector<uint8_t> marked_space()
{
    std::vector<uint8_t> p(space_payload_bytes, 0);
    put(p, 0, -2, 4);                    // point_op_matrix(1,1,1): sign of a 4-byte value
    // Four different bytes, stored as 04 03 02 01; read in the wrong order they would give
    // 0x04030201.
    put(p, 4, 0x01020304, 4);            // point_op_matrix(2,1,1): byte order
    put(p, off_setting_group, 0x0102, 2);
    put(p, off_setting_group + 2, -3, 2); // setting_group(2): sign of a 2-byte value
    put(p, off_setting_count, 3, 2);
    // Index 799 counted from 0 is setting 800, the last one, so a wrong entry width or count would
    // miss it.
    std::memcpy(&p[off_setting_axes_label + 799 * 6], "ba-c  ", 6);
    p.back() = 0x7f;                     // last byte of the last (unused) array
    return p;
}

std::vector<uint8_t> marked_wyckoff()
{
    std::vector<uint8_t> p(wyckoff_payload_bytes, 0);
    // 258 is 0x0102; with its bytes swapped it would read as 513.
    put(p, off_first_wyckoff, 258, 2);
    // Group 230, the last count. It lies directly before the records, so an array that is one byte
    // off shows up.
    put(p, off_wyckoff_count + 229, 27, 1);
    put(p, off_wyckoff_record, -3, 1);   // signed bytes
    put(p, off_element_list_count + 31, 9, 1);
    return p;
}

} // namespace

TEST(Tables, PayloadSizes)
{
    EXPECT_EQ(space_payload_bytes, 559710);
    EXPECT_EQ(wyckoff_payload_bytes, 477926);
}

TEST(Tables, ArraysLandAtTheirOffsets)
{
    TempDir t;
    SpaceTables s;
    WyckoffTables w;
    std::string why;
    const std::vector<uint8_t> sp = marked_space(), wp = marked_wyckoff();
    ASSERT_EQ(load_space_file(put_file(t.dir / "s.bin", sp, sp.size(), sp.size()), s, why), TableLoad::ok) << why;
    ASSERT_EQ(load_wyckoff_file(put_file(t.dir / "w.bin", wp, wp.size(), wp.size()), w, why), TableLoad::ok) << why;
    EXPECT_EQ(s.point_op_matrix(1, 1, 1), -2);
    EXPECT_EQ(s.point_op_matrix(2, 1, 1), 0x01020304);
    EXPECT_EQ(s.setting_group(1), 258);
    EXPECT_EQ(s.setting_group(2), -3);
    EXPECT_EQ(s.setting_count(1), 3);
    EXPECT_EQ(s.setting_axes_label(800), "ba-c  ");
    // A neighbour that was not marked comes back as the six raw zero bytes: the loader neither
    // trims nor pads.
    EXPECT_EQ(s.setting_axes_label(799), std::string(6, '\0'));
    EXPECT_EQ(w.first_wyckoff(1), 258);
    EXPECT_EQ(w.wyckoff_count(230), 27);
    EXPECT_EQ(w.wyckoff_record(1, 1), -3);
    EXPECT_EQ(w.element_list_count(32), 9);
    EXPECT_EQ(s.setting_pair.size(), 4 * 4 * 2 * 230 * 8);
    EXPECT_EQ(w.point_group_element_list.size(), 48 * 152);
}

TEST(Tables, Framing)
{
    TempDir t;
    const std::vector<uint8_t> good = marked_space();
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() + 10, 0x55);
    std::vector<uint8_t> shorter = good;
    shorter.pop_back();
    const uint32_t n = static_cast<uint32_t>(good.size());
    struct Case { std::vector<uint8_t> payload; uint32_t before, after; size_t cut; TableLoad want; const char* note; };
    // A cut of 1 takes the last byte of the closing length, a cut of 5 takes all of that length
    // and one payload byte, and a cut of 8 on an empty payload leaves no bytes at all. A longer
    // record is accepted as long as both lengths agree.
    const Case cases[] = {
        {good, n, n, 0, TableLoad::ok, "exact record"},
        {longer, n + 10, n + 10, 0, TableLoad::ok, "longer record: extra bytes ignored"},
        {shorter, n - 1, n - 1, 0, TableLoad::bad_record, "record one byte short of the tables"},
        {good, n, n, 1, TableLoad::bad_record, "file cut inside the closing length"},
        {good, n, n, 5, TableLoad::bad_record, "file cut inside the payload"},
        {good, n, n + 1, 0, TableLoad::bad_record, "closing length differs"},
        {good, 0xffffffffu, n, 0, TableLoad::bad_record, "length far past the end of the file"},
        {{}, 0, 0, 8, TableLoad::bad_record, "empty file"},
        {{1, 2}, 2, 2, 5, TableLoad::bad_record, "file shorter than a length"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SpaceTables s;
        std::string why;
        // A separate file for each case, so that no case reads what another one left.
        const std::string path = put_file(t.dir / ("f" + std::to_string(i++)), c.payload, c.before, c.after, c.cut);
        EXPECT_EQ(load_space_file(path, s, why), c.want) << c.note;
        if (c.want == TableLoad::bad_record) {
            EXPECT_FALSE(why.empty()) << c.note;
        }
    }
    SpaceTables s;
    std::string why;
    // A file that cannot be opened has its own result, apart from a file with wrong contents.
    EXPECT_EQ(load_space_file((t.dir / "missing.bin").string(), s, why), TableLoad::cannot_open);

    std::vector<uint8_t> bad_count = good;
    // Framing and size are right here, so the refusal must come from the value: 801 would run past
    // arrays that hold 800 settings.
    put(bad_count, off_setting_count, 801, 2);
    EXPECT_EQ(load_space_file(put_file(t.dir / "count.bin", bad_count, n, n), s, why), TableLoad::bad_record)
        << "a setting count past the 800 settings";
}

TEST(Tables, RealFilesLoad)
{
    const std::string dir = std::string(VELDRIX_INSTDIR) + "/";
    if (!fs::exists(dir + "data_space.bin") || !fs::exists(dir + "data_wyckoff.bin"))
        GTEST_SKIP() << "table files not installed yet";
    SpaceTables s;
    WyckoffTables w;
    std::string why;
    ASSERT_EQ(load_space_file(dir + "data_space.bin", s, why), TableLoad::ok) << why;
    ASSERT_EQ(load_wyckoff_file(dir + "data_wyckoff.bin", w, why), TableLoad::ok) << why;

    const int k = s.setting_count(1);
    // Each group has at least one setting of its own.
    EXPECT_GE(k, 230);
    int positions = 0;
    for (int g = 1; g <= 230; ++g) {
        const int cur = s.current_setting(g);
        // These checks end the test on failure, because cur is used as an index just below.
        ASSERT_GE(cur, 1) << g;
        ASSERT_LE(cur, k) << g;
        EXPECT_EQ(s.setting_group(cur), g) << "the current setting belongs to its group";
        EXPECT_GE(s.group_point_group(g), 1);
        EXPECT_LE(s.group_point_group(g), 32);
        positions += w.wyckoff_count(g);
    }
    // The total number of Wyckoff positions over the 230 space groups.
    EXPECT_EQ(positions, 1731);
    EXPECT_EQ(s.point_op_code_c(1), 16484) << "point operation 1 is the identity";
    EXPECT_EQ(s.point_op_code_c(25), 3198) << "point operation 25 is the inversion";
    bool pml = false;
    // Names are stored padded with blanks, so they are trimmed before the comparison.
    for (int j = 1; j <= 4; ++j) pml = pml || rtrim(s.named_frame_name(j)) == "pml";
    EXPECT_TRUE(pml) << "\"pml\" is one of the named frames";
    // The first letter of the name is left out of the comparison.
    EXPECT_EQ(s.setting_pair_name(2, 1).substr(1, 5), "inter") << "slot 1 is the current setting";
}

namespace {

// Group 5 with two settings (1 and 2) and two Wyckoff positions; group 7 with a setting and no positions.
void two_settings()
{
    // Shapes the global tables before they are filled by index below.
    shape_tables(spacetab, wyckofftab);
    SpaceTables& s = spacetab;
    WyckoffTables& w = wyckofftab;
    s.setting_count(1) = 3;
    s.setting_group(1) = 5;
    s.setting_group(2) = 5;
    s.setting_group(3) = 7;
    s.current_setting(5) = 1;
    s.current_setting(7) = 3;
    for (int k = 1; k <= 3; ++k) {
        // The stored values tell which setting they came from: 200 can be only the generator start
        // of setting 2.
        s.setting_first_generator(k) = 100 * k;
        // Settings 1, 2 and 3 start at records 1, 3 and 5, two records for each.
        s.setting_first_wyckoff(k) = 2 * k - 1;
        // 32 numbers for a setting, the 16 of the forward matrix and then the 16 of the backward
        // one. Element 32 of setting 2 is 2032.
        for (int i = 1; i <= 32; ++i) s.setting_inter_pair.v[(k - 1) * 32 + (i - 1)] = 1000 * k + i;
    }
    for (int r = 1; r <= 6; ++r)
        for (int b = 1; b <= 16; ++b) s.setting_wyckoff_record(b, r) = 10 * r + (b % 10);
    // Group 5 owns records 20 and 21. Record 22 belongs to group 7, which has no positions, so it
    // must stay untouched.
    w.first_wyckoff(5) = 20;
    w.wyckoff_count(5) = 2;
    w.first_wyckoff(7) = 22;
    w.wyckoff_count(7) = 0;
}

} // namespace

TEST(Tables, InterReplace)
{
    two_settings();
    SpaceTables& s = spacetab;
    WyckoffTables& w = wyckofftab;
    // Switching there, back and there again shows that the result depends on the last call and
    // that the source arrays survive the copying.
    inter_replace(2);
    inter_replace(1);
    inter_replace(2);
    EXPECT_EQ(s.current_setting(5), 2) << "the second of two settings stays current";
    EXPECT_EQ(s.first_generator(5, 2), 200);
    EXPECT_EQ(s.first_generator(5, 1), 0) << "only column 2 changes";
    EXPECT_EQ(s.setting_pair(1, 1, 1, 5, 1), 2001);
    EXPECT_EQ(s.setting_pair(4, 4, 2, 5, 1), 2032) << "forward then backward matrix, element by element";
    EXPECT_EQ(s.setting_pair(1, 1, 1, 5, 2), 0) << "other slots stay";
    // Setting 2 starts at source record 3, so byte 1 is 10 * 3 + 1 = 31. Byte 16 of the next
    // record is 10 * 4 + 6 = 46.
    EXPECT_EQ(w.wyckoff_record(1, 20), 31);
    EXPECT_EQ(w.wyckoff_record(16, 21), 46);
    EXPECT_EQ(w.wyckoff_record(1, 22), 0) << "nothing copied past the group's positions";

    inter_replace(3); // a group without Wyckoff positions
    EXPECT_EQ(s.current_setting(7), 3);
    EXPECT_EQ(w.wyckoff_record(1, 22), 0);

    std::ostringstream out;
    // The stop below writes its message, which is caught here; the channel is detached again
    // before out is destroyed.
    set_channels(&out, nullptr);
    EXPECT_THROW(inter_replace(801), GorvantStop) << "a setting past the arrays is refused, not read";
    set_channels(nullptr, nullptr);
}
