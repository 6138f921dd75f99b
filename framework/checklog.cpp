// The log line of a failed toolkit check (see checklog.h).
#include "framework/checklog.h"

namespace {
bool has(const char* s) { return s && *s; }
}  // namespace

std::string checklogline(const char* file, int line, const char* func, const char* cond, const char* msg)
{
    std::string s = "VELDRIX: toolkit check failed:";
    if (has(msg)) s += std::string(" ") + msg;
    if (has(cond)) s += std::string(" (") + cond + ")";
    if (has(file)) s += std::string(" at ") + file + ":" + std::to_string(line);
    if (has(func)) s += std::string(" in ") + func;
    // A long text from the toolkit must not flood the log.
    if (s.size() > 1000) s.resize(1000);
    return s + "\n";
}
