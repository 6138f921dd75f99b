// Whether a cell has the metric a group needs: every rotation of the group keeps each length
// and angle of the cell (R^T G R = G for the cell's metric G), to the precision files give
// cells in. A cell that lacks it (beta 90.19 under the operations of P n m a) holds another
// crystal than the group's: reflections the group makes equivalent lie apart in it.
#ifndef VELDRIX_SYMMETRY_CELLMETRIC_H
#define VELDRIX_SYMMETRY_CELLMETRIC_H

#include <string>

class OpSet;

// Tolerances of the comparison, those the engine checks a symbol's group against its cell
// with: edges the group makes equal to a part in ten thousand of the longest edge, angles to
// 1e-4 radians (0.0057 degrees). Cells are given to four or five figures, and the angles of a
// system above the triclinic exactly.
const double CELLEDGETOL = 1e-4;
const double CELLANGLETOL = 1e-4 * 180.0 / 3.14159265358979323846;

// The cell nearest to cell (edges, angles in degrees) that the rotations of ops keep, the
// metric averaged over them, into need; false when ops holds no rotation or gives no cell.
bool groupcell(const double cell[6], const OpSet& ops, double need[6]);

// Where cell lacks the metric of ops beyond the tolerances, what is wrong ("beta = 90.19
// where the group needs beta = 90", "a = 5, b = 5.01 where the group needs a = b"); empty
// where it has it (or nothing can be said). The largest deviations go to worstedge (edges the
// group makes equal, apart as a fraction of the longest edge) and worstangle (degrees).
std::string cellmisfit(const double cell[6], const OpSet& ops, double* worstedge = nullptr,
                       double* worstangle = nullptr);

#endif
