// The relief dataset engine's flat interface over its one instance, called by the 3D chart
// task on its own thread (finding datasets, rendering frames).
#include "chart3d/ZedAre.h"
#include "chart3d/DamAngle.h"
#include "chart3d/DamBlock.h"
#include "chart3d/DamCamera.h"
#include "chart3d/DamFile.h"
#include "chart3d/DamFixed.h"
#include "chart3d/DamProfile.h"
#include "chart3d/DamTile.h"
#include "chart3d/DamTileTex.h"
#include "chart3d/DamTxtLink.h"
#include "chart3d/DatasetMgr.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// Exposes one global dataset manager, camera, block cache and texture link manager as plain
// functions that name tiles by index. InitZedAre has to succeed before OpenDataset will work, and
// ShutDownZedAre clears the flag so that a new start is accepted. Calls about a tile mostly check
// the index, then the loaded-tile table, and pass the work on to the manager or to the tile
// itself. World positions become dataset positions by subtracting the header origin, and
// fixed-point lengths and heights carry three fractional bits, so 8 stands for 1.0. The state is
// shared and taken without locks, so calls must not overlap.
int gZedAreInitialized = 0;

namespace
{
CDatasetMgr& M = gDatasetMgr;

// Has to pass before tiles[] or loadedTiles[] is indexed; negative indices are refused as well as
// those at or past tileCount.
bool bInRange(int tile)
{
    return tile >= 0 && tile < M.tileCount;
}

// Null means either a bad index or a tile that is not loaded. Callers that must tell the two
// apart, such as GetTileStatus, test the range themselves.
DamTile* pLoaded(int tile)
{
    return bInRange(tile) ? M.loadedTiles[tile] : nullptr;
}

// w3dScale has eight fractional bits: 256 gives 1.0 and 512 gives 2.0.
double nScale()
{
    return (double)gDamCamera.w3dScale / 256.0;
}

// A table bound as damFixed by truncation, saturated so a damaged table cannot overflow.
int nTruncFix(double v)
{
    // The negated comparison also catches NaN, which becomes 0. The limit is 2^28 - 1, and eight
    // times that is 2147483640, just inside a 32-bit int. In range, the fraction is dropped before
    // scaling, so -2.7 becomes -2 and then -16.
    if (!(v > -268435455.0)) return v != v ? 0 : -268435455 * 8;
    if (v > 268435455.0) return 268435455 * 8;
    return (int)v * 8;
}

// Undoes a start that failed halfway, in the same order as ShutDownZedAre but without testing the
// flag, because InitZedAre has already set it by then.
void vTearDown()
{
    ReleaseLoadBuffer();
    DatasetMgr_Destructor(&M);
    gZedAreInitialized = 0;
    ReleaseBlockCache();
    DamTxl_CloseTxlMgr(&gTxtLinkMgr);
    DamTile_FreeNormIdxBuffer();
}

// Inserts r directly in front of before, which must already be in a list with a valid prev. The
// old links of r are overwritten, so it has to be unlinked first. before->prev is changed last
// because the earlier steps still read the old neighbour through it.
void vLink(DamBlock* r, DamBlock* before)
{
    r->prev = before->prev;
    r->next = before;
    before->prev->next = r;
    before->prev = r;
}
} // namespace

// ---- life cycle and dataset ---------------------------------------------------------------

int InitZedAre(int loadSize, uint8_t* loadBuffer, int blockCount, int blockSize, uint8_t* cacheMemory)
{
    // A second start is refused without touching the running instance, and 32766 is the largest
    // block count accepted.
    if (blockCount >= 32767 || gZedAreInitialized) return 0;
    InitCosSinTables();
    DatasetMgr_DatasetMgr(&M);
    DamCamera_DamCamera(&gDamCamera);
    gZedAreInitialized = 1;
    // The cache must report exactly the size asked for. The product is taken in 64 bits, since
    // 32766 blocks of 70000 bytes would already overflow an int. The test for bytes > 0 turns away
    // a zero count or size, which would otherwise match. The load buffer is only requested once
    // the cache has passed.
    const int64_t bytes = InitBlockCache(blockCount, blockSize, cacheMemory);
    if (bytes > 0 && bytes == (int64_t)blockCount * blockSize && loadSize > 0 &&
        InitLoadBuffer(loadSize, loadBuffer))
        return 1;
    vTearDown();
    return 0;
}

