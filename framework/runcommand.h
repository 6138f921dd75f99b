// One command of the program run so that running out of memory ends the command, not the
// program: the windows' command dispatch and vxprobe run every command through it.
#ifndef VELDRIX_FRAMEWORK_RUNCOMMAND_H
#define VELDRIX_FRAMEWORK_RUNCOMMAND_H

#include <functional>
#include <string>

// Runs command. When an allocation inside it fails (std::bad_alloc, or std::length_error of
// an array asked to grow past what it can hold), the command ends there and the message of
// toolargemessage(what) is shown (caption "Message"). True when the command ran to its end;
// any other exception goes on to the caller.
bool runcommand(const char* what, const std::function<void()>& command);
// The same, with the name asked for only when the message needs it.
bool runcommand(const std::function<std::string()>& what, const std::function<void()>& command);

// "Not enough memory for WHAT - the structure or the settings ask for more than the computer
// has", what being the command's name (without menu mnemonics and dots); a command with no
// name is "this command".
std::string toolargemessage(const char* what);

#endif
