// Ping-to-ping sample filters of the sonar chain, on the chain's thread; built but nothing in
// this build calls them.
#include "sonar/s_filter.h"
#include <cstring>

// Filters one ping's samples against what earlier pings left at the same index. The average keeps
// its own row per beam here, while the two-of-two filters keep their memory in the caller's
// previous line and overwrite it, so that line must come back unchanged with the next ping.
static U8 s_u8ExponentialAverageData[S_FILTER_HISTORY_BEAMS][S_FILTER_HISTORY_SAMPLES];

void S_FILTER_vInitExponentialAverageData(void)
{
    std::memset(s_u8ExponentialAverageData, 0, sizeof(s_u8ExponentialAverageData));
}

void S_FILTER_vGetExponentialAverageData(U32 u32NumberOfSamples, BEAM Beam, const U8* pu8RawSonarData,
                                         U8* pu8DecayedAverageData, U8 u8AveragingFactor)
{
    if (pu8RawSonarData == nullptr || pu8DecayedAverageData == nullptr || u8AveragingFactor < 2 ||
        u32NumberOfSamples == 0 || Beam >= S_FILTER_HISTORY_BEAMS ||
        u32NumberOfSamples > S_FILTER_HISTORY_SAMPLES)
        return;
    U8* h = s_u8ExponentialAverageData[Beam];
    const U32 f = u8AveragingFactor;
    for (U32 i = 0; i < u32NumberOfSamples; ++i)
    {
        // With history 100, raw 203 and factor 4 this gives 75 + 50 = 125. The sum cannot exceed
        // 255, but truncation loses a little: a steady 255 climbs from zero only to 249.
        const U8 out = (U8)((h[i] * (f - 1)) / f + pu8RawSonarData[i] / f);
        pu8DecayedAverageData[i] = out;
        h[i] = out;
    }
}

// The two-of-two rule: a rise to five quarters of the previous sample or more shows the previous.
static inline U8 u8TwoOfTwo(U8 u8Now, U8 u8Previous)
{
    // A previous 100 gives a threshold of 125, so 124 passes and 125 shows as 100. A previous 0
    // gives 0, so the output is 0 whatever arrives.
    const U32 t = ((U32)u8Previous * 5u) >> 2;
    return u8Now >= t ? u8Previous : u8Now;
}

void S_FILTER_vFilterAndNoiseRemoval(U32 u32NumberOfSamples, const U8* pu8RawSonarData, U8* pu8FilteredData,
                                     U8* pu8PreviousRawData, BOOLEAN b2Of2FilterActive,
                                     U8 u8BackgroundNoiseLevel)
{
    for (U32 i = 0; i < u32NumberOfSamples; ++i)
    {
        const U8 raw = pu8RawSonarData[i];
        if (raw < u8BackgroundNoiseLevel)
        {
            pu8FilteredData[i] = 0;
            // Under the two-of-two rule this zero also blanks the next ping's sample here, however
            // strong.
            pu8PreviousRawData[i] = 0;
            continue;
        }
        pu8FilteredData[i] = b2Of2FilterActive ? u8TwoOfTwo(raw, pu8PreviousRawData[i]) : raw;
        pu8PreviousRawData[i] = raw;
    }
}

void S_FILTER_v2of2Filter(U32 u32NumberOfSamples, const U8* pu8Input, U8* pu8PrevInput, U8* pu8Output,
                          BOOLEAN bMinFilter)
{
    for (U32 i = 0; i < u32NumberOfSamples; ++i)
    {
        const U8 in = pu8Input[i];
        const U8 p = pu8PrevInput[i];
        pu8Output[i] = bMinFilter ? (in < p ? in : p) : u8TwoOfTwo(in, p);
        // Stores the input, not the output, so a lasting rise gets through: 100, 200, 200 shows
        // 200 on the third ping.
        pu8PrevInput[i] = in;
    }
}

void S_FILTER_vNoiseRemoval(U32 u32NumberOfSamples, const U8* pu8NoiseIn, const U8* pu8FilterIn,
                            U8* pu8FilterOut, U8 u8NoiseLevel)
{
    for (U32 i = 0; i < u32NumberOfSamples; ++i)
        pu8FilterOut[i] = pu8NoiseIn[i] < u8NoiseLevel ? 0 : pu8FilterIn[i];
}
