// Systematic absences of reflections, the long-lived group of the precession pattern's absence
// tests, and the powder pattern's list of symmetry-unique reflections.
#ifndef VELDRIX_SYMMETRY_ABSENCES_H
#define VELDRIX_SYMMETRY_ABSENCES_H

#include "symmetry/sgtypes.h"

// 0 for an allowed reflection; for an absent one i + 1 + j n (operation i, centring vector j,
// n listed operations), negative when a Friedel-type relation in a group centric at the origin
// forbids it. restriction (may be null) receives the phase restriction in twelfths (-1 none).
int IsSysAbsent_hkl(const T_SgGroup* SgGroup, int h, int k, int l, int* restriction);

// IsSysAbsent_hkl on MySgGroup, or -1 when an engine error is pending after the test.
int testhkl(int h, int k, int l);

// Releases the lists of MySgGroup; a second call releases nothing.
void killsggroup();

// 0 when (h, k, l) is the first member of its class met in the loops of makehkl over
// minh..h, mink..maxk, minl..maxl; otherwise the operation (negative through a Friedel mate)
// that maps it onto a member met before.
int IsSuppressed_hkl(const T_SgGroup* SgGroup, int minh, int mink, int minl, int maxk, int maxl,
                     int h, int k, int l);

// Fills the current record's reflection list form with the symmetry-unique reflections up to
// the indices given, within lambda1 and thmax of bc, by decreasing d-spacing. Each is named by
// the member of its class with h >= k >= l >= 0 where the class has one (2 0 0, not 0 0 2). The absences and
// equivalents are those of the record's group as patterngroup (symmetry/sgrecord.h) builds it.
void makehkl(int maxh, int maxk, int maxl);

#endif
