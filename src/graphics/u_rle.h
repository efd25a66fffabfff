// Byte run-length coder.
//
// Format: byte 0 is the marker M, then tokens until the coded length is used up:
//   b (b != M)          one literal byte
//   M c (c <= 2)        c + 1 copies of M
//   M c v (3 <= c < 128)            c + 1 copies of v
//   M c d v (c >= 128)  n = (c - 128) * 256 + d, n + 1 copies of v (up to 32768)
// Example: ten 0x61, 0x62, 0x63 codes as 00 | 00 09 61 | 62 | 63.
#pragma once
#include "lsvc/l_types.h"

// Codes insize bytes; the coded length (0 for an empty input, nothing written). out must
// hold insize * 257 / 256 + 1 bytes.
int U_RLE_Compress(unsigned char* in, unsigned char* out, unsigned int insize);
// Decodes a coded block of insize bytes into out, which the caller sizes from the data. A
// token cut off by the end of the block is dropped: nothing is read past insize.
void U_RLE_Uncompress(unsigned char* in, unsigned char* out, unsigned int insize);
// The same into at most u32OutSize bytes: the decoded length, or -1 when the block ends
// inside a token or decodes to more than u32OutSize bytes (out then holds what fitted).
S32 U_RLE_s32UncompressBounded(const U8* in, U32 insize, U8* out, U32 u32OutSize);
