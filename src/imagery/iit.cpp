// Image toolkit interface: set-up, caches seen from outside, resampling settings, file types,
// the read calls, and the scale choice and tile walk the tiled readers share.
#include "imagery/iit.h"
#include "imagery/iit_limits.h"
#include "imagery/iit_region.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace
{
unsigned char* gIITLoadBuffer = nullptr;
int gIITLoadBufferSize = 0;
} // namespace
int gIITInterpMethod = ITL_NEAREST;
// Held as half the threshold callers pass, so 0.65 here is 1.3 to them.
float gIITResamplingThresh = 0.65f;

// Asks the usable size of each partition map from 1 to 64 and keeps the largest. The set-up call
// comes first because the sizes are read from the allocator, and they are read anew on every call.
uint64_t IitMaxBlockBytes(void)
{
    H_MEMORY_vSetup();
    uint64_t best = 0;
    for (U32 map = 1; map <= 64; ++map)
        best = std::max<uint64_t>(best, H_MEMORY_u32UsableSize(map));
    return best;
}

unsigned char* iitLoadBufferStart(void)
{
    return gIITLoadBuffer;
}
int iitLoadBufferSize(void)
{
    return gIITLoadBufferSize;
}

// Only the pointer to the load buffer is kept, so the caller's memory must stay valid until
// iitShutdown or the next set-up. A null buffer also drops the caches already set up. A negative
// size counts as 0.
int iitInitToolkit(unsigned char* loadBuffer, int loadSize, int n, const int* tileSizes,
                   const int* tileCounts, unsigned char* const* buffers)
{
    itlInit();
    gIITLoadBuffer = loadBuffer;
    if (loadBuffer == nullptr)
    {
        ReleaseAllTileCaches();
        return -1;
    }
    gIITLoadBufferSize = loadSize < 0 ? 0 : loadSize;
    // A second set-up replaces the first set of caches instead of leaking it.
    ReleaseAllTileCaches();
    return InitTileCaches(tileSizes, tileCounts, buffers, n);
}

void iitShutdown(void)
{
    gIITLoadBuffer = nullptr;
    gIITLoadBufferSize = 0;
    ReleaseAllTileCaches();
}

// Which decoder has a file open is not tracked here, so all of them are closed in turn.
void iitForceFileClose(void)
{
    (void)TpgClose();
    LwMemClose();
    LwFileClose();
    CloseJPGFile();
}

// tileSize is the edge of the decoded tiles after reduction, the same key IitChooseScale looks up:
// 256-pixel tiles reduced by 4 live in the cache for 64.
int iitResizeCache(int tileSize, int newCount, unsigned char* newBuffer)
{
    TileCache* c = IitFindCache(tileSize);
    return c ? ResizeCache(c, newCount, newBuffer) : -8;
}

int iitEmptyCache(int tileSize)
{
    TileCache* c = IitFindCache(tileSize);
    if (c == nullptr) return -8;
    EmptyCache(c);
    return 0;
}

float iitSetResamplingThreshold(float t)
{
    // Written as a negated range test so that a NaN is refused too. After halving, t = 1 stores
    // 0.5 and t = 2 stores 1.0, the ratio below which IitChooseScale reduces once more.
    if (!(t >= 1.0f && t <= 2.0f)) return -1.0f;
    float previous = gIITResamplingThresh * 2.0f;
    gIITResamplingThresh = t / 2.0f;
    return previous;
}

int iitSetInterpolationMethod(int method)
{
    int previous = gIITInterpMethod;
    gIITInterpMethod = method;
    return previous;
}

// Goes by the text after the last dot, in any letter case; the contents of the file are not looked
// at. A dot in a directory name does no harm: "/maps.d/chart" yields "d/chart", which matches no
// row.
int TypeFromExtension(const char* name)
{
    if (name == nullptr || *name == 0) return IIT_TYPE_UNKNOWN;
    const char* dot = strrchr(name, '.');
    if (dot == nullptr) return IIT_TYPE_UNKNOWN;
    static const struct
    {
        const char* ext;
        int type;
    } s_aTypes[] = {{"g1", IIT_TYPE_JPEG}, {"jpeg", IIT_TYPE_JPEG}, {"jpg", IIT_TYPE_JPEG},
                    {"g2", IIT_TYPE_JP2},  {"jp2", IIT_TYPE_JP2},   {"tpg", IIT_TYPE_TPG}};
    for (const auto& row : s_aTypes)
        if (strcasecmp(dot + 1, row.ext) == 0) return row.type;
    return IIT_TYPE_UNKNOWN;
}

