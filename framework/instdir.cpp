// The install directory from the link to the running executable.
#include "framework/instdir.h"

#include "framework/bounded.h"
#include "framework/filereplace.h"   // resolvefolder

#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>   // AT_FDCWD, AT_EACCESS
#include <sys/stat.h>
#include <unistd.h>

bool exedirectory(const char* exepath, char* dir, size_t size)
{
    if (!dir || size == 0) return false;
    dir[0] = '\0';
    if (!exepath) return false;
    const char* slash = strrchr(exepath, '/');
    if (!slash) return false;
    size_t len = static_cast<size_t>(slash - exepath);
    if (len == 0) len = 1;   // the root directory itself
    if (len >= size) return false;
    memcpy(dir, exepath, len);
    dir[len] = '\0';
    return true;
}

bool findinstdir(char* dir, size_t size)
{
    if (dir && size) dir[0] = '\0';
    char link[64];
    snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(getpid()));
    char target[1024];
    memset(target, 0, sizeof target);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target - 1) return false;   // unreadable or maybe cut
    target[n] = '\0';
    return exedirectory(target, dir, size);
}

// A folder the user can make files in, with its links resolved under the shared-folder rule;
// empty when it is not one.
static std::string usablefolder(const std::string& path)
{
    std::string physical, why;
    if (!resolvefolder(path.c_str(), physical, why)) return std::string();
    // Room for a file's own name below the longest path.
    if (physical.size() + 64 > PATH_MAX || faccessat(AT_FDCWD, physical.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return std::string();
    return physical;
}

std::string usertempfolder()
{
    const char* t = getenv("TMPDIR");
    std::string base = t ? t : "";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string folder;
    if (!base.empty() && base[0] == '/' && base.size() + 64 <= PATH_MAX) folder = usablefolder(base);
    if (folder.empty()) folder = usablefolder("/tmp");
    return folder.empty() ? "/tmp" : folder;
}

namespace {

// A folder the user may make files in.
bool writablefolder(const char* dir)
{
    struct stat st;
    return dir && dir[0] && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && access(dir, W_OK | X_OK) == 0;
}

// Whether dir is base or lies below it.
bool inside(const std::string& dir, const std::string& base)
{
    if (base.empty() || dir.compare(0, base.size(), base) != 0) return false;
    return dir.size() == base.size() || dir[base.size()] == '/' || base == "/";
}

}  // namespace

std::string userdocfolder(const char* lastdir, const char* instdir, const char* home)
{
    if (writablefolder(lastdir) && !inside(lastdir, instdir ? instdir : "")) return lastdir;
    if (writablefolder(home)) return home;
    return usertempfolder();
}

std::string instdirwriteproblem(const char* instdir)
{
    // Unknown: the program stays where it was started and writes there.
    if (!instdir || instdir[0] == '\0') return std::string();
    if (writablefolder(instdir)) return std::string();
    return std::string("The install folder ") + instdir +
           " cannot be written by this user. The bond and powder listings, the symmetry finder's files and the "
           "settings archive VAZURU are written there, and will fail. Install the program into a folder of "
           "your own (cmake --install build --prefix ~/.local) or make this folder writable.";
}
