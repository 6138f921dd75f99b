// Program constants and tables that geninit puts into the program-wide state at start-up:
// tolerances, the degree factor, the import-format names and extensions, the element table.
#ifndef VELDRIX_FRAMEWORK_PROGCONST_H
#define VELDRIX_FRAMEWORK_PROGCONST_H

constexpr double TOLPOS = 0.0005;                 // fractional-coordinate tolerance
constexpr double DEGRAD = 0.017453292519943295;   // degrees to radians: pi/180 to the double's precision
// The factor the vlx file's radians were computed with, pi rounded to 3.1415927 over 180: used
// only to read and write the file's angles (framework/angles.h), never to compute.
constexpr double VLXDEGRAD = 0.01745329277777778;

enum { NELEM = 99 };

// Import-format display names and default extensions by format number.
extern const char* const impnametab[26];
extern const char* const impexttab[26];

// Element symbols by atomic number - 1: H to Bk (1-97), then T (98) and D (99).
// One-letter symbols carry a leading blank.
extern const char elemtab[NELEM][3];

// Sets tolpos, degrad, beep, the import-format tables and the text-window font record of wxgen.
void geninit();

#endif
