// The cases of the write rule that gorvant's files (gorvant/writefile.h) and the program's
// (framework/filereplace.h) both keep: which links and files a write in a shared sticky folder
// goes through or over. The two rules share no code; each one's test runs this one table, so
// they cannot drift apart. The cases of another user's links and files need root (lchown).
#ifndef VELDRIX_TESTS_SUPPORT_WRITERULECASES_H
#define VELDRIX_TESTS_SUPPORT_WRITERULECASES_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace writerule {

enum class Plant { nothing, file, link_to_file, dangling_link, link_to_folder };

struct Case {
    const char* note;
    bool sticky;     // the name lies in the shared sticky folder (else in a plain one)
    Plant plant;     // what is at the name before the write
    bool foreign;    // what was planted belongs to another user
    bool written;    // the write goes ahead
};

const Case cases[] = {
    {"a new file in a shared folder", true, Plant::nothing, false, true},
    {"the user's own old file there", true, Plant::file, false, true},
    {"another user's file there is not written over", true, Plant::file, true, false},
    {"the user's own link there is followed", true, Plant::link_to_file, false, true},
    {"another user's link there is not written through", true, Plant::link_to_file, true, false},
    {"another user's dangling link there makes no file", true, Plant::dangling_link, true, false},
    {"the user's own dangling link makes its file, as the kernel does", true, Plant::dangling_link, false, true},
    {"another user's link to a folder on the way is not followed", true, Plant::link_to_folder, true, false},
    {"a link in a folder only its owner writes is followed", false, Plant::link_to_file, true, true},
};

const uid_t other_uid = 65534;   // nobody

inline std::string read_file(const std::string& path)
{
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void put_file(const std::string& path, const std::string& text)
{
    std::ofstream f(path);
    f << text;
}

inline bool exists_nofollow(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// What case n of the table planted: the name to write, the file a write there reaches, and
// what that file held before (existed false when there was none).
struct Planted {
    std::string name;
    std::string written_at;
    bool existed = false;
    std::string before;
};

// Plants case c (the n-th) for a file called file: a folder of its own in shared (a sticky
// folder anyone writes) or in priv (the user's own), the files that links point to in priv.
// False when the planting failed.
inline bool plant(const Case& c, int n, const std::string& shared, const std::string& priv, const std::string& file,
                  Planted& p)
{
    const std::string dir = (c.sticky ? shared : priv) + "/case" + std::to_string(n);
    if (mkdir(dir.c_str(), 0777) != 0) return false;
    if (c.sticky && chmod(dir.c_str(), 01777) != 0) return false;
    const std::string target = priv + "/target" + std::to_string(n);
    p.name = dir + "/" + file;
    p.written_at = p.name;
    switch (c.plant) {
    case Plant::nothing:
        break;
    case Plant::file:
        put_file(p.name, "old text\n");
        break;
    case Plant::link_to_file:
        put_file(target, "the target's own text\n");
        if (symlink(target.c_str(), p.name.c_str()) != 0) return false;
        p.written_at = target;
        break;
    case Plant::dangling_link:
        if (symlink(target.c_str(), p.name.c_str()) != 0) return false;
        p.written_at = target;
        break;
    case Plant::link_to_folder:
        if (mkdir(target.c_str(), 0777) != 0 || symlink(target.c_str(), (dir + "/run").c_str()) != 0) return false;
        p.name = dir + "/run/" + file;
        p.written_at = target + "/" + file;
        break;
    }
    if (c.foreign) {
        const std::string planted = c.plant == Plant::link_to_folder ? dir + "/run" : p.name;
        if (lchown(planted.c_str(), other_uid, other_uid) != 0) return false;
    }
    p.existed = exists_nofollow(p.written_at);
    p.before = p.existed ? read_file(p.written_at) : "";
    return true;
}

// Whether a write of "new text\n" planted as p went as case c says: written where the name
// leads, or refused with why naming another user and nothing made or changed.
inline void expect_outcome(const Case& c, const Planted& p, bool written, const std::string& why)
{
    EXPECT_EQ(written, c.written) << why;
    if (c.written) {
        EXPECT_EQ(read_file(p.written_at), "new text\n");
        return;
    }
    EXPECT_NE(why.find("another user"), std::string::npos) << why;
    EXPECT_EQ(exists_nofollow(p.written_at), p.existed) << "a refused write made " << p.written_at;
    if (p.existed) {
        EXPECT_EQ(read_file(p.written_at), p.before);
    }
}

}  // namespace writerule

#endif
