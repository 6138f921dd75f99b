// The program's own raster encoders: BMP, PCX, TIFF (plain or PackBits) and one-bit PNG.
#include "output/rasenc.h"

#include "framework/ui.h"
#include "framework/wxgen.h"

#include <cmath>
#include <csetjmp>
#include <cstring>

// Holds one row of packed pixels. cimgsetGTK sizes it to the padded row length and zeroes it;
// nopack, cpackbits and the one-bit case of zzzbyte read it, so the row must be filled in before
// they are called.
std::vector<unsigned char> rowarray;
// Both PNG pointers are null outside a PNG run: initpng sets them, and its failure paths and
// pngend clear them again.
png_structp png_ptr = nullptr;
png_infop info_ptr = nullptr;

namespace {

const int MAXROWBYTES = 1 << 24;   // a row longer than this is refused before any allocation
const int PACKBUFLEN = 32768;      // longest PackBits-encoded row

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. BMP, PCX and the "II"
// kind of TIFF all want this order.
void put16(unsigned char* p, unsigned int v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void put32(unsigned char* p, unsigned int v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, (v >> 16) & 0xFFFF);
}

unsigned int get32(const unsigned char* p)
{
    // The top byte is made unsigned before the shift, since a value of 0x80 or more shifted by 24
    // would not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
}

void error(const char* text) { ui().message(text, "Error"); }

bool writeall(const void* p, size_t n)
{
    FILE* f = wxgen.rasbuf.rasfile;
    // A null file or a short write both give false, so callers need no separate check for an open
    // file.
    return f && std::fwrite(p, 1, n, f) == n;
}

// One 12-byte directory entry of the TIFF header; entry numbers count from 1.
void tifentry(int entry, unsigned int tag, unsigned int type, unsigned int count, unsigned int value)
{
    // The entries follow the eight-byte file header, two spare bytes and the two-byte entry count
    // at byte 10, so entry 1 starts at byte 12 and entry 13 at byte 156.
    unsigned char* e = wxgen.rasbuf.tifhdr + 12 + 12 * (entry - 1);
    put16(e, tag);
    put16(e + 2, type);
    put32(e + 4, count);
    // A single 16-bit value may also go through put32: in little-endian order it lands in the
    // first two bytes of the field, where TIFF readers look for it.
    put32(e + 8, value);
}

// Where the TIFF data begin in the file: 0, or the preview offset of the EPS binary header.
long tiffbase()
{
    _rasbuf& r = wxgen.rasbuf;
    // Offsets stored inside the TIFF count from its own start, so this base is added for file
    // seeks and not to nextoff or the directory entries.
    return r.epsflag ? static_cast<long>(get32(r.epshdr + 20)) : 0L;
}

// Bytes in one row of the given depth and width; a PCX row counts one plane.
int rowbytes(int depth, int width, int filekind)
{
    long w = width;
    long n;
    switch (depth) {
    case 1: n = (w + 7) / 8; break;
    // PCX splits four-bit pixels into one-bit planes, while the other kinds pack two pixels to a
    // byte. Ten pixels take 2 bytes per PCX plane, or 5 bytes packed.
    case 4: n = filekind == 2 ? (w + 7) / 8 : (w + 1) / 2; break;
    case 8: n = w; break;
    case 16: n = 2 * w; break;
    default: n = filekind == 2 ? w : 3 * w; break;
    }
    // The -1 makes cimgsetGTK refuse the image before it allocates the row.
    return n > MAXROWBYTES ? -1 : static_cast<int>(n);
}

// Records n bytes of one TIFF row in the strip tables and moves the next data offset on.
void tifrow(unsigned int n)
{
    _rasbuf& r = wxgen.rasbuf;
    // The row writers call this for every file kind; other kinds have no strip tables to keep.
    if (r.filekind != 3) return;
    // With 10 rows per strip, row 25 (counted from 0) falls in strip 2. Its first row, number 20,
    // sets the strip's offset, and each row adds its encoded length, which can differ from row to
    // row.
    int strip = r.rowsperstrip > 0 ? r.rowsdone / r.rowsperstrip : 0;
    if (strip < r.nstrips && strip < 1024) {
        if (r.rowsdone % r.rowsperstrip == 0) {
            r.stripoff[strip] = r.nextoff;
            r.stripcnt[strip] = 0;
        }
        r.stripcnt[strip] += n;
    }
    r.nextoff += n;
    ++r.rowsdone;
}

// libpng does not allow its error handler to return, so control jumps to the latest setjmp on this
// structure. That point is valid only while the function that set it is still running, so code
// calling libpng after initpng has returned must set its own, as pngend does.
void pngfail(png_structp p, png_const_charp) { longjmp(png_jmpbuf(p), 1); }

void pngwarn(png_structp, png_const_charp) {}

}  // namespace

