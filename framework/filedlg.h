// The program's one open/save file selector `getfilename`: the filter and default name from
// the file type, the start in the remembered directory, the move to the data directory
// before an open, and the drawing-output state kept across the modal selector.
#ifndef VELDRIX_FRAMEWORK_FILEDLG_H
#define VELDRIX_FRAMEWORK_FILEDLG_H

#include <cstddef>

// Modes of getfilename; every other value saves as well.
enum {
    FILEDLG_OPEN = 0,       // open, moving to the data directory first
    FILEDLG_SAVE = 1,       // save, asking before an existing file is overwritten
    FILEDLG_OPENHERE = 3    // open without moving
};

// Asks for one file of one type through the user-interface seam. title is the selector's
// message, ext the extension without its dot (lower case, as callers give it), typeName the
// type's name in the filter ("CIF Files"). Returns 1 with the full path in out (outsize
// bytes), or 0 when nothing was chosen: cancelled, or a path that out cannot hold (refused
// with a message, since a cut path would name another file); out is untouched then.
// An open in mode 0 makes datadir the working directory; when it cannot be entered, the
// Samples directory of the install directory takes its place in datadir and lastdir.
int getfilename(int mode, const char* title, const char* ext, const char* typeName, char* out, size_t outsize);

template <size_t N>
inline int getfilename(int mode, const char* title, const char* ext, const char* typeName, char (&out)[N])
{
    return getfilename(mode, title, ext, typeName, out, N);
}

#endif
