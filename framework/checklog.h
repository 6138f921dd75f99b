// The log line of a toolkit check that failed. Such a check (an assertion of the toolkit's
// debug code) is never shown to the user: its box offers to stop the program, which would end
// the session without the save question. The program writes this line to standard error
// instead and goes on.
#ifndef VELDRIX_FRAMEWORK_CHECKLOG_H
#define VELDRIX_FRAMEWORK_CHECKLOG_H

#include <string>

// "VELDRIX: toolkit check failed: <msg> (<cond>) at <file>:<line> in <func>", with the parts
// that are empty or null left out, cut to 1000 bytes and ended by a newline.
std::string checklogline(const char* file, int line, const char* func, const char* cond, const char* msg);

#endif
