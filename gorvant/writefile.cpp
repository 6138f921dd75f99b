// The files gorvant writes, written by one rule (see writefile.h). gorvant shares no code with
// the program, so it keeps its own copy of the rule the program follows for its files.
#include "writefile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>  // flock
#include <sys/stat.h>
#include <sys/xattr.h> // the working-file mark
#include <unistd.h>
#include <vector>

void (*outfile_named_hook)(const std::string& name) = nullptr;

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
    struct stat st = {};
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
            t = Target{dir, c, false, {}};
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
            // A pipe would stop the run until someone reads it, a device takes no log, and a
            // folder is no file.
            if (!S_ISREG(st.st_mode)) {
                why = "it is not a regular file";
                break;
            }
            if (shared_folder(ds) && st.st_uid != me) {
                why = "it belongs to another user in a shared folder";
                break;
            }
            t = Target{dir, c, true, st};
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

// A name for the new text beside name that no file has yet: name, ".tmp-" and six letters or
// digits from the process, the time and a count.
std::string fresh_name(const std::string& name)
{
    static unsigned long count = 0;
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long v = static_cast<unsigned long long>(getpid()) * 1000003ULL ^
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (++count * 0x9E3779B97F4A7C15ULL);
    std::string s = name + ".tmp-";
    for (int i = 0; i < 6; ++i) {
        s.push_back(digits[v % 36]);
        v /= 36;
    }
    return s;
}

// The mark of a file of new text: an extended attribute that only gorvant writes, holding the
// name of the file it is for and its own inode number, so that a file of the user's under a
// name like it, or a copy of one, is never taken for one. A run stopped between the naming of
// its new text and the rename leaves it; the next write of that file clears it (and only a
// file so marked, of the user's, of one link, that no run still writing holds locked).
const char work_mark[] = "user.gorvant.workfile";

std::string mark_value(const std::string& name, ino_t ino) { return name + " " + std::to_string(ino); }

bool mark_file(int fd, const std::string& name)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    const std::string v = mark_value(name, st.st_ino);
    return fsetxattr(fd, work_mark, v.data(), v.size(), 0) == 0;
}

bool marked(int fd, const std::string& name)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char v[NAME_MAX + 32];
    const ssize_t n = fgetxattr(fd, work_mark, v, sizeof v);
    return n > 0 && std::string(v, static_cast<size_t>(n)) == mark_value(name, st.st_ino);
}

