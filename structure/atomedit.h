// What the Input Atom Data dialog does with the input atoms: loading and storing the shown
// site, the change check, the Last/Next walk that appends new sites, and the site-occupant
// list (add, delete, the list rows). The dialog window only shows the edit copies and calls
// these; every site lives in inat[0] with bc.inatcnt, bc.inatcap and bc.isel.
#ifndef VELDRIX_STRUCTURE_ATOMEDIT_H
#define VELDRIX_STRUCTURE_ATOMEDIT_H

#include "structure/atoms.h"

#include <cstddef>
#include <string>
#include <vector>

// Edit copies of the site shown.
struct _atomfields {
    char label[7];      // as the site label holds it: at most 6 characters
    int itype;
    double xyz[3];
    double tf[6];       // the six value fields, in taniso order 11 22 33 12 13 23
    int itf;            // form code, -1 to 10
    bool hasvec;
    double veclen;
    double vec[3];
};

// Dialog state of one run of the atom dialog.
struct _atomedit {
    int index = 0;          // site shown, 0-based in inat[0]
    int newcount = 0;       // sites appended since the dialog opened or since the last Last
    bool unsaved = false;   // the shown site was appended and is not stored yet
    int delrow = -1;        // occupant row chosen by the last Delete
    int firstnew = 0;       // index of the first site appended during this run
    std::vector<char> stored;   // per site from firstnew on: stored at least once
    bool wrote = false;         // some site or occupant was written (Cancel does not undo it)
    _atomfields f{};
};

// Copies src into dst like copystr, but never ends on a cut UTF-8 sequence.
void copyutf8(char* dst, size_t size, const char* src);
template <size_t N>
inline void copyutf8(char (&dst)[N], const char* src) { copyutf8(dst, N, src); }

// Form codes the "ORTEP type:" field accepts.
enum { ITF_MIN = -1, ITF_MAX = 10 };

// True for the isotropic forms (6 B, 7 root-mean-square displacement, 10 U), whose value the
// first value field shows and sets.
bool itfisotropic(int itf);

// Opens the dialog on site atom; isnew is the caller's new-site flag (the caller has appended
// that site and hands it over unstored).
void atomopen(_atomedit& e, int atom, int isnew);

// Site e.index into the edit copies.
void atomtodialog(_atomedit& e);

// Edit copies into site e.index: label, position, values, form code, type, the first occupant
// (created when there is none) and the vector when it is flagged.
bool atomfromdialog(_atomedit& e);

// The edit copies differ from the stored site (position, the six values, type, form code or
// label; vector and occupants do not count).
bool atomwaschange(const _atomedit& e);

// "Next" while the shown site is not the last one, else "New".
const char* atomnextlabel(const _atomedit& e);

// "Add input atom (site) no. %d" for an appended site, else "Revise ...".
std::string atomheading(const _atomedit& e);

// Row k (1-based) of the occupant list.
std::string occupantrow(const _subat& s, int k);

// Next: appends a site when the shown one is the last, asks "Save changes to current atom ?"
// when it was changed or never stored, and moves on. False, with the dialog on the same site,
// when the array could not grow. The caller has read the controls into e.f.
bool atomnext(_atomedit& e);

// Last: asks the same question (or drops an untouched appended site) and moves back one site.
// False when the shown site is the first. The caller has read the controls into e.f.
bool atomlast(_atomedit& e);

// The edit copies describe no atom: the label is empty (or blanks) and the type is 0.
bool atomblank(const _atomfields& f);

// Before OK stores the shown site: a blank one (atomblank) is stored only when the user agrees
// (ATOMBLANKQ, Yes or No). True to go on and store; false keeps the dialog open on the site.
bool atomokagreed(const _atomedit& e);
extern const char* const ATOMBLANKQ;   // "The atom has no label and type 0 - store it as it is?"

// OK: stores the shown site, then removes every site appended in this run that was never
// stored. bc.isel follows the shown site.
void atomok(_atomedit& e);

// Cancel: removes every site appended in this run that was never stored; sites stored with
// Yes on Next or Last stay.
void atomcancel(_atomedit& e);

// Add: makes room for one more occupant of the shown site and returns its index; a site that
// already holds MAXSUB occupants is refused with a message (-1). The caller runs the occupant
// dialog on that index and reports the outcome with occupantadded.
int occupantadd(_atomedit& e);
void occupantadded(_atomedit& e, int occupant, bool ok);

// After the occupant dialog on occupant (OK or not): when the first occupant changed, the
// site's label and type changed with it and the edit copies take them again.
void occupantedited(_atomedit& e, int occupant, bool ok);

// Delete of list row row (0-based): asks "Delete site occupant number %d ?" and removes it on
// Yes. True when an occupant was removed.
bool occupantdelete(_atomedit& e, int row);

#endif
