// Naming the space group of a structure's operations: the first table group that matches after an integer
// change of basis of determinant +1 and a shift of origin.
#ifndef GORVANT_SPACEGROUP_H
#define GORVANT_SPACEGROUP_H

#include "operation.h"
#include "rational.h"

#include <vector>

struct SpaceGroupMatch {
    int group = 0;        // 0 when no table group fits
    IMat3 basis;          // S: R_structure = S R_table S^-1
    RatVec origin{{0, 0, 0, 1}}; // S p: the table setting's origin in the lattice basis
};

// records: the structure's operations in its primitive lattice basis (closed under products);
// rotations: the integer matrix of each in that basis.
SpaceGroupMatch id_spacegroup(const std::vector<OpRecord>& records, const std::vector<IMat3>& rotations);

#endif
