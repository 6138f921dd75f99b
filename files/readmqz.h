// MELQORZ .mqz import (format 18): the structure part of a normal-mode program's file: title,
// space-group records, operators, cell and atoms.
#ifndef VELDRIX_FILES_READMQZ_H
#define VELDRIX_FILES_READMQZ_H

// Imports the structure; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qmelqor(int fileopen);

#endif
