// Wyckoff positions of gorvant's tables: orbits, site-symmetry groups and their cosets, and the position
// and free parameters of a given point. Everything is in the group's frame "pml".
#ifndef GORVANT_WYCKOFF_H
#define GORVANT_WYCKOFF_H

#include "operation.h"

#include <array>
#include <string>
#include <vector>

// Wyckoff record w (1..wyckoff_count) of group g as stored for its current setting.
WyckoffRec wyckoff_table_record(int g, int w);

// The site-symmetry group of the record's point (record index: its place in wyckoff_record), ordered by the
// first element list of its point group that holds it, converted from "pml" to the frame.
std::vector<OpRecord> wyc_pg_elements(int g, const std::string& frame, int record_index, const WyckoffRec& rec);

// Coset representatives of the site group among the group's operation records.
std::vector<OpRecord> wyc_pg_cosets(int g, const std::vector<OpRecord>& elements);

// The orbit of Wyckoff position w of group g, one record per member (the table record first); positions
// are not folded into the cell.
std::vector<WyckoffRec> get_wyckoff_all(int g, int w);

struct WyckoffMatch {
    int position = 0;                 // 1 .. wyckoff_count
    std::array<double, 3> u{{0, 0, 0}}; // free-parameter values, each in -0.5 .. 0.5
};
// Orbits already expanded, by position index, for many look-ups in one group (the tables must not change
// while it is in use).
struct WyckoffOrbitCache {
    int group = 0;
    std::vector<std::vector<WyckoffRec>> orbits; // index w - 1; empty when not expanded yet
};
// The first Wyckoff position of g that holds the point x ("pml" coordinates); none stops the run.
WyckoffMatch id_wyckoff2d(int g, const std::array<double, 3>& x, WyckoffOrbitCache* cache = nullptr);

// The record's point for the parameter values u.
std::array<double, 3> dget_wyc_xyz(const std::array<double, 3>& u, const WyckoffRec& rec);

#endif
