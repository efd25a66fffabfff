// Copy workers: a rectangle of one image into a rectangle of another, scaled with 18-bit
// fixed-point steps, nearest or bilinear, or row by row when the sizes match.
#include "imagery/itl.h"
#include <algorithm>
#include <cstring>

using namespace itl_detail;

namespace
{
struct Geometry
{
    const unsigned char* src;
    size_t srcStride;
    unsigned char* dst;
    size_t dstStride;
    ItlRect s, d;
    // Rounded down, so the last destination pixel still maps inside the source rectangle: 100
    // pixels onto 30 give a step of 873813, and column 29 reads source column 96.
    uint64_t sx, sy; // source steps per destination pixel, 2^18 = 1
};

// Needs rectangles that itlCheckRects has accepted: a zero destination side would divide by zero.
// The strides rely on rows without gaps.
Geometry prvGeometry(const ItlImage* src, ItlImage* dst, const ItlRect& s, const ItlRect& d)
{
    Geometry g;
    g.src = src->data;
    g.srcStride = (size_t)src->width * (size_t)src->depth;
    g.dst = dst->data;
    g.dstStride = (size_t)dst->width * (size_t)dst->depth;
    g.s = s;
    g.d = d;
    g.sx = ((uint64_t)s.width << 18) / (uint64_t)d.width;
    g.sy = ((uint64_t)s.height << 18) / (uint64_t)d.height;
    return g;
}

// Each pixel takes the source pixel at the rounded-down position; two columns stretched to four
// read 0, 0, 1, 1.
template <int S, int D> void prvNear(const ItlImage* src, ItlImage* dst, ItlRect* sr, ItlRect* dr)
{
    if (!itlCheckRects(src, dst, sr, dr)) return;
    Geometry g = prvGeometry(src, dst, *sr, *dr);
    for (int r = 0; r < g.d.height; ++r)
    {
        const unsigned char* srow = g.src + (size_t)(g.s.top + (int)((r * g.sy) >> 18)) * g.srcStride;
        unsigned char* out = g.dst + (size_t)(g.d.top + r) * g.dstStride + (size_t)g.d.left * D;
        uint64_t u = 0;
        for (int c = 0; c < g.d.width; ++c, u += g.sx, out += D)
            Put(srow + (size_t)(g.s.left + (int)(u >> 18)) * S, S, out, D);
    }
}

// Blends the pixel at the rounded-down position with its right and lower neighbours. These may lie
// outside the source rectangle as long as they are inside the image, so pixels just beyond the
// rectangle can tint its border.
template <int S, int D> void prvLinear(const ItlImage* src, ItlImage* dst, ItlRect* sr, ItlRect* dr)
{
    if (!itlCheckRects(src, dst, sr, dr)) return;
    Geometry g = prvGeometry(src, dst, *sr, *dr);
    for (int r = 0; r < g.d.height; ++r)
    {
        uint64_t v = r * g.sy;
        int row = g.s.top + (int)(v >> 18);
        // The top three fraction bits give the position in eighths: v = 393216 is row 1.5, so row
        // offset 1 and j = 4. The image's last row has none below it, so its fraction is dropped.
        int j = row == src->height - 1 ? 0 : (int)((v >> 15) & 7);
        const unsigned char* srow = g.src + (size_t)row * g.srcStride;
        unsigned char* out = g.dst + (size_t)(g.d.top + r) * g.dstStride + (size_t)g.d.left * D;
        uint64_t u = 0;
        for (int c = 0; c < g.d.width; ++c, u += g.sx, out += D)
        {
            int col = g.s.left + (int)(u >> 18);
            int i = col == src->width - 1 ? 0 : (int)((u >> 15) & 7);
            const unsigned char* a = srow + (size_t)col * S;
            // A neighbour of weight 0 is never read: it may lie outside the image.
            const unsigned char* b = i ? a + S : a;
            const unsigned char* below = j ? a + g.srcStride : a;
            const unsigned char* br = (i && j) ? below + S : a;
            uint32_t w = gBiLin[j][i];
            // S and D are template constants. The worker table uses only 2 to 2, 3 to 2 and 3 to
            // 3, so the last branch is the 2 to 2 case.
            if (S == 3 && D == 3)
                Blend24(a, b, below, br, w, out);
            else if (S == 3)
                Blend24to16(a, b, below, br, w, out);
            else
                Blend16(a, b, below, br, w, out);
        }
    }
}

// Source and destination rows must not overlap, because equal depths go through memcpy.
template <int S, int D> void prvSame(const ItlImage* src, ItlImage* dst, ItlRect* sr, ItlRect* dr)
{
    if (!itlCheckRects(src, dst, sr, dr)) return;
    Geometry g = prvGeometry(src, dst, *sr, *dr);
    // A direct caller of itlCopyImage_24to24 may pass unequal sizes; then only the common top-left
    // part is copied, unscaled.
    int width = std::min(g.s.width, g.d.width), height = std::min(g.s.height, g.d.height);
    for (int r = 0; r < height; ++r)
    {
        const unsigned char* in = g.src + (size_t)(g.s.top + r) * g.srcStride + (size_t)g.s.left * S;
        unsigned char* out = g.dst + (size_t)(g.d.top + r) * g.dstStride + (size_t)g.d.left * D;
        if (S == D)
            memcpy(out, in, (size_t)width * S);
        else
            for (int c = 0; c < width; ++c)
                Put(in + (size_t)c * S, S, out + (size_t)c * D, D);
    }
}

typedef void (*CopyWorker)(const ItlImage*, ItlImage*, ItlRect*, ItlRect*);

void itlCopyImage_16to16Near(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvNear<2, 2>(s, d, sr, dr);
}
void itlCopyImage_16to16Linear(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvLinear<2, 2>(s, d, sr, dr);
}
void itlCopyImage_16to16(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvSame<2, 2>(s, d, sr, dr);
}
void itlCopyImage_24to16Near(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvNear<3, 2>(s, d, sr, dr);
}
void itlCopyImage_24to16Linear(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvLinear<3, 2>(s, d, sr, dr);
}
void itlCopyImage_24to16(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvSame<3, 2>(s, d, sr, dr);
}
void itlCopyImage_24to24Near(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvNear<3, 3>(s, d, sr, dr);
}
void itlCopyImage_24to24Linear(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvLinear<3, 3>(s, d, sr, dr);
}

struct CopyRow
{
    int key;
    CopyWorker worker;
};
// Adding a depth pair or filter takes a row here; there is none from depth 2 to 3, which Put and
// the blends cannot produce.
const CopyRow s_aCopyWorkers[] = {
    {itlKey(2, 2, ITL_NEAREST), itlCopyImage_16to16Near},
    {itlKey(2, 2, ITL_BILINEAR), itlCopyImage_16to16Linear},
    {itlKey(2, 2, ITL_SAME_SIZE), itlCopyImage_16to16},
    {itlKey(3, 2, ITL_NEAREST), itlCopyImage_24to16Near},
    {itlKey(3, 2, ITL_BILINEAR), itlCopyImage_24to16Linear},
    {itlKey(3, 2, ITL_SAME_SIZE), itlCopyImage_24to16},
    {itlKey(3, 3, ITL_NEAREST), itlCopyImage_24to24Near},
    {itlKey(3, 3, ITL_BILINEAR), itlCopyImage_24to24Linear},
    {itlKey(3, 3, ITL_SAME_SIZE), itlCopyImage_24to24},
};
} // namespace

