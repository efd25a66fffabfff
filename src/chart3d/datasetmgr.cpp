// The dataset manager (gDatasetMgr): the open relief dataset's info file and its tile tables,
// used by the engine (zedare) on the 3D chart task's thread.
#include "chart3d/DatasetMgr.h"
#include "chart3d/DamFixed.h"
#include "chart3d/DamTile.h"
#include "chart3d/LString.h"
#include "chart3d/DamFile.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// Opens a dataset's info file, decodes its header and its tables of tiles, links and super-tiles
// into fixed arrays, and answers from them which file holds a tile and which tiles lie at a point
// or in a rectangle. The counts and the open flag are set only after the tables have been checked,
// so the lookups rely on that and do not check again. On top of this it keeps the loaded tiles,
// one pointer per tile index, and passes stage and block requests on to them.
// DatasetMgr_DatasetMgr must run before the first open.
CDatasetMgr gDatasetMgr;
char gDatasetFileName[260];

namespace
{
typedef DamLE Reader;

void vDecodeHeader(const uint8_t* b, DamDatasetInfo* h)
{
    // Fields are picked out by byte offset instead of copying the whole record, so padding and
    // alignment of the struct do not matter.
    const Reader r{b};
    std::memcpy(h->reserved0, b, 8);
    h->west = r.f64(8), h->south = r.f64(16), h->east = r.f64(24), h->north = r.f64(32);
    std::memcpy(h->version, b + 40, 8);
    h->originX = r.f64(48), h->originY = r.f64(56);
    h->minZ = r.f32(64), h->maxZ = r.f32(68);
    std::memcpy(h->reserved72, b + 72, 8);
    h->resolution = r.f64(80);
    h->tileCount = r.i32(88);
    h->formatFlags1 = r.u16(92), h->formatFlags2 = r.u16(94);
    h->supertileColumns = r.u16(96), h->supertileRows = r.u16(98);
    h->tileTableOffset = r.i32(100), h->tileLinkOffset = r.i32(104), h->supertileTableOffset = r.i32(108);
}

void vDecodeTile(const uint8_t* b, DamTileInfo* t)
{
    const Reader r{b};
    std::memcpy(t->name, b, 16);
    std::memcpy(t->reserved16, b + 16, 8);
    t->west = r.f64(24), t->south = r.f64(32), t->east = r.f64(40), t->north = r.f64(48);
    t->minZ = r.f32(56), t->maxZ = r.f32(60);
    t->gridStep = r.f64(64);
    t->gridSize = r.u16(72), t->stageCount = r.u16(74);
    t->dataSize = r.i32(76);
}

void vDecodeLink(const uint8_t* b, DamTileLink* l)
{
    const Reader r{b};
    l->reserved0 = r.u16(0), l->supertile = r.u16(2), l->startOffset = r.i32(4);
}

void vDecodeSupertile(const uint8_t* b, DamSupertileInfo* s)
{
    const Reader r{b};
    std::memcpy(s->reserved0, b, 8);
    s->west = r.f64(8), s->south = r.f64(16), s->east = r.f64(24), s->north = r.f64(32);
    std::memcpy(s->name, b + 40, 8);
    s->minZ = r.f32(48), s->maxZ = r.f32(52);
    s->firstTileOffset = r.u16(56), s->tileCount = r.u16(58);
    s->firstTileBase = r.i32(60);
}

typedef DamFile File;
File OpenCardFile(const char* path)
{
    return DamFile_Open(path);
}
const auto bReadAt = DamFile_bReadAt;

DamBoxFix FixBox(double w, double s, double e, double n, float lo, float hi)
{
    // The closing 1 marks the box as computed; DatasetMgr_LoadTile tests that mark before it uses
    // a tile's box.
    return DamBoxFix{DamFixed_FromFloat(w),
                     DamFixed_FromFloat(s),
                     DamFixed_FromFloat(e),
                     DamFixed_FromFloat(n),
                     DamFixed_FromFloat(lo),
                     DamFixed_FromFloat(hi),
                     1};
}

// Closed bounds contain the point.
bool bContains(double w, double s, double e, double n, double x, double y)
{
    // A point on an edge shared by two tiles lies in both, so a search returns whichever comes
    // first.
    return x >= w && x <= e && y >= s && y <= n;
}

// Strict overlap: boxes that only touch do not overlap.
bool bOverlaps(double w, double s, double e, double n, const DamRect& r)
{
    // A box from 0 to 10 and a rectangle from 10 to 20 give 10 < 10 and do not overlap. A
    // rectangle whose west is not below its east overlaps nothing.
    return std::max(w, r.west) < std::min(e, r.east) && std::max(s, r.south) < std::min(n, r.north);
}

// The range of tile-table entries of a super-tile.
// 64 bits: the two fields come from the card and may add up past an int.
int64_t nFirstTile(const DamSupertileInfo& s)
{
    return (int64_t)s.firstTileBase + s.firstTileOffset;
}
} // namespace

