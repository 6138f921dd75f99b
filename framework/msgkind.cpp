// The kind of a message, from its caption or its words (see msgkind.h).
#include "framework/msgkind.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Words of a text that reports a failure, in lower case.
const char* const errorwords[] = {
    "failed", "error", "cannot", "can't", "invalid", "not valid", "not a valid", "not found", "refused",
    "not saved", "not written", "too long", "unable to", "no valid", "not inverted",
};

std::string lower(const char* s)
{
    std::string t = s ? s : "";
    for (char& c : t) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return t;
}

}  // namespace

MessageKind messagekind(const char* text, const char* caption)
{
    const std::string c = caption ? caption : "";
    if (c == "Warning") return MSG_WARNING;
    if (c.compare(0, 5, "Error") == 0) return MSG_ERROR;
    const std::string t = lower(text);
    for (const char* w : errorwords)
        if (t.find(w) != std::string::npos) return MSG_ERROR;
    if (t.compare(0, 7, "warning") == 0) return MSG_WARNING;
    return MSG_NOTE;
}
