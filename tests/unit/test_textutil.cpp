// The line reader, the scanners, trim, addext, the case-blind comparisons and the limit warning.
#include "framework/textutil.h"

#include "framework/scriptedui.h"
#include "framework/wxgen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A stream holding text, closed when the test ends.
struct MemFile {
    FILE* f = nullptr;
    explicit MemFile(const std::string& text)
    {
        // tmpfile opens the stream in binary update mode, so CR and LF reach the reader exactly as
        // the case gives them, and the file disappears when it is closed.
        f = tmpfile();
        fwrite(text.data(), 1, text.size(), f);
        // The C standard asks for a repositioning between writing and reading on one stream;
        // without it the first read would also start at the end.
        rewind(f);
    }
    ~MemFile() { if (f) fclose(f); }
};

// Every result of xgets until end of file, with "|" marking where a result has no "\n".
std::vector<std::string> allLines(const std::string& text, int n)
{
    MemFile m(text);
    std::vector<std::string> out;
    // The bytes from index n on are a margin filled with 'x': a reader that writes one byte too
    // many changes buf[n], which the loop checks, and does not damage the heap.
    std::vector<char> buf(n + 8, 'x');
    while (xgets(buf.data(), n, m.f)) {
        EXPECT_EQ(buf[n], 'x') << "wrote past the buffer";
        std::string s(buf.data());
        // One of the n bytes belongs to the terminator, so a result has at most n - 1 characters.
        EXPECT_LT(s.size(), static_cast<size_t>(n));
        if (s.empty() || s.back() != '\n') s += "|";
        out.push_back(s);
        // Stops a reader that would never report end of file; no case expects more than five
        // results.
        if (out.size() > 50) break;
    }
    return out;
}

}  // namespace

TEST(Xgets, LineEndingsAndSplitting)
{
    using V = std::vector<std::string>;
    // With n = 4 a result holds three characters and the terminator. "abc\ndef" therefore gives
    // "abc" with no room for its "\n", yet the ending is consumed, or the next call would return
    // an empty line. A last line without an ending gets a "\n" only where there is room: "d"
    // becomes "d\n", "def" stays as it is.
    struct Case { std::string in; int n; V want; const char* note; };
    const Case cases[] = {
        {"abc\r\ndef", 10, {"abc\n", "def\n"}, "CR LF one ending; last line without ending"},
        {"a\n\rb", 10, {"a\n", "b\n"}, "LF CR one ending"},
        {"a\rb\r", 10, {"a\n", "b\n"}, "CR alone"},
        {"a\n\nb\n", 10, {"a\n", "\n", "b\n"}, "LF LF is two lines"},
        {"a\r\rb", 10, {"a\n", "\n", "b\n"}, "CR CR is two lines"},
        {"a\r\n\rb\n\r\nc", 10, {"a\n", "\n", "b\n", "\n", "c\n"}, "mixed endings"},
        {"", 10, {}, "empty file"},
        {"abcde\n", 4, {"abc|", "de\n"}, "long line: nothing lost, rest on the next call"},
        {"abcdefghij\r\nz", 4, {"abc|", "def|", "ghi|", "j\n", "z\n"}, "very long line in parts"},
        {"abc\ndef", 4, {"abc|", "def|"}, "exactly n-1 characters: no spurious empty line"},
        {"abc\r\nd", 4, {"abc|", "d\n"}, "exactly n-1 with CR LF consumed whole"},
        {"ab\n", 4, {"ab\n"}, "n-2 characters keep their newline"},
    };
    for (const auto& c : cases) EXPECT_EQ(allLines(c.in, c.n), c.want) << c.note;
}

