// The wx implementation of the user-interface seam, installed by the program at start-up. Its
// boxes, choosers and dialogs open over the owner window (framework/gui/ownerwin.h).
#ifndef VELDRIX_FRAMEWORK_GUI_WXUI_H
#define VELDRIX_FRAMEWORK_GUI_WXUI_H

#include "framework/msgkind.h"
#include "framework/ui.h"

class wxWindow;

class WxUi : public UserInterface {
public:
    // The Import File and Export Data File dialogs belong to the files they shape (files/gui/),
    // above this layer: the program hands them in when it installs the seam.
    using ImportDialog = bool (*)(wxWindow* parent, UiImportOptions& opt);
    using ExportDialog = int (*)(wxWindow* parent, UiExportOptions& opt);
    WxUi(ImportDialog importdialog, ExportDialog exportdialog)
        : importdialog_(importdialog), exportdialog_(exportdialog)
    {
    }

    void message(const char* text, const char* caption) override;
    int ask(const char* text, const char* caption, int buttons) override;
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override;
    int chooseDataSet(const char (*names)[32], int count) override;
    // The Import File and Export Data File dialogs; a dialog that cannot be shown (or was not
    // handed in) answers as Cancel does (false, 0).
    bool importOptions(UiImportOptions& opt) override;
    int exportOptions(UiExportOptions& opt) override;
    void busy(bool on) override;
    void bell() override;
    // The progress dialog of framework/gui/progressdlg.h.
    void progressBegin(const char* what, double total) override;
    bool progressStep(const char* what, double done, double total) override;
    void progressEnd() override;

private:
    ImportDialog importdialog_;
    ExportDialog exportdialog_;
};

// Converts 8-bit program text to the toolkit's string: UTF-8, else Latin-1.
#include <wx/string.h>
wxString towx(const char* s);
// Converts toolkit text back to UTF-8 bytes.
std::string fromwx(const wxString& s);

// The icon style bit (wxICON_...) of a kind of message: error, warning or information.
long kindicon(MessageKind kind);

#endif
