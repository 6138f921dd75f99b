// The common frame of the export writers: the table of writers, the safely written output
// file, and the rules every writer shares on entries, labels, temperature-factor sections,
// unit-cell multiplicities and centring vectors. The writers work on the current crystal
// record (bc.irec) and its atom array.
#ifndef VELDRIX_FILES_EXPORTFRAME_H
#define VELDRIX_FILES_EXPORTFRAME_H

#include "framework/filereplace.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct _atrec;
struct _subat;
struct _symm;

// Format numbers of the export side (the import numbering).
enum {
    EXP_FREEFORM = 0,
    EXP_FDAT = 1,       // has a menu item, but no writer
    EXP_SHELX = 2,
    EXP_CIF = 3,
    EXP_DBWS = 4,
    EXP_LHPM = 5,
    EXP_RETRIEVE = 6,
    EXP_CANSND = 7,
    EXP_CAOS = 8,
    EXP_ORTEP = 9,
    EXP_RIETAN = 11,
    EXP_GSAS = 12,
    EXP_FULLPROF = 14,
    EXP_ZORVIK = 20
};

// One row of the writer table.
struct ExportFormat {
    int fmt;               // format number
    const char* writer;    // name of the writer function
    const char* title;     // title of the file dialog
    const char* typname;   // file type name of the dialog's filter
    const char* ext;       // default extension, without the dot
    bool peroccupant;      // one entry per site occupant (else one per atom)
    bool checksym;         // the options dialog offers to derive a placeholder symbol
    bool refinement;       // the refinement-format note is shown before the writer runs
};

// The thirteen writers in format order.
extern const ExportFormat exportformats[];
extern const int nexportformats;

// The row of format fmt; null for a number without a writer (1 and the import-only ones).
const ExportFormat* findexport(int fmt);

// The output file of one export. open() asks for the path through the file dialog and opens
// a new file for it (FileReplacement: through links, but never one another user placed in a
// shared folder); finish() puts that file in place only when every write succeeded. An
// ExportFile that is destroyed unfinished removes its new file, so a writer that gives up or
// fails leaves any old file as it was.
class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Asks for the output path of format fmt (save mode: title, "untitled.EXT", the filter
    // "NAME (*.ext)|*.ext;*.EXT") and opens the new file. False when the dialog was cancelled
    // (nothing shown) or the file could not be opened ("File open failed", caption "Message").
    bool open(int fmt);
    // Opens the new file for path without a dialog; false after "File open failed".
    bool openpath(const char* path);

    // The open stream (null before open and after finish).
    FILE* fp() const { return fp_; }
    // The chosen path.
    const char* path() const { return path_; }

    // Formatted and plain output; a failed write is remembered and reported by finish().
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void put(const char* text);

    // Flushes and closes the new file and puts it in place of the chosen path. True when every
    // write succeeded; otherwise "File write failed" (caption "Message") is shown, the new file
    // removed and any old file left untouched (or, after a copy into an old file that keeps its
    // identity failed part way, the message names the file that keeps the new text).
    bool finish();

private:
    void discard();
    FILE* fp_ = nullptr;
    char path_[256] = "";   // as chosen
    FileReplacement file_;  // the new file and the one it replaces
};

// The number of files the writers have put in place (ExportFile::finish succeeded) since the
// program started. The writers return nothing; a caller that must know whether one wrote its
// file (or gave up, refused, or had its file dialog cancelled) compares the count before and after.
long exportfileswritten();

// Whether the current structure can be written to a file that reads back: its cell and every
// atom within the bounds that an import takes (impcellbad, impatombad; the cell of a Cartesian
// structure is not checked). Otherwise "Export stopped: REASON; no file is written that its
// reader would refuse" (caption "Error") and false: a value beyond them (a temperature factor
// of 1e308, a coordinate of 1e6) would make every reader refuse the file. Every writer asks
// this first, before its file dialog. Then the operator lines (exportlinesformgroup).
bool exportfit();

