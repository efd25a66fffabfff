// Nibble run-length coder.
#include "graphics/u_rle_nibble.h"

// Codes and decodes 4-bit values as runs. The encoder takes the least used value as marker and
// writes through emit, which reports failure once the output has as many nibbles as the input.
// Decoding needs an initialised reader state, from which U_RLE_NIBBLE_u8GetNext hands out one
// value per call, reading the stream only when no repeat is pending. The decoders share prvDecode
// and differ in how they start the reader and whether they store or compare.
static const int s_nMaxRun = 128;

static U8 prvNextNibble(NIBBLE_RLE_STATE* pState)
{
    if (pState->pu8End && pState->pu8Data >= pState->pu8End)
    {
        // The flag stays set and the position does not move, so a caller can fetch several nibbles
        // and test once afterwards.
        pState->bTruncated = TRUE;
        return 0;
    }
    U8 u8;
    if (pState->bHighNibble)
    {
        u8 = *pState->pu8Data >> 4;
        pState->bHighNibble = FALSE;
    }
    else
    {
        u8 = *pState->pu8Data & 0x0F;
        // The low nibble is the second half of a byte, so the pointer advances only here.
        ++pState->pu8Data;
        pState->bHighNibble = TRUE;
    }
    return u8;
}

void U_RLE_NIBBLE_vInit(NIBBLE_RLE_STATE* pState, const U8* pu8Data)
{
    pState->pu8Data = pu8Data;
    pState->bHighNibble = FALSE;
    pState->u8Marker = pu8Data[0] >> 4;
    pState->u8Nibble = 0;
    pState->nRepeat = 0;
    pState->pu8End = nullptr;
    pState->bTruncated = FALSE;
}

void U_RLE_NIBBLE_vInitBounded(NIBBLE_RLE_STATE* pState, const U8* pu8Data, U32 u32Bytes)
{
    // U_RLE_NIBBLE_vInit reads a first byte for the marker, so an empty stream gets this one to
    // read instead; its end is set to the same address, leaving no nibble to fetch.
    static const U8 s_u8Empty = 0;
    U_RLE_NIBBLE_vInit(pState, u32Bytes ? pu8Data : &s_u8Empty);
    pState->pu8End = u32Bytes ? pu8Data + u32Bytes : &s_u8Empty;
    pState->bTruncated = u32Bytes ? FALSE : TRUE;
}

U8 U_RLE_NIBBLE_u8GetNext(NIBBLE_RLE_STATE* pState)
{
    if (pState->nRepeat > 0)
    {
        --pState->nRepeat;
        return pState->u8Nibble;
    }
    const U8 u8 = prvNextNibble(pState);
    if (u8 != pState->u8Marker) return u8;
    int n = prvNextNibble(pState);
    // The nibbles 9, 2 give (9 - 8) * 16 + 2 = 18, which stands for 19 copies.
    if (n >= 8) n = (n - 8) * 16 + prvNextNibble(pState);
    pState->u8Nibble = n < 3 ? pState->u8Marker : prvNextNibble(pState);
    // This call returns one copy itself, so the stored count, one less than the run, is what
    // remains.
    pState->nRepeat = n;
    return pState->u8Nibble;
}

static U8 prvLongNibble(const U8* pu8Long, int k)
{
    return (k & 1) ? (pu8Long[k >> 1] & 0x0F) : (pu8Long[k >> 1] >> 4);
}

int U_RLE_NIBBLE_nCompress(const U8* pu8Long, U8* pu8Short, int nLength)
{
    const int nNibbles = 2 * nLength;
    int anCount[16] = {0};
    for (int k = 0; k < nNibbles; ++k)
        ++anCount[prvLongNibble(pu8Long, k)];
    U8 M = 0;
    for (U8 v = 1; v < 16; ++v)
        if (anCount[v] < anCount[M]) M = v;
    if (nLength <= 0)
    {
        pu8Short[0] = (U8)((pu8Short[0] & 0x0F) | (M << 4));
        return 1;
    }
    int nOut = 0;
    // Writes one nibble in place; false once the output would reach the input's length.
    auto emit = [&](U8 v)
    {
        if (nOut >= nNibbles) return false;
        U8& b = pu8Short[nOut >> 1];
        b = (nOut & 1) ? (U8)((b & 0xF0) | v) : (U8)((b & 0x0F) | (v << 4));
        return ++nOut < nNibbles;
    };
    if (!emit(M)) return -1;
    for (int k = 0; k < nNibbles;)
    {
        const U8 v = prvLongNibble(pu8Long, k);
        int j = 1;
        while (k + j < nNibbles && j < s_nMaxRun && prvLongNibble(pu8Long, k + j) == v)
            ++j;
        k += j;
        bool bRoom = true;
        if (j >= 4)
        {
            bRoom = emit(M);
            // Up to 8 copies, j - 1 fits in the values 3 to 7. A run of 20 needs two nibbles, 9
            // and 3, and the longest, 128, gives 15 and 15.
            if (bRoom && j <= 8)
                bRoom = emit((U8)(j - 1));
            else if (bRoom)
                bRoom = emit((U8)(8 + (j - 1) / 16)) && emit((U8)((j - 1) % 16));
            // The last nibble may end the output exactly at its limit: still not shorter.
            if (bRoom) bRoom = emit(v);
        }
        else if (v != M)
            for (int i = 0; i < j && bRoom; ++i)
                bRoom = emit(v);
        else
            bRoom = emit(M) && emit((U8)(j - 1));
        if (!bRoom) return -1;
    }
    // An odd nibble count rounds up to a whole byte: 5 nibbles take 3 bytes.
    return (nOut + 1) / 2;
}

static BOOLEAN prvDecode(U8* pu8Long, const U8* pu8Compare, NIBBLE_RLE_STATE* pState, int nLength)
{
    for (int i = 0; i < nLength; ++i)
    {
        const U8 hi = U_RLE_NIBBLE_u8GetNext(pState);
        const U8 lo = U_RLE_NIBBLE_u8GetNext(pState);
        // Tested before the byte is used, so filler zeros are never stored or compared. With
        // nLength 0 the loop does not run and even an empty stream gives TRUE.
        if (pState->bTruncated) return FALSE;
        const U8 b = (U8)((hi << 4) | lo);
        if (pu8Compare && pu8Compare[i] != b) return FALSE;
        if (pu8Long) pu8Long[i] = b;
    }
    return TRUE;
}

void U_RLE_NIBBLE_vDecompress(U8* pu8Long, const U8* pu8Short, int nLength)
{
    NIBBLE_RLE_STATE st;
    U_RLE_NIBBLE_vInit(&st, pu8Short);
    (void)prvDecode(pu8Long, nullptr, &st, nLength);
}

BOOLEAN U_RLE_NIBBLE_bDecompressBounded(U8* pu8Long, const U8* pu8Short, U32 u32ShortBytes, int nLength)
{
    NIBBLE_RLE_STATE st;
    U_RLE_NIBBLE_vInitBounded(&st, pu8Short, u32ShortBytes);
    return prvDecode(pu8Long, nullptr, &st, nLength);
}

BOOLEAN U_RLE_NIBBLE_bVerify(const U8* pu8Long, const U8* pu8Short, int nLength)
{
    NIBBLE_RLE_STATE st;
    U_RLE_NIBBLE_vInit(&st, pu8Short);
    return prvDecode(nullptr, pu8Long, &st, nLength);
}
