// Open: the user picks a vlx file, which becomes the current document when it reads.
#ifndef VELDRIX_FILES_OPENFILE_H
#define VELDRIX_FILES_OPENFILE_H

#include "framework/wxgen.h"   // WXGEN_PATHLEN

// Asks for a vlx file and reads it with rdfile. 1 when a file was chosen and read; 0 when the
// choice was cancelled or the file did not read, the document then left as it was.
// The argument is not used.
int openafile(int);

// Reads the vlx file at path as Open does once the file is chosen (for a file named on the
// command line or by a file manager): on success it is the document, not modified, with its
// folder as lastdir and datadir; 1 then. 0 when it did not read (the reader says why) or the
// path is too long for the document path ("File path too long"); the document is then as it was.
int openvlxfile(const char* path);

// Splits path into its folder (without the last slash; "/" for the root, "." for none) and its
// file name: the folder and name that Open, Save As and an import give the document.
void splitpath(const char* path, char (&folder)[WXGEN_PATHLEN], char (&name)[WXGEN_PATHLEN]);

#endif
