// CRC-32 of polynomial 0x04C11DB7, most significant bit first, over host-order 32-bit words
// (each word most significant byte first). No reflection, no final XOR: started at
// 0xFFFFFFFF over big-endian words it is CRC-32/MPEG-2.
#pragma once
#include "lsvc/l_types.h"

U32 U_CRCST_u32Calc(U32 u32Crc, const U32* pu32Data, int nLen);
