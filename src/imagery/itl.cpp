// Transform library core: weight tables, image records, rectangles and the pixel blends
// every worker shares.
#include "imagery/itl.h"
#include "imagery/iit_limits.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cstring>

// Supplies what the copy and map workers build on. itlInit must run before a bilinear worker,
// since the weight tables start as zeros and would blend to black. itlCheckRects trims a source
// and a destination rectangle against their images, carrying each cut over to the other one
// through prvScaled. The blends then take a packed weight word from gBiLin and mix four neighbours
// channel by channel through prvMix.
unsigned char gLT[8][8], gRT[8][8], gLB[8][8], gRB[8][8];
uint32_t gBiLin[8][8];

// The four products sum to 64 and are halved to 32. For i = j = 1 they are 49, 7, 7 and 1, giving
// 25, 3, 3 and 1; for i = 1, j = 2 they are even and give 21, 3, 7 and 1.
void itlInit(void)
{
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
        {
            // Halves round down, but with all four products odd LT and RB round up: the four
            // weights always sum to 32.
            int up = (i & 1) && (j & 1);
            gLT[j][i] = (unsigned char)(((8 - i) * (8 - j) + up) / 2);
            gRT[j][i] = (unsigned char)(i * (8 - j) / 2);
            gLB[j][i] = (unsigned char)((8 - i) * j / 2);
            gRB[j][i] = (unsigned char)((i * j + up) / 2);
            gBiLin[j][i] = (uint32_t)gLT[j][i] | (uint32_t)gRT[j][i] << 8 | (uint32_t)gLB[j][i] << 16 |
                           (uint32_t)gRB[j][i] << 24;
        }
}

// Overwrites data without freeing it, so an image that owns a block must go through
// itlDeallocateImage first. After a failed allocation imageSize stays set; go by the result or by
// data.
int itlAllocateImage(ItlImage* img, int width, int height, int depth, int clear)
{
    img->width = width;
    img->height = height;
    img->depth = depth;
    img->data = nullptr;
    img->imageSize = 0;
    uint64_t size = IitImageBytes(width, height, depth);
    if (size == 0 || size > IitMaxBlockBytes()) return 0;
    img->imageSize = (unsigned int)size;
    img->data = static_cast<unsigned char*>(H_MEMORY_pvMalloc((uint32_t)size));
    if (img->data == nullptr) return 0;
    if (clear) memset(img->data, 0, (size_t)size);
    return 1;
}

void itlDeallocateImage(ItlImage* img)
{
    if (img->data) H_MEMORY_vFree(img->data);
    img->data = nullptr;
    img->imageSize = 0;
}

ItlRect* itlSetRect(ItlRect* r, int left, int top, int width, int height)
{
    r->left = left;
    r->top = top;
    r->width = width;
    r->height = height;
    return r;
}

// Edges are computed in 64 bits because left + width may exceed an int. Rectangles that do not
// meet leave a zero or negative side in out: spans 0..10 and 20..25 give left 20 and width -10.
int itlRectIntersect(const ItlRect* a, const ItlRect* b, ItlRect* out)
{
    int64_t left = std::max(a->left, b->left);
    int64_t top = std::max(a->top, b->top);
    int64_t right = std::min((int64_t)a->left + a->width, (int64_t)b->left + b->width);
    int64_t bottom = std::min((int64_t)a->top + a->height, (int64_t)b->top + b->height);
    out->left = (int)left;
    out->top = (int)top;
    out->width = (int)std::clamp<int64_t>(right - left, INT32_MIN, INT32_MAX);
    out->height = (int)std::clamp<int64_t>(bottom - top, INT32_MIN, INT32_MAX);
    return out->width >= 1 && out->height >= 1;
}

namespace
{
constexpr uint64_t ONE = 1u << 18;

// n x k / 2^18 rounded half up; n itself for k = 2^18. Wide so that no product wraps.
int prvScaled(int64_t n, uint64_t k)
{
    if (k == ONE) return (int)n;
    unsigned __int128 p = (unsigned __int128)(uint64_t)n * k;
    unsigned __int128 r = ((p >> 17) + 1) >> 1;
    return r > (unsigned __int128)INT32_MAX ? INT32_MAX : (int)r;
}

// One axis of one rectangle against its image; the other rectangle follows by k.
bool prvClipAxis(int& pos, int& len, int limit, int& otherPos, int& otherLen)
{
    // An earlier axis's clip may have scaled a side down to nothing.
    if (len <= 0 || otherLen <= 0) return false;
    // Taken once from the lengths before clipping, so both cuts use the same scale. With pos -10,
    // len 100, limit 60, otherPos 5 and otherLen 50, k is one half: the low cut gives len 90,
    // otherPos 10 and otherLen 45, and the high cut then gives len 60 and otherLen 30.
    uint64_t k = ((uint64_t)otherLen << 18) / (uint64_t)len;
    if (pos < 0)
    {
        int64_t shortened = (int64_t)len + pos;
        if (shortened <= 0) return false;
        len = (int)shortened;
        int a = prvScaled(-(int64_t)pos, k);
        int64_t ol = (int64_t)otherLen - a;
        if (ol <= 0) return false;
        otherLen = (int)ol;
        otherPos = (int)std::min<int64_t>((int64_t)otherPos + a, INT32_MAX);
        pos = 0;
    }
    if ((int64_t)pos + len > limit)
    {
        int64_t l = (int64_t)limit - pos;
        if (l <= 0) return false;
        len = (int)l;
        otherLen = prvScaled(len, k);
    }
    return true;
}
} // namespace

