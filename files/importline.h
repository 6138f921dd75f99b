// Line readers of the import file: getline, the significant-line reader several readers share,
// and readwhole, which reads a line of any length in one piece.
#ifndef VELDRIX_FILES_IMPORTLINE_H
#define VELDRIX_FILES_IMPORTLINE_H

#include <cstdio>
#include <string>

enum { IMPLINELEN = 128 };   // bytes of the buffer getline fills

// The next significant line of limpfile in buffer (at least IMPLINELEN bytes), read in pieces of
// at most 127 characters as xgets gives them: lines that begin with "!" and lines with nothing
// but blanks are skipped; a tab counts as significant. The line keeps the "\n" xgets stores.
// False at the end of the file.
bool getline(char* buffer);

// Reads one whole line of f into line, without its ending (LF, CR, CR LF or LF CR, as xgets
// accepts them). False at the end of the file when no character was read, and for a line
// longer than IMPMAXLINE characters, which ends the import as a failure (impfail).
bool readwhole(FILE* f, std::string& line);

#endif