bool initpng(int width, int height, int, int)
{
    _rasbuf& r = wxgen.rasbuf;
    png_ptr = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngfail, pngwarn);
    info_ptr = png_ptr ? png_create_info_struct(png_ptr) : nullptr;
    if (!png_ptr || !info_ptr || !r.rasfile || width < 1 || height < 1) {
        // A null address is passed when no info structure was made, so that just the parts that
        // exist are freed.
        png_destroy_write_struct(&png_ptr, info_ptr ? &info_ptr : nullptr);
        png_ptr = nullptr;
        info_ptr = nullptr;
        if (r.rasfile) std::fclose(r.rasfile);
        r.rasfile = nullptr;
        return false;
    }
    // An error in any libpng call below comes back here with a nonzero value; the structures are
    // freed and the pointers cleared, so a later pngend does nothing.
    if (setjmp(png_jmpbuf(png_ptr))) {
        png_destroy_write_struct(&png_ptr, &info_ptr);
        png_ptr = nullptr;
        info_ptr = nullptr;
        return false;
    }
    png_init_io(png_ptr, r.rasfile);
    png_set_IHDR(png_ptr, info_ptr, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text[2];
    // The fields not set below, such as the text lengths, must not hold stray values when libpng
    // reads them.
    std::memset(text, 0, sizeof text);
    text[0].compression = PNG_TEXT_COMPRESSION_NONE;
    text[0].key = const_cast<char*>("Title");
    text[0].text = wxgen.epstitle;
    text[1].compression = PNG_TEXT_COMPRESSION_NONE;
    text[1].key = const_cast<char*>("Software");
    text[1].text = wxgen.appname;
    png_set_text(png_ptr, info_ptr, text, 2);
    // The text has to be set before this call to be written ahead of the pixel rows. From here on
    // the file is ready for rows.
    png_write_info(png_ptr, info_ptr);
    return true;
}

void pngend()
{
    if (!png_ptr) return;
    // The jump point set in initpng ended with that call, so a new one is needed. An error while
    // finishing skips to the clean-up. The file itself is not closed here.
    if (!setjmp(png_jmpbuf(png_ptr))) png_write_end(png_ptr, info_ptr);
    png_destroy_write_struct(&png_ptr, &info_ptr);
    png_ptr = nullptr;
    info_ptr = nullptr;
}

