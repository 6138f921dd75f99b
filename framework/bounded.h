// Bounded copies into the fixed-size text fields of the program's records.
// Every copy into a char buffer goes through these, so no text is ever stored past its field.
#ifndef VELDRIX_FRAMEWORK_BOUNDED_H
#define VELDRIX_FRAMEWORK_BOUNDED_H

#include <cstddef>
#include <string>

// Copies src into dst (size bytes including the terminating zero), cutting what does not fit,
// at a character boundary of UTF-8 text. Returns the length of the stored text. A null src
// stores the empty text.
size_t copystr(char* dst, size_t size, const char* src);

// Copies at most len bytes of src (fewer at a terminator) into dst as copystr does, cutting at
// a character boundary of UTF-8 text where the field is full. For a text that is not terminated
// where it ends (a value inside a line); src[len] is never read.
size_t copyspan(char* dst, size_t size, const char* src, size_t len);

// The first n bytes of text, fewer where the cut would fall inside a UTF-8 character (the
// rule of copystr), for a text cut to a width before it is stored.
std::string cutspan(const std::string& text, size_t n);

// Appends src to the text in dst, cutting what does not fit. Returns the new length.
size_t appendstr(char* dst, size_t size, const char* src);

template <size_t N>
inline size_t copystr(char (&dst)[N], const char* src) { return copystr(dst, N, src); }

template <size_t N>
inline size_t appendstr(char (&dst)[N], const char* src) { return appendstr(dst, N, src); }

#endif
