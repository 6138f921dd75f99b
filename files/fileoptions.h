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

// The text typed into the import options' "File extension" field as the format's stored
// extension (a dot and at most three letters or digits, 5 bytes with the terminator): a text
// that begins with a dot is taken as it is; one without its dot keeps its first three
// characters behind one ("cif" gives ".cif", "shel" ".she"); an empty one gives ".". A text
// with any other character (a path such as "../x" or "/tmp") names no extension: false, out
// untouched; the field says IMPEXT_REFUSAL and keeps the stored extension.
bool impextension(const char* typed, char* out, size_t size);
extern const char* const IMPEXT_REFUSAL;

// The extension the file chooser of format n filters on, without its dot: the stored one,
// or the format's built-in one when the stored text is no extension (an older settings file
// may hold one); empty beyond the formats.
const char* impfilterext(int n);

#endif