// Whether entry is a name fresh_name gives for name: name, ".tmp-" and six letters or digits.
bool fresh_named(const char* entry, const std::string& name)
{
    const size_t n = name.size();
    if (strncmp(entry, name.c_str(), n) != 0 || strncmp(entry + n, ".tmp-", 5) != 0) return false;
    const char* tail = entry + n + 5;
    if (strlen(tail) != 6) return false;
    for (const char* p = tail; *p; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return false;
    return true;
}

// Clears the files of new text for name in the folder that stopped runs left (at most 64 a
// write; more, never the case but after many stops, go with the writes after it).
void clear_leftovers(int dir, const std::string& name)
{
    const int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* e = readdir(d))
        if (fresh_named(e->d_name, name) && found.size() < 64) found.emplace_back(e->d_name);
    closedir(d);
    const uid_t me = geteuid();
    for (const std::string& f : found) {
        struct stat st, now;
        if (fstatat(dir, f.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me ||
            st.st_nlink != 1)
            continue;
        const int w = openat(dir, f.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (w < 0) continue;
        if (fstat(w, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino && marked(w, name) &&
            flock(w, LOCK_EX | LOCK_NB) == 0 && fstatat(dir, f.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            unlinkat(dir, f.c_str(), 0);
        ::close(w);
    }
}

// Makes the file of the new text in the folder: unnamed where the file system allows (a run
// stopped part way then leaves nothing), else under a fresh name (made). It is marked and
// locked from the start (lock: a descriptor of its own that holds the lock till the text is in
// place). -1 when the folder takes no new file.
int new_file(int dir, const std::string& name, std::string& made, int& lock)
{
    int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    for (int k = 0; fd < 0 && k < 100; ++k) {
        const std::string cand = fresh_name(name);
        fd = openat(dir, cand.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) made = cand;
        else if (errno != EEXIST) break;
    }
    if (fd < 0) return -1;
    lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        lock = -1;
    }
    // Marked only while locked, so that no other run clears it while it is written; without
    // the mark (a file system that keeps none) a stopped run's text stays, never cleared.
    if (lock >= 0) mark_file(fd, name);
    return fd;
}

// Gives the unnamed file of fd a fresh name beside name.
bool name_file(int dir, int fd, const std::string& name, std::string& made)
{
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    for (int k = 0; k < 100; ++k) {
        const std::string cand = fresh_name(name);
        if (linkat(AT_FDCWD, proc, dir, cand.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            made = cand;
            return true;
        }
        if (errno != EEXIST) break;
    }
    return false;
}

bool write_all(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

FdBuf::FdBuf() { setp(buf_, buf_ + sizeof buf_); }

bool FdBuf::flushall()
{
    const char* p = pbase();
    size_t n = static_cast<size_t>(pptr() - pbase());
    if (sink_ && !failed_) {
        sink_->append(p, n);
        n = 0;
    }
    while (n > 0 && !failed_) {
        const ssize_t w = fd_ >= 0 ? write(fd_, p, n) : -1;
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            failed_ = true;
            err_ = w < 0 ? errno : ENOSPC;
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
    if (!find_target(path, t, why)) return false;
    clear_leftovers(t.dir, t.name);
    std::string made;
    const int fd = new_file(t.dir, t.name, made, lock_);
    if (fd < 0) {
        // A folder that takes no new file: a file of one link there is written over on close,
        // once its text is whole (it is kept in memory till then).
        const bool over = t.exists && t.st.st_nlink == 1 && (errno == EACCES || errno == EPERM) &&
            faccessat(t.dir, t.name.c_str(), W_OK, 0) == 0;
        if (!over) {
            ::close(t.dir);
            return false;
        }
        dir_ = t.dir;
        name_ = t.name;
        over_ = true;
        text_.clear();
        dev_ = t.st.st_dev;
        ino_ = t.st.st_ino;
        buf_.attach(-1, &text_);
        return true;
    }
    struct stat own;
    if (fstat(fd, &own) == 0) {
        newdev_ = own.st_dev;
        newino_ = own.st_ino;
    }
    // The new file takes the mode of the old one (as far as a file of the user can).
    if (t.exists && fchmod(fd, t.st.st_mode & 0777) != 0) {
    }
    dir_ = t.dir;
    name_ = t.name;
    newname_ = made;
    buf_.attach(fd);
    return true;
}

void OutFile::drop()
{
    if (buf_.fd() >= 0) ::close(buf_.fd());
    // Only the new text's own file: whatever else may have come to stand at its name stays.
    struct stat st;
    if (!newname_.empty() && fstatat(dir_, newname_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == newdev_ && st.st_ino == newino_)
        unlinkat(dir_, newname_.c_str(), 0);
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
    if (dir_ >= 0) ::close(dir_);
    buf_.attach(-1);
    dir_ = -1;
    name_.clear();
    newname_.clear();
    over_ = false;
    text_.clear();
}

bool OutFile::close()
{
    if (!is_open()) return false;
    err_ = 0;
    bool ok = buf_.flushall() && good();
    if (!ok) err_ = buf_.error();
    // The reason of the first step that fails, for the message.
    auto keep = [&](bool good) {
        if (!good && !err_) err_ = errno ? errno : EIO;
        return good;
    };
    if (over_) {
        // Written over the old text, then cut to the new length, so that the file is never
        // shorter than the text that reached it.
        const int fd = ok ? openat(dir_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
        struct stat st;
        ok = keep(ok && fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev_ && st.st_ino == ino_);
        // The room for a longer text is taken before its first byte, so that a full disk
        // leaves the old text as it was (a file system that reserves none is written as ever).
        if (ok && static_cast<off_t>(text_.size()) > st.st_size) {
            const int room = posix_fallocate(fd, 0, static_cast<off_t>(text_.size()));
            ok = room == 0 || room == EOPNOTSUPP || room == EINVAL;
            if (!ok) err_ = room;
        }
        ok = keep(ok && write_all(fd, text_.data(), text_.size()) && ftruncate(fd, static_cast<off_t>(text_.size())) == 0);
        if (fd >= 0) ok = keep(::close(fd) == 0) && ok;
        drop();
        return ok;
    }
    const int fd = buf_.fd();
    if (ok && newname_.empty()) ok = keep(name_file(dir_, fd, name_, newname_));
    ok = keep(::close(fd) == 0) && ok;
    buf_.attach(-1);
    if (ok && outfile_named_hook) outfile_named_hook(newname_);
    // The rename replaces the name, whatever now holds it, and never writes through it. The
    // file in place needs the mark no more.
    if (ok) ok = keep(renameat(dir_, newname_.c_str(), dir_, name_.c_str()) == 0);
    if (ok) {
        if (lock_ >= 0) fremovexattr(lock_, work_mark);
        newname_.clear();
    }
    drop();
    return ok;
}
