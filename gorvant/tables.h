// The two table files of gorvant (data_space.bin, data_wyckoff.bin): their arrays in memory, the loader and inter_replace.
#ifndef GORVANT_TABLES_H
#define GORVANT_TABLES_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An integer array of the tables, widened to 32 bits, indexed from 1 with the first index varying fastest.
// Every access is range-checked: an index outside the array stops the run (bomb), it never reads past the data.
// A loaded array reads its values in place from the table file's bytes (kept mapped while any array uses
// them), so a run pays only for the entries it reads; the first write through the non-const accessor copies
// the array into v, widened, and from then on v holds it.
struct IntArray {
    std::array<int, 5> dims{{1, 1, 1, 1, 1}};
    std::vector<int32_t> v;

    void shape(const std::vector<int>& d);
    // Reads the array in place: `count` little-endian two's-complement values of `width` bytes (1, 2 or 4)
    // at `bytes`, which `keep` holds alive.
    void view(const std::vector<int>& d, const uint8_t* bytes, int width, std::shared_ptr<const void> keep);
    int size() const { return count_; }
    int32_t& operator()(int i, int j = 1, int k = 1, int l = 1, int m = 1);
    int32_t operator()(int i, int j = 1, int k = 1, int l = 1, int m = 1) const;

private:
    size_t offset(int i, int j, int k, int l, int m) const;
    int32_t raw_at(size_t off) const;
    void own();

    int count_ = 0;
    const uint8_t* raw_ = nullptr; // the values in the file, while the array is read in place
    int width_ = 0;
    std::shared_ptr<const void> keep_;
};

// A character*width array of the tables (blank-padded texts), indexed like IntArray.
struct TextArray {
    int width = 1;
    std::array<int, 2> dims{{1, 1}};
    std::string v;

    void shape(int w, const std::vector<int>& d);
    int size() const { return dims[0] * dims[1]; }
    // The stored text of the entry, all `width` characters, trailing blanks included.
    std::string operator()(int i, int j = 1) const;
};

// Arrays of data_space.bin that the program uses, under their names.
struct SpaceTables {
    IntArray point_op_matrix;            // (3,3,72)
    IntArray lattice_frame_matrix;       // (3,3,4,14)
    IntArray point_op_type;              // (72)
    IntArray point_group_type_sum;       // (32)
    IntArray setting_pair;               // (4,4,2,230,8)
    IntArray setting_inter_pair;         // (4,4,2,800)
    IntArray point_op_code_c;            // (72)
    IntArray point_op_code_rhombohedral; // (72)
    IntArray point_op_code_named;        // (72,14,4)
    IntArray setting_group;              // (800)
    IntArray current_setting;            // (230)
    IntArray setting_count;              // scalar
    IntArray first_operation;            // (230)
    IntArray first_generator;            // (230,5)
    IntArray setting_first_generator;    // (800)
    IntArray group_point_group;          // (230)
    IntArray group_lattice;              // (230)
    IntArray operation_record;           // (5,7000)
    IntArray setting_flag;               // (800)
    IntArray setting_origin_choice;      // (800)
    IntArray setting_cell_choice;        // (800)
    IntArray point_op_product;           // (72,72)
    IntArray point_group_order;          // (32)
    IntArray point_group_generator_count;// (32)
    IntArray lattice_frame_scale;        // (2,14)
    TextArray lattice_label;             // char*2 (14)
    TextArray group_symbol;              // char*8 (230)
    TextArray setting_symbol;            // char*10 (800)
    TextArray setting_axes;              // char*1 (800)
    TextArray setting_pair_name;         // char*6 (2,8)
    TextArray named_frame_name;          // char*6 (4)
    TextArray generator_frame_name;      // char*6 (5)
    IntArray setting_first_wyckoff;      // (800)
    IntArray setting_wyckoff_record;     // (16,5400)
    TextArray setting_axes_label;        // char*6 (800)
};

// Arrays of data_wyckoff.bin that the program uses.
struct WyckoffTables {
    IntArray first_wyckoff;              // (230)
    IntArray wyckoff_count;              // (230)
    IntArray wyckoff_record;             // (16,1731)
    IntArray wyckoff_site_point_group;   // (1731)
    IntArray point_group_element_list;   // (48,152)
    IntArray first_element_list;         // (32)
    IntArray element_list_count;         // (32)
};

// The tables of the run, loaded once at start-up and changed only by inter_replace.
extern SpaceTables spacetab;
extern WyckoffTables wyckofftab;

// Payload sizes of the two records in bytes.
extern const int space_payload_bytes;
extern const int wyckoff_payload_bytes;

// Shapes every array of both blocks (all values zero): what the loader fills and what tests build on.
void shape_tables(SpaceTables& s, WyckoffTables& w);

enum class TableLoad { ok, cannot_open, bad_record };

// Reads the one framed record of a table file into the arrays, in file order.
// On bad_record, `why` says what is wrong with the file.
TableLoad load_space_file(const std::string& path, SpaceTables& s, std::string& why);
TableLoad load_wyckoff_file(const std::string& path, WyckoffTables& w, std::string& why);

// Makes setting k (1..setting_count) the current setting of its group.
void inter_replace(int k);

#endif
