// In-process GUI tests: the real program starts (RealApp::OnInit with a fresh HOME, so the
// start-up window is up and the install directory is current), then GoogleTest runs the
// tests on the toolkit's thread. Tests open real frames and dialogs, drive them with real
// events, and answer every modal window (our dialogs, the toolkit's message boxes and file
// choosers) through the modal watcher: queue a handler with expect() before the action
// that opens the window; the watcher calls it when the window is up.
//
// A modal window that appears with no handler queued is recorded in unexpected() and closed
// with Cancel after a few seconds, so a test fails instead of hanging.
#ifndef VELDRIX_TESTS_GUI_GUITEST_H
#define VELDRIX_TESTS_GUI_GUITEST_H

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

// One modal window the watcher met.
struct Modal {
    enum Kind { DIALOG, MESSAGE, FILE };
    Kind kind = DIALOG;
    wxDialog* dialog = nullptr;   // DIALOG: the dialog object (our Validialog-based dialogs)
    void* native = nullptr;       // MESSAGE, FILE: the toolkit's native dialog (GtkDialog*)
    std::string title;            // window title (the caption of a message box)
    std::string text;             // MESSAGE: the message text; FILE: empty
    bool save = false;            // FILE: a save dialog
};

using Handler = std::function<void(Modal&)>;

// Queues a handler for the next modal window that appears. Handlers run in order.
void expect(Handler h);

// Ends a modal window as if its button with that id were pressed: wxID_OK, wxID_CANCEL,
// wxID_YES, wxID_NO, or any button id of one of our dialogs (5100 OK, 5101 Cancel, ...).
void respond(Modal& m, int id);

// FILE: types path into the file chooser and accepts it.
void acceptFile(Modal& m, const std::string& path);

// Ready-made handlers: press the button with that id; choose that file; record only the
// text and answer. The "check" variants fail the current test when the window's text
// (message) or title (dialog) does not contain the expected piece.
Handler answer(int id);
Handler answerMessage(const std::string& textPiece, int id);
Handler answerDialog(const std::string& titlePiece, std::function<void(wxDialog*)> fill, int id);
Handler chooseFile(const std::string& path);

// Every modal window met so far (title and text), in order; clearSeen() empties the list.
const std::vector<Modal>& seen();
void clearSeen();
// Modal windows met with no handler queued (closed with Cancel).
const std::vector<Modal>& unexpected();
// Handlers still queued.
size_t pending();

// Processes pending events, then keeps the loop running for at least ms milliseconds.
void pump(int ms = 0);
// Runs the loop until pred() holds or timeout_ms passes; returns pred().
bool waitFor(const std::function<bool()>& pred, int timeout_ms = 15000);
// Runs the loop until every queued handler ran (or timeout); returns true when none is left.
bool waitHandled(int timeout_ms = 15000);

// Controls. Each finds the window with that id among root and all its descendants.
wxWindow* find(wxWindow* root, int id);
// The id of the control that has the focus inside the top-level window of w, a dialog or a
// frame (the innermost control of ours whose toolkit widget is or holds the widget the window
// focuses), -1 when none has it.
int focusedid(wxWindow* w);
template <class T> T* findAs(wxWindow* root, int id) { return dynamic_cast<T*>(find(root, id)); }
// Presses a button: sends the button's click event as a click would (processed at once; a
// modal dialog it opens runs inside this call, answered by the watcher).
void click(wxWindow* root, int id);
// Sends a menu command to a frame, as choosing the item (or its accelerator) does.
void menu(wxFrame* frame, int id);
// Sets the text of a text control (with its text-changed event) / reads it back.
void setText(wxWindow* root, int id, const wxString& s);
wxString getText(wxWindow* root, int id);
// Selects entry index of a choice, list box or radio box, with its selection event.
void select(wxWindow* root, int id, int index);
// Sets a check box, with its event.
void check(wxWindow* root, int id, bool on);
// Types a key on the keyboard, as a user does, into the control with that id of the shown
// top-level window (a dialog or a frame) whose title is title: first waits, up to timeout_ms,
// until that window is the active window, holds the X server's input focus and has the focus
// on that control (where no window manager gives a window the focus, the window is raised,
// which takes it); only then the key (a WXK_ code or a character, with the wxMOD_ bits) goes
// through the X server. A key sent before its window has the focus goes to another window.
// On a timeout no key is sent, the current test fails naming the window and control waited
// for and where the focus was instead, and the result is false. Returns once the key is sent
// (it may be called from a modal handler): the key is met in the event loop that runs next,
// and one that reaches another control fails the test that typed it.
bool typeInto(const std::string& title, int id, int key, int modifiers = 0, int timeout_ms = 30000);
// The frame among the top-level windows whose title contains piece, else null.
wxFrame* frameTitled(const std::string& piece);

// True when a window manager runs on the display (the tests run with and without one).
bool windowmanager();
// True when the top-level window of a is stacked above that of b on the screen: by the window
// manager's stacking list where one runs, else by the server's order of the root's children.
// Waits up to timeout_ms for it to become so.
bool stackedabove(wxWindow* a, wxWindow* b, int timeout_ms = 3000);
// The same for a native window (a message box's GtkWindow*) above the window b.
bool nativeabove(void* native, wxWindow* b, int timeout_ms = 3000);
// The X window id of the top-level window a native message box or chooser is transient for
// (0 for none), and that of a frame; a box belongs to the window it names.
unsigned long transientof(void* native);
unsigned long xwindow(wxWindow* w);

// The name of the cursor the screen shows at the middle of w's top-level window, where the X
// server has it now ("watch", "left_ptr", ...): the pointer is moved there and the X server asked, without running the event loop and without
// sending the server what the program has not sent itself. A window manager's frame of a window
// that just closed, still over the middle, is waited out first.
std::string cursorat(wxWindow* w);

// Writes a picture of the window as it is on screen (PNG); false when it cannot be taken.
bool screenshot(wxWindow* w, const std::string& pngPath);

// The program's standard error, the toolkit's warnings with it, caught in a file from the
// constructor until text() (or the destructor); what was caught goes on to the real standard
// error as well, so that a test's log still shows it.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Ends the capture (once) and returns what was written meanwhile.
    std::string text();

private:
    int saved_ = -1;
    int file_ = -1;
    std::string caught_;
};
// The lines of text that carry a GLib warning or critical ("(prog:pid): Gtk-CRITICAL **: ..."
// or "Gtk-WARNING", of any log domain).
std::vector<std::string> toolkitwarnings(const std::string& text);

// The install directory the tests run in, and a fresh scratch directory for this program.
// useowninstdir (called once the program has started) moves the program to a folder of this
// process's own that links to the build's install folder; dropowninstdir removes it at the end.
std::string instdir();
void useowninstdir();
void dropowninstdir();
std::string scratch();

}  // namespace guitest

#endif
