// Free-form values of the input deck: Fortran number forms, values over several lines, short and bad decks.
#include "gorvant/bomb.h"
#include "gorvant/deck.h"
#include "gorvant/fortio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

TEST(Deck, NumberForms)
{
    struct Case { const char* token; bool ok; double x; };
    // Fortran exponent letters D, d and q count like e, so "1.5D2" is 150 and "1.0q1" is 10. Forms
    // that C's strtod would take, such as "0x10", "nan" and "inf", are refused, as is "1e999",
    // which overflows a double.
    const Case cases[] = {
        {"1", true, 1},       {"-0.5", true, -0.5}, {"+.25", true, 0.25}, {"3.", true, 3},
        {"1e-3", true, 1e-3}, {"1.5D2", true, 150}, {"2d0", true, 2},     {"1.0q1", true, 10},
        {"1E+2", true, 100},  {"abc", false, 0},    {".", false, 0},      {"-", false, 0},
        {"1e", false, 0},     {"1/2", false, 0},    {"0x10", false, 0},   {"1e999", false, 0},
        {"nan", false, 0},    {"inf", false, 0},    {"1.2.3", false, 0},  {"", false, 0},
    };
    for (const Case& c : cases) {
        double x = 0;
        EXPECT_EQ(parse_free_real(c.token, x), c.ok) << c.token;
        // The value is compared for accepted tokens only; the 0 in a refused row is never checked.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(x, c.x) << c.token;
        }
    }
    struct I { const char* token; bool ok; int n; };
    // 2147483647 is the largest 32-bit int and the next number up must fail rather than wrap. A
    // real form is no integer even when its value is whole, as with "1.0" and "1e2".
    const I ints[] = {
        {"12", true, 12}, {"-3", true, -3}, {"+7", true, 7}, {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"1.0", false, 0}, {"1e2", false, 0}, {"x", false, 0},
    };
    for (const I& c : ints) {
        int n = 0;
        EXPECT_EQ(parse_free_int(c.token, n), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(n, c.n) << c.token;
        }
    }
}

TEST(Deck, ReadsRunOverLinesAndDropTheRest)
{
    // The reads below share one reader and must keep this order. Three integers are gathered from
    // "1, 2" and "3", with the comma as a separator; the next read takes 7 and 8 and drops 9 and
    // 10, so read_line then finds "next".
    std::istringstream in("title line\n"
                          "0.1 tolerance in Angstrom\n"
                          "\n"
                          "1, 2\n"
                          "  3\n"
                          "7 8 9 10\n"
                          "next\r\n");
    DeckReader d(in);
    std::string line;
    ASSERT_TRUE(d.read_line(line));
    EXPECT_EQ(line, "title line");
    EXPECT_EQ(d.read_reals(1, "tolerance"), std::vector<double>{0.1}) << "the rest of its line is dropped";
    EXPECT_EQ(d.read_ints(3, "atom types"), (std::vector<int>{1, 2, 3})) << "over a blank line and two more";
    EXPECT_EQ(d.read_ints(2, "atom types"), (std::vector<int>{7, 8})) << "each read starts on a new line";
    ASSERT_TRUE(d.read_line(line));
    EXPECT_EQ(line, "next") << "a DOS line end is dropped";
    EXPECT_FALSE(d.read_line(line));

    std::istringstream wide(std::string(100, 'a') + "\n");
    DeckReader w(wide);
    ASSERT_TRUE(w.read_line(line));
    EXPECT_EQ(line, std::string(80, 'a')) << "lines are cut to 80 columns";
}

TEST(Deck, ShortOrBadDeckStopsWithAMessage)
{
    struct Case { const char* text; int count; bool integers; const char* message; };
    // Two ways to fall short of three integers: "1 2" and a blank line run into the end of the
    // input, while "1 x" stops at the bad token before the end is reached.
    const Case cases[] = {
        {"", 1, false, " Error in gorvant: Input ends before the item."},
        {"1 2\n\n", 3, true, " Error in gorvant: Input ends before the item."},
        {"1 x\n", 3, true, " Error in gorvant: Invalid integer \"x\" in the item."},
        {"0.5 abc\n", 2, false, " Error in gorvant: Invalid number \"abc\" in the item."},
        {"1.5\n", 1, true, " Error in gorvant: Invalid integer \"1.5\" in the item."},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        DeckReader d(in);
        std::ostringstream out;
        // The stop message goes to this string, a fresh one for each case, so the comparison below
        // sees the output of one read only.
        set_channels(&out, nullptr);
        if (c.integers) {
            EXPECT_THROW(d.read_ints(c.count, "item"), GorvantStop) << c.text;
        } else {
            EXPECT_THROW(d.read_reals(c.count, "item"), GorvantStop) << c.text;
        }
        EXPECT_EQ(out.str(), std::string(c.message) + "\nThis program has bombed.\nexit\n") << c.text;
    }
    // The last case's stream has been destroyed by now, so the channels must not go on pointing at
    // it.
    set_channels(nullptr, nullptr);
}

