// Maps a sample line of one length onto another: interpolates between neighbours when it
// stretches, averages windows when it shrinks; Q15 fixed point, one step added per output.
#pragma once
#include "lsvc/l_types.h"

// Largest sample from the first to the last element, both included; 0 when the last lies
// before the first.
U8 S_FRESAMPLE_u8FindMax(const U8* pu8FirstElement, const U8* pu8LastElement);
// Average (truncated) of the samples from the first to the last element; 0 when the last lies
// before the first. Windows of any length.
U8 S_FRESAMPLE_u8FindAvg(const U8* pu8FirstElement, const U8* pu8LastElement);

// Fills all u32OutputLength samples of pu8OutData from the input, which stands for
// u32InputLength (L) samples of which u32ExtentOfInputData (E) hold data; the input array need
// hold only min(L, E) samples. Where stretching interpolates towards a sample past the data,
// the last data sample stands in; with L or E 0 the output is zeros.
void S_FRESAMPLE_vFastResample(const U8* pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData,
                               U8* pu8OutData, U32 u32OutputLength);
