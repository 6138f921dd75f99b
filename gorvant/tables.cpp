// Loader of gorvant's two table files and the change of a group's current setting (inter_replace).
#include "tables.h"

#include "bomb.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns two packed binary table files into arrays indexed from 1, and copies one setting's values
// over its group's current ones. A layout lists a file's arrays in order with the member each one
// fills. The loaders obtain the bytes, check the record's framing and length, and then walk the
// layout with a moving pointer. Integer arrays stay views into the file bytes and share ownership
// of them, while texts are copied out. The first write to a viewed array copies it into memory, so
// code that just reads should go through a const reference. The tables must be shaped or loaded
// before inter_replace is called.
SpaceTables spacetab;
WyckoffTables wyckofftab;

void IntArray::shape(const std::vector<int>& d)
{
    // Unused trailing extents stay 1, so the default index 1 fits them and adds nothing to the
    // offset. d may hold at most five extents.
    dims = {{1, 1, 1, 1, 1}};
    size_t n = 1, i = 0;
    for (int x : d) {
        dims[i++] = x;
        n *= static_cast<size_t>(x);
    }
    v.assign(n, 0);
    count_ = static_cast<int>(n);
    raw_ = nullptr;
    width_ = 0;
    // Gives up this array's share of a file it viewed before; the bytes go once no other owner is
    // left.
    keep_.reset();
}

void IntArray::view(const std::vector<int>& d, const uint8_t* bytes, int width, std::shared_ptr<const void> keep)
{
    dims = {{1, 1, 1, 1, 1}};
    size_t n = 1, i = 0;
    for (int x : d) {
        dims[i++] = x;
        n *= static_cast<size_t>(x);
    }
    // raw_at treats each width other than 1 and 2 as four bytes, so a wrong width has to stop
    // here.
    if (width != 1 && width != 2 && width != 4) bomb();
    // Swapping with an empty vector releases the old storage, which clear() would not be bound to
    // do.
    std::vector<int32_t>().swap(v);
    count_ = static_cast<int>(n);
    raw_ = bytes;
    width_ = width;
    keep_ = std::move(keep);
}

// Converts 1-based indices to a position with the first index running fastest. With dims (3,3,72),
// index (2,3,1) gives 1*1 + 2*3 + 0*9 = 7.
size_t IntArray::offset(int i, int j, int k, int l, int m) const
{
    const int idx[5] = {i, j, k, l, m};
    size_t off = 0, stride = 1;
    for (int n = 0; n < 5; ++n) {
        if (idx[n] < 1 || idx[n] > dims[n]) bomb();
        off += static_cast<size_t>(idx[n] - 1) * stride;
        stride *= static_cast<size_t>(dims[n]);
    }
    // Catches what the dims check cannot: an array never shaped or viewed has dims of 1 but a
    // count of 0, so index 1 passes the loop and stops here. It also guards against v being
    // shorter than count_, v being a public member.
    if (off >= static_cast<size_t>(count_) || (!raw_ && off >= v.size())) bomb();
    return off;
}

// Builds the value from single bytes because arrays are packed without padding. In the Wyckoff
// record, for instance, the 16-bit first_element_list starts at payload byte 464711, an odd
// position. The casts through int8_t and int16_t carry the sign into the 32-bit result.
int32_t IntArray::raw_at(size_t off) const
{
    const uint8_t* q = raw_ + off * static_cast<size_t>(width_);
    switch (width_) {
    case 1:
        return static_cast<int8_t>(q[0]);
    case 2:
        return static_cast<int16_t>(static_cast<uint16_t>(q[0] | (q[1] << 8)));
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
                                    static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[3]) << 24);
    }
}

// Copies an array read in place into v, so that it can be written.
void IntArray::own()
{
    // The values are read while raw_, width_ and keep_ are still set; dropping keep_ earlier could
    // release the bytes being copied. The whole array is copied, even for a write to one element.
    std::vector<int32_t> w(static_cast<size_t>(count_));
    for (size_t n = 0; n < w.size(); ++n) w[n] = raw_at(n);
    v.swap(w);
    raw_ = nullptr;
    width_ = 0;
    keep_.reset();
}

