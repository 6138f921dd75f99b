// The program's validators for text controls holding an int, a float or a double: the value
// goes into the control when the dialog is shown, the typed text is checked on OK (number,
// then the optional range) with fixed messages, and the number is stored when the dialog
// accepts. The text rules themselves are in framework/numvalid.h.
#ifndef VELDRIX_FRAMEWORK_GUI_VALIDATORS_H
#define VELDRIX_FRAMEWORK_GUI_VALIDATORS_H

#include <wx/string.h>
#include <wx/validate.h>

#include <string>

// One validator for a value type T; the three classes below differ only in T.
template <class T>
class NumValidator : public wxValidator {
public:
    NumValidator(T* val, bool chk, T lo, T hi)
        : pval(val), lastval(T()), check(chk), minval(lo), maxval(hi), given(T())
    {
    }
    NumValidator(const NumValidator& other) : wxValidator() { Copy(other); }
    ~NumValidator() override = default;

    bool Copy(const NumValidator& other)
    {
        wxValidator::Copy(other);
        pval = other.pval;
        lastval = other.lastval;
        check = other.check;
        minval = other.minval;
        maxval = other.maxval;
        shown = other.shown;
        given = other.given;
        return true;
    }

    // Reads the control's text into text and converts it into lastval: the value the field
    // was given when the text is still the one shown for it (numtake), else the number
    // typed. False when no text control is attached, it is disabled, or the text is no number
    // of this type.
    bool Convertval(wxString& text);

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    T* pval;        // the bound variable (not owned)
    T lastval;      // result of the last successful conversion
    bool check;     // the range minval..maxval applies
    T minval;
    T maxval;
    std::string shown;   // the text TransferToWindow put into the control (empty: none yet)
    T given;             // the value it showed
};

class wxIntValidator : public NumValidator<int> {
public:
    wxIntValidator(int* val, bool chk, int lo, int hi) : NumValidator<int>(val, chk, lo, hi) {}
    wxObject* Clone() const override { return new wxIntValidator(*this); }
};

class wxFltValidator : public NumValidator<float> {
public:
    wxFltValidator(float* val, bool chk, float lo, float hi) : NumValidator<float>(val, chk, lo, hi) {}
    wxObject* Clone() const override { return new wxFltValidator(*this); }
};

class wxDblValidator : public NumValidator<double> {
public:
    wxDblValidator(double* val, bool chk, double lo, double hi) : NumValidator<double>(val, chk, lo, hi) {}
    wxObject* Clone() const override { return new wxDblValidator(*this); }
};

#endif
