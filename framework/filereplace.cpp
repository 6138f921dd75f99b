// Resolving the path of a file the program writes, and replacing the old file with the new text.
#include "framework/filereplace.h"

#include "framework/instdir.h"   // usertempfolder
#include "framework/ui.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>   // flock
#include <sys/stat.h>
#include <sys/xattr.h>  // the working-file mark
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>   // PATH_MAX
#include <cstring>
#include <new>   // nothrow
#include <vector>

namespace {

const int MAXLINKS = 40;   // as the kernel's limit for one path

// A folder where anyone may make files but only remove their own.
bool sharedfolder(const struct stat& dir) { return (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH); }

std::string joinpath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentof(const std::string& folder)
{
    const size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The components of a path pushed so that the first is taken first (from the back).
void pushparts(std::vector<std::string>& rest, const char* path)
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

int openfolder(int at, const char* name) { return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

enum class Walk { Found, Refused, Failed };

// Follows path from the root or the working folder, one component at a time, holding each
// folder open, so that what is checked is what is used. wantdir: the path names a folder,
// which becomes t.dirfd itself.
Walk walk(const char* path, bool wantdir, WriteTarget& t, std::string& why)
{
    if (!path || !*path) return Walk::Failed;
    const size_t len = strlen(path);
    if (!wantdir && path[len - 1] == '/') return Walk::Failed;   // a folder, not a file
    std::string folder;
    if (path[0] == '/') {
        folder = "/";
    } else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return Walk::Failed;
        folder = cwd;
    }
    int dir = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Walk::Failed;
    const uid_t me = geteuid();
    std::vector<std::string> rest;
    pushparts(rest, path);
    int links = 0;
    Walk result = Walk::Failed;
    for (;;) {
        if (rest.empty()) {
            // The path ends in a folder (".", "..", the root, or a link to a folder).
            if (!wantdir) break;
            t.dirfd = dir;
            t.folder = folder;
            t.path = folder;
            return Walk::Found;
        }
        const std::string c = rest.back();
        rest.pop_back();
        if (c == ".") continue;
        if (c == "..") {
            const int up = openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) break;
            close(dir);
            dir = up;
            folder = parentof(folder);
            continue;
        }
        const bool last = rest.empty();
        struct stat st;
        if (fstatat(dir, c.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last || wantdir) break;
            // A new file in this folder.
            t.dirfd = dir;
            t.folder = folder;
            t.name = c;
            t.path = joinpath(folder, c);
            t.exists = false;
            return Walk::Found;
        }
        struct stat ds;
        if (fstat(dir, &ds) != 0) break;
        if (S_ISLNK(st.st_mode)) {
            if (sharedfolder(ds) && st.st_uid != me && st.st_uid != ds.st_uid) {
                why = "Not written: " + joinpath(folder, c) + " is a link that another user placed in a shared folder";
                result = Walk::Refused;
                break;
            }
            if (++links > MAXLINKS) break;
            char target[PATH_MAX];
            const ssize_t n = readlinkat(dir, c.c_str(), target, sizeof target);
            if (n <= 0 || static_cast<size_t>(n) >= sizeof target) break;   // unreadable or too long
            target[n] = '\0';
            if (target[0] == '/') {
                const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) break;
                close(dir);
                dir = root;
                folder = "/";
            }
            // A link that ends in '/' must name a folder.
            if (last && !wantdir && target[n - 1] == '/') break;
            pushparts(rest, target);
            continue;
        }
        if (last && !wantdir) {
            if (sharedfolder(ds) && st.st_uid != me) {
                why = "Not written: " + joinpath(folder, c) + " belongs to another user in a shared folder";
                result = Walk::Refused;
                break;
            }
            t.dirfd = dir;
            t.folder = folder;
            t.name = c;
            t.path = joinpath(folder, c);
            t.exists = true;
            t.st = st;
            return Walk::Found;
        }
        if (!S_ISDIR(st.st_mode)) break;
        const int next = openfolder(dir, c.c_str());
        if (next < 0) break;
        close(dir);
        dir = next;
        folder = joinpath(folder, c);
    }
    close(dir);
    return result;
}

