// How a space-group symbol is shown to the user: the engine's table writes the blanks of its
// Hermann-Mauguin labels as underscores ("P_n_m_a"), which the records keep (every reader
// takes both alike); fields, lists and lines on screen show blanks ("P n m a").
#ifndef VELDRIX_SYMMETRY_SYMBOLSHOW_H
#define VELDRIX_SYMMETRY_SYMBOLSHOW_H

#include <string>

// symbol with every '_' shown as a blank; empty for null.
std::string shownsymbol(const char* symbol);

#endif
