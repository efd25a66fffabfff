// Frames, filters, noise, resampling and the matched filter.
#include "sonar/s_demultiplex.h"
#include "sonar/s_filter.h"
#include "sonar/s_fresamp.h"
#include "sonar/s_matchedfilter.h"
#include "sonar/s_noise.h"
#include "sonar/s_tsu.h"
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace
{
// A frame whose data byte k holds k & 0xFF, with a recognisable transmit sequence.
std::vector<U8> Frame(U32 u32DataBytes)
{
    // The first four bytes stay zero and 31 sequence bytes follow, so the data starts at byte 4 +
    // 31 = 35.
    std::vector<U8> f(S_COPROC_DATA_OFFSET + u32DataBytes);
    // Sequence byte i holds 0xA0 + i, so the value read from a field tells at which offset the
    // extractor found it.
    for (U32 i = 0; i < 31; ++i)
        f[4 + i] = (U8)(0xA0 + i);
    // The value is the data byte's own index, kept unique while the data is at most 256 bytes
    // long, so a copied sample shows where it was taken from.
    for (U32 k = 0; k < u32DataBytes; ++k)
        f[S_COPROC_DATA_OFFSET + k] = (U8)k;
    return f;
}
} // namespace

// Checks positions only: each expected number is an offset turned into a value by Frame, such as
// 0xA0 + 18 for the field at sequence byte 18.
TEST(SonarFrame, TransmitSequenceAndChannelsComeOutOfTheirPlaces)
{
    // Three interleaved channels, each with five noise samples and then ten receive samples.
    // Sample n of channel c lies at data byte 3 * n + c.
    std::vector<U8> f = Frame(3 * (5 + 10));
    TX_SEQUENCE tx;
    U8* data = nullptr;
    ASSERT_TRUE(S_DEMULTIPLEX_bExtractTxSequence(f.data(), (U32)f.size(), &tx, &data));
    EXPECT_EQ(data, f.data() + 35);
    // Packed fields are read by value (a reference to them would be misaligned).
    const U16 freq = tx.TxPulse[0].u16TxFreq, samples = tx.u16Samples;
    EXPECT_EQ(freq, 0xA1A0); // little-endian, packed
    EXPECT_EQ(tx.eTxPower0, 0xA0 + 18);
    EXPECT_EQ(samples, 0xA0 + 23 + ((0xA0 + 24) << 8));
    EXPECT_EQ(tx.bTxFail, 0xA0 + 30);

    // Five noise frames, no noise line: channel 1's receive data starts at data byte 16.
    std::vector<U8> noise(5, 0xEE), rx(10, 0);
    // The length is that of the whole frame although the pointer is already past the header.
    // Channel 1 starts at 3 * 5 + 1 = 16, and its tenth sample is 9 * 3 = 27 bytes further on.
    ASSERT_TRUE(S_DEMULTIPLEX_vGetExtractRxData(data, (U32)f.size(), 1, 5, 10, nullptr, rx.data()));
    EXPECT_EQ(rx[0], 16);
    EXPECT_EQ(rx[9], 16 + 27);
    // Noise precedes the receive data, so channel 2 gives data bytes 2, 5, 8, 11 and 14.
    ASSERT_TRUE(S_DEMULTIPLEX_vGetExtractRxData(data, (U32)f.size(), 2, 5, 0, noise.data(), rx.data()));
    EXPECT_EQ(noise[0], 2);
    EXPECT_EQ(noise[4], 14);
    EXPECT_EQ(rx[0], 16); // no receive samples asked: untouched
}

