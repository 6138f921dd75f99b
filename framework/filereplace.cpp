// Resolving the path of a file the program writes, and replacing the old file with the new text.
#include "framework/filereplace.h"

#include "framework/instdir.h"   // usertempfolder
#include "framework/ui.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>   // flock
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>   // PATH_MAX
#include <cstring>
#include <vector>

void (*inplacecopyhook)(long written) = nullptr;
void (*exchangehook)() = nullptr;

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
// A listing's working file never holds such work. It is named after the listing with ".tmp",
// a name that the next write of the listing clears where a write stopped part way left it, or,
// where a write of the same listing still running holds that name, with ".tmp-" and six letters
// or digits.
const char SCRATCHNAME[] = ".tmp";
const char SCRATCHPART[] = ".tmp-";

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

// Copies from[0, len) to to[0, len) in blocks, the hook called before each one.
bool copyrange(int from, int to, off_t len, bool hook)
{
    static const size_t BLOCK = 16384;
    std::vector<char> block(BLOCK);
    for (off_t done = 0; done < len;) {
        if (hook && inplacecopyhook) inplacecopyhook(static_cast<long>(done));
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

// Removes the listing's working file own that a write stopped part way left: only the user's
// own regular file of one link, and none that a write still running holds (each holds a lock on
// its working file from its making to its end). True when the name is free.
bool clearscratch(int dirfd, const char* own)
{
    struct stat st;
    if (fstatat(dirfd, own, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) return false;
    const int fd = openat(dirfd, own, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat now;
    const bool gone = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(dirfd, own, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino && unlinkat(dirfd, own, 0) == 0;
    close(fd);
    return gone;
}

// Puts a listing's working file, locked already, at its own name by put (a link or a rename
// that fails with EEXIST where the name is taken), clearing what a stopped write left there.
template <class Put>
bool atownname(int dirfd, const std::string& own, Put put)
{
    if (put(own.c_str())) return true;
    return errno == EEXIST && clearscratch(dirfd, own.c_str()) && put(own.c_str());
}

// Renames from to to in the folder where nothing is at to.
bool renamefresh(int dirfd, const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    return renameat2(dirfd, from, dirfd, to, RENAME_NOREPLACE) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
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

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard()
{
    if (fp_) {
        fclose(fp_);
        fp_ = nullptr;
    }
    if (!newname_.empty() && newdir_ >= 0) unlinkat(newdir_, newname_.c_str(), 0);
    newname_.clear();
    if (newdir_ >= 0 && newdir_ != target_.dirfd) close(newdir_);
    newdir_ = -1;
    if (lockfd_ >= 0) close(lockfd_);   // the working file is gone or in place: its lock goes
    lockfd_ = -1;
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

bool FileReplacement::newfile(int dirfd, const std::string& folder, const std::string& base, mode_t mode)
{
    // Unnamed where the file system allows, so that a save stopped part way leaves nothing.
    int fd = openat(dirfd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    std::string named;
    if (fd < 0) fd = createnamed(dirfd, base, named, scratch_ ? SCRATCHPART : KEPTPART);
    if (fd < 0) return false;
    if (scratch_) {
        // Locked while this write may still use it, and at its own name where it has one.
        lockscratch(fd);
        const std::string own = base + SCRATCHNAME;
        if (!named.empty() &&
            atownname(dirfd, own, [&](const char* n) { return renamefresh(dirfd, named.c_str(), n); }))
            named = own;
    }
    // The new file is private until it is complete; a file that becomes the document takes
    // the old file's mode (a failure leaves it private, which only keeps it safer).
    if (fchmod(fd, mode) != 0) {
    }
    fp_ = fdopen(fd, "w+");
    if (!fp_) {
        close(fd);
        if (!named.empty()) unlinkat(dirfd, named.c_str(), 0);
        return false;
    }
    newdir_ = dirfd;
    newfolder_ = folder;
    newname_ = named;
    return true;
}

void FileReplacement::makeroom(long long bytes)
{
    if (!fp_ || direct_ || bytes <= 0) return;
    if (fallocate(fileno(fp_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) reserved_ = true;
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
    why.clear();
    if (!resolvewrite(path, target_, why)) return false;
    const struct stat& st = target_.st;
    bool shared = false;
    if (target_.exists && devices && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = openat(target_.dirfd, target_.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        fp_ = fd < 0 ? nullptr : fdopen(fd, "w");
        if (!fp_) {
            if (fd >= 0) close(fd);
            return false;
        }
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
            clearscratch(target_.dirfd, (target_.name + SCRATCHNAME).c_str());
        }
        if (newfile(target_.dirfd, target_.folder, target_.name, mode_)) return true;
        scratch_ = false;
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
    const int fd = fileno(fp_);
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    const std::string base = newdir_ == target_.dirfd ? target_.name : "veldrix-save-" + target_.name;
    const std::string own = base + SCRATCHNAME;
    if (scratch_ && atownname(newdir_, own, [&](const char* n) {
            return linkat(AT_FDCWD, proc, newdir_, n, AT_SYMLINK_FOLLOW) == 0;
        })) {
        newname_ = own;
        return true;
    }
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
    if (nfd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && copyrange(fd, nfd, st.st_size, false) && (!sync_ || fsync(nfd) == 0);
    if (fchmod(nfd, inplace_ ? 0600 : mode_) != 0) {
    }
    if (scratch_) lockscratch(nfd);
    ok = close(nfd) == 0 && ok;
    if (!ok) {
        unlinkat(newdir_, named.c_str(), 0);
        return false;
    }
    if (scratch_ && atownname(newdir_, own, [&](const char* n) { return renamefresh(newdir_, named.c_str(), n); }))
        named = own;
    newname_ = named;
    return true;
}

// Copies the complete new text into the old file, which keeps its identity. The room is
// reserved first and the text goes over the old one without cutting it first, so a full disk
// stops the save before the old file changes; the new text stays in its own file until the
// copy has ended.
bool FileReplacement::copyinto()
{
    int from = fileno(fp_);
    struct stat ns;
    if (fstat(from, &ns) != 0) return false;
    const int to = openat(target_.dirfd, target_.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (to < 0) return false;
    struct stat os;
    if (fstat(to, &os) != 0 || os.st_dev != target_.st.st_dev || os.st_ino != target_.st.st_ino) {
        close(to);   // not the file that was checked
        return false;
    }
    const bool room = reserve(to, ns.st_size);
    if (!room && newdir_ == target_.dirfd) {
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
        if (tfd >= 0 && copyrange(from, tfd, ns.st_size, false) && (!sync_ || fsync(tfd) == 0)) moved = fdopen(tfd, "w+");
        if (!moved) {
            if (tfd >= 0) close(tfd);
            if (!named.empty()) unlinkat(tmp.dirfd, named.c_str(), 0);
            close(to);
            return false;
        }
        discard();   // the copy beside goes
        fp_ = moved;
        from = tfd;
        newdir_ = tmp.dirfd;
        newfolder_ = tmp.folder;
        newname_ = named;
        tmp.dirfd = -1;
        if (!namenew()) {
            close(to);
            return false;
        }
        if (!reserve(to, ns.st_size)) {
            close(to);
            return false;
        }
    } else if (!room) {
        close(to);
        return false;
    }
    // From here on the old text is being overwritten: on a failure the new one is kept.
    kept_ = joinpath(newfolder_, newname_);
    bool ok = copyrange(from, to, ns.st_size, true);
    if (ok && inplacecopyhook) inplacecopyhook(static_cast<long>(ns.st_size));
    ok = ok && ftruncate(to, ns.st_size) == 0;
    if (sync_) ok = fsync(to) == 0 && ok;
    ok = close(to) == 0 && ok;
    if (ok) kept_.clear();
    return ok;
}

// The new file put at the target's name. A text not flushed to the disk (a listing) that
// replaces a regular file of one name trades places with it, and the old file is removed
// after: a rename over the old file has the file system (ext4) give the new text its blocks at
// once, as it does for a replacement that may not have been flushed, and a file with its blocks
// given costs milliseconds to drop when the next listing replaces it. The exchange keeps the
// rule that the name holds the old text or the new one at every moment.
bool FileReplacement::putinplace()
{
#ifdef RENAME_EXCHANGE
    if (!sync_ && target_.exists && S_ISREG(target_.st.st_mode) && target_.st.st_nlink == 1 && newdir_ == target_.dirfd &&
        renameat2(newdir_, newname_.c_str(), target_.dirfd, target_.name.c_str(), RENAME_EXCHANGE) == 0) {
        // The old text, now under the working file's name, which is no kept new text: a stop
        // before its removal leaves it for the next write of the listing to clear.
        if (exchangehook) exchangehook();
        unlinkat(newdir_, newname_.c_str(), 0);
        return true;
    }
#endif
    return renameat(newdir_, newname_.c_str(), target_.dirfd, target_.name.c_str()) == 0;
}

bool FileReplacement::commit()
{
    if (!fp_) return false;
    bool ok = ferror(fp_) == 0;
    ok = fflush(fp_) == 0 && ok;
    if (direct_) {
        ok = fclose(fp_) == 0 && ok;
        fp_ = nullptr;
        return ok;
    }
    // The room reserved past the end of the text goes back: cutting the file to its own length
    // frees it.
    if (ok && reserved_) {
        struct stat st;
        const bool cut = fstat(fileno(fp_), &st) == 0 && ftruncate(fileno(fp_), st.st_size) == 0;
        (void)cut;   // where the cut fails, only unused room stays taken: the text itself is whole
        reserved_ = false;
    }
    if (sync_) ok = fsync(fileno(fp_)) == 0 && ok;
    if (ok) ok = namenew();
    if (ok && inplace_) {
        ok = copyinto();
    } else if (ok) {
        ok = fclose(fp_) == 0;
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
    if (kept_.empty()) return text;
    return std::string(text) + "; the file may be incomplete, its new text is kept in " + kept_;
}

bool writewholefile(const char* path, const void* data, size_t len, const char* failtext, std::string& message)
{
    FileReplacement rep;
    message.clear();
    if (!rep.open(path, message)) {
        if (message.empty()) message = failtext;
        return false;
    }
    if ((len == 0 || fwrite(data, 1, len, rep.fp()) == len) && rep.commit()) return true;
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
    const int fd = fcntl(fileno(rep_.fp()), F_DUPFD_CLOEXEC, 0);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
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
