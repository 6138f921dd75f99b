// The in-process GUI test harness (see guitest.h): starts the real application, runs
// GoogleTest on the toolkit's thread and answers modal windows from a timer that also fires
// inside the nested loops of modal dialogs and message boxes.
#include "tests/gui/support/guitest.h"

#include "app/realapp.h"
#include "framework/bounded.h"   // copystr
#include "framework/wxgen.h"

#include "tests/gui/support/xstack.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <unistd.h>

namespace guitest {
namespace {

using Clock = std::chrono::steady_clock;

std::deque<Handler> handlers;
std::vector<Modal> seenList;
std::vector<Modal> unexpectedList;
const void* lastHandled = nullptr;     // the window the last handler dealt with, while it lives
const void* waitingKey = nullptr;      // a window met without a handler, and since when
Clock::time_point waitingSince;
bool inPoll = false;
// When the last handled window was handed to its handler, its title, and whether it was closed
// for not ending after its answer. A handler's answer that does not end the window within
// this time fails the test that gave it: nothing waits without a bound.
Clock::time_point handledSince;
std::string handledTitle;
bool handledForced = false;
const auto ANSWER_BOUND = std::chrono::seconds(45);
// Dialogs handed to a handler before, while they live. Such a dialog on top again is met anew
// (it came back after the window over it closed) only once it has stayed on top for a while:
// between two windows the program opens over it one after the other, it is on top for a
// moment, and on a busy machine the watcher may look just then.
std::vector<const void*> handledDialogs;
const void* backKey = nullptr;
Clock::time_point backSince;
const auto BACK_STEADY = std::chrono::milliseconds(700);

// A file chooser that was told its file and is accepted once it shows it as chosen.
GtkWidget* pendingChooser = nullptr;
int pendingResponses = 0;   // chooser responses given from an idle call, not yet given
std::string pendingPath;
Clock::time_point pendingSince;
// Whether the pending chooser saves, and when (after pendingSince) the path was last asked for.
bool pendingSave = false;
Clock::duration pendingAsked{};

std::string fromgchar(gchar* s)
{
    std::string r = s ? s : "";
    g_free(s);
    return r;
}

bool nativeUsed(GtkWidget* w)
{
    return GTK_IS_MESSAGE_DIALOG(w) || GTK_IS_FILE_CHOOSER_DIALOG(w);
}

// The topmost modal window: a native message box or file chooser first (they open over our
// dialogs), else the last shown modal wx dialog.
bool topModal(Modal& m, const void*& key)
{
    GList* all = gtk_window_list_toplevels();
    std::vector<GtkWidget*> open;
    for (GList* l = all; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (nativeUsed(w) && gtk_widget_get_visible(w) && gtk_window_get_modal(GTK_WINDOW(w))) open.push_back(w);
    }
    g_list_free(all);
    // Of native windows opened over one another (a save chooser's question whether to replace
    // a file), the one no other is transient for is on top.
    GtkWidget* native = nullptr;
    for (GtkWidget* w : open) {
        bool under = false;
        for (GtkWidget* o : open)
            if (o != w && gtk_window_get_transient_for(GTK_WINDOW(o)) == GTK_WINDOW(w)) under = true;
        if (!under) native = w;
    }
    if (native) {
        m = Modal();
        m.native = native;
        const gchar* t = gtk_window_get_title(GTK_WINDOW(native));
        m.title = t ? t : "";
        if (GTK_IS_MESSAGE_DIALOG(native)) {
            m.kind = Modal::MESSAGE;
            // The toolkit leaves the title unset for its default caption.
            if (m.title.empty()) m.title = "Message";
            gchar* text = nullptr;
            gchar* second = nullptr;
            g_object_get(native, "text", &text, "secondary-text", &second, NULL);
            m.text = fromgchar(text);
            std::string s2 = fromgchar(second);
            if (!s2.empty()) m.text += (m.text.empty() ? "" : "\n") + s2;
        } else {
            m.kind = Modal::FILE;
            m.save = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(native)) == GTK_FILE_CHOOSER_ACTION_SAVE;
        }
        key = native;
        return true;
    }
    wxDialog* top = nullptr;
    for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it) {
        wxDialog* d = dynamic_cast<wxDialog*>(*it);
        if (!d || !d->IsModal() || !d->IsShown()) continue;
        if (dynamic_cast<wxFileDialog*>(d)) continue;   // seen through its native chooser
        top = d;
    }
    if (!top) return false;
    m = Modal();
    m.kind = Modal::DIALOG;
    m.dialog = top;
    m.title = top->GetTitle().utf8_string();
    key = top;
    return true;
}