// A short name part no earlier call of this run gave: the process, the time and a count.
std::string freshsuffix()
{
    static unsigned long count = 0;
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long v = static_cast<unsigned long long>(getpid()) * 1000003ULL ^
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (++count * 0x9E3779B97F4A7C15ULL);
    std::string s;
    for (int i = 0; i < 6; ++i) {
        s.push_back(digits[v % 36]);
        v /= 36;
    }
    return s;
}

// The name part of the complete new text of a save, which a later look may offer as the user's
// unsaved work (keptnewtext).
const char KEPTPART[] = ".new-";
// A listing's working file never holds such work. It is named after the listing with ".tmp-"
// and six letters or digits, a fresh name that no file had (so never a file of the user's), and
// it carries a mark that only the program writes; the next write of the listing clears such a
// file where a write stopped part way left it. The name alone is no sign: a user may hold a
// file of any name.
const char SCRATCHPART[] = ".tmp-";
// The mark: an extended attribute holding the listing's name and the file's own inode number,
// so that a copy of a working file (which is another file) carries no valid mark either.
const char WORKMARK[] = "user.veldrix.workfile";

std::string workmark(const std::string& listing, ino_t ino) { return listing + " " + std::to_string(ino); }

// Gives the file open at fd the mark of a working file of listing; false where the file system
// keeps no extended attributes (the file is then never cleared by a later write).
bool markwork(int fd, const std::string& listing)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    const std::string v = workmark(listing, st.st_ino);
    return fsetxattr(fd, WORKMARK, v.data(), v.size(), 0) == 0;
}

bool markedwork(int fd, const std::string& listing)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char v[NAME_MAX + 32];
    const ssize_t n = fgetxattr(fd, WORKMARK, v, sizeof v);
    return n > 0 && std::string(v, static_cast<size_t>(n)) == workmark(listing, st.st_ino);
}

