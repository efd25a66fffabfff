// Conversion between host-order UTF-16 and the 8-bit code of the system's fonts. The 8-bit
// code has two forms, one per 8-bit font set: FONT_SET_1 is ISO 8859-1; FONT_SET_2 keeps
// ASCII and the degree and a few other signs, holds the Croatian letters at 0x80-0x85 and
// 0x8A/0x8E/0x9A/0x9E and the Cyrillic alphabet at 0xA8, 0xB8 and 0xC0-0xFF.
#pragma once
#include "lsvc/l_types.h"

// The 27 languages and the font set of each; the language service (system) keeps the
// current one.
enum LANGUAGE
{
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_DANISH,
    LANGUAGE_DUTCH,
    LANGUAGE_FINNISH,
    LANGUAGE_FRENCH,
    LANGUAGE_GERMAN,
    LANGUAGE_GREEK,
    LANGUAGE_HUNGARIAN,
    LANGUAGE_ITALIAN,
    LANGUAGE_NORWEGIAN,
    LANGUAGE_POLISH,
    LANGUAGE_PORTUGUESE,
    LANGUAGE_SPANISH,
    LANGUAGE_SWEDISH,
    LANGUAGE_CZECH,
    LANGUAGE_CROATIAN,
    LANGUAGE_RUSSIAN,
    LANGUAGE_BULGARIAN,
    LANGUAGE_ESTONIAN,
    LANGUAGE_LATVIAN,
    LANGUAGE_LITHUANIAN,
    LANGUAGE_TURKISH,
    LANGUAGE_JAPANESE,
    LANGUAGE_KOREAN,
    LANGUAGE_CHINESE_SIMPLIFIED,
    LANGUAGE_CHINESE_TRADITIONAL,
    LANGUAGE_ENGLISH_UNICODE,
    LANGUAGE_COUNT
};
static_assert(LANGUAGE_COUNT == 27, "language table");

// Font set of each language: 0 and 1 are the two 8-bit codes, 2 and 3 the wide-text sets.
enum FONT_SET
{
    FONT_SET_1 = 0,
    FONT_SET_2,
    FONT_SET_3,
    FONT_SET_4
};
extern const FONT_SET g_eFontSet[LANGUAGE_COUNT];

typedef U16 UCHAR16;

struct UNICODE_TABLE_ROW
{
    U16 u16Unicode;
    U8 au8Code[2]; // code in FONT_SET_1, FONT_SET_2; 0 = none in that set
};
extern const UNICODE_TABLE_ROW* const Unicode_Table_Hex;
extern const U32 Unicode_Table_Hex_Count;

// Unicode value of an 8-bit code in a font set (0 or 1); 0 for a code with no character.
U16 U_UNICODE_u16FromCode(U8 u8Code, int nFontSet);

// 8-bit font-code string to host-order UTF-16: at most nMaxLen - 1 units and a 0 unit; a
// code without a character becomes '.'. Empty output for a language above 26 or of a
// wide-text font set, an empty source or nMaxLen below 2.
void U_UNICODE_vFromJQ(UCHAR16* uStr, char* jqStr, int nMaxLen, U32 u32Language);
// Host-order UTF-16 to the 8-bit code: at most nMaxLen - 1 bytes and a 0 byte; characters
// without a code are dropped. "U-ERR" (6 bytes, cut to nMaxLen) when nothing was written or
// a guard fails.
void U_UNICODE_vToJQ(char* jqStr, UCHAR16* uStr, int nMaxLen, U32 u32Language);
