// The built-in raster encoders: byte-exact headers and row encodings, failures reported,
// and whole files read back by an independent decoder and by ImageMagick.
#include "framework/bounded.h"
#include "framework/scriptedui.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/rasenc.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The encoders share their state through wxgen.rasbuf and the global rowarray. A test opens the
// file, lets cimgsetGTK write the header and size the row, fills and encodes rows, and then closes
// the file to look at its bytes.
class RasEnc : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;
    void SetUp() override
    {
        setUi(&sui);
        dir = scratchDir();
        wxgen.rasbuf = _rasbuf();
        wxgen.outset.rastype = 1;
        // The PNG read-back expects this title and program name in the file's text entries.
        copystr(wxgen.epstitle, "Powder Diffraction");
        copystr(wxgen.appname, "VELDRIX");
    }
    void TearDown() override
    {
        // Closes a stream that a test left open when an assertion ended it early.
        if (wxgen.rasbuf.rasfile) std::fclose(wxgen.rasbuf.rasfile);
        wxgen.rasbuf.rasfile = nullptr;
        setUi(nullptr);
    }
    void open(const std::string& name)
    {
        wxgen.rasbuf.rasfile = std::fopen((dir + "/" + name).c_str(), "wb+");
        ASSERT_NE(wxgen.rasbuf.rasfile, nullptr);
    }
    Bytes close(const std::string& name)
    {
        std::fclose(wxgen.rasbuf.rasfile);
        // Cleared so that TearDown does not close the stream a second time. The close above has to
        // come before reading, or buffered bytes would be absent from the result.
        wxgen.rasbuf.rasfile = nullptr;
        std::string s = readWholeFile(dir + "/" + name);
        return Bytes(s.begin(), s.end());
    }
    static unsigned get32(const Bytes& b, size_t at)
    {
        // Reads four bytes, lowest first. The top one is made unsigned before the shift, because a
        // value of 128 or more would otherwise run into the sign bit of an int.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24;
    }
    static unsigned get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
};

// Test pictures: a one-bit pattern and a colour one with long runs and bytes of 64 and more.
bool bitAt(int x, int y) { return (x * 3 + y * 5) % 7 < 3; }
void rgbAt(int x, int y, unsigned char* rgb)
{
    bool flat = x >= 2 && x <= 6;   // a stretch of equal pixels
    // The sums may pass 255 and wrap: x = 8, y = 3 gives 323, stored as 67. The flat stretch of
    // 200 gives runs whose value is itself above 63.
    rgb[0] = static_cast<unsigned char>(flat ? 200 : x * 40 + y);
    rgb[1] = static_cast<unsigned char>(flat ? 200 : y * 60 + x);
    rgb[2] = static_cast<unsigned char>(flat ? 200 : (x ^ y) * 17);
}

// Palette pictures: an index a pixel and the colour of each index.
int indexAt(int x, int y, int depth) { return depth == 4 ? (x + 2 * y) % 16 : (x * 7 + y * 11) % 256; }
void paletteRgb(int i, unsigned char* rgb)
{
    // Red repeats after 16 indexes, since 16 * 16 + 3 = 259 wraps to 3. Green differs for all 256,
    // so a wrong index still shows as a wrong colour.
    rgb[0] = static_cast<unsigned char>(i * 16 + 3);
    rgb[1] = static_cast<unsigned char>(255 - i);
    rgb[2] = static_cast<unsigned char>(i * 5);
}

