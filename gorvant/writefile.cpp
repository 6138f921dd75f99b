// The files gorvant writes, opened by one rule (see writefile.h). gorvant shares no code with
// the program, so it keeps its own copy of the rule the program follows for its files.
#include "writefile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int max_links = 40; // as the kernel's limit for one path

// A folder where anyone may make files but only remove their own.
bool shared_folder(const struct stat& dir) { return (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH); }

// The components of a path pushed so that the first is taken first (from the back).
void push_parts(std::vector<std::string>& rest, const char* path)
{
    std::vector<std::string> parts;
    for (const char* p = path; *p;) {
        while (*p == '/') ++p;
        const char* q = p;
        while (*q && *q != '/') ++q;
        if (q > p) parts.emplace_back(p, q);
        p = q;
    }
    for (size_t i = parts.size(); i-- > 0;) rest.push_back(parts[i]);
}

// Where path leads for writing: the folder that holds the file (held open, so that what is
// checked is what is opened), its name there and whether it is there. False where the path
// cannot be followed, with why set where the rule refuses it.
struct Target {
    int dir = -1;
    std::string name;
    bool exists = false;
};

bool find_target(const std::string& path, Target& t, std::string& why)
{
    why.clear();
    if (path.empty() || path.back() == '/') return false;
    int dir = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const uid_t me = geteuid();
    std::vector<std::string> rest;
    push_parts(rest, path.c_str());
    int links = 0;
    while (!rest.empty()) {
        const std::string c = rest.back();
        rest.pop_back();
        if (c == ".") continue;
        const bool last = rest.empty();
        if (c == ".." && !last) {
            const int up = openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) break;
            close(dir);
            dir = up;
            continue;
        }
        struct stat st, ds;
        if (fstatat(dir, c.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last) break;
            t = Target{dir, c, false};
            return true;
        }
        if (fstat(dir, &ds) != 0) break;
        if (S_ISLNK(st.st_mode)) {
            if (shared_folder(ds) && st.st_uid != me && st.st_uid != ds.st_uid) {
                why = c + " is a link that another user placed in a shared folder";
                break;
            }
            char target[PATH_MAX];
            const ssize_t n = readlinkat(dir, c.c_str(), target, sizeof target);
            if (++links > max_links || n <= 0 || static_cast<size_t>(n) >= sizeof target) break;
            target[n] = '\0';
            if (last && target[n - 1] == '/') break; // a link to a folder, not a file
            if (target[0] == '/') {
                const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) break;
                close(dir);
                dir = root;
            }
            push_parts(rest, target);
            continue;
        }
        if (last) {
            if (S_ISDIR(st.st_mode)) break;
            if (shared_folder(ds) && st.st_uid != me) {
                why = "it belongs to another user in a shared folder";
                break;
            }
            t = Target{dir, c, true};
            return true;
        }
        if (!S_ISDIR(st.st_mode)) break;
        const int next = openat(dir, c.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) break;
        close(dir);
        dir = next;
    }
    close(dir);
    return false;
}

// Opens the file the target names: an old one without following a link that took its place
// since it was checked, a new one only where nothing is (O_EXCL refuses a link made meanwhile).
int open_target(const Target& t, std::string& why, bool& raced)
{
    int fd;
    raced = false;
    if (t.exists) fd = openat(t.dir, t.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    else fd = openat(t.dir, t.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        raced = !t.exists && errno == EEXIST;
        return -1;
    }
    struct stat st, ds;
    if (fstat(fd, &st) != 0 || fstat(t.dir, &ds) != 0 || (shared_folder(ds) && st.st_uid != geteuid())) {
        why = "it belongs to another user in a shared folder";
        close(fd);
        return -1;
    }
    if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FdBuf::FdBuf() { setp(buf_, buf_ + sizeof buf_); }

bool FdBuf::flushall()
{
    const char* p = pbase();
    size_t n = static_cast<size_t>(pptr() - pbase());
    while (n > 0 && !failed_) {
        const ssize_t w = fd_ >= 0 ? write(fd_, p, n) : -1;
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            failed_ = true;
            break;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    setp(buf_, buf_ + sizeof buf_);
    return !failed_;
}

FdBuf::int_type FdBuf::overflow(int_type c)
{
    if (!flushall()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdBuf::sync() { return flushall() ? 0 : -1; }

OutFile::OutFile() : std::ostream(nullptr) { rdbuf(&buf_); }

OutFile::~OutFile() { close(); }

bool OutFile::open(const std::string& path, std::string& why)
{
    close();
    clear();
    Target t;
    // A name that changes between the check and the open is checked again, a few times.
    for (int tries = 0; tries < 3; ++tries) {
        if (!find_target(path, t, why)) return false;
        bool raced = false;
        const int fd = open_target(t, why, raced);
        ::close(t.dir);
        if (fd >= 0) {
            buf_.attach(fd);
            return true;
        }
        if (!raced) return false;
    }
    return false;
}

bool OutFile::close()
{
    if (!is_open()) return false;
    bool ok = buf_.flushall() && good();
    ok = ::close(buf_.fd()) == 0 && ok;
    buf_.attach(-1);
    return ok;
}
