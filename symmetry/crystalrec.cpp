// The crystal records and reflection lists: program-lifetime globals, zero at start.
#include "symmetry/crystalrec.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// Holds the two crystal records with their reflection lists and enlarges a list on request,
// changing its pointer and capacity only once the new block exists.
_symm symm[2];
_hkllist form[2];

bool hklroom(int rec, long n)
{
    if (rec < 0 || rec > 1) return false;
    _hkllist& l = form[rec];
    if (n <= l.room()) return true;
    if (n > INT_MAX) return false;
    // Asking a list of 1000 for 1001 gives 1500; asking for 5000 gives 5000.
    long cap = static_cast<long>(l.room()) + l.room() / 2;
    if (cap < n) cap = n;
    if (cap > INT_MAX) cap = INT_MAX;
    const size_t bytes = static_cast<size_t>(cap) * sizeof(_hklrec);
    _hklrec* block = static_cast<_hklrec*>(l.ext ? realloc(l.ext, bytes) : malloc(bytes));
    if (!block) return false;
    // Only the first move needs this copy; later, realloc carries the records over.
    if (!l.ext) memcpy(block, l.base, sizeof l.base);
    l.ext = block;
    l.extcap = static_cast<int>(cap);
    return true;
}