int DatasetMgr_bVersionOk(const char version[8])
{
    // The eight characters are compared as text, without needing a terminator: DNV200a0 and
    // DNV200b0 pass, DNV199z9 does not.
    return std::strncmp(version, "DNV", 3) == 0 && std::strncmp(version, "DNV200a0", 8) >= 0;
}

void DatasetMgr_InitDatasetInfo(CDatasetMgr* m)
{
    m->header = DamDatasetInfo{};
    m->originFixX = m->originFixY = 0;
    // Clearing the boxes also clears their computed marks, so none is carried over from an earlier
    // dataset.
    std::memset(m->supertileBoxes, 0, sizeof(m->supertileBoxes));
}

int DatasetMgr_ReadDatasetBounds(CDatasetMgr* m, const char* pcInfoPath, void* pOut40)
{
    (void)m;
    // Works on a file of its own and leaves the manager as it is, so it can look at a dataset
    // other than the open one. pOut40 must hold 40 bytes and is written only on success.
    File f = OpenCardFile(pcInfoPath);
    uint8_t b[DAM_INFO_HEADER_SIZE];
    if (!f || !bReadAt(f.get(), 0, b, sizeof b)) return 0;
    if (!DatasetMgr_bVersionOk(reinterpret_cast<const char*>(b + 40))) return 0;
    // The first 8 bytes, then the four world bounds as doubles of this machine.
    DamDatasetInfo h;
    vDecodeHeader(b, &h);
    uint8_t* out = static_cast<uint8_t*>(pOut40);
    std::memcpy(out, b, 8);
    const double bounds[4] = {h.west, h.south, h.east, h.north};
    std::memcpy(out + 8, bounds, sizeof bounds);
    return 1;
}

void DatasetMgr_GetTileFileInfo(CDatasetMgr* m, int tile, char* path, int* pStartOffset)
{
    // The empty path is the failure signal, as there is no return value. The caller's buffer must
    // hold 260 characters.
    path[0] = 0;
    *pStartOffset = 0;
    if (tile < 0 || tile >= m->tileCount) return;
    // Without super-tiles each tile has a .dam file of its own and its record starts at 0. With
    // them, tiles share the super-tile's .tdm file and the link gives the start of the record.
    if (m->supertileCount == 0)
    {
        // The stored name may fill all 16 bytes without a terminator, so it is copied into 17 and
        // closed here.
        char name[17];
        std::memcpy(name, m->tiles[tile].name, 16);
        name[16] = 0;
        if (std::snprintf(path, 260, "%s%s.dam", m->dataPath, name) >= 260) path[0] = 0; // no cut names
        return;
    }
    // The super-tile index needs no check here: the open refused any link that pointed past the
    // table.
    const DamTileLink& l = m->links[tile];
    char name[9];
    std::memcpy(name, m->supertiles[l.supertile].name, 8);
    name[8] = 0;
    if (std::snprintf(path, 260, "%s%s.tdm", m->dataPath, name) >= 260)
        path[0] = 0;
    else
        *pStartOffset = l.startOffset;
}

