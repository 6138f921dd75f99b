// Every page the program asks the help viewer for is in the help book, in the repository and in
// the install directory. The dialog keys are collected from the program's sources (every
// initvalidialog call, and the callers of a dialog that hands its key on), so a new dialog
// without its page fails here; the fixed pages are the ones the Help menus and windows send.
#include "framework/helppage.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Source {
    std::string file;   // relative to the repository
    std::string text;   // with comments blanked out
};

// A help key (or page) and where the program passes it.
struct Found {
    std::string name;
    std::string where;
};

// text with every comment turned into blanks (line breaks kept); string and character
// literals are left as they are.
std::string blankcomments(const std::string& text)
{
    std::string out = text;
    enum { CODE, LINE, BLOCK, STR, CHR } state = CODE;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case CODE:
            if (c == '/' && next == '/') state = LINE, out[i] = ' ';
            else if (c == '/' && next == '*') state = BLOCK, out[i] = ' ', out[++i] = ' ';
            else if (c == '"') state = STR;
            else if (c == '\'') state = CHR;
            break;
        case LINE:
            if (c == '\n') state = CODE;
            else out[i] = ' ';
            break;
        case BLOCK:
            if (c == '*' && next == '/') state = CODE, out[i] = ' ', out[++i] = ' ';
            else if (c != '\n') out[i] = ' ';
            break;
        case STR:
        case CHR:
            if (c == '\\') ++i;
            else if (c == (state == STR ? '"' : '\'')) state = CODE;
            break;
        }
    }
    return out;
}

// The program's sources: every folder whose code can open a dialog or ask for a page.
std::vector<Source> programsources()
{
    std::vector<Source> all;
    const char* const dirs[] = {"app", "framework", "symmetry", "structure", "files", "readers", "diffraction", "output"};
    const fs::path root = sourcePath("");
    for (const char* d : dirs) {
        for (const auto& e : fs::recursive_directory_iterator(root / d)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            all.push_back({fs::relative(e.path(), root).string(), blankcomments(readWholeFile(e.path().string()))});
        }
    }
    return all;
}

