// What the import and export options dialogs show: the format line and stored choices as
// radio items.
#include "files/fileoptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FileOptions, FormatLine)
{
    char out[64];
    impgenlabel("CIF", out, sizeof out);
    EXPECT_STREQ(out, "Import CIF file");
    impgenlabel(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "Import  file");
    // A long name is cut to the buffer.
    char small[10];
    memset(small, 'z', sizeof small);
    impgenlabel("ICSD-RETRIEVE", small, 8);
    EXPECT_STREQ(small, "Import ");
    EXPECT_EQ(small[8], 'z');
}

TEST(FileOptions, StoredChoiceAsRadioItem)
{
    struct {
        int value, count, item;
        const char* note;
    } cases[] = {
        {0, 2, 0, "first item"},
        {1, 2, 1, "last item"},
        {2, 2, 1, "a stored symmetry source of 2 shows as the symbol item"},
        {7, 4, 3, "beyond the last item"},
        {-1, 4, 0, "negative"},
        {3, 0, 0, "no items"},
    };
    for (const auto& c : cases) EXPECT_EQ(optionindex(c.value, c.count), c.item) << c.note;
}
