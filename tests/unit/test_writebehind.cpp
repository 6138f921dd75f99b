// A stream written by a background thread: everything put reaches the file in order by the
// time fclose returns, fclose gives what fclose of the file would (EOF when a write failed),
// the file is closed with it, and with no thread to be had the file itself is handed back.
#include "framework/writebehind.h"

#include "tests/support/nothreads.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace {

const size_t MIB = size_t(1) << 20;

// A text of the given length that shows a block out of place: a piece, starting where the
// seed says, of a few megabytes of random characters made once.
std::string noise(size_t bytes, unsigned seed)
{
    static const std::string random = [] {
        std::mt19937 gen(12345);
        std::string s(5 * MIB, '\0');
        for (char& c : s) c = static_cast<char>('!' + gen() % 90);
        return s;
    }();
    const size_t from = (seed * 7919u) % 4096;
    if (bytes <= random.size() - from) return random.substr(from, bytes);
    std::string s;
    while (s.size() < bytes) s += random.substr(from, std::min(bytes - s.size(), random.size() - from));
    return s;
}

// Writes the same mixed sequence to a stream and to the text it should give: lines, numbers,
// single characters and blocks from a few bytes to several megabytes, about 20 MiB in all,
// more than the blocks the stream may hold (16 MiB).
void mixed(FILE* s, std::string& want, unsigned seed)
{
    for (int i = 0; i < 400; ++i) {
        const std::string line = "line " + std::to_string(i) + " of stream " + std::to_string(seed) + "\n";
        fputs(line.c_str(), s);
        want += line;
        char buf[64];
        snprintf(buf, sizeof buf, "%8.3f|%-6d|", i * 1.25, -i);
        fprintf(s, "%8.3f|%-6d|", i * 1.25, -i);
        want += buf;
        fputc('#', s);
        want += '#';
        if (i % 80 == 7) {
            // Blocks of several megabytes, the odd one not a whole number of them.
            const std::string big = noise((size_t(2) + static_cast<size_t>(i % 3)) * MIB + static_cast<size_t>(i), seed + static_cast<unsigned>(i));
            ASSERT_EQ(fwrite(big.data(), 1, big.size(), s), big.size());
            want += big;
        } else if (i % 5 == 0) {
            const std::string mid = noise(70000 + static_cast<size_t>(i), seed * 7 + static_cast<unsigned>(i));
            ASSERT_EQ(fwrite(mid.data(), 1, mid.size(), s), mid.size());
            want += mid;
        }
    }
}

bool isopen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

void need(bool ok, const char* what)
{
    if (ok) return;
    fprintf(stderr, "failed: %s (errno %s)\n", what, strerror(errno));
    _exit(1);
}

// In a child that may start no thread: writebehind hands the file itself back, which writes
// and closes as usual.
void withoutthreads()
{
    if (geteuid() == 0) need(setgid(65534) == 0 && setuid(65534) == 0, "becoming the user nobody");
    const rlimit none{0, 0};
    need(setrlimit(RLIMIT_NPROC, &none) == 0, "refusing new threads");
    char path[] = "/tmp/veldrix-behind-XXXXXX";
    const int fd = mkstemp(path);
    need(fd >= 0, "a scratch file");
    FILE* f = fdopen(fd, "w");
    need(f != nullptr, "a stream on it");
    FILE* s = writebehind(f);
    need(s == f, "the file itself where no thread can be had");
    fputs("written in place\n", s);
    need(fclose(s) == 0, "fclose");
    const bool same = readWholeFile(path) == "written in place\n";
    unlink(path);
    need(same, "the text in the file");
    _exit(0);
}

} // namespace

TEST(WriteBehind, EverythingArrivesInOrderByFclose)
{
    const std::string dir = scratchDir();
    // Two streams at once, written in turn, then a third after them (on the blocks they left).
    const std::string pa = dir + "/a.txt", pb = dir + "/b.txt", pc = dir + "/c.txt";
    FILE* fa = fopen(pa.c_str(), "w");
    FILE* fb = fopen(pb.c_str(), "w");
    ASSERT_TRUE(fa && fb);
    // Text already in the file's own buffer comes first.
    fputs("before the stream\n", fa);
    const int fda = fileno(fa), fdb = fileno(fb);
    FILE* sa = writebehind(fa);
    FILE* sb = writebehind(fb);
    ASSERT_TRUE(sa && sb);
    std::string wa = "before the stream\n", wb;
    mixed(sa, wa, 1);
    mixed(sb, wb, 10);
    EXPECT_EQ(fclose(sa), 0);
    EXPECT_EQ(fclose(sb), 0);
    EXPECT_FALSE(isopen(fda)) << "the file is closed with the stream";
    EXPECT_FALSE(isopen(fdb));
    EXPECT_TRUE(readWholeFile(pa) == wa) << "stream a: " << readWholeFile(pa).size() << " of " << wa.size() << " bytes";
    EXPECT_TRUE(readWholeFile(pb) == wb) << "stream b: " << readWholeFile(pb).size() << " of " << wb.size() << " bytes";

    FILE* sc = writebehind(fopen(pc.c_str(), "w"));
    ASSERT_NE(sc, nullptr);
    std::string wc;
    mixed(sc, wc, 99);
    EXPECT_EQ(fclose(sc), 0);
    EXPECT_TRUE(readWholeFile(pc) == wc) << "stream c on kept blocks";

    // Nothing written: an empty file.
    const std::string pe = dir + "/empty.txt";
    FILE* se = writebehind(fopen(pe.c_str(), "w"));
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(fclose(se), 0);
    EXPECT_EQ(readWholeFile(pe), "");
    for (const std::string& p : {pa, pb, pc, pe}) unlink(p.c_str());
    rmdir(dir.c_str());
}

TEST(WriteBehind, NullStaysNull)
{
    EXPECT_EQ(writebehind(nullptr), nullptr);
}

TEST(WriteBehind, FailedWriteIsReportedByFclose)
{
    // On a device that takes nothing: a few bytes (failing only when the file is closed), a
    // block, many blocks; and nothing, which does not fail.
    struct Case {
        const char* name;
        size_t bytes;
        int result;
    };
    const Case cases[] = {{"nothing", 0, 0}, {"a line", 12, EOF}, {"a block", MIB, EOF}, {"many blocks", 40 * MIB, EOF}};
    const std::string text = noise(MIB, 5);
    for (const Case& c : cases) {
        FILE* f = fopen("/dev/full", "w");
        ASSERT_NE(f, nullptr);
        FILE* s = writebehind(f);
        ASSERT_NE(s, nullptr);
        for (size_t left = c.bytes; left > 0;) {
            const size_t k = std::min(left, text.size());
            fwrite(text.data(), 1, k, s);   // may report the failure here already
            left -= k;
        }
        EXPECT_EQ(fclose(s), c.result) << c.name;
    }
}

TEST(WriteBehind, WithNoThreadToBeHadTheFileItselfComesBack)
{
    if (!threadscanbedenied()) GTEST_SKIP() << "new threads cannot be refused here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(withoutthreads(), ::testing::ExitedWithCode(0), "");
}
