// The program's one open/save file selector.
#include "framework/filedlg.h"

#include "framework/bounded.h"
#include "framework/ui.h"
#include "framework/wxgen.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Makes datadir current before an open; a data directory that cannot be entered is replaced
// by the samples shipped in the install directory, for this and later opens.
void enterdatadir()
{
    if (wxgen.datadir[0] != '\0' && chdir(wxgen.datadir) == 0) return;
    if (wxgen.instdir[0] == '\0') return;   // no known place to fall back to
    char samples[WXGEN_PATHLEN];
    copystr(samples, wxgen.instdir);
    if (appendstr(samples, "/Samples") >= sizeof samples - 1) return;   // would be cut
    copystr(wxgen.datadir, samples);
    copystr(wxgen.lastdir, samples);
    if (chdir(wxgen.datadir) != 0) {
        // The selector opens all the same; the user can go anywhere from it.
    }
}

}  // namespace

int getfilename(int mode, const char* title, const char* ext, const char* typeName, char* out, size_t outsize)
{
    if (!ext) ext = "";
    if (!typeName) typeName = "";

    // A pattern window repainting beneath the modal selector resets the drawing state for the
    // screen; the output that asked for the file needs its own state back.
    const int devcode = wxgen.outset.devcode;
    const int rasmode = wxgen.outset.rasmode;
    const double drawres = wxgen.outset.drawres;

    char upper[32];
    copystr(upper, ext);
    for (char* p = upper; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));

    const bool open = mode == FILEDLG_OPEN || mode == FILEDLG_OPENHERE;
    if (mode == FILEDLG_OPEN) enterdatadir();

    char filter[256];
    if (open)
        snprintf(filter, sizeof filter, "%s (*.%s)|*.%s;*.%s|All files (*.*)|*.*", typeName, ext, ext, upper);
    else
        snprintf(filter, sizeof filter, "%s (*.%s)|*.%s;*.%s", typeName, ext, ext, upper);
    char name[64];
    snprintf(name, sizeof name, "untitled.%s", ext);

    UiFileRequest req;
    req.title = title ? title : "";
    req.dir = wxgen.lastdir;
    req.name = name;
    req.ext = ext;
    req.filter = filter;
    req.save = !open;

    // Room for a longer path than out holds, so that one is seen and refused.
    char chosen[4 * WXGEN_PATHLEN] = "";
    if (!ui().chooseFile(req, chosen, sizeof chosen) || chosen[0] == '\0') return 0;
    if (!out || strlen(chosen) >= outsize) {
        ui().message("File path too long", "Message");
        return 0;
    }
    copystr(out, outsize, chosen);
    wxgen.outset.devcode = devcode;
    wxgen.outset.rasmode = rasmode;
    wxgen.outset.drawres = drawres;
    return 1;
}
