// Scripted user interface for tests and vxprobe: records every message and question and
// answers from queues; with none queued, the default button (the first, or No where the
// question makes No the default).
#ifndef VELDRIX_FRAMEWORK_SCRIPTEDUI_H
#define VELDRIX_FRAMEWORK_SCRIPTEDUI_H

#include "framework/ui.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Thrown when a scripted dialog is shown once more than the script has answers for it. The
// core shows such a dialog again only after it refused the answer given (a space-group symbol
// it does not know, say); giving the same answer again would be refused again, without end.
// vxprobe ends the command there with status 0, the refusal already shown as a message.
struct ScriptExhausted {
    std::string dialog;
};

class ScriptedUi : public UserInterface {
public:
    struct Event {
        std::string kind;     // "message", "ask", "file", "dataset", "impopts", "expopts", "powder", "bell", "dialog"
        std::string text;
        std::string caption;
        int buttons = 0;      // the buttons of a question (UI_BTN_...)
    };

    // One scripted answer of the import options dialog; -1 and setExt false keep a value.
    struct ImportReply {
        bool ok = true;
        bool setExt = false;
        std::string ext;
        int symsrc = -1;
        int typesrc = -1;
    };

    // One scripted answer of the export options dialog; -1 keeps a value.
    struct ExportReply {
        int result = UI_OK;   // UI_OK, UI_CANCEL or 0 (dialog not shown)
        int choice = -1;
        int convmode = -1;
        int aniso = -1;
        int iso = -1;
        int single = -1;
    };

    // One scripted answer of the powder dialog: cancel, accept, or OK with other entries.
    struct PowderReply {
        bool ok = true;
        bool replace = false;       // when set, the dialog ends with values
        UiPowderSettings values;
    };

    std::vector<Event> events;      // everything shown, in order
    std::deque<int> answers;        // answers to ask(): UI_YES, UI_NO, UI_OK, UI_CANCEL
    std::deque<std::string> files;  // answers to chooseFile(); "" means cancel
    std::deque<int> datasets;       // answers to chooseDataSet()
    std::deque<ImportReply> importReplies;  // answers to importOptions(); default OK unchanged
    std::deque<ExportReply> exportReplies;  // answers to exportOptions(); default OK unchanged
    std::deque<PowderReply> powderReplies;  // answers to powderSettings(); default OK unchanged
    bool echo = false;              // also write "MSG [caption] text" lines to stderr
    int busyDepth = 0;              // busy cursors raised and not yet put back
    int busyRaised = 0;             // times the busy cursor was raised
    int bells = 0;
    std::map<std::string, size_t> dialogShowings;  // showings of each scripted dialog
    // Long work: the step (from 1, counted over the whole script) that answers stop, 0 none.
    long stopAt = 0;
    long progressSteps = 0;         // steps asked so far
    int progressDepth = 0;          // pieces of work begun and not yet ended
    int progressBegun = 0;          // pieces of work begun
    std::string stoppedWhat;        // the work stopped, with how far it got
    bool progressEcho = false;      // every step to stderr as "PROGRESS n [what] done/total"
    // Called when an outermost piece of work begins (before it changes anything).
    std::function<void()> onWorkBegin;
    // Called at each point of a write (writePoint), where a test stops the program.
    std::function<void(WritePoint at, long bytes, const char* name)> onWritePoint;

    void message(const char* text, const char* caption) override;
    int ask(const char* text, const char* caption, int buttons) override;
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override;
    int chooseDataSet(const char (*names)[32], int count) override;
    bool importOptions(UiImportOptions& opt) override;
    int exportOptions(UiExportOptions& opt) override;
    bool powderSettings(UiPowderSettings& set) override;
    void busy(bool on) override;
    void bell() override;
    void progressBegin(const char* what, double total) override;
    bool progressStep(const char* what, double done, double total) override;
    void progressEnd() override;
    void writePoint(WritePoint at, long bytes, const char* name) override;

    // A dialog that the core shows until it takes an answer (File > New's symmetry dialogs,
    // driven by a command's scripted implementation) asks here before it answers: showing n
    // (from 0) of the dialog named gets answer n of the count the script holds for it. A
    // showing past the last answer is recorded as a "dialog" event and throws ScriptExhausted,
    // so no scripted answer is ever offered again after a refusal.
    size_t scriptedDialog(const char* name, size_t count = 1);

    // Texts of the message and question events only, in order.
    std::vector<std::string> texts() const;
    // True when some message or question had exactly this text.
    bool shown(const std::string& text) const;
    void clear();
};

#endif
