// The kind of a message, from its caption or its words (see msgkind.h).
#include "framework/msgkind.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Words of a text that reports a failure, in lower case.
const char* const errorwords[] = {
    "failed", "error", "cannot", "can't", "invalid", "not valid", "not a valid", "not found", "refused",
    "not saved", "not written", "too long", "unable to", "no valid", "not inverted", "too small",
    "do not form a group", "does not form a group", "no group", "form no space group", "does not parse",
    "not identified", "must be",
    "do not agree", "not currently available", "incorrect", "out of range",
    "limit exceeded", "more than 192", "more than 48", "not enough memory",
};

// The caption of each kind, in the order of the kinds.
const char* const kindcaptions[] = {"Message", "Warning", "Error"};

// Captions that name only a kind of message, not what it is about.
const char* const kindonly[] = {"", "Message", "Note", "Warning", "Error"};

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
    // A text that names the stand-in the work goes on with ("Unit-cell not found - Cartesian
    // axes will be used") reports no failure: the import or command completes.
    if (t.find(" will be used") != std::string::npos && t.compare(0, 5, "error") != 0) return MSG_NOTE;
    for (const char* w : errorwords)
        if (t.find(w) != std::string::npos) return MSG_ERROR;
    if (t.compare(0, 7, "warning") == 0) return MSG_WARNING;
    return MSG_NOTE;
}

const char* msgcaption(MessageKind kind)
{
    const int k = kind == MSG_WARNING ? 1 : kind == MSG_ERROR ? 2 : 0;
    return kindcaptions[k];
}

const char* messagecaption(const char* text, const char* caption)
{
    const char* c = caption ? caption : "";
    for (const char* k : kindonly)
        if (strcmp(c, k) == 0) return msgcaption(messagekind(text, caption));
    return c;
}
