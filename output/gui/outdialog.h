// The base of the output dialogs: OK validates and takes back every bound field as usual,
// then asks the dialog whether its values may be passed on; a refusal is shown with its
// message (caption "Message") and the dialog stays open.
#ifndef VELDRIX_OUTPUT_GUI_OUTDIALOG_H
#define VELDRIX_OUTPUT_GUI_OUTDIALOG_H

#include "framework/gui/validialog.h"

#include <string>

class Outdialog : public Validialog {
public:
    ~Outdialog() override = default;

    // Empty when OK may end the dialog, else the refusal. Called after the transfer.
    virtual std::string refusal() { return std::string(); }

    void OnOk(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
