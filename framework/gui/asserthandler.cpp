// The handler of the toolkit's failed checks (see asserthandler.h).
#include "framework/gui/asserthandler.h"

#include "framework/checklog.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

namespace {

// Turns a failed toolkit check into UTF-8 text through checklogline, writes it to standard error
// and flushes it, then returns, so execution continues after the check; installasserthandler
// registers this function with the toolkit.
void logcheck(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    const std::string text = checklogline(file.utf8_string().c_str(), line, func.utf8_string().c_str(),
                                          cond.utf8_string().c_str(), msg.utf8_string().c_str());
    fputs(text.c_str(), stderr);
    fflush(stderr);
}

}  // namespace

void installasserthandler() { wxSetAssertHandler(logcheck); }
