// A coprocessor receive frame of any length down the whole sonar chain: demultiplexing with
// the frame's own counts, noise, filters, resampling, matched filter and categorising.
#include "fuzz/support/fuzz_services.h"
#include "sonar/s_demultiplex.h"
#include "sonar/s_filter.h"
#include "sonar/s_fresamp.h"
#include "sonar/s_grayscale.h"
#include "sonar/s_matchedfilter.h"
#include "sonar/s_noise.h"
#include <cstdint>
#include <vector>

// Takes one frame apart and passes its samples on from stage to stage: rx is filtered into work,
// resampled into the 480 bytes of shown, then categorised into colours and levels. The frame's own
// header fields also serve as the stages' parameters, so an input steers both the samples and the
// settings. A frame that either demultiplexing call refuses ends the run early.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    std::vector<U8> frame(data, data + size); // a copy of its own size: reads past it are caught
    TX_SEQUENCE tx;
    U8* start = nullptr;
    if (!S_DEMULTIPLEX_bExtractTxSequence(frame.data(), (U32)frame.size(), &tx, &start)) return 0;
    const U32 noiseCount = tx.u16NoiseSamples, rxCount = tx.u16Samples;
    // Sized by the header's counts, not by the frame's length; prev starts as zeros for every
    // input, so no earlier line carries over.
    std::vector<U8> noise(noiseCount), rx(rxCount), prev(rxCount), work(rxCount);
    const U8 channel = tx.u8PingRate % 4; // 3 is no channel
    if (!S_DEMULTIPLEX_vGetExtractRxData(start, (U32)frame.size(), channel, tx.u16NoiseSamples, rxCount,
                                         noise.data(), rx.data()))
        return 0;
    PING_DESCRIPTOR ping{};
    ping.u32NumberOfSamples = rxCount;
    ping.pu8RawSonarData = rx.data();
    // A byte from the header, so the period ranges from 0 to 255, zero included.
    ping.u32SamplePeriodMicroSeconds = tx.u8Tx0Level;
    U8 peak = 0;
    const U8 level = S_NOISE_u8Measure(&ping, &peak);
    S_FILTER_vGetExponentialAverageData(rxCount, tx.eTxPower0 % 6, rx.data(), work.data(), tx.eTxPower1);
    S_FILTER_vFilterAndNoiseRemoval(rxCount, rx.data(), work.data(), prev.data(), tx.bRxEnable & 1, level);
    std::vector<U8> shown(480);
    // The remainder keeps the third argument between 1 and rxCount: 100 samples and a level of 230
    // give 100 - 30 = 70. With no samples the test avoids a division by zero.
    S_FRESAMPLE_vFastResample(work.data(), rxCount, rxCount - (rxCount ? tx.u8Tx1Level % rxCount : 0),
                              shown.data(), (U32)shown.size());
    S_MATCHEDFILTER_vFilter(shown.data(), shown.data(), (U32)shown.size(), tx.TxPulse[0].u16TxFreq,
                            tx.TxPulse[0].u8TxCycles, tx.TxPulse[1].u8TxCycles);
    GRAYSCALE_TABLE table{};
    S32 index[256];
    // The table only points at index, which must outlive the categorising below.
    table.ps32IndexTable = index;
    S_GRAYSCALE_vCreateSideScanTable(table.acColor, index, 32, tx.TxPulse[1].eTxMode,
                                     tx.TxPulse[1].u8TxOutput, tx.TxPulse[2].eTxMode,
                                     tx.TxPulse[2].u8TxOutput);
    table.ePostProcessMode = (POST_PROCESS_MODE)(tx.bBandwidth % 5);
    std::vector<COLOR> colours(shown.size());
    std::vector<S32> levels(shown.size());
    // The cast keeps the low byte as a signed value: 456 becomes -56.
    S_GRAYSCALE_vCategorize(shown.data(), colours.data(), levels.data(), (U32)shown.size(), &table,
                            tx.bRxFrequency, (S8)tx.TxPulse[2].u16TxFreq);
    return 0;
}
