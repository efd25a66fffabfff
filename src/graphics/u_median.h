// Median filters for rows of 8-bit samples. Reentrant.
#pragma once
#include "lsvc/l_types.h"

// The third smallest of five values, by a fixed tree of comparisons.
U32 u32FastMedian5(const U32 x1, const U32 x2, const U32 x3, const U32 x4, const U32 x5);
// One step of a sliding seven-sample window kept sorted by value: removes the first entry
// whose index is nIndexOut (nothing changes when none has it) and inserts (nIndexIn,
// u8DataIn) before the first entry of equal or larger value. Entry 3 is then the median.
void U_MEDIAN_vReplace7(S32* pnSortedIndex, U8* pu8SortedData, S32 nIndexOut, S32 nIndexIn, U8 u8DataIn);
// Median-filters u32DataLength samples into pu8Filtered. Lengths 3, 5 and 7 keep the ends
// (7 extends the row by three copies of each end sample and leaves rows shorter than 7
// unwritten); other lengths take, per sample, the median of the samples within half the
// length, positions before the start counting as the sample itself and past the end as the
// last sample. Rows too short for length 5 (under four samples) are copied unchanged.
void U_MEDIAN_vFilter(const U8* pu8Data, U8* pu8Filtered, const U32 u32DataLength, const U32 u32FilterLength);
