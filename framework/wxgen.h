// The program-wide settings and run-time state `wxgen` and its start-up defaults `initapp`.
// Plain data only: no toolkit type lives here (the fonts, cursors, recent-file list and
// layout sizes are in framework/gui/wxgenui.h), so a zero-fill never breaks the record.
#ifndef VELDRIX_FRAMEWORK_WXGEN_H
#define VELDRIX_FRAMEWORK_WXGEN_H

#include "framework/fontlet.h"

#include <cstdio>

// Sizes of the text fields.
enum {
    WXGEN_PATHLEN = 256,   // paths and names: at most 255 characters
    WXGEN_NAMELEN = 256,   // program name strings
    NIMPFMT = 26,          // import formats with a name and a default extension
    NIMPLIST = 24,         // slots of the start-up import list
    MAXDSET = 100,         // data sets of one import file
    NPOLY = 130            // points of one PostScript polygon buffer
};

// Line-cap state of the PostScript primitives.
struct _pscap {
    double width;
    int cap;
    int join;
};

// One point of the PostScript polygon buffers.
struct _pspoint {
    int x;
    int y;
};

// Print, PostScript and raster output settings and drawing state. The graphics output
// adds its further fields here; these are the ones the start-up sets or other parts read.
struct _outset {
    double cmperinch;      // length of one inch in the second unit (2.54)
    char unitlab[8];       // unit labels of the PostScript settings: "in."
    char unitlab2[8];      //   and "cm."
    double unitfactor;     // unit factor of the PostScript settings dialog (1.0)
    int unitsel;           // its unit selector (0 inches)
    int frameunit;         // unit of the frame values in the output dialogs: 1 dots, 2 in, 3 cm
    int rastype;           // raster file type, 1-based: 1 BMP, 2 PCX, 3 TIFF, 4 PNG
    double raswidth;       // raster frame across, inches
    double rasheight;      // raster frame down, inches
    double rasdpu;         // raster nominal dots per unit
    double psdpi;          // PostScript dots per inch
    double pswidth;        // PostScript frame across, inches
    double psheight;       // PostScript frame down, inches
    double psxoff;         // PostScript frame offset across, inches
    double psyoff;         // PostScript frame offset down, inches
    double paperw;         // PostScript page width, inches
    double paperh;         // PostScript page height, inches
    double marginx;        // PostScript page margin across, inches
    double marginy;        // PostScript page margin down, inches
    double prndpi;         // first working resolution of the output dialogs (printer), not saved
    double workdpi;        // second working resolution of the output dialogs, not saved
    double drawres;        // drawing (raster) resolution handed to the device-context drawers
    int transfermode;      // transfer function: 0 linear, 1 custom
    double transfer[11];   // custom grey transfer: transmitted value for grey 0.0, 0.1, ..., 1.0
    int devcode;           // output device code: 0 screen, 1 printout, 2 PostScript, 3 plotter, 4 raster
    int rasmode;           // output state: 0 none, 1 raster or printer context, 2 PostScript page
    bool norepaint;        // set while a print or raster output runs: pattern windows draw nothing
    // PostScript page and drawing state of the graphics output.
    int portrait;          // nonzero portrait, zero landscape
    int bwflag;            // colour flag, inverted: 0 colour output
    int bgflag;            // fill the frame with the background colour
    int psdest;            // PostScript destination: 0 printer through the spooler, 1 EPS file
    int drawport;          // drawing orientation flag, a copy of portrait while a page is drawn
    double frameh;         // frame height in dots of the page in progress
    double psrgb[3];       // PostScript drawing colour red, green, blue, 0 to 1
    unsigned int crefcur;  // current colour reference, packed 0x00BBGGRR
    int legendon;          // legend-strip flag
    double legendh;        // legend height, inches
    int legendpt;          // legend font size, points
    double dashlen;        // dash length, inches
    double dashfrac;       // dash fraction of one period
    double drawscale;      // drawing scale, dots per drawing unit
    double drawox;         // drawing origin, drawing units
    double drawoy;
    double aspect;         // aspect factor across
    double drawcx;         // drawing centre, dots
    double drawcy;
    int rasbwflag;         // raster colour flag of the drawers: 0 colour
    // The output dialogs' saved choices: the settings lines read and write these fields
    // themselves, so the dialogs and the writers see one copy.
    int fullpage;          // PostScript output: 0 full page, 1 frame
    int rasdepth;          // raster pixel depth chosen: 1, 8, 16 or 24 bits (0 shown as 24)
    int rascompress;       // raster compression check box (stored only)
    int raspatterns;       // black-and-white pattern series: 0 fine, 32 coarse (not saved)
    int graphkind;         // graph of the print commands: 1 powder, 2 precession
    // Graphics print settings of the toolkit printout (the printer resolution is prndpi).
    double prwidth;        // print frame across, inches
    double prheight;       // print frame down, inches
    double prxoff;         // print frame offset across, inches (not saved)
    double pryoff;         // print frame offset down, inches
    int prtype;            // print output type: 0 full page, 1 frame
    int prcolour;          // print colour flag: 1 colour, 0 black and white
    int prbg;              // print background flag (not saved)
};

