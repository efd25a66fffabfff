// The relief dataset engine's flat interface over its one instance: life cycle, the open
// dataset, coordinate conversions, tile queries, loading with stages and blocks, meshes,
// textures, the camera, texture links, heights, profiles, contours and height colour bands.
// Every call runs on the caller's thread; one thread at a time. A tile is its index in the
// dataset's tile table and every call checks that range first. Unless a call says otherwise,
// 1 is success and 0 failure; nothing is logged.
//
// Coordinates: world = Mercator metres; dataset = world - origin; W3D = dataset x scale / 256
// (the scale is 256). Heights in metres; damFixed values are metres x 8.
#pragma once
#include "chart3d/DamMesh.h"
#include "chart3d/DamTypes.h"
#include <cstdint>

typedef int (*ZED_LOAD_BLOCK_FN)(int tile, int block);

// ---- life cycle and dataset ---------------------------------------------------------------
// 0 for 32 767 blocks or more, when already initialised, when the cache cannot be set up over
// blockCount x blockSize bytes, for a load size of 0 or a load buffer that cannot be had (the
// engine is then torn down again). loadBuffer null: the engine allocates and owns one.
int InitZedAre(int loadSize, uint8_t* loadBuffer, int blockCount, int blockSize, uint8_t* cacheMemory);
void ShutDownZedAre(void); // safe to call twice
void SetDataPath(const char* path);
void GetDataPath(char* dst); // dst holds 260 bytes
int OpenDataset(const char* infoPath);
int DatasetIsOpen(void);
void CloseDataset(void);
// 1: bit 8 of the first flags word, 2: its bit 1; 4, 8, 16: that bit of the second word.
int GetDatasetFormatInfo(int query);
void GetDatasetExtents(DamRect* out); // world coordinates
// The world bounds of a dataset that need not be open: non-zero, or 0 (out untouched).
int ReadDatasetExtents(const char* infoPath, DamRect* out);
void GetDatasetOrigin(double* x, double* y);
void GetDatasetMinMaxZ(double* min, double* max);
double GetDatasetResolution(void);
int GetDatasetTileNum(void);
int GetTileNum(void);

// ---- coordinates (in place) ---------------------------------------------------------------
void WorldToDataset(double* x, double* y);
void DatasetToWorld(double* x, double* y);
void DatasetToW3D(double* x, double* y);
void W3DToDataset(double* x, double* y);
void WorldToW3D(double* x, double* y);
void W3DToWorld(double* x, double* y);

// ---- tiles ------------------------------------------------------------------------------------
// system 0 world, 1 dataset: tiles overlapping the rectangle in order; -1 for another system.
int GetTilesInRect(const DamRect* rect, int system, int* list, int capacity);
// maxDistance above 0 also drops tiles farther than that (W3D units).
int GetTilesInViewFrustum(float maxDistance, int* list, int capacity);
int TileIsInViewFrustum(int tile, float maxDistance);
int GetTileByPos(double x, double y, int system); // -1 for none or another system
// system 0 world, 1 dataset, 3 W3D. The tile (-1 none, or another system); 1 with height and
// water depth (damFixed x exaggeration), or 0 with height 0x7FFFFFFF and depth 0.
int GetZValue(double x, double y, int system, int* height, int* waterDepth, int* tile);
int GetTileStatus(int tile);                // -1 out of range, 1 loaded, 0 not
int GetTileExtents(int tile, DamRect* out); // dataset coordinates
int GetTileExtents_Fix(int tile, int out[4]);
int GetTileMinMaxZ(int tile, double* min, double* max);
int GetTileMinMaxZ_Fix(int tile, int* min, int* max);
int GetTileGridSize(int tile);
double GetTileGridStep(int tile);
int GetTileDataSize(int tile);
int GetTileStageNum(int tile);            // -1 out of range or not loaded
int GetTileLoadedStages(int tile);        // -1 when none
int GetTileFileName(int tile, char* dst); // dst holds 260 bytes
int GetTileName(int tile, char* dst);     // dst holds 17 bytes
// Loaded tiles in ascending order, at most capacity; returns how many are loaded.
int GetLoadedTiles(int* list, int capacity);

