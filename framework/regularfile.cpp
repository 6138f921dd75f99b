// Opening a file for reading only when it is a regular file, without waiting on a pipe.
#include "framework/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openregularfd(const char* path, int flags)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK lets the open of a named pipe return at once instead of waiting for a writer.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait; the flag is cleared to keep the descriptor plain.
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

FILE* openregular(const char* path, const char* mode)
{
    const int fd = openregularfd(path);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, mode ? mode : "r");
    if (!f) {
        const int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

bool isregularfile(const char* path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}
