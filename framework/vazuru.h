// The saved settings as 34 text lines: formatting and parsing of each line, shared by the
// VAZURU file in the install directory (readsc, writesc) and the configuration store.
#ifndef VELDRIX_FRAMEWORK_VAZURU_H
#define VELDRIX_FRAMEWORK_VAZURU_H

#include <string>

enum {
    VZ_LINES = 33,       // lines of the VAZURU file
    VZ_STORELINES = 34,  // keys of the store (line 34 only there)
    VZ_SHXGROUP = 10     // SHELX entries to one physical line or store group
};

// Values that the settings lines carry and that no part of the program uses; they are kept
// here and written back unchanged. Every setting the program uses is read and written in its
// own record (wxgen.outset for the output settings), so there is one copy of each.
struct _vzoutset {
    int gpopt2;          // line 9: second graph-print option
    char pstext[5];      // line 22: four-character text of the PostScript settings
    int outmode;         // line 25: output-mode word of the PostScript routines
    int keep25;          // line 25: stored-only
    int psdlgopt1;       // line 25: PostScript-dialog option
    int gpopt25[3];      // line 25: three graph-print options
    int keep26;          // line 26: stored-only
    int rasopt;          // line 26: raster and PostScript settings option
    int psdlgopt2;       // line 26: PostScript-dialog option
    double keep27;       // line 27: stored-only
    double keep28[2];    // line 28: stored-only
};

extern _vzoutset vzoutset;

// The text of settings line n (1..34, not 4) without its line feed. store: reals of lines
// 6, 10, 27 and 28 with "%g" as the store keeps them, else "%f" as the file does.
std::string vzformat(int n, bool store);

// True for the lines that hold one whole text (1, 7, 22, 23, 24).
bool vzistext(int n);

// The SHELX entries first..first+count-1, each as a blank and the entry.
std::string vzshxgroup(int first, int count);

// Applies the text of settings line n (1..34, not 4 and 29) as the store holds it: texts whole
// and cut to the store widths, numbers and tokens as white-space-separated items.
// Returns the number of values converted; *needed receives how many the line must give.
int vzparse(int n, const char* text, int* needed);

// Applies one store group of SHELX entries (group k from 1) into the slots from 10 x (k - 1),
// at most ten and never past nshxign or the list's capacity. Returns the entries stored.
int vzparseshx(int k, const char* text);

// Removes SHELX entries that are empty or hold no letter or digit; the rest move up.
void vzcleanshx();

// Writes the VAZURU file from the current settings.
void writesc();

// Reads the VAZURU file into the settings; on a failure it reports the error and keeps what
// it has read so far.
void readsc();

// Reads the VAZURU file at path; the messages name the failures. False on any failure.
bool readscfile(const char* path);
// Writes the VAZURU file at path. False on any failure (reported).
bool writescfile(const char* path);

// A per-user key store of texts (the toolkit's configuration file at the GUI edge).
class VzStore {
public:
    virtual ~VzStore() = default;
    // False when the key is absent.
    virtual bool read(const std::string& key, std::string& value) = 0;
    // False when the store refuses the key.
    virtual bool write(const std::string& key, const std::string& value) = 0;
};

// Writes the settings under the keys of group "vazuru": 1 when every key was written, 0
// after a failure (reported; the keys written before stay).
int vzwritestore(VzStore& store);

// Reads the settings from the store: false when it holds none (no marker key), and then
// nothing changes; otherwise every key present is applied and the result is true.
bool vzreadstore(VzStore& store);

#endif