// Writes a whole picture through the encoders, rows in the order each format stores them.
// kind: "bmp", "pcx", "tif", "png".
void writePicture(const std::string& kind, int depth, int w, int h, int rowsperstrip, int* err)
{
    _rasbuf& r = wxgen.rasbuf;
    // PNG passes the same kind as TIFF; rastype 4 is what tells it apart.
    int filekind = kind == "bmp" ? 1 : kind == "pcx" ? 2 : 3;
    wxgen.outset.rastype = kind == "png" ? 4 : filekind;
    unsigned char pal[1024];
    for (int i = 0; i < 256; ++i) {
        unsigned char rgb[3];
        paletteRgb(i, rgb);
        // Palette entries go in as blue, green, red and a zero byte.
        pal[4 * i] = rgb[2];
        pal[4 * i + 1] = rgb[1];
        pal[4 * i + 2] = rgb[0];
        pal[4 * i + 3] = 0;
    }
    // The sizes are passed as the last column and row, counted from 0, so 13 pixels go in as 12.
    // This call comes before the rows because it prepares rowarray.
    cimgsetGTK(depth, pal, w - 1, h - 1, 0, 0, 0, 0, err, filekind, 0, rowsperstrip, 300, 0, "", 0);
    if (*err) return;
    std::vector<unsigned char> pix(static_cast<size_t>(3 * w + 8));
    for (int i = 0; i < h; ++i) {
        // Both row buffers are cleared because pixels of less than a byte are added with OR, and
        // bits of the previous row would stay.
        std::fill(pix.begin(), pix.end(), 0);
        // BMP stores the bottom row first, so the first row written is the last of the picture.
        int y = kind == "bmp" ? h - 1 - i : i;
        std::fill(rowarray.begin(), rowarray.end(), 0);
        for (int x = 0; x < w; ++x) {
            if (depth == 1) {
                // The leftmost pixel is the highest bit. For x = 9 this sets 0x40 in the second
                // byte.
                if (bitAt(x, y)) rowarray[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
                continue;
            }
            if (depth == 8) {
                pix[static_cast<size_t>(x)] = rowarray[static_cast<size_t>(x)] = static_cast<unsigned char>(indexAt(x, y, 8));
                continue;
            }
            if (depth == 4) {
                // Two pixels a byte, high nibble first; the PCX encoder reads four bytes
                // for each eight pixels, so the row buffer has room for whole bytes.
                pix[static_cast<size_t>(x / 2)] |= static_cast<unsigned char>(indexAt(x, y, 4) << (x % 2 ? 0 : 4));
                continue;
            }
            unsigned char rgb[3];
            rgbAt(x, y, rgb);
            bool bgr = kind != "tif";   // BMP and the PCX encoder take blue, green, red
            for (int c = 0; c < 3; ++c) {
                // With blue first, c = 0 takes rgb[2] and c = 2 takes rgb[0]. The order is
                // reversed within the pixel and the pixels stay in place.
                unsigned char v = rgb[bgr ? 2 - c : c];
                pix[static_cast<size_t>(3 * x + c)] = v;
                // For PCX colour rows rowarray stays zero. The encoder has to split pixrow into
                // planes by itself, so a row it failed to convert would show up as black.
                if (kind != "pcx") rowarray[static_cast<size_t>(3 * x + c)] = v;
            }
        }
        // pixrow borrows the local buffer and does not own it, so the pointer is good only until
        // this function returns.
        r.pixrow = pix.data();
        if (kind == "png") png_write_row(png_ptr, rowarray.data());
        else if (kind == "pcx") ASSERT_TRUE(cpcxwrt());
        else if (kind == "tif" && r.compress) ASSERT_TRUE(cpackbits());
        else ASSERT_TRUE(nopack());
    }
    if (kind == "png") pngend();
    // The strip tables follow the pixel data, so TIFF is finished after the last row. BMP and PCX
    // need no closing step here.
    if (kind == "tif") ctifend(err);
}

// What a reader should see: one-bit TIFF stores 0 as white, the other formats 0 as black.
std::string expected(const std::string& kind, int depth, int w, int h)
{
    // Builds the text the checker is expected to print: the size on one line, then a line for each
    // row with the colours as six hex digits separated by blanks.
    std::string s = std::to_string(w) + " " + std::to_string(h) + "\n";
    char hex[8];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (depth == 4 || depth == 8) {
                unsigned char rgb[3];
                paletteRgb(indexAt(x, y, depth), rgb);
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
                s += hex;
            } else if (depth == 1) {
                bool white = bitAt(x, y) != (kind == "tif");
                s += white ? "ffffff" : "000000";
            } else {
                unsigned char rgb[3];
                rgbAt(x, y, rgb);
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
                s += hex;
            }
            s += x + 1 < w ? " " : "\n";
        }
    return s;
}