// Pen-plotter output and plotter description (none of it is saved).
struct _plotset {
    double width;          // plot frame across, inches
    double height;         // plot frame down, inches
    double xoff;           // plot frame offsets, inches
    double yoff;
    int dest;              // plot destination: 0 plotter, 1 file
    int orient;            // plot orientation: 0 portrait, 1 landscape
    int outtype;           // plot output type: 0 full page, 1 frame
    char model[21];        // plotter model name, "None" when no plotter is chosen
    int pentype;           // 0 no plotter, 1 single-pen, 2 multiple-pen plotter
    int modelchoice;       // 0 HPGL plotter, 1 Apple 410, 2 Comrex, 3 other, 4 no plotter
    int penmode;           // 0 single pen, 1 change pens manually, 2 automatically
    int pennum;            // pen used with a single pen
    int speed;             // speed number
    double border;         // blank border
    double upi;            // plotter units per inch
    double centrex;        // half the plotter's maximum x and y, plotter units
    double centrey;
    double finishx;        // where the pen is left at the end of a plot, plotter units
    double finishy;
    char penup[7];         // commands: move with the pen up (6 characters),
    char pendown[7];       //   move with the pen down (6),
    char raise[7];         //   raise pen (6),
    char penspeed[7];      //   pen speed (6),
    char change[7];        //   change pen (6),
    char start[13];        //   start plot (12),
    char end[13];          //   end plot (12),
    char term[3];          //   terminator (2)
};

// State and line buffers of the raster file writers (the built-in BMP, PCX, TIFF and PNG
// encoders of output/rasenc.h keep their per-file state here).
struct _rasbuf {
    int state;
    FILE* rasfile;                       // raster output file every encoder writes to
    int depth;                           // raster pixel depth: 1, 4, 8, 16 or 24 bits
    int filekind;                        // 1 BMP, 2 PCX, 3 TIFF
    int compress;                        // nonzero: TIFF rows are PackBits-encoded
    const unsigned char* pixrow;         // one row of pixels for the depth-4, -8 and -24 PCX rows
    int packedlen;                       // bytes in one row (one plane row for PCX)
    int paddedlen;                       // packedlen rounded up to a multiple of 4
    const unsigned char* palette;        // palette written after a BMP header
    int palbytes;                        //   and its byte count
    unsigned char palbuf[1536];          // palette buffer: the TIFF colour map
    unsigned int stripoff[1024];         // TIFF strip offset table
    unsigned int stripcnt[1024];         // TIFF strip byte-count table
    int nstrips;                         // TIFF strips announced by the header
    int rowsperstrip;                    // TIFF rows in one strip
    int rowsdone;                        // TIFF rows written so far
    unsigned int nextoff;                // where the next TIFF data block goes
    unsigned int imagesize;              // rows * packed row length
    unsigned char bmphdr[54];            // header buffers
    unsigned char tifhdr[194];
    unsigned char pcxhdr[128];
    unsigned char epshdr[30];            // EPS binary header when the TIFF is an EPS preview
    unsigned char epsflag;               // nonzero: the TIFF is the preview section of an EPS file
    int pcxplane;                        // PCX encoder: plane number,
    int pcxplanes;                       //   planes of one row,
    int pcxpos;                          //   position in the row,
    int pcxlast;                         //   last byte read
};

