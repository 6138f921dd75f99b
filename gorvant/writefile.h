// The files gorvant writes (its log, the drawing's page and scene), opened by one rule: the path
// is followed as the kernel follows it, except that in a shared sticky folder (such as /tmp) a
// link is followed only when it is the user's or the folder owner's, and a file there that
// belongs to another user is never written; a dangling link is followed only where a link is.
#ifndef GORVANT_WRITEFILE_H
#define GORVANT_WRITEFILE_H

#include <ostream>
#include <streambuf>
#include <string>

// The output buffer of one file descriptor.
class FdBuf : public std::streambuf {
public:
    FdBuf();
    void attach(int fd)
    {
        fd_ = fd;
        failed_ = false;
    }
    int fd() const { return fd_; }
    // Writes what is buffered; false when a write failed (now or before).
    bool flushall();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int fd_ = -1;
    bool failed_ = false;
    char buf_[8192];
};

// A file opened for writing under the rule above, its old text dropped.
class OutFile : public std::ostream {
public:
    OutFile();
    ~OutFile() override;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    // False when the file cannot be opened; why then says what the rule refuses (a link or a
    // file of another user), empty where the path itself does not serve.
    bool open(const std::string& path, std::string& why);
    bool is_open() const { return buf_.fd() >= 0; }
    // Writes what is buffered and closes the file; false when any write or the close failed.
    bool close();

private:
    FdBuf buf_;
};

#endif
