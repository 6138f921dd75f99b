// Re-indexing of a reflection file by the conversion matrix: the h, k and l columns of every
// line become h' = M h, scaled to the smallest integers when the result is fractional.
#ifndef VELDRIX_STRUCTURE_HKLREINDEX_H
#define VELDRIX_STRUCTURE_HKLREINDEX_H

#include <cstdio>
#include <string>

// New integer indices of (h, k, l) under the row-major matrix m: h' = m h, each its nearest
// integer (30.99999998 is 31) when all three are within 0.01 of one. Otherwise h' is scaled to
// the smallest integers on its line, as face indices are: the denominators of m are cleared
// (the smallest D up to 144 that makes D m integral, so a typed 0.333333 is a third) and the
// result divided by the greatest common divisor of the three (-7.5 1.5 9 is -5 1 6). False,
// out (0, 0, 0), when no integer triple within 500 is reached: the reflection has no integer
// index in the new cell.
bool reindex(const double* m, const double* hkl, int* out);

// What reindexline did with a line.
enum HklLine {
    HKL_COPIED,       // no reflection on it (a heading, a blank line): written back as it stands
    HKL_REINDEXED,    // re-indexed to integers
    HKL_SCALED,       // re-indexed to fractions and scaled to the smallest integers (face indices)
    HKL_FRACTIONAL,   // re-indexed to fractions, and not taken as face indices: left out
    HKL_NOINDEX,      // no integer index in the new cell (indices that were fractions): left out
    HKL_BEYOND,       // an index beyond 500 in the new cell, scaled or not: left out
    HKL_NODENOMINATOR,  // fractions that no denominator up to 144 of the matrix clears: left out
    HKL_UNREADABLE,   // reads like a reflection, but its indices cannot be read: left out
    HKL_OUTOFCOLUMNS  // a reflection in blank-separated fields in a file of fixed columns: left out
};

// How fractional results are taken: not yet known (reindexline then reports HKL_FRACTIONAL so
// that the caller can ask), as face indices (scaled), or as reflections (left out).
enum HklFractions { HKL_ASK, HKL_FACES, HKL_REFLECTIONS };

// The layout of a file: indices as blank-separated fields, or SHELX's fixed columns (3I4 and
// then the F8.2 fields), read and written by their columns.
enum HklLayout { HKL_FREE, HKL_FIXED };

// True when line is in the fixed layout: three right-justified I4 integers in columns 1-12 and
// two right-justified F8 numbers with a decimal point in columns 13-28; anything may follow.
bool hklfixedline(const char* line);
// True when line is the terminating 0 0 0 of a reflection file (three I4 zeros in columns
// 1-12): what follows it is no reflection data, and is copied as it stands.
bool hklterminator(const char* line);

// The layout of a file, decided from its first lines (text without line endings) one at a
// time: the layout of its reflection lines. Fixed only with the columns 1 2 3, when of the
// first 20 lines that begin as reflections (up to the terminating 0 0 0) more are in the fixed
// layout than not; headings, titles and blank lines have no say, so one odd line does not
// change the layout of the file, and a free-format file stays free.
class HklLayoutScan {
public:
    explicit HklLayoutScan(const int* cols);
    void line(const char* text);
    // True when the lines seen decide the layout.
    bool decided() const;
    int layout() const;

private:
    bool possible_, ended_ = false;
    int fixed_ = 0, free_ = 0;
};

// One line of the file (without its line ending) as it is written: re-indexed when it has the
// three columns cols (1-based) and they hold numbers, else the line without trailing blanks.
// In the fixed layout the indices are read from and written into columns 1-12 and the rest of
// the line stays as it stands; a line there whose blank-separated fields hold the indices
// outside those columns is left out (HKL_OUTOFCOLUMNS), so the output keeps the file's columns.
// In the free layout the fields are written separated by one blank, and a line whose first
// twelve characters are three I4 integers that the blanks split otherwise (touching fields) is
// read by its columns. The result carries no line ending. The line is split into at most 64
// fields, the last of them running to the line's end.
// note tells, for a line not written as re-indexed or copied, what it was: "h k l -> h' k' l'"
// for HKL_SCALED and HKL_FRACTIONAL, the index fields as the line gives them for HKL_NOINDEX,
// the line's start for HKL_UNREADABLE and HKL_OUTOFCOLUMNS.
HklLine reindexline(const char* line, const double* m, const int* cols, int layout, int fractions,
                    std::string& out, std::string& note);

// Results of reindexhkl when a read or a write failed, or the user stopped the run.
enum { HKL_READFAILED = -1, HKL_WRITEFAILED = -2, HKL_CANCELLED = -3 };

// Lines of one kind that a run names: how many, and the first few as "line N (what)".
struct HklNamed {
    long count = 0;
    std::string first;
    void add(long lineno, const std::string& what);
};

// What a run did beside re-indexing: the layout it read, how fractional results were taken,
// and the lines scaled or left out.
struct HklReport {
    int layout = HKL_FREE;
    int fractions = HKL_ASK;
    HklNamed scaled, fractional, beyond, nodenominator, noindex, unreadable, outofcolumns;
};

// The message at the end of a run: one paragraph for each kind of line scaled or left out,
// empty when there were none.
std::string hklsummary(const HklReport& r);

// The question asked at the first fractional result (ui().ask, Yes face indices, No
// reflections and the default, Cancel stops the run); note is that line's "h k l -> h' k' l'".
std::string hklfractionq(long lineno, const std::string& note);

// Re-indexes every line of in into out with bc.xmat and bc.hklcol; returns the lines
// re-indexed (scaled ones included), or HKL_READFAILED / HKL_WRITEFAILED / HKL_CANCELLED (the
// output is then incomplete). The layout is decided from the file's first lines (HklLayoutScan),
// read ahead and held until it is known, so every line is read once. At the first fractional
// result the user is asked whether the lines are face indices or reflections (No, reflections,
// the default), unless rep->fractions already says. The indices are looked for in a line's
// first 127 characters (a free-format line up to its last blank there): the rest of a longer
// line is copied as it stands, read and written in blocks, so a line of any length costs no
// more memory than that. Every line ends as it ended in the input (LF, CR LF, CR or, for a
// last line, nothing), and the lines after the terminating 0 0 0 are copied as they stand.
int reindexhkl(FILE* in, FILE* out, HklReport* rep = nullptr);

// The same between two files. The input must be a regular file ("Input file open failed");
// an output that names the input file, also through a link, is refused ("The output HKL file
// must not be the input file"). The output is written as a new file put in place only when
// every read and write succeeded, so a failed run ("Input file read failed", "File write
// failed", "File open failed"; caption "Message") leaves any old output as it was, as does a
// run stopped at the question on fractional results. True when the output was written; lines
// scaled or left out are then named in one message (hklsummary).
bool reindexhklfiles(const char* inpath, const char* outpath);

// The program's file selector: mode 0 open, 1 save; title, extension, type name; the chosen
// path into out (256 bytes). 1 when a file was chosen.
using HklFileChooser = int (*)(int mode, char* title, char* ext, char* typeName, char* out);

// The transformation dialog's HKL command after its fields are stored: asks for the input
// file and opens it, then asks for the output file and re-indexes into it as reindexhklfiles
// does. False when a choice was cancelled or the run failed (after its message).
bool dohklreindex(HklFileChooser choose);

#endif
