// Hexadecimal text of bytes; no state, any thread. Used by the SD card driver (the card's CID)
// and the link cipher.
#include "platform/u_hex.h"

void U_HEX_v2ASCII(const U8* in, U8* out, U32 n)
{
    static const char digits[] = "0123456789ABCDEF";
    for (U32 i = 0; i < n; ++i)
    {
        out[2 * i] = (U8)digits[in[i] >> 4];
        out[2 * i + 1] = (U8)digits[in[i] & 15];
    }
}

static U8 prvNibble(U8 c)
{
    if (c <= '9') return (U8)(c - '0');
    if (c >= 'a') c = (U8)(c - 32);
    return (U8)(c - 55);
}

void U_HEX_v2Hex(const U8* in, U8* out, U32 n)
{
    for (U32 i = 0; i < n; ++i)
        out[i] = (U8)((prvNibble(in[2 * i]) << 4) | (prvNibble(in[2 * i + 1]) & 15));
}