// Clips the caller's own rectangles in place, whereas itlCopyImage works on copies. Callers that
// reuse the rectangles afterwards see the clipped values.
void itlCopyImage_24to24(const ItlImage* s, ItlImage* d, ItlRect* sr, ItlRect* dr)
{
    prvSame<3, 3>(s, d, sr, dr);
}

void itlCopyImage(const ItlImage* src, ItlImage* dst, const ItlRect* srcRect, const ItlRect* dstRect,
                  int method)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr) return;
    // Local copies, because the workers clip what they are given while the caller's rectangles are
    // const.
    ItlRect s = srcRect ? *srcRect : ItlRect{0, 0, src->width, src->height};
    ItlRect d = dstRect ? *dstRect : ItlRect{0, 0, dst->width, dst->height};
    // Compared before clipping. Equal sides give a scale of exactly 2^18, so both rectangles lose
    // the same amount when clipped and stay equal.
    if (s.width == d.width && s.height == d.height) method = ITL_SAME_SIZE;
    // Depth 3 to depth 2 bilinear gives 196608 + 512 + 1 = 197121. A key without a row falls
    // through the loop and leaves dst untouched.
    int key = itlKey(src->depth, dst->depth, method);
    for (const CopyRow& row : s_aCopyWorkers)
        if (row.key == key)
        {
            row.worker(src, dst, &s, &d);
            return;
        }
}