// The current crystal record and its atoms (record 1 and inat[1] when bc.irec is 1, else
// record 0 and inat[0]).
int exportrecno();
_symm& exportrec();

// False, with an error message naming them, where the operator lines of the record exported
// form no space group: no layout but the native file holds them as they are.
bool exportlinesformgroup();
_atrec* exportatoms();
// Atoms of the current structure; 0 when its array is absent.
int exportatomcount();

// Whether an occupant is a vacancy: no element (occupantelement: blank or "*" and a type number
// that names none). No layout names one, and its label ("Va") would read back as an element,
// so the writers leave vacancies out.
bool exportvacancy(const _subat& s);
// The occupants (their indices) a writer that writes per occupant gives an atom: each of its
// occupants (at most 10) but the vacancies; with "Remove multiple occupancies" on, the first
// that is no vacancy alone (the first occupant for an atom without occupants).
std::vector<int> exportoccupants(const _atrec& at);
// Their number.
int exportentries(const _atrec& at);
// Sum of exportentries over the atoms of the current structure: the atom count that the
// FULLPROF, GSAS, DBWS, LHPM and RIETAN files carry.
int exportentrycount();

// One entry of a layout that writes one line per site (Free-Form, CANSND, ORTEP, Zorvik): the
// atom itself (occupant -1: its own label and type) or a further occupant of it, written on the
// same place with the occupant's label and element. Their readers give every line one occupant
// of occupancy 1 and merge lines on one place into one site, so a site of whole occupants
// (occupancy 1 each, no vacancy) is written as one line per occupant and reads back as it was.
struct AtomEntry {
    int atom;
    int occupant;
};
// The entries of the current structure in file order: one for every atom, then one for each
// further occupant of an atom whose occupants are all whole (none with "Remove multiple
// occupancies" on).
std::vector<AtomEntry> exportatomentries();
// The type number (element) of an entry: the atom's, or the occupant's (its own type number,
// else that of its element symbol); 0 when it names none.
int exportentrytype(const AtomEntry& e);
// The label of an entry as stored (the atom's, or the occupant's), read no further than its field.
std::string exportentrylabel(const AtomEntry& e);

// For those layouts: whether the sites that would read back otherwise (an occupancy other than
// 1, a vacancy, or further occupants that are not all whole, which the one line per site cannot
// carry) may be written so. None: true. Otherwise the question, naming the layout and each such
// site with its occupants and what it reads back as ("... - do you want to write the file all
// the same?", empty caption, Yes and No): true on Yes.
bool exportsitesheld(const char* layout);

// For a layout whose reader splits its lines at blanks: whether text (what of atom, e.g. the
// type symbol) is one word there, with no blank, tab or line end inside it (blanks around it
// are passed over). Otherwise "Atom ATOM: the WHAT "TEXT" holds a blank, and the LAYOUT file
// reads it as one word of its line; nothing is written" (caption "Error") and false: written,
// its words would read back as other values (another element, another site).
bool exportoneword(const std::string& text, const char* atom, const char* what, const char* layout);

// Whether the n temperature-factor values v of atom at, in the form the layout writes them,
// are values its reader takes back (finite, within the import's limit): a factor kept in
// one form can grow past it when converted (a large U given as B). Otherwise "Atom LABEL: the
// temperature factor V, as the LAYOUT file gives it, is beyond what its reader takes (LIMIT);
// nothing is written" (caption "Error") and false.
bool exportfactorsfit(const double* v, int n, const _atrec& at, const char* layout);

// A label as a layout that splits its lines at blanks writes it: exportlabel, without blanks
// around it, and a blank, tab or line end inside it written as '_' (as the native file does),
// so that its words are not read as the values that follow; so are the characters of also,
// those the layout's reader parts or ends its lines at.
std::string exportlabelword(const char* label, const char* also = "");

