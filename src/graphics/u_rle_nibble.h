// Nibble run-length coding, the form of the 4-bit icons.
//
// Stream: nibbles, the high nibble of each byte first. The first nibble is the marker M;
// the data begin with the second (the low nibble of the first byte).
//   v (v != M)        one pixel of value v
//   M c               c < 3: c + 1 copies of M itself (a lone M is written M 0)
//   M c v             3 <= c < 8: c + 1 copies of v
//   M c d v           c >= 8: n = (c - 8) * 16 + d (<= 127), n + 1 copies of v
// There is no end mark and no row structure: a reader takes exactly the nibbles it needs.
// Example: 0x1E 0x00 has marker 1 and begins with the pixels 0xE, 0, 0.
#pragma once
#include "lsvc/l_types.h"

typedef struct
{
    const U8* pu8Data;   // byte holding the next nibble
    BOOLEAN bHighNibble; // the next nibble is that byte's high nibble
    U8 u8Marker;
    U8 u8Nibble; // the nibble being repeated
    int nRepeat; // copies of it still to hand out
    // Bounded readers only: one past the last byte (null: the stream is trusted), and
    // TRUE once a nibble was wanted beyond it (the reader then hands out 0).
    const U8* pu8End;
    BOOLEAN bTruncated;
} NIBBLE_RLE_STATE;

// Starts a reader on a trusted stream (built-in icon data).
void U_RLE_NIBBLE_vInit(NIBBLE_RLE_STATE* pState, const U8* pu8Data);
// Starts a reader that never reads past u32Bytes bytes (bTruncated tells when it would have).
void U_RLE_NIBBLE_vInitBounded(NIBBLE_RLE_STATE* pState, const U8* pu8Data, U32 u32Bytes);
// The next pixel value.
U8 U_RLE_NIBBLE_u8GetNext(NIBBLE_RLE_STATE* pState);
// Codes the 2 x nLength nibbles of pu8Long into pu8Short (which must hold nLength bytes;
// a last half byte keeps its old low nibble). The coded length in bytes, or -1 when the
// code would not be shorter than the input. A length of 0 writes only the marker: 1.
int U_RLE_NIBBLE_nCompress(const U8* pu8Long, U8* pu8Short, int nLength);
// Decodes 2 x nLength nibbles of a trusted stream into nLength bytes, high nibble first.
void U_RLE_NIBBLE_vDecompress(U8* pu8Long, const U8* pu8Short, int nLength);
// The same from a stream of u32ShortBytes bytes; FALSE (pu8Long partly written) when the
// stream ends before nLength bytes are decoded.
BOOLEAN U_RLE_NIBBLE_bDecompressBounded(U8* pu8Long, const U8* pu8Short, U32 u32ShortBytes, int nLength);
// Decodes 2 x nLength nibbles and compares them with pu8Long; FALSE at the first difference.
BOOLEAN U_RLE_NIBBLE_bVerify(const U8* pu8Long, const U8* pu8Short, int nLength);
