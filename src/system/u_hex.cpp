/*
 * Converts bytes to upper-case hexadecimal text and back, two characters to a byte, keeping no
 * state between calls.
 */
#include "system/u_hex.h"
#include <cctype>

void U_HEX_v2ASCII(const U8* u8Input, U8* u8Output, U32 u32Count)
{
    static const char s_acDigits[] = "0123456789ABCDEF";
    for (U32 i = 0; i < u32Count; ++i)
    {
        u8Output[2 * i] = (U8)s_acDigits[u8Input[i] >> 4];
        u8Output[2 * i + 1] = (U8)s_acDigits[u8Input[i] & 0xF];
    }
}

static U8 prvNibble(U8 c)
{
    // For 'a', toupper gives 'A', 65, and 65 - 55 is 10.
    return c <= '9' ? (U8)(c - '0') : (U8)(toupper(c) - 55);
}

void U_HEX_v2Hex(const U8* pInput, U8* pOutput, U32 u32Count)
{
    for (U32 i = 0; i < u32Count; ++i)
        pOutput[i] = (U8)((prvNibble(pInput[2 * i]) << 4) | (prvNibble(pInput[2 * i + 1]) & 0xF));
}
