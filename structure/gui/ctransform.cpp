// The Transform dialog: layout, bindings and the commands, each handing the typed fields to
// the dialog's core (structure/convdialog.h) and showing what it leaves in the job state.
#include "structure/gui/ctransform.h"

#include "framework/gui/msgbox.h"
#include "framework/gui/radiokeys.h"   // arrowsselect
#include "framework/gui/validators.h"   // wxDblValidator
#include "framework/gui/wxgenui.h"   // wxgui.btnsize
#include "framework/gui/wxui.h"      // towx, fromwx
#include "framework/jobstate.h"      // MAXNDEC
#include "framework/numvalid.h"      // numtextdouble, NUMCAP_REAL
#include "framework/ui.h"
#include "framework/wxgen.h"         // dlgborder
#include "structure/convdialog.h"

#include "symmetry/gui/getsymmetry.h"   // getsymmetry

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

enum {
    ID_SYMCHOICE = 6054,
    ID_SYMTOL = 6010,
    ID_TRNX = 6047,      // 6047-6049
    ID_PRETRNS = 6043,   // 6043-6045
    ID_NDEC = 6013,
    ID_NDECNOTE = 6016,
    ID_APPLY = 6053,
    ID_VECSYM = 6055,
    ID_VECTEXT = 6056,
    ID_ATOMTOL = 6046,
    ID_MATRIX = 6031,    // 6031-6039, row by row
    ID_STDMATRIX = 6051,
    ID_CLEAR = 6050,
    ID_INVERT = 6155,
    ID_POSTTRNS = 6040,  // 6040-6042
    ID_HKLCOL1 = 6014,
    ID_HKLCOL2 = 6015,
    ID_HKLCOL3 = 6021,
    ID_HKLBUT = 6052,
    ID_SYMBUT = 6007
};

const double BIG = 1e10;

// The window the symmetry dialogs open over (the Transform dialog while its button runs them).
wxWindow* symparent = nullptr;

// The symmetry dialogs of the current record.
void runsymmetry() { getsymmetry(symparent); }

// The "Tolerance for GORVANT" field: a number, and when the finder is to run one small against
// the new cell the matrix fields give (the rule is convsymtolrefusal's).
class SymTolValidator : public wxDblValidator {
public:
    explicit SymTolValidator(double* val) : wxDblValidator(val, false, 0.0, 0.0) {}
    wxObject* Clone() const override { return new SymTolValidator(*this); }
    bool Validate(wxWindow* parent) override
    {
        if (!wxDblValidator::Validate(parent)) return false;
        wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(GetWindow());
        if (!t || !t->IsEnabled()) return true;
        wxWindow* dlg = wxGetTopLevelParent(t);
        double m[9];
        for (int i = 0; i < 9; ++i) {
            wxTextCtrl* c = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(ID_MATRIX + i));
            // A matrix field that is no number is reported by its own validator.
            if (!c || !numtextdouble(fromwx(c->GetValue()).c_str(), m[i])) return true;
        }
        wxRadioBox* sym = dynamic_cast<wxRadioBox*>(dlg->FindWindow(ID_SYMCHOICE));
        wxRadioBox* apply = dynamic_cast<wxRadioBox*>(dlg->FindWindow(ID_APPLY));
        if (!sym || !apply) return true;
        const std::string msg = convsymtolrefusal(lastval, m, sym->GetSelection(), apply->GetSelection());
        if (msg.empty()) return true;
        t->SetFocus();
        msgbox(towx(msg.c_str()), towx(NUMCAP_REAL), wxOK | kindicon(MSG_ERROR) | wxCENTRE, dlg);
        return false;
    }
};

// "Numbers after decimal": an integer, within the range the setting takes, the refusal naming
// the range (convndecrefusal).
class DecimalsValidator : public wxIntValidator {
public:
    explicit DecimalsValidator(int* val) : wxIntValidator(val, false, 0, 0) {}
    wxObject* Clone() const override { return new DecimalsValidator(*this); }
    bool Validate(wxWindow* parent) override
    {
        if (!wxIntValidator::Validate(parent)) return false;
        wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(GetWindow());
        if (!t || !t->IsEnabled()) return true;
        const std::string msg = convndecrefusal(lastval);
        if (msg.empty()) return true;
        t->SetFocus();
        msgbox(towx(msg.c_str()), towx(NUMCAP_INT), wxOK | kindicon(MSG_ERROR) | wxCENTRE, wxGetTopLevelParent(t));
        return false;
    }
};

