// Names of the help link.
#include "framework/helppage.h"

#include "framework/helpsocket.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

// Builds the page, socket, window, book and program names used to reach the help viewer. The
// functions keep no state and accept null C strings. helpservice alone reads the environment and
// the user id; it passes them to helpservicename, which composes the socket path purely from its
// arguments.
const char* const HELP_INDEX = "index.htm";
const char* const HELP_CONTROL = "control.htm";
const char* const HELP_MAININDEX = "main_index.htm";

std::string helppagename(const char* key)
{
    std::string page = key ? key : "";
    // The match is case-sensitive and runs before the lowering below, so "str_x" keeps its prefix
    // and gives "str_x.htm".
    const std::string::size_type at = page.find("STR_");
    if (at != std::string::npos) page.replace(at, 4, "HIDD_");
    page += ".HTM";
    for (char& c : page) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return page;
}

std::string helprequesttext(const std::string& page) { return page.substr(0, 255); }

namespace {

const size_t NAMEPART = 32;   // longest appname or display part of a socket name

// text with every character but letters, digits, '.', '-' and '_' turned into '_', cut to
// NAMEPART characters.
std::string filenamepart(const char* text)
{
    std::string part;
    for (const char* c = text; c && *c && part.size() < NAMEPART; ++c) {
        // isalnum needs a value in the unsigned char range; a plain char may be negative for bytes
        // above 127.
        const unsigned char u = static_cast<unsigned char>(*c);
        part += isalnum(u) || u == '.' || u == '-' || u == '_' ? static_cast<char>(u) : '_';
    }
    return part;
}

}  // namespace

std::string helpservicename(const char* appname, const char* runtimedir, const char* display, unsigned long uid)
{
    const std::string app = filenamepart(appname);
    // Dropped before filtering, which would turn ":0" into "_0"; a display of just ":" ends up as
    // "none".
    if (display && display[0] == ':') ++display;
    std::string disp = filenamepart(display);
    if (disp.empty()) disp = "none";

    if (runtimedir && runtimedir[0] == '/') {
        std::string dir = runtimedir;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // A root folder adds nothing here, so the path does not begin with two slashes.
        const std::string path = (dir == "/" ? "" : dir) + "/" + app + "-helpview-" + disp;
        if (path.size() <= HELPSOCKET_MAXPATH) return path;
    }
    // At most 5 + 32 + 1 + 20 + 10 + 32 characters: always fits a socket address.
    return "/tmp/" + app + "-" + std::to_string(uid) + "/helpview-" + disp;
}

std::string helpservice(const char* appname)
{
    const uid_t me = getuid();
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // With null, helpservicename takes its /tmp branch, where the uid in the folder name keeps
    // users apart.
    if (runtime && !privatefolder(runtime, me)) runtime = nullptr;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) display = getenv("WAYLAND_DISPLAY");
    return helpservicename(appname, runtime, display, static_cast<unsigned long>(me));
}

std::string helpwindowname(const char* appname)
{
    std::string w = std::string(appname ? appname : "") + " Help";
    for (char& c : w)
        if (c == ' ') c = '_';
    return w;
}

std::string helpbookpath(const char* helpbook) { return std::string("./html/") + (helpbook ? helpbook : ""); }

std::string helpviewerpath(const char* instdir, const std::string& viewer)
{
    if (!instdir || instdir[0] != '/' || viewer.empty()) return std::string();
    std::string rel = viewer;
    // Stripped before the checks below, so "./" counts as empty and ".//x" as absolute, and both
    // give an empty result.
    if (rel.compare(0, 2, "./") == 0) rel.erase(0, 2);
    if (rel.empty() || rel[0] == '/') return std::string();
    std::string dir = instdir;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir == "/" ? "/" + rel : dir + "/" + rel;
}
