// The kind of a message, which gives its box the error, warning or information icon.
#include "framework/msgkind.h"

#include <gtest/gtest.h>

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
        {"There are no atoms - no bond lengths or angles to list", "Message", MSG_NOTE, "nothing to do is no error"},
        {"", "", MSG_NOTE, "nothing at all"},
        {nullptr, nullptr, MSG_NOTE, "null texts"},
    };
    for (const Case& c : cases) EXPECT_EQ(messagekind(c.text, c.caption), c.kind) << c.note;
}
