// The dataset manager: one open relief dataset (its info file's header, tile table, tile links
// and super-tile table), the tiles at a point or in a rectangle, and the file and offset of each
// tile. One instance, gDatasetMgr, serves the engine; one thread at a time uses it.
#pragma once
#include "chart3d/DamTypes.h"

struct DamTile; // a loaded tile object

struct CDatasetMgr
{
    int open;
    char dataPath[260]; // directory of the tile files, ending in "/"
    int tileCount;
    DamTileInfo tiles[DAM_TILE_TABLE];
    DamTileInfoFix tileBoxes[DAM_TILE_TABLE];
    DamTile* loadedTiles[DAM_TILE_TABLE];
    int loadedTileCount;
    DamDatasetInfo header;
    damFixed originFixX, originFixY;
    DamTileLink links[DAM_TILE_TABLE];
    DamSupertileInfo supertiles[DAM_MAX_SUPERTILES];
    DamSupertileInfoFix supertileBoxes[DAM_MAX_SUPERTILES];
    int supertileCount;
};

extern CDatasetMgr gDatasetMgr;
extern char gDatasetFileName[260]; // the open info file; empty when none is open

// ---- records of one dataset -------------------------------------------------------------
void DatasetMgr_InitDatasetInfo(CDatasetMgr* m);
// The first 40 header bytes (8 unread, then west, south, east, north) of a dataset that need
// not be open, when its version passes: 1; else 0.
int DatasetMgr_ReadDatasetBounds(CDatasetMgr* m, const char* pcInfoPath, void* pOut40);
// "%s%s.dam" at offset 0 without super-tiles; "%s%s.tdm" of the tile's super-tile at its link's
// offset with them. path must hold 260 bytes.
void DatasetMgr_GetTileFileInfo(CDatasetMgr* m, int tile, char* path, int* pStartOffset);
// The tile's super-tile; -1 without super-tiles or for a tile out of range.
int DatasetMgr_GetTileSuperTileId(CDatasetMgr* m, int tile);
void DatasetMgr_InitTileInfoFix(CDatasetMgr* m, int tile);
void DatasetMgr_InitSupertileInfoFix(CDatasetMgr* m, int supertile);
// TRUE when the version begins with "DNV" and sorts at or above "DNV200a0".
int DatasetMgr_bVersionOk(const char version[8]);

// ---- the open dataset -----------------------------------------------------------------------
void DatasetMgr_DatasetMgr(CDatasetMgr* m);
void DatasetMgr_Destructor(CDatasetMgr* m);
// Opens the info file (closing the open dataset first): 1, or 0 for a file that cannot be read,
// a version refused, more than 16 383 tiles or 4 096 super-tiles, tables cut short, or links
// naming super-tiles or super-tiles naming tiles that are not there. A refused open leaves the
// manager closed with no tiles.
int DatasetMgr_OpenDataset(CDatasetMgr* m, const char* pcInfoPath);
void DatasetMgr_CloseDataset(CDatasetMgr* m);
// The tile containing the point (dataset coordinates, closed bounds), the first in table or
// super-tile order; -1 for none.
int DatasetMgr_FindTileByPos(CDatasetMgr* m, double x, double y);
// Tiles that overlap the rectangle (touching is not overlapping), in table or super-tile order,
// at most capacity; system 0 world, 1 dataset coordinates, else -1.
int DatasetMgr_GetTilesInRect(CDatasetMgr* m, const DamRect* rect, int system, int* list, int capacity);

// ---- loaded tiles -------------------------------------------------------------------------
// 1 when the tile is loaded (or already was), 0 when it is out of range or cannot be loaded.
int DatasetMgr_LoadTile(CDatasetMgr* m, int tile);
// 1 when released or not loaded; 0 while a stage of it is being loaded.
int DatasetMgr_ReleaseTile(CDatasetMgr* m, int tile);
void DatasetMgr_ReleaseAllTileInfo(CDatasetMgr* m);
// The last stage of the unbroken run of loaded stages from the first; -1 when none.
int DatasetMgr_GetTileLoadedStages(CDatasetMgr* m, int tile);
int DatasetMgr_LoadTileStage(CDatasetMgr* m, int tile, int stage);
int DatasetMgr_ReleaseTileStage(CDatasetMgr* m, int tile, int stage);
int DatasetMgr_GetTileLoadedSize(CDatasetMgr* m, int tile);
int DatasetMgr_GetTileLastUsedStage(CDatasetMgr* m, int tile);
int DatasetMgr_GetTileLoadedBlocks(CDatasetMgr* m, int tile);
int DatasetMgr_GetTileBlocks(CDatasetMgr* m, int tile);
void DatasetMgr_DiscardAllTileBlocks(CDatasetMgr* m, int tile);
// The tile's height-map range: 1, or 0 out of range, not loaded, no height map or an empty range.
int DatasetMgr_GetHMapMinMax(CDatasetMgr* m, int tile, float* low, float* high);