// Sets up the shared raster state for one image and writes the BMP or PCX header, starts the PNG,
// or reserves room for the TIFF header. It must run before any row is written. lastcol and lastrow
// are the last indexes, so 0 and 0 mean a single pixel. Failure is reported as 1 in err.
void cimgsetGTK(int depth, const unsigned char* palette, int lastcol, int lastrow, int, int, int, int,
                int* err, int filekind, int nstrips, int rowsperstrip, int resolution, int epsflag,
                const char*, int)
{
    _rasbuf& r = wxgen.rasbuf;
    *err = 0;
    int width = lastcol + 1;
    int height = lastrow + 1;
    bool png = wxgen.outset.rastype == 4;
    // PNG output is one bit deep whatever depth was asked for, so the row length below is worked
    // out for one bit.
    if (png) depth = 1;
    int packed = (lastcol >= 0 && lastrow >= 0 && lastcol < MAXROWBYTES)
                     ? rowbytes(depth, width, png ? 3 : filekind) : -1;
    bool depthok = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24;
    // PCX and TIFF have no layout for 16-bit pixels; a BMP must stay within its 32-bit sizes.
    bool fits = packed >= 0 && (static_cast<unsigned long long>(lastrow) + 1) * ((packed + 3) / 4 * 4) + 1078 <= 0xFFFFFFFFull;
    // The 1078 in the size test is the 54-byte BMP header plus a 1024-byte palette, the largest
    // part of a BMP that is not pixels.
    if (!fits || !depthok || (!png && (filekind == 2 || filekind == 3) && depth == 16)) {
        *err = 1;   // no file of this shape can be written
        return;
    }
    r.depth = depth;
    r.packedlen = packed;
    // Rounds up to a multiple of four: a one-bit row of 10 pixels packs into 2 bytes and is padded
    // to 4.
    r.paddedlen = (packed + 3) / 4 * 4;
    r.imagesize = static_cast<unsigned int>(height) * static_cast<unsigned int>(packed);
    rowarray.assign(static_cast<size_t>(r.paddedlen), 0);
    if (png) {
        // The header carries the pixel counts, as the BMP and PCX headers do.
        if (!initpng(width, height, 0, 0)) *err = 1;
        // A PNG run ends here, so filekind and the header and strip fields below keep the values
        // of an earlier image.
        return;
    }

    r.filekind = filekind;
    r.palette = palette;
    r.palbytes = 0;
    r.epsflag = static_cast<unsigned char>(epsflag != 0);
    r.rowsdone = 0;
    // Header bytes that are not set below must read as zero, such as the BMP compression field and
    // the upper left corner of a PCX.
    std::memset(r.bmphdr, 0, sizeof r.bmphdr);
    std::memset(r.pcxhdr, 0, sizeof r.pcxhdr);
    std::memset(r.tifhdr, 0, sizeof r.tifhdr);
    std::memset(r.stripoff, 0, sizeof r.stripoff);
    std::memset(r.stripcnt, 0, sizeof r.stripcnt);

    if (filekind == 1) {
        // BMP rows are stored padded to four bytes, so the file size counts padded rows.
        // The resolution is given in dots per inch; the header wants pixels per metre.
        static const unsigned char bw[8] = {0, 0, 0, 0, 255, 255, 255, 255};
        // Four bytes per colour for 2, 16 or 256 colours; deeper pixels carry their own colour and
        // need no table.
        int pal = depth == 1 ? 8 : depth == 4 ? 64 : depth == 8 ? 1024 : 0;
        // One-bit images use black for 0 and white for 1 even when the caller gave a palette. For
        // the other palette depths a null palette falls back to palbuf, which must then hold the
        // colours already.
        if (depth == 1) r.palette = bw;
        else if (pal && !r.palette) r.palette = r.palbuf;
        r.palbytes = pal;
        unsigned int image = static_cast<unsigned int>(height) * static_cast<unsigned int>(r.paddedlen);
        // 300 dots per inch gives 11811 pixels per metre.
        unsigned int ppm = static_cast<unsigned int>(std::lround(resolution / 0.0254));
        unsigned char* h = r.bmphdr;
        h[0] = 'B';
        h[1] = 'M';
        // An eight-bit image of 100 by 50 has 5000 bytes of pixels, so the file size is 1024 +
        // 5000 + 54 = 6078 and the pixels start at byte 1078.
        put32(h + 2, static_cast<unsigned int>(pal) + image + 54);
        put32(h + 10, static_cast<unsigned int>(54 + pal));
        put32(h + 14, 40);
        put32(h + 18, static_cast<unsigned int>(width));
        // A positive height tells BMP readers that the bottom row is stored first, so rows must be
        // written in that order.
        put32(h + 22, static_cast<unsigned int>(height));
        put16(h + 26, 1);
        put16(h + 28, static_cast<unsigned int>(depth));
        put32(h + 38, ppm);
        put32(h + 42, ppm);
        if (!writeall(h, 54) || (pal && !writeall(r.palette, static_cast<size_t>(pal)))) {
            error("WriteFile error - .BMP header");
            *err = 1;
        }
        return;
    }

    if (filekind == 2) {
        unsigned char* h = r.pcxhdr;
        h[0] = 10;
        h[2] = 1;
        // PCX stores the last column and row, not the counts, so these go in without adding one.
        put16(h + 8, static_cast<unsigned int>(lastcol));
        put16(h + 10, static_cast<unsigned int>(lastrow));
        put16(h + 12, static_cast<unsigned int>(resolution));
        put16(h + 14, static_cast<unsigned int>(resolution));
        // This length is for one plane; readers multiply it by the plane count in byte 65.
        put16(h + 66, static_cast<unsigned int>(packed));
        put16(h + 68, 1);
        switch (depth) {
        case 1: h[1] = 3; h[3] = 1; h[65] = 1; r.pcxplanes = 1; break;
        case 4:
            // Four one-bit planes with the 16 colours in the header (red, green, blue).
            h[1] = 5; h[3] = 1; h[65] = 4; r.pcxplanes = 4;
            if (palette)
                for (int i = 0; i < 16; ++i) {
                    // The palette has four bytes per colour in blue, green, red order, so the
                    // bytes are swapped for PCX. Without a palette the entries stay zero.
                    h[16 + 3 * i] = palette[4 * i + 2];
                    h[17 + 3 * i] = palette[4 * i + 1];
                    h[18 + 3 * i] = palette[4 * i];
                }
            break;
        // PCX keeps a 256-colour table after the pixel rows, so it has no place in this header and
        // is not written here.
        case 8: h[1] = 5; h[3] = 8; h[65] = 1; r.pcxplanes = 1; break;
        default: h[1] = 5; h[3] = 8; h[65] = 3; r.pcxplanes = 3; break;
        }
        if (!writeall(h, 128)) *err = 1;
        return;
    }

    // TIFF: the rows go first, from byte 220 on; ctifend writes the header last.
    if (rowsperstrip < 1) rowsperstrip = height;
    // The strip tables hold 1024 entries. For 5000 rows at one row per strip this raises the value
    // to 5, giving 1000 strips.
    if ((height + rowsperstrip - 1) / rowsperstrip > 1024) rowsperstrip = (height + 1023) / 1024;
    (void)nstrips;   // follows from the rows per strip
    r.rowsperstrip = rowsperstrip;
    r.nstrips = (height + rowsperstrip - 1) / rowsperstrip;
    r.nextoff = 220;
    unsigned char* h = r.tifhdr;
    h[0] = 'I';
    h[1] = 'I';
    put16(h + 2, 42);
    // The directory starts at byte 10 with its entry count.
    put32(h + 4, 10);
    put16(h + 10, 12);
    unsigned int n = static_cast<unsigned int>(r.nstrips);
    tifentry(1, 256, 4, 1, static_cast<unsigned int>(width));
    tifentry(2, 257, 4, 1, static_cast<unsigned int>(height));
    // Three 16-bit depths do not fit the four-byte value field, so for 24-bit pixels the entry
    // points to byte 188, where three eights are stored.
    tifentry(3, 258, 3, depth == 24 ? 3 : 1, depth == 24 ? 188 : static_cast<unsigned int>(depth));
    tifentry(4, 259, 3, 1, r.compress ? 32773 : 1);
    tifentry(5, 262, 3, 1, depth == 1 ? 0 : depth == 24 ? 2 : 3);
    // The strip offsets and byte counts are not known until the rows are written; ctifend replaces
    // this entry and entry 9.
    tifentry(6, 273, 4, n, 220);
    tifentry(7, 277, 3, 1, depth == 24 ? 3 : 1);
    tifentry(8, 278, 4, 1, static_cast<unsigned int>(rowsperstrip));
    tifentry(9, 279, 4, n, 0);
    // Resolutions are fractions of two 32-bit numbers, too long for the entry, so they lie at
    // bytes 172 and 180 as the resolution over 1. Entry 12 gives the unit as inches.
    tifentry(10, 282, 5, 1, 172);
    tifentry(11, 283, 5, 1, 180);
    tifentry(12, 296, 3, 1, 2);
    put32(h + 172, static_cast<unsigned int>(resolution));
    put32(h + 176, 1);
    put32(h + 180, static_cast<unsigned int>(resolution));
    put32(h + 184, 1);
    put16(h + 188, 8);
    put16(h + 190, 8);
    put16(h + 192, 8);
    // Skips the space for the header so that the first row lands where nextoff says it does.
    if (!r.rasfile || std::fseek(r.rasfile, tiffbase() + 220, SEEK_SET) != 0) {
        error("SetFilePointer failure - imgset");
        *err = 1;
    }
}