// Whether entry is a working-file name of listing: the listing's name, ".tmp-" and six letters
// or digits, as freshsuffix makes them.
bool workname(const char* entry, const std::string& listing)
{
    const size_t n = listing.size();
    if (strncmp(entry, listing.c_str(), n) != 0 || strncmp(entry + n, SCRATCHPART, 5) != 0) return false;
    const char* tail = entry + n + 5;
    if (strlen(tail) != 6) return false;
    for (const char* p = tail; *p; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return false;
    return true;
}

// Removes name from the folder only while it is still the file dev, ino.
bool removeown(int dirfd, const char* name, dev_t dev, ino_t ino)
{
    struct stat st;
    return fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev && st.st_ino == ino &&
        unlinkat(dirfd, name, 0) == 0;
}

// Makes a new file of a fresh name (base, part and six letters or digits) in the folder; -1
// when the folder takes none.
int createnamed(int dirfd, const std::string& base, std::string& made, const char* part = KEPTPART)
{
    for (int k = 0; k < 100; ++k) {
        const std::string cand = base + part + freshsuffix();
        const int fd = openat(dirfd, cand.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            made = cand;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool writeall(int fd, const char* p, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t w = pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    return true;
}

// Copies from[0, len) to to[0, len) in blocks; with points set, the seam hears of each block
// before it is written (WritePoint::CopyBlock).
bool copyrange(int from, int to, off_t len, bool points)
{
    static const size_t BLOCK = 16384;
    std::vector<char> block(BLOCK);
    for (off_t done = 0; done < len;) {
        if (points) ui().writePoint(WritePoint::CopyBlock, static_cast<long>(done), nullptr);
        const size_t want = static_cast<size_t>(len - done < static_cast<off_t>(BLOCK) ? len - done : BLOCK);
        const ssize_t n = pread(from, block.data(), want, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (!writeall(to, block.data(), static_cast<size_t>(n), done)) return false;
        done += n;
    }
    return true;
}

// Reserves the room for len bytes of the file without changing its length or contents. False
// only when the room is not there; a file system that cannot reserve is taken as it is.
bool reserve(int fd, off_t len)
{
    if (len <= 0) return true;
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, len) == 0) return true;
    return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
}

// Removes the working file name of listing that a write stopped part way left: only the
// user's own regular file of one link that carries the working-file mark, and none that a write
// still running holds (each holds a lock on its working file from its making to its end).
void clearscratch(int dirfd, const char* name, const std::string& listing)
{
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) return;
    const int fd = openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat now;
    if (fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino && markedwork(fd, listing) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
        removeown(dirfd, name, st.st_dev, st.st_ino);
    close(fd);
}

// Working files of listing that one write clears at most; more (never the case but after many
// stops) are cleared by the writes after it.
const size_t MAXCLEARED = 64;

// Clears the working files of listing in the folder that writes stopped part way left.
void clearleftovers(int dirfd, const std::string& listing)
{
    const int fd = openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* e = readdir(d))
        if (workname(e->d_name, listing) && found.size() < MAXCLEARED) found.emplace_back(e->d_name);
    closedir(d);
    for (const std::string& n : found) clearscratch(dirfd, n.c_str(), listing);
}

// A stream over a file descriptor that keeps the reason of its first failure in *err (a stream
// of the C library loses it where a long write goes past its buffer); closing the stream closes
// the descriptor.
struct Sink {
    int fd;
    int* err;
    void fail(int e)
    {
        if (!*err) *err = e ? e : EIO;
    }
};

ssize_t sinkwrite(void* c, const char* b, size_t n)
{
    Sink* s = static_cast<Sink*>(c);
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(s->fd, b + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            s->fail(w < 0 ? errno : ENOSPC);   // a write of nothing: no room for more
            break;
        }
        done += static_cast<size_t>(w);
    }
    return static_cast<ssize_t>(done);   // short: the stream takes it for a failure
}

int sinkseek(void* c, off64_t* pos, int whence)
{
    const off_t r = lseek(static_cast<Sink*>(c)->fd, static_cast<off_t>(*pos), whence);
    if (r < 0) return -1;
    *pos = r;
    return 0;
}

int sinkclose(void* c)
{
    Sink* s = static_cast<Sink*>(c);
    const int r = close(s->fd);
    if (r != 0) s->fail(errno);
    delete s;
    return r;
}

FILE* sinkstream(int fd, int* err, const char* mode)
{
    Sink* s = new (std::nothrow) Sink{fd, err};
    if (!s) return nullptr;
    cookie_io_functions_t io = {};
    io.write = sinkwrite;
    io.seek = sinkseek;
    io.close = sinkclose;
    FILE* f = fopencookie(s, mode, io);
    if (!f) delete s;
    return f;
}

} // namespace

WriteTarget::~WriteTarget() { reset(); }

void WriteTarget::reset()
{
    if (dirfd >= 0) close(dirfd);
    dirfd = -1;
    folder.clear();
    name.clear();
    path.clear();
    exists = false;
    st = {};
}

bool resolvewrite(const char* path, WriteTarget& t, std::string& why)
{
    why.clear();
    return walk(path, false, t, why) == Walk::Found;
}

bool resolvefolder(const char* path, std::string& physical, std::string& why)
{
    why.clear();
    WriteTarget t;
    if (walk(path, true, t, why) != Walk::Found) return false;
    physical = t.folder;
    return true;
}

int streamerror(FILE* f)
{
    if (!f) return 0;
    clearerr(f);
    errno = 0;
    if (fflush(f) == 0) return 0;
    return errno;
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard()
{
    if (fp_) {
        fclose(fp_);
        fp_ = nullptr;
    }
    fd_ = -1;
    // Only the new file itself: whatever else may have come to stand at its name stays.
    if (!newname_.empty() && newdir_ >= 0) removeown(newdir_, newname_.c_str(), newdev_, newino_);
    newname_.clear();
    if (newdir_ >= 0 && newdir_ != target_.dirfd) close(newdir_);
    newdir_ = -1;
    if (lockfd_ >= 0) close(lockfd_);   // the working file is gone or in place: its lock goes
    lockfd_ = -1;
    marked_ = false;
}

// The lock is taken on a descriptor of its own, which outlives the stream, so that no other
// write's clearscratch takes the file before it is in place.
void FileReplacement::lockscratch(int fd)
{
    if (lockfd_ >= 0) close(lockfd_);
    lockfd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockfd_ >= 0 && flock(lockfd_, LOCK_EX | LOCK_NB) != 0) {
        close(lockfd_);
        lockfd_ = -1;
    }
}

