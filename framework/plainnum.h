// Plain decimal numbers read without the general scanner: the readers of large files parse
// their coordinate columns with it and leave anything unusual to their scanners.
#ifndef VELDRIX_FRAMEWORK_PLAINNUM_H
#define VELDRIX_FRAMEWORK_PLAINNUM_H

#include <cstddef>

// The n characters at w when they are a plain decimal number (an optional sign, digits with an
// optional point, an optional exponent) that converts to a finite double: its value in v,
// correctly rounded as strtod gives it. False for anything else (hexadecimal, inf, nan, out of
// range, trailing characters); v is then unchanged.
bool plainreal(const char* w, size_t n, double& v);

#endif