int DatasetMgr_GetTileSuperTileId(CDatasetMgr* m, int tile)
{
    if (m->supertileCount == 0 || tile < 0 || tile >= m->tileCount) return -1;
    return m->links[tile].supertile;
}

void DatasetMgr_InitTileInfoFix(CDatasetMgr* m, int tile)
{
    if (tile < 0 || tile >= m->tileCount) return;
    const DamTileInfo& t = m->tiles[tile];
    // Bounds are converted once and kept; DatasetMgr_LoadTile calls this for a tile whose box is
    // not yet filled.
    m->tileBoxes[tile] = FixBox(t.west, t.south, t.east, t.north, t.minZ, t.maxZ);
}

void DatasetMgr_InitSupertileInfoFix(CDatasetMgr* m, int supertile)
{
    if (supertile < 0 || supertile >= m->supertileCount) return;
    const DamSupertileInfo& s = m->supertiles[supertile];
    m->supertileBoxes[supertile] = FixBox(s.west, s.south, s.east, s.north, s.minZ, s.maxZ);
}

void DatasetMgr_DatasetMgr(CDatasetMgr* m)
{
    // DatasetMgr_OpenDataset reads the open flag to decide whether to close first, so it must be
    // set before any other call.
    m->open = 0;
    m->tileCount = 0;
    m->supertileCount = 0;
    m->loadedTileCount = 0;
    std::memset(m->loadedTiles, 0, sizeof(m->loadedTiles));
    DatasetMgr_InitDatasetInfo(m);
}

void DatasetMgr_Destructor(CDatasetMgr* m)
{
    if (!m->open) return;
    // The release walks the tiles up to tileCount, so it has to run while the old count and
    // pointers are still in place.
    DatasetMgr_ReleaseAllTileInfo(m);
    gDatasetFileName[0] = 0;
    m->open = 0;
}

void DatasetMgr_CloseDataset(CDatasetMgr* m)
{
    DatasetMgr_Destructor(m);
}

