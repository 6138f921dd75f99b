// The file named on the program's command line: the arguments joined into one path, and the
// upper-cased last four characters that choose what is done with it.
#ifndef VELDRIX_FRAMEWORK_CMDLINE_H
#define VELDRIX_FRAMEWORK_CMDLINE_H

#include <cstddef>

enum { CMDLINE_LEN = 256, CMDEXT_LEN = 5 };

// What the command-line file is taken for.
enum CmdKind {
    CMD_NONE = 0,     // no usable path
    CMD_NATIVE = 1,   // the native extension (natext, ".VLX")
    CMD_TEXT = 2,     // the listing extension (lstext, ".VLT"): shown in a text window
    CMD_IMPORT = 3    // anything else: offered to the importers
};

// Joins argv[1] .. argv[argc-1] with single blanks and trims the result at both ends into
// path (size bytes; the program passes CMDLINE_LEN). A joined text longer than path holds is
// refused rather than cut, since a cut path may name another file. ext (extsize bytes) gets
// the last four characters upper-cased, or the whole path when it is shorter.
// Returns false, with path and ext empty, when there is no argument, the path is empty or
// too long.
bool cmdlinepath(int argc, const char* const* argv, char* path, size_t size, char* ext, size_t extsize);

// The kind of file an extension from cmdlinepath names, compared with the native and the
// listing extensions (both upper case with their dot).
CmdKind cmdlinekind(const char* ext, const char* natext, const char* lstext);

// Makes a relative path from the command line absolute against the directory the program
// was started in (cwd), since start-up makes the install directory current before the file is
// read. An absolute path, and any path when cwd is empty, stays as it is. False, with path
// unchanged, when the joined path would not fit size bytes.
bool cmdabspath(const char* cwd, char* path, size_t size);

// The file-name part of a path (after its last '/').
const char* cmdfilename(const char* path);

#endif
