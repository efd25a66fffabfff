// TPG reader: tile by tile through the caches, the decoder reducing by 2, 4 or 8 where the
// destination is much smaller; the direct path decodes the region in one piece.
#include "imagery/iit.h"
#include "imagery/iit_limits.h"
#include "imagery/iit_region.h"
#include <cstring>

namespace
{
// Called through IitLoadCacheTile with the walk's IitTileRequest as context. The decoder wants
// full-size coordinates, so the reduced ones are multiplied back: left 64 and width 64 at factor 4
// ask for left 256 and width 256. A tile without picture data is reported as empty, not as an
// error.
int prvDecodeTpgTile(void* context, ItlImage* into)
{
    const IitTileRequest* req = static_cast<const IitTileRequest*>(context);
    const int f = req->factor;
    ItlRect full = {req->reduced.left * f, req->reduced.top * f, req->reduced.width * f,
                    req->reduced.height * f};
    int has = 0;
    if (!TpgDecompress(into, &full, f, &has)) return -1;
    return has ? IIT_TILE_DECODED : IIT_TILE_EMPTY;
}

// Needs the file already open, since the TPG calls here take no path.
int prvRead(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect)
{
    TpgInfo info;
    if (!TpgGetInfo(&info)) return -18;
    // Carries no pixels; it only gives the picture's size to the rectangle check.
    ItlImage picture = {nullptr, info.width, info.height, 3, 0};
    if (!itlCheckRects(&picture, dst, src, dstRect)) return -18;
    TileCache* cache;
    IitScaleInfo scale;
    ItlRect bounds;
    Tpg_GetCacheAndBounds(&info, src, dstRect, &cache, &scale, &bounds);
    if (strlen(path) >= sizeof(Tile::filename)) cache = nullptr; // a slot cannot name it
    const int f = scale.factor, shift = scale.shift;
    if (cache == nullptr)
    {
        // Shifting down and multiplying back aligns the region to the factor: at factor 4, left
        // 301 and width 403 become 75 and 100, so 300 and 400 are decoded. A side shorter than the
        // factor becomes 0 and ends in -18.
        ItlRect r = {src->left >> shift, src->top >> shift, src->width >> shift, src->height >> shift};
        const uint64_t bytes = IitImageBytes(r.width, r.height, 3);
        if (bytes == 0 || bytes > (uint64_t)iitLoadBufferSize()) return -18;
        ItlImage decoded = {iitLoadBufferStart(), r.width, r.height, 3, (unsigned)bytes};
        ItlRect full = {r.left * f, r.top * f, r.width * f, r.height * f};
        int has = 0;
        if (!TpgDecompress(&decoded, &full, f, &has) || !has) return -18;
        itlCopyImage(&decoded, dst, nullptr, dstRect, gIITInterpMethod);
        return 0;
    }
    IitTileWalk walk = {path,  cache, info.tileEdge,       bounds,           info.width, info.height,
                        scale, 3,     iitLoadBufferSize(), prvDecodeTpgTile, false};
    return IitWalkTiles(walk, dst, *src, *dstRect);
}
} // namespace

void Tpg_GetCacheAndBounds(const TpgInfo* info, const ItlRect* src, const ItlRect* dst, TileCache** cache,
                           IitScaleInfo* scale, ItlRect* bounds)
{
    IitChooseScale(src, dst, info->tileEdge, cache, scale, bounds);
}

int ReadTpgInfo(const char* path, TpgInfo* info)
{
    if (!TpgOpen(path)) return -11;
    int ok = TpgGetInfo(info);
    (void)TpgClose();
    return ok ? 0 : -11;
}

// The file stays open for the whole walk, and every early return of prvRead still passes the one
// close below.
int ReadTpgImage(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect)
{
    if (!TpgOpen(path)) return -2;
    int code = prvRead(path, dst, src, dstRect);
    (void)TpgClose();
    return code;
}