int iitReadImage(const char* name, ItlImage* dst, const ItlRect* src, const ItlRect* dstRect)
{
    // The readers take writable rectangles, so they work on copies and the caller's stay
    // unchanged.
    ItlRect s = *src, d = *dstRect;
    switch (TypeFromExtension(name))
    {
    case IIT_TYPE_JPEG:
        return ReadJPGImage(name, dst, &s, &d);
    case IIT_TYPE_JP2:
        return ReadJP2Image(name, dst, &s, &d);
    case IIT_TYPE_TPG:
        return ReadTpgImage(name, dst, &s, &d);
    default:
        return -3;
    }
}

int iitGetImageInfo(const char* name, ImageInfo* info)
{
    switch (TypeFromExtension(name))
    {
    case IIT_TYPE_JPEG:
        return ReadJPGInfo(name, info);
    case IIT_TYPE_JP2:
    {
        // Every way out after a successful open must pass LwMemClose, and the compatibility check
        // runs while the file is still open. Failure to open is told apart here (-2), while for
        // TPG it is -11 like any other failure.
        if (!LwMemOpen(name)) return -2;
        LwImageInfo li;
        if (!LwGetInfo(&li))
        {
            LwMemClose();
            return -11;
        }
        int ok = LwCompatible(&li);
        LwMemClose();
        if (!ok) return -11;
        *info = {li.width, li.height, li.components};
        return 0;
    }
    case IIT_TYPE_TPG:
    {
        TpgInfo ti;
        if (ReadTpgInfo(name, &ti) != 0) return -11;
        *info = {ti.width, ti.height, ti.depth};
        return 0;
    }
    default:
        return -3;
    }
}

ItlImage* iitGetImage(const char* name, const ItlRect* src, int width, int height, int depth)
{
    if (TypeFromExtension(name) == IIT_TYPE_UNKNOWN) return nullptr;
    uint64_t bytes = IitImageBytes(width, height, depth);
    // Must come before the allocation: a request above the largest block would end the process,
    // and the size is narrowed to 32 bits below.
    if (bytes == 0 || bytes > IitMaxBlockBytes()) return nullptr;
    ItlImage* img = static_cast<ItlImage*>(H_MEMORY_pvMalloc(sizeof(ItlImage)));
    if (img == nullptr) return nullptr;
    img->data = static_cast<unsigned char*>(H_MEMORY_pvMalloc((uint32_t)bytes));
    if (img->data == nullptr)
    {
        H_MEMORY_vFree(img);
        return nullptr;
    }
    img->imageSize = (unsigned)bytes;
    img->width = width;
    img->height = height;
    img->depth = depth;
    ItlRect d = {0, 0, width, height};
    if (iitReadImage(name, img, src, &d) != 0)
    {
        H_MEMORY_vFree(img->data);
        H_MEMORY_vFree(img);
        return nullptr;
    }
    return img;
}

void IitChooseScale(const ItlRect* src, const ItlRect* dst, int edge, TileCache** cache, IitScaleInfo* s,
                    ItlRect* bounds)
{
    s->factor = 1;
    s->shift = 0;
    float r = 1.0f;
    s->scaleX = s->scaleY = 1.0f;
    if (dst->width < src->width && dst->height < src->height)
    {
        s->scaleX = (float)dst->width / (float)src->width;
        s->scaleY = (float)dst->height / (float)src->height;
        r = std::max(s->scaleX, s->scaleY);
    }
    // The cap of 30 keeps factor within an int and ends the loop for a ratio of 0, which doubling
    // never raises.
    while (r < gIITResamplingThresh && s->shift < 30)
    {
        s->factor *= 2;
        r *= 2.0f;
        ++s->shift;
    }
    *cache = edge > 0 && (edge >> s->shift) > 0 ? IitFindCache(edge >> s->shift) : nullptr;
    *bounds = *src;
    if (*cache)
    {
        int64_t e = edge;
        // Rounds the start down and the end up to the grid: with edge 256, left 300 and width 500,
        // the last pixel is 799, so the bounds start at 256 and are 768 wide. They may reach past
        // the picture; the walk cuts the tiles there. The division rounds towards zero, so left
        // and top must not be negative.
        int64_t left = e * (src->left / e), top = e * (src->top / e);
        bounds->left = (int)left;
        bounds->top = (int)top;
        bounds->width = (int)(e * (((int64_t)src->left + src->width - 1) / e) + e - left);
        bounds->height = (int)(e * (((int64_t)src->top + src->height - 1) / e) + e - top);
    }
}

