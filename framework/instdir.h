// The install directory: the directory of the running executable, taken from the link
// "/proc/<pid>/exe", so the program finds its data files wherever it was put.
#ifndef VELDRIX_FRAMEWORK_INSTDIR_H
#define VELDRIX_FRAMEWORK_INSTDIR_H

#include <cstddef>
#include <string>

// Stores the directory part of exepath (everything before its last '/'; "/" for a file in
// the root) in dir (size bytes). A path without '/' or a directory too long for dir is
// refused: dir is left empty and false returned, since a cut directory is another directory.
bool exedirectory(const char* exepath, char* dir, size_t size);

// Reads "/proc/<pid>/exe" and stores the directory of the executable in dir. Returns false,
// with dir empty, when the link cannot be read or its target does not fit.
bool findinstdir(char* dir, size_t size);

// The user's folder for files of one run (finder decks, print jobs): $TMPDIR when it names an
// absolute folder that exists and that the user may make files in, else /tmp; its links are
// resolved, and one that another user placed in a shared folder is not followed (the folder is
// then /tmp). Files made there take fresh names (mkstemp, mkdtemp), so a link another user
// placed is never followed.
std::string usertempfolder();

// The folder where the user's documents go, for a file of a document that has none yet: the
// folder of the last file dialog when the user may write there and it is not inside the
// install directory (a system install cannot be written), else the home folder when it can
// be written, else usertempfolder().
std::string userdocfolder(const char* lastdir, const char* instdir, const char* home);

// The message that the install folder cannot be written by this user (the listings, the
// finder's files and VAZURU go there), or empty when it can or is unknown: start-up says it
// before the first listing fails.
std::string instdirwriteproblem(const char* instdir);

#endif
