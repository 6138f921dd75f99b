// Re-indexing of a reflection file by the conversion matrix: the h, k and l columns of every
// line become h' = M h, scaled to the smallest integers when the result is fractional.
#ifndef VELDRIX_STRUCTURE_HKLREINDEX_H
#define VELDRIX_STRUCTURE_HKLREINDEX_H

#include <cstdio>
#include <string>

// New integer indices of (h, k, l) under the row-major matrix m; (0, 0, 0) when no integer
// triple within 500 is reached.
void reindex(const double* m, const double* hkl, int* out);

// One line of the file (without its line ending) as it is written: re-indexed when it has the
// three columns cols (1-based) and they hold numbers, else the line without trailing blanks.
// The result carries no line ending. True when the line was re-indexed.
bool reindexline(const char* line, const double* m, const int* cols, std::string& out);

// Re-indexes every line of in into out with bc.xmat and bc.hklcol; returns the lines re-indexed.
int reindexhkl(FILE* in, FILE* out);

// The same between two files, with the messages of a file that cannot be opened. False when
// nothing was written.
bool reindexhklfiles(const char* inpath, const char* outpath);

// The program's file selector: mode 0 open, 1 save; title, extension, type name; the chosen
// path into out (256 bytes). 1 when a file was chosen.
using HklFileChooser = int (*)(int mode, char* title, char* ext, char* typeName, char* out);

// The transformation dialog's HKL command after its fields are stored: asks for the input
// file and opens it, then asks for the output file and opens it, and re-indexes. False when a
// choice was cancelled or a file could not be opened (after its message).
bool dohklreindex(HklFileChooser choose);

#endif
