// Decoded-tile caches over caller memory, with a most-recently-used list per cache.
#include "imagery/iitcache.h"
#include "imagery/iit.h"
#include "imagery/iit_limits.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <utility>

// Keeps decoded tiles in slots on a doubly linked list between two sentinels, with the most
// recently used next to firstTile and the next one to be replaced beside lastTile. InitTileCaches
// builds the array that IitFindCache searches; IitLoadCacheTile looks a tile up, and on a miss
// decodes it through the load buffer and converts it into a slot. Lookups stop at the first slot
// with an empty name, so named slots must stay ahead of unnamed ones. The array pointer and its
// count are shared globals and must change together.
TileCache* gTileCacheArr = nullptr;
int gTileCacheArrCount = 0;

namespace
{
void prvUnlink(Tile* t)
{
    t->prev->next = t->next;
    t->next->prev = t->prev;
}
void prvInsertAfter(Tile* at, Tile* t)
{
    t->prev = at;
    t->next = at->next;
    at->next->prev = t;
    at->next = t;
}
// The sentinels live inside the TileCache and the slots point back at them, so a linked cache must
// not be copied or moved by value.
void prvLinkEmpty(TileCache* c)
{
    c->firstTile.prev = nullptr;
    c->firstTile.next = &c->lastTile;
    c->lastTile.prev = &c->firstTile;
    c->lastTile.next = nullptr;
}
} // namespace

// A null buffer returns 0 with tiles null, which IitLoadCacheTile later answers with -11. The
// buffer must be aligned for Tile, because the records sit at its start.
int InitTileCache(TileCache* cache, int tileSize, int tileCount, unsigned char* buffer)
{
    if (tileCount < 1 || tileCount > IIT_CACHE_MAX_TILES) return -8;
    if (cache == nullptr) return 0;
    cache->tiles = reinterpret_cast<Tile*>(buffer);
    if (buffer == nullptr) return 0;
    // imageSize is 32 bits wide, so a larger pixel area is refused.
    if (tileSize <= 0 || IitImageBytes(tileSize, tileSize, 2) > 0xFFFFFFFFu) return -1;
    cache->tileSize = tileSize;
    cache->tileCount = tileCount;
    memset(cache->tiles, 0, sizeof(Tile) * (size_t)tileCount);
    memset(&cache->firstTile, 0, sizeof cache->firstTile);
    memset(&cache->lastTile, 0, sizeof cache->lastTile);
    prvLinkEmpty(cache);
    unsigned char* pixels = buffer + sizeof(Tile) * (size_t)tileCount;
    const size_t area = (size_t)tileSize * tileSize * 2;
    for (int i = 0; i < tileCount; ++i)
    {
        Tile* t = &cache->tiles[i];
        t->image.data = pixels + (size_t)i * area;
        t->image.width = t->image.height = tileSize;
        t->image.depth = 2;
        t->image.imageSize = (unsigned)area;
        t->status = eLoadStatus_unloaded;
        // Inserting at the front reverses the order: slot 0 ends up next to lastTile and is the
        // first to be filled.
        prvInsertAfter(&cache->firstTile, t);
    }
    return 0;
}

// The buffer stays with the caller; only the pointers into it are dropped. The relinked empty list
// lets EmptyCache run afterwards and find nothing.
void ReleaseTileCache(TileCache* cache)
{
    if (cache == nullptr) return;
    for (int i = 0; cache->tiles && i < cache->tileCount; ++i)
        cache->tiles[i].image.data = nullptr;
    prvLinkEmpty(cache);
    cache->tiles = nullptr;
    cache->tileSize = 0;
    cache->tileCount = 0;
}

void ReleaseAllTileCaches(void)
{
    for (int i = 0; gTileCacheArr && i < gTileCacheArrCount; ++i)
        ReleaseTileCache(&gTileCacheArr[i]);
    if (gTileCacheArr) H_MEMORY_vFree(gTileCacheArr);
    gTileCacheArr = nullptr;
    gTileCacheArrCount = 0;
}