// Takes the file open at fd as the new file: its identity, and for a listing's working file its
// lock and its mark.
void FileReplacement::ownfile(int fd)
{
    struct stat st;
    if (fstat(fd, &st) == 0) {
        newdev_ = st.st_dev;
        newino_ = st.st_ino;
    }
    if (scratch_) {
        // Locked while this write may still use it, and marked before it has a name, where the
        // file system allows, so that no stop leaves it without the mark. Only a locked file is
        // marked: another write clears a marked file that no write holds.
        lockscratch(fd);
        marked_ = lockfd_ >= 0 && markwork(fd, target_.name);
    }
}

bool FileReplacement::newfile(int dirfd, const std::string& folder, const std::string& base, mode_t mode)
{
    // Unnamed where the file system allows, so that a save stopped part way leaves nothing.
    int fd = openat(dirfd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    std::string named;
    if (fd < 0) fd = createnamed(dirfd, base, named, scratch_ ? SCRATCHPART : KEPTPART);
    if (fd < 0) {
        note(errno);
        return false;
    }
    ownfile(fd);
    // The new file is private until it is complete; a file that becomes the document takes
    // the old file's mode (a failure leaves it private, which only keeps it safer).
    if (fchmod(fd, mode) != 0) {
    }
    fp_ = sinkstream(fd, &err_, "w+");
    if (!fp_) {
        note(errno);
        close(fd);
        if (!named.empty()) removeown(dirfd, named.c_str(), newdev_, newino_);
        return false;
    }
    fd_ = fd;
    newdir_ = dirfd;
    newfolder_ = folder;
    newname_ = named;
    return true;
}

void FileReplacement::makeroom(long long bytes)
{
    if (!fp_ || direct_ || bytes <= 0) return;
    if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) reserved_ = true;
}

