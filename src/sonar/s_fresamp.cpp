// Resampling of sonar sample lines, on the sonar chain's thread; built but nothing in this
// build calls it.
#include "sonar/s_fresamp.h"
#include <cstring>

U8 S_FRESAMPLE_u8FindMax(const U8* pu8FirstElement, const U8* pu8LastElement)
{
    U8 max = 0;
    for (const U8* p = pu8FirstElement; p <= pu8LastElement; ++p)
        if (*p > max) max = *p;
    return max;
}

U8 S_FRESAMPLE_u8FindAvg(const U8* pu8FirstElement, const U8* pu8LastElement)
{
    if (pu8LastElement < pu8FirstElement) return 0;
    // Wide counters: a window of 256 samples or more must not wrap the count or the sum.
    U64 sum = 0;
    U64 count = 0;
    for (const U8* p = pu8FirstElement; p <= pu8LastElement; ++p, ++count)
        sum += *p;
    return (U8)(sum / count);
}

// Q15 positions: k = x >> 15 the sample index, f = x & 0x7FFF the fraction.
static inline void vFastUpSample(const U8* in, U32 L, U32 E, U8* out, U32 O)
{
    const U32 last = (L < E ? L : E) - 1; // the last sample that holds data
    out[0] = in[0];
    if (O <= 1) return;
    const U32 r = (U32)(((U64)L << 15) / O);
    U64 x = 0;
    U32 i = 1;
    for (;; ++i)
    {
        x += r;
        const U32 k = (U32)(x >> 15);
        const U32 f = (U32)(x & 0x7FFF);
        const U32 a = in[k <= last ? k : last];
        const U32 b = in[k + 1 <= last ? k + 1 : last];
        out[i] = (U8)(((32768u - f) * a + f * b) >> 15);
        if (!(k < L && k < E && i + 1 < O)) break;
    }
    ++i;
    if (i < O)
    {
        out[i++] = in[last];
        std::memset(out + i, 0, O - i);
    }
}

static inline void vFastDownSample(const U8* in, U32 L, U32 E, U8* out, U32 O)
{
    const U32 r = (U32)(((U64)L << 15) / O);
    U32 lower = 0;
    U32 k = 0;
    for (;; ++k)
    {
        U32 upper = (U32)((((U64)k + 1) * r) >> 15);
        if (upper > E - 1) upper = E - 1;
        out[k] = S_FRESAMPLE_u8FindAvg(in + lower, in + upper);
        lower = upper + 1;
        if (!(lower < L && lower < E && k + 1 < O)) break;
    }
    ++k;
    if (k < O) std::memset(out + k, 0, O - k);
}

void S_FRESAMPLE_vFastResample(const U8* pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData,
                               U8* pu8OutData, U32 u32OutputLength)
{
    const U32 L = u32InputLength, E = u32ExtentOfInputData, O = u32OutputLength;
    if (O == 0) return;
    if (L == 0 || E == 0)
    {
        std::memset(pu8OutData, 0, O);
        return;
    }
    if (L < O)
        vFastUpSample(pu8InData, L, E, pu8OutData, O);
    else if (L > O)
        vFastDownSample(pu8InData, L, E, pu8OutData, O);
    else
    {
        const U32 n = O < E ? O : E;
        std::memcpy(pu8OutData, pu8InData, n);
        if (n < O) std::memset(pu8OutData + n, 0, O - n);
    }
}
