// The first dialog of a session: the Space Group dialog opened before any other dialog has its
// symbol field focused with the text selected, so that what the user types replaces it; a
// symbol the engine refuses keeps the dialog open with what was typed, selected again.
#include "tests/gui/support/guitest.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"   // DEGRAD
#include "symmetry/assignsym.h"    // setisyst
#include "symmetry/crystalrec.h"
#include "symmetry/gui/cpropsymbasic.h"
#include "symmetry/sgchoice.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace guitest;

namespace {

// A dialog handler that waits, up to 30 s, until the dialog holds the focus on the symbol field
// (the window manager gives the first window of a session its focus late, the later the busier
// the machine), runs check, then presses the button id. A focus that does not come fails the
// test, saying so, and the check runs all the same.
const int SYMBOL_FIELD = 6010;

Handler whenfocused(const std::string& titlePiece, std::function<void(wxDialog*)> check, int id)
{
    return [=](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG) << "met '" << m.title << "'";
        EXPECT_NE(m.title.find(titlePiece), std::string::npos) << m.title;
        wxDialog* d = m.dialog;
        wxTimer* t = new wxTimer();
        const wxLongLong start = wxGetLocalTimeMillis();
        t->Bind(wxEVT_TIMER, [t, d, id, check, start, titlePiece](wxTimerEvent&) {
            // Active: the toolkit has met the window's focus event, not only its own request.
            const bool focused = d->IsActive() && focusedid(d) == SYMBOL_FIELD;
            const bool late = wxGetLocalTimeMillis() - start > 30000;
            if (!focused && !late) return;
            t->Stop();
            EXPECT_TRUE(focused) << "'" << titlePiece << "' did not get the focus on its symbol field within 30 s (active: "
                                 << d->IsActive() << ", focus on control " << focusedid(d) << ")";
            if (check) check(d);
            if (wxWindow* b = find(d, id)) {
                wxCommandEvent ev(wxEVT_BUTTON, id);
                ev.SetEventObject(b);
                b->GetEventHandler()->ProcessEvent(ev);
            }
            wxTheApp->CallAfter([t]() { delete t; });
        });
        t->Start(100);
    };
}

// The H-M field: focused, its whole text selected.
void expectselected(wxDialog* d, const wxString& text, const char* when)
{
    wxTextCtrl* f = findAs<wxTextCtrl>(d, SYMBOL_FIELD);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetValue(), text) << when;
    EXPECT_EQ(focusedid(d), SYMBOL_FIELD) << when << ": the symbol field has the focus";
    long from = -1, to = -1;
    f->GetSelection(&from, &to);
    EXPECT_EQ(from, 0) << when;
    EXPECT_EQ(to, f->GetLastPosition()) << when << ": the text is selected";
}

}  // namespace

TEST(FirstDialog, TheSpaceGroupFieldOpensSelectedAndARefusedSymbolStays)
{
    bc.irec = 0;
    const double cell[6] = {5, 5, 7, 90 * DEGRAD, 90 * DEGRAD, 120 * DEGRAD};
    memcpy(symm[0].cell, cell, sizeof cell);
    setisyst();
    SgChoiceValues v;
    sgchoice_load(v);
    copystr(v.hm, "P 63/m");
    v.source = 0;
    ASSERT_EQ(sgchoice_store(v), 1);

    expect(whenfocused("Space Group Symmetry", [](wxDialog* d) {
        expectselected(d, wxT("P 63/m"), "first opening");
        if (const char* dir = getenv("VELDRIX_SHOTS")) {
            EXPECT_TRUE(screenshot(d, std::string(dir) + "/spacegroup-first.png"));
        }
        setText(d, SYMBOL_FIELD, wxT("Q 9 9"));
    }, ID_DLG_OK));
    expect(answer(wxID_OK));   // the engine's "not found"
    expect(whenfocused("Space Group Symmetry", [](wxDialog* d) {
        expectselected(d, wxT("Q 9 9"), "after the refusal");
    }, ID_DLG_CANCEL));
    Cpropsymbasic dlg;
    EXPECT_EQ(dlg.dodialog(nullptr), 0);
    EXPECT_TRUE(waitHandled(60000));
    ASSERT_GE(seen().size(), 2u);
    EXPECT_EQ(seen()[1].kind, Modal::MESSAGE);
    EXPECT_EQ(seen().size(), 3u) << "the dialog came back after the message";
    EXPECT_STREQ(symm[0].hmsym, "P 63/m") << "the record keeps its group";
    EXPECT_TRUE(unexpected().empty());
}
