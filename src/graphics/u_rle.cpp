// Byte run-length coder.
#include "graphics/u_rle.h"
#include <algorithm>

// Codes bytes as runs behind a marker byte that is chosen per block and stored first. The encoder
// takes the least frequent value as marker and the decoder reads it back, so both must keep to the
// same count limits. The unbounded decoder is the bounded one called with the largest limit.
static const U32 s_u32MaxRun = 32768;
static const U32 s_u32LongCount = 128; // counts from here take two bytes

int U_RLE_Compress(unsigned char* in, unsigned char* out, unsigned int insize)
{
    if (insize == 0) return 0;
    U32 au32Count[256] = {0};
    for (U32 i = 0; i < insize; ++i)
        ++au32Count[in[i]];
    U8 M = 0;
    // The strict comparison keeps the lowest value on a tie.
    for (U32 v = 1; v < 256; ++v)
        if (au32Count[v] < au32Count[M]) M = (U8)v;
    U32 o = 0;
    out[o++] = M;
    for (U32 i = 0; i < insize;)
    {
        const U8 v = in[i];
        U32 k = 1;
        while (i + k < insize && k < s_u32MaxRun && in[i + k] == v)
            ++k;
        i += k;
        // Shorter runs cannot use this form: a count byte of 0 to 2 after M means copies of M
        // itself.
        if (k >= 4)
        {
            out[o++] = M;
            if (k - 1 < s_u32LongCount)
                out[o++] = (U8)(k - 1);
            else
            {
                // A run of 300 stores 299 as 0x81 0x2B; the longest, 32768, gives 0xFF 0xFF, the
                // largest pair possible.
                out[o++] = (U8)(0x80 + (k - 1) / 256);
                out[o++] = (U8)((k - 1) % 256);
            }
            out[o++] = v;
        }
        else if (v != M)
            for (U32 j = 0; j < k; ++j)
                out[o++] = v;
        else
        {
            out[o++] = M;
            out[o++] = (U8)(k - 1);
        }
    }
    return (int)o;
}

S32 U_RLE_s32UncompressBounded(const U8* in, U32 insize, U8* out, U32 u32OutSize)
{
    if (insize == 0) return 0;
    const U8 M = in[0];
    U32 i = 1, o = 0;
    while (i < insize)
    {
        const U8 b = in[i++];
        U32 n = 1;
        U8 v = b;
        if (b == M)
        {
            if (i >= insize) return -1;
            const U32 c = in[i++];
            if (c <= 2)
                n = c + 1;
            else
            {
                U32 count = c;
                if (c >= s_u32LongCount)
                {
                    if (i >= insize) return -1;
                    count = (c - s_u32LongCount) * 256 + in[i++];
                }
                if (i >= insize) return -1;
                v = in[i++];
                n = count + 1;
            }
        }
        // o never exceeds u32OutSize, so this cannot wrap.
        const U32 room = u32OutSize - o;
        std::fill(out + o, out + o + std::min(n, room), v);
        if (n > room) return -1;
        o += n;
    }
    return (S32)o;
}

void U_RLE_Uncompress(unsigned char* in, unsigned char* out, unsigned int insize)
{
    (void)U_RLE_s32UncompressBounded(in, insize, out, 0xFFFFFFFFu);
}