std::string runChecker(const std::string& path, const std::string& kind)
{
    // Error output is joined to the normal output, so a decoder that breaks off shows its message
    // in the failed comparison.
    std::string cmd = "/usr/bin/python3 " + sourcePath("tests/shell/rasenc_check.py") + " " + path + " " + kind + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "popen failed";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

TEST_F(RasEnc, PicturesReadBackPixelForPixel)
{
    // A rowsperstrip of 0 leaves the strip size to the encoder. With 2, the five-row picture is
    // cut into strips of 2, 2 and 1 rows. The width of 70 takes 9 bytes with the last one partly
    // filled, and 21 pixels take 3 bytes in each of the four planes.
    struct Case {
        const char* kind;
        int depth, w, h, compress, rowsperstrip;
        const char* note;
    } cases[] = {
        {"bmp", 1, 13, 3, 0, 0, "odd width: 2 bytes a row padded to 4"},
        {"bmp", 1, 33, 2, 0, 0, "5 bytes a row padded to 8"},
        {"bmp", 24, 9, 4, 0, 0, "27 bytes a row padded to 28"},
        {"bmp", 24, 4, 2, 0, 0, "12 bytes, no padding"},
        {"bmp", 8, 5, 3, 0, 0, "palette of 256 after the header, 5 bytes padded to 8"},
        {"pcx", 1, 13, 3, 0, 0, "one plane, odd byte count"},
        {"pcx", 4, 21, 3, 0, 0, "four bit planes from packed nibbles, header palette"},
        {"pcx", 24, 9, 4, 0, 0, "three planes, runs and bytes of 64 and more"},
        {"tif", 1, 13, 3, 0, 0, "rows not padded to 4"},
        {"tif", 24, 9, 5, 0, 2, "three strips with their tables"},
        {"tif", 24, 9, 4, 1, 0, "PackBits rows"},
        {"tif", 1, 70, 3, 1, 1, "PackBits one-bit rows, one strip a row"},
        {"png", 1, 13, 3, 0, 0, "one-bit PNG"},
    };
    for (const Case& c : cases) {
        std::string name = std::string(c.kind) + std::to_string(c.depth) + "_" + std::to_string(c.w) + "x" +
                           std::to_string(c.h) + "_" + std::to_string(c.compress) + "." + c.kind;
        SCOPED_TRACE(name + ": " + c.note);
        // The reset comes first, because it would wipe both the compression choice and the open
        // stream set after it.
        wxgen.rasbuf = _rasbuf();
        wxgen.rasbuf.compress = c.compress;
        open(name);
        // Starting from -1 shows that the encoder itself reports success, since 0 can come only
        // from it.
        int err = -1;
        writePicture(c.kind, c.depth, c.w, c.h, c.rowsperstrip, &err);
        EXPECT_EQ(err, 0);
        close(name);
        std::string out = runChecker(dir + "/" + name, c.kind);
        std::string want = expected(c.kind, c.depth, c.w, c.h);
        // The checker prints the text entries of a PNG ahead of the size line.
        if (std::string(c.kind) == "png") want = "TEXT Title=Powder Diffraction Software=VELDRIX\n" + want;
        EXPECT_EQ(out, want);
    }
    EXPECT_TRUE(sui.texts().empty());
}

TEST_F(RasEnc, BmpHeaderOfOneBitPicture)
{
    open("h.bmp");
    int err = -1;
    cimgsetGTK(1, nullptr, 12, 2, 0, 0, 0, 0, &err, 1, 0, 0, 300, 0, "", 0);
    ASSERT_EQ(err, 0);
    // No row has been written, so the file is 62 bytes: 14 and 40 for the two headers and 8 for
    // the black and white palette. The size field already counts the rows: 62 + 3 * 4 = 74.
    Bytes b = close("h.bmp");
    // 13 pixels: 2 bytes a row, 4 stored; 3 rows; 300 dots per inch = 11811 per metre.
    const Bytes want = {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 13, 0, 0, 0, 3, 0, 0, 0,
                        1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x23, 0x2E, 0, 0, 0x23, 0x2E, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(b, want);
    EXPECT_EQ(wxgen.rasbuf.packedlen, 2);
    EXPECT_EQ(wxgen.rasbuf.paddedlen, 4);
}

TEST_F(RasEnc, PcxHeaderAndRowRuns)
{
    open("h.pcx");
    int err = -1;
    cimgsetGTK(1, nullptr, 39, 0, 0, 0, 0, 0, &err, 2, 0, 0, 150, 0, "", 0);
    ASSERT_EQ(err, 0);
    // A byte with both top bits set is read as a count, so 0xC0 and 0xFF cannot stand alone and go
    // out as a run of one. The encoder does the same from 0x40 on. The count byte is 0xC0 plus the
    // length, so five equal bytes start with 0xC5.
    struct Case {
        Bytes row;
        Bytes code;
        const char* note;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, "small distinct bytes go as they are"},
        {{0x40, 0xC0, 0xFF, 0x3F, 0x3F}, {0xC1, 0x40, 0xC1, 0xC0, 0xC1, 0xFF, 0xC2, 0x3F}, "64 and more take a count"},
        {{7, 7, 7, 7, 7}, {0xC5, 7}, "a run to the end of the row"},
    };
    for (const Case& c : cases) {
        // The row is 5 bytes because last column 39 means 40 one-bit pixels. The rows of the cases
        // are written one after another and compared as one stream at the end.
        std::copy(c.row.begin(), c.row.end(), rowarray.begin());
        ASSERT_TRUE(cpcxwrt());
    }
    Bytes b = close("h.pcx");
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 1);
    // The header holds the last column and row, 39 and 0, and not the counts. The two resolutions
    // follow, then the number of planes at 65 and the bytes in a plane's row at 66.
    EXPECT_EQ(get16(b, 8), 39u);
    EXPECT_EQ(get16(b, 10), 0u);
    EXPECT_EQ(get16(b, 12), 150u);
    EXPECT_EQ(get16(b, 14), 150u);
    EXPECT_EQ(b[65], 1);
    EXPECT_EQ(get16(b, 66), 5u);
    EXPECT_EQ(get16(b, 68), 1u);
    // The header has a fixed length of 128 bytes, and the coded rows begin right after it.
    Bytes rows(b.begin() + 128, b.end());
    Bytes want;
    for (const Case& c : cases) want.insert(want.end(), c.code.begin(), c.code.end());
    EXPECT_EQ(rows, want);
}

