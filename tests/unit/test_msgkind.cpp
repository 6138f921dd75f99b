// The kind of a message, which gives its box the error, warning or information icon.
#include "framework/msgkind.h"

#include <gtest/gtest.h>

// The caption is weighed along with the text. A caption that names a warning or begins with Error
// settles the kind, so "anything" under "Error - symmetry" is an error. Under "Message" the
// wording decides, and "not found" alone is not enough: "Space-group symbol not found" is an
// error, but "Unit-cell not found - Cartesian axes will be used" is a note because the import goes
// on. A text that itself begins with Error stays an error even when a default is used.
TEST(MessageKind, ErrorsUnderTheCommonCaptionAreErrors)
{
    struct Case { const char* text; const char* caption; MessageKind kind; const char* note; };
    const Case cases[] = {
        {"Limit reached for atoms: 5000", "Warning", MSG_WARNING, "the caption names a warning"},
        {"Printing - file open failed", "Error", MSG_ERROR, "the caption names an error"},
        {"anything", "Error - symmetry", MSG_ERROR, "a caption beginning with Error"},
        {"File open for write failed: /ro/doc.vlx - Permission denied", "Message", MSG_ERROR, "a failed save"},
        {"File read error in /d/doc.vlx, line 12: \"0.1x0\"", "Message", MSG_ERROR, "a damaged file"},
        {"Space-group symbol not found", "Message", MSG_ERROR, "not found"},
        {"Transformation matrix cannot be inverted", "Message", MSG_ERROR, "cannot"},
        {"Not a valid VELDRIX file", "Message", MSG_ERROR, "not valid"},
        {"The cell edge a must be above 0 - 0 is refused", "Error", MSG_ERROR, "a refused field"},
        {"Warning: space group does not match axis type", "Message", MSG_WARNING, "a text that is a warning"},
        {"The file gives no symmetry for the input structure - P1 is used", "Message", MSG_NOTE, "a note"},
        {"Unit-cell not found - Cartesian axes will be used", "Message", MSG_NOTE, "the import goes on"},
        {"Error reading cell - default cell will be used", "Message", MSG_ERROR, "an error that goes on"},
        {"There are no atoms - no bond lengths or angles to list", "Message", MSG_NOTE, "nothing to do is no error"},
        {"", "", MSG_NOTE, "nothing at all"},
        {nullptr, nullptr, MSG_NOTE, "null texts"},
    };
    // The last rows pass an empty and a null text and caption, so messagekind must accept both and
    // give MSG_NOTE. EXPECT_EQ lets the remaining rows run after a mismatch, and the note tells
    // which row failed.
    for (const Case& c : cases) EXPECT_EQ(messagekind(c.text, c.caption), c.kind) << c.note;
}

// Only the common caption "Message" or an empty one gives way to the caption of the kind; a
// specific one such as "Input Atom Data" is shown unchanged. A new error wording that messagekind
// does not recognise would therefore appear here as "Message".
TEST(MessageKind, OneCaptionForEachKind)
{
    struct Case { const char* text; const char* caption; const char* shown; const char* note; };
    const Case cases[] = {
        {"File open failed", "Message", "Error", "an error under the common caption"},
        {"Space-group assignment failed", "Message", "Error", "the same error as others captioned Error"},
        {"The operator lines of this structure do not form a group (some of its operations are missing)", "Message",
         "Error", "a text about lines that form no group"},
        {"The file's operator lines 1-4 form no space group (no type of the tables) - the space group of its symbol "
         "P 21/c is used", "Message", "Error", "the file's lines that form no group"},
        {"The frame is too small for the powder pattern: its text would be less than 4 dots high.", "Message",
         "Error", "the raster dialog's small frame"},
        {"Warning: space group does not match axis type", "Message", "Warning", "a warning"},
        {"Limit reached for atoms", "Warning", "Warning", "captioned as a warning"},
        {"Duplicate atoms (multiple occupancies?) are being consolidated", "Message", "Message", "a note"},
        {"Duplicate atoms (multiple occupancies?) are being consolidated", "", "Message", "no caption"},
        {"The cell edge a must be above 0", "Error", "Error", "an error stays one"},
        {"Anything", "Input Atom Data", "Input Atom Data", "a caption of its own stays"},
        {"The atoms are stored", "Reflection Data", "Reflection Data", "so does this one"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    for (const Case& c : cases) EXPECT_STREQ(messagecaption(c.text, c.caption), c.shown) << c.note;
    // These three words are the ones the table above expects for captions derived from a kind, so
    // changing one means changing those rows too.
    EXPECT_STREQ(msgcaption(MSG_NOTE), "Message");
    EXPECT_STREQ(msgcaption(MSG_WARNING), "Warning");
    EXPECT_STREQ(msgcaption(MSG_ERROR), "Error");
}
