// Fast number formatting for long listings: the same characters as printf's "%*.*f" and
// "%*d", without the cost of a format string per number.
#ifndef VELDRIX_FRAMEWORK_FIXFMT_H
#define VELDRIX_FRAMEWORK_FIXFMT_H

#include <cstddef>

// Writes x as printf("%*.*f", width, prec, x) would (prec 0 to 9), terminated, into out of
// size bytes, cut to fit; returns the length printf would give. Exact: the value is rounded
// from its binary form, halfway cases to even, as the C library does.
int fmtfixed(char* out, size_t size, double x, int width, int prec);

// Writes v as printf("%*d", width, v) would; returns the length printf would give.
int fmtint(char* out, size_t size, long v, int width);

#endif
