// What the import and export options dialogs show that is not a stored value: the import
// dialog's format line, and a stored choice brought into the items of its radio box.
#ifndef VELDRIX_FILES_FILEOPTIONS_H
#define VELDRIX_FILES_FILEOPTIONS_H

#include <cstddef>

// "Import %s file" with the format's name.
void impgenlabel(const char* format, char* out, size_t size);

// A stored choice as an item of a radio box of count items: values beyond the last item show
// as the last one, negative ones as the first.
int optionindex(int value, int count);

#endif