int gtkResponse(int id)
{
    switch (id) {
    case wxID_YES: return GTK_RESPONSE_YES;
    case wxID_NO: return GTK_RESPONSE_NO;
    case wxID_OK: return GTK_RESPONSE_OK;
    case wxID_CANCEL: return GTK_RESPONSE_CANCEL;
    default: return id;
    }
}

void markHandled(Modal& m, const void* key);

// Runs an answer from the loop as soon as it comes round: a timeout of no delay, at a priority
// just below that of the timers and the X events. Below them, so that the watcher's look never
// runs in the same pass of the loop as the answer, between a window's end and what the program
// opens next; above the redraws and the idle time, which a busy machine holds back for many
// seconds (a redraw or a timer is always due).
void answercall(GSourceFunc f, gpointer data) { g_timeout_add_full(G_PRIORITY_DEFAULT + 1, 0, f, data, nullptr); }

// Ends a file chooser. Accepting may open a modal window over it (a save chooser asks before
// it replaces a file), whose loop runs inside the response: the response is given from a call
// of its own, because the watcher's timer is not called again while it is inside its own call.
// An idle call, not answercall's: the chooser takes the file it was told only once the
// toolkit's own layout and drawing calls have run, which come before the idle time. The
// watcher no longer holds back the idle time, and the chooser's wait is bounded.
void chooserResponse(GtkWidget* w, int response)
{
    struct Answer {
        GtkWidget* w;
        int response;
    };
    g_object_ref(G_OBJECT(w));
    ++pendingResponses;
    g_idle_add(+[](gpointer p) -> gboolean {
        Answer* a = static_cast<Answer*>(p);
        --pendingResponses;
        if (gtk_widget_get_visible(a->w)) gtk_dialog_response(GTK_DIALOG(a->w), a->response);
        g_object_unref(G_OBJECT(a->w));
        delete a;
        return G_SOURCE_REMOVE;
    }, new Answer{w, response});
}

void poll()
{
    if (inPoll) return;
    inPoll = true;
    if (pendingChooser) {
        gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(pendingChooser));
        const std::string now = fromgchar(f);
        // An open chooser loads its folder in the background and may then select the file the
        // program preset there, over the one asked for: it is asked again each second, and
        // given up on only after a time no loaded machine reaches.
        const auto waited = Clock::now() - pendingSince;
        if (now != pendingPath && !pendingSave && waited > pendingAsked + std::chrono::seconds(1)) {
            pendingAsked = waited;
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(pendingChooser), pendingPath.c_str());
        }
        if (now == pendingPath || waited > std::chrono::seconds(30)) {
            if (now != pendingPath) ADD_FAILURE() << "file chooser did not take " << pendingPath << " (shows '" << now << "')";
            GtkWidget* w = pendingChooser;
            pendingChooser = nullptr;
            chooserResponse(w, now == pendingPath ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        }
        inPoll = false;
        return;
    }
    Modal m;
    const void* key = nullptr;
    if (topModal(m, key) && key == lastHandled && !handledForced && Clock::now() - handledSince > ANSWER_BOUND) {
        // Answered, and still open: the answer never reached it. Ended with Cancel here and now.
        handledForced = true;
        ADD_FAILURE() << "the window '" << handledTitle << "' was answered by its handler "
                      << std::chrono::duration_cast<std::chrono::seconds>(ANSWER_BOUND).count()
                      << " s ago and is still open: ended with Cancel";
        if (m.kind == Modal::DIALOG) m.dialog->EndModal(wxID_CANCEL);
        else gtk_dialog_response(GTK_DIALOG(m.native), GTK_RESPONSE_CANCEL);
        inPoll = false;
        return;
    }
    if (!topModal(m, key) || key == lastHandled) {
        if (!key) lastHandled = nullptr;
        // A handled dialog that is no longer modal (ended, perhaps to be shown again) is forgotten.
        for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it) {
            wxDialog* d = dynamic_cast<wxDialog*>(*it);
            if (d && d == lastHandled && !d->IsModal() && key != d) lastHandled = nullptr;
        }
        inPoll = false;
        return;
    }
    if (m.kind == Modal::DIALOG &&
        std::find(handledDialogs.begin(), handledDialogs.end(), key) != handledDialogs.end()) {
        if (backKey != key) {
            backKey = key;
            backSince = Clock::now();
        }
        if (Clock::now() - backSince < BACK_STEADY) {
            inPoll = false;
            return;
        }
    }
    backKey = nullptr;
    if (!handlers.empty()) {
        Handler h = handlers.front();
        handlers.pop_front();
        seenList.push_back(m);
        markHandled(m, key);
        waitingKey = nullptr;
        h(m);
    } else if (waitingKey != key) {
        waitingKey = key;
        waitingSince = Clock::now();
    } else if (Clock::now() - waitingSince > std::chrono::seconds(4)) {
        fprintf(stderr, "guitest: unexpected modal window '%s' %s -> Cancel\n", m.title.c_str(), m.text.c_str());
        seenList.push_back(m);
        unexpectedList.push_back(m);
        markHandled(m, key);
        waitingKey = nullptr;
        respond(m, wxID_CANCEL);
    }
    inPoll = false;
}