// The load buffer, texture links and normal index buffer are released even if the engine was never
// started, as they can be in use without the flag. The manager and block cache are torn down only
// when the flag is set.
void ShutDownZedAre(void)
{
    ReleaseLoadBuffer();
    if (gZedAreInitialized)
    {
        DatasetMgr_Destructor(&M);
        gZedAreInitialized = 0;
        ReleaseBlockCache();
    }
    DamTxl_CloseTxlMgr(&gTxtLinkMgr);
    DamTile_FreeNormIdxBuffer();
}

void SetDataPath(const char* path)
{
    // A null path is stored as an empty one, and a path too long for the field is cut but still
    // terminated.
    std::snprintf(M.dataPath, sizeof M.dataPath, "%s", path ? path : "");
}

// No size is passed, so dst must be able to hold as much as M.dataPath.
void GetDataPath(char* dst)
{
    std::memcpy(dst, M.dataPath, std::strlen(M.dataPath) + 1);
}

int OpenDataset(const char* infoPath)
{
    return gZedAreInitialized ? DatasetMgr_OpenDataset(&M, infoPath) : 0;
}

// Judged by the stored file name alone, not by the initialised flag or the tile count.
int DatasetIsOpen(void)
{
    return gDatasetFileName[0] != 0;
}

void CloseDataset(void)
{
    DatasetMgr_CloseDataset(&M);
}

int GetDatasetFormatInfo(int query)
{
    // Queries 1 and 2 are mapped to bits 8 and 1 of formatFlags1, while 4, 8 and 16 serve directly
    // as masks on formatFlags2. With formatFlags2 at 0x18, query 8 gives 1 and query 4 gives 0.
    // Unknown queries give 0.
    switch (query)
    {
    case 1:
        return (M.header.formatFlags1 >> 8) & 1;
    case 2:
        return (M.header.formatFlags1 >> 1) & 1;
    case 4:
    case 8:
    case 16:
        return (M.header.formatFlags2 & query) != 0;
    default:
        return 0;
    }
}

void GetDatasetExtents(DamRect* out)
{
    *out = DamRect{M.header.west, M.header.south, M.header.east, M.header.north};
}

int ReadDatasetExtents(const char* infoPath, DamRect* out)
{
    uint8_t b[40];
    const int r = DatasetMgr_ReadDatasetBounds(&M, infoPath, b);
    if (r == 0) return 0;
    double v[4];
    // The four doubles follow an 8-byte lead, filling the 40 bytes exactly, in the order west,
    // south, east, north. Copying avoids reading doubles from a byte array that may not be aligned
    // for them. On failure the function has already returned, leaving out untouched.
    std::memcpy(v, b + 8, sizeof v);
    *out = DamRect{v[0], v[1], v[2], v[3]};
    return r;
}

void GetDatasetOrigin(double* x, double* y)
{
    *x = M.header.originX;
    *y = M.header.originY;
}

void GetDatasetMinMaxZ(double* min, double* max)
{
    *min = M.header.minZ;
    *max = M.header.maxZ;
}

double GetDatasetResolution(void)
{
    return M.header.resolution;
}

int GetDatasetTileNum(void)
{
    return M.tileCount;
}

int GetTileNum(void)
{
    return M.tileCount;
}

// ---- coordinates ------------------------------------------------------------------------------

void WorldToDataset(double* x, double* y)
{
    *x -= M.header.originX;
    *y -= M.header.originY;
}

