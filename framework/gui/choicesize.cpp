// Choice controls sized to their entries (see choicesize.h).
#include "framework/gui/choicesize.h"

#include <wx/choice.h>

#include <algorithm>

int widestentry(wxChoice* c)
{
    if (!c) return 0;
    int widest = 0;
    const unsigned n = c->GetCount();
    for (unsigned i = 0; i < n; ++i) widest = std::max(widest, c->GetTextExtent(c->GetString(i)).GetWidth());
    return widest;
}

wxSize choicefit(wxChoice* c)
{
    if (!c) return wxSize();
    // The toolkit adds its button, frame and padding to the text width; a control smaller
    // than that cuts its text short, and the toolkit complains when it has to lay its parts
    // into less room than they take.
    const wxSize need = c->GetSizeFromTextSize(widestentry(c));
    const wxSize has = c->GetSize();
    return wxSize(std::max(has.GetWidth(), need.GetWidth()), std::max(has.GetHeight(), need.GetHeight()));
}

wxChoice* fitchoice(wxChoice* c)
{
    if (!c) return c;
    const wxSize s = choicefit(c);
    c->SetMinSize(s);
    c->SetSize(s);
    return c;
}
