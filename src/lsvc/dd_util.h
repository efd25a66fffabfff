// Block copy, byte order and the base-36 digits of the settings files.
#pragma once
#include "lsvc/l_types.h"

// Copies len bytes forward (regions must not overlap); returns dst. len <= 0 copies nothing.
void* DD_UTIL_Memcpy(void* dst, const void* src, int len);
// The four bytes in reverse order.
U32 DD_UTIL_EndianSwap(U32 value);
// Value of a base-36 digit of the character's low 7 bits ('0'..'9', 'A'..'Z'); else 0.
U8 DD_UTIL_XlatCapNumeric(char c);
// Digit of a value 0..35: '0'..'9', then 'A'..'Z'.
char DD_UTIL_FormCapNumeric(U32 value);
// For each 16-bit pixel: a destination pixel equal to key takes the source pixel. count is
// rounded up to a multiple of 16; both buffers must hold that many. Returns dst.
U16* Neon_ChromaBlit16(U16* dst, const U16* src, int count, U16 key);

// Copy helpers: the C library copy, the block copy (bitmaps, chart blocks) and the fill.
void* DD_UTIL_MemcpyProxy(void* dest, const void* src, size_t n);
void* DD_UTIL_FastMemcpyProxy(void* dest, const void* src, size_t n);
void* DD_UTIL_MemsetProxy(void* s, int c, size_t n);
