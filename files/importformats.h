// The import formats by number (impno): the reader of each, the dispatcher switchimport, the
// import options step, the import file dialog and the data-set chooser of the reader protocol.
#ifndef VELDRIX_FILES_IMPORTFORMATS_H
#define VELDRIX_FILES_IMPORTFORMATS_H

#include <cstddef>

enum { NIMPNO = 27 };   // format numbers 0 to 26 (26 has a reader hook but no name)

// A reader: its argument is the file-open flag (non-zero: limpfile is open, no dialogs);
// non-zero result when a structure was imported.
using ImportReader = int (*)(int fileopen);

struct ImportFormat {
    int impno;
    ImportReader reader;
};

// The reader of every format number, in order.
extern const ImportFormat importformats[NIMPNO];

// Runs the reader of format n; 0 for a number outside 0 to 26 or a format without a reader.
// fileopen is true only when the caller has recorded the import path and opened limpfile.
int switchimport(int n, bool fileopen = false);

// Records n as the current format number (wxgen.fmtno).
void setimpno(int n);

// The import file dialog for the current format; the chosen path goes to wxgen.imppath.
// With open non-zero the file is opened as limpfile ("File open failed" when it cannot be).
// 1 done, 0 when cancelled or the file did not open.
int getimpname(int open);

// The import options dialog of the current format: default extension, symmetry source and
// atom type source. false when cancelled, nothing changed then.
bool doimpgen();

// The first step of every reader: records format impno and, unless the caller has opened the
// file already (fileopen non-zero), runs the import options and then the file dialog with
// getimpname(open). With open non-zero the import file must be open as well. false when the
// user cancelled or the file is not open: the reader then returns 0 at once.
bool beginimport(int impno, int fileopen, int open);

// The data-set chooser over the names add2list stored; the 1-based choice, 0 for none.
int dociflst();

// One line of the data-set chooser: " %2d   %s" with the name cut to 31 characters.
void dsetline(char* dst, size_t size, int number, const char* name);

// Hooks of other program variants (motion files, Gaussian and SIESTA files): import nothing.
int qvibmot(int fileopen, bool flag);
int qgauss(int fileopen);
int qsiesta(int fileopen);

#endif
