// Where a file the program writes goes, and how its new text replaces the old one. The path is
// followed through its links as the kernel follows it, except a link that another user placed
// in a shared sticky folder (such as /tmp); the new text is written to a file of its own and
// put in place only when it is complete: by a rename, or, where the old file must keep its
// identity, by a copy into it with the room reserved first and the complete text kept until
// the copy has ended.
#ifndef VELDRIX_FRAMEWORK_FILEREPLACE_H
#define VELDRIX_FRAMEWORK_FILEREPLACE_H

#include <cstdio>
#include <string>
#include <sys/stat.h>

// The file a path names for writing, found without following what the path must not follow.
struct WriteTarget {
    WriteTarget() = default;
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;
    ~WriteTarget();
    // Closes the folder and clears every field.
    void reset();

    int dirfd = -1;          // the folder that holds the file, held open (O_PATH)
    std::string folder;      // its path, every link resolved ("/" for the root)
    std::string name;        // the file's name in it
    std::string path;        // folder and name
    bool exists = false;     // the name is there (then st is the file itself)
    struct stat st = {};
};

// Resolves path for writing, component by component: "." and ".." as the kernel takes them,
// each symbolic link followed (at most 40), a dangling last link to the file it would make.
// In a sticky, world-writable folder a link is followed only when its owner is the user or the
// folder's owner, and an existing file there is never one of another user. False with why set
// (a message that names the path) for such a link or file; false with why empty where the path
// cannot be followed (a missing folder, a loop, an empty path); the caller then gives its own
// message.
bool resolvewrite(const char* path, WriteTarget& t, std::string& why);

// The same for a folder the program makes its own files in: true with physical set to the
// folder's path, every link resolved, when path names a folder under the same rule.
bool resolvefolder(const char* path, std::string& physical, std::string& why);

// The complete new text that a save of the file at path left when it did not finish: a regular
// file named after it with ".new-" and six letters or digits, beside it or (for a copy into a
// file that keeps its identity) as "veldrix-save-" and that name in the user's temporary
// folder; the most recent of them, as a path, or empty when there is none. A listing's working
// file is never such a text: it holds the listing's new text or its old one, and is named after
// the listing with ".tmp-" and six letters or digits.
std::string keptnewtext(const char* path);

// The reason a stream's writes failed, as an error number: the write is tried again (the stream
// keeps what it could not write), which sets it; 0 when it is not known (a long write that went
// past the stream's buffer keeps nothing to try). The stream of a FileReplacement keeps its
// reason itself (failtext).
int streamerror(FILE* f);

// Whether commit() flushes the new text to the disk before it puts it in place. A document or an
// export must come through a power cut whole, as the old text or the new; a listing that the
// next run writes again needs only the rule that a complete text replaces the old one.
enum class Flush { ToDisk, NoSync };

// The new text of one file. open() resolves the path and makes a new file for the text;
// commit() puts it in place. A replacement destroyed before commit removes its new file and
// leaves the old one as it was.
//
// The new file is made beside the old one and renamed over it. An old file with further hard
// links or of another owner keeps its identity (its links and its owner see the new text), and
// so does one in a folder that takes no new file: the new text is written to a complete file
// beside it (or in the user's temporary folder), the old file's room for it is reserved, and
// then the text is copied into it. A disk that cannot hold the text stops the save before the
// old file is touched; a copy that fails or is stopped part way leaves the complete new text
// in its own file (keptpath()).
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // Resolves path and opens the new file. An existing file must be a regular file the user
    // may write; with devices, an existing special file other than a folder (a device, a
    // pipe) is opened and written directly instead. With Flush::NoSync the new text is put in
    // place without waiting for the disk. False after a refusal (why set, naming the path) or a
    // failure (why empty).
    bool open(const char* path, std::string& why, bool devices = false, Flush flush = Flush::ToDisk);
    // The stream of the new text (null unless open). It writes to fd() and keeps the reason
    // of a failed write for failtext; it has no fileno().
    FILE* fp() const { return fp_; }
    // Its file descriptor (-1 unless open).
    int fd() const { return fp_ ? fd_ : -1; }
    // The file that is replaced, its links resolved.
    const std::string& target() const { return target_.path; }
    // Whether the old file keeps its identity (the text is copied into it).
    bool inplace() const { return inplace_; }
    // Asks the file system for room for the first bytes bytes of the new text ahead of its
    // writes, for a long text whose length is known roughly beforehand: the writes then only
    // fill room that is already there. The room that the text does not take is given back when
    // it is put in place. Only a hint: where the room cannot be had, nothing changes.
    void makeroom(long long bytes);

    // Flushes the new text (to the disk with Flush::ToDisk) and puts it in place. True when every write succeeded; otherwise
    // false, the old file as it was, or, after a copy into it that failed part way, the
    // complete new text left in keptpath().
    bool commit();
    // The file that holds the complete new text after a failed copy into the old one; empty
    // otherwise.
    const std::string& keptpath() const { return kept_; }
    // A failure message: text, the path as open() was given it and the reason ("File write
    // failed: /data/out.cif - No space left on device"), followed by where the new text was
    // kept where it was.
    std::string failtext(const char* text) const;
    // The reason of a failure found by a caller (a write to a stream of its own on the file):
    // the first one noted is the one failtext gives.
    void noteerror(int err)
    {
        if (!err_ && err) err_ = err;
    }

    // Closes and removes the new file (an unfinished replacement).
    void discard();

