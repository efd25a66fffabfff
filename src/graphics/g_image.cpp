// 32-bit images with opacity, rotation and parts; 16-bit run images.
#include "graphics/g_image.h"
#include "graphics/g_icon.h"
#include "graphics/g_pixel.h"
#include <algorithm>
#include <cmath>

namespace
{
// One element of the 32-bit image data, which are read by casting to this type, so the order and
// size of the fields are the data format. In a repeat record g and b hold a count instead of
// colours.
struct RECORD
{
    U8 r, g, b, a;
};

// How the weighted sum is scaled back. With alpha 128, red 31 over red 31 sums to 7905: the shift
// gives 30, the division by 255 gives 31. Changing the form of a call therefore changes its pixels
// slightly.
enum BLEND_FORM
{
    BLEND_SHIFT,
    BLEND_DIVIDE
};

const U8 REPEAT_RED = 90;
const double DEG_TO_RAD_SECTOR = 0.017453; // as the sector test has always used
const double DEG_TO_RAD = 0.017453292519943295;
} // namespace

// Alpha 0 alone is a transparent pixel; together with this red value it marks a repeat. A
// transparent pixel stored with that red would be taken for a count.
static bool prvIsRepeat(const RECORD& rec)
{
    return rec.r == REPEAT_RED && rec.a == 0;
}

// Opacity blend of a record over an existing pixel (alpha 255: the packed colour).
static COLOR prvBlend(const RECORD& rec, COLOR dst, BLEND_FORM eForm)
{
    // Reduced to the 5, 6 and 5 bits of the destination before mixing, so both sides have the same
    // scale.
    const U32 sr = rec.r >> 3, sg = rec.g >> 2, sb = rec.b >> 3;
    // Besides saving work, this keeps full colours exact: in the shift form 255 * 31 >> 8 would
    // give 30.
    if (rec.a == 255) return G_COLOR_colorPack(sr, sg, sb);
    const U32 A = rec.a, D = 255 - A;
    const U32 dr = (dst >> 11) & 0x1F, dg = (dst >> 5) & 0x3F, db = dst & 0x1F;
    if (eForm == BLEND_SHIFT)
        return G_COLOR_colorPack((A * sr + D * dr) >> 8, (A * sg + D * dg) >> 8, (A * sb + D * db) >> 8);
    return G_COLOR_colorPack((A * sr + D * dr) / 255, (A * sg + D * dg) / 255, (A * sb + D * db) / 255);
}

// Walks the records of an unrotated image, bottom row first, calling visit(row, column,
// record) for every column covered (repeat records expanded, cut at the row's end). The
// last pixel record is remembered across rows; before the first one it is transparent.
template <typename VISIT> static void prvWalk(const void* pvData, S32 W, S32 H, VISIT visit)
{
    // The data carry no length, so they must hold records for all H rows of W columns.
    const RECORD* p = static_cast<const RECORD*>(pvData);
    RECORD last = {0, 0, 0, 0};
    for (S32 row = 0; row < H; ++row)
        for (S32 col = 0; col < W; ++p)
        {
            if (prvIsRepeat(*p))
            {
                // The count has its low byte in g and its high byte in b: g = 10, b = 1 repeats
                // the last pixel 266 times. A count of 0 covers no column.
                const S32 n = p->g + 256 * p->b;
                for (S32 i = 0; i < n && col < W; ++i, ++col)
                    visit(row, col, last);
                // The loop header still advances p, so the next record is read while the column
                // stays where the run ended.
                continue;
            }
            last = *p;
            visit(row, col, last);
            ++col;
        }
}

// The far edges are inclusive: with a right clip of 799 an image 10 wide fits at x 790 but not at
// 791.
static bool prvWhollyInside(const BITMAP* pDest, const POINT* pt, S32 W, S32 H)
{
    return pt->x >= pDest->s32ClipLeft && pt->x + W - 1 <= pDest->s32ClipRight &&
           pt->y >= pDest->s32ClipBottom && pt->y + H - 1 <= pDest->s32ClipTop;
}

// Direct write of the shift form (the whole image already lies in the clip).
static void prvPutDirect(BITMAP* pDest, PIXEL x, PIXEL y, const RECORD& rec)
{
    // The test is against the bitmap's own size, so pixels beyond it are dropped even when the
    // clip reaches further.
    if (rec.a == 0 || x < 0 || y < 0 || x >= pDest->pixels_wide || y >= pDest->pixels_high) return;
    COLOR* pc = G_PIXEL_pcolLogical(pDest, x, y);
    *pc = prvBlend(rec, *pc, BLEND_SHIFT);
}

