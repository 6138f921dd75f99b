// The format line of the import options dialog and the stored choices shown as radio items.
#include "files/fileoptions.h"

#include <cstdio>

void impgenlabel(const char* format, char* out, size_t size)
{
    if (!out || size == 0) return;
    snprintf(out, size, "Import %s file", format ? format : "");
}

int optionindex(int value, int count)
{
    if (count < 1 || value < 0) return 0;
    return value >= count ? count - 1 : value;
}