// The Apply-to mode the dialog shows.
int shownapply(wxWindow* w)
{
    wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
    wxRadioBox* a = top ? dynamic_cast<wxRadioBox*>(top->FindWindow(ID_APPLY)) : nullptr;
    return a ? a->GetSelection() : 2;
}

// The symmetry choice's items offered for the Apply-to mode: an item that would not do what it
// says is disabled, not hidden, so the box keeps its height and the keyboard passes over it;
// the item chosen moves to the one the run takes (convdialog.h).
void offersymitems(wxRadioBox* r, int applymode)
{
    r->Enable(1, newsymoffered());
    r->Enable(2, newsymfinderoffered(applymode));
    const int shown = newsymshown(r->GetSelection(), applymode);
    if (shown >= 0 && static_cast<unsigned>(shown) < r->GetCount()) r->SetSelection(shown);
}

// The symmetry choice: the item shown chosen is the stored index as newsymshown gives it for
// the Apply-to mode stored; the item shown is the one stored.
class SymChoiceValidator : public wxValidator {
public:
    SymChoiceValidator(int* index, const int* applymode) : index(index), applymode(applymode) {}
    wxObject* Clone() const override { return new SymChoiceValidator(*this); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override
    {
        wxRadioBox* r = dynamic_cast<wxRadioBox*>(GetWindow());
        if (!r || !index || !applymode) return false;
        if (*index >= 0 && static_cast<unsigned>(*index) < r->GetCount()) r->SetSelection(*index);
        offersymitems(r, *applymode);
        return true;
    }
    bool TransferFromWindow() override
    {
        wxRadioBox* r = dynamic_cast<wxRadioBox*>(GetWindow());
        if (!r || !index) return false;
        *index = newsymshown(r->GetSelection(), shownapply(r));
        return true;
    }

private:
    int* index;
    const int* applymode;
};

// The program's validator: a field left as it was shown keeps its exact value (a third of a
// standard matrix stays a third).
void bindexact(wxWindow* root, int id, double& value, bool check = false, double lo = 0.0, double hi = 0.0)
{
    if (wxWindow* w = root->FindWindow(id)) w->SetValidator(wxDblValidator(&value, check, lo, hi));
}

wxTextCtrl* numfield(wxWindow* parent, int id, int width = 70)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

}  // namespace

wxBEGIN_EVENT_TABLE(CTransform, Validialog)
    EVT_CHOICE(ID_STDMATRIX, CTransform::OnSelchangeCombo1)
    EVT_RADIOBOX(ID_APPLY, CTransform::OnApply)
    EVT_BUTTON(ID_INVERT, CTransform::OnButInvert)
    EVT_BUTTON(ID_SYMBUT, CTransform::OnButsym)
    EVT_BUTTON(ID_CLEAR, CTransform::OnButclear)
    EVT_BUTTON(ID_HKLBUT, CTransform::OnButhkl)
    EVT_BUTTON(ID_DLG_OK, CTransform::OnTransform)
wxEND_EVENT_TABLE()

