// gorvant's run: environment, table files, log, the deck and its echo, the setting keywords, then the search.
#ifndef GORVANT_DRIVER_H
#define GORVANT_DRIVER_H

#include <istream>
#include <string>

// The whole run with the deck on `in`; returns the exit status, 0 after every orderly end, errors included.
int gorvant_main(int argc, char** argv, std::istream& in);

// |x| < eps.
bool iszero(double x, double eps);
// The first n characters of s (at most its length) that are a to z become upper case.
void uppercase(std::string& s, int n);

#endif
