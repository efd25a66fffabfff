// A loaded terrain tile: its 192-byte record header, its two bintree halves, its blocks in the
// block cache, its load stages; the unit-normal table and the node radii by level.
//
// Tile record (offsets from the tile's start in its file, little-endian, "fixed" = metres x 8):
//   0 40 bytes not read | 40 min height double | 48 max height double
//   56, 68, 80, 92 corners A, B, C, D: int32 grid x, int32 grid y, float height
//   104 u16 grid size | 106 u8 tree depth (<= 23) | 107 u8 node-normals flag
//   108..114 u16 normal index of A, B, C, D | 116 u16 blocks of half 0 | 118 u16 of half 1
//   120 i32 block directory | 124 u16 block size | 126 u8 block flags (bit 0 fixed size,
//   bit 1 zlib) | 127 u8 stage count | 128 i32 stage table | 132 i32 auxiliary directory
//   136 RGB texture: i32 offset, i32 size, u16 dimension, u16 codec (0 none, 1 JPEG 2000, 2 JPEG)
//   148 validity: i32 offset, i32 size | 156 height map: offset, size, dimension, codec
//   168 float height-map minimum | 172 float maximum | 176 not read | 180 shading texture
// Half 0 is the triangle (A, B, D), half 1 (C, D, B), apex first.
#pragma once
#include "chart3d/DamBlock.h"
#include "chart3d/DamTree.h"
#include <cstdint>
#include <cstdio>

constexpr int DAM_TILE_HEADER_SIZE = 192;
constexpr int DAM_MAX_TREE_DEPTH = 23;
constexpr int DAM_MAX_BLOCKS = 1023;
constexpr int DAM_BLOCK_TABLE = 1024;
constexpr int DAM_BLOCK_SCRATCH = 16384; // largest compressed block
constexpr int DAM_MAX_LEVELS = 64;       // node radii by level

// Results of the tile and block calls.
enum
{
    DAM_OK = 0,
    DAM_ERR_OPEN = -2,
    DAM_ERR_NOT_LOADED = -6,
    DAM_ERR_FORMAT = -11, // tree depth above 23, a tile beyond the limits, an undecodable map
    DAM_ERR_RANGE = -14,
    DAM_ERR_NO_BLOCK = -19,
    DAM_ERR_BLOCK_OPEN = -21,
    DAM_ERR_SHORT = -22,
    DAM_ERR_MAP_SIZE = -23
};

struct DamTexRef
{
    int32_t offset, size;
    uint16_t dimension, codec;
};

struct DamTile
{
    int32_t tileIndex;
    uint16_t gridSize;
    uint16_t treeDepth;
    int32_t nodeNormals;
    damFixed west, south, east, north;
    damFixed gridStep; // 8 (1.0) until loaded
    damFixed minZ, maxZ;
    damFixed centreX, centreY, centreZ;
    DamTree* half[2];
    int32_t* stageTable;  // seven int32 per stage
    int32_t* stageStates; // 1 not loaded, 2 being loaded, 3 loaded
    uint16_t stageCount;
    int16_t lastUsedStage;
    int32_t cachedBlocks;
    int32_t blockBase;
    int32_t* blockOffsets; // DAM_BLOCK_TABLE entries for variable-size blocks
    uint8_t blockFlags;
    uint16_t blockSize;
    uint16_t totalBlocks;
    int16_t blockSlots[DAM_BLOCK_TABLE];
    uint8_t* validityMap;
    int32_t radius[DAM_MAX_LEVELS + 1]; // by level, fixed; [0] unused
    uint32_t textureHandle, callerWord;
    DamTexRef rgb;
    int32_t validityOffset, validitySize;
    DamTexRef heightMap;
    float heightMapMin, heightMapMax;
    uint32_t reserved176;
    DamTexRef shading;
    damFixed water[4]; // corner water levels A, B, C, D (auxiliary type 1)
};

// The unit-normal table: index (azimuth << 7) | elevation.
extern float DamTile_sNormTable[65536][3];
extern int DamTile_sNormalTableInited;

// Block loader used by tiles: (tile index, block) -> 0 or an error.
typedef int (*DAM_LOAD_BLOCK_FN)(int tile, int block);
extern DAM_LOAD_BLOCK_FN DamTile_sLoadBlockCallback;

// Heap tile object with its two tree halves; null when memory cannot be had.
DamTile* DamTile_New(int tileIndex);
void DamTile_Delete(DamTile* t); // DamTile_Destructor, then frees the object

void DamTile_DamTile(DamTile* t, int tileIndex); // the object's storage given by the caller
void DamTile_Destructor(DamTile* t);
// Reads the header and its tables: 0, -2 the file cannot be opened, -11 a header beyond the
// limits (tree depth above 23, grid size below 2, more than 1 023 blocks or 16 stages, levels
// beyond the radii table), -22 a table cut short.
int DamTile_LoadDamData(DamTile* t, const char* path, int startOffset, int levelOffset,
                        const int fixedBounds[4]);
int DamTile_ReadTileHeader(const char* path, int startOffset, uint8_t header[DAM_TILE_HEADER_SIZE]);
void DamTile_SetRadii(DamTile* t, int levelOffset);
// Makes a record exist for the block and has the callback fill it: 0, -14, -19 or the loader's.
int DamTile_LoadBlock(DamTile* t, int block);
int DoLoadBlock(int tile, int block);
int DoLoadStage(int tile, int stage);
int DamTile_ReleaseStage(DamTile* t, int stage);
void DamTile_DiscardAllBlocks(DamTile* t);
void DamTile_DiscardBlock(DamBlock* record);
int DamTile_ReleaseUnusedBlocks(int maxCount);
void DamTile_InitNormalsTable(void);
int DamTile_LoadAuxiliaryData(DamTile* t, FILE* f, int startOffset, int dirOffset);

// ---- height queries ----------------------------------------------------------------------
// Height (fixed) at a point: mode 1 dataset coordinates (fixed), 2 relative to the tile (fixed),
// 3 grid x8. 1 when a half answered, else 0 (nothing written).
int DamTile_GetMeshValue(DamTile* t, int32_t x, int32_t y, int mode, int32_t* height, int32_t* waterDepth,
                         float* normal);
// Heights of the points from *position on while they lie in this tile; *position becomes the
// first point not answered.
void DamTile_GetZProfile(DamTile* t, const float* xs, const float* ys, int count, int32_t* heights,
                         int* position);
// The finest stored triangle at a point (grid x8) in two dimensions: 16 floats (vertices,
// edges, bounds). 1, or 0 when neither half holds the point.
int DamTile_GetFace2D(DamTile* t, int32_t gx8, int32_t gy8, float face[16]);
