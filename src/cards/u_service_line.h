// What the two protocols of the service line (PC link, factory test) share when they collect
// a command's data: the line end, and a data buffer of a fixed number of characters that is
// always zero-terminated.
#pragma once
#include "lsvc/l_types.h"
#include <cstddef>

inline bool U_SERVICE_bLineEnd(U8 u8Byte)
{
    return u8Byte == '\r' || u8Byte == '\n';
}

// Appends the byte at *ppIn while fewer than u32Limit characters are stored (the buffer holds
// u32Limit + 1 bytes); FALSE, the byte dropped, when it is full.
inline bool U_SERVICE_bAppend(U8* pBuffer, U8** ppIn, size_t u32Limit, U8 u8Byte)
{
    if ((size_t)(*ppIn - pBuffer) >= u32Limit) return false;
    *(*ppIn)++ = u8Byte;
    **ppIn = 0;
    return true;
}