int DatasetMgr_OpenDataset(CDatasetMgr* m, const char* pcInfoPath)
{
    // Closing comes before the counts below are reset, because the release of loaded tiles depends
    // on them.
    if (m->open) DatasetMgr_CloseDataset(m);
    gDatasetFileName[0] = 0; // a refused open leaves no dataset named
    DatasetMgr_InitDatasetInfo(m);
    // With both counts at 0, an open that fails at any later step leaves a manager whose lookups
    // find no tile.
    m->tileCount = 0;
    m->supertileCount = 0;
    File f = OpenCardFile(pcInfoPath);
    if (!f) return 0;

    // The directory part of the info path becomes dataPath, the prefix of each tile file name.
    LString path, dir;
    LString_LString2(&path, pcInfoPath);
    LString_LString(&dir);
    LString_SplitFilePath(&path, &dir, nullptr);
    const char* d = LString_StrPtr(&dir);
    std::snprintf(m->dataPath, sizeof m->dataPath, "%s", d ? d : "");
    LString_Destructor(&dir);
    LString_Destructor(&path);

    uint8_t b[DAM_INFO_HEADER_SIZE];
    if (!bReadAt(f.get(), 0, b, sizeof b)) return 0;
    DamDatasetInfo h;
    vDecodeHeader(b, &h);
    if (!DatasetMgr_bVersionOk(h.version)) return 0;
    const long S = (long)h.supertileColumns * h.supertileRows;
    // These limits keep the table reads below within the manager's fixed arrays.
    if (h.tileCount < 0 || h.tileCount > DAM_MAX_TILES || S > DAM_MAX_SUPERTILES) return 0;
    m->header = h;
    m->originFixX = DamFixed_FromFloat(h.originX);
    m->originFixY = DamFixed_FromFloat(h.originY);
    // The pointers are only forgotten here, not freed; freeing belongs to the close at the top.
    std::memset(m->loadedTiles, 0, sizeof(m->loadedTiles));
    m->loadedTileCount = 0;
    // Clears the computed marks, so boxes are worked out afresh from the new tile table.
    std::memset(m->tileBoxes, 0, sizeof(m->tileBoxes));

    const int T = h.tileCount;
    uint8_t rec[DAM_TILE_INFO_SIZE];
    for (int i = 0; i < T; ++i)
    {
        if (!bReadAt(f.get(), (long)h.tileTableOffset + (long)i * DAM_TILE_INFO_SIZE, rec,
                     DAM_TILE_INFO_SIZE))
            return 0;
        vDecodeTile(rec, &m->tiles[i]);
    }
    std::vector<uint8_t> links((size_t)T * DAM_TILE_LINK_SIZE);
    if (T > 0 && !bReadAt(f.get(), h.tileLinkOffset, links.data(), links.size())) return 0;
    for (int i = 0; i < T; ++i)
        vDecodeLink(&links[(size_t)i * DAM_TILE_LINK_SIZE], &m->links[i]);
    uint8_t srec[DAM_SUPERTILE_INFO_SIZE];
    for (int i = 0; i < S; ++i)
    {
        if (!bReadAt(f.get(), (long)h.supertileTableOffset + (long)i * DAM_SUPERTILE_INFO_SIZE, srec,
                     DAM_SUPERTILE_INFO_SIZE))
            return 0;
        vDecodeSupertile(srec, &m->supertiles[i]);
        // A super-tile naming tiles outside the table would send the walks past it.
        const DamSupertileInfo& s = m->supertiles[i];
        // With T = 100, a base of 90, an offset of 5 and a count of 10 would reach 105 and the
        // file is refused. An empty super-tile is not checked, which is why the searches skip
        // those with a count of 0.
        if (s.tileCount != 0 && (nFirstTile(s) < 0 || nFirstTile(s) + s.tileCount > T)) return 0;
    }
    // Without super-tiles the links are not used to find files, so their indices are not checked.
    if (S > 0)
        for (int i = 0; i < T; ++i)
            if (m->links[i].supertile >= S) return 0;

    // Only now, with all tables read and checked, does the dataset become visible to the other
    // calls.
    m->tileCount = T;
    m->supertileCount = (int)S;
    m->open = 1;
    std::snprintf(gDatasetFileName, sizeof gDatasetFileName, "%s", pcInfoPath);
    return 1;
}

int DatasetMgr_FindTileByPos(CDatasetMgr* m, double x, double y)
{
    const DamDatasetInfo& h = m->header;
    // The point is relative to the dataset's origin, as the tile bounds are, while the header
    // bounds are in world coordinates. With originX at 500000, x = 100 is tested as 500100 against
    // the header but as 100 against the tiles.
    if (!bContains(h.west, h.south, h.east, h.north, x + h.originX, y + h.originY)) return -1;
    auto inTile = [&](int t)
    {
        const DamTileInfo& i = m->tiles[t];
        return bContains(i.west, i.south, i.east, i.north, x, y);
    };
    if (m->supertileCount == 0)
    {
        for (int t = 0; t < m->tileCount; ++t)
            if (inTile(t)) return t;
        return -1;
    }
    // The super-tile's bounds serve as a filter: its tiles are tested only when it contains the
    // point. If none of them does, the search goes on with the next super-tile.
    for (int s = 0; s < m->supertileCount; ++s)
    {
        const DamSupertileInfo& st = m->supertiles[s];
        if (st.tileCount == 0 || !bContains(st.west, st.south, st.east, st.north, x, y)) continue;
        for (int t = (int)nFirstTile(st); t < nFirstTile(st) + st.tileCount; ++t)
            if (inTile(t)) return t;
    }
    return -1;
}