// exportoneword for the element text elem gives of every occupant a writer writes
// (exportoccupants of each atom), named by the occupant's label.
bool exportelementwords(const char* layout, const std::function<std::string(const _subat&)>& elem);

// The label as written: "*" for an empty label or one of blanks and line ends only.
const char* exportlabel(const char* label);

// A number in a fixed field of width columns with at most dec decimals, fewer where it needs
// the room ("-11.2860" in nine columns rather than "-11.286000" in ten, which a reader of
// columns would split), and with a blank before it when blank is set (for readers that split
// at blanks). False when not even the integer part fits; text holds at least width + 1 bytes.
bool exportfield(char* text, size_t size, double v, int width, int dec, bool blank);

// The decimals of the CIF export's coordinates for the n atoms given: the setting, but never
// fewer than tell the atoms' places apart (at least 4, and as many as keep atoms on different
// places apart in the file: 0 decimals once put every atom of quartz on 0 or 1), and never more than a double carries for the largest coordinate (15 significant
// digits: "%.17f" of 0.33197 is 0.33196999999999999, the noise of its binary form).
int exportcoorddecimals(int setting, const _atrec* atoms, int n);

// The decimals a value needs in a file that gives it with at least least and at most most
// decimals: the fewest in that range that give it exactly (1.000, 0.00063), else most.
int exportvaluedecimals(double v, int least, int most);

// Angle in degrees from the stored radians: the degrees it was given as (todegrees).
double exportdegrees(double rad);

// Whether a temperature-factor section is written (the ICSD and CIF writers), from the
// global temperature-factor kind of bc widened by the forms of the exported atoms, and the
// convert mode.
bool exportanisowanted();
bool exportisowanted();
// Whether temperature factors are written at all: the global kind is set, or some exported
// atom has factors.
bool exporttfwanted();
// True when the anisotropic heading is in U rather than beta (itfheada gives 1; where only the
// atoms have anisotropic factors, with "Keep current form" the form of the first such atom).
bool exportheadu();
// The anisotropic marker a writer follows: the atom's own marker word when it is 1 or 2, else
// 2 for an atom with anisotropic factors, 1 for one with isotropic factors, 0 for none.
int exportmarker(const _atrec& at);

// Makes every atom of the current structure know its number of positions in the unit cell
// (npos): fills the unit cell of the current atom array with the listing switch off.
void exportcellcounts();
// General multiplicity M of a record: the number of distinct operations of its group in the
// cell (its lines, doubled when centric at the origin, doubled for A, B, C and I, tripled for
// R, quadrupled for F, for lines that hold neither the centring nor the inversion; lines that
// do are not counted twice); at least 1. Builds the matrices of the current record when they
// are not valid.
int exportmultiplicity(_symm& rec);
// Whether the record's operations are closed under their products, as a group's are, for the
// layouts that name the group by its symbol and give the occupancies against its order (DBWS,
// LHPM): lines short of some of their group's operations have another order than the group
// the symbol names, which their readers count.
// Otherwise a message naming the layout (caption "Error") and false. Builds the record's
// matrices when they are not valid; a record whose matrices cannot be built passes.
bool exportclosed(_symm& rec, const char* layout);
// Occupancy scaled by the unit-cell multiplicity: npos x site occupancy / M.
double exportoccupancy(const _atrec& at, const _subat& sub, int mult);

// Brings a translation into [-0.00001, 0.99999): subtract 1 while above 0.99999, then add 1
// while below -0.00001.
double exportwrap(double t);

// True where an operator line holds a number of more than two digits (a translation such as
// 21474836471/2), which the layouts write from the line's operation, inside the cell.
bool exportlongnumber(const char* line);

// Every operation of a record as operator-line texts in lower case: first one row for each of
// its own lines (';' made blank, a decimal translation or one of long numbers written in
// fractions inside the cell) but a line that
// repeats an earlier line's operation, then the identity when none of them parses, then the
// inversion images (centric at the origin) and the centring translations that the lines leave
// implied, each operation once. For the layouts that list every operation (CIF, RETRIEVE).
// With fromline, the record line each row came from, -1 for an operation the lines imply.
std::vector<std::string> exportoplines(const _symm& rec, std::vector<int>* fromline = nullptr);

