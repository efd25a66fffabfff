// The matched filter of the sonar chain, on the chain's thread; built but nothing in this
// build calls it.
#include "sonar/s_matchedfilter.h"
#include <cstring>

U32 S_MATCHEDFILTER_u32PulseLength(U32 u32TxFrequencyHertz, U8 u8TxCycles, U8 u8PulseStretchingFactor)
{
    if (u32TxFrequencyHertz == 0) return 0;
    const U64 den = (U64)u32TxFrequencyHertz * 1664u;
    // Adding half the divisor rounds to the nearest: 200000 Hz, 20 cycles and stretch 64 give 1280
    // / 332.8 = 3.85, so 4.
    const U64 d = ((U64)u8TxCycles * u8PulseStretchingFactor * 1000000u + den / 2) / den;
    return d > 127 ? 127 : (U32)d;
}

void S_MATCHEDFILTER_vFilter(const U8* pu8Input, U8* pu8Output, U32 u32OutLength, U32 u32TxFrequencyHertz,
                             U8 u8TxCycles, U8 u8PulseStretchingFactor)
{
    const U32 d = S_MATCHEDFILTER_u32PulseLength(u32TxFrequencyHertz, u8TxCycles, u8PulseStretchingFactor);
    // Also keeps a length of 0 from indexing row -1 below.
    if (d <= 1)
    {
        if (pu8Output != pu8Input) std::memmove(pu8Output, pu8Input, u32OutLength);
        return;
    }
    const S8* w = as8FilterWeights[d - 1];
    // Input and output may be the same buffer: position i is written after its sum is complete,
    // and later positions read only from i + 1 on.
    for (U32 i = 0; i < u32OutLength; ++i)
    {
        const U32 n = u32OutLength - i < 64 ? u32OutLength - i : 64;
        S32 acc = 0;
        for (U32 j = 0; j < n; ++j)
            acc += (S32)pu8Input[i + j] * w[j];
        pu8Output[i] = S_MATCHEDFILTER_u8Clip(acc);
    }
}