// Clipped write (the destination is read only inside the clip).
static void prvPutClipped(BITMAP* pDest, PIXEL x, PIXEL y, const RECORD& rec, BLEND_FORM eForm)
{
    if (rec.a == 0 || !G_PIXEL_bInClip(pDest, x, y)) return;
    COLOR* pc = G_PIXEL_pcolLogical(pDest, x, y);
    *pc = prvBlend(rec, *pc, eForm);
}

void G_IMAGE32_vPut(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft)
{
    const S32 W = pImage32->s32Width, H = pImage32->s32Height;
    // All or nothing: an image that crosses the clip by a single pixel is not drawn at all.
    if (!prvWhollyInside(pDest, pptLowerLeft, W, H)) return;
    prvWalk(pImage32->data, W, H,
            [&](S32 r, S32 c, const RECORD& rec)
            { prvPutDirect(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, rec); });
}

void G_IMAGE32_vPutBitmap(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft)
{
    G_IMAGE32_vPut(pDest, pImage32, pptLowerLeft);
}

void G_IMAGE32_vPutOld(BITMAP* pDest, const ICON* pImage32, const POINT* pptLowerLeft)
{
    // Unlike G_IMAGE32_vPut, this clips pixel by pixel, so an icon partly outside still shows its
    // inner part.
    prvWalk(pImage32->pBitmap, pImage32->nWidth, pImage32->nHeight,
            [&](S32 r, S32 c, const RECORD& rec)
            { prvPutClipped(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, rec, BLEND_DIVIDE); });
}

// Inclusive half ranges of G_IMAGE32_vPut_Half.
static void prvHalf(U8 u8Which, S32 n, S32& lo, S32& hi)
{
    // With n = 16, 1 selects 0 to 8 and 2 selects 8 to 16, so index 8 belongs to both halves.
    // Other values select everything. The bound n itself lies past the last index, which does no
    // harm in a comparison.
    lo = 0;
    hi = n;
    if (u8Which == 1) hi = n / 2;
    if (u8Which == 2) lo = n / 2;
}

void G_IMAGE32_vPut_Half(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft, U8 u8Top,
                         U8 u8Left)
{
    const S32 W = pImage32->s32Width, H = pImage32->s32Height;
    if (!prvWhollyInside(pDest, pptLowerLeft, W, H)) return;
    // The row bounds come from the width and the column bounds from the height (the icons
    // split this way are square).
    S32 rLo, rHi, cLo, cHi;
    prvHalf(u8Top, W, rLo, rHi);
    prvHalf(u8Left, H, cLo, cHi);
    prvWalk(pImage32->data, W, H,
            [&](S32 r, S32 c, const RECORD& rec)
            {
                // Records must be decoded in sequence, so the walk covers the whole image and the
                // half is picked out here.
                if (r >= rLo && r <= rHi && c >= cLo && c <= cHi)
                    prvPutDirect(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, rec);
            });
}

static S32 prvPart(float f, S32 n)
{
    // Out-of-range fractions are limited to none or all, and the product is cut to whole pixels:
    // 0.5 of 25 is 12.
    return (S32)(std::clamp(f, 0.0f, 1.0f) * n);
}

void G_IMAGE32_PART_vPutNew(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft,
                            float fwidthPercent, float fHightPercent)
{
    const S32 W = pImage32->s32Width, H = pImage32->s32Height;
    const S32 rows = prvPart(fHightPercent, H), cols = prvPart(fwidthPercent, W);
    // The walk can stop early by rows, but each row must be decoded to its full width to find the
    // next one; surplus columns are dropped in the visitor.
    prvWalk(pImage32->data, W, rows,
            [&](S32 r, S32 c, const RECORD& rec)
            {
                if (c < cols)
                    prvPutClipped(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, rec, BLEND_DIVIDE);
            });
}

