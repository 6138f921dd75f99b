// The setting keyword lines of gorvant's deck (axes, cell, origin): which settings they make current.
#ifndef GORVANT_KEYWORDS_H
#define GORVANT_KEYWORDS_H

#include <string>

// Applies one keyword line (at most 80 columns, not blank, not "done"): makes the chosen settings current
// and writes its message; a line that cannot be used stops the run through gorvantbomb.
void apply_setting_keyword(const std::string& line);

#endif
