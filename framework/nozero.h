// Numbers formatted without a negative zero: printf writes a negative value that rounds to zero
// at its precision ("%f" of -1e-9, a transformed U12 of 0) as "-0.000000", which reads back
// as 0 but tells the reader of the file a sign the value has not. The files the program writes
// format their numbers through these, which write such a value as the zero it prints as.
#ifndef VELDRIX_FRAMEWORK_NOZERO_H
#define VELDRIX_FRAMEWORK_NOZERO_H

#include <cstdarg>
#include <cstddef>
#include <string>

// Whether text (one number as printf or to_chars wrote it) is a zero with a minus sign: a '-'
// and no digit 1 to 9 (an exponent of a zero is "+00"). Not for "-inf" or "-nan", which have
// no digits either: callers ask only of finite values.
bool negativezero(const char* text, size_t n);

// What vsnprintf(format, ap) writes, but each floating conversion of a finite value that prints
// as a negative zero written as printf writes 0.0 in the same conversion (its width and flags
// kept: "%8.5f" gives " 0.00000", "%-11g" "0" and its blanks).
std::string vformatnum(const char* format, va_list ap);
std::string formatnum(const char* format, ...) __attribute__((format(printf, 1, 2)));

// snprintf with the same rule: into text (size bytes, cut to fit and terminated when size is
// not 0); returns the length of the whole text.
int snprintfnum(char* text, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

#endif