TEST(Mysscanf, FieldsAndCounts)
{
    int i = -1, j = -1, k = -1;
    double d = -1;
    char s[8] = "";

    EXPECT_EQ(mysscanf("  12  3.5 x", "%d %f %s", &i, &d, s), 3);
    EXPECT_EQ(i, 12);
    EXPECT_DOUBLE_EQ(d, 3.5);   // "%f" stores a double
    EXPECT_STREQ(s, "x");

    // Both variables go back to -1, so that a value left by the call above cannot pass for one
    // stored by the next.
    i = -1;
    d = -1;
    // A blank in the format skips white space only, so "%f" meets the comma and fails; the scan
    // ends with the one field stored so far.
    EXPECT_EQ(mysscanf("12,3.5", "%d %f %s", &i, &d, s), 1) << "comma is not a separator";
    EXPECT_EQ(i, 12);
    EXPECT_DOUBLE_EQ(d, -1) << "a failed field leaves its variable alone";

    // "%n" stores but is not counted, hence 2. The standard sscanf would store 2 in k, since the
    // blank before "%n" is consumed first; here k is 1, the "7" alone.
    EXPECT_EQ(mysscanf("7 8", "%d %n %d", &i, &k, &j), 2);
    EXPECT_EQ(k, 1) << "%n counts the characters consumed so far";
    EXPECT_EQ(j, 8);

    EXPECT_EQ(mysscanf("4,5", "%d,%d", &i, &j), 2) << "literal belongs to the piece it follows";
    EXPECT_EQ(j, 5);

    EXPECT_EQ(mysscanf("1 2", "%d %d %d", &i, &j, &k), 2) << "fewer fields than asked";
    // Empty input gives 0 here, where the standard sscanf returns EOF; myfscanf does report such a
    // failure as -1.
    EXPECT_EQ(mysscanf("", "%d", &i), 0);
    EXPECT_EQ(mysscanf("x", "%d", &i), 0);
    EXPECT_EQ(mysscanf("1", nullptr, &i), 0) << "null format is empty";

    // The value needs more than 32 bits, so it shows that "%ld" fills the whole long. "%lf" stores
    // a double just as "%f" does.
    long l = 0;
    EXPECT_EQ(mysscanf("123456789012 9.5", "%ld %lf", &l, &d), 2);
    EXPECT_EQ(l, 123456789012L);
    EXPECT_DOUBLE_EQ(d, 9.5);
}

TEST(Mysscanf, TextIsBoundedByItsBuffer)
{
    // after is the int expected behind the text; -1, its starting value, means the scan never got
    // that far.
    struct Case { const char* in; const char* fmt; int want; const char* s; int after; const char* note; };
    // The formats name no bound of 3: it follows from the char[4] passed in. A word cut by that
    // bound is skipped to its end, so "abcdefghij 5" still gives 5. A smaller width in the format,
    // as in "%2s", skips nothing: "cdef" is left over, "%d" fails on it and the count is 1.
    const Case cases[] = {
        {"abcdefghij 5", "%s %d", 2, "abc", 5, "word cut to the buffer, rest of it skipped"},
        {"abc 5", "%s %d", 2, "abc", 5, "word that just fits"},
        {"abcdef 5", "%2s %d", 1, "ab", -1, "a width of the caller's own keeps its meaning"},
        {"abcdef 5", "%9s %d", 2, "abc", 5, "a width beyond the buffer is bounded"},
        {"1,2 7", "%s %d", 2, "1,2", 7, "%s takes commas as part of the word"},
    };
    for (const auto& c : cases) {
        // guard lies directly behind s, so a write past the buffer lands in bytes the test owns
        // and can compare.
        struct { char s[4]; char guard[4]; } b;
        memset(&b, 'x', sizeof b);
        int after = -1;
        EXPECT_EQ(mysscanf(c.in, c.fmt, b.s, &after), c.want) << c.note;
        EXPECT_STREQ(b.s, c.s) << c.note;
        EXPECT_EQ(after, c.after) << c.note;
        EXPECT_EQ(std::string(b.guard, 4), "xxxx") << c.note << ": wrote past the buffer";
    }
    char big[64];
    std::vector<char> heap(6, 'x');
    // A plain pointer carries no array size, so scantext states it: 5 bytes take "hell" and the
    // terminator, and the sixth byte must stay 'x'.
    EXPECT_EQ(mysscanf("hello-world ok", "%s %s", scantext(heap.data(), 5), big), 2);
    EXPECT_STREQ(heap.data(), "hell");
    EXPECT_EQ(heap[5], 'x');
    EXPECT_STREQ(big, "ok");
}