// ---- loading, stages, blocks ------------------------------------------------------------------
int LoadTile(int tile);
int ReleaseTile(int tile);
int LoadTileStage(int tile, int stage);
int ReleaseTileStage(int tile, int stage);
ZED_LOAD_BLOCK_FN SetLoadBlockCallback(ZED_LOAD_BLOCK_FN loader); // returns the previous one
int GetLoadedBlocks(void); // use-list length (the refinement marker counts once placed)
// Releases up to maxCount blocks not used since the last BeginNewRefinement, oldest first.
int DiscardUnusedBlocks(int maxCount);
int GetTileLoadedBlocks(int tile);  // -1 out of range, 0 not loaded
int GetTileBlocks(int tile);        // -1 out of range, 0 not loaded
int DiscardAllTileBlocks(int tile); // -1 out of range, else 0
// Moves the refinement marker to the most recently used end of the block list.
void BeginNewRefinement(void);

// ---- meshes (0 vertices when the tile is not loaded) --------------------------------------------
int RefineTileMesh(int tile, IPoint3d* vertices, float* normals, float* water, float* uv, int maxVertices);
int RefineTileStrip(int tile, IPoint3d* vertices, float* normals, float* water, float* uv, int maxVertices,
                    DamIndexDesc* index);
int RefineTileMesh_Fix(int tile, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices);
int RefineTileStrip_Fix(int tile, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices,
                        DamIndexDesc* index);

// ---- textures and validity (types: 0 RGB, 1 height map, 2 shading, 3 composite) -----------------
uint32_t GetTileTexture(int tile); // 0 out of range or not loaded
int SetTileTexture(int tile, uint32_t handle);
int GetTextureInfo(int tile, int type, DamTextureInfo* info);
int ReadTexture(int tile, int type, DamTexture* tex);
// The height colour map: from a file of up to 768 bytes (the rest 0xFF), from n bands with
// n + 1 limits (the first below 0, the last above 0) and n + 1 RGB colours, or as given.
int LoadHeightMap(const char* path);
int SetHeightMap(int n, const float* limits, const uint8_t* colours);
int SetHeightMapBits(const uint8_t* table768);
int GetHMapMinMax(int tile, float* min, float* max);
int TileHasInvalidPoints(int tile);
int GetValidityMap(int tile, DamTexture* tex);

// ---- camera (W3D units) ------------------------------------------------------------------------
void SetCameraPos(float x, float y, float z);
void SetCameraPos_Fix(int x, int y, int z);
void GetCameraPos(float* x, float* y, float* z);
void GetCameraPos_Fix(int* x, int* y, int* z);
void SetCameraViewDirection(float x, float y, float z);
void GetCameraViewDirection(float* x, float* y, float* z);
void SetScreenError(float pixels);
float GetScreenError(void);
// Ignored unless both angles (degrees) lie strictly between 0 and 170.
void SetFieldOfViewParams(float horizontal, float vertical, int extent);
void SetVerticalExageration(float factor); // not above 0.1 stores 1.0
float GetVerticalExageration(void);
void SetLightDir(float x, float y, float z);

// ---- texture links ------------------------------------------------------------------------------
int OpenTextureLinkFile(const char* path);
void CloseTextureLinkFile(void);
// The tile's photo at a resolution (1 to the file's count): name (at most 16 characters and a
// zero byte; name holds 17) and its rectangle.
int GetTextureLink(int tile, int resolution, char* name, int* left, int* top, int* width, int* height);

// ---- profiles and contours ----------------------------------------------------------------------
// Resamples the polyline (world coordinates) to outCount points and samples the heights: mode 0
// floats in metres stored in the int slots (-99999.0 for no data), mode 2 16.16 metres (no data
// stays 0x1000000), else damFixed; a point in no tile gets 0. xsOut and ysOut (both or neither)
// receive the resampled points. 0 when work memory cannot be had or resampling fails.
int GetZProfile(const double* xs, const double* ys, int inCount, int outCount, int mode, int* heights,
                double* xsOut, double* ysOut);
// Loads and releases the tiles of the rectangle (world coordinates); traces nothing, dest keeps
// its pixels. A work image must match dest's size at 4 bytes per pixel. 1, or 0.
int GetContourLines(const DamRect* rect, DamTexture* dest, float p1, float p2, float p3, void* buffer,
                    int capacity, DamTexture* work);
