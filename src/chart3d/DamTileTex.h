// Textures and validity map of a terrain tile: which of the photo (RGB), height map and shading
// a tile has, their decoding into the caller's images through the load buffer at the size asked
// for, the composite of height colours and shading, and the validity bitmap of grid cells.
// Stored ranges are checked against the tile file and the buffers before anything is read.
#pragma once
#include "chart3d/DamTypes.h"
#include <cstdint>

struct DamTile;

enum DAM_TEXTURE_TYPE
{
    DAM_TEX_RGB = 0,       // 3 bytes per pixel
    DAM_TEX_HEIGHTMAP = 1, // 1 byte
    DAM_TEX_SHADING = 2,   // 1 byte
    DAM_TEX_COMPOSITE = 3  // 3 bytes: height colours darkened by the shading
};
enum DAM_TEXTURE_CODEC
{
    DAM_CODEC_NONE = 0,
    DAM_CODEC_JP2 = 1,
    DAM_CODEC_JPEG = 2
};
constexpr int DAM_VALMAP_SCRATCH = 32768; // largest stored validity map

// 256 RGB triplets; entry 255 - h colours height-map value h.
extern uint8_t gHeightColorMap[768];

// Clears info, then fills it for a texture the tile has: 1 (also for an absent texture, present
// 0); 0 for another type.
int DamTile_GetTextureInfo(const DamTile* t, int type, DamTextureInfo* info);
// Decodes the texture at tex->width x tex->width into tex->image: 1, or 0 when absent, for
// another bytesPerPixel, a stored range outside the file or larger than the load buffer, a
// size the codec cannot deliver exactly, or a decoding failure. The file is closed on every path.
int DamTile_ReadTexture(DamTile* t, int type, DamTexture* tex);
int DamTile_ReadRGBTexture(DamTile* t, DamTexture* tex);
int DamTile_ReadHeightMap(DamTile* t, DamTexture* tex);
int DamTile_ReadShading(DamTile* t, DamTexture* tex);
int DamTile_ReadCompositeTexture(DamTile* t, DamTexture* tex);
// The height-map's value range: 1, or 0 without a height map or for an empty range.
int DamTile_GetHMapMinMax(const DamTile* t, float* min, float* max);

// Reads and decodes the validity map: 0 (also without a map or when loaded), -2 the file cannot
// be opened, -22 the stored range lies outside the file, -23 stored map above 32 768 bytes,
// -11 it cannot be decoded. The map is freed again on every failure.
int DamTile_LoadValidityMap(DamTile* t);
void DamTile_ReleaseValidityMap(DamTile* t);
// 1 when the cell holds data (every cell of a tile without a map); 0 for a cell outside the
// grid or a map that cannot be loaded.
int DamTile_IsValidPoint(DamTile* t, int gx, int gy);
// Expands the map into tex (width + 1 must be the grid size, height the width): 255/0 per cell
// at 1 byte, 0xFFFF/0 at 2, white/black at 3. 1, or 0 without a map or on a size mismatch.
int DamTile_GetValidityMap(DamTile* t, DamTexture* tex);