TEST_F(RasEnc, PackBitsRows)
{
    // A control byte n from 0 up is followed by n + 1 literal bytes. A negative one repeats the
    // next byte 1 - n times, so 0xFD, which is -3, means four copies. In the last case the three
    // equal bytes split the row into a literal, a run and a literal.
    struct Case {
        Bytes row;
        Bytes code;
        const char* note;
    } cases[] = {
        {{9}, {0, 9}, "one byte is a literal of one"},
        {{1, 2, 3}, {2, 1, 2, 3}, "literal stretch"},
        {{5, 5, 5, 5}, {0xFD, 5}, "run of four: control 1 - 4"},
        {{1, 2, 2, 2, 3}, {0, 1, 0xFE, 2, 0, 3}, "literal, run, literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        wxgen.rasbuf = _rasbuf();
        wxgen.outset.rastype = 3;
        open("p.tif");
        int err = -1;
        cimgsetGTK(8, nullptr, static_cast<int>(c.row.size()) - 1, 0, 0, 0, 0, 0, &err, 3, 1, 1, 72, 0, "", 0);
        ASSERT_EQ(err, 0);
        std::copy(c.row.begin(), c.row.end(), rowarray.begin());
        ASSERT_TRUE(cpackbits());
        Bytes b = close("p.tif");
        // The header and directory take the first 220 bytes, and the row data follows directly.
        EXPECT_EQ(Bytes(b.begin() + 220, b.end()), c.code);
    }
    // 63 equal bytes and more are cut into pieces of 63; so are literal stretches.
    wxgen.rasbuf = _rasbuf();
    open("q.tif");
    int err = -1;
    cimgsetGTK(8, nullptr, 199, 0, 0, 0, 0, 0, &err, 3, 1, 1, 72, 0, "", 0);
    // 130 equal bytes become runs of 63, 63 and 4, at two bytes each. The 70 different bytes after
    // them become literals of 63 and 7, each with a control byte, so the data is 6 + 64 + 8 = 78
    // bytes.
    for (int i = 0; i < 130; ++i) rowarray[static_cast<size_t>(i)] = 4;
    for (int i = 130; i < 200; ++i) rowarray[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    ASSERT_TRUE(cpackbits());
    Bytes b = close("q.tif");
    ASSERT_EQ(b.size(), 220u + 2 + 2 + 2 + 64 + 8);
    EXPECT_EQ(b[220], 0xC2);   // 1 - 63
    EXPECT_EQ(b[222], 0xC2);
    EXPECT_EQ(b[224], 0xFD);   // the last 4
    EXPECT_EQ(b[226], 62);     // 63 literals
    EXPECT_EQ(b[226 + 64], 6); // and the last 7
    // The strip count is the encoded length that a reader has to fetch, not the 200 bytes of the
    // row.
    EXPECT_EQ(wxgen.rasbuf.stripcnt[0], 78u);
}

TEST_F(RasEnc, TiffHeaderOfPaletteAndManyStrips)
{
    // 8-bit palette picture of 3000 one-byte rows asked with one row a strip: the strip
    // count stays within the 1024-entry tables.
    wxgen.outset.rastype = 3;
    open("m.tif");
    int err = -1;
    // One or two rows a strip would need 3000 or 1500 table entries. Three rows give 1000, which
    // fits in 1024, so the encoder departs from the single row asked for.
    cimgsetGTK(8, nullptr, 2, 2999, 0, 0, 0, 0, &err, 3, 3000, 1, 96, 0, "", 0);
    ASSERT_EQ(err, 0);
    for (int y = 0; y < 3000; ++y) ASSERT_TRUE(nopack());
    // After the 9000 pixel bytes this adds 1536 bytes of palette (768 two-byte values), then 4000
    // bytes of strip offsets and 4000 of strip lengths.
    ctifend(&err);
    ASSERT_EQ(err, 0);
    Bytes b = close("m.tif");
    EXPECT_EQ(get16(b, 10), 13u);
    struct Entry {
        unsigned tag, type, count, value;
    } want[] = {
        {256, 4, 1, 3}, {257, 4, 1, 3000}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 3},
        {273, 4, 1000, 220 + 9000 + 1536}, {277, 3, 1, 1}, {278, 4, 1, 3}, {279, 4, 1000, 220 + 9000 + 1536 + 4000},
        {282, 5, 1, 172}, {283, 5, 1, 180}, {296, 3, 1, 2}, {320, 3, 768, 220 + 9000},
    };
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i + 1);
        // The entries start at byte 12 and take 12 bytes each: tag, type, count, and a value or
        // the offset of the data when it does not fit in four bytes.
        size_t e = 12 + 12 * static_cast<size_t>(i);
        EXPECT_EQ(get16(b, e), want[i].tag);
        EXPECT_EQ(get16(b, e + 2), want[i].type);
        EXPECT_EQ(get32(b, e + 4), want[i].count);
        EXPECT_EQ(get32(b, e + 8), want[i].value);
    }
    // The 13 entries end at 12 + 156 = 168. The zero there says that no further directory follows.
    EXPECT_EQ(get32(b, 168), 0u);
    // The resolution is a fraction, 96 over 1. The entries for 282 and 283 point to two such
    // pairs, at 172 and 180.
    EXPECT_EQ(get32(b, 172), 96u);
    EXPECT_EQ(get32(b, 176), 1u);
    // The last strip starts after 999 strips of 3 rows of 3 bytes, at 220 + 8991 = 9211, and is
    // itself 9 bytes long.
    EXPECT_EQ(get32(b, 220 + 9000 + 1536 + 4 * 999), 220u + 9u * 999);
    EXPECT_EQ(get32(b, 220 + 9000 + 1536 + 4000 + 4 * 999), 9u);
    EXPECT_EQ(b.size(), 220u + 9000 + 1536 + 8000);
}

