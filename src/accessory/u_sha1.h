// SHA-1 message digest in a caller-owned context: Reset, any number of Input calls, Final.
// The digest is H[0]..H[4], each word most significant byte first.
#pragma once
#include "lsvc/l_types.h"

struct SHA1_CTX
{
    U32 H[5];           // working hash words; the digest after a successful Final
    U32 u32LengthLow;   // message length in bits, low word
    U32 u32LengthHigh;  // and high word
    U8 au8Block[64];    // block being filled
    int nIndex;         // bytes in au8Block (0..63 between calls)
    BOOLEAN bComputed;  // Final has been done
    BOOLEAN bCorrupted; // input after Final, or a message of 2^64 bits or more
};

void U_SHA1_vReset(SHA1_CTX* pSha1);
// Adds the bytes. After Final any call (even of 0 bytes) corrupts the context; a corrupted
// context ignores input until the next Reset.
void U_SHA1_vInput(SHA1_CTX* pSha1, const void* pvData, U32 u32Length);
// FALSE: the digest is in H (a second Final leaves it). TRUE: the context is corrupted.
BOOLEAN U_SHA1_bFinal(SHA1_CTX* pSha1);
// Compresses au8Block into H and sets nIndex to 0 (used by Input and Final).
void U_SHA1_vProcessBlock(SHA1_CTX* pSha1);
