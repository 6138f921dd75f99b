// Re-indexing of a reflection file by the conversion matrix: the h, k and l columns of every
// line become h' = M h, scaled to the smallest integers when the result is fractional.
#ifndef VELDRIX_STRUCTURE_HKLREINDEX_H
#define VELDRIX_STRUCTURE_HKLREINDEX_H

#include <cstdio>
#include <string>

// New integer indices of (h, k, l) under the row-major matrix m: h' = m h, and while some
// index is not within 0.01 of an integer, all three scaled by 1 / (its distance from the
// nearest integer); each index is then its nearest integer (30.99999998 is 31). False, out
// (0, 0, 0), when no integer triple within 500 is reached: the reflection has no integer index
// in the new cell.
bool reindex(const double* m, const double* hkl, int* out);

// What reindexline did with a line.
enum HklLine { HKL_COPIED, HKL_REINDEXED, HKL_NOINDEX };

// One line of the file (without its line ending) as it is written: re-indexed when it has the
// three columns cols (1-based) and they hold numbers, else the line without trailing blanks.
// The result carries no line ending. HKL_NOINDEX for a reflection that has no integer index in
// the new cell, out then its three index fields as the line gives them ("0.5 0 0"): such a
// line is left out.
HklLine reindexline(const char* line, const double* m, const int* cols, std::string& out);

// Results of reindexhkl when a read or a write failed.
enum { HKL_READFAILED = -1, HKL_WRITEFAILED = -2 };

// What a run left out: the reflections without an integer index in the new cell.
struct HklLeftOut {
    long count = 0;
    std::string first;   // the first few, as "line N (h k l)", separated by ", "
};

// Re-indexes every line of in into out with bc.xmat and bc.hklcol; returns the lines
// re-indexed, or HKL_READFAILED / HKL_WRITEFAILED (the output is then incomplete). Reflections
// without an integer index in the new cell are left out and counted in left. The indices are
// looked for in a line's first 127 characters (up to its last blank there): the rest of a longer
// line is copied as it stands, read and written in blocks, so a line of any length costs no more
// memory than that.
int reindexhkl(FILE* in, FILE* out, HklLeftOut* left = nullptr);

// The same between two files. The input must be a regular file ("Input file open failed");
// an output that names the input file, also through a link, is refused ("The output HKL file
// must not be the input file"). The output is written as a new file put in place only when
// every read and write succeeded, so a failed run ("Input file read failed", "File write
// failed", "File open failed"; caption "Message") leaves any old output as it was. True when
// the output was written; reflections left out are then named in a message ("N reflection(s)
// have no integer indices in the new cell and were left out: line 4 (0.333 0 0), ...").
bool reindexhklfiles(const char* inpath, const char* outpath);

// The program's file selector: mode 0 open, 1 save; title, extension, type name; the chosen
// path into out (256 bytes). 1 when a file was chosen.
using HklFileChooser = int (*)(int mode, char* title, char* ext, char* typeName, char* out);

// The transformation dialog's HKL command after its fields are stored: asks for the input
// file and opens it, then asks for the output file and re-indexes into it as reindexhklfiles
// does. False when a choice was cancelled or the run failed (after its message).
bool dohklreindex(HklFileChooser choose);

#endif