int DatasetMgr_GetTilesInRect(CDatasetMgr* m, const DamRect* rect, int system, int* list, int capacity)
{
    DamRect r = *rect;
    // System 0 takes a rectangle in world coordinates and moves it to the tiles' origin, system 1
    // one that is already relative to it. Any other value returns -1, which differs from 0 for no
    // tiles found.
    if (system == 0)
    {
        const double ox = (float)m->header.originX, oy = (float)m->header.originY;
        r.west -= ox, r.east -= ox, r.south -= oy, r.north -= oy;
    }
    else if (system != 1)
        return -1;
    int n = 0;
    auto add = [&](int t)
    {
        const DamTileInfo& i = m->tiles[t];
        // The list never grows past capacity, so a result equal to capacity may mean that more
        // tiles overlap.
        if (n < capacity && bOverlaps(i.west, i.south, i.east, i.north, r)) list[n++] = t;
    };
    if (m->supertileCount == 0)
    {
        for (int t = 0; t < m->tileCount && n < capacity; ++t)
            add(t);
        return n;
    }
    for (int s = 0; s < m->supertileCount && n < capacity; ++s)
    {
        const DamSupertileInfo& st = m->supertiles[s];
        if (st.tileCount == 0 || !bOverlaps(st.west, st.south, st.east, st.north, r)) continue;
        for (int t = (int)nFirstTile(st); t < nFirstTile(st) + st.tileCount && n < capacity; ++t)
            add(t);
    }
    return n;
}

// ---- loaded tiles -------------------------------------------------------------------------

static DamTile* pLoaded(CDatasetMgr* m, int tile)
{
    // Gives null both for an index out of range and for a tile not loaded, so the calls below
    // handle the two cases alike.
    return tile >= 0 && tile < m->tileCount ? m->loadedTiles[tile] : nullptr;
}

static bool bStageLoading(const DamTile* t)
{
    // State 2 marks a stage whose load is under way; state 3, tested further down, marks one that
    // is loaded.
    for (int s = 0; s < t->stageCount; ++s)
        if (t->stageStates[s] == 2) return true;
    return false;
}

int DatasetMgr_LoadTile(CDatasetMgr* m, int tile)
{
    if (tile < 0 || tile >= m->tileCount) return 0;
    // Loading twice is harmless: the tile already held is kept and the call succeeds.
    if (m->loadedTiles[tile] != nullptr) return 1;
    DamTile* t = DamTile_New(tile);
    if (t == nullptr) return 0;
    char path[260];
    int start = 0;
    DatasetMgr_GetTileFileInfo(m, tile, path, &start);
    if (!m->tileBoxes[tile].filled) DatasetMgr_InitTileInfoFix(m, tile);
    const DamTileInfoFix& b = m->tileBoxes[tile];
    const double q = m->header.resolution != 0.0 ? m->tiles[tile].gridStep / m->header.resolution : 0.0;
    // Rounds the grid step, in units of the header's resolution, to the nearest integer with
    // halves away from zero: 30 over 10 gives 3, 2.5 gives 3 and -2.5 gives -3.
    const int step = q > 0 ? (int)(q + 0.5) : (int)(q - 0.5);
    const int bounds[4] = {b.west, b.south, b.east, b.north};
    // A resolution of 0 gives no level offset to load with.
    if (m->header.resolution == 0.0 || DamTile_LoadDamData(t, path, start, step, bounds) != 0)
    {
        DamTile_Delete(t);
        return 0;
    }
    // The tile enters the table only once its data has loaded; until then this method owns it and
    // deletes it on failure.
    m->loadedTiles[tile] = t;
    ++m->loadedTileCount;
    return 1;
}

int DatasetMgr_ReleaseTile(CDatasetMgr* m, int tile)
{
    DamTile* t = pLoaded(m, tile);
    // Nothing to release counts as success; 0 is kept for a tile that cannot go yet.
    if (t == nullptr) return 1;
    // A load under way still needs the tile, so it stays in the table and the caller has to try
    // again later.
    if (bStageLoading(t)) return 0;
    DamTile_Delete(t);
    m->loadedTiles[tile] = nullptr;
    --m->loadedTileCount;
    return 1;
}

