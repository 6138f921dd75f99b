// Names of the help link.
#include "framework/helppage.h"

#include <cctype>

const char* const HELP_INDEX = "index.htm";
const char* const HELP_CONTROL = "control.htm";
const char* const HELP_MAININDEX = "main_index.htm";

std::string helppagename(const char* key)
{
    std::string page = key ? key : "";
    const std::string::size_type at = page.find("STR_");
    if (at != std::string::npos) page.replace(at, 4, "HIDD_");
    page += ".HTM";
    for (char& c : page) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return page;
}

std::string helprequesttext(const std::string& page) { return page.substr(0, 255); }

std::string helpservice(const char* appname) { return std::string("/tmp/") + (appname ? appname : "") + "-helpview"; }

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
    if (rel.compare(0, 2, "./") == 0) rel.erase(0, 2);
    if (rel.empty() || rel[0] == '/') return std::string();
    std::string dir = instdir;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir == "/" ? "/" + rel : dir + "/" + rel;
}