TEST(SonarFrame, AShortFrameIsRefusedAndNothingIsCopied)
{
    std::vector<U8> f = Frame(3 * 10);
    TX_SEQUENCE tx{};
    U8* data = nullptr;
    // One byte less than the 35 that come before the data; the data pointer must stay as the
    // caller set it.
    EXPECT_FALSE(S_DEMULTIPLEX_bExtractTxSequence(f.data(), 34, &tx, &data));
    EXPECT_EQ(data, nullptr);
    ASSERT_TRUE(S_DEMULTIPLEX_bExtractTxSequence(f.data(), (U32)f.size(), &tx, &data));
    std::vector<U8> rx(11, 0x55);
    // Eleven samples on three channels need 33 data bytes and the frame has 30. The refusal must
    // come before the first copy, which the 0x55 fill shows below.
    EXPECT_FALSE(S_DEMULTIPLEX_vGetExtractRxData(data, (U32)f.size(), 0, 0, 11, nullptr, rx.data()));
    // The two counts add up to more than 32 bits can hold, so the length check must refuse them
    // without being misled by a wrapped sum.
    EXPECT_FALSE(
        S_DEMULTIPLEX_vGetExtractRxData(data, (U32)f.size(), 0, 0xFFFF, 0xFFFFFFFFu, nullptr, rx.data()));
    EXPECT_FALSE(S_DEMULTIPLEX_vGetExtractRxData(data, (U32)f.size(), 3, 0, 1, nullptr, rx.data()));
    EXPECT_EQ(rx, std::vector<U8>(11, 0x55));
    // Ten samples use the 30 data bytes exactly, so the limit itself is still accepted.
    EXPECT_TRUE(S_DEMULTIPLEX_vGetExtractRxData(data, (U32)f.size(), 0, 0, 10, nullptr, rx.data()));
}

TEST(SonarColumn, ResetAndCopyKeepTheBuffers)
{
    U8 a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[16];
    TSU_STORE_COLUMN src{}, dst{};
    src.au8Data = a, src.u32TSUDataLength = 8, src.fDepthMetres = 4.5f, src.u32SamplesInStore = 8;
    dst.au8Data = b, dst.u32TSUDataLength = 16;
    // The copy fills the destination's own buffer and takes over the source's data length, 8
    // instead of 16. The pointer must not be copied, or two columns would share one buffer.
    ASSERT_TRUE(S_TSU_vCopyTsuColumn(&dst, &src));
    EXPECT_EQ(dst.au8Data, b);
    EXPECT_EQ(dst.u32TSUDataLength, 8u);
    EXPECT_EQ(dst.fDepthMetres, 4.5f);
    EXPECT_EQ(0, memcmp(b, a, 8));

    // A smaller destination is refused whole.
    U8 small[4] = {};
    TSU_STORE_COLUMN tiny{};
    tiny.au8Data = small, tiny.u32TSUDataLength = 4;
    EXPECT_FALSE(S_TSU_vCopyTsuColumn(&tiny, &src));
    EXPECT_EQ(tiny.au8Data, small);
    EXPECT_EQ(tiny.u32TSUDataLength, 4u);
    EXPECT_EQ(small[0], 0);

    // The smoothed depth is set before the reset because it has to survive it, while the sample
    // count, the position flag and the data bytes are cleared.
    src.u32SmoothedDepthInSamples = 77;
    src.Location.bPositionValid = TRUE;
    S_TSU_vResetColumn(&src);
    EXPECT_EQ(src.u8SampleFactor, 1);
    EXPECT_EQ(src.u32SamplesInStore, 0u);
    EXPECT_EQ(src.u32SmoothedDepthInSamples, 77u);
    EXPECT_FALSE(src.Location.bPositionValid);
    EXPECT_EQ(a[7], 0);
    TSU_STORE_COLUMN none{};
    none.u32TSUDataLength = 100; // no buffer: only the header fields
    S_TSU_vResetColumn(&none);
    EXPECT_EQ(none.u8SampleFactor, 1);
}

