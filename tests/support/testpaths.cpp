// Paths and small file helpers for the tests.
#include "testpaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <unistd.h>

std::string sourcePath(const std::string& rel) { return std::string(VELDRIX_SOURCE_DIR) + "/" + rel; }

std::string instPath(const std::string& rel) { return std::string(VELDRIX_INSTDIR) + "/" + rel; }

std::string scratchDir()
{
    // mkdtemp writes the name it chose over the X's, so this must be a writable array, not a
    // literal.
    char tmpl[] = "/tmp/veldrix-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    return d ? std::string(d) : std::string("/tmp");
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeWholeFile(const std::string& path, const std::string& text)
{
    // An old file is replaced; a missing parent folder is not made and gives false.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::vector<std::string> othernames(const std::string& folder, const std::vector<std::string>& known)
{
    std::vector<std::string> n;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && std::find(known.begin(), known.end(), name) == known.end())
                n.push_back(name);
        }
        closedir(d);
    }
    // readdir promises no order, so sorting lets tests compare the list directly. A folder that
    // cannot be opened gives an empty list.
    std::sort(n.begin(), n.end());
    return n;
}