// Bilinear rotation in 16.16 fixed point. bOld selects the icon-record variant: the box
// limited to the screen, the sums scaled before mixing and divided by 0xFF0000.
static void prvRotated(BITMAP* pDest, const void* pvData, S32 W, S32 H, const POINT* pptAnchor,
                       const POINT* pptRotateCenter, double dAngle, bool bOld)
{
    if (W <= 0 || H <= 0) return;
    const RECORD* pRec = static_cast<const RECORD*>(pvData);
    const double c = std::cos(dAngle), s = std::sin(dAngle);
    const S64 ax = pptAnchor->x, ay = pptAnchor->y, cx = pptRotateCenter->x, cy = pptRotateCenter->y;
    double xMin = 1e18, xMax = -1e18, yMin = 1e18, yMax = -1e18;
    for (S32 px : {0, W})
        for (S32 py : {0, H})
        {
            // The image corners turned about the centre and moved to the anchor give the box to
            // scan. A positive angle turns counterclockwise with y up: at 90 degrees a point right
            // of the centre lands above the anchor.
            const double x = ax + c * (px - cx) - s * (py - cy), y = ay + s * (px - cx) + c * (py - cy);
            xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y),
            yMax = std::max(yMax, y);
        }
    const S64 limW = bOld ? G_SCREEN_WIDTH : pDest->pixels_wide,
              limH = bOld ? G_SCREEN_HEIGHT : pDest->pixels_high;
    // The margins cover the truncation and the blended fringe around the image; the upper bounds
    // are exclusive. A box wholly off the surface collapses to an empty range.
    const S64 bx0 = std::clamp<S64>((S64)xMin - 1, 0, limW), bx1 = std::clamp<S64>((S64)xMax + 2, 0, limW);
    const S64 by0 = std::clamp<S64>((S64)yMin - 1, 0, limH), by1 = std::clamp<S64>((S64)yMax + 2, 0, limH);
    const S64 S = std::clamp<S64>((S64)(s * 65536), -65536, 65536),
              C = std::clamp<S64>((S64)(c * 65536), -65536, 65536);
    const S64 sxMax = (S64)W * 65536 + 0xFFFF, syMax = (S64)H * 65536 + 0xFFFF;

    for (S64 x = bx0; x < bx1; ++x)
        for (S64 y = by0; y < by1; ++y)
        {
            // Maps each destination pixel back into the image, which leaves no holes as a forward
            // mapping could. At 90 degrees the pixel 3 above the anchor reads the source 3 to the
            // right of the centre.
            const S64 sx = cx * 65536 + C * (x - ax) + S * (y - ay);
            const S64 sy = cy * 65536 - S * (x - ax) + C * (y - ay);
            // Positions less than one pixel outside the image are kept, because one of their
            // neighbours may still lie inside.
            if (sx < -0xFFFF || sx > sxMax || sy < -0xFFFF || sy > syMax) continue;
            const S64 x0 = sx >> 16, y0 = sy >> 16;
            // Weights run from 0 to 256 and each pair adds up to 256: a fraction of 0.25 gives 192
            // for the near pixel and 64 for the next. For negative positions x0 is the floor, so
            // -0.5 gives x0 = -1 and weight 128.
            const U32 wx0 = (U32)((65536 - (sx - x0 * 65536)) >> 8),
                      wy0 = (U32)((65536 - (sy - y0 * 65536)) >> 8);
            const U32 wx[2] = {wx0, 256 - wx0}, wy[2] = {wy0, 256 - wy0};
            U32 sA = 0, sR = 0, sG = 0, sB = 0;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                {
                    const S64 px = x0 + i, py = y0 + j;
                    // Neighbours off the image add neither colour nor opacity, which fades the
                    // rotated edge into the background.
                    if (px < 0 || py < 0 || px >= W || py >= H) continue;
                    // Fetched by position, so the data must hold one record for each pixel; repeat
                    // records are not expanded here.
                    const RECORD& rec = pRec[px + (S64)W * py];
                    if (rec.a == 0) continue;
                    // The weights total 65536, so sA reaches at most 0xFF0000 and a colour sum at
                    // most 0xFF0000 * 255 = 4261478400, which still fits in 32 bits. Wider weights
                    // would overflow.
                    const U32 wa = wx[i] * wy[j] * rec.a;
                    sA += wa, sR += wa * rec.r, sG += wa * rec.g, sB += wa * rec.b;
                }
            // 0x10000 is alpha 1 at full weight; anything up to that is treated as transparent.
            if (sA <= 0x10000) continue;
            // 0xFE0000 is alpha 254 at full weight, so 254 already counts as opaque and the
            // destination is not read.
            const bool bOpaque = sA >= 0xFE0000;
            U64 dr = 0, dg = 0, db = 0;
            if (!bOpaque && G_PIXEL_bInClip(pDest, (PIXEL)x, (PIXEL)y))
            {
                const COLOR d = *G_PIXEL_pcolLogical(pDest, (PIXEL)x, (PIXEL)y);
                dr = (d >> 11) & 0x1F, dg = (d >> 5) & 0x3F, db = d & 0x1F;
            }
            // The destination's share, on a scale where 0x1000000 is the whole: sA = 0x800000
            // leaves half.
            const U64 k = 0x1000000u - sA;
            U64 r, g, b;
            // The shifts combine the division by 2^24 with the reduction to 5 or 6 bits: red at
            // its maximum, 4261478400 >> 27, gives 31.
            if (!bOld && bOpaque)
                r = sR >> 27, g = sG >> 26, b = sB >> 27;
            else if (!bOld)
                r = (sR / 8 + k * dr) >> 24, g = (sG / 4 + k * dg) >> 24, b = (sB / 8 + k * db) >> 24;
            else
            {
                // Reduced to 5 and 6 bits first, so the image's share has the scale of the
                // destination's colours before the two are added.
                r = sR / 8, g = sG / 4, b = sB / 8;
                if (!bOpaque) r += k * dr, g += k * dg, b += k * db;
                r /= 0xFF0000, g /= 0xFF0000, b /= 0xFF0000;
            }
            G_PIXEL_vPut(pDest, (PIXEL)x, (PIXEL)y,
                         G_COLOR_colorPack((U32)std::min<U64>(r, 31), (U32)std::min<U64>(g, 63),
                                           (U32)std::min<U64>(b, 31)));
        }
}