void forgetNative(gpointer, GObject* gone)
{
    if (lastHandled == gone) lastHandled = nullptr;
    if (waitingKey == gone) waitingKey = nullptr;
}

// Remembers the window a handler dealt with until it is destroyed or hidden, so a later window
// that reuses its address is met as new.
void markHandled(Modal& m, const void* key)
{
    lastHandled = key;
    handledSince = Clock::now();
    handledTitle = m.title;
    handledForced = false;
    if (m.kind != Modal::DIALOG) {
        g_object_weak_ref(G_OBJECT(m.native), forgetNative, nullptr);
        g_signal_connect(m.native, "hide", G_CALLBACK(+[](GtkWidget* w, gpointer) {
            if (lastHandled == w) lastHandled = nullptr;
        }), nullptr);
    } else {
        wxDialog* d = m.dialog;
        if (std::find(handledDialogs.begin(), handledDialogs.end(), d) == handledDialogs.end()) {
            handledDialogs.push_back(d);
            d->Bind(wxEVT_DESTROY, [d](wxWindowDestroyEvent& e) {
                if (lastHandled == d) lastHandled = nullptr;
                if (waitingKey == d) waitingKey = nullptr;
                if (backKey == d) backKey = nullptr;
                handledDialogs.erase(std::remove(handledDialogs.begin(), handledDialogs.end(), d), handledDialogs.end());
                e.Skip();
            });
        }
    }
}

// Looks for modal windows every 50 ms. A one-shot timer started again after each look: a timer
// that repeats is due again at once where a look takes 50 ms or more (a busy machine), and
// then the loop never reaches its idle time, in which the program's own queued calls run.
class Watcher : public wxTimer {
public:
    void Notify() override
    {
        poll();
        if (running) StartOnce(50);
    }
    bool running = true;
};

Watcher* watcher = nullptr;

void runLoopFor(int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    do {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop) {
            while (loop->Pending()) loop->Dispatch();
        }
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        poll();
        if (Clock::now() < end) usleep(5000);
    } while (Clock::now() < end);
}

}  // namespace

void expect(Handler h) { handlers.push_back(std::move(h)); }

void respond(Modal& m, int id)
{
    if (m.kind != Modal::DIALOG) {
        GtkWidget* w = static_cast<GtkWidget*>(m.native);
        int r = gtkResponse(id);
        if (m.kind == Modal::FILE && id == wxID_OK) r = GTK_RESPONSE_ACCEPT;
        if (m.kind == Modal::FILE) chooserResponse(w, r);
        else gtk_dialog_response(GTK_DIALOG(w), r);
        return;
    }
    // Given from a call of its own, so the handler returns before the dialog acts on the press
    // (a message box the press opens is then met by the watcher in its own loop): answercall's,
    // which a busy machine does not hold back as it holds back the program's queued events
    // (they wait for the loop's idle time).
    struct Press {
        wxWeakRef<wxDialog> dialog;
        int id;
    };
    answercall(+[](gpointer p) -> gboolean {
        Press* a = static_cast<Press*>(p);
        if (wxDialog* d = a->dialog.get()) {
            if (wxWindow* b = find(d, a->id)) {
                wxCommandEvent ev(wxEVT_BUTTON, a->id);
                ev.SetEventObject(b);
                b->GetEventHandler()->ProcessEvent(ev);
            } else if (d->IsModal()) {
                d->EndModal(a->id);
            }
        }
        delete a;
        return G_SOURCE_REMOVE;
    }, new Press{m.dialog, id});
}