private:
    bool newfile(int dirfd, const std::string& folder, const std::string& base, mode_t mode);
    void lockscratch(int fd);
    bool namenew();
    bool putinplace();
    bool copyinto();
    WriteTarget target_;
    FILE* fp_ = nullptr;
    int fd_ = -1;            // the new file, held by fp_
    int newdir_ = -1;        // the folder of the new file (target_.dirfd or the temporary one)
    std::string newfolder_;  // its path
    std::string newname_;    // the new file's name there, once it has one
    mode_t mode_ = 0600;
    bool inplace_ = false;
    bool direct_ = false;    // a special file written directly
    bool sync_ = true;       // flushed to the disk before it is put in place
    bool reserved_ = false;  // room asked for ahead of the writes, some of it perhaps unused
    bool scratch_ = false;   // a listing's working file (not a kept new text) beside the old one
    bool marked_ = false;    // it carries the working-file mark (see ListingFile)
    int lockfd_ = -1;        // holds its lock while it is used
    dev_t newdev_ = 0;       // the new file itself, so that only it is ever removed by its name
    ino_t newino_ = 0;
    std::string kept_;
    std::string given_;      // the path as open() was given it, for the messages
    int err_ = 0;            // the reason of the first failure, as an error number
    void note(int err) { noteerror(err); }
    void ownfile(int fd);
    bool markold(int& oldfd);
};

// The whole new text of path, len bytes of data, written under the rule of FileReplacement: true
// when it is in place; else false with message set to what to say: a refusal's own message
// (naming the path), or failtext (followed by where the new text was kept, as
// FileReplacement::failtext gives it) for a failure.
bool writewholefile(const char* path, const void* data, size_t len, const char* failtext, std::string& message);

// A listing the program writes under a fixed name (the bond and powder listings, the
// transformation listing), under the rule of FileReplacement without the flush to the disk
// (Flush::NoSync): the next run writes it again. open() shows the refusal's own message or, for a failure, opentext;
// finish() puts the complete listing in place and shows writetext, the listing's path and the
// reason where any write failed or it could not be put in place (naming where the new text was
// kept); the old listing then stays. Both with the caption "Message"; false after the message.
// The new text is written to a working file beside the listing (named after it with ".tmp-" and
// six letters or digits, and marked as such by an extended attribute bound to that very file,
// which only such a write gives); a write stopped part way may leave it, and the next write of
// the listing clears it. No other file is ever removed: not a file of the user's under a name
// like it, nor a copy of a working file, nor the working file of a write still running.
class ListingFile {
public:
    bool open(const char* path, const char* opentext);
    FILE* fp() const { return rep_.fp(); }
    // A stream of its own on the same new file, for a writer that hands the listing to code that
    // writes to it while it is open; given to finish(), which closes it and counts its writes
    // as the listing's. Null where none can be had.
    FILE* ownstream() const;
    // own: the stream of ownstream() written to, or null; closed here in either case.
    bool finish(const char* writetext, FILE* own = nullptr);
    void discard() { rep_.discard(); }
    // Room for the first bytes bytes of the listing, asked for ahead (FileReplacement::makeroom).
    void makeroom(long long bytes) { rep_.makeroom(bytes); }

private:
    FileReplacement rep_;
    mutable int ownerr_ = 0;   // why a write to the stream of ownstream() failed
};

#endif
