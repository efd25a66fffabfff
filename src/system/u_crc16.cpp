// CRC-16 (XMODEM form); no state, any thread. Used by the XMODEM transfers.
#include "system/u_crc16.h"
#include <array>

// Entry i is what byte i leaves behind after eight shifts out of the register; entry 1 is 0x1021.
static const std::array<U16, 256> s_CRCTab = []
{
    std::array<U16, 256> t{};
    for (U32 i = 0; i < 256; ++i)
    {
        U32 c = i << 8;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
        t[i] = (U16)c;
    }
    return t;
}();

U16 U_CRC16_u16CrcByte(U8 b, U16 crc)
{
    // The byte leaving at the top picks the entry, and the cast cuts it off the shifted value.
    return (U16)(((U32)crc << 8 | b) ^ s_CRCTab[crc >> 8]);
}

void U_CRC16_vCrc16(U16* crc, const U8* p, U16 n, BOOLEAN bInit)
{
    // Without bInit the register carries on, so a message can come in pieces.
    if (bInit) *crc = 0;
    for (U16 i = 0; i < n; ++i)
        *crc = U_CRC16_u16CrcByte(p[i], *crc);
}

void U_CRC16_vCrcU16HighLow(U16* crc, const U16* w, BOOLEAN bInit)
{
    if (bInit) *crc = 0;
    *crc = U_CRC16_u16CrcByte((U8)(*w >> 8), *crc);
    *crc = U_CRC16_u16CrcByte((U8)*w, *crc);
}