void acceptFile(Modal& m, const std::string& path)
{
    GtkWidget* w = static_cast<GtkWidget*>(m.native);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(w);
    if (m.save) {
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        gtk_file_chooser_set_current_folder(fc, dir.c_str());
        gtk_file_chooser_set_current_name(fc, base.c_str());
    } else {
        gtk_file_chooser_set_filename(fc, path.c_str());
    }
    pendingChooser = w;
    pendingPath = path;
    pendingSave = m.save;
    pendingSince = Clock::now();
    pendingAsked = Clock::duration::zero();
}

Handler answer(int id)
{
    return [id](Modal& m) { respond(m, id); };
}

Handler answerMessage(const std::string& textPiece, int id)
{
    return [textPiece, id](Modal& m) {
        EXPECT_EQ(m.kind, Modal::MESSAGE) << "wanted a message box '" << textPiece << "', met '" << m.title << "'";
        EXPECT_NE(m.text.find(textPiece), std::string::npos) << "message '" << m.text << "' lacks '" << textPiece << "'";
        respond(m, id);
    };
}

Handler answerDialog(const std::string& titlePiece, std::function<void(wxDialog*)> fill, int id)
{
    return [titlePiece, fill, id](Modal& m) {
        EXPECT_EQ(m.kind, Modal::DIALOG) << "wanted dialog '" << titlePiece << "', met '" << m.title << "' " << m.text;
        if (m.kind != Modal::DIALOG) {
            respond(m, wxID_CANCEL);
            return;
        }
        EXPECT_NE(m.title.find(titlePiece), std::string::npos) << "dialog '" << m.title << "' is not '" << titlePiece << "'";
        if (fill) fill(m.dialog);
        respond(m, id);
    };
}

Handler chooseFile(const std::string& path)
{
    return [path](Modal& m) {
        EXPECT_EQ(m.kind, Modal::FILE) << "wanted a file chooser, met '" << m.title << "' " << m.text;
        if (m.kind != Modal::FILE) {
            respond(m, wxID_CANCEL);
            return;
        }
        acceptFile(m, path);
    };
}

const std::vector<Modal>& seen() { return seenList; }
void clearSeen()
{
    seenList.clear();
    unexpectedList.clear();
}
const std::vector<Modal>& unexpected() { return unexpectedList; }
size_t pending() { return handlers.size(); }

void pump(int ms) { runLoopFor(ms); }

bool waitFor(const std::function<bool()>& pred, int timeout_ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
        if (Clock::now() >= end) return pred();
        runLoopFor(20);
    }
    return true;
}

bool waitHandled(int timeout_ms)
{
    runLoopFor(20);
    return waitFor([] { return handlers.empty() && !pendingChooser && pendingResponses == 0; }, timeout_ms);
}

wxWindow* find(wxWindow* root, int id)
{
    if (!root) return nullptr;
    if (root->GetId() == id) return root;
    for (wxWindow* c : root->GetChildren()) {
        if (c->IsTopLevel()) continue;   // an owned dialog or frame
        if (wxWindow* f = find(c, id)) return f;
    }
    return nullptr;
}

namespace {

int focusedin(wxWindow* root, GtkWidget* focus)
{
    for (wxWindow* c : root->GetChildren()) {
        if (c->IsTopLevel()) continue;
        const int inner = focusedin(c, focus);
        if (inner != -1) return inner;
    }
    GtkWidget* w = root->GetHandle();
    if (!root->IsTopLevel() && w && (w == focus || gtk_widget_is_ancestor(focus, w))) return root->GetId();
    return -1;
}

} // namespace

int focusedid(wxWindow* w)
{
    wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
    if (!top || !top->GetHandle() || !GTK_IS_WINDOW(top->GetHandle())) return -1;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    return focus ? focusedin(top, focus) : -1;
}

void click(wxWindow* root, int id)
{
    wxWindow* b = find(root, id);
    if (!b) {
        ADD_FAILURE() << "no button " << id;
        return;
    }
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(ev);
    pump();
}

void menu(wxFrame* frame, int id)
{
    if (!frame) {
        ADD_FAILURE() << "no frame for menu command " << id;
        return;
    }
    wxCommandEvent ev(wxEVT_MENU, id);
    ev.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(ev);
    pump();
}

