// A test's own install directory: the scratch directory given, holding a copy of the installed
// scattering-factor table, which the powder and precession computations read from there.
#ifndef VELDRIX_TESTS_SUPPORT_SCATFACDIR_H
#define VELDRIX_TESTS_SUPPORT_SCATFACDIR_H

#include <string>

// Makes dir the install directory and copies SCATFAC.DAT into it; a fatal test failure when
// the installed table is empty or the copy is not written (call under ASSERT_NO_FATAL_FAILURE).
void scatfacinstdir(const std::string& dir);

#endif