void G_IMAGE32_vPutRotated(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptAnchor,
                           const POINT* pptRotateCenter, double dRotateAngle)
{
    prvRotated(pDest, pImage32->data, pImage32->s32Width, pImage32->s32Height, pptAnchor, pptRotateCenter,
               dRotateAngle, false);
}

void G_IMAGE32_vPutRotatedOld(BITMAP* pDest, const ICON* pImage32, const POINT* pptAnchor,
                              const POINT* pptRotateCenter, double dRotateAngle)
{
    prvRotated(pDest, pImage32->pBitmap, pImage32->nWidth, pImage32->nHeight, pptAnchor, pptRotateCenter,
               dRotateAngle, true);
}

// ---- sector drawing -----------------------------------------------------------------------
typedef enum tag_ePARTSTATUS
{
    EMPTY = 0,
    // The quarter holding the start angle. It is accepted whole: the start angle only selects a
    // quarter and is not tested within it.
    START = 1,
    FULL = 2,
    // The quarter holding the end angle, where each pixel is compared with the end line.
    END = 3,
    // Start and end share a quarter with start <= end; the other quarters stay empty.
    SAME_LOW = 4,
    // Start and end share a quarter but the end comes first, so the sector goes round through the
    // other three, which are full.
    SAME_HIGH = 5,
} ePARTSTATUS;

// Quarters of 90 degrees, counted from the right-hand horizontal in the direction of the sector.
typedef enum tag_ePART
{
    PART0 = 0,
    PART1 = 1,
    PART2 = 2,
    PART3 = 3,
} ePART;

// The sector of the current call (the call is not reentrant).
static ePARTSTATUS s_aeQuarter[4];
// The line from the anchor through the sector's end point, as slope and intercept: y = s_dK * x +
// s_dB.
static double s_dK, s_dB;
static S32 s_nDirection;
static POINT s_ptArchor;
// Set when the end point is at most 2 pixels left or right of the anchor. G_IMAGE32_Valid then
// rejects everything right of the anchor before it looks at the quarters.
static bool s_bEndNearVertical;

static ePART prvQuarterOf(float fAngle)
{
    // 450 degrees gives 5 % 4 = 1. Adding 4 keeps the index within the array when the remainder is
    // negative.
    return (ePART)(((int)(fAngle / 90.0f) % 4 + 4) % 4);
}

static int prvQuarter(PIXEL x, PIXEL y)
{
    // For a direction of 0 or less the vertical distance is mirrored, so the quarter numbers
    // follow the angles in both senses.
    const S64 dy = (S64)(y - s_ptArchor.y) * (s_nDirection > 0 ? 1 : -1);
    const bool bRight = x >= s_ptArchor.x, bUp = dy >= 0;
    return bUp ? (bRight ? 0 : 1) : (bRight ? 3 : 2);
}

