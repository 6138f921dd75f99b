// The document: the save-changes question, Save and Save As, Open and the recent files, New,
// the import and the naming of an imported document, the command-line import, Transformed to
// Input, and adding and deleting input atoms. The windows install the hooks through which
// these steps reach them (the main window's existence, the recent-file list, the windows of
// the structures, the dialogs that are not part of this library).
#ifndef VELDRIX_FILES_DOCUMENT_H
#define VELDRIX_FILES_DOCUMENT_H

// What the document steps need from the windows. A null hook is skipped (as in the tests).
struct DocHooks {
    bool (*mainexists)() = nullptr;            // the main window is open
    bool (*takevalues)() = nullptr;            // the main panel's fields into the data (setvals); false
                                               // when a field was refused, which ends the command
    void (*addrecent)(const char* path) = nullptr;   // puts path first in the recent files
    void (*removerecent)(const char* path) = nullptr;   // takes path out of the recent files
    // Closes the listing and pattern windows of structure which (0 input, 1 transformed, -1
    // both): the document replaced what they show.
    void (*closewindows)(int which) = nullptr;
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

// The recent files name only files that exist: a name is added after the file was opened or
// written, never for a document that has no file yet.

// Save As: asks for a vlx path (starting in lastdir with docname; for a name an import
// proposed, in that name's folder), makes it the document's path, name, lastdir and datadir,
// writes the file and adds it to the recent files. False when cancelled (nothing changed) or
// when the write failed: then the document keeps its name, path and data folder (only the
// next file dialog starts in the folder chosen), and modified stays set.
bool savedocumentas();

// Save: takes the panel's values, writes the document to docpath and clears modified. A
// document without a path (new, or renamed by Transformed to Input) and one whose path an
// import only proposed (docproposed) go through Save As, so the user confirms the file, and
// the file dialog asks before it replaces one. The file goes first in the recent files. False
// when nothing was written.
bool savedocument();

// Open: the save-changes question, then the file choice and the read (openafile); the file
// read goes first in the recent files and the windows of the old structures close. False when
// nothing was opened (the document unchanged).
bool opendocument();

// A recent file: the save-changes question, then the file at path is read. On success the
// document is that file (its name, path, folder as lastdir and datadir), modified, and first
// in the recent files, and the windows of the old structures close. An empty path does nothing; one too long for the document path gives
// "File path too long". A failed read leaves the document as it was (the reader names the
// file), and a path whose file is gone is taken out of the recent files. True when opened.
bool openrecent(const char* path);

// New: the save-changes question, then a fresh P1 structure with a unit cube, after the title,
// symmetry and atom dialogs (their answers do not stop it); the atom dialog gets the first
// site as a new one, so Cancel there leaves the structure without atoms. Nothing that belonged
// to the old structure (clearstructurejob) carries over, and its windows are closed first.
// The document is
// "Untitled.vlx" without a path, and modified. False when the question was cancelled or the
// atom array could not be made; then nothing has changed.
bool newdocument();

// Prepares the input crystal record as New starts it: unit cube, P1, "X,Y,Z;", unit
// Cartesian axes, periodic on every axis, symmetry option 1, matrices to be rebuilt.
void newrecord();

// After an import that succeeded: the document is the import path with extension vlx
// (nothing is written), only proposed (docproposed), modified, and its folder lastdir. It
// joins the recent files once it is saved.
void nameimported();

// Import from the menus: the save-changes question, then the format's reader runs with its
// dialogs into an empty structure (the input record current) while the open one is held
// aside. A structure that was imported becomes the document, named after the import
// (nameimported), and the windows of the old structures close; when the reader fails or is cancelled the open structure comes back and the
// document, its path, name and modified flag stay as they were. True when a structure was
// imported; false also when the question was cancelled (nothing changed then, and cancelled is
// set).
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
// ones (the axis system that of the cell for its group, setgroupaxes, so the group is warned
// about only when it does not fit the cell), and the windows of the old input structure close. With Yes to the save question the
// old document is saved and the new one is "Untitled.vlx" (UNTITLEDDOC) without a path; with No the file
// keeps the original structure and its name is only proposed (docproposed), so the first Save
// asks for the file. False when nothing was converted.
bool transformedtoinput();

// Adds one cleared input atom (no temperature factor) at the end and selects it; its 0-based
// index, or -1 when the array could not grow (nothing changed then).
int addinputatom();

// Asks "Delete input atom (site) LABEL (number %d) ?" for the 0-based atom (without a label
// "Delete input atom (site) number %d ?"), No the default, and removes it on Yes; the selection
// stays inside the atoms. True when deleted.
bool deleteinputatom(int atom);

// Holds bc.isel inside 0..inatcnt-1 (0 for an empty structure).
void clampselection();

#endif
