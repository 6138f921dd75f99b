// The files gorvant writes (its log, the drawing's page and scene), written by one rule: the path
// is followed as the kernel follows it, except that in a shared sticky folder (such as /tmp) a
// link is followed only when it is the user's or the folder owner's, and a file there that
// belongs to another user is never written; a dangling link is followed only where a link is.
// Only a regular file is written (a pipe, a device or a folder is refused), and never through:
// the new text goes to a file of its own beside the old one, which replaces the old one when the
// text is whole, so that the old file, and any further link to it, stays as it was until then.
// A run stopped after the new text was named leaves it beside the file (name, ".tmp-" and six
// letters or digits, marked as gorvant's own); the next write of the file clears it, and no
// other file.
#ifndef GORVANT_WRITEFILE_H
#define GORVANT_WRITEFILE_H

#include <ostream>
#include <sys/types.h>
#include <streambuf>
#include <string>

// The output buffer of one file descriptor, or of a text kept in memory (sink).
class FdBuf : public std::streambuf {
public:
    FdBuf();
    void attach(int fd, std::string* sink = nullptr)
    {
        fd_ = fd;
        sink_ = sink;
        failed_ = false;
        err_ = 0;
    }
    int fd() const { return fd_; }
    // Why a write failed (an error number), 0 when none did.
    int error() const { return err_; }
    // Writes what is buffered; false when a write failed (now or before).
    bool flushall();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int fd_ = -1;
    std::string* sink_ = nullptr;
    bool failed_ = false;
    int err_ = 0;
    char buf_[8192];
};

// A file written under the rule above: its new text replaces the old one on close.
class OutFile : public std::ostream {
public:
    OutFile();
    // Puts the text written in place (close), as after an orderly end of the run.
    ~OutFile() override;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    // False when the file cannot be written; why then says what the rule refuses (a link or a
    // file of another user, a file that is not a regular one), empty where the path itself does
    // not serve.
    bool open(const std::string& path, std::string& why);
    bool is_open() const { return dir_ >= 0; }
    // Writes what is buffered and puts the new text in place of the old; false when any write
    // or the replacement failed, the old file then as it was.
    bool close();
    // Why the last close failed (an error number; 0 when it is not known).
    int error() const { return err_; }

private:
    void drop();
    FdBuf buf_;
    int dir_ = -1;          // the folder of the file, held open
    std::string name_;      // the file's name there
    std::string newname_;   // the new text's name there, once it has one
    // A folder that takes no new file: the text is kept in memory and written over the old
    // file (of one link) on close.
    bool over_ = false;
    std::string text_;
    dev_t dev_ = 0;         // the old file written over
    ino_t ino_ = 0;
    int lock_ = -1;         // the new text's file, locked and marked (see writefile.cpp)
    int err_ = 0;           // why the last close failed
    dev_t newdev_ = 0;      // the new text's file, so that only it is removed by its name
    ino_t newino_ = 0;
};

// Called when the new text has its name beside the file, before it is put in place: a test
// stops the run there. Null in gorvant.
extern void (*outfile_named_hook)(const std::string& name);

#endif
