// The symmetry search of gorvant. Not built yet: the run ends after the separator line.
#include "search.h"

int find_symmetry(Deck& deck, SearchResult& result)
{
    (void)deck;
    result = SearchResult{};
    return 0;
}
