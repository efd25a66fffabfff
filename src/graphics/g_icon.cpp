// Icons: the 4-bit decoders with their quarter-turn placements.
#include "graphics/g_icon.h"
#include "graphics/color.h"
#include "graphics/g_pixel.h"
#include "graphics/u_rle_nibble.h"

// Decodes 4-bit icons into palette colours and hands each visible pixel to a placement function,
// which maps icon-local coordinates onto the bitmap. Plain and quarter-turn drawing share one
// decoder and differ only in that function. 32-bit icons go to the G_IMAGE32 calls instead. The
// palette pointer is the only state kept between calls; all 4-bit icons share it, and its table
// must stay valid while they are drawn.
static const COLOR* s_pcolIconPalette = nullptr;
static const U8 s_u8MaskTransparent = 0xF;

// With no palette set, or after a null one was set, the colours come from the shared colour table,
// starting at the icon index.
static const COLOR* prvPalette(void)
{
    return s_pcolIconPalette ? s_pcolIconPalette : gCOLOR_pcolColorTable + COLOR_ICON_PALETTE_INDEX;
}

void G_ICON_vRot0PutPixel(BITMAP* pDest, const POINT* pptAnchor, S32 nX, S32 nY, COLOR color, void* vpOther)
{
    (void)vpOther;
    G_PIXEL_vPut(pDest, pptAnchor->x + nX, pptAnchor->y + nY, color);
}

void G_ICON_vRot90PutPixel(BITMAP* pDest, const POINT* pptAnchor, S32 nX, S32 nY, COLOR color, void* vpOther)
{
    (void)vpOther;
    // Icon pixel (3, 0), to the right on the bottom row, lands at (ax, ay - 3): right turns to
    // down.
    G_PIXEL_vPut(pDest, pptAnchor->x + nY, pptAnchor->y - nX, color);
}

void G_ICON_vRot180PutPixel(BITMAP* pDest, const POINT* pptAnchor, S32 nX, S32 nY, COLOR color, void* vpOther)
{
    (void)vpOther;
    G_PIXEL_vPut(pDest, pptAnchor->x - nX, pptAnchor->y - nY, color);
}

void G_ICON_vRot270PutPixel(BITMAP* pDest, const POINT* pptAnchor, S32 nX, S32 nY, COLOR color, void* vpOther)
{
    (void)vpOther;
    // Here (3, 0) lands at (ax, ay + 3): right turns to up.
    G_PIXEL_vPut(pDest, pptAnchor->x - nY, pptAnchor->y + nX, color);
}

// Nibble k of an unpadded buffer (high nibble first).
static U8 prvUnpadded(const void* pv, U32 k)
{
    // Nibble 0 is the high half of byte 0 and nibble 3 the low half of byte 1.
    const U8 b = static_cast<const U8*>(pv)[k >> 1];
    return (k & 1) ? (b & 0x0F) : (b >> 4);
}

// Nibble of pixel (x, row) of a padded 4-bit bitmap.
static U8 prvPadded(const BITMAP* pb, U32 x, U32 row)
{
    const U32 word = pb->pBuffer[(x + row * pb->__u32PixelWidthOfBuffer) / 8];
    // With a stride of 16, pixel (10, 1) is number 26, so word 3, and x % 8 = 2 gives a shift of
    // 20. Using x alone for the shift works because each row starts on a whole word.
    return (U8)((word >> (4 * (7 - (x % 8)))) & 0xF);
}

