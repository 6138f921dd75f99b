// Operator text such as "X,1/2+Y,-Z" to a Seitz matrix and back, and fractions as text.
#ifndef VELDRIX_SYMMETRY_SYMXYZ_H
#define VELDRIX_SYMMETRY_SYMXYZ_H

#include "symmetry/sgtypes.h"

#include <cstddef>

// Parses three components separated by ',' or ';' into m (rotation rows and translations in
// twelfths, reduced into 0 to 11). Returns 0, or -1 when the text is no operator or a
// translation lies more than 0.12 twelfths off a twelfth.
int ParseSymXYZ(const char* text, T_RTMx* m);

// The reduced fraction num/den as "n" or "n/d" in buf (size bytes), or in a static buffer of
// 40 characters when buf is null. Null with an engine error when the text does not fit.
const char* FormatFraction(int num, int den, char* buf, size_t size);

// The operator text of m with upper-case letters ("-X,1/2+Y,-Z") in a static buffer of 80
// characters, or null with an engine error when it does not fit.
const char* RTMx2XYZ(const T_RTMx* m);

#endif