TEST(SonarFilter, ExponentialAverageTruncatesEachTerm)
{
    // The history outlives a call, so it has to be cleared before a sequence with known results.
    S_FILTER_vInitExponentialAverageData();
    const U8 raw = 255;
    U8 out = 0;
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i)
    {
        S_FILTER_vGetExponentialAverageData(1, 0, &raw, &out, 2);
        seen.push_back(out);
    }
    // Raw and history are halved separately: 255 / 2 = 127, then 127 + 127 / 2 = 190. Losing both
    // fractions makes a steady 255 settle at 253, where 127 + 126 gives 253 again.
    EXPECT_EQ(seen, (std::vector<int>{127, 190, 222, 238, 246, 250, 252, 253, 253, 253, 253, 253}));

    // Factor 4 from a history of 200 (made by factor 2 from 255, 255, 210: 127, 190, 200).
    S_FILTER_vInitExponentialAverageData();
    U8 h = 0;
    const U8 v200 = 200;
    S_FILTER_vGetExponentialAverageData(1, 1, &v200, &h, 1); // factor 1: nothing written
    EXPECT_EQ(h, 0);
    for (U8 v : {255, 255, 210})
        S_FILTER_vGetExponentialAverageData(1, 1, &v, &h, 2);
    ASSERT_EQ(h, 200);
    const U8 r99 = 99;
    S_FILTER_vGetExponentialAverageData(1, 1, &r99, &h, 4);
    // Three quarters of the history and one quarter of the new sample: 150 + 99 / 4 = 150 + 24 =
    // 174.
    EXPECT_EQ(h, 174);

    // Out of the history's range: untouched.
    std::vector<U8> big(S_FILTER_HISTORY_SAMPLES + 1, 9), o(big.size(), 1);
    S_FILTER_vGetExponentialAverageData((U32)big.size(), 0, big.data(), o.data(), 2);
    S_FILTER_vGetExponentialAverageData(1, 5, big.data(), o.data(), 2);
    EXPECT_EQ(o[0], 1);
}

TEST(SonarFilter, NoiseFloorAndTwoOfTwo)
{
    struct Case
    {
        // Input is the previous ping, the new one and the noise floor. A rise of 24 passes, while
        // a rise of 25 yields the previous value; a fall passes at once. A sample below the floor
        // counts as 0, one equal to it is kept. The new value is stored even when it was held
        // back, so the next ping is compared with it.
        U8 prev, raw, floor;
        BOOLEAN b2of2;
        U8 out, prevAfter;
    } cases[] = {
        {100, 124, 0, TRUE, 124, 124}, {100, 125, 0, TRUE, 100, 125}, {0, 200, 0, TRUE, 0, 200},
        {1, 1, 0, TRUE, 1, 1},         {50, 10, 10, TRUE, 10, 10},    {50, 9, 10, TRUE, 0, 0},
        {0, 200, 0, FALSE, 200, 200},
    };
    for (const Case& c : cases)
    {
        U8 prev = c.prev, out = 0xEE;
        S_FILTER_vFilterAndNoiseRemoval(1, &c.raw, &out, &prev, c.b2of2, c.floor);
        EXPECT_EQ(out, c.out) << int(c.prev) << " " << int(c.raw);
        EXPECT_EQ(prev, c.prevAfter);
    }
    // The previous ping comes before the output in this call, the reverse of
    // S_FILTER_vFilterAndNoiseRemoval; both are U8 pointers, so the compiler would not notice a
    // swap.
    U8 in[2] = {7, 200}, prev[2] = {7, 0}, out[2];
    S_FILTER_v2of2Filter(2, in, prev, out, TRUE);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(prev[1], 200);
    S_FILTER_v2of2Filter(2, in, prev, out, FALSE);
    EXPECT_EQ(out[1], 200); // the second identical ping shows it

    U8 noise[3] = {4, 5, 6}, filt[3] = {10, 20, 30}, clean[3];
    // The first array decides and the second supplies the value: 4 is below the floor of 5 and
    // blanks the 10, while 5 lets the 20 through.
    S_FILTER_vNoiseRemoval(3, noise, filt, clean, 5);
    EXPECT_EQ(clean[0], 0);
    EXPECT_EQ(clean[1], 20);
}

TEST(SonarNoise, MeasureSkipsTheFirst832Microseconds)
{
    std::vector<U8> line(100, 10);
    for (int i = 0; i < 32; ++i)
        line[i] = 250; // skipped
    line[99] = 80;
    PING_DESCRIPTOR p{};
    p.u32NumberOfSamples = 100, p.pu8RawSonarData = line.data(), p.u32SamplePeriodMicroSeconds = 26;
    U8 max = 0;
    // 832 / 26 = 32 samples are skipped, leaving 68 with a sum of 750 and a mean of 11. The
    // skipped 250s must not reach the maximum either.
    EXPECT_EQ(S_NOISE_u8Measure(&p, &max), (67 * 10 + 80) / 68);
    EXPECT_EQ(max, 80);
    p.u32SamplePeriodMicroSeconds = 0; // skips nothing, no division by zero
    EXPECT_EQ(S_NOISE_u8Measure(&p, nullptr), (32 * 250 + 67 * 10 + 80) / 100);
    U8 one = 77;
    // At 1 microsecond per sample the skip is far longer than the line, yet the single sample is
    // still measured.
    p.u32NumberOfSamples = 1, p.pu8RawSonarData = &one, p.u32SamplePeriodMicroSeconds = 1;
    EXPECT_EQ(S_NOISE_u8Measure(&p, &max), 77);
    EXPECT_EQ(max, 77);
    p.u32NumberOfSamples = 0;
    EXPECT_EQ(S_NOISE_u8Measure(&p, &max), 0);
    EXPECT_EQ(max, 0);
}