void DatasetToWorld(double* x, double* y)
{
    *x += M.header.originX;
    *y += M.header.originY;
}

void DatasetToW3D(double* x, double* y)
{
    if (gDamCamera.w3dScale == 256) return;
    *x *= nScale();
    *y *= nScale();
}

void W3DToDataset(double* x, double* y)
{
    // A zero scale would divide by zero, so the position is left as it is; 256 is a factor of one
    // and needs no work.
    if (gDamCamera.w3dScale == 256 || gDamCamera.w3dScale == 0) return;
    *x /= nScale();
    *y /= nScale();
}

// The origin comes off before scaling, and W3DToWorld undoes the two steps in reverse. With an
// origin of 500000 and a scale of 512, 500010 becomes 10 and then 20.
void WorldToW3D(double* x, double* y)
{
    WorldToDataset(x, y);
    DatasetToW3D(x, y);
}

void W3DToWorld(double* x, double* y)
{
    W3DToDataset(x, y);
    DatasetToWorld(x, y);
}

// ---- tiles ------------------------------------------------------------------------------------

int GetTilesInRect(const DamRect* rect, int system, int* list, int capacity)
{
    return DatasetMgr_GetTilesInRect(&M, rect, system, list, capacity);
}

int GetTilesInViewFrustum(float maxDistance, int* list, int capacity)
{
    // Zero, negative and NaN distances are all handed to the camera as 0.
    const int32_t d = maxDistance > 0 ? DamFixed_FromFloat(maxDistance) : 0;
    return DamCamera_GetTilesInViewFrustum(&gDamCamera, d, list, capacity);
}

int TileIsInViewFrustum(int tile, float maxDistance)
{
    if (!bInRange(tile)) return 0;
    const int32_t d = maxDistance > 0 ? DamFixed_FromFloat(maxDistance) : 0;
    return DamCamera_TileIsInViewFrustum(&gDamCamera, tile, d);
}

int GetTileByPos(double x, double y, int system)
{
    // System 0 is world and 1 is dataset coordinates. Unlike GetZValue, this call does not accept
    // 3, the scaled W3D system.
    if (system == 0)
        WorldToDataset(&x, &y);
    else if (system != 1)
        return -1;
    return DatasetMgr_FindTileByPos(&M, x, y);
}

// Returns -1 for an unknown system or a position outside the tiles, with no output written.
// Returns 0 when a tile was found but gives no height there, and 1 when the height is valid. The
// tile index is stored in both of the latter cases, so a caller can load that tile and ask again.
int GetZValue(double x, double y, int system, int* height, int* waterDepth, int* tile)
{
    if (system == 0)
        WorldToDataset(&x, &y);
    else if (system == 3)
        W3DToDataset(&x, &y);
    else if (system != 1)
        return -1;
    const int t = DatasetMgr_FindTileByPos(&M, x, y);
    if (t < 0) return -1;
    if (tile) *tile = t;
    // 0x7FFFFFFF marks a missing height, and is tested even after a successful lookup so that it
    // never gets scaled by the exaggeration.
    int32_t h = 0x7FFFFFFF, w = 0;
    DamTile* dt = M.loadedTiles[t];
    if (dt == nullptr ||
        !DamTile_GetMeshValue(dt, DamFixed_FromFloat(x), DamFixed_FromFloat(y), 1, &h, &w, nullptr) ||
        h == 0x7FFFFFFF)
    {
        *height = 0x7FFFFFFF;
        if (waterDepth) *waterDepth = 0;
        return 0;
    }
    // Height and exaggeration each have three fractional bits, so their product has six and the
    // shift takes three off. A height of 100.0 (800) at 1.5 (12) gives 9600, then 1200, which is
    // 150.0. The 64-bit product keeps large heights from overflowing before the shift.
    const int64_t e = gDamCamera.exaggeration;
    *height = (int)(((int64_t)h * e) >> 3);
    if (waterDepth) *waterDepth = (int)(((int64_t)w * e) >> 3);
    return 1;
}

