// Decoded-tile caches: tiles of tiled pictures kept as RGB565 in caller memory, one cache per
// tile edge, found again by the picture's path and the tile's position, replaced least
// recently used first. A cache buffer holds tileCount Tile records followed by tileCount
// pixel areas of edge x edge x 2 bytes: size it with IitCacheBufferBytes. Callers hold RES_IIT.
//
// Holds at most: tileCount tiles (1 .. 1000) in the caller's buffer, which it never grows; a
// miss replaces the least recently used tile. Nothing is allocated: a cache's memory is the
// buffer given to it (the 3D chart task's three: 64 tiles of 256, 128 of 128 and 256 of 64
// pixels, about 8.1, 4.1 and 2.2 MiB), the use list of at most gTileCacheArrCount caches.
#pragma once
#include "imagery/itl.h"
#include <cstddef>

typedef enum
{
    eLoadStatus_unloaded = 0,
    eLoadStatus_loading = 1,
    eLoadStatus_inMem = 2,
} ELoadStatus;

typedef struct _Tile
{
    struct _Tile* prev;
    struct _Tile* next;
    ItlImage image;     // edge x edge, depth 2, in the cache buffer
    char filename[260]; // empty: slot unused
    int tilePosX, tilePosY;
    ELoadStatus status;
} Tile;

typedef struct _TileCache
{
    int tileSize; // edge in pixels, 0 for a cache without slots
    Tile* tiles;
    int tileCount;            // 1..1000
    Tile firstTile, lastTile; // use-list sentinels: firstTile.next is the most recent
} TileCache;

constexpr int IIT_CACHE_MAX_TILES = 1000;

// Bytes of a cache buffer for count tiles of edge x edge.
constexpr size_t IitCacheBufferBytes(int edge, int count)
{
    return (size_t)count * (sizeof(Tile) + (size_t)edge * edge * 2);
}

extern TileCache* gTileCacheArr;
extern int gTileCacheArrCount;

// 0, -1 (no memory) or -8 (a count outside 1..1000); a failure releases every cache.
int InitTileCaches(const int* sizes, const int* counts, unsigned char* const* buffers, int n);
int InitTileCache(TileCache* cache, int tileSize, int tileCount, unsigned char* buffer);
// Same count: 0 and nothing changes; else re-created over the new buffer.
int ResizeCache(TileCache* cache, int newCount, unsigned char* newBuffer);
// Forgets every tile; memory and list order stay.
void EmptyCache(TileCache* cache);
void ReleaseTileCache(TileCache* cache);
void ReleaseAllTileCaches(void);
// The first cache of that edge, or null.
TileCache* IitFindCache(int tileSize);
void BubbleSort(int* values, int* companion, int n);

// Decodes a tile into a w x h depth-3 image at the start of the load buffer: 0 done,
// 1 the tile holds no data, anything else a failure.
typedef int (*IitTileDecoder)(void* context, ItlImage* into);
enum
{
    IIT_TILE_DECODED = 0,
    IIT_TILE_EMPTY = 1,
};
// The cache-tile load: a hit moves the slot to the front; a miss decodes into the least
// recently used slot. *out is the slot's image, or null for an empty tile (code 0). room is
// the load buffer's free size. Codes: 0, -17 (does not fit room), -11 (decoder failed).
int IitLoadCacheTile(TileCache* cache, const char* path, int x, int y, int w, int h, int components, int room,
                     IitTileDecoder decode, void* context, ItlImage** out);