// Gives the next unencoded byte of a PCX row, going through one whole plane before the next. The
// caller sets pcxpos and pcxplane to 0 for a new row and must stop after packedlen times pcxplanes
// bytes, as there is no end check here.
int zzzbyte()
{
    _rasbuf& r = wxgen.rasbuf;
    if (r.pcxpos >= r.packedlen) {
        r.pcxpos = 0;
        ++r.pcxplane;
    }
    int pos = r.pcxpos++;
    int b = 0;
    switch (r.depth) {
    case 1: b = rowarray[static_cast<size_t>(pos)]; break;
    case 8: b = r.pixrow[pos]; break;
    case 4: {
        // Bit p of eight four-bit pixels, most significant (leftmost) pixel first.
        const unsigned char* s = r.pixrow + 4 * pos;
        int p = r.pcxplane;
        // Pixels 5 and 2 in a byte of 0x52 give bits 1 and 0 for plane 0. Four bytes are read for
        // each output byte, so pixrow must be readable to a multiple of eight pixels: 10 pixels
        // read 8 bytes, not 5.
        for (int i = 0; i < 4; ++i) {
            b = (b << 1) | ((s[i] >> (4 + p)) & 1);
            b = (b << 1) | ((s[i] >> p) & 1);
        }
        break;
    }
    // Pixels are stored blue, green, red, while PCX wants the red plane first, so plane 0 reads
    // offset 2.
    default: b = r.pixrow[3 * pos + 2 - r.pcxplane]; break;
    }
    r.pcxlast = b;
    return b;
}

