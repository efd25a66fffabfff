// Word wrap of dialog texts by pixel width, on the real 8-bit fonts.
#include "graphics/g_fonts.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "ui/u_dialog.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// Wraps short texts into a table of lines and checks how many lines result and which characters
// they hold. Most limits are the measured width of a sample in the same font, so the tests do not
// depend on its exact pixel widths. A line is a start pointer and a count, which Line turns into a
// string.
const FONT_DEF* Font()
{
    return myriad_pro_bold_size17_font_def_ptr;
}
U16 W(const char* s)
{
    return (U16)G_STRING_u32GetWidth(Font(), reinterpret_cast<const BYTE*>(s));
}
std::string Line(const LINEOFTEXT& l)
{
    return std::string(l.pcStartOfText, l.u8NumberOfCharsInLine);
}

TEST(DialogWrap, WordsBreakAtTheLimitAndTheNextLineSkipsTheSpace)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    ASSERT_EQ(U_DIALOG_u16ExtractTextIntoLines("abc def", lines, Font(), W("abc d"), FALSE), 2);
    EXPECT_EQ(Line(lines[0]), "abc");
    EXPECT_EQ(Line(lines[1]), "def");
    EXPECT_EQ(lines[0].u16WidthOfLine, W("abc") - 1);
    EXPECT_FALSE(lines[1].bIndent);
    ASSERT_EQ(U_DIALOG_u16ExtractTextIntoLines("abc def", lines, Font(), W("abc d"), TRUE), 2);
    EXPECT_TRUE(lines[1].bIndent);
}

TEST(DialogWrap, AWordWiderThanTheLineIsCutOneCharacterShortOfWhatFits)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    // Five letters would fit, but the cut keeps one back: ten letters come out as 4, 4 and 2.
    ASSERT_EQ(U_DIALOG_u16ExtractTextIntoLines("mmmmmmmmmm", lines, Font(), W("mmmmm"), FALSE), 3);
    EXPECT_EQ(Line(lines[0]), "mmmm");
    EXPECT_EQ(Line(lines[1]), "mmmm");
    EXPECT_EQ(Line(lines[2]), "mm");
}

TEST(DialogWrap, BackslashNBreaksTheLineAndIsNotShown)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    // The text holds a backslash and an n, not a newline character; the blank after it stays.
    ASSERT_EQ(U_DIALOG_u16ExtractTextIntoLines("one\\n two", lines, Font(), 400, FALSE), 2);
    EXPECT_EQ(Line(lines[0]), "one");
    EXPECT_EQ(Line(lines[1]), " two");
}

TEST(DialogWrap, AtMostTwentyLines)
{
    std::string text;
    for (int i = 0; i < 21; ++i)
        text += "word ";
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    // One word fits per line, so 21 words would need 21 lines; the count stops at 20.
    EXPECT_EQ(U_DIALOG_u16ExtractTextIntoLines(text.c_str(), lines, Font(), W("word"), FALSE), 20);
    EXPECT_EQ(U_DIALOG_u16ExtractTextIntoLines("", lines, Font(), 100, FALSE), 0);
}
} // namespace