int GetTileStatus(int tile)
{
    if (!bInRange(tile)) return -1;
    // Three answers: -1 for a bad index, 0 for not loaded, 1 for loaded.
    return M.loadedTiles[tile] != nullptr;
}

int GetTileExtents(int tile, DamRect* out)
{
    if (!bInRange(tile)) return 0;
    const DamTileInfo& i = M.tiles[tile];
    *out = DamRect{i.west, i.south, i.east, i.north};
    return 1;
}

int GetTileExtents_Fix(int tile, int out[4])
{
    if (!bInRange(tile)) return 0;
    // A loaded tile supplies its own fixed-point bounds; otherwise they are derived from the tile
    // table, which holds doubles.
    if (const DamTile* t = M.loadedTiles[tile])
    {
        out[0] = t->west, out[1] = t->south, out[2] = t->east, out[3] = t->north;
        return 1;
    }
    const DamTileInfo& i = M.tiles[tile];
    out[0] = nTruncFix(i.west), out[1] = nTruncFix(i.south), out[2] = nTruncFix(i.east),
    out[3] = nTruncFix(i.north);
    return 1;
}

int GetTileMinMaxZ(int tile, double* min, double* max)
{
    if (!bInRange(tile)) return 0;
    *min = M.tiles[tile].minZ;
    *max = M.tiles[tile].maxZ;
    return 1;
}

int GetTileMinMaxZ_Fix(int tile, int* min, int* max)
{
    // Works only for loaded tiles, whereas GetTileMinMaxZ reads the table and answers for any
    // valid index.
    const DamTile* t = pLoaded(tile);
    if (t == nullptr) return 0;
    *min = t->minZ;
    *max = t->maxZ;
    return 1;
}

int GetTileGridSize(int tile)
{
    return bInRange(tile) ? M.tiles[tile].gridSize : 0;
}

double GetTileGridStep(int tile)
{
    return bInRange(tile) ? M.tiles[tile].gridStep : 0.0;
}

int GetTileDataSize(int tile)
{
    return bInRange(tile) ? M.tiles[tile].dataSize : 0;
}

int GetTileStageNum(int tile)
{
    const DamTile* t = pLoaded(tile);
    return t ? t->stageCount : -1;
}

int GetTileLoadedStages(int tile)
{
    return bInRange(tile) ? DatasetMgr_GetTileLoadedStages(&M, tile) : -1;
}

int GetTileFileName(int tile, char* dst)
{
    if (!bInRange(tile)) return 0;
    int start = 0;
    DatasetMgr_GetTileFileInfo(&M, tile, dst, &start);
    return 1;
}

int GetTileName(int tile, char* dst)
{
    if (!bInRange(tile)) return 0;
    // The name field is 16 bytes and need not end in a zero, so one is added; dst needs 17 bytes.
    std::memcpy(dst, M.tiles[tile].name, 16);
    dst[16] = 0;
    return 1;
}

// Writes indices in ascending order up to capacity but returns the full number loaded. With three
// tiles loaded and room for two, two are written and 3 is returned, so a capacity of 0 can be used
// to ask for the size first.
int GetLoadedTiles(int* list, int capacity)
{
    if (M.loadedTileCount == 0) return 0;
    int written = 0;
    for (int t = 0; t < M.tileCount && written < capacity; ++t)
        if (M.loadedTiles[t] != nullptr) list[written++] = t;
    return M.loadedTileCount;
}

// ---- loading, stages, blocks ------------------------------------------------------------------

int LoadTile(int tile)
{
    return bInRange(tile) ? DatasetMgr_LoadTile(&M, tile) : 0;
}

int ReleaseTile(int tile)
{
    return bInRange(tile) ? DatasetMgr_ReleaseTile(&M, tile) : 0;
}

