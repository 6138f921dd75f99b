// Fortran-format record reader: FORMAT strings into field tables (groups, repeats, refused
// formats), the field converters on internal and file records, and the conversion lists.
#include "files/readfortran.h"
#include "framework/bounded.h"
#include "framework/scriptedui.h"
#include "framework/textutil.h"   // mysscanf
#include "framework/wxgen.h"
#include "readers/recunit.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The field table of level 0 as "A6 X3 5F9.6": runs of equal fields with their count.
std::string table()
{
    const FortranUnit& u = zunitstate();
    std::string out;
    auto one = [](const FortranField& f) {
        // A kind without a letter of its own stays "?", which is how the D fields in
        // UnknownCharactersAreReported appear.
        const char* k = "?";
        switch (f.kind) {
        case FK_SKIP: k = "X"; break;
        case FK_CHAR: k = "A"; break;
        case FK_INT: k = "I"; break;
        case FK_REAL: k = "F"; break;
        case FK_EXP: k = "E"; break;
        default: break;
        }
        std::string s = k + std::to_string(f.width);
        if (f.kind == FK_REAL || f.kind == FK_EXP || f.kind == FK_UNKNOWN) s += "." + std::to_string(f.decimals);
        return s;
    };
    // The loop has no step of its own: i jumps to j, the start of the next run. j always moves at
    // least one place because a field equals itself. Runs are merged wherever their fields came
    // from, so "(i3,,i3,)" and "(2i3)" both give "2I3".
    for (int i = 0; i < u.nfields[0];) {
        int j = i;
        while (j < u.nfields[0] && one(u.field[0][j]) == one(u.field[0][i])) ++j;
        if (!out.empty()) out += " ";
        if (j - i > 1) out += std::to_string(j - i);
        out += one(u.field[0][i]);
        i = j;
    }
    return out;
}

std::string repeat(const std::string& s, int n)
{
    // The pieces are joined by single blanks and never merged, and n of 0 gives an empty string.
    // To match table(), s must therefore start and end with different fields, as "A2 I3" does.
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + s;
    return out;
}

class Fortran : public ::testing::Test {
protected:
    ScriptedUi sui;
    void SetUp() override { setUi(&sui); }
    void TearDown() override
    {
        // This runs after each test, even one that never opened the unit or that stopped early at
        // a failed ASSERT, so it relies on closing an unopened unit being harmless. The scripted
        // UI is unhooked afterwards, before the fixture that owns it is destroyed.
        zclose_unit(1, "");
        setUi(nullptr);
    }
    // An internal record of exactly the text's length.
    void record(const std::string& text, const char* format)
    {
        // The result is dropped here, so a refused format shows up only in zuerr() or in the
        // conversions that follow.
        zird_seqbeg(text.c_str(), static_cast<int>(text.size()), format);
    }
};

}  // namespace