int CTransform::dodialog(wxWindow* parent)
{
    newsymfromsymbol();
    loadconvfields(f);
    stdsel = -1;
    if (!initvalidialog(parent, this, "Transform", wxT("CONVERT"))) return 0;
    layout();
    // The size with the second symmetry item naming one of the longest symbols of the table:
    // the window keeps it for shorter labels (OnInitDialog).
    if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(ID_SYMCHOICE))) {
        r->SetString(1, wxT("Use specified symmetry - Space group: P 42/n c m :2"));
        r->InvalidateBestSize();
        if (wxSizer* s = GetSizer()) steadysize = s->ComputeFittingClientSize(this);
    }

    for (int i = 0; i < 9; ++i) bindexact(this, ID_MATRIX + i, f.xmat[i]);
    // The post-matrix translation stays inside one cell; its y field goes up to 0.999999.
    bindexact(this, ID_POSTTRNS, f.trns[0], true, -0.99999, 0.99999);
    bindexact(this, ID_POSTTRNS + 1, f.trns[1], true, -0.99999, 0.999999);
    bindexact(this, ID_POSTTRNS + 2, f.trns[2], true, -0.99999, 0.99999);
    for (int i = 0; i < 3; ++i) bindexact(this, ID_PRETRNS + i, f.trns[3 + i]);
    for (int i = 0; i < 3; ++i) bindexact(this, ID_TRNX + i, f.trnx[i]);
    DDX_Text(0, ID_ATOMTOL, f.atomtol, false, -BIG, BIG);
    if (wxWindow* w = FindWindow(ID_SYMTOL)) w->SetValidator(SymTolValidator(&f.symtol));
    DDX_Text(0, ID_HKLCOL1, f.hklcol[0], false, -65535, 65535);
    DDX_Text(0, ID_HKLCOL2, f.hklcol[1], false, -65535, 65535);
    DDX_Text(0, ID_HKLCOL3, f.hklcol[2], false, -65535, 65535);
    // Decimals that lose the crystal (0 puts every atom on 0 or 1) or show only the noise of
    // a double are refused, the message saying the range.
    if (wxWindow* w = FindWindow(ID_NDEC)) w->SetValidator(DecimalsValidator(&f.ndec));
    if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(ID_SYMCHOICE))) {
        r->SetValidator(SymChoiceValidator(&f.newsymindex, &f.applymode));
        arrowsselect(r);
    }
    DDX_Radio(0, ID_APPLY, f.applymode);
    DDX_Check(0, ID_VECSYM, f.vecsym);
    DDX_CBIndex(0, ID_STDMATRIX, stdsel);
    OnInitDialog();

    return MyShowModal() == ID_DLG_OK ? 1 : 0;
}