// The source passes come first and already shrink the destination, which the last two passes then
// clip, shrinking the source in turn. On a 0 result the rectangles may be partly changed.
int itlCheckRects(const ItlImage* src, const ItlImage* dst, ItlRect* s, ItlRect* d)
{
    if (s->width <= 0 || s->height <= 0 || d->width <= 0 || d->height <= 0) return 0;
    if (!prvClipAxis(s->left, s->width, src->width, d->left, d->width)) return 0;
    if (!prvClipAxis(s->top, s->height, src->height, d->top, d->height)) return 0;
    if (!prvClipAxis(d->left, d->width, dst->width, s->left, s->width)) return 0;
    if (!prvClipAxis(d->top, d->height, dst->height, s->top, s->height)) return 0;
    // A rounding to zero leaves nothing to copy.
    return s->width > 0 && s->height > 0 && d->width > 0 && d->height > 0;
}

namespace itl_detail
{
// Weights summing to 32 make the shift by 5 an exact division, so a mix of equal values returns
// that value and no result exceeds its largest input.
static inline unsigned prvMix(unsigned a, unsigned b, unsigned c, unsigned d, uint32_t w)
{
    return (a * (w & 0xFF) + b * ((w >> 8) & 0xFF) + c * ((w >> 16) & 0xFF) + d * (w >> 24)) >> 5;
}

void Blend24(const unsigned char* a, const unsigned char* b, const unsigned char* c, const unsigned char* d,
             uint32_t w, unsigned char* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = (unsigned char)prvMix(a[k], b[k], c[k], d[k], w);
}

// Channels are cut to 5, 6 and 5 bits before mixing, so each result fits its field and cannot
// carry into the next.
void Blend24to16(const unsigned char* a, const unsigned char* b, const unsigned char* c,
                 const unsigned char* d, uint32_t w, unsigned char* out)
{
    unsigned r = prvMix(a[0] >> 3, b[0] >> 3, c[0] >> 3, d[0] >> 3, w);
    unsigned g = prvMix(a[1] >> 2, b[1] >> 2, c[1] >> 2, d[1] >> 2, w);
    unsigned bl = prvMix(a[2] >> 3, b[2] >> 3, c[2] >> 3, d[2] >> 3, w);
    uint16_t v = (uint16_t)(r << 11 | g << 5 | bl);
    memcpy(out, &v, 2);
}

// Fields are unpacked before mixing, since weighting the packed word would let one channel spill
// into another. memcpy is used because the byte pointers need not be aligned.
void Blend16(const unsigned char* a, const unsigned char* b, const unsigned char* c, const unsigned char* d,
             uint32_t w, unsigned char* out)
{
    uint16_t pa, pb, pc, pd;
    memcpy(&pa, a, 2);
    memcpy(&pb, b, 2);
    memcpy(&pc, c, 2);
    memcpy(&pd, d, 2);
    unsigned r = prvMix(pa >> 11, pb >> 11, pc >> 11, pd >> 11, w);
    unsigned g = prvMix((pa >> 5) & 63, (pb >> 5) & 63, (pc >> 5) & 63, (pd >> 5) & 63, w);
    unsigned bl = prvMix(pa & 31, pb & 31, pc & 31, pd & 31, w);
    uint16_t v = (uint16_t)(r << 11 | g << 5 | bl);
    memcpy(out, &v, 2);
}

// Unequal depths are taken as 3 to 2, so a 2-byte source must not be paired with a 3-byte
// destination. For example (255, 128, 8) packs to 31, 32 and 1.
void Put(const unsigned char* s, int srcDepth, unsigned char* d, int dstDepth)
{
    if (srcDepth == dstDepth)
        memcpy(d, s, (size_t)dstDepth);
    else // 24 to 16
    {
        uint16_t v = Rgb565(s[0], s[1], s[2]);
        memcpy(d, &v, 2);
    }
}
} // namespace itl_detail
