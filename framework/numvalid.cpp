// The text rules of the numeric fields of dialogs.
#include "framework/numvalid.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char* const NUMCAP_INT = "Error retrieving integer from input box";
const char* const NUMCAP_REAL = "Error retrieving number from input box";

bool numtextint(const char* text, int& value)
{
    if (!text || !*text) return false;
    bool digits = false;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') digits = true;
        else if (!(*p == '-' && p == text)) return false;   // '.' included: 1.0 is no integer
    }
    if (!digits) return false;
    // strtol rather than "%d": an out-of-range text has a defined outcome (refused).
    errno = 0;
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX || *end != '\0') return false;
    value = static_cast<int>(v);
    return true;
}

namespace {
template <class T, class Conv>
bool realtext(const char* text, T& value, Conv conv)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    const T v = conv(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    // The whole text is the number: "0,1" (a decimal comma) or "2.5 mm" would otherwise be
    // taken as 0 or 2.5 without a word. Blanks around the number are no part of it.
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    value = v;
    return true;
}

std::string format(const char* fmt, double a, double b)
{
    char buf[128];
    snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
}  // namespace

bool numtextfloat(const char* text, float& value) { return realtext(text, value, strtof); }
bool numtextdouble(const char* text, double& value) { return realtext(text, value, strtod); }

std::string numshow(int value) { return std::to_string(value); }
std::string numshow(float value) { return numshow(static_cast<double>(value)); }
std::string numshow(double value)
{
    // A zero is written 0 whatever its sign: "-0" reads as a negative number to the user.
    if (value == 0.0) value = 0.0;
    char buf[64];
    snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

bool numedited(const char* text, const std::string& shown)
{
    std::string t(text ? text : "");
    const size_t b = t.find_first_not_of(" \t");
    const size_t e = t.find_last_not_of(" \t");
    t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    return shown.empty() || t != shown;
}

namespace {
template <class T>
bool take(const char* text, const std::string& shown, T given, T& value, bool (*parse)(const char*, T&))
{
    if (!numedited(text, shown)) {
        value = given;
        return true;
    }
    return parse(text, value);
}
}  // namespace

bool numtake(const char* text, const std::string& shown, int given, int& value)
{
    return take(text, shown, given, value, numtextint);
}
bool numtake(const char* text, const std::string& shown, float given, float& value)
{
    return take(text, shown, given, value, numtextfloat);
}
bool numtake(const char* text, const std::string& shown, double given, double& value)
{
    return take(text, shown, given, value, numtextdouble);
}

std::string numrange(int value, int min, int max)
{
    char buf[128];
    if (value < min) snprintf(buf, sizeof buf, "Value of %d is lower than limit of %d", value, min);
    else if (value > max) snprintf(buf, sizeof buf, "Value of %d is higher than limit of %d", value, max);
    else return std::string();
    return buf;
}

std::string numrange(double value, double min, double max)
{
    if (min > value) return format("Value of %g is lower than limit of %g", value, min);
    if (value > max) return format("Value of %g is higher than limit of %g", value, max);
    return std::string();
}

std::string numinvalid(const char* text) { return std::string("'") + (text ? text : "") + "' is invalid"; }

std::string numfieldname(const char* label)
{
    std::string name(label ? label : "");
    // A label reads "Tolerance (A): " or "a (new) = ": the name is what comes before the
    // punctuation that leads to the field.
    const size_t e = name.find_last_not_of(" \t:=");
    name = e == std::string::npos ? std::string() : name.substr(0, e + 1);
    const size_t b = name.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : name.substr(b);
}

namespace {

std::string infield(const std::string& msg, const char* field)
{
    const std::string name = numfieldname(field);
    if (msg.empty() || name.empty()) return msg;
    return msg + " in the field '" + name + "'";
}

}  // namespace

std::string numrange(int value, int min, int max, const char* field)
{
    return infield(numrange(value, min, max), field);
}

std::string numrange(double value, double min, double max, const char* field)
{
    return infield(numrange(value, min, max), field);
}

std::string numinvalid(const char* text, const char* field)
{
    const std::string name = numfieldname(field);
    if (name.empty()) return numinvalid(text);
    return numinvalid(text) + " in the field '" + name + "'";
}
