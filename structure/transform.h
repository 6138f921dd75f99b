// The cell transformation: the input structure carried to a new cell given by bc.xmat and the
// translations, in three modes (translation only, input atoms only, full unit cells), with its
// listing; the full-cell mode closes the new cell and reduces it by a space group.
#ifndef VELDRIX_STRUCTURE_TRANSFORM_H
#define VELDRIX_STRUCTURE_TRANSFORM_H

#include <cstddef>
#include <vector>

struct _atrec;

// How a full-cell run closes the new cell under the old lattice translations: the fastest way
// its matrix allows (the translation classes of an integer matrix placed once per orbit, or
// listed where the walk would take many times the positions), or the walk over every old
// lattice translation of the closure's reach for every position, the way a matrix that is not
// an integer one goes. Both give the same positions in the same order; the tests hold one
// against the other.
enum class ClosureWay { fastest, walk };

// Runs the transformation the job state describes: inverts bc.xmat into bc.xinv and
// bc.xinv2, names the listing after the document (extension vlt) and runs the mode of
// bc.applymode. A matrix that cannot be inverted is refused with a message and nothing else
// is done; so is a full-cell run of atoms in Cartesian axes (cartesiancube; message
// CARTESIANFULLCELL). False then, and when a full-cell run stopped (newcell, closing the cell
// the way way says).
bool doconvert(ClosureWay way = ClosureWay::fastest);

// Whether a cell (a, b, c in Angstrom, angles in radians) is the 1 Angstrom cube of Cartesian
// axes, a zero edge or angle taken as the transformation takes it (1 Angstrom, 90 degrees):
// no crystal has it, and its whole cells repeat the atoms at every whole Angstrom.
bool cartesiancube(const double* cell);

// The refusal of full unit cells of such a structure, naming the mode its conversion takes.
extern const char CARTESIANFULLCELL[];

// The path of the transformation listing: the document's path with the extension vlt; for a
// document without a file yet, its name with that extension in the folder where the user's
// documents go (userdocfolder), never in the install directory.
void listingpath(char* out, size_t size);

// Mode 0: the input atoms moved by bc.trnx; crystal record 1 is not touched.
void translateonly(const char* path);

// Mode 1: the input atoms carried to the new cell one by one.
void inputonly(const char* path);

// Mode 2: the whole old cell carried to the new cell, closed and reduced to unique atoms. A
// closure that would build a million positions or more first asks whether to build them,
// saying how many (caption "Very many positions", No the default); more than an int counts is
// refused with the count. A run that stops there (No, the refusal, No or Cancel at the
// matrix-error question) returns false and leaves the transformed structure, both crystal
// records and the listing of the run before as they were; so does one whose memory runs
// out, which unwinds with std::bad_alloc (for runcommand to say) after its own message.
// True when the run ended (its listing in place).
bool newcell(const char* path, ClosureWay way = ClosureWay::fastest);

// The new cell (a, b, c, radians) of the row-major matrix m applied to cell.
void cellfrommatrix(const double* cell, const double* m, double* out);

// x' = (M^-1)^T (x + pre) + post, each coordinate brought into [-0.00001, 0.99999), with
// bc.xinv2 and bc.trns.
void transformpos(const double* x, double* out);

// beta' = (M^-1)^T beta M^-1 for the six form-0 values (11 22 33 12 13 23), minv row-major.
void transformbeta(const double* minvm, const double* beta, double* out);

// Adds the occupants of src that dst does not hold yet (same label, element and type), as far
// as dst has room; returns the number that found no room.
int addoccupants(_atrec& dst, const _atrec& src);

// Closes the transformation listing; unit-cell filling stops writing to it.
void closelisting();

// Ends a transformation listing that was cut short (the memory ran out): its working file is
// removed and the listing in place, if any, stays whole. Unit-cell filling stops writing to it.
void abandonlisting();

// Working sites of a full-cell transformation (inat[2]) and their capacity.
extern int workcap;

#endif
