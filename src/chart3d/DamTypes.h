// Types of the relief dataset engine shared with its callers, and the records of a dataset
// info file as the engine holds them. On a card every number is little-endian and every record
// has its fields at their natural alignment; the readers decode them field by field.
#pragma once
#include <cstdint>

// Metres (or dataset units) times 8.
typedef int32_t damFixed;

struct DF_Point
{
    damFixed x, y;
};

struct IPoint3d
{
    int32_t x, y, z;
};
typedef IPoint3d DF_Point3d;

struct DamRect
{
    double west, south, east, north;
};

struct DamTexture
{
    unsigned long id; // free for the caller
    unsigned long width, height;
    unsigned char* image; // the caller's pixels; the engine only writes into them
    unsigned char bytesPerPixel;
};

struct DamTextureInfo
{
    int width, height, bytesPerPixel, present;
};

// ---- the dataset info file ------------------------------------------------------------------
// Header (112 bytes at offset 0), then the tile table (80-byte records), the tile-link table
// (8-byte records) and the super-tile table (64-byte records) at the offsets the header gives.
constexpr int DAM_INFO_HEADER_SIZE = 112;
constexpr int DAM_TILE_INFO_SIZE = 80;
constexpr int DAM_TILE_LINK_SIZE = 8;
constexpr int DAM_SUPERTILE_INFO_SIZE = 64;
constexpr int DAM_MAX_TILES = 16383;  // accepted; 16 384 refused
constexpr int DAM_TILE_TABLE = 16384; // room in the manager's tables
constexpr int DAM_MAX_SUPERTILES = 4096;

struct DamDatasetInfo
{
    uint8_t reserved0[8];
    double west, south, east, north; // world coordinates
    char version[8];                 // "DNV" and the version, not terminated
    double originX, originY;         // world coordinates
    float minZ, maxZ;                // metres
    uint8_t reserved72[8];
    double resolution; // grid step of the finest tiles
    int32_t tileCount;
    uint16_t formatFlags1, formatFlags2;
    uint16_t supertileColumns, supertileRows;
    int32_t tileTableOffset, tileLinkOffset, supertileTableOffset;
};

struct DamTileInfo
{
    char name[16]; // the tile file's base name without super-tiles; zero-padded
    uint8_t reserved16[8];
    double west, south, east, north; // dataset coordinates
    float minZ, maxZ;
    double gridStep;   // metres between samples
    uint16_t gridSize; // samples per side
    uint16_t stageCount;
    int32_t dataSize;
};

struct DamTileLink
{
    uint16_t reserved0;
    uint16_t supertile;  // index into the super-tile table
    int32_t startOffset; // of the tile's record in the super-tile file
};

struct DamSupertileInfo
{
    uint8_t reserved0[8];
    double west, south, east, north; // dataset coordinates
    char name[8];                    // file base name, not terminated when all 8 are used
    float minZ, maxZ;
    uint16_t firstTileOffset;
    uint16_t tileCount; // 0: empty
    int32_t firstTileBase;
};

// A box in damFixed, filled on first need.
struct DamBoxFix
{
    damFixed west, south, east, north, minZ, maxZ;
    uint8_t filled;
};
typedef DamBoxFix DamTileInfoFix;
typedef DamBoxFix DamSupertileInfoFix;
