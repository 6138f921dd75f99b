// The command-line file: arguments joined into the path, and the extension that decides.
#include "framework/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Result {
    bool ok;
    std::string path;
    std::string ext;
};

// Takes the list by value, so putting the program name in front leaves the case table untouched.
Result run(std::vector<const char*> args)
{
    // The cases list only what the user types; this fills argv[0], so an empty list reaches
    // cmdlinepath with a count of 1.
    args.insert(args.begin(), "wxVeldrix");
    char path[CMDLINE_LEN];
    char ext[CMDEXT_LEN];
    bool ok = cmdlinepath(static_cast<int>(args.size()), args.data(), path, sizeof path, ext, sizeof ext);
    // Both buffers are copied out whatever ok says, so cmdlinepath has to leave them terminated on
    // a refusal too; the failing cases expect "" in each.
    return {ok, path, ext};
}
}  // namespace

TEST(Cmdline, JoinTrimAndExtension)
{
    struct Case { std::vector<const char*> args; bool ok; const char* path; const char* ext; const char* note; };
    // These two strings must outlive the table, which keeps only their c_str() pointers.
    const std::string longarg(300, 'a');
    const std::string fits(255, 'b');
    // The extension is the last four characters of the trimmed path in upper case, not the text
    // after the last dot: "a.x" gives "A.X" whole, and 255 times 'b' gives "BBBB".
    const Case cases[] = {
        {{}, false, "", "", "no argument"},
        {{"dir/name.vlt"}, true, "dir/name.vlt", ".VLT", "one argument, upper-cased extension"},
        {{"my", "file.cif"}, true, "my file.cif", ".CIF", "arguments joined with one blank"},
        {{"  name.RET  "}, true, "name.RET", ".RET", "blanks around the path trimmed"},
        {{"a.x"}, true, "a.x", "A.X", "shorter than four characters"},
        {{"ab"}, true, "ab", "AB", "two characters"},
        {{"   "}, false, "", "", "blanks only"},
        {{longarg.c_str()}, false, "", "", "longer than the buffer: refused, not cut"},
        {{fits.c_str()}, true, fits.c_str(), "BBBB", "255 characters fit"},
        {{"x", longarg.c_str()}, false, "", "", "joined text too long"},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.ok, c.ok) << c.note;
        EXPECT_EQ(r.path, c.path) << c.note;
        EXPECT_EQ(r.ext, c.ext) << c.note;
    }
}

TEST(Cmdline, KindByExtension)
{
    struct Case { const char* ext; CmdKind want; };
    // Whatever matches neither given extension counts as an import, even "A.X"; only an empty one
    // gives CMD_NONE.
    const Case cases[] = {
        {".VLX", CMD_NATIVE}, {".VLT", CMD_TEXT}, {".CIF", CMD_IMPORT}, {"A.X", CMD_IMPORT}, {"", CMD_NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(cmdlinekind(c.ext, ".VLX", ".VLT"), c.want) << c.ext;
}

TEST(Cmdline, FileNamePart)
{
    EXPECT_STREQ(cmdfilename("dir/sub/name.vlt"), "name.vlt");
    EXPECT_STREQ(cmdfilename("name.vlt"), "name.vlt");
    EXPECT_STREQ(cmdfilename("dir/"), "");
}

// The program makes its install directory current before it reads the file, so a relative
// name is taken from the directory it was started in.
TEST(Cmdline, RelativePathFromTheStartDirectory)
{
    struct Case { const char* cwd; const char* path; size_t size; bool ok; const char* want; const char* note; };
    // The size counts the terminator: "/h/doc.vlx" is 10 characters and just fits 11, while
    // "/home/u/doc.vlx" needs 16 and is refused at 12.
    const Case cases[] = {
        {"/home/u/data", "doc.vlx", 256, true, "/home/u/data/doc.vlx", "bare name"},
        {"/home/u/data/", "sub/doc.vlx", 256, true, "/home/u/data/sub/doc.vlx", "cwd ending in a slash"},
        {"/home/u", "./doc.vlx", 256, true, "/home/u/doc.vlx", "leading ./ dropped"},
        {"/home/u", "/tmp/doc.vlx", 256, true, "/tmp/doc.vlx", "absolute path kept"},
        {"", "doc.vlx", 256, true, "doc.vlx", "start directory unknown: kept"},
        {"/home/u", "doc.vlx", 12, false, "doc.vlx", "joined path too long: refused, path kept"},
        {"/h", "doc.vlx", 11, true, "/h/doc.vlx", "exactly fits with its terminator"},
    };
    for (const auto& c : cases) {
        char path[256];
        // cmdabspath rewrites the path in place, so each case starts from a fresh copy.
        snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(cmdabspath(c.cwd, path, c.size), c.ok) << c.note;
        EXPECT_STREQ(path, c.want) << c.note;
    }
}