void setText(wxWindow* root, int id, const wxString& s)
{
    wxTextCtrl* t = findAs<wxTextCtrl>(root, id);
    if (!t) {
        ADD_FAILURE() << "no text control " << id;
        return;
    }
    t->SetFocus();
    t->SetValue(s);   // sends the text-changed event
}

wxString getText(wxWindow* root, int id)
{
    wxWindow* w = find(root, id);
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(w)) return t->GetValue();
    if (w) return w->GetLabel();
    ADD_FAILURE() << "no control " << id;
    return wxString();
}

void select(wxWindow* root, int id, int index)
{
    wxWindow* w = find(root, id);
    if (wxChoice* c = dynamic_cast<wxChoice*>(w)) {
        c->SetSelection(index);
        wxCommandEvent ev(wxEVT_CHOICE, id);
        ev.SetEventObject(c);
        ev.SetInt(index);
        ev.SetString(c->GetString(index));
        c->GetEventHandler()->ProcessEvent(ev);
    } else if (wxListBox* l = dynamic_cast<wxListBox*>(w)) {
        l->SetSelection(index);
        wxCommandEvent ev(wxEVT_LISTBOX, id);
        ev.SetEventObject(l);
        ev.SetInt(index);
        ev.SetExtraLong(1);
        l->GetEventHandler()->ProcessEvent(ev);
    } else if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(w)) {
        r->SetSelection(index);
        wxCommandEvent ev(wxEVT_RADIOBOX, id);
        ev.SetEventObject(r);
        ev.SetInt(index);
        r->GetEventHandler()->ProcessEvent(ev);
    } else {
        ADD_FAILURE() << "no choice, list or radio box " << id;
        return;
    }
    pump();
}

void check(wxWindow* root, int id, bool on)
{
    wxWindow* w = find(root, id);
    if (wxCheckBox* c = dynamic_cast<wxCheckBox*>(w)) {
        c->SetValue(on);
        wxCommandEvent ev(wxEVT_CHECKBOX, id);
        ev.SetEventObject(c);
        ev.SetInt(on ? 1 : 0);
        c->GetEventHandler()->ProcessEvent(ev);
    } else if (wxRadioButton* r = dynamic_cast<wxRadioButton*>(w)) {
        r->SetValue(on);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, id);
        ev.SetEventObject(r);
        ev.SetInt(on ? 1 : 0);
        r->GetEventHandler()->ProcessEvent(ev);
    } else {
        ADD_FAILURE() << "no check box " << id;
        return;
    }
    pump();
}

namespace {

std::string keyname(int key, int mods)
{
    std::string s;
    if (mods & wxMOD_CONTROL) s += "Ctrl+";
    if (mods & (wxMOD_ALT | wxMOD_META)) s += "Alt+";
    if (mods & wxMOD_SHIFT) s += "Shift+";
    switch (key) {
    case WXK_RETURN: return s + "Enter";
    case WXK_NUMPAD_ENTER: return s + "keypad Enter";
    case WXK_ESCAPE: return s + "Escape";
    case WXK_TAB: return s + "Tab";
    case WXK_SPACE: return s + "Space";
    case WXK_BACK: return s + "Backspace";
    case WXK_DELETE: return s + "Delete";
    case WXK_UP: return s + "Up";
    case WXK_DOWN: return s + "Down";
    case WXK_LEFT: return s + "Left";
    case WXK_RIGHT: return s + "Right";
    default:
        if (key > ' ' && key < 127) return s + "'" + static_cast<char>(key) + "'";
        return s + "key " + std::to_string(key);
    }
}

std::string titleof(wxWindow* w)
{
    wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
    return top ? top->GetLabel().utf8_string() : std::string("(no window)");
}

// The shown top-level window with exactly that title; of several, the active one, else the
// one made last.
wxTopLevelWindow* windowTitled(const std::string& title)
{
    wxTopLevelWindow* found = nullptr;
    for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it) {
        wxTopLevelWindow* t = dynamic_cast<wxTopLevelWindow*>(*it);
        if (!t || t->IsBeingDeleted() || !t->IsShown() || t->GetTitle().utf8_string() != title) continue;
        if (!found || !found->IsActive()) found = t;
    }
    return found;
}