// Overload resolution picks this for any non-const array, even when the caller just reads, and
// that is enough to trigger the copy. The returned reference is good until the array is shaped or
// viewed again.
int32_t& IntArray::operator()(int i, int j, int k, int l, int m)
{
    const size_t off = offset(i, j, k, l, m);
    if (raw_) own();
    return v[off];
}

int32_t IntArray::operator()(int i, int j, int k, int l, int m) const
{
    // The offset means the same in the file and in v, so a value reads alike before and after the
    // copy.
    const size_t off = offset(i, j, k, l, m);
    return raw_ ? raw_at(off) : v[off];
}

// Takes at most two extents; entries start out blank, not zero.
void TextArray::shape(int w, const std::vector<int>& d)
{
    width = w;
    dims = {{1, 1}};
    size_t n = 1, i = 0;
    for (int x : d) {
        dims[i++] = x;
        n *= static_cast<size_t>(x);
    }
    v.assign(n * static_cast<size_t>(w), ' ');
}

std::string TextArray::operator()(int i, int j) const
{
    if (i < 1 || i > dims[0] || j < 1 || j > dims[1]) bomb();
    // For the 2 by 8 array of six-character names, entry (2,3) is number 1 + 2*2 = 5, which takes
    // characters 30 to 35.
    const size_t entry = static_cast<size_t>(i - 1) + static_cast<size_t>(j - 1) * dims[0];
    return v.substr(entry * width, width);
}

