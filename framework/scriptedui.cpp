// Scripted user interface: records what the core shows and answers from queues.
#include "framework/scriptedui.h"

#include "framework/bounded.h"
#include "framework/progress.h"   // workcanstop

#include <cstdio>

namespace {
int firstButton(int buttons)
{
    // The two DEFNO sets answer No although Yes is their first button; a value not listed here
    // gets UI_OK.
    switch (buttons) {
    case UI_BTN_YES_NO:
    case UI_BTN_YES_NO_CANCEL:
        return UI_YES;
    case UI_BTN_YES_NO_DEFNO:
    case UI_BTN_YES_NO_CANCEL_DEFNO:
        return UI_NO;
    default:
        return UI_OK;
    }
}

ScriptedUi& builtin()
{
    // Built on the first call, so ui() works before any setUi().
    static ScriptedUi s;
    return s;
}

UserInterface* installed = nullptr;
}  // namespace

UserInterface& ui() { return installed ? *installed : builtin(); }

// Only the pointer is kept and nothing is deleted here: u must stay alive while installed. Null
// brings the built-in scripted interface back.
void setUi(UserInterface* u) { installed = u; }

void ScriptedUi::message(const char* text, const char* caption)
{
    events.push_back({"message", text ? text : "", caption ? caption : ""});
    if (echo) fprintf(stderr, "MSG [%s] %s\n", caption ? caption : "", text ? text : "");
}

int ScriptedUi::ask(const char* text, const char* caption, int buttons)
{
    events.push_back({"ask", text ? text : "", caption ? caption : "", buttons});
    int a = firstButton(buttons);
    // A queued answer replaces the default and is returned as it stands, without a check that the
    // question has such a button.
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    if (echo) fprintf(stderr, "ASK [%s] %s\n", caption ? caption : "", text ? text : "");
    return a;
}

bool ScriptedUi::chooseFile(const UiFileRequest& req, char* path, size_t size)
{
    events.push_back({"file", req.title ? req.title : "", ""});
    // With nothing queued the dialog counts as cancelled, unlike the option dialogs below, which
    // accept. path is written only when a name is returned.
    if (files.empty()) return false;
    std::string f = files.front();
    files.pop_front();
    if (f.empty()) return false;
    copystr(path, size, f.c_str());
    return true;
}

int ScriptedUi::chooseDataSet(const char (*names)[32], int count)
{
    (void)names;
    events.push_back({"dataset", std::to_string(count), ""});
    // The default is data set 1, or 0 when there are none; a queued number is not checked against
    // count.
    if (datasets.empty()) return count > 0 ? 1 : 0;
    int d = datasets.front();
    datasets.pop_front();
    return d;
}

bool ScriptedUi::importOptions(UiImportOptions& opt)
{
    events.push_back({"impopts", opt.format ? opt.format : "", ""});
    if (importReplies.empty()) return true;
    ImportReply r = importReplies.front();
    importReplies.pop_front();
    // A cancelling reply is used up but leaves opt untouched, whatever else it holds.
    if (!r.ok) return false;
    if (r.setExt) copystr(opt.ext, r.ext.c_str());
    if (r.symsrc >= 0) opt.symsrc = r.symsrc;
    if (r.typesrc >= 0) opt.typesrc = r.typesrc;
    return true;
}

int ScriptedUi::exportOptions(UiExportOptions& opt)
{
    events.push_back({"expopts", opt.support ? opt.support : "", ""});
    if (echo) fprintf(stderr, "EXPORT OPTIONS %s\n", opt.support ? opt.support : "");
    if (exportReplies.empty()) return UI_OK;
    ExportReply r = exportReplies.front();
    exportReplies.pop_front();
    // Any result but UI_OK goes back before a field is copied, so the caller's options stay as
    // they were.
    if (r.result != UI_OK) return r.result;
    if (r.choice >= 0) opt.choice = r.choice;
    if (r.convmode >= 0) opt.convmode = r.convmode;
    if (r.aniso >= 0) opt.aniso = r.aniso;
    if (r.iso >= 0) opt.iso = r.iso;
    // An int in the reply, so that -1 can mean keep: 0 gives false, 1 gives true.
    if (r.single >= 0) opt.single = r.single != 0;
    return UI_OK;
}