void DatasetMgr_ReleaseAllTileInfo(CDatasetMgr* m)
{
    for (int t = 0; t < m->tileCount; ++t)
        (void)DatasetMgr_ReleaseTile(m, t);
}

int DatasetMgr_GetTileLoadedStages(CDatasetMgr* m, int tile)
{
    DamTile* t = pLoaded(m, tile);
    // The result is the index of a stage, not a count: 0 means that only the first is usable, -1
    // that none is.
    if (t == nullptr || m->tiles[tile].stageCount == 0 || t->stageCount == 0 || t->stageStates[0] != 3)
        return -1;
    int s = 0;
    // Counts only an unbroken run from stage 0: states 3, 3, 1, 3 give 1, although the last stage
    // is loaded as well.
    while (s + 1 < t->stageCount && t->stageStates[s + 1] == 3)
        ++s;
    return s;
}

int DatasetMgr_LoadTileStage(CDatasetMgr* m, int tile, int stage)
{
    DamTile* t = pLoaded(m, tile);
    if (t == nullptr) return 0;
    if (stage >= 0 && stage < t->stageCount && t->stageStates[stage] == 3) return 1;
    // DoLoadStage reports success as 0, which is turned into the 1 that this class uses. A stage
    // number out of range is not caught here but passed on.
    return DoLoadStage(tile, stage) == 0 ? 1 : 0;
}

int DatasetMgr_ReleaseTileStage(CDatasetMgr* m, int tile, int stage)
{
    DamTile* t = pLoaded(m, tile);
    return t != nullptr ? DamTile_ReleaseStage(t, stage) : 0;
}

int DatasetMgr_GetTileLoadedSize(CDatasetMgr* m, int tile)
{
    DamTile* t = pLoaded(m, tile);
    if (t == nullptr || t->stageCount == 0) return 0;
    int n = 0;
    // Each stage has one data block per half of the tile, so both sizes are added; stages not in
    // state 3 are left out.
    for (int s = 0; s < t->stageCount && s < DAM_MAX_STAGES; ++s)
        if (t->stageStates[s] == 3) n += t->half[0]->stageDataSize[s] + t->half[1]->stageDataSize[s];
    return n;
}

int DatasetMgr_GetTileLastUsedStage(CDatasetMgr* m, int tile)
{
    DamTile* t = pLoaded(m, tile);
    // -1 stands for a tile that is not loaded, as 0 is a valid stage; the block counts below
    // return 0 in that case.
    return t != nullptr ? t->lastUsedStage : -1;
}

int DatasetMgr_GetTileLoadedBlocks(CDatasetMgr* m, int tile)
{
    DamTile* t = pLoaded(m, tile);
    return t != nullptr ? t->cachedBlocks : 0;
}

int DatasetMgr_GetTileBlocks(CDatasetMgr* m, int tile)
{
    DamTile* t = pLoaded(m, tile);
    return t != nullptr ? t->totalBlocks : 0;
}

void DatasetMgr_DiscardAllTileBlocks(CDatasetMgr* m, int tile)
{
    if (DamTile* t = pLoaded(m, tile)) DamTile_DiscardAllBlocks(t);
}

int DatasetMgr_GetHMapMinMax(CDatasetMgr* m, int tile, float* low, float* high)
{
    DamTile* t = pLoaded(m, tile);
    // Only a loaded tile can answer, since the limits are kept with the tile and not in the
    // dataset's table. On a return of 0, low and high are not written.
    if (t == nullptr || t->heightMap.codec == 0 || t->heightMapMin == t->heightMapMax) return 0;
    *low = t->heightMapMin;
    *high = t->heightMapMax;
    return 1;
}
