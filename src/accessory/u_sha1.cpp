// SHA-1 digest in a caller-owned context; any thread. Nothing in this build calls it yet.
#include "accessory/u_sha1.h"
#include <cstring>

static inline U32 prvRol(U32 w, int n)
{
    return (w << n) | (w >> (32 - n));
}

void U_SHA1_vReset(SHA1_CTX* p)
{
    p->H[0] = 0x67452301u;
    p->H[1] = 0xEFCDAB89u;
    p->H[2] = 0x98BADCFEu;
    p->H[3] = 0x10325476u;
    p->H[4] = 0xC3D2E1F0u;
    p->u32LengthLow = p->u32LengthHigh = 0;
    p->nIndex = 0;
    p->bComputed = p->bCorrupted = FALSE;
}

void U_SHA1_vProcessBlock(SHA1_CTX* p)
{
    static const U32 K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    U32 W[80];
    for (int t = 0; t < 16; ++t)
    {
        const U8* b = p->au8Block + 4 * t;
        W[t] = (U32)b[0] << 24 | (U32)b[1] << 16 | (U32)b[2] << 8 | b[3];
    }
    for (int t = 16; t < 80; ++t)
        W[t] = prvRol(W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16], 1);
    U32 a = p->H[0], b = p->H[1], c = p->H[2], d = p->H[3], e = p->H[4];
    for (int t = 0; t < 80; ++t)
    {
        U32 f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        U32 temp = prvRol(a, 5) + f + e + W[t] + K[t / 20];
        e = d;
        d = c;
        c = prvRol(b, 30);
        b = a;
        a = temp;
    }
    p->H[0] += a;
    p->H[1] += b;
    p->H[2] += c;
    p->H[3] += d;
    p->H[4] += e;
    p->nIndex = 0;
}

void U_SHA1_vInput(SHA1_CTX* p, const void* pvData, U32 u32Length)
{
    if (p->bComputed)
    {
        p->bCorrupted = TRUE;
        return;
    }
    if (p->bCorrupted) return;
    const U8* in = static_cast<const U8*>(pvData);
    for (U32 i = 0; i < u32Length; ++i)
    {
        p->au8Block[p->nIndex++] = in[i];
        p->u32LengthLow += 8;
        if (p->u32LengthLow == 0 && ++p->u32LengthHigh == 0)
        {
            p->bCorrupted = TRUE;
            return;
        }
        if (p->nIndex == 64) U_SHA1_vProcessBlock(p);
    }
}

BOOLEAN U_SHA1_bFinal(SHA1_CTX* p)
{
    if (p->bCorrupted || p->bComputed) return p->bCorrupted;
    const int used = p->nIndex;
    p->au8Block[p->nIndex++] = 0x80;
    if (used > 55)
    {
        memset(p->au8Block + p->nIndex, 0, 64 - p->nIndex);
        U_SHA1_vProcessBlock(p);
    }
    memset(p->au8Block + p->nIndex, 0, 56 - p->nIndex);
    const U32 len[2] = {p->u32LengthHigh, p->u32LengthLow};
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < 4; ++k)
            p->au8Block[56 + 4 * w + k] = (U8)(len[w] >> (24 - 8 * k));
    U_SHA1_vProcessBlock(p);
    p->bComputed = TRUE;
    return FALSE;
}