int LoadTileStage(int tile, int stage)
{
    const DamTile* t = pLoaded(tile);
    // stageCount comes from the loaded tile, so the tile itself must be loaded before one of its
    // stages can be.
    if (t == nullptr || stage < 0 || stage >= t->stageCount) return 0;
    return DatasetMgr_LoadTileStage(&M, tile, stage);
}

int ReleaseTileStage(int tile, int stage)
{
    return pLoaded(tile) ? DatasetMgr_ReleaseTileStage(&M, tile, stage) : 0;
}

// Hands back the loader it replaces so that the caller can restore it. One callback serves all
// tiles.
ZED_LOAD_BLOCK_FN SetLoadBlockCallback(ZED_LOAD_BLOCK_FN loader)
{
    const ZED_LOAD_BLOCK_FN previous = DamTile_sLoadBlockCallback;
    DamTile_sLoadBlockCallback = loader;
    return previous;
}

int GetLoadedBlocks(void)
{
    return gBlockCache.useListLength;
}

int DiscardUnusedBlocks(int maxCount)
{
    if (maxCount <= 0) return 0;
    // The result of the release call is subtracted from the request: asking for 10 and getting 3
    // back reports 7.
    return maxCount - DamTile_ReleaseUnusedBlocks(maxCount);
}

int GetTileLoadedBlocks(int tile)
{
    return bInRange(tile) ? DatasetMgr_GetTileLoadedBlocks(&M, tile) : -1;
}

int GetTileBlocks(int tile)
{
    return bInRange(tile) ? DatasetMgr_GetTileBlocks(&M, tile) : -1;
}

int DiscardAllTileBlocks(int tile)
{
    if (!bInRange(tile)) return -1;
    DatasetMgr_DiscardAllTileBlocks(&M, tile);
    return 0;
}

// Moves the marker to the end of the use list, so that everything linked up to now lies in front
// of it.
void BeginNewRefinement(void)
{
    DamBlockCache& c = gBlockCache;
    if (c.head.next == nullptr) return; // no cache
    DamBlock* m = &c.marker;
    if (c.tail.prev == m) return;
    // Both links are set only while the marker is in the list. On its first use there is nothing
    // to unlink, and following the null links would crash.
    if (m->next != nullptr && m->prev != nullptr)
    {
        m->prev->next = m->next;
        m->next->prev = m->prev;
        --c.useListLength;
    }
    vLink(m, &c.tail);
    // The marker counts towards useListLength like a block, so moving it takes one off and puts
    // one back, leaving the length unchanged.
    ++c.useListLength;
}

// ---- meshes -----------------------------------------------------------------------------------

int RefineTileMesh(int tile, IPoint3d* vertices, float* normals, float* water, float* uv, int maxVertices)
{
    // The four refine calls return 0 for a tile that is not loaded, before any output array is
    // touched.
    DamTile* t = pLoaded(tile);
    return t ? DamTile_RefineTileMesh(t, vertices, normals, water, uv, maxVertices) : 0;
}

int RefineTileStrip(int tile, IPoint3d* vertices, float* normals, float* water, float* uv, int maxVertices,
                    DamIndexDesc* index)
{
    DamTile* t = pLoaded(tile);
    return t ? DamTile_RefineTileStrip(t, vertices, normals, water, uv, maxVertices, index) : 0;
}

int RefineTileMesh_Fix(int tile, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices)
{
    DamTile* t = pLoaded(tile);
    return t ? DamTile_RefineTileMesh_Fix(t, vertices, water, uv, maxVertices) : 0;
}

int RefineTileStrip_Fix(int tile, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices,
                        DamIndexDesc* index)
{
    DamTile* t = pLoaded(tile);
    return t ? DamTile_RefineTileStrip_Fix(t, vertices, water, uv, maxVertices, index) : 0;
}

// ---- textures ---------------------------------------------------------------------------------

uint32_t GetTileTexture(int tile)
{
    const DamTile* t = pLoaded(tile);
    return t ? t->textureHandle : 0;
}

