// JPEG 2000 reader: the file sits at the end of the load buffer while regions or tiles are
// decoded in front of it at the decoder's reduction.
#include "imagery/iit.h"
#include "imagery/iit_limits.h"
#include "imagery/iit_region.h"
#include <cstring>

namespace
{
// The -1 turns into -11 in IitLoadCacheTile; this decoder never reports an empty tile.
int prvDecodeJp2Tile(void* context, ItlImage* into)
{
    const IitTileRequest* req = static_cast<const IitTileRequest*>(context);
    return LwDecompress(into, &req->reduced, req->factor) ? IIT_TILE_DECODED : -1;
}

int prvRead(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect)
{
    LwImageInfo info;
    if (!LwGetInfo(&info) || !LwCompatible(&info)) return -3;
    ItlImage picture = {nullptr, info.width, info.height, info.components, 0};
    // Clips both rectangles in place, so the later steps see only the visible part; nothing
    // visible counts as success.
    if (!itlCheckRects(&picture, dst, src, dstRect)) return 0;
    TileCache* cache;
    IitScaleInfo scale;
    ItlRect bounds;
    GetCacheAndBounds(&info, src, dstRect, &cache, &scale, &bounds);
    if (strlen(path) >= sizeof(Tile::filename)) cache = nullptr; // a slot cannot name it
    // The held file takes up part of the buffer, so only the rest is free. The result can be
    // negative, which the region path treats as 0.
    const int room = iitLoadBufferSize() - LwHeldBytes();
    const int shift = scale.shift;
    if (cache == nullptr)
    {
        // The region in reduced pixels: with shift 2, left 100 and width 301 become 25 and 75. The
        // final copy spreads the whole decoded region over dstRect, which absorbs the dropped low
        // bits.
        ItlRect r = {src->left >> shift, src->top >> shift, src->width >> shift, src->height >> shift};
        const uint64_t bytes = IitImageBytes(r.width, r.height, info.components);
        if (bytes > (uint64_t)(room < 0 ? 0 : room)) return -17;
        ItlImage decoded = {iitLoadBufferStart(), r.width, r.height, info.components, (unsigned)bytes};
        if (!LwDecompress(&decoded, &r, scale.factor)) return -11;
        itlCopyImage(&decoded, dst, nullptr, dstRect, gIITInterpMethod);
        return 0;
    }
    IitTileWalk walk = {path,  cache,           info.tileWidth, bounds,           info.width, info.height,
                        scale, info.components, room,           prvDecodeJp2Tile, true};
    return IitWalkTiles(walk, dst, *src, *dstRect);
}
} // namespace

void GetCacheAndBounds(const LwImageInfo* info, const ItlRect* src, const ItlRect* dst, TileCache** cache,
                       IitScaleInfo* scale, ItlRect* bounds)
{
    // Cache slots are square, so oblong or untiled pictures ask for edge 0, which IitFindCache
    // matches to no cache.
    const int edge = info->tiled && info->tileWidth == info->tileHeight ? info->tileWidth : 0;
    IitChooseScale(src, dst, edge, cache, scale, bounds);
}

// prvRead has several early returns; calling it from here closes the opened file after each of
// them.
int ReadJP2Image(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect)
{
    if (!LwMemOpen(path)) return -3;
    int code = prvRead(path, dst, src, dstRect);
    LwMemClose();
    return code;
}
