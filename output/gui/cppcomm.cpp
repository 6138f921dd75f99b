// The pen-plotter commands dialog (see cppcomm.h).
#include "output/gui/cppcomm.h"

#include "framework/bounded.h"
#include "framework/gui/wxui.h"
#include "framework/wxgen.h"
#include "output/gui/outlayout.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cstdio>

namespace {

// Edits the command strings and the size parameters of a pen plotter. The numbers are bound
// straight to vals, while the eight commands, held there as char arrays, are edited as wxString
// copies in cmd and copied back after OK. kRows, field and cmd share one row index from 0 to 7,
// which ties each label and control to its array.
enum { ID_PC_MAXX = 18529, ID_PC_MAXY = 18531, ID_PC_FINX = 18530, ID_PC_FINY = 18532, ID_PC_UPI = 18533,
       ID_PC_UPILABEL = 18534 };

// The command rows in the dialog's order: id, label, and the field of the values.
struct CommandRow {
    int id;
    const wxChar* label;
    // Bytes of the array with its closing zero, so one more than the number of characters in the
    // label: 7 for a command of 6.
    size_t size;
};

// A row's place counts here, not its id, which follows no order. A row that is moved must be moved
// in field as well.
const CommandRow kRows[8] = {
    {18524, wxT("Move - pen up (6):"), 7},  {18522, wxT("Move - pen down (6):"), 7},
    {18525, wxT("Raise pen (6):"), 7},      {18528, wxT("Pen speed (6):"), 7},
    {18521, wxT("Change pen (6):"), 7},     {18523, wxT("Start plot (12):"), 13},
    {18526, wxT("End plot (12):"), 13},     {18527, wxT("Terminator(2):"), 3},
};

// Returns a pointer into v itself, so writing through it changes the values. The row is not
// checked and must be 0 to 7.
char* field(PpcommDlg& v, int row)
{
    // Same order as kRows. If the two differed, a command would go to the wrong array under the
    // wrong length: row 5, start, has 13 bytes, but row 7, term, only 3.
    char* const f[8] = {v.penup, v.pendown, v.raise, v.penspeed, v.change, v.start, v.end, v.term};
    return f[row];
}

}  // namespace

wxBEGIN_EVENT_TABLE(Cppcomm, Validialog)
wxEND_EVENT_TABLE()

void Cppcomm::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(outlabel(this, wxT("HPGL Plotters"), ID_OUT_ITEM66, 210), 0, wxALIGN_CENTER | wxALL, 5);
    row1->Add(okrow(this), 0, wxALIGN_CENTER | wxALL, 2);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBox* cbox = new wxStaticBox(this, wxID_ANY, wxT("Commands (max. characters)"));
    wxStaticBoxSizer* commands = new wxStaticBoxSizer(cbox, wxVERTICAL);
    wxFlexGridSizer* cgrid = new wxFlexGridSizer(8, 2, 0, 0);
    for (const CommandRow& r : kRows) {
        cgrid->Add(outlabel(cbox, r.label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        cgrid->Add(outfield(cbox, r.id, 81), 0, wxALIGN_CENTER | wxALL, 2);
    }
    commands->Add(cgrid, 0, wxALIGN_CENTER | wxALL, 2);
    row2->Add(commands, 0, wxALIGN_TOP | wxALL, 5);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    const wxString types[] = {wxT("Single-pen"), wxT("Multiple-pen")};
    right->Add(outradio(this, ID_OUT_RADIO1, wxT("Type"), types, 2, true), 0, wxALIGN_CENTER | wxALL, 5);
    wxStaticBox* pbox = new wxStaticBox(this, wxID_ANY, wxT("Parameters (plotter units)"));
    wxStaticBoxSizer* params = new wxStaticBoxSizer(pbox, wxVERTICAL);
    wxFlexGridSizer* pgrid = new wxFlexGridSizer(5, 2, 0, 0);
    const struct { int id; const wxChar* label; } prow[5] = {
        {ID_PC_MAXX, wxT("Maximum x:")}, {ID_PC_MAXY, wxT("Maximum y:")}, {ID_PC_FINX, wxT("x at finish:")},
        {ID_PC_FINY, wxT("y at finish:")}, {ID_PC_UPI, wxT("Units/cm.:")}};
    for (const auto& r : prow) {
        // Only the units row gets an id of its own, because dodialog rewrites its text; the others
        // share ID_OUT_LABEL. The casts bring two different enum types to int for the ?:
        // expression.
        pgrid->Add(outlabel(pbox, r.label, r.id == ID_PC_UPI ? static_cast<int>(ID_PC_UPILABEL) : static_cast<int>(ID_OUT_LABEL)), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 3);
        pgrid->Add(outfield(pbox, r.id, 84), 0, wxALIGN_CENTER | wxALL, 2);
    }
    params->Add(pgrid, 0, wxALIGN_CENTER | wxALL, 2);
    right->Add(params, 0, wxALIGN_CENTER | wxALL, 5);
    row2->Add(right, 0, wxALIGN_TOP | wxALL, 5);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);
    outfinish(this, top);
}

int Cppcomm::dodialog(wxWindow* parent)
{
    ppcommopen(vals);
    // The copies are filled before the binding, which takes their addresses.
    for (int i = 0; i < 8; ++i) cmd[i] = towx(field(vals, i));
    if (!initvalidialog(parent, this, "Pen Plotter Commands", wxT("STR_PPCOMMAND"))) return 0;
    wxDesignerfunc();
    // The limit is in characters without the closing zero: 6, 12 or 2.
    for (int i = 0; i < 8; ++i) DDX_Text(0, kRows[i].id, &cmd[i], false, static_cast<int>(kRows[i].size) - 1);
    DDX_Text(0, ID_PC_MAXX, vals.maxx, false, -1e10, 1e10);
    DDX_Text(0, ID_PC_MAXY, vals.maxy, false, -1e10, 1e10);
    DDX_Text(0, ID_PC_FINX, vals.finishx, false, -1e10, 1e10);
    DDX_Text(0, ID_PC_FINY, vals.finishy, false, -1e10, 1e10);
    DDX_Text(0, ID_PC_UPI, vals.upi, false, -1e10, 1e10);
    DDX_Radio(0, ID_OUT_RADIO1, vals.penitem);
    SetDlgItemText(ID_OUT_ITEM66, wxgen.plotset.model);
    char label[32];
    // Replaces the fixed unit in the label with the current one. The 32 bytes leave 25 characters
    // for the unit after Units/, and snprintf cuts off a longer one.
    std::snprintf(label, sizeof label, "Units/%s", wxgen.outset.unitlab);
    SetDlgItemText(ID_PC_UPILABEL, label);
    if (MyShowModal() != ID_DLG_OK) return 0;
    // Has to precede ppcommok, which is given vals and not cmd. After a cancel the arrays stay as
    // ppcommopen left them.
    for (int i = 0; i < 8; ++i) copystr(field(vals, i), kRows[i].size, fromwx(cmd[i]).c_str());
    ppcommok(vals);
    return 1;
}
