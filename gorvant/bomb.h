// The stop path of gorvant: every orderly stop after an error goes through bomb.
#ifndef GORVANT_BOMB_H
#define GORVANT_BOMB_H

#include <string>

// Thrown by bomb once its two lines are written; the entry point catches it and ends with exit status 0.
// Unwinding (instead of exiting on the spot) closes the log with what it holds so far.
struct GorvantStop {};

// Writes "This program has bombed." and "exit" to standard output and stops the run.
[[noreturn]] void bomb();

// Reports a keyword line that cannot be used ("Error in gorvant: Invalid input:" and the line), then bomb.
[[noreturn]] void gorvantbomb(const std::string& line);

#endif
