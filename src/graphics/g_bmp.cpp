// Bitmap fill, copy and placement.
#include "graphics/g_bmp.h"
#include "graphics/g_pixel.h"
#include "lsvc/dd_util.h"
#include <algorithm>

// Fills a bitmap or copies pixel blocks between bitmaps, whose memory rows run downwards while
// logical y grows upwards. Each row is found through its own bitmap's buffer width, so the two
// bitmaps may differ in size.
void G_BMP_vSet(const BITMAP* pDest, const COLOR color)
{
    // Two pixels per 32-bit word; an odd stride never occurs for bitmaps made here.
    const size_t words = (size_t)pDest->__u32PixelHeightOfBuffer * (pDest->__u32PixelWidthOfBuffer / 2);
    // The multiplication puts the colour in both halves of the word: 0x1234 becomes 0x12341234.
    std::fill(pDest->pBuffer, pDest->pBuffer + words, (U32)color * 0x10001u);
}

void G_BMP_vCopyRegion(BITMAP* pbitmapSource, BITMAP* pbitmapDestination, PIXEL pixSource,
                       PIXEL pixDestination, U32 u32Length)
{
    if (u32Length == 0) return;
    const COLOR* pSrc = reinterpret_cast<const COLOR*>(pbitmapSource->pBuffer) + pixSource;
    COLOR* pDst = reinterpret_cast<COLOR*>(pbitmapDestination->pBuffer) + pixDestination;
    // The source alone sets the row count, so the destination needs at least as many rows.
    for (S32 r = 0; r < pbitmapSource->pixels_high_full_screen; ++r)
        DD_UTIL_FastMemcpyProxy(pDst + (size_t)r * pbitmapDestination->__u32PixelWidthOfBuffer,
                                pSrc + (size_t)r * pbitmapSource->__u32PixelWidthOfBuffer,
                                u32Length * sizeof(COLOR));
}

void G_BMP_vPlaceLogicalOnLogical(const BITMAP* pDestBitmap, const POINT* pLogicalDest,
                                  const BITMAP* pSrcBitmap, const POINT* pLogicalSrc, U32 u32Width,
                                  U32 u32Height)
{
    // A height of 0 would put the top line at -1, below the block.
    if (u32Height == 0) return;
    // Both first rows are the block's top line.
    const PIXEL top = (PIXEL)u32Height - 1;
    COLOR* pDst = G_PIXEL_pcolLogical(pDestBitmap, pLogicalDest->x, pLogicalDest->y + top);
    const COLOR* pSrc = G_PIXEL_pcolLogical(pSrcBitmap, pLogicalSrc->x, pLogicalSrc->y + top);
    // Rows go from the top line down; within one bitmap, a copy overlapping lower lines would
    // overwrite source rows before they are read.
    for (U32 r = 0; r < u32Height; ++r)
        DD_UTIL_FastMemcpyProxy(pDst + (size_t)r * pDestBitmap->__u32PixelWidthOfBuffer,
                                pSrc + (size_t)r * pSrcBitmap->__u32PixelWidthOfBuffer,
                                u32Width * sizeof(COLOR));
}

void G_BMP_vCopyPhysicalToLogical(const BITMAP* pDestBitmap, const POINT* pLogicalDest,
                                  const BITMAP* pSrcBitmap, const POINT* pSrc, U32 u32Width, U32 u32Height,
                                  const COLOR colorTransparency)
{
    // The marker is itself a 16-bit value, so 0xFFFE cannot serve as a transparent colour.
    const bool bKeyed = colorTransparency != G_BMP_NO_TRANSPARENCY;
    for (U32 j = 0; j < u32Height; ++j)
    {
        // The flip keeps the picture upright: with height 10 and pSrc->y 20, j = 0 reads row 29
        // for the bottom line and j = 9 reads row 20.
        const PIXEL row = pSrc->y + (PIXEL)(u32Height - 1 - j);
        for (U32 i = 0; i < u32Width; ++i)
        {
            const COLOR c = G_PIXEL_colorGetPhysicalPixel(pSrcBitmap, pSrc->x + (PIXEL)i, row);
            if (bKeyed && c == colorTransparency) continue;
            G_PIXEL_vPut(pDestBitmap, pLogicalDest->x + (PIXEL)i, pLogicalDest->y + (PIXEL)j, c);
        }
    }
}