namespace {

// One array of a record, in file order: its element kind and shape, and where it goes (none: read over).
enum Kind { I8, I16, I32, CHR };
// An entry with both pointers null still takes up its bytes, so it must keep its place and size in
// the layout.
struct Entry {
    Kind kind;
    int width;                  // bytes per element (text length for CHR)
    std::vector<int> dims;
    IntArray* ints;
    TextArray* text;
};

int entry_count(const Entry& e)
{
    int n = 1;
    for (int d : e.dims) n *= d;
    return n;
}

int entry_bytes(const Entry& e) { return entry_count(e) * e.width; }

// The order is the file's order, and an array's position is the sum of the sizes before it:
// point_op_matrix takes 3*3*72*4 = 2592 bytes, so lattice_frame_matrix starts at byte 2592.
// Changing, adding or dropping a row shifts each array after it. The rows point into s, which must
// outlive the layout.
std::vector<Entry> space_layout(SpaceTables& s)
{
    return {
        {I32, 4, {3, 3, 72}, &s.point_op_matrix, nullptr},
        {I32, 4, {3, 3, 4, 14}, &s.lattice_frame_matrix, nullptr},
        {I32, 4, {540}, nullptr, nullptr},
        {I32, 4, {504}, nullptr, nullptr},
        {I32, 4, {72}, &s.point_op_type, nullptr},
        {I32, 4, {32}, &s.point_group_type_sum, nullptr},
        {I32, 4, {4140}, nullptr, nullptr},
        {I32, 4, {504}, nullptr, nullptr},
        {I32, 4, {4, 4, 2, 230, 8}, &s.setting_pair, nullptr},
        {I32, 4, {4, 4, 2, 800}, &s.setting_inter_pair, nullptr},
        {I32, 4, {72}, &s.point_op_code_c, nullptr},
        {I32, 4, {72}, &s.point_op_code_rhombohedral, nullptr},
        {I32, 4, {72, 14, 4}, &s.point_op_code_named, nullptr},
        {I32, 4, {72}, nullptr, nullptr},
        {I16, 2, {230}, nullptr, nullptr},
        {I16, 2, {800}, &s.setting_group, nullptr},
        {I16, 2, {230}, &s.current_setting, nullptr},
        {I16, 2, {1}, &s.setting_count, nullptr},
        {I16, 2, {230}, &s.first_operation, nullptr},
        {I16, 2, {230, 5}, &s.first_generator, nullptr},
        {I16, 2, {800}, &s.setting_first_generator, nullptr},
        {I8, 1, {230}, &s.group_point_group, nullptr},
        {I8, 1, {230}, &s.group_lattice, nullptr},
        {I8, 1, {5, 7000}, &s.operation_record, nullptr},
        {I8, 1, {800}, &s.setting_flag, nullptr},
        {I8, 1, {800}, &s.setting_origin_choice, nullptr},
        {I8, 1, {800}, &s.setting_cell_choice, nullptr},
        {I8, 1, {72, 72}, &s.point_op_product, nullptr},
        {I8, 1, {72}, nullptr, nullptr},
        {I8, 1, {32}, &s.point_group_order, nullptr},
        {I8, 1, {160}, nullptr, nullptr},
        {I8, 1, {32}, &s.point_group_generator_count, nullptr},
        {I8, 1, {14}, nullptr, nullptr},
        {I8, 1, {14}, nullptr, nullptr},
        {I8, 1, {448}, nullptr, nullptr},
        {I8, 1, {2, 14}, &s.lattice_frame_scale, nullptr},
        {I8, 1, {30}, nullptr, nullptr},
        {I8, 1, {28}, nullptr, nullptr},
        {I8, 1, {230}, nullptr, nullptr},
        {I8, 1, {28}, nullptr, nullptr},
        {CHR, 6, {72}, nullptr, nullptr},
        {CHR, 4, {32}, nullptr, nullptr},
        {CHR, 2, {14}, nullptr, &s.lattice_label},
        {CHR, 1, {112}, nullptr, nullptr},
        {CHR, 8, {230}, nullptr, &s.group_symbol},
        {CHR, 3, {14}, nullptr, nullptr},
        {CHR, 10, {800}, nullptr, &s.setting_symbol},
        {CHR, 19, {800}, nullptr, nullptr},
        {CHR, 1, {800}, nullptr, &s.setting_axes},
        {CHR, 5, {32}, nullptr, nullptr},
        {CHR, 10, {230}, nullptr, nullptr},
        {CHR, 10, {230}, nullptr, nullptr},
        {CHR, 3, {72}, nullptr, nullptr},
        {CHR, 8, {72}, nullptr, nullptr},
        {CHR, 8, {72}, nullptr, nullptr},
        {CHR, 6, {2, 8}, nullptr, &s.setting_pair_name},
        {CHR, 6, {4}, nullptr, &s.named_frame_name},
        {CHR, 6, {5}, nullptr, &s.generator_frame_name},
        {I16, 2, {800}, &s.setting_first_wyckoff, nullptr},
        {I8, 1, {16, 5400}, &s.setting_wyckoff_record, nullptr},
        {CHR, 6, {800}, nullptr, &s.setting_axes_label},
        {I8, 1, {32}, nullptr, nullptr},
        {I8, 1, {32}, nullptr, nullptr},
        {I8, 1, {256}, nullptr, nullptr},
    };
}

// Follows the same rule as space_layout: unused arrays are listed for their size, and the rows
// point into w.
std::vector<Entry> wyckoff_layout(WyckoffTables& w)
{
    return {
        {I32, 4, {4777}, nullptr, nullptr},
        {I32, 4, {44000}, nullptr, nullptr},
        {I16, 2, {230}, &w.first_wyckoff, nullptr},
        {I16, 2, {32}, nullptr, nullptr},
        {I16, 2, {2163}, nullptr, nullptr},
        {I16, 2, {61000}, nullptr, nullptr},
        {I16, 2, {384}, nullptr, nullptr},
        {I8, 1, {230}, &w.wyckoff_count, nullptr},
        {I8, 1, {16, 1731}, &w.wyckoff_record, nullptr},
        {I8, 1, {1731}, &w.wyckoff_site_point_group, nullptr},
        {I8, 1, {48, 152}, &w.point_group_element_list, nullptr},
        {I8, 1, {32}, nullptr, nullptr},
        {I8, 1, {44000}, nullptr, nullptr},
        {I8, 1, {61000}, nullptr, nullptr},
        {I16, 2, {32}, &w.first_element_list, nullptr},
        {I8, 1, {32}, &w.element_list_count, nullptr},
        {I8, 1, {192}, nullptr, nullptr},
        {I8, 1, {2736}, nullptr, nullptr},
        {CHR, 5, {1731}, nullptr, nullptr},
        {CHR, 4, {384}, nullptr, nullptr},
    };
}

// Counts unused arrays too, since the result is the shortest payload that fill_layout can walk
// without running past the end.
int layout_bytes(const std::vector<Entry>& layout)
{
    int n = 0;
    for (const Entry& e : layout) n += entry_bytes(e);
    return n;
}

void shape_layout(const std::vector<Entry>& layout)
{
    for (const Entry& e : layout) {
        if (e.ints) e.ints->shape(e.dims);
        if (e.text) e.text->shape(e.width, e.dims);
    }
}

// Little-endian two's-complement integer of `n` bytes at p, read byte by byte (the data is unaligned).
int32_t read_le(const uint8_t* p, int n)
{
    uint32_t u = 0;
    for (int i = 0; i < n; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    // Extends the sign of a value shorter than four bytes. For the bytes FE FF, u is 0xFFFE and
    // sign is 0x8000; setting the bits above the low 16 gives 0xFFFFFFFE, which is -2.
    if (n < 4) {
        const uint32_t sign = 1u << (8 * n - 1);
        if (u & sign) u |= ~((sign << 1) - 1);
    }
    return static_cast<int32_t>(u);
}

// Points every integer array of the layout at its values in the payload at p (read in place, the file
// kept by `keep`) and copies the texts.
void fill_layout(const std::vector<Entry>& layout, const uint8_t* p, const std::shared_ptr<const void>& keep)
{
    // There is no bounds check here: read_record must already have found the payload at least
    // layout_bytes long.
    for (const Entry& e : layout) {
        const int count = entry_count(e);
        if (e.ints) e.ints->view(e.dims, p, e.width, keep);
        if (e.text) {
            e.text->shape(e.width, e.dims);
            e.text->v.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(count) * e.width);
        }
        // Advances for unused entries as well, or the arrays after them would read from the wrong
        // place.
        p += entry_bytes(e);
    }
}

// The bytes of a table file: mapped when the system allows, else read in one read.
class FileBytes {
public:
    FileBytes() = default;
    // A copy would hold the same mapping and unmap it a second time.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes()
    {
        // Only a mapping needs this; a file that was read instead sits in buf_, which frees
        // itself.
        if (map_) munmap(map_, size_);
    }
    // cannot_open when the file does not open; bad_record with why when it cannot be read.
    TableLoad load(const std::string& path, std::string& why)
    {
        // Without blocking: a named pipe in the table's place is refused below, not waited on.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return TableLoad::cannot_open;
        struct stat st;
        TableLoad r = TableLoad::ok;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = "the file cannot be read";
            // Falls through to the close below instead of returning, so the descriptor is not
            // leaked.
            r = TableLoad::bad_record;
        } else if (st.st_size > 0) {
            // An empty file skips this branch, as mmap refuses a length of zero. It loads as ok
            // with size 0, and read_record then reports it as too short.
            size_ = static_cast<size_t>(st.st_size);
            void* m = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (m != MAP_FAILED) {
                map_ = m;
                data_ = static_cast<const uint8_t*>(m);
            } else {
                buf_.reset(new uint8_t[size_]);
                size_t got = 0;
                while (got < size_) {
                    const ssize_t n = read(fd, buf_.get() + got, size_ - got);
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0) {
                        why = "the file cannot be read";
                        r = TableLoad::bad_record;
                        break;
                    }
                    // The file ended before the size fstat gave.
                    if (n == 0) break;
                    got += static_cast<size_t>(n);
                }
                // Keeps the number of bytes that really arrived, so that read_record checks
                // lengths against them and not against the unfilled rest of the buffer.
                size_ = got;
                data_ = buf_.get();
            }
        }
        // A mapping stays valid after its descriptor is closed.
        close(fd);
        return r;
    }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void* map_ = nullptr;
    std::unique_ptr<uint8_t[]> buf_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Checks the one record of a sequential binary file: 4-byte length, payload, the same length again.