TEST(Mysscanf, WrongArgumentStopsTheScan)
{
    int i = 0;
    double d = 0;
    EXPECT_EQ(mysscanf("1 2", "%d %d", &i, &d), 1) << "a double for %d is refused";
}

TEST(Myfscanf, Files)
{
    struct Case { const char* in; const char* fmt; int want; const char* note; };
    // A failing first piece gives -1 whether the file is empty or holds the wrong text; a later
    // failure gives the number of fields stored before it.
    const Case cases[] = {
        {"1\n2", "%d %d", 2, "white space after a piece crosses the line end"},
        {"", "%d %d", -1, "end of file at the first piece"},
        {"x", "%d %d", -1, "first piece fails"},
        {"1 x", "%d %d", 1, "second piece fails"},
        {"1 2\n3", "%d %d \n", 2, "trailing blank and line end in the piece"},
    };
    for (const auto& c : cases) {
        MemFile m(c.in);
        int a = 0, b = 0;
        EXPECT_EQ(myfscanf(m.f, c.fmt, &a, &b), c.want) << c.note;
    }

    MemFile m("2.25 longlongword 6\nnext");
    double d = 0;
    char s[5];
    int n = 0;
    // s has room for "long" only; "longword" is skipped, so "%d" finds the 6. The line end stays
    // for the next call, which passes over it to reach "next".
    EXPECT_EQ(myfscanf(m.f, "%f %s %d", &d, s, &n), 3);
    EXPECT_DOUBLE_EQ(d, 2.25);
    EXPECT_STREQ(s, "long");
    EXPECT_EQ(n, 6);
    char rest[16];
    EXPECT_EQ(myfscanf(m.f, "%s", rest), 1);
    EXPECT_STREQ(rest, "next");
}

TEST(Trim, Cases)
{
    // max is the number of bytes searched for the terminator, and 0 selects 64. "ab  " has its
    // terminator at index 4: a window of 4 covers 0 to 3 and misses it, so the end is left alone,
    // while a window of 5 finds it.
    struct Case { const char* in; bool lead, trail, all; int max; const char* want; const char* note; };
    // Named strings, because the table keeps only the pointers from c_str() and they must stay
    // valid through the loop.
    const std::string long64(64, 'a');
    const std::string long64b = long64 + "  ";
    const Case cases[] = {
        {" \tab c \n", true, true, false, 0, "ab c", "both ends"},
        {" \tab c \n", true, true, true, 0, "abc", "all white space"},
        {"   ", true, true, false, 0, "", "blanks only, both ends"},
        {"   ", false, true, false, 0, "", "blanks only, trailing alone"},
        {"  ab  ", true, false, false, 0, "ab  ", "leading only"},
        {"  ab  ", false, true, false, 0, "  ab", "trailing only"},
        {"", true, true, true, 0, "", "empty"},
        {long64b.c_str(), true, true, false, 0, long64b.c_str(), "64 or more characters: end not trimmed"},
        {"ab  ", true, true, false, 4, "ab  ", "terminator outside a window of 4"},
        {"ab  ", true, true, false, 5, "ab", "terminator inside a window of 5"},
    };
    for (const auto& c : cases) {
        // trim works in place, so the literal is copied into writable memory, terminator included.
        std::vector<char> buf(c.in, c.in + strlen(c.in) + 1);
        trim(buf.data(), c.lead, c.trail, c.all, c.max);
        EXPECT_STREQ(buf.data(), c.want) << c.note;
    }
}

