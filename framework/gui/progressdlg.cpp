// The progress dialog of long work (see progressdlg.h).
#include "framework/gui/progressdlg.h"

#include "framework/gui/ownerwin.h"
#include "framework/gui/wxui.h"   // towx
#include "framework/progress.h"   // workcanstop
#include "framework/wxgen.h"      // outset.norepaint

#include <wx/progdlg.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <string>

int progressshowms = 1000;

namespace {

using Clock = std::chrono::steady_clock;

// Updates at most this often: each one serves the toolkit's events and draws the dialog.
const int UPDATEMS = 80;
const int RANGE = 1000;

struct Showing {
    int depth = 0;
    Clock::time_point begun, updated;
    bool canstop = false;
    bool served = false;   // an update served the toolkit's events
    std::string title;
    wxGenericProgressDialog* dlg = nullptr;
} state;

long msince(Clock::time_point t) { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count(); }

std::string progresstext(const char* what, double done, double total)
{
    char text[400];
    if (total > 0) snprintf(text, sizeof text, "%s: %.0f of %.0f", what ? what : "", done, total);
    else snprintf(text, sizeof text, "%s: %.0f", what ? what : "", done);
    return text;
}

}  // namespace

void progressbegin(const char* what, double /*total*/)
{
    if (state.depth++ > 0) return;
    state.begun = Clock::now();
    state.updated = state.begun;
    state.canstop = workcanstop();
    state.title = what ? what : "";
    state.dlg = nullptr;
    state.served = false;
}

bool progressstep(const char* what, double done, double total)
{
    // Only work that can be stopped shows the dialog: other work (a cell filled for a drawing
    // inside its paint) must not serve events in the middle of it.
    if (state.depth <= 0 || !state.canstop) return true;
    if (!state.dlg) {
        if (msince(state.begun) < progressshowms) return true;
        // Showing the dialog may serve events as an update does (see below).
        const bool repaint = wxgen.outset.norepaint;
        wxgen.outset.norepaint = true;
        state.served = true;
        const int style = wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_SMOOTH | wxPD_CAN_ABORT;
        state.dlg = new wxGenericProgressDialog(towx(state.title.c_str()), towx(progresstext(what, done, total).c_str()),
                                                RANGE, ownerwindow(), style);
        state.updated = Clock::now() - std::chrono::milliseconds(UPDATEMS);
        wxgen.outset.norepaint = repaint;
    }
    if (msince(state.updated) < UPDATEMS) return true;
    state.updated = Clock::now();
    const wxString text = towx(progresstext(what, done, total).c_str());
    // The update serves the toolkit's events, redraws among them: the pattern windows, which
    // compute from the structure the work is changing, draw nothing meanwhile (as during a
    // print) and are drawn again when the work ends.
    const bool repaint = wxgen.outset.norepaint;
    wxgen.outset.norepaint = true;
    state.served = true;
    bool go;
    if (total > 0) {
        double f = done / total;
        if (!(f >= 0)) f = 0;
        if (f > 1) f = 1;
        // The full range would close the dialog before the work ends.
        int v = static_cast<int>(f * RANGE);
        if (v >= RANGE) v = RANGE - 1;
        go = state.dlg->Update(v, text);
    } else {
        go = state.dlg->Pulse(text);
    }
    wxgen.outset.norepaint = repaint;
    return go;
}

void progressend()
{
    if (state.depth <= 0 || --state.depth > 0) return;
    if (state.dlg) {
        wxGenericProgressDialog* d = state.dlg;
        state.dlg = nullptr;
        d->Destroy();
    }
    // What was left undrawn while the work ran is drawn now, from its result.
    if (state.served)
        for (wxWindow* w : wxTopLevelWindows) w->Refresh();
    state.served = false;
}

wxWindow* progresswindow() { return state.dlg; }
int progressdepth() { return state.depth; }
bool progresscanstop() { return state.canstop; }