// The current structure in P 1 with every position of its unit cell, in place of the structure
// for as long as the object lives (a writer's run): each position an atom of its own, its
// source site's record with the position, the vector there and the anisotropic tensor turned
// by the operation that made it. The model is put back as it was on destruction (the crystal
// record, the atom array and the unit cell). install() does nothing when the structure has
// no atoms to fill the cell from, and says so by its result.
class ExportP1 {
public:
    ExportP1() = default;
    ~ExportP1();
    ExportP1(const ExportP1&) = delete;
    ExportP1& operator=(const ExportP1&) = delete;
    bool install();
    bool installed() const { return on_; }

private:
    bool on_ = false;
    int rec_ = 0;
    _symm* saved_ = nullptr;        // the crystal record as it was
    _atrec* atoms_ = nullptr;       // the atom array as it was, its count and capacity
    int count_ = 0, cap_ = 0;
    void* uc_ = nullptr;            // the unit cell as it was
    int uccnt_ = 0, uccap_ = 0;
    std::vector<_atrec> cell_;      // the atoms of the P 1 structure
};

// Whether a layout that holds operator lines (Free-Form, RETRIEVE, FULLPROF) writes the record's
// own lines rather than a symbol: a record of operator lines, and one with lines but neither a
// symbol nor a number (a native file of lines without a symmetry option), whose group is its
// lines, unless they are the identity alone.
bool exportownlines(const _symm& rec);

// Whether a record of a symbol (symmetry option 1) has operator lines that no symbol names: no
// H-M symbol, and lines of a group in a setting the table does not hold, which its number or
// Hall symbol names no better (62 with the Hall symbol P 2bc 2ac -1ac, an origin-shifted
// P m c n). A layout that holds operator lines writes them for such a record as for a record
// of lines without a symbol (exportownlines); its symbol alone would read back as the table's
// setting, another crystal.
bool exportlinesunnamed(const _symm& rec);

// The space-group symbol (into symbol) of a layout that names the group by its symbol alone
// (GSAS, the ICSD Original and CANSND, DBWS, LHPM, Zorvik): the table's symbol of the record's
// group as exportsymbol gives it (however the record spells its own symbol), or for a
// record of operator lines (or one with lines and no symbol) the table's symbol of the group
// that its lines form, which may be another
// setting than the record's symbol names (lines that are not closed, short of some of their
// group's operations, form no group: the record's own symbol then, where it has one). False,
// after a message naming the layout (caption "Error"), when the lines form no group of the
// tables: such a file would read back as another crystal, so nothing is written. Lines of a
// group in a setting that no symbol names (P 3 in a cell of 60 degrees, C 1, axes turned) are
// named with the group they form and what to do (export to CIF, or transform to the standard
// setting); with p1 given, the writer offers to write the structure in P 1 with every position
// of its cell instead (Yes: p1 installed, symbol "P 1", true). Builds the record's matrices
// when they are not valid.
bool exportgroupsymbol(_symm& rec, const char* layout, std::string& symbol, ExportP1* p1 = nullptr);

// One element of the rotation of matrix k of rec: row r (output), column c (input), 0-based.
double exportrot(const _symm& rec, int k, int r, int c);

// The export command of the main window for format fmt: records the format, runs the export
// options, takes the window's entries into the model (the hook, when set), makes the choice
// the current crystal record, shows the refinement-format note where the table says so and
// calls writer. False when the export ended before the writer (cancelled, or no writer).
bool doexport(int fmt, void (*writer)());

// Set by the main window: copies its title and cell entries into the model before a writer
// runs. Null in tests and the probe.
extern void (*exportsetvals)();

#endif