// The arguments are the data, the length L it stands for, the number E of samples really there,
// the output and its length O. L / O sets the scale; E only limits what can be read.
TEST(SonarResample, StretchShrinkAndCopy)
{
    const U8 ramp[10] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    U8 out[8];
    // L = 10, O = 4: windows 0-2, 3-5, 6-7, 8-9.
    S_FRESAMPLE_vFastResample(ramp, 10, 10, out, 4);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{10, 40, 65, 85}));
    // Shrinking with less data than the length stands for: windows past the data are 0.
    S_FRESAMPLE_vFastResample(ramp, 10, 4, out, 4);
    // Window 3-5 has only sample 3 left, so its average is 30 instead of 40.
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{10, 30, 0, 0}));
    // L = 2, O = 4 over 0, 200: 0, 100, 200, 200 (the last data sample stands in past the end).
    const U8 two[2] = {0, 200};
    S_FRESAMPLE_vFastResample(two, 2, 2, out, 4);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 100, 200, 200}));
    // Stretching over data shorter than the length: the last data sample, then zeros.
    S_FRESAMPLE_vFastResample(ramp, 4, 2, out, 8);
    // Each output advances half a sample, so the second lies between 0 and 10 and gives 5.
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{0, 5, 10, 10, 10, 10, 0, 0}));
    S_FRESAMPLE_vFastResample(ramp, 4, 4, out, 1); // one window of all four
    EXPECT_EQ(out[0], 15);
    // Equal lengths with E = 5, O = 8: five copied, three zeros.
    S_FRESAMPLE_vFastResample(ramp, 8, 5, out, 8);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{0, 10, 20, 30, 40, 0, 0, 0}));
    // L or E of 0: zeros.
    memset(out, 0xEE, sizeof out);
    S_FRESAMPLE_vFastResample(ramp, 0, 4, out, 8);
    EXPECT_EQ(out[7], 0);
    S_FRESAMPLE_vFastResample(ramp, 4, 0, out, 2);
    EXPECT_EQ(out[0], 0);
}

TEST(SonarResample, WindowsOfAnyLength)
{
    const U8 a[4] = {10, 11, 12, 14};
    // Both ends are inclusive and the mean is cut: 47 / 4 gives 11. An end before the start is an
    // empty window and gives 0.
    EXPECT_EQ(S_FRESAMPLE_u8FindAvg(a, a + 3), 11);
    EXPECT_EQ(S_FRESAMPLE_u8FindAvg(a + 2, a + 2), 12);
    EXPECT_EQ(S_FRESAMPLE_u8FindAvg(a + 2, a + 1), 0);
    EXPECT_EQ(S_FRESAMPLE_u8FindMax(a, a + 3), 14);
    EXPECT_EQ(S_FRESAMPLE_u8FindMax(a + 2, a + 1), 0);
    std::vector<U8> full(1000, 255);
    EXPECT_EQ(S_FRESAMPLE_u8FindAvg(&full[0], &full[254]), 255);
    // The count of 1000 exceeds 8 bits and the sum of 255000 exceeds 16.
    EXPECT_EQ(S_FRESAMPLE_u8FindAvg(&full[0], &full[999]), 255); // no wrap of count or sum
    std::vector<U8> out(2);
    S_FRESAMPLE_vFastResample(full.data(), 1000, 1000, out.data(), 2);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 255);
}

