// A check the dialog tests share: a choice control is wide and high enough to show its widest
// entry whole, together with the room the toolkit's button, frame and padding take.
#ifndef VELDRIX_TESTS_GUI_CHOICEFIT_H
#define VELDRIX_TESTS_GUI_CHOICEFIT_H

#include <gtest/gtest.h>
#include <wx/choice.h>

#include <string>

namespace choicetest {

inline void expectfits(wxChoice* c, const char* what)
{
    ASSERT_NE(c, nullptr) << what;
    ASSERT_GT(c->GetCount(), 0u) << what;
    int widest = 0;
    wxString longest;
    for (unsigned i = 0; i < c->GetCount(); ++i) {
        const int w = c->GetTextExtent(c->GetString(i)).GetWidth();
        if (w > widest) {
            widest = w;
            longest = c->GetString(i);
        }
    }
    const wxSize has = c->GetSize();
    const wxSize need = c->GetSizeFromTextSize(widest);
    const std::string entry(longest.utf8_str());
    EXPECT_GE(has.GetWidth(), widest) << what << ": narrower than the text of \"" << entry << "\"";
    EXPECT_GE(has.GetWidth(), need.GetWidth()) << what << ": \"" << entry << "\" (" << widest
                                               << " pixels) is cut short";
    EXPECT_GE(has.GetHeight(), need.GetHeight()) << what << ": lower than the toolkit lays its parts in";
}

}  // namespace choicetest

#endif
