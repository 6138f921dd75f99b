// The text rules of the numeric fields of dialogs: which texts are numbers, how a value is
// shown, and the fixed messages for a bad or out-of-range entry. The validators of the dialog
// framework (framework/gui/validators.h) wrap these, so the rules are tested without a display.
#ifndef VELDRIX_FRAMEWORK_NUMVALID_H
#define VELDRIX_FRAMEWORK_NUMVALID_H

#include <string>

// Captions of the validators' message boxes.
extern const char* const NUMCAP_INT;    // "Error retrieving integer from input box"
extern const char* const NUMCAP_REAL;   // "Error retrieving number from input box"

// An integer field: only digits, with one '-' allowed in the first place; a '.', a blank, a
// plus sign or an empty text is refused. A number beyond the range of int is refused as well
// (it has no value the field could hold). value is changed only on success.
bool numtextint(const char* text, int& value);

// A real field: the whole text, blanks before and after it aside, must be one number; a text
// with anything more ("0,1" with a decimal comma, "2.5 mm"), an empty text and a value that
// is not finite (inf, nan, or too large for the type) are refused.
bool numtextfloat(const char* text, float& value);
bool numtextdouble(const char* text, double& value);

// The text a field shows for a value: "%d", or "%g" (a float widened to double); a zero of
// either sign is "0".
std::string numshow(int value);
std::string numshow(float value);
std::string numshow(double value);

// What a field stores on OK. A field shows its value rounded (numshow: six significant
// digits), so the shown text is not the value: a field whose text is still the text it was
// given (blanks around it aside) was not edited and gives back the value it was given, to the
// last digit (a third stays a third); an edited field gives the number typed. shown is the text
// the field was given with the value given. False, value untouched, for an edited text that is
// no number of the type.
bool numedited(const char* text, const std::string& shown);
bool numtake(const char* text, const std::string& shown, int given, int& value);
bool numtake(const char* text, const std::string& shown, float given, float& value);
bool numtake(const char* text, const std::string& shown, double given, double& value);

// The range check of a field whose check flag is set: empty when min <= value <= max, else
// "Value of V is lower than limit of MIN" or "... higher than limit of MAX" (%d or %g), and with
// the name of the field when there is one (as numinvalid gives it): "... in the field 'NAME'".
std::string numrange(int value, int min, int max);
std::string numrange(double value, double min, double max);
std::string numrange(int value, int min, int max, const char* field);
std::string numrange(double value, double min, double max, const char* field);

// The message for a text that is not a number: "'TEXT' is invalid", and with the name of the
// field it was typed in (its label, trailing blanks, ':' and '=' aside) when there is one:
// "'TEXT' is invalid in the field 'NAME'".
std::string numinvalid(const char* text);
std::string numinvalid(const char* text, const char* field);
// The name of a field from its label: "Tolerance (A): " gives "Tolerance (A)".
std::string numfieldname(const char* label);

#endif
