// Space-group symbols as they are shown (see symbolshow.h).
#include "symmetry/symbolshow.h"

std::string shownsymbol(const char* symbol)
{
    std::string s = symbol ? symbol : "";
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}