int SetTileTexture(int tile, uint32_t handle)
{
    DamTile* t = pLoaded(tile);
    if (t == nullptr) return 0;
    // The handle is only stored. The previous one is overwritten, so a caller that still needs it
    // should fetch it with GetTileTexture first.
    t->textureHandle = handle;
    return 1;
}

int GetTextureInfo(int tile, int type, DamTextureInfo* info)
{
    const DamTile* t = pLoaded(tile);
    return t ? DamTile_GetTextureInfo(t, type, info) : 0;
}

int ReadTexture(int tile, int type, DamTexture* tex)
{
    DamTile* t = pLoaded(tile);
    return t ? DamTile_ReadTexture(t, type, tex) : 0;
}

int LoadHeightMap(const char* path)
{
    // Filled before the file is opened, so the previous map is lost even if opening fails, and a
    // short file leaves the remaining entries at 0xFF.
    std::memset(gHeightColorMap, 0xFF, sizeof gHeightColorMap);
    DamFile f = DamFile_Open(path);
    if (!f) return 0;
    (void)std::fread(gHeightColorMap, 1, sizeof gHeightColorMap, f.get());
    return 1;
}

// Builds the 256-entry colour table from n bands. limits holds n + 1 ascending bounds, the first
// below zero and the last above it, and colours holds three bytes per band. Heights below zero are
// spread over levels 0 to 127 and the rest over 128 to 255, each side with its own scale. With
// limits -100, 0 and 300, the levels are 0, 128 and 255, so the first colour covers levels 0 to
// 127 and the second covers the rest.
int SetHeightMap(int n, const float* limits, const uint8_t* colours)
{
    if (n < 1 || n > 256 || !(limits[0] < 0.0f) || !(limits[n] > 0.0f)) return 0;
    const double low = std::fabs((double)limits[0]), high = std::fabs((double)limits[n]);
    int level[257] = {};
    for (int k = 1; k <= n; ++k)
    {
        const double d = limits[k];
        const double v = d < 0 ? (d - limits[0]) / low * 127.0 : 128.0 + d * 127.0 / high;
        level[k] = (int)(int64_t)std::round(v) & 0xFF;
    }
    int j = 0;
    for (int i = 0; i < 256; ++i)
    {
        // The last bound lands on level 255. Advancing there too would take j to n, one past the
        // last colour.
        if (i < 255)
            while (j < n && level[j + 1] <= i)
                ++j;
        // The table is stored top down: level 255 goes to the first entry and level 0 to the last.
        std::memcpy(&gHeightColorMap[3 * (255 - i)], &colours[3 * j], 3);
    }
    return 1;
}

int SetHeightMapBits(const uint8_t* table768)
{
    if (table768 == nullptr) return 0;
    std::memcpy(gHeightColorMap, table768, sizeof gHeightColorMap);
    return 1;
}

int GetHMapMinMax(int tile, float* min, float* max)
{
    return DatasetMgr_GetHMapMinMax(&M, tile, min, max);
}

int TileHasInvalidPoints(int tile)
{
    const DamTile* t = pLoaded(tile);
    // A zero offset means the tile has no validity data; a tile that is not loaded gives 0 as
    // well.
    return t && t->validityOffset != 0;
}

int GetValidityMap(int tile, DamTexture* tex)
{
    DamTile* t = pLoaded(tile);
    return t ? DamTile_GetValidityMap(t, tex) : 0;
}

// ---- camera -----------------------------------------------------------------------------------

void SetCameraPos(float x, float y, float z)
{
    SetCameraPos_Fix(DamFixed_FromFloat(x), DamFixed_FromFloat(y), DamFixed_FromFloat(z));
}

void SetCameraPos_Fix(int x, int y, int z)
{
    gDamCamera.eyeX = x, gDamCamera.eyeY = y, gDamCamera.eyeZ = z;
}

void GetCameraPos(float* x, float* y, float* z)
{
    *x = DamFixed_ToFloat(gDamCamera.eyeX);
    *y = DamFixed_ToFloat(gDamCamera.eyeY);
    *z = DamFixed_ToFloat(gDamCamera.eyeZ);
}