namespace {

// A deck whose tolerance line runs 256 MB and whose title 1 MB (holes of NULs, so the file takes
// no room), then the lattice form 7 (refused: the run stops there).
std::string endlessdeck(const std::string& dir)
{
    const std::string tmpl = dir + "/deck.in";
    const int fd = open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return std::string();
    // The second write lands at 1048576 and the third at 1048576 + 268435456 = 269484032. Each
    // begins with the newline that ends the line before it, and the space after 0.25 parts the
    // number from the NULs that follow.
    const off_t title = 1L << 20, longline = 256L << 20;
    bool ok = pwrite(fd, "Title", 5, 0) == 5;
    ok = ok && pwrite(fd, "\n0.25 ", 6, title) == 6;
    ok = ok && pwrite(fd, "\n7\n", 3, title + longline) == 3;
    close(fd);
    // A short write counts as a failure too; the empty path returned is what the caller asserts
    // on.
    if (!ok) {
        unlink(tmpl.c_str());
        return std::string();
    }
    return tmpl;
}

// Runs fn in a child and gives its exit code, its processor time (user and system: the cost,
// whatever else the machine runs meanwhile) and its peak resident size.
int measured(const std::function<int()>& fn, double& seconds, long& peakkb)
{
    // Pending stdio output is written before the fork, so the child holds no copy that it could
    // print again.
    fflush(nullptr);
    const pid_t pid = fork();
    // _exit ends the child here, without exit handlers and without running on into the remaining
    // tests.
    if (pid == 0) _exit(fn());
    int st = 0;
    struct rusage ru = {};
    if (pid < 0 || wait4(pid, &st, 0, &ru) != pid) return -1;
    // Microseconds are summed before dividing: 1.5 s user and 0.7 s system give 1 + 1200000 / 1e6
    // = 2.2.
    seconds = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    peakkb = ru.ru_maxrss;
    // A child killed by a signal gives -1, which no check below accepts.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace

// Lines of any length cost what their kept part costs: the fixed lines keep 80 columns and a
// free-form read its values, the rest skipped as it is read, in the reader and in the program.
TEST(Deck, EndlessLinesAreSkippedWithoutHoldingThem)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/gorvant-deck-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const std::string path = endlessdeck(dir);
    ASSERT_FALSE(path.empty());
    double seconds = 0;
    long peakkb = 0;
    int r = measured(
        [&] {
            // A failed expectation in the child would not reach the parent's results, so each step
            // reports through its own exit code.
            std::ifstream in(path, std::ios::binary);
            DeckReader d(in);
            std::string line;
            // NULs are kept as ordinary characters: 5 letters and 75 NULs fill the 80 columns.
            if (!d.read_line(line) || line != "Title" + std::string(75, '\0')) return 1;
            if (d.read_reals(1, "tolerance") != std::vector<double>{0.25}) return 2;
            if (d.read_ints(1, "form") != std::vector<int>{7}) return 3;
            return d.read_line(line) ? 4 : 0;
        },
        seconds, peakkb);
    EXPECT_EQ(r, 0) << "1 title, 2 tolerance, 3 form, 4 more lines";
    EXPECT_LT(seconds, 10.0);
    // The limit, 262144 kB, is the size of the tolerance line itself, so holding that line whole
    // would break it.
    EXPECT_LT(peakkb, 256L * 1024) << "peak resident size in kB";

    // The program itself reads its standard input so.
    const std::string out = path + ".out";
    r = measured(
        [&] {
            const int in = open(path.c_str(), O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The deck becomes standard input and the output file standard output; both survive
            // the exec.
            if (in < 0 || o < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0) return 90;
            const std::string data = std::string(VELDRIX_INSTDIR) + "/";
            setenv("QEVDATA", data.c_str(), 1);
            setenv("QEVPWD", (dir + "/").c_str(), 1);
            const std::string prog = std::string(VELDRIX_INSTDIR) + "/gorvant";
            execl(prog.c_str(), "gorvant", static_cast<char*>(nullptr));
            // Reached only when execl fails, since a successful call does not return.
            return 91;
        },
        seconds, peakkb);
    std::ifstream o(out);
    const std::string text((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
    // The output is already in text. The folder must be emptied, log included, before rmdir can
    // remove it.
    unlink(out.c_str());
    unlink(path.c_str());
    unlink((dir + "/gorvant.log").c_str());
    rmdir(dir.c_str());
    // The program exits with 0 even though it refuses the deck, so the two texts below are what
    // show how far it read: past the long line to the 7.
    EXPECT_EQ(r, 0);
    EXPECT_NE(text.find("Tolerance:    0.25000\n"), std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find("Invalid input for choice of form of lattice parameters."), std::string::npos);
    EXPECT_LT(seconds, 10.0);
    EXPECT_LT(peakkb, 256L * 1024) << "peak resident size in kB";
}