// On ok, payload points at the record's bytes in the file.
TableLoad read_record(const FileBytes& file, size_t need, const uint8_t*& payload, std::string& why)
{
    const uint8_t* bytes = file.data();
    const size_t size = file.size();
    if (size < 4) {
        why = "the file is too short to hold a record";
        return TableLoad::bad_record;
    }
    const uint32_t len = static_cast<uint32_t>(read_le(bytes, 4));
    // The sum is taken in 64 bits: a length of 0xFFFFFFFF plus 8 would wrap to 7 in 32 bits and
    // pass. The 8 stands for the two length fields, so a payload of 100 bytes needs a file of at
    // least 108.
    if (static_cast<uint64_t>(len) + 8 > size) {
        why = "the record is cut short (" + std::to_string(size - 4) + " bytes follow a length of " +
              std::to_string(len) + ")";
        return TableLoad::bad_record;
    }
    // Must come after the size check, which ensures that these four bytes lie inside the file.
    if (static_cast<uint32_t>(read_le(bytes + 4 + len, 4)) != len) {
        why = "the lengths before and after the record differ";
        return TableLoad::bad_record;
    }
    // A longer record is accepted, and the bytes past the layout are not read.
    if (len < need) {
        why = "the record holds " + std::to_string(len) + " bytes, the tables need " + std::to_string(need);
        return TableLoad::bad_record;
    }
    payload = bytes + 4;
    return TableLoad::ok;
}

} // namespace