void GetCameraPos_Fix(int* x, int* y, int* z)
{
    *x = gDamCamera.eyeX, *y = gDamCamera.eyeY, *z = gDamCamera.eyeZ;
}

void SetCameraViewDirection(float x, float y, float z)
{
    DamCamera_SetViewDirection(&gDamCamera, x, y, z);
}

// The direction is kept with six fractional bits, so 64 is 1.0, unlike the camera position with
// its three.
void GetCameraViewDirection(float* x, float* y, float* z)
{
    *x = (float)gDamCamera.dirX / 64.0f;
    *y = (float)gDamCamera.dirY / 64.0f;
    *z = (float)gDamCamera.dirZ / 64.0f;
}

void SetScreenError(float pixels)
{
    gDamCamera.screenError = DamFixed_FromFloat(pixels);
}

float GetScreenError(void)
{
    return DamFixed_ToFloat(gDamCamera.screenError);
}

void SetFieldOfViewParams(float horizontal, float vertical, int extent)
{
    // Angles outside 0 to 170 degrees, NaN included, leave all three camera fields unchanged.
    if (!(horizontal > 0.0f && horizontal < 170.0f && vertical > 0.0f && vertical < 170.0f)) return;
    auto half = [](float deg)
    {
        // Halves the angle and converts it to 512 steps per turn in one factor, 256/360. A 90
        // degree view gives 64, which is 45 degrees.
        const float v = deg * 0.7111111f;
        return (int32_t)(v > 0 ? v + 0.5f : v - 0.5f) % 512;
    };
    gDamCamera.halfHAngle = half(horizontal);
    gDamCamera.halfVAngle = half(vertical);
    // 0.008726646 is pi/360, which turns the full angle in degrees into half of it in radians. At
    // 90 degrees the tangent is 1, so an extent of 800 gives a factor of about 800.
    gDamCamera.focalFactor = DamFixed_FromFloat((float)extent / std::tan(horizontal * 0.008726646f));
}

void SetVerticalExageration(float factor)
{
    // Factors of 0.1 or less, and NaN, fall back to 1.0, so heights are never flattened to zero or
    // inverted.
    gDamCamera.exaggeration = DamFixed_FromFloat(factor > 0.1f ? factor : 1.0f);
}

float GetVerticalExageration(void)
{
    return DamFixed_ToFloat(gDamCamera.exaggeration);
}

void SetLightDir(float x, float y, float z)
{
    DamCamera_SetLightDir(&gDamCamera, x, y, z);
}

// ---- texture links ----------------------------------------------------------------------------

int OpenTextureLinkFile(const char* path)
{
    // The current link file is closed first, so it is gone even if the new one cannot be opened.
    DamTxl_CloseTxlMgr(&gTxtLinkMgr);
    return DamTxl_OpenTxlMgr(&gTxtLinkMgr, path, 0);
}

void CloseTextureLinkFile(void)
{
    DamTxl_CloseTxlMgr(&gTxtLinkMgr);
}

int GetTextureLink(int tile, int resolution, char* name, int* left, int* top, int* width, int* height)
{
    DamTxlEntry e;
    if (!DamTxl_GetEntry(&gTxtLinkMgr, resolution, tile, &e)) return 0;
    // name needs 17 bytes, 16 for the field and one for the added zero. Nothing is written when no
    // entry is found.
    std::memcpy(name, e.name, 16);
    name[16] = 0;
    *left = e.left, *top = e.top, *width = e.width, *height = e.height;
    return 1;
}

// ---- profiles and contours ----------------------------------------------------------------------

