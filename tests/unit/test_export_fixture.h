// Structures built in code for the export tests, a seam that keeps the last file request and
// options shown, and running a writer into a scratch file.
#ifndef VELDRIX_TESTS_UNIT_EXPORT_FIXTURE_H
#define VELDRIX_TESTS_UNIT_EXPORT_FIXTURE_H

#include "test_structure_fixture.h"

#include "files/exportframe.h"
#include "files/writers.h"
#include "tests/support/testpaths.h"

#include <dirent.h>

#include <sstream>
#include <vector>

// The scripted seam, also keeping what the dialogs were shown.
class RecordingUi : public ScriptedUi {
public:
    std::string title, name, ext, filter;
    bool save = false;
    UiExportOptions lastopts;   // its support text is kept in support
    std::string support;
    int exportCalls = 0;

    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override
    {
        title = req.title;
        name = req.name;
        ext = req.ext;
        filter = req.filter;
        save = req.save;
        return ScriptedUi::chooseFile(req, path, size);
    }
    int exportOptions(UiExportOptions& opt) override
    {
        lastopts = opt;
        support = opt.support;
        ++exportCalls;
        return ScriptedUi::exportOptions(opt);
    }
};

class ExportTest : public StructureTest {
protected:
    RecordingUi rui;
    std::string dir;

    void SetUp() override
    {
        StructureTest::SetUp();
        setUi(&rui);
        dir = scratchDir();
    }
    void TearDown() override
    {
        for (const auto& n : files()) unlink((dir + "/" + n).c_str());
        rmdir(dir.c_str());
        StructureTest::TearDown();
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Names in the scratch directory.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    // Runs writer on the current structure with out.NAME chosen in the file dialog and
    // returns the file's lines (none when nothing was written).
    std::vector<std::string> run(void (*writer)(), const std::string& name = "out.txt")
    {
        const std::string p = path(name);
        unlink(p.c_str());
        rui.files.push_back(p);
        writer();
        std::vector<std::string> lines;
        std::istringstream in(readWholeFile(p));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    // A structure in the space group hm (record 0) with cell angles in degrees.
    static void structure(const char* hm, double a, double b, double c, double al, double be, double ga)
    {
        setcell(0, a, b, c, al, be, ga);
        ASSERT_TRUE(setgroup(0, hm)) << hm;
    }

    // An occupant appended to the site.
    static void addoccupant(_atrec& at, const char* label, const char* elem, double sof)
    {
        _subat& s = at.sub[at.nsub++];
        copystr(s.label, label);
        copystr(s.elem, elem);
        s.sof = sof;
    }

    static void setiso(_atrec& at, int form, double v)
    {
        at.itf = form;
        at.tiso = v;
    }

    static void setaniso(_atrec& at, int form, std::initializer_list<double> v)
    {
        at.itf = form;
        int i = 0;
        for (double x : v) at.taniso[i++] = x;
    }
};

// Lines of a file that start with prefix.
inline std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

#endif