bool cpcxwrt()
{
    _rasbuf& r = wxgen.rasbuf;
    if (r.depth != 1 && !r.pixrow) {
        error("WriteFile error - .PCX lines");
        return false;
    }
    // Every byte may take two in the encoding, over all planes of the row.
    long total = static_cast<long>(r.packedlen) * r.pcxplanes;
    std::vector<unsigned char> out(static_cast<size_t>(2 * total + 2));
    size_t k = 0;
    r.pcxplane = 0;
    r.pcxpos = 0;
    long done = 0;
    while (done < total) {
        int b = zzzbyte();
        ++done;
        int n = 1;
        // The count has six bits beside the two marker bits, so a longer run is split after 63.
        while (done < total && n < 63) {
            // Peek at the next byte; a different one goes back for the next round.
            int savepos = r.pcxpos, saveplane = r.pcxplane;
            int c = zzzbyte();
            if (c != b) {
                r.pcxpos = savepos;
                r.pcxplane = saveplane;
                break;
            }
            ++n;
            ++done;
        }
        // A byte with both top bits set would be read as a count, so it needs a count even when it
        // stands alone. Three 0x05 become C3 05, a single 0x05 stays 05 and a single 0xF0 becomes
        // C1 F0. Values from 0x40 to 0xBF also get a count, which readers accept.
        if (n > 1 || (b & 0xC0)) out[k++] = static_cast<unsigned char>(0xC0 | n);
        out[k++] = static_cast<unsigned char>(b);
    }
    if (!writeall(out.data(), k)) {
        error("WriteFile error - .PCX lines");
        return false;
    }
    return true;
}

// Encodes packedlen bytes of rowarray as PackBits and records the encoded length. The bytes A A A
// B C become FE A 01 B C: a run of three, then two literals.
bool cpackbits()
{
    _rasbuf& r = wxgen.rasbuf;
    std::vector<unsigned char> out(PACKBUFLEN);
    const unsigned char* s = rowarray.data();
    int n = r.packedlen;
    size_t k = 0;
    bool full = false;
    int i = 0;
    while (i < n && !full) {
        int run = 1;
        while (i + run < n && run < 63 && s[i + run] == s[i]) ++run;
        if (run >= 2) {
            if (k + 2 > out.size()) { full = true; break; }
            // A run is marked by a negative count, one less than its length: 2 gives -1, stored as
            // 255.
            out[k++] = static_cast<unsigned char>(1 - run);
            out[k++] = s[i];
            i += run;
            continue;
        }
        // Literal stretch up to the next pair of equal bytes.
        int len = 1;
        while (i + len < n && len < 63 && !(i + len + 1 < n && s[i + len] == s[i + len + 1])) ++len;
        if (k + 1 + static_cast<size_t>(len) > out.size()) { full = true; break; }
        // A literal stretch is marked by its length less one, so a single byte has the marker 0.
        out[k++] = static_cast<unsigned char>(len - 1);
        std::memcpy(&out[k], s + i, static_cast<size_t>(len));
        k += static_cast<size_t>(len);
        i += len;
    }
    // When the buffer is full, the part encoded so far is still written and recorded, which keeps
    // nextoff in step with the file, but the result is false.
    if (full) error("Row too wide");
    bool ok = writeall(out.data(), k);
    if (!ok) error("WriteFile error - packbits");
    tifrow(static_cast<unsigned int>(k));
    return ok && !full;
}

