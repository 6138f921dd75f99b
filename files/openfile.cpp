// Open: the file choice for a vlx document and the hand-over of its name and folder.
#include "files/openfile.h"

#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/ui.h"
#include "framework/wxgen.h"

#include <unistd.h>   // chdir

#include <cstring>

void splitpath(const char* path, char (&folder)[WXGEN_PATHLEN], char (&name)[WXGEN_PATHLEN])
{
    const char* slash = strrchr(path, '/');
    if (!slash) {
        copystr(folder, ".");
        copystr(name, path);
        return;
    }
    copyspan(folder, sizeof folder, path, slash == path ? 1 : static_cast<size_t>(slash - path));
    copystr(name, slash + 1);
}

int openafile(int)
{
    if (chdir(wxgen.datadir) != 0) {
        // No usable data folder yet: start in the samples of the install directory.
        char samples[WXGEN_PATHLEN];
        copystr(samples, wxgen.instdir);
        appendstr(samples, "/Samples");
        copystr(wxgen.datadir, samples);
        copystr(wxgen.lastdir, samples);
        if (chdir(wxgen.datadir) != 0) {
            // The dialog opens all the same; the user can go anywhere from it.
        }
    }

    UiFileRequest req;
    req.title = "Open a VELDRIX Data File";
    req.dir = wxgen.lastdir;
    req.name = "";
    req.ext = "vlx";
    req.filter = "VELDRIX data files (*.vlx)|*.vlx;*.VLX|All files (*.*)|*.*";
    req.save = false;
    char path[WXGEN_PATHLEN] = "";
    if (!ui().chooseFile(req, path, sizeof path)) return 0;

    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(path, folder, name);
    // The next file dialog starts where the user went, whether or not the file reads.
    copystr(wxgen.lastdir, folder);
    return openvlxfile(path);
}

int openvlxfile(const char* path)
{
    if (!path || !*path) return 0;
    if (strlen(path) >= sizeof wxgen.docpath) {
        // A cut path would name another file.
        ui().message("File path too long", "Message");
        return 0;
    }
    if (!rdfile(path)) return 0;

    // Only a file that read becomes the document.
    char folder[WXGEN_PATHLEN];
    char name[WXGEN_PATHLEN];
    splitpath(path, folder, name);
    wxgen.modified = false;
    wxgen.docproposed = false;
    copystr(wxgen.docname, name);
    copystr(wxgen.docpath, path);
    copystr(wxgen.lastdir, folder);
    copystr(wxgen.datadir, folder);
    return 1;
}