// These equal the sums of the entry sizes in space_layout and wyckoff_layout. The loaders work
// from layout_bytes instead, so a change to a layout has to be carried over here by hand.
const int space_payload_bytes = 559710;
const int wyckoff_payload_bytes = 477926;

void shape_tables(SpaceTables& s, WyckoffTables& w)
{
    shape_layout(space_layout(s));
    shape_layout(wyckoff_layout(w));
}

// A file that fails to load or to frame leaves s untouched. The setting count can be read only
// once the arrays are filled, so a bad count returns bad_record with s already pointing at the new
// file.
TableLoad load_space_file(const std::string& path, SpaceTables& s, std::string& why)
{
    const std::vector<Entry> layout = space_layout(s);
    const auto file = std::make_shared<FileBytes>();
    TableLoad r = file->load(path, why);
    if (r != TableLoad::ok) return r;
    const uint8_t* payload = nullptr;
    r = read_record(*file, static_cast<size_t>(layout_bytes(layout)), payload, why);
    if (r != TableLoad::ok) return r;
    // Each viewed array takes a share of file, which is what keeps the bytes alive after this
    // function returns.
    fill_layout(layout, payload, file);
    // The keyword lines walk settings 1..K; a count past the arrays would make every keyword fail.
    const int k = static_cast<const SpaceTables&>(s).setting_count(1);
    if (k < 0 || k > s.setting_group.size()) {
        why = "the setting count " + std::to_string(k) + " lies outside 0.." + std::to_string(s.setting_group.size());
        return TableLoad::bad_record;
    }
    return TableLoad::ok;
}

TableLoad load_wyckoff_file(const std::string& path, WyckoffTables& w, std::string& why)
{
    const std::vector<Entry> layout = wyckoff_layout(w);
    const auto file = std::make_shared<FileBytes>();
    TableLoad r = file->load(path, why);
    if (r != TableLoad::ok) return r;
    const uint8_t* payload = nullptr;
    r = read_record(*file, static_cast<size_t>(layout_bytes(layout)), payload, why);
    if (r != TableLoad::ok) return r;
    // Unlike the space file, no value is checked after this, so ok vouches for the framing and the
    // length, not for the contents.
    fill_layout(layout, payload, file);
    return TableLoad::ok;
}

// Overwrites the group's entries with those of setting k. The per-setting source arrays are not
// changed, so another setting of the group can be made current later by a call with its number. An
// index outside the arrays stops the run.
void inter_replace(int k)
{
    SpaceTables& s = spacetab;
    WyckoffTables& w = wyckofftab;
    // Reads go through the read-only view, so only the arrays written are copied out of the file.
    const SpaceTables& cs = spacetab;
    const WyckoffTables& cw = wyckofftab;
    const int g = cs.setting_group(k);
    s.current_setting(g) = k;
    s.first_generator(g, 2) = cs.setting_first_generator(k);
    for (int f = 1; f <= 2; ++f)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) s.setting_pair(i, j, f, g, 1) = cs.setting_inter_pair(i, j, f, k);
    // The group's own count is used for setting k as well, so a setting must hold as many records
    // as its group. Record i goes from i - 1 places after the setting's first record to i - 1
    // places after the group's first: if the group starts at 10, its third record is 12.
    for (int i = 1; i <= cw.wyckoff_count(g); ++i)
        for (int b = 1; b <= 16; ++b)
            w.wyckoff_record(b, cw.first_wyckoff(g) + i - 1) =
                cs.setting_wyckoff_record(b, cs.setting_first_wyckoff(k) + i - 1);
}
