// The command tables of the program's frames: the Import and Export items of the main window
// with their format numbers and writers, the Window items every frame appends, the Settings
// items, and the export command that the Export items run.
#ifndef VELDRIX_FILES_DOCMENUS_H
#define VELDRIX_FILES_DOCMENUS_H

enum { NIMPORTITEMS = 21, NEXPORTITEMS = 14, NWINDOWITEMS = 10 };

// Fixed command ids shared by the frames.
enum {
    ID_RECENT_FIRST = 5051,      // recent files 5051 to 5059
    ID_SETTINGS_READ = 24567,    // "&Read archive VAZURU..."
    ID_SETTINGS_SAVE = 24568,    // "&Save archive VAZURU..."
    ID_SETTINGS_LAST = 24575,
    ID_ABOUT = 24561,
    ID_WINDOW_MAIN = 18804,      // Window items 18804 to 18813
    ID_WINDOW_LAST = 18813
};

struct ImportItem {
    const char* label;
    int id;
    int format;                  // impno
};

struct ExportItem {
    const char* label;
    int id;
    int format;                  // -1: the item does nothing
    bool check;                  // the options offer to derive a symbol from the operator lines
    bool refinement;             // the refinement-format note is shown first
    void (*writer)();
};

struct WindowItem {
    const char* label;
    int id;
    int child;                   // index of the main window's child window, -1 the main window
};

extern const ImportItem importitems[NIMPORTITEMS];
extern const ExportItem exportitems[NEXPORTITEMS];
extern const WindowItem windowitems[NWINDOWITEMS];

// Child windows of the main window, in the order of its pointers and open flags.
enum {
    CHILD_POWTEXT0 = 0, CHILD_POWTEXT1 = 1, CHILD_TRANSTEXT = 2, CHILD_BONDTEXT0 = 3, CHILD_BONDTEXT1 = 4,
    CHILD_POWDER0 = 5, CHILD_POWDER1 = 6, CHILD_PRECESS0 = 7, CHILD_PRECESS1 = 8, NCHILD = 9
};

// The child window a Window item raises (-1 the main window, -2 not a Window item).
int windowchild(int id);

// The structure child window k shows: 0 the input structure, 1 the transformed one (the
// transformed-data listing included); -1 for no child window.
int childstructure(int k);

// The item of a command id, or null.
const ImportItem* importitem(int id);
const ExportItem* exportitem(int id);

// An Export item: records the format, runs the export options (check as the item says); when
// they are confirmed, takes the panel's values (takevalues, may be null), makes the chosen
// structure current (it stays so), shows the refinement note for those formats and runs the
// writer. False when nothing was written because the item has no writer or was cancelled.
bool runexport(const ExportItem& item, bool (*takevalues)());

// The text of the refinement-format note.
extern const char* const refinementnote;

#endif
