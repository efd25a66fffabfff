// Matched filter: correlates a sample line with the weight pattern of the transmit pulse's
// length in samples. Integer arithmetic; nothing allocated.
#pragma once
#include "lsvc/l_types.h"

// Row d - 1 is the pattern for a pulse d samples long (d 1..127): the weights of the 64 samples
// from the output position on; each row starts with its largest weight and adds up to about 128.
// Generated at build time (data/sonar/filter_weights.txt gives the rows that are fixed).
extern const S8 as8FilterWeights[127][64];

// Pulse length in samples: (cycles x stretch x 10^6 + F x 1664 / 2) / (F x 1664), rounded to the
// nearest, at most 127; 0 for a frequency of 0. 64-bit, so no product wraps.
U32 S_MATCHEDFILTER_u32PulseLength(U32 u32TxFrequencyHertz, U8 u8TxCycles, U8 u8PulseStretchingFactor);

// One output sample from its accumulator: 255 above 32767, 0 below 0, else acc / 128.
inline U8 S_MATCHEDFILTER_u8Clip(S32 s32Acc)
{
    if (s32Acc > 32767) return 255;
    if (s32Acc < 0) return 0;
    return (U8)(s32Acc / 128);
}

// Fills u32OutLength output samples from the input line (at least as long). A pulse of at most
// one sample (or a frequency of 0) copies the line; near the end of the line only the input
// samples up to the last output position take part.
void S_MATCHEDFILTER_vFilter(const U8* pu8Input, U8* pu8Output, U32 u32OutLength, U32 u32TxFrequencyHertz,
                             U8 u8TxCycles, U8 u8PulseStretchingFactor);