int GetZProfile(const double* xs, const double* ys, int inCount, int outCount, int mode, int* heights,
                double* xsOut, double* ysOut)
{
    if (inCount < 1 || outCount < 1) return 0;
    std::unique_ptr<float[]> ix(new (std::nothrow) float[inCount]), iy(new (std::nothrow) float[inCount]),
        ox(new (std::nothrow) float[outCount]), oy(new (std::nothrow) float[outCount]);
    if (!ix || !iy || !ox || !oy) return 0;
    for (int i = 0; i < inCount; ++i)
    {
        // The subtraction is done in double before narrowing. Near 4500000 a float can only step
        // by 0.5, which would shift the sample points.
        ix[i] = (float)(xs[i] - M.header.originX);
        iy[i] = (float)(ys[i] - M.header.originY);
    }
    if (inCount == outCount)
    {
        std::memcpy(ox.get(), ix.get(), sizeof(float) * (size_t)inCount);
        std::memcpy(oy.get(), iy.get(), sizeof(float) * (size_t)inCount);
    }
    else if (InterpPolyLine(ix.get(), iy.get(), inCount, ox.get(), oy.get(), outCount) != 0)
        return 0;
    // The sampled positions are returned only if both arrays are given.
    if (xsOut && ysOut)
        for (int i = 0; i < outCount; ++i)
        {
            xsOut[i] = (double)ox[i] + M.header.originX;
            ysOut[i] = (double)oy[i] + M.header.originY;
        }
    // Points a stopped walk does not reach read as no data rather than as whatever was there.
    int32_t* h = reinterpret_cast<int32_t*>(heights);
    for (int i = 0; i < outCount; ++i)
        h[i] = DAM_NO_HEIGHT;
    DatasetMgr_GetZProfile(&M, ox.get(), oy.get(), outCount, h);
    for (int i = 0; i < outCount; ++i)
    {
        if (mode == 0)
        {
            const float f = h[i] == DAM_NO_HEIGHT ? -99999.0f : (float)h[i] / 8.0f;
            // The float's bits are placed in the int array, so in mode 0 the caller must read
            // heights as floats; missing points read -99999.
            std::memcpy(&h[i], &f, sizeof f);
        }
        else if (mode == 2 && h[i] != DAM_NO_HEIGHT)
            h[i] = (int32_t)((uint32_t)h[i] << 13);
    }
    return 1;
}

int GetContourLines(const DamRect* rect, DamTexture* dest, float p1, float p2, float p3, void* buffer,
                    int capacity, DamTexture* work)
{
    if (rect == nullptr || dest == nullptr) return 0;
    DamTexture own = {};
    std::unique_ptr<uint8_t[]> ownPixels;
    if (work == nullptr)
    {
        own.width = dest->width, own.height = dest->height, own.bytesPerPixel = 4;
        const uint64_t bytes = (uint64_t)dest->width * dest->height * 4;
        // A zero or oversized image is not allocated, and the null check further down then returns
        // 0.
        if (bytes > 0 && bytes <= 0x7FFFFFFF) ownPixels.reset(new (std::nothrow) uint8_t[bytes]);
        own.image = ownPixels.get();
        work = &own;
    }
    else if (work->width != dest->width || work->height != dest->height || work->bytesPerPixel != 4)
        return 0;
    std::unique_ptr<uint8_t[]> ownBuffer;
    if (buffer == nullptr)
    {
        ownBuffer.reset(new (std::nothrow) uint8_t[0x60000]);
        buffer = ownBuffer.get();
        // Capacity counts four-byte units, as 0x18000 times 4 is 0x60000. The caller's value is
        // replaced because it described a buffer that was not given.
        capacity = 0x18000;
    }
    if (work->image == nullptr || buffer == nullptr) return 0;
    // Converted in a copy so that the caller's rectangle stays in world coordinates.
    DamRect r = *rect;
    WorldToDataset(&r.west, &r.south);
    WorldToDataset(&r.east, &r.north);
    // The manager reports success as 0, which is turned into the 1 that this interface uses.
    return DatasetMgr_GetContourLines(&M, &r, p1, p2, p3, buffer, capacity, work, dest) == 0;
}