TEST(SonarMatchedFilter, PulseLengthIn64Bits)
{
    struct Case
    {
        // The results fit 600 * cycles * stretch / frequency, cut to a whole number: 600 * 50 * 10
        // / 10000 = 30, and 13.005 becomes 13. A zero frequency gives 0, and the last case, 39015
        // by that sum, is held at 127, the last weight row.
        U32 f;
        U8 cycles, stretch;
        U32 d;
    } cases[] = {
        {10000, 50, 10, 30}, {200000, 8, 1, 0}, {3000000, 255, 255, 13}, {0, 8, 1, 0}, {1000, 255, 255, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S_MATCHEDFILTER_u32PulseLength(c.f, c.cycles, c.stretch), c.d) << c.f;
}

TEST(SonarMatchedFilter, ClipsAndCopiesAndUsesTheRowOfThePulse)
{
    // The values match a division by 128 followed by a limit to 0..255: 32768 / 128 = 256 becomes
    // 255, and 255 / 128 becomes 1.
    EXPECT_EQ(S_MATCHEDFILTER_u8Clip(32767), 255);
    EXPECT_EQ(S_MATCHEDFILTER_u8Clip(32768), 255);
    EXPECT_EQ(S_MATCHEDFILTER_u8Clip(-127), 0);
    EXPECT_EQ(S_MATCHEDFILTER_u8Clip(-128), 0);
    EXPECT_EQ(S_MATCHEDFILTER_u8Clip(255), 1);

    std::vector<U8> in(100);
    for (int i = 0; i < 100; ++i)
        in[i] = (U8)(i * 7);
    std::vector<U8> out(100, 0);
    S_MATCHEDFILTER_vFilter(in.data(), out.data(), 100, 200000, 8, 1); // d = 0: a copy
    EXPECT_EQ(out, in);
    S_MATCHEDFILTER_vFilter(in.data(), in.data(), 100, 0, 8, 1); // in place, no frequency
    EXPECT_EQ(out, in);

    // d = 30 from 10 kHz, 50 cycles, stretch 10; at position 90 only 10 weights take part.
    S_MATCHEDFILTER_vFilter(in.data(), out.data(), 100, 10000, 50, 10);
    // Position 36 is the last with all 64 weights, as 36 + 63 = 99; position 99 has one.
    for (U32 i : {0u, 36u, 90u, 99u})
    {
        S32 acc = 0;
        // The expected sum runs forward from i and stops at the end of the data. Pulse length d
        // uses row d - 1, hence row 29 for 30.
        for (U32 j = 0; j < 64 && i + j < 100; ++j)
            acc += in[i + j] * as8FilterWeights[29][j];
        EXPECT_EQ(out[i], S_MATCHEDFILTER_u8Clip(acc)) << i;
    }
}

TEST(SonarMatchedFilter, WeightRowsKeepTheirShape)
{
    // Rows for d = 1 to 4; weights after the listed ones must be zero.
    const std::vector<int> fixed[] = {{127},
                                      {99, 33, -6, 3, -1, 1, 0, 1},
                                      {82, 35, 16, -7, 2, 2, -1, 1, 1},
                                      {71, 34, 20, 9, -7, 1, 2, 1, -1, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 64; ++j)
            EXPECT_EQ(as8FilterWeights[r][j], j < (int)fixed[r].size() ? fixed[r][j] : 0) << r << " " << j;
    const int row21[] = {24, 15, 12, 11, 9, 8, 8, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 1, 1, 0};
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(as8FilterWeights[20][j], row21[j]);
    EXPECT_EQ(as8FilterWeights[63][62], -1);
    EXPECT_EQ(as8FilterWeights[63][63], -2);
    EXPECT_EQ(as8FilterWeights[126][0], 4);
    for (int j = 1; j < 64; ++j)
        EXPECT_EQ(as8FilterWeights[126][j], 2);
    for (int d = 1; d <= 127; ++d)
    {
        const S8* w = as8FilterWeights[d - 1];
        const int sum = std::accumulate(w, w + 64, 0);
        // The sum is the gain on a constant input, and this range keeps it near the 128 that the
        // clip divides by: about 0.88 to 1.12.
        EXPECT_GE(sum, 113) << d;
        EXPECT_LE(sum, 143) << d;
        for (int j = 1; j < 64; ++j)
            EXPECT_LE(w[j], w[0]) << d;
        if (d >= 2 && d <= 20)
        {
            // The weight just after the first d is negative. Row d = 1 is left out because its
            // second weight is 0.
            EXPECT_LT(w[d], 0) << d;
        }
    }
}
