// Test helper: loads gorvant's installed table files once, with the output channels on a string.
#ifndef TESTS_GORVANT_INSTALLED_TABLES_H
#define TESTS_GORVANT_INSTALLED_TABLES_H

#include "gorvant/fortio.h"
#include "gorvant/tables.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Call at the start of a test; false (with a failure recorded) when the tables cannot be read.
inline bool load_installed_tables(std::ostringstream& out)
{
    set_channels(&out, nullptr);
    static bool loaded = false;
    if (loaded) return true;
    const std::string dir = std::string(VELDRIX_INSTDIR) + "/";
    std::string why;
    if (load_space_file(dir + "data_space.bin", spacetab, why) != TableLoad::ok ||
        load_wyckoff_file(dir + "data_wyckoff.bin", wyckofftab, why) != TableLoad::ok) {
        ADD_FAILURE() << "cannot load the installed tables in " << dir << ": " << why;
        return false;
    }
    loaded = true;
    return true;
}

#endif
