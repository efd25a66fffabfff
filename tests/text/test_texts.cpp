// The generated text tables and the code page.
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include "graphics/u_unicode.h"
#include "system/language.h"
#include "graphics/texts.h"

namespace
{
TEST(TextTables, EveryTableHasEnglishIn8BitAndUtf16Forms)
{
    std::set<std::string> names;
    for (U32 t = 0; t < g_u32TextEntryCount; t++)
    {
        const TEXT_ENTRY& e = g_aTextEntries[t];
        SCOPED_TRACE(e.pcName);
        EXPECT_TRUE(names.insert(e.pcName).second);
        const char* const* pp = e.ppcText;
        // An assertion rather than an expectation, since the checks below read through these
        // pointers.
        for (U32 l = 0; l < TEXT_LANGUAGE_COUNT; l++)
            ASSERT_NE(pp[l], nullptr);
        const char* pc8 = pp[0];
        size_t n = std::strlen(pc8);
        for (U32 l = 1; l < 22; l++)
            EXPECT_STREQ(pp[l], pc8);
        for (U32 l = 22; l < TEXT_LANGUAGE_COUNT; l++)
        {
            // The wide form is big-endian UTF-16: "C" is the bytes 0, 'C'. The 8-bit code serves
            // as the low byte even for 0xB0, the degree sign. The length comes from the 8-bit text
            // because strlen would stop at the first high byte.
            for (size_t i = 0; i < n; i++)
            {
                EXPECT_EQ(pp[l][2 * i], 0);
                EXPECT_EQ(pp[l][2 * i + 1], pc8[i]);
            }
            EXPECT_EQ(pp[l][2 * n], 0);
            EXPECT_EQ(pp[l][2 * n + 1], 0);
        }
    }
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_STREQ(Degrees_C[0], "\xB0"
                               "C");
    EXPECT_STREQ(Start_Up_Options[5], "Start-Up Options");
}

TEST(TextTables, LanguageListsSelectTheirValues)
{
    // The lists hold the text tables themselves, so pointers are compared here, not characters.
    EXPECT_EQ(s_pLanguageListAll[0], English);
    EXPECT_EQ(s_pLanguageNumsAll[1], (U32)LANGUAGE_BULGARIAN);
    EXPECT_EQ(s_pLanguageListAll[LANGUAGE_LIST_ALL_COUNT - 1], Asian_Mode);
    EXPECT_EQ(s_pLanguageNumsAll[LANGUAGE_LIST_ALL_COUNT - 1], (U32)LANGUAGE_ENGLISH_UNICODE);
    EXPECT_EQ(s_pLanguageListAsian[LANGUAGE_LIST_ASIAN_COUNT - 1], International_Mode);
    EXPECT_EQ(s_pLanguageNumsAsian[0], (U32)LANGUAGE_ENGLISH_UNICODE);
    // The first 22 rows of the international list are the 22 8-bit languages, once each.
    std::set<U32> seen(s_pLanguageNumsAll, s_pLanguageNumsAll + 22);
    EXPECT_EQ(seen.size(), 22u);
    // With 22 different values and 21 as the largest, the set can only be 0 to 21 without a gap.
    EXPECT_EQ(*seen.rbegin(), (U32)LANGUAGE_TURKISH);
}

TEST(CodePage, TableRowsAreUniqueAndRoundTrip)
{
    std::set<U16> uni;
    for (U32 r = 0; r < Unicode_Table_Hex_Count; r++)
    {
        const UNICODE_TABLE_ROW& row = Unicode_Table_Hex[r];
        EXPECT_TRUE(uni.insert(row.u16Unicode).second) << row.u16Unicode;
        for (int s = 0; s < 2; s++)
        {
            // A row has one code for each of the two font sets, and 0 means the character is not
            // in that set. As the Unicode values are unique, two rows sharing a code within a set
            // would fail here too.
            if (row.au8Code[s] != 0)
            {
                EXPECT_EQ(U_UNICODE_u16FromCode(row.au8Code[s], s), row.u16Unicode);
            }
        }
    }
}

TEST(CodePage, ConversionsFollowTheLanguagesFontSet)
{
    UCHAR16 au[8];
    char ac[8];
    // Russian uses the second set: 0xC0 is Cyrillic A; a code without character gives '.'.
    char acRu[] = "\xC0\x86z";
    U_UNICODE_vFromJQ(au, acRu, 8, LANGUAGE_RUSSIAN);
    EXPECT_EQ(au[0], 0x0410);
    EXPECT_EQ(au[1], 0x002E);
    EXPECT_EQ(au[2], 'z');
    EXPECT_EQ(au[3], 0);
    // English: ISO 8859-1; the output keeps nMaxLen - 1 units.
    char acEn[] = "\xE9t\xE9";
    // A length of 3 leaves room for two units and the terminator, so the second 0xE9 is dropped.
    U_UNICODE_vFromJQ(au, acEn, 3, LANGUAGE_ENGLISH);
    EXPECT_EQ(au[0], 0x00E9);
    EXPECT_EQ(au[2], 0);
    // Wide-text languages have no 8-bit code.
    U_UNICODE_vFromJQ(au, acEn, 8, LANGUAGE_JAPANESE);
    EXPECT_EQ(au[0], 0);

    // 0x4E2D has no code in the Bulgarian set and is left out, while the characters around it are
    // kept.
    UCHAR16 auIn[] = {0x0416, 0x4E2D, 'b', 0};
    U_UNICODE_vToJQ(ac, auIn, 8, LANGUAGE_BULGARIAN);
    EXPECT_STREQ(ac, "\xC6"
                     "b");
    UCHAR16 auNone[] = {0x4E2D, 0x0416, 0};
    // Neither character has a code in the English set; with nothing left to return, the result is
    // the error text.
    U_UNICODE_vToJQ(ac, auNone, 8, LANGUAGE_ENGLISH);
    EXPECT_STREQ(ac, "U-ERR");
    // The 'b' converted above, so here it is the language number 27 that brings the error text.
    U_UNICODE_vToJQ(ac, auIn, 8, 27);
    EXPECT_STREQ(ac, "U-ERR");
    // The error text never runs past a small buffer.
    char acSmall[4] = {'x', 'x', 'x', 'x'};
    // The buffer is one longer than the length passed: two characters and the terminator fit, and
    // the last 'x' shows that nothing was written beyond them.
    U_UNICODE_vToJQ(acSmall, auNone, 3, LANGUAGE_ENGLISH);
    EXPECT_STREQ(acSmall, "U-");
    EXPECT_EQ(acSmall[3], 'x');
}
} // namespace