bool FileReplacement::open(const char* path, std::string& why, bool devices, Flush flush)
{
    discard();
    target_.reset();
    inplace_ = false;
    direct_ = false;
    reserved_ = false;
    sync_ = flush == Flush::ToDisk;
    scratch_ = false;
    kept_.clear();
    err_ = 0;
    given_ = path ? path : "";
    why.clear();
    if (!resolvewrite(path, target_, why)) return false;
    const struct stat& st = target_.st;
    bool shared = false;
    if (target_.exists && devices && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = openat(target_.dirfd, target_.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        fp_ = fd < 0 ? nullptr : sinkstream(fd, &err_, "w");
        if (!fp_) {
            if (fd >= 0) close(fd);
            return false;
        }
        fd_ = fd;
        direct_ = true;
        return true;
    }
    if (target_.exists) {
        // Never anything but a regular file (a device or a folder is refused), nor one the
        // user may not write.
        if (!S_ISREG(st.st_mode) || faccessat(target_.dirfd, target_.name.c_str(), W_OK, 0) != 0) return false;
        mode_ = st.st_mode & 07777;
        struct stat ds;
        shared = fstat(target_.dirfd, &ds) == 0 && sharedfolder(ds);
        // Further hard links (not in a shared folder, where a link could have been placed
        // by another user) and another owner keep the file's identity.
        inplace_ = (st.st_nlink > 1 && !shared) || st.st_uid != geteuid();
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    if (!inplace_) {
        // A listing's new text is no work of the user's: a working file of its own kind, which
        // the next write of the listing clears where a write stopped part way left it.
        if (!sync_) {
            scratch_ = true;
            clearleftovers(target_.dirfd, target_.name);
        }
        if (newfile(target_.dirfd, target_.folder, target_.name, mode_)) return true;
        scratch_ = false;
        marked_ = false;
        if (lockfd_ >= 0) close(lockfd_);
        lockfd_ = -1;
        // A folder that takes no new file: an existing file is written in place.
        if (!target_.exists) return false;
        inplace_ = true;
    } else if (newfile(target_.dirfd, target_.folder, target_.name, 0600)) {
        return true;
    }
    // The complete text of an in-place save goes to the user's temporary folder.
    WriteTarget tmp;
    std::string ignored;
    const std::string base = usertempfolder();
    if (walk(base.c_str(), true, tmp, ignored) != Walk::Found) return false;
    if (!newfile(tmp.dirfd, tmp.folder, "veldrix-save-" + target_.name, 0600)) return false;
    tmp.dirfd = -1;   // now held by the replacement
    return true;
}

// Gives the new file a name in its folder (it may have none yet), so that its complete text
// outlives the program.
bool FileReplacement::namenew()
{
    if (!newname_.empty()) return true;
    const int fd = fd_;
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    const std::string base = newdir_ == target_.dirfd ? target_.name : "veldrix-save-" + target_.name;
    const char* part = scratch_ ? SCRATCHPART : KEPTPART;
    for (int k = 0; k < 100; ++k) {
        const std::string cand = base + part + freshsuffix();
        if (linkat(AT_FDCWD, proc, newdir_, cand.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            newname_ = cand;
            return true;
        }
        if (errno != EEXIST) break;
    }
    // No /proc: the contents go into a named file of the same folder.
    std::string named;
    const int nfd = createnamed(newdir_, base, named, part);
    if (nfd < 0) {
        note(errno);
        return false;
    }
    ownfile(nfd);
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && copyrange(fd, nfd, st.st_size, false) && (!sync_ || fsync(nfd) == 0);
    if (!ok) note(errno);
    if (fchmod(nfd, inplace_ ? 0600 : mode_) != 0) {
    }
    if (close(nfd) != 0 && ok) {
        note(errno);
        ok = false;
    }
    if (!ok) {
        removeown(newdir_, named.c_str(), newdev_, newino_);
        return false;
    }
    newname_ = named;
    return true;
}

// Copies the complete new text into the old file, which keeps its identity. The room is
// reserved first and the text goes over the old one without cutting it first, so a full disk
// stops the save before the old file changes; the new text stays in its own file until the
// copy has ended.
bool FileReplacement::copyinto()
{
    int from = fd_;
    struct stat ns;
    if (fstat(from, &ns) != 0) {
        note(errno);
        return false;
    }
    const int to = openat(target_.dirfd, target_.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (to < 0) {
        note(errno);
        return false;
    }
    // The reason noted, then the old file closed.
    auto fail = [&](int err) {
        note(err);
        close(to);
        return false;
    };
    struct stat os;
    if (fstat(to, &os) != 0) return fail(errno);
    if (os.st_dev != target_.st.st_dev || os.st_ino != target_.st.st_ino) return fail(EBUSY);   // not the file that was checked
    const bool room = reserve(to, ns.st_size);
    if (!room && newdir_ == target_.dirfd) {
        const int short_of_room = errno;
        // No room for the text beside its copy: the copy goes to the temporary folder, which
        // frees the room of the one beside.
        WriteTarget tmp;
        std::string ignored;
        const std::string base = usertempfolder();
        std::string named;
        int tfd = -1;
        if (walk(base.c_str(), true, tmp, ignored) == Walk::Found) {
            tfd = openat(tmp.dirfd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
            if (tfd < 0) tfd = createnamed(tmp.dirfd, "veldrix-save-" + target_.name, named);
        }
        FILE* moved = nullptr;
        if (tfd >= 0 && copyrange(from, tfd, ns.st_size, false) && (!sync_ || fsync(tfd) == 0))
            moved = sinkstream(tfd, &err_, "w+");
        if (!moved) {
            struct stat ts;
            const bool known = tfd >= 0 && fstat(tfd, &ts) == 0;
            if (tfd >= 0) close(tfd);
            if (!named.empty() && known) removeown(tmp.dirfd, named.c_str(), ts.st_dev, ts.st_ino);
            return fail(short_of_room);
        }
        discard();   // the copy beside goes
        fp_ = moved;
        fd_ = tfd;
        from = tfd;
        ownfile(tfd);
        newdir_ = tmp.dirfd;
        newfolder_ = tmp.folder;
        newname_ = named;
        tmp.dirfd = -1;
        if (!namenew()) return fail(errno);
        if (!reserve(to, ns.st_size)) return fail(errno);
    } else if (!room) {
        return fail(errno);
    }
    // From here on the old text is being overwritten: on a failure the new one is kept.
    kept_ = joinpath(newfolder_, newname_);
    bool ok = copyrange(from, to, ns.st_size, true);
    if (ok) ui().writePoint(WritePoint::CopyBlock, static_cast<long>(ns.st_size), nullptr);
    ok = ok && ftruncate(to, ns.st_size) == 0;
    if (ok && sync_ && fsync(to) != 0) ok = false;
    if (!ok) note(errno);
    if (close(to) != 0 && ok) {
        note(errno);
        ok = false;
    }
    if (ok) kept_.clear();
    return ok;
}

// Marks the old listing, before it trades places with the new one, as a working file of the
// listing: the old text then stands at the working file's name, and a stop before its removal
// leaves it for the next write to clear. oldfd holds it open; false (nothing marked) where the
// name no longer holds the file that was checked or the mark cannot be given.
bool FileReplacement::markold(int& oldfd)
{
    oldfd = openat(target_.dirfd, target_.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (oldfd < 0) return false;
    struct stat st;
    if (fstat(oldfd, &st) == 0 && st.st_dev == target_.st.st_dev && st.st_ino == target_.st.st_ino &&
        st.st_nlink == 1 && markwork(oldfd, target_.name))
        return true;
    close(oldfd);
    oldfd = -1;
    return false;
}

// The new file put at the target's name. A text not flushed to the disk (a listing) that
// replaces a regular file of one name trades places with it, and the old file is removed
// after: a rename over the old file has the file system (ext4) give the new text its blocks at
// once, as it does for a replacement that may not have been flushed, and a file with its blocks
// given costs milliseconds to drop when the next listing replaces it. The exchange keeps the
// rule that the name holds the old text or the new one at every moment. The listing in place
// then loses the working file's mark, which it needs no more.
bool FileReplacement::putinplace()
{
    if (scratch_) ui().writePoint(WritePoint::WorkNamed, 0, newname_.c_str());
#ifdef RENAME_EXCHANGE
    int oldfd = -1;
    if (!sync_ && scratch_ && marked_ && target_.exists && S_ISREG(target_.st.st_mode) && target_.st.st_nlink == 1 &&
        newdir_ == target_.dirfd && markold(oldfd)) {
        if (renameat2(newdir_, newname_.c_str(), target_.dirfd, target_.name.c_str(), RENAME_EXCHANGE) == 0) {
            // The old text, now under the working file's name, which is no kept new text: a
            // stop before its removal leaves it for the next write of the listing to clear.
            ui().writePoint(WritePoint::Exchanged, 0, nullptr);
            struct stat st;
            if (fstat(oldfd, &st) == 0) removeown(newdir_, newname_.c_str(), st.st_dev, st.st_ino);
            close(oldfd);
            if (lockfd_ >= 0) fremovexattr(lockfd_, WORKMARK);
            return true;
        }
        fremovexattr(oldfd, WORKMARK);
        close(oldfd);
    }
#endif
    if (renameat(newdir_, newname_.c_str(), target_.dirfd, target_.name.c_str()) != 0) {
        note(errno);
        return false;
    }
    if (scratch_ && marked_ && lockfd_ >= 0) fremovexattr(lockfd_, WORKMARK);
    return true;
}

bool FileReplacement::commit()
{
    if (!fp_) return false;
    bool ok = true;
    if (ferror(fp_)) ok = false;   // a write failed before (its reason noted then)
    if (fflush(fp_) != 0) {
        note(errno);
        ok = false;
    }
    if (direct_) {
        if (fclose(fp_) != 0 && ok) {
            note(errno);
            ok = false;
        }
        fp_ = nullptr;
        return ok;
    }
    // The room reserved past the end of the text goes back: cutting the file to its own length
    // frees it.
    if (ok && reserved_) {
        struct stat st;
        const bool cut = fstat(fd_, &st) == 0 && ftruncate(fd_, st.st_size) == 0;
        (void)cut;   // where the cut fails, only unused room stays taken: the text itself is whole
        reserved_ = false;
    }
    if (ok && sync_ && fsync(fd_) != 0) {
        note(errno);
        ok = false;
    }
    if (ok) ok = namenew();
    if (ok && inplace_) {
        ok = copyinto();
    } else if (ok) {
        ok = fclose(fp_) == 0;
        if (!ok) note(errno);
        fp_ = nullptr;
        ok = ok && putinplace();
        if (ok) newname_.clear();
    }
    if (!kept_.empty()) newname_.clear();   // the complete new text stays where it is
    discard();
    return ok;
}

std::string FileReplacement::failtext(const char* text) const
{
    std::string m = text;
    if (!given_.empty()) m += ": " + given_;
    m += " - ";
    m += err_ ? strerror(err_) : "a write to it failed";
    if (!kept_.empty()) m += "; the file may be incomplete, its new text is kept in " + kept_;
    return m;
}

bool writewholefile(const char* path, const void* data, size_t len, const char* failtext, std::string& message)
{
    FileReplacement rep;
    message.clear();
    if (!rep.open(path, message)) {
        if (message.empty()) message = failtext;
        return false;
    }
    // A write that fails leaves its error on the stream, which commit reports without putting
    // anything in place.
    if (len != 0 && fwrite(data, 1, len, rep.fp()) != len) {
    }
    if (rep.commit()) return true;
    message = rep.failtext(failtext);
    return false;
}

bool ListingFile::open(const char* path, const char* opentext)
{
    std::string why;
    if (path && *path && rep_.open(path, why, false, Flush::NoSync)) return true;
    ui().message(why.empty() ? opentext : why.c_str(), "Message");
    return false;
}

FILE* ListingFile::ownstream() const
{
    if (!rep_.fp()) return nullptr;
    const int fd = fcntl(rep_.fd(), F_DUPFD_CLOEXEC, 0);
    ownerr_ = 0;
    FILE* f = fd >= 0 ? sinkstream(fd, &ownerr_, "w") : nullptr;
    if (!f && fd >= 0) close(fd);
    return f;
}

bool ListingFile::finish(const char* writetext, FILE* own)
{
    // A stream's error flag holds a write that failed even where its close then has nothing left
    // to write (a long write cut short by a full disk), so both are looked at.
    bool written = true;
    if (own) {
        written = ferror(own) == 0;
        written = fclose(own) == 0 && written;
        rep_.noteerror(ownerr_);
    }
    if (written && rep_.commit()) return true;
    if (!written) rep_.discard();   // an incomplete listing does not replace the old one
    ui().message(rep_.failtext(writetext).c_str(), "Message");
    return false;
}

namespace {

// A name of the kept text of a save of name: name, ".new-" and six letters or digits.
bool keptname(const char* entry, const std::string& name)
{
    static const char suffix[] = ".new-";
    const size_t n = name.size();
    if (strncmp(entry, name.c_str(), n) != 0 || strncmp(entry + n, suffix, 5) != 0) return false;
    const char* tail = entry + n + 5;
    if (strlen(tail) != 6) return false;
    for (const char* p = tail; *p; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return false;
    return true;
}

// The most recent regular file of folder that keptname takes for name; path and time.
void newestkept(const std::string& folder, const std::string& name, std::string& best, time_t& when)
{
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        if (!keptname(e->d_name, name)) continue;
        const std::string p = folder == "/" ? "/" + std::string(e->d_name) : folder + "/" + e->d_name;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (best.empty() || st.st_mtime > when) {
            best = p;
            when = st.st_mtime;
        }
    }
    closedir(d);
}

}  // namespace

std::string keptnewtext(const char* path)
{
    if (!path || !*path) return "";
    const char* slash = strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    if (name.empty()) return "";
    const std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, static_cast<size_t>(slash - path));
    std::string best;
    time_t when = 0;
    newestkept(folder, name, best, when);
    const std::string tmp = usertempfolder();
    if (!tmp.empty()) newestkept(tmp, "veldrix-save-" + name, best, when);
    return best;
}