void CTransform::layout()
{
    const int border = wxgen.dlgborder;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    // The symmetry of the new cell and the finder's tolerance.
    wxBoxSizer* symrow = new wxBoxSizer(wxHORIZONTAL);
    const wxString symitems[] = {wxT("No symmetry - space group P1"), wxT("Original atoms"),
                                 wxT("Use GORVANT to determine symmetry")};
    symrow->Add(new wxRadioBox(this, ID_SYMCHOICE, wxT("Symmetry for transformed cell"), wxDefaultPosition,
                               wxDefaultSize, 3, symitems, 1, wxRA_SPECIFY_COLS),
                1, wxEXPAND | wxALL, border);
    symrow->Add(new wxStaticText(this, wxID_ANY, wxT(" Tolerance for GORVANT: ")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, border);
    symrow->Add(numfield(this, ID_SYMTOL), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(symrow, 0, wxEXPAND | wxALL, border);

    // Translations and decimals on the left; Apply-to, vectors and tolerance on the right.
    wxBoxSizer* mid = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* trans = new wxFlexGridSizer(4, 2, 2);
    trans->Add(new wxStaticText(this, wxID_ANY, wxT("Pre-symmetry translation")), 0, wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < 3; ++i) trans->Add(numfield(this, ID_TRNX + i), 0, wxALIGN_CENTER_VERTICAL);
    trans->Add(new wxStaticText(this, wxID_ANY, wxT("Pre-matrix translation")), 0, wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < 3; ++i) trans->Add(numfield(this, ID_PRETRNS + i), 0, wxALIGN_CENTER_VERTICAL);
    trans->Add(new wxStaticText(this, wxID_ANY, wxT("Numbers after decimal: ")), 0, wxALIGN_CENTER_VERTICAL);
    trans->Add(numfield(this, ID_NDEC, 40), 0, wxALIGN_CENTER_VERTICAL);
    // The decimals are a setting of the program, not of this transformation: said where they
    // are set.
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(trans, 0);
    left->Add(new wxStaticText(this, ID_NDECNOTE,
                               wxString::Format(wxT("The decimals hold for the listings and every later CIF "
                                                    "export (%d to %d)."),
                                                static_cast<int>(MINNDEC), static_cast<int>(MAXNDEC))),
              0, wxTOP, border);
    mid->Add(left, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    wxBoxSizer* apply = new wxBoxSizer(wxVERTICAL);
    const wxString applyitems[] = {wxT("Translation only"), wxT("Input atoms only"), wxT("Full unit cells")};
    apply->Add(new wxRadioBox(this, ID_APPLY, wxT("Apply to"), wxDefaultPosition, wxDefaultSize, 3, applyitems, 1,
                              wxRA_SPECIFY_COLS),
               0, wxEXPAND | wxALL, border);
    wxBoxSizer* vecrow = new wxBoxSizer(wxHORIZONTAL);
    vecrow->Add(new wxCheckBox(this, ID_VECSYM, wxT("Use symmetry ")), 0, wxALIGN_CENTER_VERTICAL);
    vecrow->Add(new wxStaticText(this, ID_VECTEXT, wxT("on vectors")), 0, wxALIGN_CENTER_VERTICAL);
    apply->Add(vecrow, 0, wxALL, border);
    wxBoxSizer* tolrow = new wxBoxSizer(wxHORIZONTAL);
    tolrow->Add(new wxStaticText(this, wxID_ANY, wxT("Tolerance (A): ")), 0, wxALIGN_CENTER_VERTICAL);
    tolrow->Add(numfield(this, ID_ATOMTOL), 0, wxALIGN_CENTER_VERTICAL);
    apply->Add(tolrow, 0, wxALL, border);
    mid->Add(apply, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(mid, 0, wxALL, border);

    // The framed matrix grid with the standard matrices, Clear and Invert Matrix.
    wxStaticBox* mbox = new wxStaticBox(this, wxID_ANY, wxT("Transformation Matrix"));
    wxStaticBoxSizer* matrix = new wxStaticBoxSizer(mbox, wxHORIZONTAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(7, 2, 2);
    // Wide enough for a third with its sign and six decimals ("-0.333333") and the field's
    // own margins: the text is never cut.
    const int matwidth = std::max(70, GetTextExtent(wxT("-0.3333333")).GetWidth() + 28);
    const wxChar* rowlabels[] = {wxT("a (new) = "), wxT("b (new) = "), wxT("c (new) = ")};
    const wxChar* collabels[] = {wxT(" a (old) + "), wxT(" b (old) + "), wxT(" c (old) ")};
    for (int r = 0; r < 3; ++r) {
        grid->Add(new wxStaticText(mbox, wxID_ANY, rowlabels[r]), 0, wxALIGN_CENTER_VERTICAL);
        for (int c = 0; c < 3; ++c) {
            wxTextCtrl* m = numfield(mbox, ID_MATRIX + 3 * r + c, matwidth);
            // Its name in a message: the element of the matrix, "a (new) from b (old)".
            m->SetName(wxString::Format(wxT("%c (new) from %c (old)"), wxChar('a' + r), wxChar('a' + c)));
            grid->Add(m, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(new wxStaticText(mbox, wxID_ANY, collabels[c]), 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    matrix->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    wxBoxSizer* stdcol = new wxBoxSizer(wxVERTICAL);
    stdcol->Add(new wxStaticText(mbox, wxID_ANY, wxT("Standard Matrices:")), 0, wxALL, border);
    wxArrayString names;
    for (const StdMatrix& s : stdmatrices) names.Add(towx(s.label));
    stdcol->Add(new wxChoice(mbox, ID_STDMATRIX, wxDefaultPosition, wxDefaultSize, names), 0, wxEXPAND | wxALL, border);
    wxBoxSizer* cmdrow = new wxBoxSizer(wxHORIZONTAL);
    cmdrow->Add(new wxButton(mbox, ID_CLEAR, wxT("Clear"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, border);
    cmdrow->Add(new wxButton(mbox, ID_INVERT, wxT("Invert Matrix"), wxDefaultPosition, wxDefaultSize), 0, wxALL,
                border);
    stdcol->Add(cmdrow, 0, wxALL, 0);
    matrix->Add(stdcol, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(matrix, 0, wxEXPAND | wxALL, border);

    wxBoxSizer* post = new wxBoxSizer(wxHORIZONTAL);
    post->Add(new wxStaticText(this, wxID_ANY, wxT("Post-matrix translation:  ")), 0, wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < 3; ++i) post->Add(numfield(this, ID_POSTTRNS + i), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    top->Add(post, 0, wxALL, border);

    wxStaticBox* hbox = new wxStaticBox(this, wxID_ANY, wxT("Transform face or reflection indices"));
    wxStaticBoxSizer* hkl = new wxStaticBoxSizer(hbox, wxHORIZONTAL);
    hkl->Add(new wxStaticText(hbox, wxID_ANY, wxT("Columns with h, k and l indices: ")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, border);
    hkl->Add(numfield(hbox, ID_HKLCOL1, 40), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    hkl->Add(numfield(hbox, ID_HKLCOL2, 40), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    hkl->Add(numfield(hbox, ID_HKLCOL3, 40), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    hkl->Add(new wxButton(hbox, ID_HKLBUT, wxT("Transform HKL File")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(hkl, 0, wxEXPAND | wxALL, border);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_SYMBUT, wxT(" Transformed Cell Symmetry ")), 0, wxALIGN_CENTER | wxALL, border);
    buttons->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, border);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, border);
    buttons->Add(new wxButton(this, ID_DLG_OK, wxT("Transform"), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, border);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, border);

    SetSizer(top);
}

void CTransform::OnInitDialog()
{
    char label[96];
    newsymlabel(label, sizeof label);
    if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(ID_SYMCHOICE))) {
        r->SetString(1, towx(label));
        // The second item is offered with crystal record 1's group (without it the first stands
        // chosen, as the transformation then runs in P 1), the finder's with whole cells.
        offersymitems(r, shownapply(r));
        r->InvalidateBestSize();
    }
    // The window is as wide as the longer of the labels a group of the usual length gives and
    // the one shown, and never narrower than before: Transform, Cancel and the HKL button stay
    // where they were from one structure and one label to the next.
    // (Client sizes: the window manager's frame is not the dialog's to count.)
    if (wxSizer* s = GetSizer()) {
        wxSize want = s->ComputeFittingClientSize(this);
        if (IsShown()) want.IncTo(GetClientSize());
        want.IncTo(steadysize);
        steadysize = want;
        SetMinClientSize(want);
        SetClientSize(want);
    }
}

bool CTransform::fromdialog() { return Validate() && TransferDataFromWindow(); }

void CTransform::refresh()
{
    stdsel = -1;
    TransferDataToWindow();
    OnInitDialog();
}

void CTransform::OnSelchangeCombo1(wxCommandEvent& event)
{
    const int k = event.GetSelection();
    if (k < 0 || !fromdialog()) return;
    if (convstdmatrix(f, k)) {
        refresh();
    } else if (wxChoice* c = dynamic_cast<wxChoice*>(FindWindow(ID_STDMATRIX))) {
        // Declined: nothing changes, and the entry can be chosen again.
        c->SetSelection(wxNOT_FOUND);
    }
}

void CTransform::OnButInvert(wxCommandEvent&)
{
    if (!fromdialog()) return;
    if (convinvert(f)) refresh();
}

void CTransform::OnButclear(wxCommandEvent&)
{
    if (!fromdialog()) return;
    if (convclear(f)) refresh();
}

void CTransform::OnButsym(wxCommandEvent&)
{
    const bool offered = newsymoffered();
    symparent = this;
    convsymmetry(runsymmetry);
    symparent = nullptr;
    if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(ID_SYMCHOICE))) {
        r->Enable(1, newsymoffered());
        r->SetSelection(newsymafterset(r->GetSelection(), offered, shownapply(r)));
    }
    OnInitDialog();
}

void CTransform::OnApply(wxCommandEvent& event)
{
    // The finder runs only on whole cells: its item is offered with them alone.
    if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(ID_SYMCHOICE))) offersymitems(r, event.GetSelection());
}

void CTransform::OnButhkl(wxCommandEvent&)
{
    if (!fromdialog()) return;
    convhkl(f, convhklchooser);
    // The fields are stored; show the columns as the check may have reset them.
    loadconvfields(f);
    refresh();
}

void CTransform::OnTransform(wxCommandEvent&)
{
    if (!fromdialog()) return;
    // A matrix that cannot be inverted is refused with a message; the dialog stays open.
    if (convaccept(f)) EndModal(ID_DLG_OK);
}
