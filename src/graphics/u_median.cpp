// Median filters.
#include "graphics/u_median.h"
#include <algorithm>
#include <cstring>

// Filters a row of bytes by replacing samples with the median of their neighbourhood, choosing the
// method by window length. Lengths 3 and 5 use fixed comparisons, 7 slides a sorted window along
// the row, and other lengths build a histogram per sample. The window for 7 is two parallel
// arrays, sample index and value, which must be shifted together. Filtering in place would spoil
// lengths such as 3 and 5, which read samples behind the one being written.
static const int s_nWindow7 = 7;

U32 u32FastMedian5(const U32 x1, const U32 x2, const U32 x3, const U32 x4, const U32 x5)
{
    U32 a = x1, b = x2, c = x3, d = x4;
    if (b < a) std::swap(a, b);
    if (d < c) std::swap(c, d);
    // The smaller of the two pair minimums cannot be the median: drop it.
    if (c < a)
    {
        std::swap(b, d);
        c = a;
    }
    // a is free in either case, so the fifth value takes its place and forms a new pair with b.
    a = x5;
    if (b < a) std::swap(a, b);
    if (a < c)
    {
        std::swap(b, d);
        a = c;
    }
    // The two smallest values are gone and a <= b, so the smaller of a and d is the third
    // smallest. For 5, 1, 4, 2, 3 this ends with d = 4 and a = 3, giving 3.
    return std::min(d, a);
}

static U8 prvMedian3(U8 a, U8 b, U8 c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

void U_MEDIAN_vReplace7(S32* pnSortedIndex, U8* pu8SortedData, S32 nIndexOut, S32 nIndexIn, U8 u8DataIn)
{
    int out = -1;
    for (int i = 0; i < s_nWindow7; ++i)
        if (pnSortedIndex[i] == nIndexOut)
        {
            out = i;
            break;
        }
    if (out < 0) return;
    for (int i = out; i + 1 < s_nWindow7; ++i)
    {
        pnSortedIndex[i] = pnSortedIndex[i + 1];
        pu8SortedData[i] = pu8SortedData[i + 1];
    }
    int at = 0;
    // Only six entries are live after the removal; stopping at 6 avoids comparing with the stale
    // copy in the last slot.
    while (at < s_nWindow7 - 1 && pu8SortedData[at] < u8DataIn)
        ++at;
    for (int i = s_nWindow7 - 1; i > at; --i)
    {
        pnSortedIndex[i] = pnSortedIndex[i - 1];
        pu8SortedData[i] = pu8SortedData[i - 1];
    }
    pnSortedIndex[at] = nIndexIn;
    pu8SortedData[at] = u8DataIn;
}

static void prvFilter7(const U8* in, U8* out, S32 n)
{
    S32 anIndex[s_nWindow7];
    U8 au8Data[s_nWindow7];
    // Positions -3 to -1 map to sample 0, so index 0 starts in the window four times.
    const S32 anStart[s_nWindow7] = {0, 0, 0, 0, 1, 2, 3};
    for (int i = 0; i < s_nWindow7; ++i)
        anIndex[i] = anStart[i], au8Data[i] = in[anStart[i]];
    // Sort the starting window by value (stable, so equal values keep their order).
    for (int i = 1; i < s_nWindow7; ++i)
        for (int j = i; j > 0 && au8Data[j - 1] > au8Data[j]; --j)
            std::swap(au8Data[j], au8Data[j - 1]), std::swap(anIndex[j], anIndex[j - 1]);
    out[0] = au8Data[3];
    for (S32 k = 1; k < n; ++k)
    {
        const S32 inIdx = std::min(k + 3, n - 1);
        // Steps k = 1 to 4 each remove one of the four entries with index 0; from k = 5 the index
        // leaving is k - 4.
        U_MEDIAN_vReplace7(anIndex, au8Data, std::max(0, k - 4), inIdx, in[inIdx]);
        out[k] = au8Data[3];
    }
}

// The positions before the start and past the end are counted, not walked, so that any
// length costs one pass over the row's part of the window.
static void prvFilterGeneral(const U8* in, U8* out, S32 n, U32 L)
{
    const S64 half = L / 2;
    // The rank to reach: for L = 9, half is 4 and need is 5, the middle of nine positions.
    const U64 need = ((U64)L + 1) / 2;
    for (S64 k = 0; k < n; ++k)
    {
        U64 au64Histogram[256] = {0};
        const S64 first = std::max<S64>(0, k - half), last = std::min<S64>(n - 1, k + half);
        au64Histogram[in[k]] += (U64)(first - (k - half));
        au64Histogram[in[n - 1]] += (U64)((k + half) - last);
        for (S64 p = first; p <= last; ++p)
            ++au64Histogram[in[p]];
        U64 sum = 0;
        U32 v = 0;
        // 255 needs no test: if the lower values do not reach the rank, v ends there.
        for (; v < 255; ++v)
            if ((sum += au64Histogram[v]) >= need) break;
        out[k] = (U8)v;
    }
}

void U_MEDIAN_vFilter(const U8* pu8Data, U8* pu8Filtered, const U32 u32DataLength, const U32 u32FilterLength)
{
    const S32 n = (S32)u32DataLength;
    if (n <= 0) return;
    switch (u32FilterLength)
    {
    case 3:
        pu8Filtered[0] = pu8Data[0];
        for (S32 k = 1; k + 1 < n; ++k)
            pu8Filtered[k] = prvMedian3(pu8Data[k - 1], pu8Data[k], pu8Data[k + 1]);
        pu8Filtered[n - 1] = pu8Data[n - 1];
        break;
    case 5:
    {
        const U8* d = pu8Data;
        if (n < 4)
        {
            memcpy(pu8Filtered, d, (size_t)n);
            break;
        }
        pu8Filtered[0] = d[0];
        pu8Filtered[1] = (U8)u32FastMedian5(d[0], d[0], d[1], d[2], d[3]);
        for (S32 k = 2; k + 2 < n; ++k)
            pu8Filtered[k] = (U8)u32FastMedian5(d[k - 2], d[k - 1], d[k], d[k + 1], d[k + 2]);
        pu8Filtered[n - 2] = (U8)u32FastMedian5(d[n - 4], d[n - 3], d[n - 2], d[n - 1], d[n - 1]);
        pu8Filtered[n - 1] = d[n - 1];
        break;
    }
    case 7:
        if (n >= s_nWindow7) prvFilter7(pu8Data, pu8Filtered, n);
        break;
    default:
        prvFilterGeneral(pu8Data, pu8Filtered, n, u32FilterLength);
        break;
    }
}
