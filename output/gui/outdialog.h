// The base of the output dialogs: OK validates and takes back every bound field as usual,
// then asks the dialog whether its values may be passed on; a refusal is shown with its
// message (caption "Message") and the dialog stays open. The frame fields and the unit switch
// are bound and handled alike in all of them.
#ifndef VELDRIX_OUTPUT_GUI_OUTDIALOG_H
#define VELDRIX_OUTPUT_GUI_OUTDIALOG_H

#include "framework/gui/validialog.h"
#include "output/gui/outlayout.h"

#include <functional>
#include <string>

class Outdialog : public Validialog {
public:
    ~Outdialog() override = default;

    // Empty when OK may end the dialog, else the refusal. Called after the transfer.
    virtual std::string refusal() { return std::string(); }
    // The field the user is to correct after a refusal (given focus, its text selected); 0
    // for none.
    virtual int refusalfield() { return 0; }

    void OnOk(wxCommandEvent& event);

protected:
    // Binds the frame fields (offsets and size as shown) and the destination, orientation and
    // output type radio boxes to the members of the same names in v.
    template <class V> void bindframe(V& v)
    {
        DDX_Text(0, ID_OUT_XOFF, v.shownx, false, -1e10, 1e10);
        DDX_Text(0, ID_OUT_YOFF, v.showny, false, -1e10, 1e10);
        DDX_Text(0, ID_OUT_WIDTH, v.shownw, false, -1e10, 1e10);
        DDX_Text(0, ID_OUT_HEIGHT, v.shownh, false, -1e10, 1e10);
        DDX_Radio(0, ID_OUT_RADIO1, v.dest);
        DDX_Radio(0, ID_OUT_ORIENT, v.orient);
        DDX_Radio(0, ID_OUT_OUTTYPE, v.outtype);
    }

    // A new unit of the frame: takes back what the fields show, hands the unit chosen in
    // unitbox to convert (which turns the shown values into it) and shows them again.
    void switchunits(const std::function<void(int)>& convert);

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