// Where the keyboard is now: the window holding the X input focus and its focused control.
std::string focusnow()
{
    const unsigned long x = xinputfocus();
    if (x == 0) return "no window has the input focus";
    if (x == 1) return "the input focus follows the pointer";
    for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it) {
        wxTopLevelWindow* t = dynamic_cast<wxTopLevelWindow*>(*it);
        if (!t || !xwithin(x, xwindow(t))) continue;
        const int f = focusedid(t);
        return "the input focus is on window '" + t->GetTitle().utf8_string() + "'" +
               (t->IsActive() ? "" : " (not yet active)") +
               (f == -1 ? ", on no control of ours" : ", on its control " + std::to_string(f));
    }
    char hex[32];
    snprintf(hex, sizeof hex, "0x%lx", x);
    const std::string name = xwindowname(x);
    return std::string("the input focus is on X window ") + hex + (name.empty() ? "" : " '" + name + "'") +
           ", none of the program's";
}

// A key sent and not yet met: the window and control it was sent to.
struct SentKey {
    bool open = false;
    std::string title;
    int id = 0;
    int key = 0;
    std::string name;
};
SentKey sentKey;

bool samekey(const wxKeyEvent& e, int key)
{
    const int code = e.GetKeyCode();
    if (code == key) return true;
    return key > ' ' && key < 127 && isalpha(key) && code == toupper(key);
}

// Sees each key as the program meets it (its char-hook event comes first, named after the
// control the key was typed into; Enter in a list box comes as the list's double click, the
// toolkit's list takes the key before the program sees it) and fails the test when a key sent
// by typeInto reaches another control or window than the one it was sent to.
class KeyCheck : public wxEventFilter {
public:
    int FilterEvent(wxEvent& e) override
    {
        if (!sentKey.open) return Event_Skip;
        if (e.GetEventType() == wxEVT_CHAR_HOOK) {
            if (!samekey(static_cast<const wxKeyEvent&>(e), sentKey.key)) return Event_Skip;
        } else if (e.GetEventType() == wxEVT_LISTBOX_DCLICK) {
            if (sentKey.key != WXK_RETURN && sentKey.key != WXK_NUMPAD_ENTER) return Event_Skip;
        } else {
            return Event_Skip;
        }
        sentKey.open = false;
        wxWindow* w = dynamic_cast<wxWindow*>(e.GetEventObject());
        for (wxWindow* at = w; at; at = at->IsTopLevel() ? nullptr : at->GetParent())
            if (at->GetId() == sentKey.id && titleof(at) == sentKey.title) return Event_Skip;
        ADD_FAILURE() << sentKey.name << " typed into control " << sentKey.id << " of window '" << sentKey.title
                      << "' reached " << (w ? "control " + std::to_string(w->GetId()) : std::string("no control"))
                      << " of window '" << titleof(w) << "'";
        return Event_Skip;
    }
};

}  // namespace

bool typeInto(const std::string& title, int id, int key, int modifiers, int timeout_ms)
{
    const std::string name = keyname(key, modifiers);
    if (sentKey.open) {
        ADD_FAILURE() << "the " << sentKey.name << " typed into control " << sentKey.id << " of window '"
                      << sentKey.title << "' never reached the program";
        sentKey.open = false;
    }
    // Raising a window takes the X input focus for it where no window manager does so (and asks
    // the manager for it where one runs); it is asked again now and then while waiting. The
    // window is ready once the server's focus is in it, the toolkit has met the focus event,
    // and the control has the focus in it, over several looks in a row (a window manager may
    // still be moving the focus after a window closed).
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + std::chrono::milliseconds(timeout_ms);
    Clock::time_point raised = begin - std::chrono::seconds(10);
    int steady = 0;
    for (;;) {
        wxTopLevelWindow* top = windowTitled(title);
        const bool focused = top && top->IsActive() && xwithin(xinputfocus(), xwindow(top));
        if (top && !focused && Clock::now() - raised > std::chrono::seconds(2)) {
            top->Raise();
            raised = Clock::now();
        }
        steady = focused && focusedid(top) == id ? steady + 1 : 0;
        if (steady >= 3) break;
        if (Clock::now() >= end) {
            std::string state;
            if (!top) {
                state = "no shown window has that title (shown:";
                for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it)
                    if ((*it)->IsShown()) state += " '" + (*it)->GetLabel().utf8_string() + "'";
                state += ")";
            } else {
                const int f = focusedid(top);
                state = std::string("the window is ") + (top->IsActive() ? "active" : "not active") +
                        ", its focus on " + (f == -1 ? std::string("no control of ours") : "control " + std::to_string(f));
            }
            ADD_FAILURE() << "waited " << timeout_ms / 1000.0 << " s to type " << name << " into control " << id
                          << " of window '" << title << "': " << state << "; " << focusnow();
            return false;
        }
        runLoopFor(10);
    }
    sentKey.open = true;
    sentKey.title = title;
    sentKey.id = id;
    sentKey.key = key;
    sentKey.name = name;
    wxUIActionSimulator sim;
    if (sim.Char(key, modifiers)) return true;
    sentKey.open = false;
    ADD_FAILURE() << name << " could not be sent to window '" << title << "'";
    return false;
}

