// What the Atom Sharing a Site dialog does with one occupant of an input site: its edit
// copies, the heading, and the store on OK that keeps the site's label and type equal to those
// of its first occupant.
#ifndef VELDRIX_STRUCTURE_OCCUPEDIT_H
#define VELDRIX_STRUCTURE_OCCUPEDIT_H

#include <string>

// Edit copies of one occupant; the texts as the occupant record holds them (7 characters).
struct _subatfields {
    double charge;
    char elem[8];
    int iscat;
    char label[8];
    double sof;
    int itype;
};

// Occupant occupant (0-based) of input site atom into f; false when there is no such occupant.
bool subatopen(int atom, int occupant, _subatfields& f);

// "Site occupant no. %d" with the 1-based number.
std::string subatheading(int occupant);

// OK: writes f into the occupant; the first occupant also gives the site its type and label.
bool subatstore(int atom, int occupant, const _subatfields& f);

#endif
