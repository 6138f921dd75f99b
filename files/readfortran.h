// Fortran-format record reader: splits fixed-column text records into fields by a FORMAT
// string ("(a6,3x,5f9.6,f9.0)") and converts them into program variables named by a small
// conversion list ("%S %d %f"). One unit (one open file, one record, one field table) serves
// the card-file readers (ORTEP, CCDC FDAT, DBWS, LHPM); the unit numbers they pass are ignored.
#ifndef VELDRIX_FILES_READFORTRAN_H
#define VELDRIX_FILES_READFORTRAN_H

#include <cstddef>
#include <cstdio>
#include <type_traits>

enum {
    FREC_LEN = 128,     // bytes of the record buffer: a line of at most 127 characters and its "\n"
    FFIELD_MAX = 128,   // entries of one nesting level of the field table, after expansion
    FLEVEL_MAX = 4,     // nesting levels of a FORMAT string, the outer parenthesis included
    FPATH_LEN = 264     // bytes of the path buffer: paths of at most 263 characters
};

// Field kinds of the field table.
enum {
    FK_UNKNOWN = -1,    // a descriptor the reader does not know: every conversion refuses it
    FK_SKIP = 0,        // X: columns skipped
    FK_CHAR = 1,        // A
    FK_INT = 2,         // I
    FK_REAL = 3,        // F and G
    FK_EXP = 4          // E: accepted in a format, never converted
};

// Error codes of the unit (zuerr).
enum {
    FERR_OPEN = -1,     // the file cannot be opened
    FERR_NONE = 0,
    FERR_EOF = 1,       // end of file (or a read error) before a record was read
    FERR_KIND = 2,      // the field is of another kind than the conversion asks for
    FERR_FORMAT = 4,    // unknown character in the format, or a format that does not fit the table
    FERR_EMPTY = 5      // no field; an integer field of no characters; a real too short for its decimals
};

struct FortranField {
    int kind;           // FK_ value
    int width;          // columns
    int decimals;       // implied decimals of an F or G field without a written point
};

// The state of the one unit, shared by every call.
struct FortranUnit {
    FILE* unit1;                                  // the open file, or null
    char fline[FREC_LEN + 1];                     // the current record (an internal record may fill all 128)
    int lfstring;                                 // its length in characters
    FortranField field[FLEVEL_MAX][FFIELD_MAX];   // only level 0 counts once a format is parsed
    int nfields[FLEVEL_MAX];
    int ixfield;                                  // next field to convert (level 0)
    int icloc;                                    // its first column in the record, 0-based
    int iferr;                                    // error code of the unit
};

// Read-only view of the unit, for callers that look at the field table or the position.
const FortranUnit& zunitstate();

// One target of a conversion list. Built by fmtarg() from the argument the caller passes:
// short*, int*, long*, long long*, double*, long double*, a char array (its size bounds the
// text), fmttext(p, size) for a text buffer known only through a pointer, fmtarray(p, n) for
// n values behind a pointer, or an integer value: the count that a "%A" conversion takes.
struct FmtArg {
    enum Kind { NONE, COUNT, SHORT, INT, LONG, LLONG, DOUBLE, LDOUBLE, TEXT };
    Kind kind = NONE;
    void* p = nullptr;
    size_t n = 0;        // values the target holds (TEXT: bytes, terminator included)
    long long count = 0; // COUNT: the value
};

inline FmtArg fmttext(char* p, size_t size) { return {FmtArg::TEXT, p, size, 0}; }

