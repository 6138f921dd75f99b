// The document: the save-changes question, Save and Save As, New, the naming of an imported
// document, the command-line import, Transformed to Input, and adding and deleting input atoms.
// The windows install the hooks through which these steps reach them (the main window's
// existence, the recent-file list, the dialogs that are not part of this library).
#ifndef VELDRIX_FILES_DOCUMENT_H
#define VELDRIX_FILES_DOCUMENT_H

// What the document steps need from the windows. A null hook is skipped (as in the tests).
struct DocHooks {
    bool (*mainexists)() = nullptr;            // the main window is open
    void (*takevalues)() = nullptr;            // the main panel's fields into the data (setvals)
    void (*addrecent)(const char* path) = nullptr;   // puts path first in the recent files
    void (*titleaxes)() = nullptr;             // the title-and-cell dialog on record 0
    void (*getsymmetry)() = nullptr;           // the symmetry dialogs on the current record
    void (*atomdialog)(int atom, bool isnew) = nullptr;   // the atom dialog; isnew: removes it on Cancel
};
extern DocHooks dochooks;

// The save-changes question: when the main window is open and the document is modified, asks
// with the document name (caption "Save changes to file:", Yes, No, Cancel). True to go on:
// No, or Yes with the document saved. Cancel, and a Yes whose save did not happen (a cancelled
// file choice or a failed write), stop the command, so no change is lost unasked.
bool savechanges();

// Save As: asks for a vlx path (starting in lastdir with docname), makes it the document's
// path, name, lastdir and datadir, writes the file and adds it to the recent files. False when
// cancelled (nothing changed) or when the write failed (modified stays set).
bool savedocumentas();

// Save: takes the panel's values, writes the document to docpath and clears modified; a
// document without a path (new, or renamed by Transformed to Input) goes through Save As.
// False when nothing was written.
bool savedocument();

// New: the save-changes question, then a fresh P1 structure with a unit cube and one atom,
// after the title, symmetry and atom dialogs (their answers do not stop it). The document is
// "Untitled.vlx" without a path, and modified. False when the question was cancelled or the
// atom array could not be made; then nothing has changed.
bool newdocument();

// Prepares the input crystal record as New starts it: unit cube, P1, "X,Y,Z;", unit
// Cartesian axes, every axis non-periodic, symmetry option 1, matrices to be rebuilt.
void newrecord();

// After an import that succeeded: the document is the import path with extension vlx
// (nothing is written), modified, its folder lastdir, and first in the recent files.
void nameimported();

// After an import that failed or was cancelled (its data are empty): the document has no path
// and is not modified, so a later Save asks for a file and never overwrites the previous one.
void forgetimport();

// Import from the menus: the save-changes question, then the input record is made current,
// the structure data emptied and the format's reader run with its dialogs; the document is
// then named after the import (nameimported) or left without a path (forgetimport). True when
// a structure was imported; false also when the question was cancelled (nothing changed then,
// and cancelled is set).
bool importdocument(int format, bool& cancelled);

// The format number of a command-line extension (upper case, with its dot): the first of the
// import formats 0 to 19 whose default extension matches, else -1.
int cmdimportformat(const char* ext);

// Imports the file named on the command line with the format its extension names: the import
// options are asked, then the named file is read (not asked for again). False without a message
// for an unknown extension, "Import file path too long" for a path the import path cannot hold,
// "Import file open failed" when it cannot be opened, or when the reader imported nothing.
bool cmdimportfile(const char* ext, const char* path);

// Transformed to Input: after its questions, the transformed record and atoms become the input
// ones. With Yes to the save question the old document is saved and the new one is
// "untitled.vlx" without a path. False when nothing was converted.
bool transformedtoinput();

// Adds one cleared input atom (no temperature factor) at the end and selects it; its 0-based
// index, or -1 when the array could not grow (nothing changed then).
int addinputatom();

// Asks "Delete input atom (site) number %d ?" for the 0-based atom and removes it on Yes;
// the selection stays inside the atoms. True when deleted.
bool deleteinputatom(int atom);

// Holds bc.isel inside 0..inatcnt-1 (0 for an empty structure).
void clampselection();

#endif
