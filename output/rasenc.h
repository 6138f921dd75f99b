// The program's own raster encoders: BMP, PCX and TIFF files (and one-bit PNG through
// libpng) written row by row into the raster output file wxgen.rasbuf.rasfile.
#ifndef VELDRIX_OUTPUT_RASENC_H
#define VELDRIX_OUTPUT_RASENC_H

#include <png.h>

#include <vector>

// One row of pixel bytes for the depth-1 rows and for cpackbits, nopack and PNG rows.
// cimgsetGTK sizes it to the padded row length, zero-filled; the caller fills the first
// packed-row-length bytes of each row and leaves the padding alone.
extern std::vector<unsigned char> rowarray;

// The PNG writer started by initpng.
extern png_structp png_ptr;
extern png_infop info_ptr;

// Starts a raster file on wxgen.rasbuf.rasfile (opened by the caller, binary). lastcol and
// lastrow are the last column and row index. filekind: 1 BMP, 2 PCX, 3 TIFF; raster file type 4
// (wxgen.outset.rastype) starts a one-bit PNG writer instead. palette: BMP palette of depth 4 or
// 8 (64 or 1024 bytes, blue-green-red-zero), for depth-4 PCX its first 16 entries; may be null.
// nstrips and rowsperstrip: TIFF strips; the strip count follows from the rows per strip and is
// at most 1024 (the rows per strip grow when needed). resolution: dots per inch.
// *err becomes 0, or 1 when the file cannot be started. The ignored ints are kept for callers.
void cimgsetGTK(int depth, const unsigned char* palette, int lastcol, int lastrow, int, int, int, int,
                int* err, int filekind, int nstrips, int rowsperstrip, int resolution, int epsflag,
                const char*, int);

// Next source byte of the PCX row encoder.
int zzzbyte();

// Encodes and writes one PCX row: rowarray for depth 1; wxgen.rasbuf.pixrow for depth 8
// (one byte a pixel), 4 (two pixels a byte, high nibble first; 4 * packed row length bytes) and
// 24 (blue, green, red; 3 * packed row length bytes). Returns false when the write fails.
bool cpcxwrt();

// Writes rowarray as one PackBits-encoded TIFF row. Returns false when the write fails.
bool cpackbits();

// Writes rowarray unchanged: the padded row for BMP, the packed row for TIFF.
bool nopack();

// Completes a TIFF file: colour map, strip tables and header. *err 0, or 1 on a failed write.
void ctifend(int* err);

// Starts the one-bit greyscale PNG writer on the raster output file: width by height pixels.
bool initpng(int width, int height, int, int);

// Writes the end of the PNG file and releases the writer.
void pngend();

#endif
