// CRC-32 over 32-bit words; no state, any thread. Nothing in this build calls it yet.
#include "system/u_crcst.h"
#include <array>

static const std::array<U32, 256> s_au32CrcTable = []
{
    std::array<U32, 256> t{};
    for (U32 i = 0; i < 256; ++i)
    {
        U32 c = i << 24;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        t[i] = c;
    }
    return t;
}();

U32 U_CRCST_u32Calc(U32 crc, const U32* p, int n)
{
    for (int i = 0; i < n; ++i)
    {
        U32 w = p[i];
        for (int k = 0; k < 4; ++k, w <<= 8)
            crc = s_au32CrcTable[((crc ^ w) >> 24) & 0xFF] ^ (crc << 8);
    }
    return crc;
}