std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    const size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The arguments of the call whose '(' is at open, split at its own commas; empty when the
// call is not closed.
std::vector<std::string> callargs(const std::string& text, size_t open)
{
    std::vector<std::string> args;
    std::string cur;
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {   // a literal, copied whole
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            cur += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                args.push_back(trim(cur));
                return args;
            }
            --depth;
        }
        if (c == ',' && depth == 0) {
            args.push_back(trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    return {};
}

// The text of an argument that is a plain string literal ("X", wxT("X"), wxString("X")).
bool literal(const std::string& arg, std::string& text)
{
    static const std::regex lit(R"re(^(?:(?:wxT|_T|wxString|wxS)\s*\(\s*)?"([^"\\]*)"\s*\)?$)re");
    std::smatch m;
    if (!std::regex_match(arg, m, lit)) return false;
    text = m[1];
    return true;
}

bool identifier(const std::string& arg) { return std::regex_match(arg, std::regex(R"(^[A-Za-z_]\w*$)")); }

// The positions in text of the calls of name (not of longer names ending in it).
std::vector<size_t> calls(const std::string& text, const std::string& name)
{
    std::vector<size_t> at;
    for (size_t p = text.find(name + "("); p != std::string::npos; p = text.find(name + "(", p + 1)) {
        if (p > 0 && (isalnum(static_cast<unsigned char>(text[p - 1])) || text[p - 1] == '_')) continue;
        at.push_back(p + name.size());
    }
    return at;
}

// A function definition (at the start of a line, "Class::method(...)") that holds the text
// position pos: its class, method and parameters.
struct Definition {
    std::string cls, method;
    std::vector<std::string> params;
};

bool enclosingdefinition(const std::string& text, size_t pos, Definition& def)
{
    static const std::regex head(R"(^[A-Za-z_][\w:<>\*& ]*?\b(\w+)::(\w+)\s*\()");
    size_t lineend = text.rfind('\n', pos);
    while (lineend != std::string::npos && lineend > 0) {
        const size_t linestart = text.rfind('\n', lineend - 1);
        const size_t b = linestart == std::string::npos ? 0 : linestart + 1;
        const std::string line = text.substr(b, lineend - b);
        std::smatch m;
        if (std::regex_search(line, m, head)) {
            def.cls = m[1];
            def.method = m[2];
            def.params = callargs(text, b + m.position(0) + m.length(0) - 1);
            return true;
        }
        if (linestart == std::string::npos) break;
        lineend = linestart;
    }
    return false;
}

// The name a parameter declares ("const wxString& key" gives "key").
std::string paramname(const std::string& param)
{
    std::smatch m;
    const std::string p = trim(param.substr(0, param.find('=')));
    return std::regex_search(p, m, std::regex(R"((\w+)$)")) ? std::string(m[1]) : std::string();
}

// The keys handed to the dialog class cls's method at argument index, by every object of that
// class declared on a caller's stack ("Cls name;" then "name.method(...)").
void keysofcallers(const std::vector<Source>& all, const Definition& def, size_t index, std::vector<Found>& keys)
{
    const std::regex decl("\\b" + def.cls + R"(\s+(\w+)\s*[;({=])");
    for (const Source& s : all) {
        if (s.text.find(def.cls) == std::string::npos) continue;   // no declaration there (and std::regex is slow)
        for (auto it = std::sregex_iterator(s.text.begin(), s.text.end(), decl); it != std::sregex_iterator(); ++it) {
            const std::string var = (*it)[1];
            for (size_t open : calls(s.text, var + "." + def.method)) {
                const std::vector<std::string> args = callargs(s.text, open);
                std::string key;
                if (index < args.size() && literal(args[index], key)) keys.push_back({key, s.file});
                else ADD_FAILURE() << s.file << ": " << var << "." << def.method << " is given a key that is not a plain "
                                   << "text; this test cannot tell its help page";
            }
        }
    }
}

// Every key that reaches initvalidialog.
std::vector<Found> dialogkeys(const std::vector<Source>& all)
{
    std::vector<Found> keys;
    for (const Source& s : all) {
        for (size_t open : calls(s.text, "initvalidialog")) {
            const std::vector<std::string> args = callargs(s.text, open);
            if (args.size() != 4) continue;
            std::string key;
            if (literal(args[3], key)) {
                keys.push_back({key, s.file});
                continue;
            }
            if (!identifier(args[3])) continue;   // the declaration or definition itself
            // A dialog that takes its key from its caller: the keys are those of its callers.
            Definition def;
            size_t index = 0;
            bool found = enclosingdefinition(s.text, open, def);
            if (found) {
                found = false;
                for (size_t i = 0; i < def.params.size() && !found; ++i)
                    if (paramname(def.params[i]) == args[3]) index = i, found = true;
            }
            if (found) keysofcallers(all, def, index, keys);
            else ADD_FAILURE() << s.file << ": initvalidialog takes its key from '" << args[3]
                               << "', whose source this test cannot follow";
        }
    }
    return keys;
}

// The pages handed to ViewHelpFile as plain texts, and the fixed pages.
std::vector<Found> fixedpages(const std::vector<Source>& all)
{
    std::vector<Found> pages = {{HELP_INDEX, "HELP_INDEX"}, {HELP_CONTROL, "HELP_CONTROL"}, {HELP_MAININDEX, "HELP_MAININDEX"}};
    for (const Source& s : all)
        for (size_t open : calls(s.text, "ViewHelpFile")) {
            const std::vector<std::string> args = callargs(s.text, open);
            std::string page;
            if (!args.empty() && literal(args[0], page)) pages.push_back({page, s.file});
        }
    return pages;
}

bool isfile(const std::string& path) { return fs::is_regular_file(path); }

// The pages a book file lists: "Local" values of a contents or index file, or the [FILES]
// section of the project file.
std::set<std::string> listed(const std::string& file)
{
    std::set<std::string> pages;
    const std::string text = readWholeFile(sourcePath("data/html/" + file));
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".hhp") == 0) {
        bool files = false;
        size_t b = 0;
        while (b < text.size()) {
            size_t e = text.find('\n', b);
            if (e == std::string::npos) e = text.size();
            const std::string line = trim(text.substr(b, e - b));
            b = e + 1;
            if (!line.empty() && line[0] == '[') files = line == "[FILES]";
            else if (files && !line.empty()) pages.insert(line);
        }
        return pages;
    }
    static const std::regex local(R"re(<param\s+name="Local"\s+value="([^"]*)")re", std::regex::icase);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), local); it != std::sregex_iterator(); ++it)
        pages.insert((*it)[1]);
    return pages;
}

}  // namespace

TEST(HelpBook, ScanFindsTheKnownKeys)
{
    // The scan must see keys given directly and keys handed on to a dialog by its callers;
    // without them the test below would pass on an empty list.
    std::set<std::string> names;
    for (const Found& k : dialogkeys(programsources())) names.insert(k.name);
    for (const char* known : {"POWDER", "PRECESSION", "IMPLIST", "STR_OUTPUT_RASTER", "HIDD_PRINTGRAPH", "STR_SETTINGSFILES"})
        EXPECT_EQ(names.count(known), 1u) << known << " not found in the sources";
}

TEST(HelpBook, EveryDialogKeyHasItsPage)
{
    const std::vector<Source> all = programsources();
    std::vector<Found> dialogs = dialogkeys(all);
    for (Found& k : dialogs) k.name = helppagename(k.name.c_str());
    ASSERT_FALSE(dialogs.empty());
    std::vector<Found> wanted = dialogs;
    for (const Found& p : fixedpages(all)) wanted.push_back(p);

    const std::set<std::string> contents = listed("wxVeldrix.hhc");
    const std::set<std::string> project = listed("wxVeldrix.hhp");
    const std::set<std::string> index = listed("wxVeldrix.hhk");
    for (const Found& p : wanted) {
        EXPECT_TRUE(isfile(sourcePath("data/html/" + p.name))) << p.name << " (asked for by " << p.where << ") is not in data/html";
        EXPECT_TRUE(isfile(instPath("html/" + p.name))) << p.name << " (asked for by " << p.where << ") is not in the installed book";
        EXPECT_EQ(project.count(p.name), 1u) << p.name << " is not in the [FILES] of wxVeldrix.hhp";
        EXPECT_EQ(contents.count(p.name), 1u) << p.name << " is not in the contents wxVeldrix.hhc";
    }
    for (const Found& p : dialogs) EXPECT_EQ(index.count(p.name), 1u) << p.name << " is not in the index wxVeldrix.hhk";
}

TEST(HelpBook, BookListsAreWhole)
{
    // Every page of the book is in the project file, and every page that a list names exists.
    const std::set<std::string> project = listed("wxVeldrix.hhp");
    for (const auto& e : fs::directory_iterator(sourcePath("data/html"))) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".htm") {
            EXPECT_EQ(project.count(name), 1u) << name << " is not in wxVeldrix.hhp";
        }
    }
    for (const char* list : {"wxVeldrix.hhc", "wxVeldrix.hhk", "wxVeldrix.hhp"}) {
        const std::set<std::string> pages = listed(list);
        EXPECT_FALSE(pages.empty()) << list;
        for (const std::string& p : pages) EXPECT_TRUE(isfile(sourcePath("data/html/" + p))) << list << " names " << p;
    }
}
