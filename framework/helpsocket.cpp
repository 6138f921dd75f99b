// The checks that keep the help viewer's local socket the user's own.
#include "framework/helpsocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

const size_t HELPSOCKET_MAXPATH = sizeof(sockaddr_un{}.sun_path) - 1;

namespace {

// True when a process serves on the socket at path (a connection is accepted).
bool answers(const std::string& path)
{
    if (path.size() > HELPSOCKET_MAXPATH) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.data(), path.size());   // fits: checked above, zero-terminated
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// The socket at path belongs to uid (lstat: a link is never taken for its target).
bool ownsocket(const std::string& path, uid_t uid)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == uid;
}

// An absolute path that a socket address holds and that names something inside its folder.
bool usablepath(const std::string& path)
{
    return !path.empty() && path[0] == '/' && path.back() != '/' && path.size() <= HELPSOCKET_MAXPATH &&
           path.find('\0') == std::string::npos;
}

}  // namespace

std::string helpsocketfolder(const std::string& path)
{
    if (path.empty() || path[0] != '/') return std::string();
    const std::string::size_type slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool privatefolder(const std::string& dir, uid_t uid)
{
    struct stat st;
    if (dir.empty() || lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool claimhelpsocket(const std::string& path, uid_t uid)
{
    if (!usablepath(path)) return false;
    const std::string dir = helpsocketfolder(path);
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0) {
        // Only the last folder is made, and only for this user; one made meanwhile by
        // someone else fails the check below.
        if (errno != ENOENT) return false;
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (!privatefolder(dir, uid)) return false;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != uid) return false;
    // A viewer of this user that still serves keeps its socket; a stale one is removed.
    if (answers(path)) return false;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool sealhelpsocket(const std::string& path, uid_t uid)
{
    if (!usablepath(path) || !ownsocket(path, uid)) return false;
    if (chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0) return false;
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == uid &&
           (st.st_mode & 07777) == (S_IRUSR | S_IWUSR);
}

bool ownhelpsocket(const std::string& path, uid_t uid)
{
    return usablepath(path) && privatefolder(helpsocketfolder(path), uid) && ownsocket(path, uid);
}

bool socketpeeris(int fd, uid_t uid)
{
    if (fd < 0) return false;
#ifdef SO_PEERCRED
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    return cred.uid == uid;
#else
    uid_t euid = 0;
    gid_t egid = 0;
    return getpeereid(fd, &euid, &egid) == 0 && euid == uid;
#endif
}
