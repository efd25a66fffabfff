// The code-page table and the two conversions.
#include "graphics/u_unicode.h"
#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Builds a table of characters with their codes in two 8-bit font sets, and from it a reverse
// index, both at compile time. Code to Unicode is one lookup in the index; the other direction
// scans the table for each character. Both string conversions first turn the language into a set
// index, where -1 stands for a wide-text set or an unknown language.
struct Extra
{
    U16 u16Unicode;
    U8 u8Code;
};
// Characters of the second 8-bit set outside ASCII (first set: ISO 8859-1 throughout).
constexpr Extra s_aSet2Latin[] = {{0x00A0, 0xA0}, {0x00A9, 0xA9}, {0x00AB, 0xAB}, {0x00B0, 0xB0},
                                  {0x00B1, 0xB1}, {0x00B5, 0xB5}, {0x00BB, 0xBB}};
constexpr Extra s_aSet2Other[] = {{0x010C, 0x80}, {0x010D, 0x81}, {0x0106, 0x82}, {0x0107, 0x83},
                                  {0x0110, 0x84}, {0x0111, 0x85}, {0x0160, 0x8A}, {0x0161, 0x9A},
                                  {0x017D, 0x8E}, {0x017E, 0x9E}, {0x0401, 0xA8}, {0x0451, 0xB8}};
// Must equal the number of rows s_buildTable writes: 95 + 96 + 12 + 64 = 267. Too small a value
// fails to compile; too large a one leaves zero rows at the end.
constexpr U32 s_u32Rows = 95 + 96 + std::size(s_aSet2Other) + 64;

constexpr std::array<UNICODE_TABLE_ROW, s_u32Rows> s_buildTable()
{
    std::array<UNICODE_TABLE_ROW, s_u32Rows> t{};
    U32 n = 0;
    for (U16 c = 0x20; c < 0x7F; c++)
        t[n++] = {c, {static_cast<U8>(c), static_cast<U8>(c)}};
    for (U16 c = 0xA0; c <= 0xFF; c++)
    {
        U8 u8Set2 = 0;
        for (const Extra& e : s_aSet2Latin)
            if (e.u16Unicode == c) u8Set2 = e.u8Code;
        t[n++] = {c, {static_cast<U8>(c), u8Set2}};
    }
    for (const Extra& e : s_aSet2Other)
        t[n++] = {e.u16Unicode, {0, e.u8Code}};
    // Maps 0x0410 to 0x044F onto 0xC0 to 0xFF in order: c = 32 pairs 0x0430 with 0xE0.
    for (U16 c = 0; c < 64; c++)
        t[n++] = {static_cast<U16>(0x0410 + c), {0, static_cast<U8>(0xC0 + c)}};
    return t;
}
constexpr std::array<UNICODE_TABLE_ROW, s_u32Rows> s_table = s_buildTable();

// Reverse index per set, built once from the table: code -> Unicode.
struct CodeIndex
{
    std::array<std::array<U16, 256>, 2> a{};
    constexpr CodeIndex()
    {
        // Codes that no row uses, such as 0x7F, keep the value 0, which readers take as no
        // character.
        for (int s = 0; s < 2; s++)
            for (U32 r = s_u32Rows; r-- > 0;) // the first row with a code wins
                if (s_table[r].au8Code[s] != 0) a[s][s_table[r].au8Code[s]] = s_table[r].u16Unicode;
    }
};
constexpr CodeIndex s_index;

// Index 0 or 1 of an 8-bit font set for a language, or -1.
int s_nSetOf(U32 u32Language)
{
    if (u32Language >= LANGUAGE_COUNT) return -1;
    FONT_SET e = g_eFontSet[u32Language];
    return e == FONT_SET_1 ? 0 : e == FONT_SET_2 ? 1 : -1;
}
} // namespace

// Indexed by LANGUAGE, so the order must follow that enum; an entry missing at the end would
// silently become FONT_SET_1, whose value is 0.
const FONT_SET g_eFontSet[LANGUAGE_COUNT] = {
    FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, // 0-6
    FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, FONT_SET_1, // 7-13
    FONT_SET_1, FONT_SET_2, FONT_SET_2, FONT_SET_2, FONT_SET_1, FONT_SET_1, FONT_SET_1, // 14-20
    FONT_SET_1, FONT_SET_3, FONT_SET_4, FONT_SET_4, FONT_SET_4, FONT_SET_4,             // 21-26
};

const UNICODE_TABLE_ROW* const Unicode_Table_Hex = s_table.data();
const U32 Unicode_Table_Hex_Count = s_u32Rows;

U16 U_UNICODE_u16FromCode(U8 u8Code, int nFontSet)
{
    return s_index.a[nFontSet == 1 ? 1 : 0][u8Code];
}

void U_UNICODE_vFromJQ(UCHAR16* uStr, char* jqStr, int nMaxLen, U32 u32Language)
{
    int nSet = s_nSetOf(u32Language);
    if (uStr == nullptr || nMaxLen < 1) return;
    int n = 0;
    if (nSet >= 0 && jqStr != nullptr && nMaxLen >= 2)
        for (; jqStr[n] != 0 && n < nMaxLen - 1; n++)
        {
            // The cast matters where char is signed: a code such as 0xB0 would otherwise be a
            // negative index.
            U16 u = s_index.a[nSet][static_cast<U8>(jqStr[n])];
            uStr[n] = u != 0 ? u : 0x002E;
        }
    // After a failed guard n is still 0, so this makes the output empty.
    uStr[n] = 0;
}

void U_UNICODE_vToJQ(char* jqStr, UCHAR16* uStr, int nMaxLen, U32 u32Language)
{
    static const char s_acError[] = "U-ERR";
    int nSet = s_nSetOf(u32Language);
    int n = 0;
    if (jqStr == nullptr) return;
    // n advances only when a code is found, so dropped characters use no room in the output.
    if (nSet >= 0 && uStr != nullptr && nMaxLen >= 2)
        for (const UCHAR16* p = uStr; *p != 0 && n < nMaxLen - 1; p++)
            for (const UNICODE_TABLE_ROW& r : s_table)
                if (r.u16Unicode == *p && r.au8Code[nSet] != 0)
                {
                    jqStr[n++] = static_cast<char>(r.au8Code[nSet]);
                    break;
                }
    if (n > 0)
        jqStr[n] = 0;
    else if (nMaxLen > 0) // the error text, cut to the caller's buffer
    {
        // With nMaxLen 3 this copies "U-" and adds the 0 byte. An empty source string also ends
        // here.
        size_t uLen = std::min(sizeof s_acError, static_cast<size_t>(nMaxLen));
        std::memcpy(jqStr, s_acError, uLen - 1);
        jqStr[uLen - 1] = 0;
    }
}
