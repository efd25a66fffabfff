// Background noise of a sonar ping, on the sonar chain's thread; built but nothing in this
// build calls it.
#include "sonar/s_noise.h"

U8 S_NOISE_u8Measure(const PING_DESCRIPTOR* pPing, U8* pu8Max)
{
    const U32 n = pPing->u32NumberOfSamples;
    if (n == 0 || pPing->pu8RawSonarData == nullptr)
    {
        if (pu8Max != nullptr) *pu8Max = 0;
        return 0;
    }
    const U32 T = pPing->u32SamplePeriodMicroSeconds;
    U32 skip = T == 0 ? 0 : 832u / T; // a period of 0 skips nothing rather than dividing by 0
    if (skip > n - 1) skip = n - 1;
    U64 sum = 0;
    U8 max = 0;
    for (U32 i = skip; i < n; ++i)
    {
        const U8 v = pPing->pu8RawSonarData[i];
        sum += v;
        if (v > max) max = v;
    }
    U64 avg = sum / (n - skip);
    if (avg > 255) avg = 255;
    if (pu8Max != nullptr) *pu8Max = max;
    return (U8)avg;
}