TEST(Addext, Cases)
{
    struct Case { const char* name; const char* ext; const char* want; const char* note; };
    const Case cases[] = {
        {"  data.cif ", ".vlx", "data.vlx", "trimmed, extension replaced"},
        {"dir.1/file", ".vlt", "dir.1/file.vlt", "a dot in a directory is no extension"},
        {"dir.1/file.cif", ".vlx", "dir.1/file.vlx", "dotted directory and extension"},
        {"x", ".vlt", "x.vlt", "one character is not searched"},
        {".profile", ".vlx", ".profile.vlx", "leading dot is no extension"},
        {"dir/.profile", ".vlx", "dir/.profile.vlx", "leading dot of the file name is no extension"},
        {"a.b.c", ".vlx", "a.b.vlx", "only the last extension goes"},
        {"c:\\x.y\\file", ".vlx", "c:\\x.y\\file.vlx", "backslash stops the search"},
        {"/tmp/my file.ins", ".vlx", "/tmp/my file.vlx", "blank inside the name kept"},
    };
    for (const auto& c : cases) {
        char dst[256];
        std::string name = c.name;
        addext(dst, name.c_str(), c.ext);
        EXPECT_STREQ(dst, c.want) << c.note;
        EXPECT_EQ(name, c.name) << "source changed";
    }

    char same[256] = "cell.cif";
    addext(same, same, ".vlx");
    EXPECT_STREQ(same, "cell.vlx") << "dst may be the name itself";

    // Ten bytes hold nine characters and the terminator; ".vlx" takes four of them, which leaves
    // five for the name.
    struct { char d[10]; char guard[4]; } b;
    memset(&b, 'x', sizeof b);
    addext(b.d, "abcdefghijk.cif", ".vlx");
    EXPECT_STREQ(b.d, "abcde.vlx") << "the name is cut so the extension stays whole";
    EXPECT_EQ(std::string(b.guard, 4), "xxxx");
}

TEST(Makerootpath, JoinsInstallDirectory)
{
    // wxgen is shared with the other tests of the program, so the directory is saved here and put
    // back at the end.
    char saved[sizeof wxgen.instdir];
    memcpy(saved, wxgen.instdir, sizeof saved);
    strcpy(wxgen.instdir, "/opt/veldrix");
    char dst[256];
    EXPECT_STREQ(makerootpath(dst, "HALL.DAT"), "/opt/veldrix/HALL.DAT");
    // Eight bytes hold seven characters: unlike addext, makerootpath cuts the end of the result,
    // and here the file name is lost.
    char small[8];
    EXPECT_STREQ(makerootpath(small, "HALL.DAT"), "/opt/ve");
    memcpy(wxgen.instdir, saved, sizeof saved);
}

TEST(CaseBlind, Compare)
{
    // A negative n selects stricmp, any other value strnicmp with that length.
    struct Case { const char* a; const char* b; int n; int sign; const char* note; };
    const Case cases[] = {
        {"CELL", "cell", -1, 0, "whole strings equal"},
        {"SYMMETRY", "symm", 4, 0, "first four equal"},
        {"SYMMETRY", "symm", 5, 1, "longer one is greater"},
        {"abc", "ABD", -1, -1, "c before d"},
        {"b", "A", -1, 1, "folded before comparing"},
        {"", "", -1, 0, "empty"},
        {"ab", "abc", 0, 0, "zero characters"},
    };
    // Comparison results are checked by sign only, so the size of a difference may change freely.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const auto& c : cases) {
        int r = c.n < 0 ? stricmp(c.a, c.b) : strnicmp(c.a, c.b, static_cast<unsigned>(c.n));
        EXPECT_EQ(sign(r), c.sign) << c.note;
    }
}

TEST(Timeanddate, FitsTwelveBytes)
{
    char t[12], d[12];
    memset(t, 'x', sizeof t);
    memset(d, 'x', sizeof d);
    EXPECT_EQ(timeanddate(t, d), d);
    EXPECT_EQ(strlen(t), 8u);   // "C" locale forms: 12:34:56 and 01/02/24
    EXPECT_EQ(strlen(d), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(d[2], '/');
}

TEST(Toomany, WarnsThroughTheSeam)
{
    ScriptedUi s;
    // The warning goes to s from here on. s is local, so setUi(nullptr) has to detach it before
    // the test returns.
    setUi(&s);
    const int savedBeep = wxgen.beep;
    for (int beep : {1, 0}) {
        // Each round starts empty, so that exactly one text and the bell count belong to this
        // value of beep.
        s.clear();
        wxgen.beep = beep;
        toomany(192, "symmetry matrices");
        ASSERT_EQ(s.texts().size(), 1u);
        EXPECT_TRUE(s.shown("Limit reached for symmetry matrices: 192"));
        EXPECT_EQ(s.events.back().caption, "Warning");
        EXPECT_EQ(s.bells, beep) << "bell only when beeping is on";
    }
    wxgen.beep = savedBeep;
    setUi(nullptr);
}
