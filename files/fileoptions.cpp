// The format line of the import options dialog and the stored choices shown as radio items.
#include "files/fileoptions.h"

#include "framework/bounded.h"
#include "framework/progconst.h"   // impexttab
#include "framework/wxgen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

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

const char* const IMPEXT_REFUSAL =
    "A file extension is a dot and up to three letters or digits, such as .cif - a path or other characters cannot "
    "be one.";

bool impextension(const char* typed, char* out, size_t size)
{
    if (!out || size == 0) return false;
    const char* t = typed ? typed : "";
    const bool dot = t[0] == '.';
    const char* body = dot ? t + 1 : t;
    // What follows the dot is the extension proper: at most three of its characters are kept
    // (the field takes four), and each must be a letter or a digit.
    const size_t n = strnlen(body, 8);
    if (dot && n > 3) return false;
    const size_t keep = n < 3 ? n : 3;
    for (size_t k = 0; k < n; ++k)
        if (!isalnum(static_cast<unsigned char>(body[k]))) return false;
    char e[5] = ".";
    memcpy(e + 1, body, keep);
    e[keep + 1] = '\0';
    copystr(out, size, e);
    return true;
}

const char* impfilterext(int n)
{
    if (n < 0 || n >= NIMPFMT) return "";
    char check[5];
    const char* e = impextension(wxgen.impext[n], check, sizeof check) ? wxgen.impext[n] : impexttab[n];
    return e[0] == '.' ? e + 1 : e;
}