TEST_F(RasEnc, FailuresAreReported)
{
    // A stream open for reading refuses every write.
    struct Case {
        int filekind;
        const char* msg;
        const char* note;
    } cases[] = {
        {1, "WriteFile error - .BMP header", "BMP header"},
        {2, nullptr, "PCX header: error flag without a message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        sui.clear();
        wxgen.rasbuf = _rasbuf();
        wxgen.outset.rastype = c.filekind;
        wxgen.rasbuf.rasfile = std::fopen("/dev/null", "r");
        // Starts at 0 so that the 1 expected below has to come from the failed header write.
        int err = 0;
        cimgsetGTK(1, nullptr, 7, 7, 0, 0, 0, 0, &err, c.filekind, 0, 0, 72, 0, "", 0);
        EXPECT_EQ(err, 1);
        if (c.msg) EXPECT_TRUE(sui.shown(c.msg));
        else EXPECT_TRUE(sui.texts().empty());
        // Cleared so that the message checked next belongs to the row write and not to the header.
        sui.clear();
        if (c.filekind == 1) {
            EXPECT_FALSE(nopack());
            EXPECT_TRUE(sui.shown("WriteFile error - nopack"));
        } else {
            EXPECT_FALSE(cpcxwrt());
            EXPECT_TRUE(sui.shown("WriteFile error - .PCX lines"));
        }
        std::fclose(wxgen.rasbuf.rasfile);
        wxgen.rasbuf.rasfile = nullptr;
    }
}

TEST_F(RasEnc, PackBitsRowBeyondItsBufferIsCutAndReported)
{
    // 32768 bytes without a run need more than the 32768-byte encoding buffer.
    wxgen.outset.rastype = 3;
    open("w.tif");
    int err = -1;
    // Without runs each 63 bytes need a control byte, 521 for this row, so the code would take
    // 33289 bytes.
    cimgsetGTK(8, nullptr, 32767, 0, 0, 0, 0, 0, &err, 3, 1, 1, 72, 0, "", 0);
    ASSERT_EQ(err, 0);
    for (size_t i = 0; i < rowarray.size(); ++i) rowarray[i] = static_cast<unsigned char>(i % 2 ? i % 251 : 255 - i % 7);
    EXPECT_FALSE(cpackbits());
    EXPECT_TRUE(sui.shown("Row too wide"));
    Bytes b = close("w.tif");
    // The cut row may fill the encoding buffer but not pass it, so the file holds at most the
    // header and 32768 bytes.
    EXPECT_LE(b.size(), 220u + 32768);
}

TEST_F(RasEnc, ShapesNoFileCanHoldAreRefused)
{
    // The BMP case has about 4.2 million columns of 3 bytes in 1001 rows, roughly 12.6 billion
    // bytes, while a 32-bit size ends near 4.29 billion. The last case needs about 3.2 billion
    // bytes for one row, more than a signed 32-bit int can count.
    struct Case {
        int depth, lastcol, filekind;
        const char* note;
    } cases[] = {
        {24, -1, 1, "no column"},
        {3, 7, 1, "no such depth"},
        {16, 7, 2, "PCX holds no 16-bit pixels"},
        {16, 7, 3, "nor does TIFF"},
        {24, 1 << 22, 1, "BMP beyond its 32-bit sizes"},
        {24, 1 << 30, 3, "row too long to allocate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        wxgen.outset.rastype = c.filekind;
        open("x");
        int err = 0;
        cimgsetGTK(c.depth, nullptr, c.lastcol, 1000, 0, 0, 0, 0, &err, c.filekind, 0, 0, 72, 0, "", 0);
        EXPECT_EQ(err, 1);
        // The shape is checked before anything is written, so a refused picture leaves an empty
        // file and not half a header.
        EXPECT_EQ(close("x").size(), 0u);
    }
}

}  // namespace