wxFrame* frameTitled(const std::string& piece)
{
    for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it) {
        wxFrame* f = dynamic_cast<wxFrame*>(*it);
        if (f && !f->IsBeingDeleted() && f->GetTitle().utf8_string().find(piece) != std::string::npos) return f;
    }
    return nullptr;
}

namespace {

bool abovexid(unsigned long a, unsigned long b, int timeout_ms)
{
    if (!a || !b) return false;
    return waitFor([a, b] {
        const std::vector<unsigned long> s = xstacking();
        int ia = -1, ib = -1;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == a) ia = static_cast<int>(i);
            if (s[i] == b) ib = static_cast<int>(i);
        }
        return ia >= 0 && ib >= 0 && ia > ib;
    }, timeout_ms);
}

}  // namespace

bool windowmanager() { return xwmrunning(); }

unsigned long xwindow(wxWindow* w)
{
    wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
    return top ? gtkxid(top->GetHandle()) : 0;
}

unsigned long transientof(void* native)
{
    if (!native) return 0;
    GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(native));
    return parent ? gtkxid(parent) : 0;
}

bool stackedabove(wxWindow* a, wxWindow* b, int timeout_ms) { return abovexid(xwindow(a), xwindow(b), timeout_ms); }

bool nativeabove(void* native, wxWindow* b, int timeout_ms)
{
    return abovexid(native ? gtkxid(native) : 0, xwindow(b), timeout_ms);
}

bool screenshot(wxWindow* w, const std::string& pngPath)
{
    if (!w) return false;
    w->Raise();
    w->Refresh();
    w->Update();
    pump(300);
    const wxRect r = w->GetScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    // The X server's own picture of the screen (the toolkit's screen context can hand back an
    // earlier picture of the same place).
    char geom[64];
    snprintf(geom, sizeof geom, "%dx%d+%d+%d", r.width, r.height, r.x, r.y);
    const std::string cmd = "import -window root -crop " + std::string(geom) + " +repage '" + pngPath + "' 2>/dev/null";
    if (system(cmd.c_str()) == 0) return true;
    wxBitmap bmp(r.width, r.height, 24);
    {
        wxMemoryDC mem(bmp);
        wxScreenDC screen;
        mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    return bmp.ConvertToImage().SaveFile(wxString::FromUTF8(pngPath.c_str()), wxBITMAP_TYPE_PNG);
}

std::string cursorat(wxWindow* w)
{
    const unsigned long x = xwindow(w);
    return x ? xcursorat(x) : std::string();
}

StderrCapture::StderrCapture()
{
    char name[] = "/tmp/veldrix-stderr-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0) return;
    unlink(name);
    fflush(stderr);
    saved_ = dup(2);
    if (saved_ < 0 || dup2(file_, 2) < 0) {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
    }
}

StderrCapture::~StderrCapture() { text(); }

std::string StderrCapture::text()
{
    if (saved_ >= 0) {
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        char buf[4096];
        lseek(file_, 0, SEEK_SET);
        for (ssize_t n; (n = read(file_, buf, sizeof buf)) > 0;) caught_.append(buf, static_cast<size_t>(n));
        if (!caught_.empty() && write(2, caught_.data(), caught_.size()) < 0) {
            // The copy to the log is a courtesy; the text is returned all the same.
        }
    }
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
    return caught_;
}

std::vector<std::string> toolkitwarnings(const std::string& text)
{
    std::vector<std::string> found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find("-CRITICAL **") != std::string::npos || line.find("-WARNING **") != std::string::npos)
            found.push_back(line);
        at = end + 1;
    }
    return found;
}

namespace {

std::string owninstdir;

}  // namespace

std::string instdir() { return owninstdir.empty() ? VELDRIX_INSTDIR : owninstdir; }