bool ScriptedUi::powderSettings(UiPowderSettings& set)
{
    events.push_back({"powder", "", ""});
    if (powderReplies.empty()) return true;
    PowderReply r = powderReplies.front();
    powderReplies.pop_front();
    if (!r.ok) return false;
    // Replaces the whole record, so values must be filled in completely, not just in the fields
    // that differ.
    if (r.replace) set = r.values;
    return true;
}

void ScriptedUi::busy(bool on)
{
    busyDepth += on ? 1 : -1;
    if (on) ++busyRaised;
}

void ScriptedUi::bell()
{
    ++bells;
    events.push_back({"bell", "", ""});
}

void ScriptedUi::progressBegin(const char* what, double total)
{
    ++progressBegun;
    // The depth is tested before it is raised: work begun inside other work does not call the
    // hook, and the hook itself already sees a depth of 1.
    if (progressDepth++ == 0 && onWorkBegin) onWorkBegin();
    if (progressEcho) fprintf(stderr, "PROGRESS begin [%s] %.0f\n", what ? what : "", total);
}

bool ScriptedUi::progressStep(const char* what, double done, double total)
{
    ++progressSteps;
    if (progressEcho) fprintf(stderr, "PROGRESS %ld [%s] %.0f/%.0f\n", progressSteps, what ? what : "", done, total);
    // Steps here are looks at the interface, not turns of a loop: with a stride of 1024 and step()
    // alone, stopAt 2 falls on the 2048th turn. The match is exact, so a stop that falls where no
    // StopScope is open is passed over for good, as the count has moved on by the next step.
    if (stopAt <= 0 || progressSteps != stopAt || !workcanstop()) return true;
    char text[300];
    snprintf(text, sizeof text, "%s %.0f/%.0f", what ? what : "", done, total);
    stoppedWhat = text;
    if (echo) fprintf(stderr, "STOP %ld [%s]\n", progressSteps, text);
    return false;
}

void ScriptedUi::progressEnd()
{
    // Held at zero because clear() may reset the depth while work is still open, whose end comes
    // later.
    if (progressDepth > 0) --progressDepth;
}

size_t ScriptedUi::scriptedDialog(const char* name, size_t count)
{
    const std::string key = name ? name : "";
    // A name not seen before starts at 0. With count 2 the first two showings return 0 and 1, and
    // the third throws; the showing is counted even then.
    const size_t showing = dialogShowings[key]++;
    if (showing >= count) {
        events.push_back({"dialog", key, ""});
        throw ScriptExhausted{key};
    }
    return showing;
}

std::vector<std::string> ScriptedUi::texts() const
{
    std::vector<std::string> t;
    for (const auto& e : events)
        if (e.kind == "message" || e.kind == "ask") t.push_back(e.text);
    return t;
}

bool ScriptedUi::shown(const std::string& text) const
{
    for (const auto& e : events)
        if ((e.kind == "message" || e.kind == "ask") && e.text == text) return true;
    return false;
}

void ScriptedUi::clear()
{
    // Empties the record, the queues and the counters, but keeps the settings: echo, progressEcho
    // and the two hooks stay as the caller set them.
    events.clear();
    answers.clear();
    files.clear();
    datasets.clear();
    importReplies.clear();
    exportReplies.clear();
    powderReplies.clear();
    busyDepth = 0;
    busyRaised = 0;
    bells = 0;
    dialogShowings.clear();
    stopAt = 0;
    // Back to 0 together with stopAt, so a stop set after this is counted from the next step.
    progressSteps = 0;
    progressDepth = 0;
    progressBegun = 0;
    stoppedWhat.clear();
}

void ScriptedUi::writePoint(WritePoint at, long bytes, const char* name)
{
    if (onWritePoint) onWritePoint(at, bytes, name);
}
