// The user-interface seam: every message box, question, file selector, chooser, busy cursor
// and bell that non-GUI code needs goes through this interface, so the computation never
// calls the toolkit. The program installs the wx implementation at start-up; tests and
// vxprobe install the scripted one (framework/scriptedui.h).
#ifndef VELDRIX_FRAMEWORK_UI_H
#define VELDRIX_FRAMEWORK_UI_H

#include <cstddef>

// Button sets of a question.
enum UiButtons {
    UI_BTN_OK = 1,
    UI_BTN_OK_CANCEL = 2,
    UI_BTN_YES_NO = 3,
    UI_BTN_YES_NO_CANCEL = 4,
    UI_BTN_YES_NO_DEFNO = 5,   // Yes and No, No the default: the answer Enter gives
    UI_BTN_YES_NO_CANCEL_DEFNO = 6   // Yes, No and Cancel, No the default
};

// Answers to a question.
enum UiAnswer {
    UI_OK = 1,
    UI_YES = 2,
    UI_NO = 3,
    UI_CANCEL = 4
};

// One request for a file name (the program's open and save dialogs).
struct UiFileRequest {
    const char* title = "";    // dialog caption
    const char* dir = "";      // directory it starts in
    const char* name = "";     // default file name
    const char* ext = "";      // default extension without dot
    const char* filter = "";   // "Description|*.ext;*.EXT|..."
    bool save = false;         // save dialog (else open)
};

// The choices of the import options dialog for one format.
struct UiImportOptions {
    const char* format = "";   // the format's display name
    char ext[8] = "";          // its default extension as shown and typed (at most 4 characters)
    int symsrc = 0;            // symmetry source: 0 positions as xyz, 1 symbol
    int typesrc = 0;           // atom type numbers from: 0 label, 1 type
};

// The choices of the export options dialog. The dialog shows them with the support line and
// leaves the user's choices in them.
struct UiExportOptions {
    const char* support = "";  // which temperature-factor forms the format supports
    int choice = 0;            // 0 original data, 1 transformed data
    int convmode = 0;          // 0 keep, 1 iso/iso aniso/aniso, 2 all to iso, 3 all to aniso
    int aniso = 0;             // 0 prefer aniso U, 1 prefer aniso beta
    int iso = 0;               // 0 prefer iso U, 1 prefer iso B
    bool single = false;       // remove multiple occupancies
};

// The settings of the powder diffraction dialog, one value per control. The dialog shows them
// and leaves the user's entries in them.
struct UiPowderSettings {
    int which = 0;             // 0 original atoms, 1 transformed atoms
    int output = 1;            // 0 listing, 1 graph
    int graph = 1;             // 0 bars, 1 curve
    double tthmin = 0.0;       // 2-theta range, degrees
    double tthmax = 60.0;
    double vscale = 1.0;       // vertical scale factor
    double fwhm = 0.2;         // peak width, degrees 2-theta
    int target = 4;            // X-ray target 0 Cr, 1 Fe, 2 Co, 3 Ni, 4 Cu, 5 Mo, 6 Ag
    int radmode = 0;           // 0 Ka average, 1 Ka1/Ka2, 2 Ka/Kb, 3 specified X-ray, 4 neutrons
    double betaint = 0.2;      // K-beta intensity relative to K-alpha
    double xlambda = 1.075;    // specified X-ray wavelength
    double nlambda = 0.0;      // neutron wavelength
    double defb = 2.0;         // default temperature factor B
    double linewid = 0.0;      // line width, inches
    double deginch = 8.0;      // degrees per inch of the fixed scale
    int scaling = 0;           // 0 fit in window, 1 fixed scale
    bool indexgraph = true;    // peaks labelled h k l
};

// The points of the write rule (framework/filereplace.h) where a stop of the program leaves
// the most to put right; a scripted interface may stop the program there to see what is left.
enum class WritePoint {
    CopyBlock,   // copying into an old file that keeps its identity: before each block (bytes:
                 // written so far), and once more before the cut to length (bytes: the whole length)
    Exchanged,   // a listing has traded places with its old text, before that text is removed
    WorkNamed    // a listing's working file has its name beside the listing (name), before it is
                 // put in place
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A note or error in a modal box with an OK button.
    virtual void message(const char* text, const char* caption) = 0;

    // A question; returns one of UiAnswer.
    virtual int ask(const char* text, const char* caption, int buttons) = 0;

    // A file selector; returns false when cancelled, else stores the full path in path.
    virtual bool chooseFile(const UiFileRequest& req, char* path, size_t size) = 0;

    // The data-set chooser over count names; returns the 1-based choice or 0 for none.
    virtual int chooseDataSet(const char (*names)[32], int count) = 0;

    // The import options dialog: shows opt and leaves the user's choices in it; false when
    // cancelled. The default accepts the values as they are.
    virtual bool importOptions(UiImportOptions& /*opt*/) { return true; }

    // The export options dialog: UI_OK with the choices left in opt, UI_CANCEL when
    // cancelled, 0 when the dialog could not be shown. The default accepts the values.
    virtual int exportOptions(UiExportOptions& /*opt*/) { return UI_OK; }

    // The powder diffraction dialog: true on OK with the entries left in set, false when
    // cancelled or not shown. The default accepts the values as they are.
    virtual bool powderSettings(UiPowderSettings& /*set*/) { return true; }

    // Busy cursor on (true) or back to the normal cursor (false); calls nest, each true
    // matched by one false (UiBusy below keeps them matched).
    virtual void busy(bool /*on*/) {}

    // The terminal bell.
    virtual void bell() {}

    // Long work (framework/progress.h): begins, reports how far it got (done of total, in the
    // work's own units; what it does now) and ends. progressStep answers whether to go on:
    // false stops the work. Calls nest (a step inside a step): each begin is matched by one
    // end. The defaults show nothing and always go on.
    virtual void progressBegin(const char* /*what*/, double /*total*/) {}
    virtual bool progressStep(const char* /*what*/, double /*done*/, double /*total*/) { return true; }
    virtual void progressEnd() {}

    // The write rule has reached a point (WritePoint) of a write; the default goes on.
    virtual void writePoint(WritePoint /*at*/, long /*bytes*/, const char* /*name*/) {}
};

// The installed implementation (the scripted one until another is installed).
UserInterface& ui();

// Installs u (not owned); null restores the built-in scripted implementation.
void setUi(UserInterface* u);

// The busy cursor for the time of one piece of work: raised by the constructor, put back by the
// destructor, also when the work ends by an exception. Guards nest; each lowers what it raised,
// on the interface that was installed when it was made.
class UiBusy {
public:
    UiBusy() : u_(ui()) { u_.busy(true); }
    ~UiBusy() { u_.busy(false); }
    UiBusy(const UiBusy&) = delete;
    UiBusy& operator=(const UiBusy&) = delete;

private:
    UserInterface& u_;
};

#endif
