// The export options: which structure is exported, how temperature factors are converted,
// whether multiple occupancies are reduced, and the derivation of a placeholder symbol. The
// dialog itself is reached through the user-interface seam (ui().exportOptions).
#ifndef VELDRIX_FILES_EXPORTOPTS_H
#define VELDRIX_FILES_EXPORTOPTS_H

#include <cstddef>

// The support line of format fmt: "NAME files support ISO iso and ANISO aniso".
void exportsupport(int fmt, char* out, size_t size);

// True for the placeholder words ("custom", "shelx", "icsd", "ortep", "cif", "xtlview",
// "rietan", any case) that an import leaves where a file gives no real symbol.
bool placeholdersymbol(const char* hm);

// Runs the export options for the current format (wxgen.fmtno). Returns -1 when cancelled,
// when the dialog could not be shown, or when the export cannot go on (nothing stored), 0 to export the input structure, 1 the
// transformed one. On OK the four options are stored in bc. With checkSymbol a placeholder
// symbol of the chosen record may be replaced by one derived from its operator lines.
int exportoptions(bool checkSymbol);

#endif
