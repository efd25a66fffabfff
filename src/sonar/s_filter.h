// Sample filters over one ping's line at a time: the exponential average over successive pings
// of a beam, the two-of-two rule (a strong return shows at full strength only when the previous
// ping had it too), and the noise floor. Integer arithmetic, one pass, nothing allocated.
// Lines are caller-owned and hold u32NumberOfSamples entries. One thread filters a set of beams.
#pragma once
#include "lsvc/l_types.h"
#include "sonar/s_fishhistory.h"

// The history of the average: rows per beam 0..4, samples per row.
constexpr U32 S_FILTER_HISTORY_BEAMS = 5;
constexpr U32 S_FILTER_HISTORY_SAMPLES = 89000;

// Clears the whole history.
void S_FILTER_vInitExponentialAverageData(void);

// out[i] = (H[i] x (f - 1)) / f + raw[i] / f, each division truncated on its own; H[i] = out[i].
// Writes nothing (neither output nor history) for a null line, f below 2, an empty line, a beam
// of 5 or more or a line longer than the history.
void S_FILTER_vGetExponentialAverageData(U32 u32NumberOfSamples, BEAM Beam, const U8* pu8RawSonarData,
                                         U8* pu8DecayedAverageData, U8 u8AveragingFactor);

// Noise floor, then optionally the two-of-two rule. A sample below u8BackgroundNoiseLevel gives
// 0 and zeroes the previous entry; otherwise under the rule the output is the previous sample
// when raw >= previous x 5 / 4, else raw; the previous line then takes raw.
void S_FILTER_vFilterAndNoiseRemoval(U32 u32NumberOfSamples, const U8* pu8RawSonarData, U8* pu8FilteredData,
                                     U8* pu8PreviousRawData, BOOLEAN b2Of2FilterActive,
                                     U8 u8BackgroundNoiseLevel);

// Minimum of two pings (bMinFilter) or the two-of-two rule without a noise floor; the previous
// line then takes the input.
void S_FILTER_v2of2Filter(U32 u32NumberOfSamples, const U8* pu8Input, U8* pu8PrevInput, U8* pu8Output,
                          BOOLEAN bMinFilter);

// out[i] = 0 where noise[i] < u8NoiseLevel, else filter[i].
void S_FILTER_vNoiseRemoval(U32 u32NumberOfSamples, const U8* pu8NoiseIn, const U8* pu8FilterIn,
                            U8* pu8FilterOut, U8 u8NoiseLevel);