int IitWalkTiles(const IitTileWalk& w, ItlImage* dst, const ItlRect& src, const ItlRect& dr)
{
    // The real ratios: equal to the scale choice's when it reduced, and an enlargement is
    // drawn enlarged rather than at its own size in the corner of the destination.
    const float sx = (float)dr.width / (float)src.width, sy = (float)dr.height / (float)src.height;
    // The added 0.5 makes the later casts to int round to the nearest pixel instead of down.
    const float ox = dr.left - sx * src.left + 0.5f, oy = dr.top - sy * src.top + 0.5f;
    const int64_t E = w.edge, shift = w.scale.shift;
    bool drawn = false;
    int result = 0;
    for (int64_t y = w.bounds.top; y < (int64_t)w.bounds.top + w.bounds.height; y += E)
        for (int64_t x = w.bounds.left; x < (int64_t)w.bounds.left + w.bounds.width; x += E)
        {
            // A tile at the right or bottom border is cut to the picture before it is reduced: at
            // x = 768 in a picture 1000 wide, with edge 256 and shift 2, it is 232 >> 2 = 58
            // pixels wide.
            ItlRect red = {(int)(x >> shift), (int)(y >> shift),
                           (int)((std::min<int64_t>(x + E, w.width) - x) >> shift),
                           (int)((std::min<int64_t>(y + E, w.height) - y) >> shift)};
            if (red.width <= 0 || red.height <= 0) continue; // less than one reduced pixel
            IitTileRequest req = {red, w.scale.factor};
            ItlImage* tile = nullptr;
            int code = IitLoadCacheTile(w.cache, w.path, red.left, red.top, red.width, red.height,
                                        w.components, w.room, w.decode, &req, &tile);
            if (w.jp2)
            {
                result = code;
                if (tile == nullptr)
                {
                    result = -11;
                    break; // the rest of this row
                }
            }
            else
            {
                // The first failed load ends the walk. Code 0 without a tile means there is
                // nothing to draw in this cell, which is no failure.
                if (code != 0) return drawn ? code : -18;
                if (tile == nullptr) continue;
            }
            ItlRect cell = {(int)x, (int)y, (int)E, (int)E}, v, d;
            if (!itlRectIntersect(&cell, &src, &v)) continue;
            // Equal widths divide to exactly 1, and the piece is then placed in whole numbers
            // without float rounding.
            if (sx == 1.0f)
            {
                d.left = dr.left + v.left - src.left;
                d.width = v.width;
            }
            else
            {
                // Both edges come from the same formula and the width is their difference, so a
                // tile ends where its neighbour begins. At ratio 0.25 from origin 0, the tile 0 to
                // 255 covers 0 to 63 and the next starts at 64.
                d.left = (int)(ox + v.left * sx);
                d.width = (int)(ox + (v.left + v.width) * sx) - d.left;
                if ((int64_t)d.left + d.width > dst->width) d.width = dst->width - d.left;
            }
            if (sy == 1.0f)
                d.top = dr.top + v.top - src.top, d.height = v.height;
            else
                d.top = (int)(oy + v.top * sy), d.height = (int)(oy + (v.top + v.height) * sy) - d.top;
            if ((!w.jp2 || sy != 1.0f) && (int64_t)d.top + d.height > dst->height)
                d.height = dst->height - d.top;
            // From here v is in the tile's own reduced pixels, so d must already have been worked
            // out from the full-size values. With x = 256 and shift 2, left 300 becomes 44 >> 2 =
            // 11.
            v.left = (int)((v.left - x) >> shift);
            v.top = (int)((v.top - y) >> shift);
            v.width >>= shift;
            v.height >>= shift;
            itlCopyImage(tile, dst, &v, &d, gIITInterpMethod);
            drawn = true;
        }
    if (w.jp2) return result;
    return drawn ? 0 : -18;
}