int InitTileCaches(const int* sizes, const int* counts, unsigned char* const* buffers, int n)
{
    gTileCacheArrCount = 0;
    if (n < 0 || (uint64_t)n * sizeof(TileCache) > IitMaxBlockBytes()) return -1;
    // The extra byte keeps the request above zero when n is 0.
    gTileCacheArr = static_cast<TileCache*>(H_MEMORY_pvMalloc((uint32_t)((size_t)n * sizeof(TileCache) + 1)));
    if (gTileCacheArr == nullptr) return -1;
    memset(gTileCacheArr, 0, (size_t)n * sizeof(TileCache));
    // InitTileCache returns before linking when a buffer is null, so such a cache gets its valid
    // empty list here.
    for (int i = 0; i < n; ++i)
        prvLinkEmpty(&gTileCacheArr[i]);
    for (int i = 0; i < n; ++i)
    {
        int code = InitTileCache(&gTileCacheArr[i], sizes[i], counts[i], buffers[i]);
        if (code != 0)
        {
            // Counting the entries not yet initialised is fine: they are still zeroed, so
            // releasing them touches no slot.
            gTileCacheArrCount = n;
            ReleaseAllTileCaches();
            return code;
        }
        ++gTileCacheArrCount;
    }
    return 0;
}

int ResizeCache(TileCache* cache, int newCount, unsigned char* newBuffer)
{
    if (newCount == cache->tileCount) return 0;
    // Checked before the release, so a bad count leaves the old tiles in place; a failure after it
    // leaves the cache without slots.
    if (newCount < 1 || newCount > IIT_CACHE_MAX_TILES) return -8;
    int size = cache->tileSize;
    ReleaseTileCache(cache);
    return InitTileCache(cache, size, newCount, newBuffer);
}

void EmptyCache(TileCache* cache)
{
    for (Tile* t = cache->firstTile.next; t && t != &cache->lastTile && t->filename[0]; t = t->next)
        t->filename[0] = 0;
}

TileCache* IitFindCache(int tileSize)
{
    for (int i = 0; gTileCacheArr && i < gTileCacheArrCount; ++i)
        if (gTileCacheArr[i].tileSize == tileSize && tileSize > 0) return &gTileCacheArr[i];
    return nullptr;
}

// Selection sort, largest first, with companion following each swap: {64, 256, 128} becomes {256,
// 64, 128}, then {256, 128, 64}.
void BubbleSort(int* values, int* companion, int n)
{
    for (int i = 0; i < n - 1; ++i)
    {
        int best = i;
        for (int k = i + 1; k < n; ++k)
            if (values[k] > values[best]) best = k;
        if (best == i) continue;
        std::swap(values[i], values[best]);
        std::swap(companion[i], companion[best]);
    }
}

int IitLoadCacheTile(TileCache* cache, const char* path, int x, int y, int w, int h, int components, int room,
                     IitTileDecoder decode, void* context, ItlImage** out)
{
    *out = nullptr;
    if (cache->tiles == nullptr || cache->tileCount == 0) return -11;
    for (Tile* t = cache->firstTile.next; t != &cache->lastTile && t->filename[0]; t = t->next)
        if (t->tilePosX == x && t->tilePosY == y && strcmp(t->filename, path) == 0)
        {
            if (cache->firstTile.next != t)
            {
                prvUnlink(t);
                prvInsertAfter(&cache->firstTile, t);
            }
            *out = &t->image;
            return 0;
        }
    Tile* slot = cache->lastTile.prev;
    // The slot is off the list during the decode, so each exit below must link it back. The
    // failure and empty-tile exits return it to the tail with name and pixels untouched, so the
    // old tile can still be found.
    prvUnlink(slot);
    // A decoded tile larger than the slot would not fit it.
    if (w > cache->tileSize || h > cache->tileSize || w <= 0 || h <= 0 ||
        IitImageBytes(w, h, components) > (uint64_t)(room < 0 ? 0 : room))
    {
        prvInsertAfter(cache->lastTile.prev, slot);
        return -17;
    }
    ItlImage decoded = {iitLoadBufferStart(), w, h, components, (unsigned)IitImageBytes(w, h, components)};
    int code = decode(context, &decoded);
    if (code != IIT_TILE_DECODED)
    {
        prvInsertAfter(cache->lastTile.prev, slot);
        return code == IIT_TILE_EMPTY ? 0 : -11;
    }
    // A tile may be smaller than the slot; clearing first keeps the old tile's pixels from showing
    // beside and below the new w x h part.
    memset(slot->image.data, 0, slot->image.imageSize);
    // A path cut to 259 characters would not match its full form in the strcmp above, so longer
    // paths should not reach this cache.
    strncpy(slot->filename, path, sizeof slot->filename - 1);
    slot->filename[sizeof slot->filename - 1] = 0;
    slot->tilePosX = x;
    slot->tilePosY = y;
    ItlRect r = {0, 0, w, h};
    itlCopyImage(&decoded, &slot->image, &r, &r, ITL_NEAREST);
    prvInsertAfter(&cache->firstTile, slot);
    *out = &slot->image;
    return 0;
}