TEST_F(Fortran, FormatsGiveFieldTables)
{
    struct Case {
        const char* format;
        std::string fields;
        int column;   // first column converted (leading skip fields)
        const char* note;
    };
    const Case cases[] = {
        {"(a6,3x,5f9.6,f9.0)", "A6 X3 5F9.6 F9.0", 0, "ORTEP atom card"},
        {"(i1,f14.9,3f3.0,2(f15.9,3f3.0))", "I1 F14.9 3F3.0 F15.9 3F3.0 F15.9 3F3.0", 0, "group repeated twice"},
        {"(5(3i1,i2,3i1,i2,3i1,i2),5x)", repeat("3I1 I2 3I1 I2 3I1 I2", 5) + " X5", 0,
         "60 integers, the ',' after the group adds nothing"},
        {"(16(a2,i3))", repeat("A2 I3", 16), 0, "32 fields alternating"},
        {"(16X,5F8.0)", "X16 5F8.0", 16, "leading skip moves the column"},
        {"(1a,a8,2i1,i6,6x,11i3,22i1,i2)", "A1 A8 2I1 I6 X6 11I3 22I1 I2", 0, "FDAT header: A without width"},
        {"(80a1)", "80A1", 0, "80 one-character fields"},
        {"(2G12.6,E12.4)", "2F12.6 E12.4", 0, "G reads as F; E kept as its own kind"},
        {"( I 4 , f 8 . 2 )", "I4 F8.2", 0, "blanks and lower case"},
        {"(A,I,F8.2)", "A1 F8.2", 0, "A without width is A1; I without width stores nothing"},
        {"(2(a4),i2)", "2A4 I2", 0, "no stray A1 after a group of A fields"},
        {"(2(i2,1x),a4)", "I2 X1 I2 X1 A4", 0, "no stray X1 after a group ending in X"},
        {"(i3,,i3,)", "2I3", 0, "empty fields add nothing"},
        {"(2(2(2(i1))))", "8I1", 0, "four levels are allowed"},
        {"(64(i1,i2))", repeat("I1 I2", 64), 0, "exactly 128 fields fit"},
        {"(ix4,i2)", "I4 I2", 0, "letters after the descriptor are ignored"},
        {"(i4)trailing", "I4", 0, "text after the closing parenthesis is ignored"},
        {"(0i4,0x,i1)", "I1", 0, "repeat 0 stores nothing"},
    };
    for (const Case& c : cases) {
        const int n = doformat(c.format);
        EXPECT_EQ(table(), c.fields) << c.note;
        // The return value counts stored fields, skips included: "(a6,3x,5f9.6,f9.0)" gives 1 + 1
        // + 5 + 1 = 8.
        EXPECT_EQ(n, zunitstate().nfields[0]) << c.note;
        EXPECT_EQ(zunitstate().icloc, c.column) << c.note;
        EXPECT_EQ(zuerr(1), FERR_NONE) << c.note;
    }
    // None of the formats above may raise a message, not even those with empty fields, ignored
    // letters or trailing text.
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(Fortran, MalformedFormatsAreRefused)
{
    // These cases sit just beyond the limits accepted in FormatsGiveFieldTables: five levels
    // against four, 130 fields against 128. "(3(3(3(3(3i1)))))" breaks both at once, with five
    // levels and 3^5 = 243 fields.
    const struct {
        const char* format;
        const char* note;
    } cases[] = {
        {"(2(2(2(2(i1)))))", "five levels"},
        {"(200i1)", "more fields than a level holds"},
        {"(65(i1,i2))", "130 fields after expansion"},
        {"(99999999999999i1)", "huge repeat count"},
        {"(3(3(3(3(3i1)))))", "deep and wide"},
        {"(i4", "no closing parenthesis"},
        {"i4)", "no opening parenthesis"},
        {"(i4(2i1))", "group inside a field"},
        {"", "empty"},
        {nullptr, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doformat(c.format), 0) << c.note;
        EXPECT_EQ(zuerr(1), FERR_FORMAT) << c.note;
        // The return value alone would not reveal a table left half filled by the part of the
        // format read before the refusal.
        EXPECT_EQ(zunitstate().nfields[0], 0) << c.note;
    }
    // A format long past the scanned 128 characters is refused, not overrun.
    const std::string longfmt = "(" + repeat("i1,", 200) + "i1)";
    // The string is 803 characters long and holds 201 fields, so it exceeds the field limit as
    // well as the scanned length.
    EXPECT_EQ(doformat(longfmt.c_str()), 0);
    // Empty parentheses are told apart from a malformed format: both give 0, but the code is
    // FERR_EMPTY instead of FERR_FORMAT.
    EXPECT_EQ(zird_seqbeg("1234", 4, "()"), 0);
    EXPECT_EQ(zuerr(1), FERR_EMPTY) << "no field at all";
}

TEST_F(Fortran, UnknownCharactersAreReported)
{
    // An unknown letter does not refuse the format. Its fields are stored with their width and
    // decimals, two for 2D12.4, one for D8.2 and one for i3, and the count is returned as usual. A
    // caller has to look at zuerr() to notice.
    EXPECT_EQ(doformat("(2D12.4,D8.2,i3)"), 4);
    EXPECT_EQ(table(), "2?12.4 ?8.2 I3");
    EXPECT_EQ(zuerr(1), FERR_FORMAT);
    ASSERT_EQ(sui.texts().size(), 2u) << "once per unknown descriptor";
    EXPECT_EQ(sui.texts()[0], "Unknown format character in string: \n(2D12.4,D8.2,i3)");
    EXPECT_EQ(sui.events[0].caption, "Message");

    record("  1.5 42", "(D5.1,I3)");
    EXPECT_EQ(rdfdbl(), 0.0);
    EXPECT_EQ(zuerr(1), FERR_KIND);
    EXPECT_EQ(rdfint(), 42) << "an unknown field is stepped over";
}

TEST_F(Fortran, NumberFields)
{
    struct Case {
        const char* text;
        int length;   // record length (-1: the text's)
        const char* format;
        double value;
        int err;
        const char* note;
    };
    // For "-125" under F4.2 the last two digits are the decimals and the sign applies to the sum,
    // giving -1.25 and not -0.75. For "1 2 " under I4 both blanks after the 1 count as zeros,
    // giving 1020. "12345" under F8.6 has fewer characters than the six decimals and yields no
    // number.
    const Case cases[] = {
        {"-125", -1, "(F4.2)", -1.25, FERR_NONE, "implied decimals, sign on the whole value"},
        {"  25", -1, "(F4.2)", 0.25, FERR_NONE, "blanks then digits"},
        {" 1.5", -1, "(F4.2)", 1.5, FERR_NONE, "a written point wins"},
        {"12345", -1, "(F8.6)", 0.0, FERR_EMPTY, "cut short of its decimals"},
        {"  -1.5e2xyz", -1, "(F11.0)", -150.0, FERR_NONE, "exponent, conversion stops at junk"},
        {"1.0e999", -1, "(F7.0)", 0.0, FERR_EMPTY, "an exponent too large gives no number"},
        {"   7", -1, "(F4.0)", 7.0, FERR_NONE, "no decimals: the whole text is the integer"},
        {"  -7", -1, "(I4)", -7.0, FERR_NONE, "right-justified negative"},
        {"1 2 ", -1, "(I4)", 1020.0, FERR_NONE, "blanks after a digit are zeros"},
        {"12  ", -1, "(I4)", 1200.0, FERR_NONE, "left-justified"},
        {"    ", -1, "(I4)", 0.0, FERR_NONE, "a blank field is zero"},
        {"99999999999999999999999", -1, "(I23)", static_cast<double>(LLONG_MAX), FERR_NONE, "clamped, never overflows"},
        {"12", 2, "(I2,I2)", 12.0, FERR_NONE, "first field"},
        {"", 4, "(I4)", 0.0, FERR_EMPTY, "internal record shorter than its length: empty field"},
        {"1.5", -1, "(E3.1)", 0.0, FERR_KIND, "E fields are never converted"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // The explicit length lets a case claim more characters than its text has, as the empty
        // text with length 4 does.
        zird_seqbeg(text.c_str(), c.length < 0 ? static_cast<int>(text.size()) : c.length, c.format);
        const FortranField& f = zunitstate().field[0][0];
        // The kind of the first field picks the converter, so E fields go to rdfdbl() and must
        // come back with FERR_KIND. Integers are compared as doubles, which is too coarse near
        // LLONG_MAX to tell neighbouring values apart.
        const double v = f.kind == FK_INT ? static_cast<double>(rdfint()) : rdfdbl();
        EXPECT_DOUBLE_EQ(v, c.value) << c.note;
        EXPECT_EQ(zuerr(1), c.err) << c.note;
    }
}

TEST_F(Fortran, PositionThroughARecord)
{
    // Three values of nine columns and the line end: the fourth field starts at the newline.
    const std::string line = "   1.5000   2.2500  -3.0000\n";
    record(line, "(6f9.6)");
    // The nines show that the fields without a number are really written as 0 and not just left
    // alone.
    double v[6] = {9, 9, 9, 9, 9, 9};
    // An array conversion counts once however many values it asks for, and also when some of them
    // fail.
    EXPECT_EQ(zreadfmt(1, "%Af", 6, v), 1);
    EXPECT_DOUBLE_EQ(v[0], 1.5);
    EXPECT_DOUBLE_EQ(v[1], 2.25);
    EXPECT_DOUBLE_EQ(v[2], -3.0);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(v[i], 0.0);
    EXPECT_EQ(zuerr(1), FERR_EMPTY);
    EXPECT_EQ(zunitstate().icloc, 27) << "a field too short for its decimals does not move";

    // A field whose column lies past the newline reads 0 without error.
    record("   1.5000\n", "(f9.6,5x,f9.6)");
    EXPECT_DOUBLE_EQ(rdfdbl(), 1.5);
    // The first field ends at column 9, where the newline stands, and the skip of five leads to
    // column 14. Starting beyond the newline is no error, while starting right on it gave
    // FERR_EMPTY above.
    EXPECT_EQ(rdfdbl(), 0.0);
    EXPECT_EQ(zuerr(1), FERR_NONE);

    // "%d" on an F field: error 2, value 0, and the next conversion takes the following field.
    record("12.5 7", "(F4.1,I2)");
    int a = 5, b = 5;
    // The result counts conversions carried out, not successes: the mismatched first one is
    // included.
    EXPECT_EQ(zreadfmt(1, "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 7);
    // The code survives the successful second conversion, so one check after the whole list is
    // enough to see the earlier error.
    EXPECT_EQ(zuerr(1), FERR_KIND);

    // A character conversion on a number field moves nothing.
    record("  42", "(I4)");
    char text[8] = "keep";
    // Here too the failed conversion is counted, and "%d" then takes the same field that "%S" left
    // in place.
    EXPECT_EQ(zreadfmt(1, "%S %d", text, &a), 2);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(a, 42);

    // Converting past the last field of the table reads nothing.
    record("12", "(I2)");
    EXPECT_EQ(zreadfmt(1, "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 12);
}

TEST_F(Fortran, ConversionLists)
{
    // The columns split as "ABCDE", " 12", " -3", "  7", three blanks, "  65", " 1.25" and "
    // 2.5".
    record("ABCDE 12 -3  7     65 1.25  2.5", "(A5,4I3,I4,2F5.2)");
    char word[4];
    short h = 0;
    long long big = 0;
    int two[2] = {0, 0};
    long double ld = 0;
    double d = 0;
    // The text is cut to its buffer; "%q" counts without a target; "%c" stores bytes.
    char bytes[2] = {0, 0};
    // "%q" uses up neither an argument nor a field: h takes 12 and big the very next field, -3.
    // "%Ad" takes two arguments, the count and then the array, and reads two fields.
    EXPECT_EQ(zreadfmt(1, "%S %hd %q %Ld %Ad %c %Lf %f", word, &h, &big, 2, two, bytes, &ld, &d), 8);
    EXPECT_STREQ(word, "ABC");
    EXPECT_EQ(h, 12);
    EXPECT_EQ(big, -3);
    EXPECT_EQ(two[0], 7);
    EXPECT_EQ(two[1], 0) << "a blank third column reads 0";
    EXPECT_EQ(bytes[0], 'A');   // 65
    EXPECT_DOUBLE_EQ(static_cast<double>(ld), 1.25);
    EXPECT_DOUBLE_EQ(d, 2.5);

    // More values than the array holds: the rest are read and dropped, the position kept.
    record("  1  2  3  4  5  6", "(6I3)");
    int three[3] = {0, 0, 0};
    int next = 0;
    // All five fields are consumed although three has room for three values, so "%d" gets the
    // sixth field, 6, and not 4.
    EXPECT_EQ(zreadfmt(1, "%Ad %d", 5, three, &next), 2);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(next, 6);

    // A target of the wrong type ends the walk.
    record("  1  2", "(2I3)");
    int i = 0;
    // Only conversions before the mismatch count, unlike a field of the wrong kind, which is
    // counted and lets the walk go on.
    EXPECT_EQ(zreadfmt(1, "%d %f", &i, &i), 1);
    EXPECT_EQ(zreadfmt(1, "%d %d", &i), 1) << "missing target";
    // With zreadfmt() an empty list gives 0, whereas zreadf() answers an empty list with the
    // number of fields.
    EXPECT_EQ(zreadfmt(1, ""), 0);
    EXPECT_EQ(zreadfmt(1, "%"), 0);
}

TEST_F(Fortran, FileRecords)
{
    const std::string dir = scratchDir();
    const std::string path = dir + "/cards.txt";
    const std::string fifty(50, 'x');
    const std::string huge(300, 'y');
    // The explicit length of 5 keeps the NUL and the "cd" behind it; a plain literal would end at
    // "ab".
    ASSERT_TRUE(writeWholeFile(path, "TITLE CARD\n" + fifty + "\n" + huge + "\n" + std::string("ab\0cd", 5) + "\n"));

    // Reading a unit without a file gives the same code as the end of a file.
    EXPECT_EQ(zreadf(1, "(A80)", ""), 0) << "no file open";
    EXPECT_EQ(zuerr(1), FERR_EOF);
    EXPECT_EQ(zopen_unit(1, (dir + "/none.txt").c_str(), "", "", "", 0), -1);
    EXPECT_EQ(zuerr(1), FERR_OPEN);
    const std::string longpath = dir + "/" + std::string(300, 'p');
    EXPECT_EQ(zopen_unit(1, longpath.c_str(), "", "", "", 0), -1) << "a path that does not fit";

    ASSERT_EQ(zopen_unit(1, path.c_str(), "RO", "", "", 0), 1);
    ASSERT_NE(zufp(1), nullptr);
    // Large enough for the longest record, 127 characters, and its terminator.
    char buf[130];
    // The empty list still reads the line and sets up the table, so zreadfmt() below converts from
    // this record without reading another.
    EXPECT_EQ(zreadf(1, "(A80)", ""), 1) << "empty list: the number of fields";
    EXPECT_EQ(zreadfmt(1, "%S ", buf), 1);
    EXPECT_STREQ(buf, "TITLE CARD\n") << "the record's newline ends the field";

    EXPECT_EQ(zreadf(1, "(A60)", "%S", buf), 1);
    EXPECT_EQ(std::string(buf), fifty + "\n");

    // A line of 300 characters comes back as records of at most 127.
    EXPECT_EQ(zreadf(1, "(A127)", "%S", buf), 1);
    EXPECT_EQ(std::string(buf), std::string(127, 'y'));
    EXPECT_EQ(zunitstate().lfstring, 127);
    EXPECT_EQ(zreadf(1, "(A127)", "%S", buf), 1);
    EXPECT_EQ(std::string(buf), std::string(127, 'y'));
    // The 300 characters come back as 127 + 127 + 46, and only the last piece carries the newline.
    // Each read continues where the previous one stopped, so the order of these calls matters.
    EXPECT_EQ(zreadf(1, "(A127)", "%S", buf), 1);
    EXPECT_EQ(std::string(buf), std::string(46, 'y') + "\n");

    // A NUL ends the record.
    EXPECT_EQ(zreadf(1, "(A10)", "%S", buf), 1);
    EXPECT_STREQ(buf, "ab");

    // End of file: 0, code 1, record and table unchanged.
    EXPECT_EQ(zreadf(1, "(I4)", "%S", buf), 0);
    EXPECT_EQ(zuerr(1), FERR_EOF);
    // The I4 format of the failed read must not replace the table of the last successful one.
    EXPECT_EQ(table(), "A10");

    zrewind(1);
    EXPECT_EQ(zreadf(1, "(A5)", "%S", buf), 1);
    EXPECT_STREQ(buf, "TITLE");
    zclose_unit(1, "");
    EXPECT_EQ(zufp(1), nullptr);
    zclose_unit(1, "");   // a second close does nothing
}

TEST_F(Fortran, ImportFileOnAUnit)
{
    const std::string dir = scratchDir();
    copystr(wxgen.imppath, (dir + "/missing.ort").c_str());
    // The path comes from wxgen.imppath and not from an argument, so it has to be set before each
    // call.
    EXPECT_EQ(zopenfunit(4), 0);
    ASSERT_EQ(sui.texts().size(), 1u);
    EXPECT_EQ(sui.texts()[0], "File open failed");
    EXPECT_EQ(sui.events[0].caption, "Error");

    ASSERT_TRUE(writeWholeFile(dir + "/cards.ort", "first record\nsecond\n"));
    copystr(wxgen.imppath, (dir + "/cards.ort").c_str());
    // The same unit can be opened after a failed attempt, with no close in between.
    EXPECT_EQ(zopenfunit(4), 1);
    char buf[32] = "";
    EXPECT_EQ(zreadf(4, "(A12)", "%S", buf), 1);
    EXPECT_STREQ(buf, "first record");
}

TEST_F(Fortran, ScratchValues)
{
    double* v = wxgen.scanval;
    // Unlike the standard sscanf, mysscanf stores a double for "%f", so the targets are double
    // pointers.
    ASSERT_EQ(mysscanf("1 2 3 4 5 6", "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    // Without clearing, a shorter line leaves the earlier values in place.
    EXPECT_EQ(mysscanf("7", "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
    EXPECT_EQ(v[0], 7.0);
    EXPECT_EQ(v[5], 6.0);
    zeroscd();
    EXPECT_EQ(mysscanf("1.5 2.5", "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 2);
    // Entries 2 to 5 held 3 to 6 from the first scan, so their zeros come from zeroscd(). The
    // check runs on to entry 11, beyond the six that the scans here fill.
    for (int i = 2; i < 12; ++i) EXPECT_EQ(v[i], 0.0) << i;
}