class _wxgen {
public:
    double tolpos;                       // tolerance for comparing fractional coordinates
    double degrad;                       // degrees to radians
    _pscap pscap;                        // PostScript line-cap state
    _letter txtlet;                      // font record of the text windows
    double scanval[12];                  // numbers an import reader scanned from its line
    char lastdir[WXGEN_PATHLEN];         // directory the next file dialog starts in
    char implabel[WXGEN_NAMELEN];        // text beside the start-up panel's Import button
    char docpath[WXGEN_PATHLEN];         // full path of the current document
    char instdir[WXGEN_PATHLEN];         // install directory, also the working directory
    char datadir[WXGEN_PATHLEN];         // directory in which Open starts
    char docname[WXGEN_PATHLEN];         // file name of the current document
    char impnames[NIMPFMT][16];          // display names of the import formats
    char impext[NIMPFMT][5];             // default extension of each import format, with its dot
    char epstitle[128];                  // text of the EPS title comment
    bool modified;                       // the document has unsaved changes
    bool docproposed;                    // docpath is only the name an import proposed: the
                                         //   document was never read from or written to it
    _winpos initpos;                     // start-up window
    _winpos mainpos;                     // main structure window
    _winpos txtpos;                      // text window the command line opens
    int paperid;                         // toolkit paper code (1 Letter)
    int dlgborder;                       // border around each control of a dialog layout
    int beep;                            // 1: bell with limit warnings and PostScript output
    double mright;                       // page margins, inches
    double mleft;
    double mtop;
    double mbottom;
    char appname[WXGEN_NAMELEN];         // "VELDRIX"
    char helpbook[WXGEN_NAMELEN];        // help book file name under "./html/"
    char natext[WXGEN_NAMELEN];          // native file extension, upper case with dot
    char lstext[WXGEN_NAMELEN];          // listing extension, upper case with dot
    char verstr[WXGEN_NAMELEN];          // version text, with its trailing blank
    char gentag[WXGEN_NAMELEN];          // icon name for the start-up window's icon hook
    char blddate[WXGEN_NAMELEN];         // build date in parentheses
    int rasstate;                        // state word of the raster writers
    FILE* psfile;                        // open PostScript output of the page being written
    char psline[128];                    // PostScript line buffer
    int initimp;                         // entry last chosen in the start-up import choice
    int pdbflag;                         // set while the current format is PDB
    int fmtno;                           // current import or export format number
    int nxdat;                           // data sets the import file offers
    int impsymsrc;                       // import option: symmetry from positions or symbol
    int imptypesrc;                      // import option: type numbers from label or type
    char imppath[WXGEN_PATHLEN];         // path of the import file in progress
    char xdatnam[MAXDSET][32];           // data-set names of the import file
    _outset outset;                      // output settings and drawing state
    double work3[3];                     // centre of the bond search's current sphere
    _rasbuf rasbuf;                      // raster writers' state
    char implist[NIMPLIST][32];          // names of the start-up import choice
    int nimplist;                        // entries of implist in use
    int implistno[NIMPLIST];             // format number of each implist entry
    int dlgfontpt;                       // point size of the fixed-pitch dialog font
    int ctlheight;                       // control height of layouts, pixels
    _pspoint polybuf[3][NPOLY];          // PostScript polygon buffers
    _plotset plotset;                    // pen-plotter output and plotter description
};

extern _wxgen wxgen;

// Loads the saved settings (configuration store, else the VAZURU file) during initapp.
// Null: nothing is loaded and the built-in defaults stay.
extern void (*initapp_loadsettings)();

// Sets the program's own defaults, runs initprog, loads the saved settings through the hook,
// builds the listing number formats and corrects the font sizes and working resolutions.
// The toolkit steps (cursors) are done by initappgui() at the GUI edge.
void initapp();

// The one name of a document that has no file yet (after New, after Transformed to Input
// with the old document saved): the window title, the save question and the listing use it.
extern const char* const UNTITLEDDOC;   // "Untitled.vlx"

#endif