static BOOLEAN G_IMAGE32_Valid(PIXEL x, PIXEL y)
{
    if (s_bEndNearVertical && x > s_ptArchor.x) return FALSE;
    const int q = prvQuarter(x, y);
    switch (s_aeQuarter[q])
    {
    case START:
    case FULL:
        return TRUE;
    case EMPTY:
        return FALSE;
    default:
    {
        const double v = s_nDirection * (s_dB + s_dK * x - y);
        return (q == 0 || q == 3) ? v <= 0 : v >= 0;
    }
    }
}

// Sorts the quarters into empty, full or cut, derives the end line, and then draws the pixels that
// G_IMAGE32_Valid accepts. The statics must all be set before the walk starts, since the test
// reads them for each pixel.
void G_IMAGE32_vPutCondition(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft, U32 u32Radius,
                             float fStartAngle, float fEndAngle, POINT* archor, S32 direction)
{
    const ePART eStart = prvQuarterOf(fStartAngle), eEnd = prvQuarterOf(fEndAngle);
    for (ePARTSTATUS& e : s_aeQuarter)
        e = EMPTY;
    if (eStart == eEnd)
    {
        if (fStartAngle <= fEndAngle)
            s_aeQuarter[eStart] = SAME_LOW;
        else
        {
            for (ePARTSTATUS& e : s_aeQuarter)
                e = FULL;
            s_aeQuarter[eStart] = SAME_HIGH;
        }
    }
    else
    {
        s_aeQuarter[eStart] = START;
        // Steps round modulo 4, so a start in quarter 3 and an end in quarter 1 marks quarter 0 as
        // full. Adjacent quarters leave nothing between them.
        for (int q = (eStart + 1) % 4; q != eEnd; q = (q + 1) % 4)
            s_aeQuarter[q] = FULL;
        s_aeQuarter[eEnd] = END;
    }
    s_nDirection = direction;
    s_ptArchor = *archor;
    const double dEnd = fEndAngle * DEG_TO_RAD_SECTOR;
    const double ex = archor->x + u32Radius * std::cos(dEnd);
    const double ey = archor->y + (direction > 0 ? 1 : -1) * u32Radius * std::sin(dEnd);
    s_bEndNearVertical = std::fabs(ex - archor->x) <= 2.0;
    // A horizontal distance of 0, as with radius 0, has no finite slope, so it is kept away from
    // the division.
    if (ex == archor->x)
        s_dK = direction * 10000.0, s_dB = 0;
    else
        s_dK = (ey - archor->y) / (ex - archor->x), s_dB = archor->y - s_dK * archor->x;

    prvWalk(pImage32->data, pImage32->s32Width, pImage32->s32Height,
            [&](S32 r, S32 c, const RECORD& rec)
            {
                const PIXEL x = pptLowerLeft->x + c, y = pptLowerLeft->y + r;
                if (x < 0 || y < 0 || x >= G_SCREEN_WIDTH || y >= G_SCREEN_HEIGHT || rec.a == 0) return;
                if (!G_IMAGE32_Valid(x, y) || !G_PIXEL_bInClip(pDest, x, y)) return;
                COLOR* pc = G_PIXEL_pcolLogical(pDest, x, y);
                *pc = prvBlend(rec, *pc, BLEND_SHIFT);
            });
}

// The sector opens clockwise from straight below the centre: 90 keeps the lower left quarter, 180
// the left half, and 270 adds the upper right quarter.
void G_IMAGE32_PART_vPut(BITMAP* pDest, const IMAGE32* pImage32, const POINT* pptLowerLeft,
                         const POINT* pptCenter, U32 u32RotatedAngle)
{
    const double t = std::tan(u32RotatedAngle * DEG_TO_RAD);
    const double cx = pptCenter->x, cy = pptCenter->y;
    const bool bUpperHalf = u32RotatedAngle >= 1 && u32RotatedAngle <= 180;
    prvWalk(pImage32->data, pImage32->s32Width, pImage32->s32Height,
            [&](S32 r, S32 c, const RECORD& rec)
            {
                const double x = pptLowerLeft->x + c, y = pptLowerLeft->y + r;
                // Up to 180 a pixel must be left of the centre and below the edge line. Beyond
                // that the left half is complete, and the right side is added from the top down.
                const bool bDraw =
                    bUpperHalf ? (y < cy - (cx - x) / t && x < cx) : (y >= cy + (x - cx) / t || x <= cx);
                if (bDraw) prvPutClipped(pDest, (PIXEL)x, (PIXEL)y, rec, BLEND_DIVIDE);
            });
}

