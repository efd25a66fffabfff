// Base64 encoding and decoding into partition blocks, on the caller's thread; nothing in this
// build calls it yet.
#include "system/base64.h"
#include "lsvc/h_memory.h"
#include <array>
#include <cstring>

// Converts between bytes and Base64 text with two tables, the alphabet and an inverse filled from
// it, so the two directions cannot disagree. The decoder runs the checker first, adds a stricter
// padding test, and allocates only after both pass. No state changes after the tables are built.
static const char s_cBase64Chars[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr U8 B64_PAD = 64, B64_BAD = 65;

// Value of each byte: 0..63 alphabet, 64 "=", 65 anything else.
static const std::array<U8, 256> s_u8Base64Decode = []
{
    std::array<U8, 256> t{};
    t.fill(B64_BAD);
    for (U8 i = 0; i < 64; ++i)
        t[(U8)s_cBase64Chars[i]] = i;
    t[(U8)'='] = B64_PAD;
    return t;
}();

char* BASE64_pcEncode(const U8* in, int n)
{
    char* out = static_cast<char*>(H_MEMORY_pvMalloc((U32)((n > 0 ? n : 0) + 2) / 3 * 4 + 1));
    if (!in || n <= 0)
    {
        H_MEMORY_vFree(out);
        return nullptr;
    }
    char* o = out;
    for (int i = 0; i < n; i += 3)
    {
        // Three bytes make 24 bits, cut into four 6-bit indices; absent bytes count as zero. The
        // single byte 0x4D gives v = 0x4D0000, indices 19 and 16, hence "TQ==".
        U32 v = (U32)in[i] << 16;
        if (i + 1 < n) v |= (U32)in[i + 1] << 8;
        if (i + 2 < n) v |= in[i + 2];
        *o++ = s_cBase64Chars[(v >> 18) & 63];
        *o++ = s_cBase64Chars[(v >> 12) & 63];
        *o++ = i + 1 < n ? s_cBase64Chars[(v >> 6) & 63] : '=';
        *o++ = i + 2 < n ? s_cBase64Chars[v & 63] : '=';
    }
    *o = 0;
    return out;
}

BOOLEAN BASE64_bIsBase64(const char* p)
{
    if (!p) return FALSE;
    size_t len = strlen(p);
    if (len % 4) return FALSE;
    for (size_t i = 0; i < len; ++i)
    {
        U8 v = s_u8Base64Decode[(U8)p[i]];
        // Looser than the decoder: "A===" passes here, but BASE64_pu8Decode refuses it because it
        // counts three padding characters.
        if (v == B64_BAD || (v == B64_PAD && i + 3 < len)) return FALSE;
    }
    return TRUE;
}

U8* BASE64_pu8Decode(const char* p, int* pnBufferLen)
{
    if (pnBufferLen) *pnBufferLen = 0;
    if (!BASE64_bIsBase64(p)) return nullptr;
    size_t len = strlen(p);
    size_t pad = 0;
    while (pad < len && p[len - 1 - pad] == '=')
        ++pad;
    // Padding stands only at the end of the last group, at most two characters of it.
    if (pad > 2 || memchr(p, '=', len - pad)) return nullptr;
    U8* out = static_cast<U8*>(H_MEMORY_pvMalloc((U32)(len / 4 * 3 + 1)));
    size_t n = 0;
    for (size_t i = 0; i < len; i += 4)
    {
        U32 v = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            U8 d = s_u8Base64Decode[(U8)p[i + k]];
            v = (v << 6) | (d == B64_PAD ? 0 : d);
        }
        out[n++] = (U8)(v >> 16);
        out[n++] = (U8)(v >> 8);
        out[n++] = (U8)v;
    }
    // Whole groups were written, so the padding's zero bytes are in the block but not in the
    // count: "TQ==" stores 4D 00 00 and reports 1. An empty text reports 0.
    if (pnBufferLen) *pnBufferLen = (int)(n - pad);
    return out;
}
