// Takes a sonar coprocessor frame apart into transmit settings and channel lines, on the sonar
// chain's thread; the chain is built but nothing in this build calls it.
#include "sonar/s_demultiplex.h"
#include <cstring>

// Copies u32Count bytes taking every third byte of the source.
static inline void vDeinterleave(const U8* pau8RawData, U8* pau8Dest, U32 u32Count)
{
    for (U32 k = 0; k < u32Count; ++k)
        pau8Dest[k] = pau8RawData[3u * k];
}

BOOLEAN S_DEMULTIPLEX_bExtractTxSequence(const U8* pau8ReceivedCoprocData, U32 u32FrameLength,
                                         TX_SEQUENCE* pTxSequence, U8** ppau8StartOfData)
{
    if (pau8ReceivedCoprocData == nullptr || u32FrameLength < S_COPROC_DATA_OFFSET) return FALSE;
    std::memcpy(pTxSequence, pau8ReceivedCoprocData + S_COPROC_TX_SEQUENCE_OFFSET, sizeof(TX_SEQUENCE));
    *ppau8StartOfData = const_cast<U8*>(pau8ReceivedCoprocData) + S_COPROC_DATA_OFFSET;
    return TRUE;
}

BOOLEAN S_DEMULTIPLEX_vGetExtractRxData(const U8* pau8StartOfData, U32 u32FrameLength, U8 u8Channel,
                                        U16 u16NoiseSamples, U32 u32RxSamples, U8* pau8Noise,
                                        U8* pau8SonarData)
{
    // 64 bits: a receive count from the wire must not wrap the size check.
    const U64 need = S_COPROC_DATA_OFFSET + 3ull * ((U64)u16NoiseSamples + u32RxSamples);
    if (pau8StartOfData == nullptr || u8Channel > 2 || need > u32FrameLength) return FALSE;
    if (pau8Noise != nullptr && u16NoiseSamples != 0)
        vDeinterleave(pau8StartOfData + u8Channel, pau8Noise, u16NoiseSamples);
    if (pau8SonarData != nullptr && u32RxSamples != 0)
        vDeinterleave(pau8StartOfData + 3u * u16NoiseSamples + u8Channel, pau8SonarData, u32RxSamples);
    return TRUE;
}