bool nopack()
{
    _rasbuf& r = wxgen.rasbuf;
    // TIFF rows end at the byte boundary; only BMP rows are padded to four bytes.
    size_t n = static_cast<size_t>(r.filekind == 3 ? r.packedlen : r.paddedlen);
    // rowarray was allocated at the padded length, so the padding bytes can be read here too.
    bool ok = writeall(rowarray.data(), n);
    if (!ok) error("WriteFile error - nopack");
    tifrow(static_cast<unsigned int>(n));
    return ok;
}

namespace {

bool writetable(const unsigned int* t, int n)
{
    std::vector<unsigned char> b(static_cast<size_t>(4 * n));
    // Goes through put32 so that the table is little-endian like the rest of the file.
    for (int i = 0; i < n; ++i) put32(&b[static_cast<size_t>(4 * i)], t[i]);
    return writeall(b.data(), b.size());
}

}  // namespace

// Finishes a TIFF once the last row is written: the colour table and strip tables go after the
// rows, then the header goes into the space left at the front. Each part takes its offset from
// nextoff, so a table must be written where its entry says before nextoff moves on.
void ctifend(int* err)
{
    _rasbuf& r = wxgen.rasbuf;
    *err = 0;
    unsigned char* h = r.tifhdr;
    r.palette = r.palbuf;
    long base = tiffbase();
    if (!r.rasfile || std::fseek(r.rasfile, base + static_cast<long>(r.nextoff), SEEK_SET) != 0) {
        error("SetFilePointer failure - tifend2");
        *err = 1;
        return;
    }
    // The entries that depend on depth start from the one-sample form; the branches below change
    // them for palette and 24-bit images.
    tifentry(7, 277, 3, 1, 1);
    put16(h + 10, 12);
    tifentry(3, 258, 3, 1, static_cast<unsigned int>(r.depth));
    // Clears the slot of entry 13. With 12 entries its first four bytes are the offset of the next
    // directory, and zero there means there is none.
    std::memset(h + 156, 0, 12);
    if (r.depth == 1) {
        tifentry(5, 262, 3, 1, 0);
    } else if (r.depth == 4 || r.depth == 8) {
        // Three tables of 16 or 256 values at two bytes each. The bytes are copied as they stand,
        // so palbuf must already hold them in TIFF order: reds, then greens, then blues.
        size_t bytes = r.depth == 4 ? 96 : 1536;
        if (!writeall(r.palbuf, bytes)) {
            error("WriteFile error - end of .TIF");
            *err = 1;
            return;
        }
        tifentry(13, 320, 3, r.depth == 4 ? 48 : 768, r.nextoff);
        r.nextoff += static_cast<unsigned int>(bytes);
        put16(h + 10, 13);
        tifentry(5, 262, 3, 1, 3);
    } else if (r.depth == 24) {
        tifentry(5, 262, 3, 1, 2);
        tifentry(7, 277, 3, 1, 3);
        tifentry(3, 258, 3, 3, 188);
    }
    unsigned int n = static_cast<unsigned int>(r.nstrips);
    if (r.nstrips > 1) {
        // For 3 strips with nextoff at 1000, the offsets go to 1000 and the byte counts to 1012,
        // leaving nextoff at 1024.
        tifentry(6, 273, 4, n, r.nextoff);
        if (!writetable(r.stripoff, r.nstrips)) {
            error("WriteFile error - .TIF offsets");
            *err = 1;
            return;
        }
        r.nextoff += 4 * n;
        tifentry(9, 279, 4, n, r.nextoff);
        if (!writetable(r.stripcnt, r.nstrips)) {
            error("WriteFile error - .TIF strip counts");
            *err = 1;
            return;
        }
        r.nextoff += 4 * n;
    } else {
        // A single value sits in the entry itself, so no table is written. An offset of 0 means
        // that no row was recorded, and the start of the data is used.
        tifentry(6, 273, 4, 1, r.stripoff[0] ? r.stripoff[0] : 220);
        tifentry(9, 279, 4, 1, r.stripcnt[0]);
    }
    if (std::fseek(r.rasfile, base, SEEK_SET) != 0) {
        error("SetFilePointer failure - tifend2");
        *err = 1;
        return;
    }
    // The header ends at byte 194, after the three sample depths at 188. Flushing brings out
    // errors of buffered writes while they can still be reported through err; the file stays open.
    if (!writeall(h, 194) || std::fflush(r.rasfile) != 0) {
        error("WriteFile error - end of .TIF file");
        *err = 1;
    }
}