namespace fmtdetail {
template <class T> struct always_false : std::false_type {};

template <class P>
FmtArg pointee(P* p, size_t n)
{
    using U = std::remove_cv_t<P>;
    if constexpr (std::is_same_v<U, short>) return {FmtArg::SHORT, p, n, 0};
    else if constexpr (std::is_same_v<U, int>) return {FmtArg::INT, p, n, 0};
    else if constexpr (std::is_same_v<U, long>) return {FmtArg::LONG, p, n, 0};
    else if constexpr (std::is_same_v<U, long long>) return {FmtArg::LLONG, p, n, 0};
    else if constexpr (std::is_same_v<U, double>) return {FmtArg::DOUBLE, p, n, 0};
    else if constexpr (std::is_same_v<U, long double>) return {FmtArg::LDOUBLE, p, n, 0};
    else if constexpr (std::is_same_v<U, char>) return {FmtArg::TEXT, p, n, 0};
    else {
        static_assert(always_false<P>::value, "convert into short, int, long, long long, double, long double or char");
        return {};
    }
}

template <class T>
FmtArg fmtarg(T&& a)
{
    using R = std::remove_reference_t<T>;
    using U = std::remove_cv_t<R>;
    if constexpr (std::is_same_v<U, FmtArg>) {
        return a;
    } else if constexpr (std::is_array_v<R>) {
        return pointee(&a[0], std::extent_v<R>);
    } else if constexpr (std::is_pointer_v<U>) {
        static_assert(!std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>,
                      "a text target is a char array or fmttext(p, size)");
        return pointee(a, 1);
    } else if constexpr (std::is_integral_v<U>) {
        return {FmtArg::COUNT, nullptr, 0, static_cast<long long>(a)};
    } else {
        static_assert(always_false<U>::value, "not a conversion target");
        return {};
    }
}
}  // namespace fmtdetail

template <class P>
inline FmtArg fmtarray(P* p, size_t n) { return fmtdetail::pointee(p, n); }

// Opens path for reading on the unit; clears the error code. 1, or -1 with error code -1
// when the file cannot be opened (or the path is longer than 263 characters). status, access,
// form and recl are ignored. A file still open on the unit is closed first.
int zopen_unit(int unit, const char* path, const char* status, const char* access, const char* form, int recl);

// Closes the unit's file (nothing happens when none is open).
void zclose_unit(int unit, const char* status);

// The walkers behind zreadf and zreadfmt; args holds nargs targets.
int zreadf_args(int unit, const char* format, const char* list, const FmtArg* args, int nargs);
int zreadfmt_args(int unit, const char* list, const FmtArg* args, int nargs);

// Reads the next record, parses format and converts fields from the first one into the
// targets named by list. 0 at end of file (error code 1; record and field table unchanged),
// 0 when the format gives no field (error code 5, or 4 for a refused format); with an empty
// list the number of fields (nothing converted); else the number of conversions processed.
template <class... A>
int zreadf(int unit, const char* format, const char* list, A&&... a)
{
    const FmtArg args[] = {fmtdetail::fmtarg(static_cast<A&&>(a))..., FmtArg{}};
    return zreadf_args(unit, format, list, args, static_cast<int>(sizeof...(A)));
}

// Converts further fields of the current record from the current field on. The number of
// conversions processed, 0 for an empty list.
template <class... A>
int zreadfmt(int unit, const char* list, A&&... a)
{
    const FmtArg args[] = {fmtdetail::fmtarg(static_cast<A&&>(a))..., FmtArg{}};
    return zreadfmt_args(unit, list, args, static_cast<int>(sizeof...(A)));
}

// Internal read: the first length characters of text (at most 128) become the current record,
// whose length is length even where text is shorter (the rest reads as empty), and format is
// parsed. The number of fields, with error code 5 when there is none.
int zird_seqbeg(const char* text, int length, const char* format);

// Back to the start of the unit's file.
void zrewind(int unit);

// The unit's error code.
int zuerr(int unit);

// The unit's open file, null when none is open.
FILE* zufp(int unit);
// Puts f in place of the unit's open file (which the caller has closed or handed on).
void zsetfp(int unit, FILE* f);

// Parses a FORMAT string into the field table (level 0, expanded); the number of fields.
// Resets the error code, the current field and the column.
int doformat(const char* format);

// The field converters, working on the current field at the current column.
void rdchar(char* target, size_t size);
long long rdfint();
double rdfdbl();

#endif
