// Block copy, byte order and base-36 digits; no state, any thread. Used by the view task,
// the graphics, the settings files and the sonar columns.
#include "lsvc/dd_util.h"
#include <cstring>

// Steps of 1, 2, 4, 8 align the destination to 16 bytes, then 32-byte blocks, then the rest
// by the bits of the remaining length; fixed-size memcpy lets the compiler use vector moves.
void* DD_UTIL_Memcpy(void* dst, const void* src, int len)
{
    if (len <= 0) return dst;
    U8* d = static_cast<U8*>(dst);
    const U8* s = static_cast<const U8*>(src);
    size_t n = (size_t)len;
    if (n >= 16)
    {
        size_t mis = (16 - ((uintptr_t)d & 15)) & 15;
        for (size_t step = 1; step < 16; step <<= 1)
            if (mis & step)
            {
                memcpy(d, s, step);
                d += step;
                s += step;
                n -= step;
            }
        for (; n >= 32; n -= 32, d += 32, s += 32)
            memcpy(d, s, 32);
    }
    for (size_t step = 16; step; step >>= 1)
        if (n & step)
        {
            memcpy(d, s, step);
            d += step;
            s += step;
        }
    return dst;
}

U32 DD_UTIL_EndianSwap(U32 v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

U8 DD_UTIL_XlatCapNumeric(char c)
{
    unsigned u = (unsigned char)c & 0x7F;
    if (u >= '0' && u <= '9') return (U8)(u - '0');
    if (u >= 'A' && u <= 'Z') return (U8)(u - 'A' + 10);
    return 0;
}

char DD_UTIL_FormCapNumeric(U32 value)
{
    return (char)(value <= 9 ? value + 48 : value + 55);
}

U16* Neon_ChromaBlit16(U16* dst, const U16* src, int count, U16 key)
{
    int n = (count + 15) & ~15;
    for (int i = 0; i < n; ++i)
        if (dst[i] == key) dst[i] = src[i];
    return dst;
}

void* DD_UTIL_MemcpyProxy(void* dest, const void* src, size_t n)
{
    return memcpy(dest, src, n);
}

// SEAM: the C library copy stands in for the vector block copy (same result for
// non-overlapping regions).
void* DD_UTIL_FastMemcpyProxy(void* dest, const void* src, size_t n)
{
    return memcpy(dest, src, n);
}

void* DD_UTIL_MemsetProxy(void* s, int c, size_t n)
{
    return memset(s, c, n);
}