void G_ICON_vDecompressAndPutIndirect(BITMAP* pDest, const ICON* pIcon, const POINT* pptAnchor,
                                      G_ICON_PUT_PIXEL_FUNCTION* pPutPixel, void* vpOther)
{
    if (!pIcon || pIcon->eCompression == ICON_PNG_IMAGE32 || !pIcon->pBitmap) return;
    const S32 W = pIcon->nWidth, H = pIcon->nHeight;
    const COLOR* pal = prvPalette();
    const ICON_COMPRESSION eKind = pIcon->eCompression;
    // These kinds take their transparent index from pMask, so they cannot do without it; in the
    // other kinds a null mask means that every pixel is visible.
    if ((eKind == ICON_TRANSPARENT_COLOR || eKind == ICON_RLE_TRANSPARENT_COLOR) && !pIcon->pMask) return;
    // Only the low nibble counts: a first byte of 0x1C makes index 12 transparent.
    const U8 u8Key = (eKind == ICON_TRANSPARENT_COLOR || eKind == ICON_RLE_TRANSPARENT_COLOR)
                         ? (U8)(*static_cast<const U8*>(pIcon->pMask) & 0x0F)
                         : 0;
    // Each state is initialised only for the kinds that read it, and the mask state only when
    // there is a mask. The reads in the loop depend on the same conditions.
    NIBBLE_RLE_STATE pix, mask;
    if (eKind == ICON_RLE_BUFFERS || eKind == ICON_RLE_TRANSPARENT_COLOR)
        U_RLE_NIBBLE_vInit(&pix, static_cast<const U8*>(pIcon->pBitmap));
    if (eKind == ICON_RLE_BUFFERS && pIcon->pMask)
        U_RLE_NIBBLE_vInit(&mask, static_cast<const U8*>(pIcon->pMask));

    // It is not reset at a new row, because unpadded rows follow each other without a gap: in an
    // icon 3 wide, row 1 starts at nibble 3, in the middle of a byte.
    U32 k = 0; // pixel number in data order
    for (S32 row = 0; row < H; ++row)
    {
        // Data run from the top row down while y counts up: with H = 16, row 0 is y 15.
        const S32 y = H - 1 - row;
        for (S32 x = 0; x < W; ++x, ++k)
        {
            U8 v;
            bool bVisible;
            switch (eKind)
            {
            case ICON_PADDED_BITMAPS:
                v = prvPadded(static_cast<const BITMAP*>(pIcon->pBitmap), x, row);
                bVisible = !pIcon->pMask ||
                           prvPadded(static_cast<const BITMAP*>(pIcon->pMask), x, row) != s_u8MaskTransparent;
                break;
            case ICON_UNPADDED_BUFFERS:
                v = prvUnpadded(pIcon->pBitmap, k);
                bVisible = !pIcon->pMask || prvUnpadded(pIcon->pMask, k) != s_u8MaskTransparent;
                break;
            case ICON_TRANSPARENT_COLOR:
                v = prvUnpadded(pIcon->pBitmap, k);
                bVisible = v != u8Key;
                break;
            case ICON_RLE_BUFFERS:
                // Both streams advance by one nibble for every pixel, hidden ones included.
                // Skipping a read for a hidden pixel would shift the rest of the icon.
                v = U_RLE_NIBBLE_u8GetNext(&pix);
                bVisible = !pIcon->pMask || U_RLE_NIBBLE_u8GetNext(&mask) != s_u8MaskTransparent;
                break;
            case ICON_RLE_TRANSPARENT_COLOR:
                v = U_RLE_NIBBLE_u8GetNext(&pix);
                bVisible = v != u8Key;
                break;
            default:
                return;
            }
            if (bVisible) pPutPixel(pDest, pptAnchor, x, y, pal[v & 0xF], vpOther);
        }
    }
}

void G_ICON_vPut(BITMAP* pDest, const ICON* pIcon, const POINT* pptLowerLeft)
{
    // Checked here because eCompression is read before the decoder makes its own null check.
    if (!pIcon) return;
    if (pIcon->eCompression == ICON_PNG_IMAGE32)
        G_IMAGE32_vPutOld(pDest, pIcon, pptLowerLeft);
    else
        G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptLowerLeft, G_ICON_vRot0PutPixel, nullptr);
}

static G_ICON_PUT_PIXEL_FUNCTION* prvPlacement(G_ICON_ROTATION eRotation)
{
    switch (eRotation)
    {
    case G_ICON_ROTATE_90:
        return G_ICON_vRot90PutPixel;
    case G_ICON_ROTATE_180:
        return G_ICON_vRot180PutPixel;
    case G_ICON_ROTATE_270:
        return G_ICON_vRot270PutPixel;
    default:
        return G_ICON_vRot0PutPixel;
    }
}

void G_ICON_vPutRotated(BITMAP* pDest, const ICON* pIcon, const POINT* pptAnchor, G_ICON_ROTATION eRotation)
{
    G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptAnchor, prvPlacement(eRotation), nullptr);
}

void G_ICON_vPutRotatedAngle(BITMAP* pDest, const ICON* pIcon, const POINT* pptAnchor,
                             const POINT* pptRotateCenter, double dRotateAngle)
{
    if (!pIcon) return;
    if (pIcon->eCompression == ICON_PNG_IMAGE32)
    {
        G_IMAGE32_vPutRotatedOld(pDest, pIcon, pptAnchor, pptRotateCenter, dRotateAngle);
        return;
    }
    // The angle in degrees plus 45, in quarter turns, truncated toward zero.
    const int q = (int)((45 + dRotateAngle * 57.29577951471995) * 0.011111111111111112);
    // 0.8 rad is 45.8 degrees, and 90.8 / 90 gives q = 1. 5.6 rad gives 365.9 / 90, so q = 4,
    // nearly a full turn, which is drawn unturned.
    const G_ICON_ROTATION eRotation = (q >= 1 && q <= 3) ? (G_ICON_ROTATION)q : G_ICON_ROTATE_0;
    G_ICON_vPutRotated(pDest, pIcon, pptAnchor, eRotation);
}

U32 G_ICON_u32GetWidth(const ICON* pIcon)
{
    return pIcon ? (U32)pIcon->nWidth : 0;
}

U32 G_ICON_u32GetHeight(const ICON* pIcon)
{
    return pIcon ? (U32)pIcon->nHeight : 0;
}

void G_ICON_vSetIconPalette(const COLOR* pcolorTable)
{
    s_pcolIconPalette = pcolorTable;
}
