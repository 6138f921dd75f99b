// The symmetry search of gorvant: from the deck's structure to space group, cell, origin and Wyckoff positions.
#ifndef GORVANT_SEARCH_H
#define GORVANT_SEARCH_H

#include "deck.h"

#include <array>
#include <vector>

// What the search hands back to the driver.
struct SearchResult {
    int group = 0;                      // space-group number, 0 when nothing was found
    double cell[6] = {0, 0, 0, 0, 0, 0}; // a, b, c, alpha, beta, gamma of the result's conventional cell
    int norbits = 0;
    std::vector<int> iwyid;             // Wyckoff position index per orbit
    std::vector<int> iwytype;           // atom type per orbit
    std::vector<double> xyz;            // three free-parameter values per orbit
    int lattice_points = 0;             // lattice points per unit cell
};

// Runs the search on the deck (its atom count becomes the count per primitive cell) and writes the result
// block. Returns the error code: 0 success, 11 two atoms at one position.
int find_symmetry(Deck& deck, SearchResult& result);

// 3 x 3 matrices of the search are stored column by column.
using Mat3 = std::array<double, 9>;
using Vec3 = std::array<double, 3>;

// Folds the Cartesian point x into the cell X (P = CART_TO_X, Q = X_TO_CART): each X coordinate into
// [-1e-6, 1 - 1e-6).
Vec3 unitcell(const Mat3& p, const Mat3& q, const Vec3& x);
// Folds the Cartesian difference x into the cell centred at the origin: each X coordinate into (-0.5, 0.5].
Vec3 near_origin(const Mat3& p, const Mat3& q, const Vec3& x);
// Each component into [0, 1) up to 1e-12.
void zero_to_one(Vec3& x);

#endif
