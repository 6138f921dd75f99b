// Open: the user picks a vlx file, which becomes the current document when it reads.
#ifndef VELDRIX_FILES_OPENFILE_H
#define VELDRIX_FILES_OPENFILE_H

// Asks for a vlx file and reads it with rdfile. 1 when a file was chosen and read; 0 when the
// choice was cancelled or the file did not read, the document then left as it was.
// The argument is not used.
int openafile(int);

#endif
