// Paths that tests need: the source tree, the install directory, a scratch directory.
#ifndef VELDRIX_TESTS_SUPPORT_TESTPATHS_H
#define VELDRIX_TESTS_SUPPORT_TESTPATHS_H

#include <string>
#include <vector>

std::string sourcePath(const std::string& rel);   // file in the repository
std::string instPath(const std::string& rel);     // file in the install directory
std::string scratchDir();                          // fresh temporary directory for this test
std::string readWholeFile(const std::string& path);
bool writeWholeFile(const std::string& path, const std::string& text);
// The names in folder but the given ones, sorted.
std::vector<std::string> othernames(const std::string& folder, const std::vector<std::string>& known);

#endif