void useowninstdir()
{
    // The program writes its listings (Bonds1.vlt, Powder1.vlt, ...) into its install folder,
    // and the test programs of one build run side by side: each runs in a folder of its own
    // that links to everything the build installed, so that one never reads another's listing.
    const std::string real = wxgen.instdir;
    char tmpl[] = "/tmp/veldrix-install-XXXXXX";
    if (real.empty() || !mkdtemp(tmpl)) return;
    if (DIR* d = opendir(real.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            const bool listing = name.size() > 4 && name.compare(name.size() - 4, 4, ".vlt") == 0;
            if (name == "." || name == ".." || listing) continue;
            if (symlink((real + "/" + name).c_str(), (std::string(tmpl) + "/" + name).c_str()) != 0)
                fprintf(stderr, "guitest: cannot link %s into %s\n", name.c_str(), tmpl);
        }
        closedir(d);
    }
    owninstdir = tmpl;
    copystr(wxgen.instdir, tmpl);
    if (chdir(tmpl) != 0) fprintf(stderr, "guitest: cannot go to %s\n", tmpl);
}

void dropowninstdir()
{
    if (owninstdir.empty()) return;
    // Only the folder's own entries go: the links, not what they lead to.
    if (DIR* d = opendir(owninstdir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") unlinkat(dirfd(d), name.c_str(), 0);
        }
        closedir(d);
    }
    rmdir(owninstdir.c_str());
}

std::string scratch()
{
    char tmpl[] = "/tmp/veldrix-guitest-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

namespace {

// Where VELDRIX_SHOTS names a folder, a picture of the whole screen at each of a test's first
// failures ("fail-<program>[-wm]-<Suite.Test>-<n>.png"), taken from the X server as it is then,
// without running the event loop: it shows which window had come up, and where, when a
// check or a wait failed.
class FailureShots : public testing::EmptyTestEventListener {
public:
    explicit FailureShots(std::string program) : program_(std::move(program)) {}
    // The test's name is kept from its start: GoogleTest holds its lock while it reports a
    // result, so it cannot be asked then.
    void OnTestStart(const testing::TestInfo& t) override
    {
        test_ = std::string(t.test_suite_name()) + "." + t.name();
        taken_ = 0;
    }
    void OnTestEnd(const testing::TestInfo&) override { test_ = "outside"; }
    void OnTestPartResult(const testing::TestPartResult& r) override
    {
        const char* dir = getenv("VELDRIX_SHOTS");
        if (!dir || !*dir || !r.failed() || taken_ >= 3) return;
        std::string name =
            program_ + (getenv("VELDRIX_TEST_WM") ? "-wm-" : "-") + test_ + "-" + std::to_string(++taken_);
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') c = '_';
        const std::string png = std::string(dir) + "/fail-" + name + ".png";
        const std::string cmd = "import -window root '" + png + "' 2>/dev/null";
        if (system(cmd.c_str()) == 0) fprintf(stderr, "guitest: screenshot of the failure: %s\n", png.c_str());
    }

private:
    std::string program_;
    std::string test_ = "outside";
    int taken_ = 0;
};

}  // namespace

}  // namespace guitest

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    // The program starts as from a bare command line in its install directory.
    static char* args[2] = {argv[0], nullptr};
    cmdargc = 1;
    cmdargv = args;
    int wxargc = 1;
    wxApp::SetInstance(new RealApp);
    if (!wxEntryStart(wxargc, args)) {
        fprintf(stderr, "guitest: the toolkit did not start (no display?)\n");
        return 1;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    guitest::watcher = new guitest::Watcher;
    guitest::watcher->StartOnce(50);
    wxEvtHandler::AddFilter(new guitest::KeyCheck);
    if (!wxTheApp->CallOnInit()) {
        fprintf(stderr, "guitest: the program's start-up failed\n");
        return 1;
    }
    guitest::useowninstdir();
    guitest::pump(200);

    {
        const char* slash = strrchr(argv[0], '/');
        testing::UnitTest::GetInstance()->listeners().Append(new guitest::FailureShots(slash ? slash + 1 : argv[0]));
    }
    const int rc = RUN_ALL_TESTS();

    guitest::watcher->running = false;
    guitest::watcher->Stop();
    // Close every window without the close questions, then shut down as the program does.
    for (wxWindowList::const_iterator it = wxTopLevelWindows.begin(); it != wxTopLevelWindows.end(); ++it)
        (*it)->Destroy();
    guitest::pump(100);
    wxTheApp->OnExit();
    guitest::dropowninstdir();
    fflush(stdout);
    fflush(stderr);
    // The toolkit's own teardown is not what the tests check.
    _exit(rc);
}
