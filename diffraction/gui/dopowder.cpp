// The powder command with its dialog over the caller's window (see dopowder.h).
#include "diffraction/gui/dopowder.h"

#include "diffraction/gui/cpowder.h"
#include "diffraction/powder.h"
#include "framework/ui.h"

namespace {

// For the time of one command: the powder dialog opens over the given window; every other
// request goes to the user interface that was installed.
class PowderCommandUi : public UserInterface {
public:
    PowderCommandUi(UserInterface& outer, wxWindow* parent) : outer_(outer), parent_(parent) {}

    void message(const char* text, const char* caption) override { outer_.message(text, caption); }
    int ask(const char* text, const char* caption, int buttons) override { return outer_.ask(text, caption, buttons); }
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override
    {
        return outer_.chooseFile(req, path, size);
    }
    int chooseDataSet(const char (*names)[32], int count) override { return outer_.chooseDataSet(names, count); }
    bool importOptions(UiImportOptions& opt) override { return outer_.importOptions(opt); }
    int exportOptions(UiExportOptions& opt) override { return outer_.exportOptions(opt); }
    bool powderSettings(UiPowderSettings& set) override
    {
        Cpowder dlg;
        return dlg.showsettings(parent_, set);
    }
    void busy(bool on) override { outer_.busy(on); }
    void bell() override { outer_.bell(); }
    void progressBegin(const char* what, double total) override { outer_.progressBegin(what, total); }
    bool progressStep(const char* what, double done, double total) override { return outer_.progressStep(what, done, total); }
    void progressEnd() override { outer_.progressEnd(); }

private:
    UserInterface& outer_;
    wxWindow* parent_;
};

// Installs a user interface for one scope and puts the previous one back.
class ScopedUi {
public:
    explicit ScopedUi(UserInterface& u) : previous_(&ui()) { setUi(&u); }
    ~ScopedUi() { setUi(previous_); }

private:
    UserInterface* previous_;
};

} // namespace

int dopowder(wxWindow* parent)
{
    PowderCommandUi seam(ui(), parent);
    ScopedUi scope(seam);
    return dopowder();
}