// ---- 16-bit run images ----------------------------------------------------------------
static const U16 s_u16Escape = 0xFFFF;

// Walks a run image: visit(row, column, colour) for each of the first nCols columns of the
// first nRows rows; the rest of each row is passed over. With pEnd (one past the last word)
// the walk never reads beyond it and returns FALSE when the data end before the image does.
template <typename VISIT>
static BOOLEAN prvWalkRuns(const IMAGE* pImage, S32 nRows, S32 nCols, VISIT visit, const U16* pEnd = nullptr)
{
    const U16* p = static_cast<const U16*>(pImage->data);
    const S32 W = pImage->s32Width;
    for (S32 row = 0; row < nRows; ++row)
    {
        // Starts afresh in each row, unlike the record walk: a run at the start of a row has
        // colour 0, not that of the row before.
        COLOR last = 0;
        for (S32 col = 0; col < W;)
        {
            if (pEnd != nullptr && p >= pEnd) return FALSE;
            if (*p == s_u16Escape)
            {
                // An escape takes two words, so a lone one at the end counts as truncated. Pixels
                // visited before the failure stay drawn.
                if (pEnd != nullptr && pEnd - p < 2) return FALSE;
                // The words 0x07E0, 0xFFFF, 3 cover four columns with 0x07E0: the pixel itself and
                // three repeats. As 0xFFFF is the escape, that colour cannot be stored as a pixel
                // in run data.
                const S32 n = p[1];
                p += 2;
                for (S32 i = 0; i < n && col < W; ++i, ++col)
                    if (col < nCols) visit(row, col, last);
                continue;
            }
            last = *p++;
            // Columns past nCols are still consumed, or the next row would start at the wrong
            // word.
            if (col < nCols) visit(row, col, last);
            ++col;
        }
    }
    return TRUE;
}

void G_IMAGE_vPut(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft)
{
    (void)prvWalkRuns(pImage, pImage->s32Height, pImage->s32Width,
                      [&](S32 r, S32 c, COLOR color)
                      { G_PIXEL_vPut(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, color); });
}

BOOLEAN G_IMAGE_bPutBounded(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft, U32 u32Words)
{
    const U16* p = static_cast<const U16*>(pImage->data);
    // With no data, success is reported only for an image that has no pixels to draw.
    if (p == nullptr || u32Words == 0) return pImage->s32Width <= 0 || pImage->s32Height <= 0;
    return prvWalkRuns(
        pImage, pImage->s32Height, pImage->s32Width,
        [&](S32 r, S32 c, COLOR color)
        { G_PIXEL_vPut(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, color); },
        p + u32Words);
}

void G_IMAGE_PART_vPutNew(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft, float fwidthPercent,
                          float fHightPercent)
{
    const S32 rows = prvPart(fHightPercent, pImage->s32Height),
              cols = prvPart(fwidthPercent, pImage->s32Width);
    if (rows < 1) return;
    (void)prvWalkRuns(pImage, rows, cols,
                      [&](S32 r, S32 c, COLOR color)
                      { G_PIXEL_vPut(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, color); });
}

// Reads plain pixels, s32Width words to a row, without run decoding. Here 0xFFFF is an ordinary
// colour, so run images belong to G_IMAGE_PART_vPutNew.
void G_IMAGE_PART_vPut(BITMAP* pDest, const IMAGE* pImage, const POINT* pptLowerLeft, float fwidthPercent,
                       float fHightPercent)
{
    const U16* p = static_cast<const U16*>(pImage->data);
    const S32 W = pImage->s32Width;
    const S32 rows = prvPart(fHightPercent, pImage->s32Height), cols = prvPart(fwidthPercent, W);
    for (S32 r = 0; r < rows; ++r)
        for (S32 c = 0; c < cols; ++c)
            G_PIXEL_vPut(pDest, pptLowerLeft->x + c, pptLowerLeft->y + r, p[r * W + c]);
}
