// The texture-link index file: for every tile and each of up to five resolutions, the aerial
// photo that covers the tile and the rectangle of it that belongs to the tile.
//   header (28 bytes, int32 little-endian): resolution count (1..5), tiles per resolution,
//   offsets of the entry tables of resolutions 1..5 (0 beyond the count)
//   entry (32 bytes, at offset[r] + tile x 32): image base name (16 bytes, zero-padded, not
//   necessarily terminated), left, top, width, height (int32, pixels); all zero: no photo.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int DAM_TXL_HEADER = 28;
constexpr int DAM_TXL_ENTRY = 32;
constexpr int DAM_TXL_MAX_RESOLUTIONS = 5;

struct DamTxtLink
{
    int32_t resolutionCount; // 0 while no file has been read
    int32_t tiles;
    int32_t offsets[DAM_TXL_MAX_RESOLUTIONS];
    FILE* file;
};

struct DamTxlEntry
{
    char name[16];
    int32_t left, top, width, height;
};

extern DamTxtLink gTxtLinkMgr;

// 1, or 0 when the file cannot be created or the count is not 1..5.
int DamTxl_CreateIndexFile(const char* path, int resolutions, int tiles);
// Raises the resolution count (at most 5): 1 when done or already enough; else 0.
int DamTxl_ResizeResolutionCount(const char* path, int resolutions);
// Mode 0 read-only, 1 read and update: 1 when open; 0 for another mode, a file that cannot be
// opened, a header cut short or beyond its limits (the manager is then closed, count 0).
int DamTxl_OpenTxlMgr(DamTxtLink* m, const char* path, int mode);
void DamTxl_CloseTxlMgr(DamTxtLink* m);
// 1 when the entry of a resolution (1-based) and tile of the file was read or written whole;
// 0 for a resolution or tile outside the file, no open file, or a short read.
int DamTxl_GetEntry(DamTxtLink* m, int resolution, int tile, DamTxlEntry* entry);
int DamTxl_UpdateEntry(DamTxtLink* m, int resolution, int tile, const DamTxlEntry* entry);
