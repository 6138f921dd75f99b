// Shared frame of the structure-reader tests: a fresh program state, a scratch file imported
// as the command line does (path recorded, file open, no dialogs), and short accessors.
#ifndef VELDRIX_TESTS_UNIT_READERS_FIXTURE_H
#define VELDRIX_TESTS_UNIT_READERS_FIXTURE_H

#include "files/importback.h"
#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/progconst.h"   // geninit, initprog
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// A program state as after start-up, with the scripted ui installed and no imported
// symmetry or atom types.
inline void freshstate(ScriptedUi& sui)
{
    setUi(&sui);
    geninit();
    initprog();
    wxgen.impsymsrc = 0;
    wxgen.imptypesrc = 0;
}

// Opens path for import as the command line does: path recorded, file open.
inline void openimport(const std::string& path)
{
    copystr(wxgen.imppath, path.c_str());
    limpfile = fopen(path.c_str(), "r");
}

// The frame for tests that call one reader directly on a scratch file (no switchimport, no
// reset of the records between imports).
class DirectReaderTest : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;

    void SetUp() override
    {
        freshstate(sui);
        dir = scratchDir();
    }
    void TearDown() override { setUi(nullptr); }

    // Writes text to the scratch file name, opens it and runs reader with the file open.
    int importwith(int (*reader)(int), const std::string& text, const char* name)
    {
        const std::string path = dir + "/" + name;
        writeWholeFile(path, text);
        openimport(path);
        return reader(1);
    }
};

class ReaderTest : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;

    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initprog();
        deleteinp();
        bc.irec = 0;
        wxgen.impsymsrc = 0;
        wxgen.imptypesrc = 0;
        dir = scratchDir();
    }
    void TearDown() override
    {
        if (limpfile) fclose(limpfile);
        limpfile = nullptr;
        deleteinp();
        setUi(nullptr);
    }

    // Imports path with format n as the command line does; the reader's result.
    int importpath(int n, const std::string& path)
    {
        sui.events.clear();   // the scripted answers stay queued
        deleteinp();
        bc.irec = 0;
        openimport(path);
        return switchimport(n, true);
    }
    // Writes text to a scratch file and imports it.
    int import(int n, const std::string& text, const char* name = "in.txt")
    {
        const std::string path = dir + "/" + name;
        writeWholeFile(path, text);
        return importpath(n, path);
    }
    // A fixture file under tests/data/import.
    int importdata(int n, const std::string& rel) { return importpath(n, sourcePath("tests/data/import/" + rel)); }

    static const _atrec& atom(int i) { return inat[0][i]; }
    static double angle(int k) { return symm[0].cell[3 + k] / wxgen.degrad; }
    bool asked(const std::string& prefix) const
    {
        for (const auto& e : sui.events)
            if (e.kind == "ask" && e.text.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

#endif
