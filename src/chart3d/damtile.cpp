// Terrain tiles: loading a tile's header, stages and blocks from its dataset file, releasing
// them, and heights at a point; the 3D chart task's thread, through the engine (zedare).
#include "chart3d/DamTile.h"
#include "chart3d/DamFixed.h"
#include "chart3d/DatasetMgr.h"
#include "chart3d/Zipper.h"
#include "chart3d/DamFile.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

float DamTile_sNormTable[65536][3];
int DamTile_sNormalTableInited = 0;
DAM_LOAD_BLOCK_FN DamTile_sLoadBlockCallback = DoLoadBlock;
// One buffer shared by all tiles for compressed data. It holds a block just until that block is
// decoded, so DoLoadBlock must not run on two threads at once.
static uint8_t sBlockTmp[DAM_BLOCK_SCRATCH];

namespace
{
typedef DamFile File;
File OpenTileFile(const char* path)
{
    return DamFile_Open(path);
}
const auto bReadAt = DamFile_bReadAt;
const auto bReadI32s = DamFile_bReadI32s;

struct Hdr : DamLE
{
    DamTexRef tex(int o) const { return DamTexRef{i32(o), i32(o + 4), u16(o + 8), u16(o + 10)}; }
};

// Takes a free record for the block (state 1, most recently used end), or the fallback.
DamBlock* pTakeRecord(DamTile* t, int b)
{
    DamBlockCache& c = gBlockCache;
    if (t->blockSlots[b] >= 0) return &c.records[t->blockSlots[b]];
    // Nothing is evicted to make room: with no cache or a full one the caller gets gNullBlock and
    // has to tell it by its state before writing to it.
    if (c.records == nullptr || c.recordsInUse >= c.capacity) return &gNullBlock;
    // The free slots lie at the bottom of freeStack. With capacity 4 and 1 record in use, the slot
    // taken is freeStack[2], the place DamTile_DiscardBlock writes to when it gives that record
    // back.
    DamBlock* r = &c.records[c.freeStack[c.capacity - 1 - c.recordsInUse]];
    ++c.recordsInUse;
    r->state = DAM_BLOCK_EMPTY;
    r->owner = t;
    r->blockNumber = (int16_t)b;
    r->prev = c.tail.prev;
    r->next = &c.tail;
    c.tail.prev->next = r;
    c.tail.prev = r;
    ++c.useListLength;
    t->blockSlots[b] = (int16_t)r->slot;
    return r;
}

void vFreeStages(DamTile* t)
{
    delete[] t->stageTable;
    delete[] t->stageStates;
    t->stageTable = nullptr;
    t->stageStates = nullptr;
}
} // namespace

// ---- objects ----------------------------------------------------------------------------------

void DamTile_InitNormalsTable(void)
{
    float c[512], s[512];
    for (int i = 0; i < 512; ++i)
    {
        // 512 steps of this size make a full turn. el runs through a quarter of that, so z stays
        // above zero and el 0 points straight up, (0, 0, 1).
        const float a = (float)i * 0.012271847f;
        c[i] = std::cos(a);
        s[i] = std::sin(a);
    }
    for (int az = 0; az < 512; ++az)
        for (int el = 0; el < 128; ++el)
        {
            float* n = DamTile_sNormTable[(az << 7) | el];
            n[0] = c[az] * s[el];
            n[1] = s[az] * s[el];
            n[2] = c[el];
        }
    DamTile_sNormalTableInited = 1;
}

void DamTile_DamTile(DamTile* t, int tileIndex)
{
    // Clears everything first, so fields whose start value is not 0 are set after it. A slot of 0
    // would mean the first cache record, hence the -1 in blockSlots.
    std::memset(t, 0, sizeof(*t));
    t->tileIndex = tileIndex;
    t->lastUsedStage = -1;
    t->gridStep = 8;
    for (int16_t& s : t->blockSlots)
        s = -1;
    if (!DamTile_sNormalTableInited) DamTile_InitNormalsTable();
    for (int h = 0; h < 2; ++h)
    {
        t->half[h] = new (std::nothrow) DamTree;
        if (t->half[h] != nullptr) DamTree_DamTree(t->half[h], t, h);
    }
}

DamTile* DamTile_New(int tileIndex)
{
    DamTile* t = new (std::nothrow) DamTile;
    if (t == nullptr) return nullptr;
    DamTile_DamTile(t, tileIndex);
    if (t->half[0] == nullptr || t->half[1] == nullptr)
    {
        DamTile_Delete(t);
        return nullptr;
    }
    return t;
}

void DamTile_Destructor(DamTile* t)
{
    for (DamTree*& h : t->half)
    {
        if (h != nullptr) DamTree_Destructor(h);
        delete h;
        h = nullptr;
    }
    vFreeStages(t);
    delete[] t->blockOffsets;
    t->blockOffsets = nullptr;
    // The cache records point back to the tile through owner, so they have to be given back while
    // t still exists.
    DamTile_DiscardAllBlocks(t);
    delete[] t->validityMap;
    t->validityMap = nullptr;
}

void DamTile_Delete(DamTile* t)
{
    if (t == nullptr) return;
    DamTile_Destructor(t);
    delete t;
}

// ---- loading the record ---------------------------------------------------------------------

void DamTile_SetRadii(DamTile* t, int levelOffset)
{
    // L is the deepest level. Its radius comes from half the diagonal of a grid cell, made smaller
    // by the square root of 2 for each extra level.
    const int L = levelOffset + t->treeDepth;
    if (L < 1 || L > DAM_MAX_LEVELS) return;
    float rf = (float)t->gridStep / 8.0f * 0.70710677f;
    double r = rf;
    for (int i = 0; i < levelOffset; ++i)
        r *= 0.7071067932881648;
    auto up = [](double v) { return (int32_t)v + ((double)(int32_t)v < v ? 1 : 0); };
    t->radius[L] = up(8.0 * r);
    // Each level adds its own reach to the radius of the level below, so a node's radius covers
    // its descendants. With gridStep 8, levelOffset 0 and depth 2, level 2 gets 6 (5.66 rounded
    // up) and level 1 gets 6 + 8 = 14.
    for (int l = L - 1; l >= 1; --l)
    {
        r *= 1.4142135381698608;
        t->radius[l] = t->radius[l + 1] + up(8.0 * r);
    }
}

int DamTile_ReadTileHeader(const char* path, int startOffset, uint8_t header[DAM_TILE_HEADER_SIZE])
{
    File f = OpenTileFile(path);
    if (!f) return DAM_ERR_OPEN;
    return bReadAt(f.get(), startOffset, header, DAM_TILE_HEADER_SIZE) ? DAM_OK : DAM_ERR_SHORT;
}

int DamTile_LoadAuxiliaryData(DamTile* t, FILE* f, int startOffset, int dirOffset)
{
    int32_t count = 0;
    const int64_t dir = (int64_t)startOffset + dirOffset;
    if (!bReadI32s(f, dir, &count, 1)) return DAM_ERR_SHORT;
    for (int32_t i = 0; i < count && i < 1024; ++i)
    {
        // Each entry is read at its own place: reading an entry's data moves the file position.
        int32_t e[3];
        if (!bReadI32s(f, dir + 4 + 12 * (int64_t)i, e, 3)) return DAM_ERR_SHORT;
        if (e[0] != 1) continue;
        int32_t w[4];
        if (!bReadI32s(f, (int64_t)startOffset + e[1], w, 4)) return DAM_ERR_SHORT;
        for (int k = 0; k < 4; ++k)
            t->water[k] = w[k] >> 1;
        // The levels belong to corners A, B, C, D and are spread in the order the halves use: A,
        // B, D and C, D, B. Root nodes keep them, since decoding a root leaves w0 to w2 alone.
        DamNode& r0 = t->half[0]->stack[1];
        DamNode& r1 = t->half[1]->stack[1];
        r0.w0 = t->water[0], r0.w1 = t->water[1], r0.w2 = t->water[3];
        r1.w0 = t->water[2], r1.w1 = t->water[3], r1.w2 = t->water[1];
    }
    return DAM_OK;
}

int DamTile_LoadDamData(DamTile* t, const char* path, int startOffset, int levelOffset,
                        const int fixedBounds[4])
{
    File f = OpenTileFile(path);
    if (!f) return DAM_ERR_OPEN;
    uint8_t raw[DAM_TILE_HEADER_SIZE];
    if (!bReadAt(f.get(), startOffset, raw, sizeof raw)) return DAM_ERR_SHORT;
    const Hdr h{{raw}};
    const uint16_t grid = h.u16(104);
    const int depth = raw[106];
    const int B0 = h.u16(116), B1 = h.u16(118);
    const int stages = raw[127];
    // Limits the tables hold: a tile beyond them is refused before anything is read into them.
    if (grid < 2 || depth > DAM_MAX_TREE_DEPTH || B0 + B1 > DAM_MAX_BLOCKS || stages > DAM_MAX_STAGES ||
        levelOffset < 0 || levelOffset + depth > DAM_MAX_LEVELS)
        return DAM_ERR_FORMAT;

    // The tile is changed from here on, so a later error return leaves it partly filled.
    t->gridSize = grid;
    t->west = fixedBounds[0], t->south = fixedBounds[1], t->east = fixedBounds[2], t->north = fixedBounds[3];
    // The width is cut to whole units, split into grid - 1 cells and turned back to eighths: 8000
    // is 1000 units, and with 101 samples each cell is 10 units, step 80. The check above for at
    // least 2 samples keeps the divisor from being 0.
    const damFixed step = ((t->east - t->west) >> 3) / (grid - 1) * 8;
    t->minZ = DamFixed_FromFloat((float)h.f64(40));
    t->maxZ = DamFixed_FromFloat((float)h.f64(48));
    t->centreX = (t->west + t->east) >> 1;
    t->centreY = (t->south + t->north) >> 1;
    t->centreZ = (t->minZ + t->maxZ) >> 1;
    if (depth != t->treeDepth || step != t->gridStep)
    {
        t->gridStep = step;
        t->treeDepth = (uint16_t)depth;
        DamTile_SetRadii(t, levelOffset);
    }

    // Corners A, B, C, D; half 0 is (A, B, D), half 1 (C, D, B).
    int32_t cx[4], cy[4], cz[4];
    uint16_t cn[4];
    for (int k = 0; k < 4; ++k)
    {
        cx[k] = h.i32(56 + 12 * k), cy[k] = h.i32(60 + 12 * k),
        cz[k] = DamFixed_FromFloat(h.f32(64 + 12 * k));
        cn[k] = h.u16(108 + 2 * k);
        // Corners are samples of the grid; beyond it grid x 8 would not fit 32 bits.
        if (cx[k] < 0 || cy[k] < 0 || cx[k] >= grid || cy[k] >= grid) return DAM_ERR_FORMAT;
    }
    // Both halves have B and D as their v1 and v2, in opposite order: the shared diagonal, whose
    // midpoint is where each root is split.
    const int order[2][3] = {{0, 1, 3}, {2, 3, 1}};
    for (int hh = 0; hh < 2; ++hh)
    {
        DamTree* tr = t->half[hh];
        tr->depth = (uint16_t)depth;
        DamNode& r = tr->stack[1];
        const int* o = order[hh];
        r.v0x = cx[o[0]], r.v0y = cy[o[0]], r.h0 = cz[o[0]];
        r.v1x = cx[o[1]], r.v1y = cy[o[1]], r.h1 = cz[o[1]];
        r.v2x = cx[o[2]], r.v2y = cy[o[2]], r.h2 = cz[o[2]];
        // The normals are kept in the tree too, because DamNode_InitBlockNode fills a root's
        // normals from there on each query.
        tr->normal0 = r.n0 = cn[o[0]], tr->normal1 = r.n1 = cn[o[1]], tr->normal2 = r.n2 = cn[o[2]];
        r.w0 = r.w1 = r.w2 = 0;
        tr->blockCount = hh == 0 ? B0 : B1;
        // Blocks are numbered through the tile: those of half 1 follow the B0 blocks of half 0,
        // and each root record opens the first block of its half.
        tr->firstBlock = hh == 0 ? 0 : B0;
    }
    t->nodeNormals = raw[107] != 0;
    t->blockSize = h.u16(124);
    t->blockFlags = raw[126];
    t->totalBlocks = (uint16_t)(B0 + B1);
    t->rgb = h.tex(136);
    t->validityOffset = h.i32(148), t->validitySize = h.i32(152);
    t->heightMap = h.tex(156);
    t->heightMapMin = h.f32(168), t->heightMapMax = h.f32(172);
    t->reserved176 = (uint32_t)h.i32(176);
    t->shading = h.tex(180);

    // The tables are rebuilt when the number of stages changes; on a reload with the same number
    // the states carry on.
    if (stages != t->stageCount)
    {
        vFreeStages(t);
        t->stageCount = (uint16_t)stages;
        if (stages > 0)
        {
            t->stageTable = new (std::nothrow) int32_t[7 * stages]();
            t->stageStates = new (std::nothrow) int32_t[stages];
            if (t->stageTable == nullptr || t->stageStates == nullptr) return DAM_ERR_FORMAT;
            for (int s = 0; s < stages; ++s)
                t->stageStates[s] = 1;
        }
    }
    const int32_t stageOffset = h.i32(128);
    if (stageOffset != 0 && stages > 0 &&
        !bReadI32s(f.get(), (int64_t)startOffset + stageOffset, t->stageTable, 7 * (size_t)stages))
        return DAM_ERR_SHORT;

    t->blockBase = h.i32(120);
    if (t->blockFlags & 1)
    {
        // With bit 0 set, blocks have one size and lie in a row. The header then holds the place
        // of their base, and the value read there replaces it.
        if (!bReadI32s(f.get(), (int64_t)startOffset + t->blockBase, &t->blockBase, 1)) return DAM_ERR_SHORT;
    }
    else
    {
        if (t->blockOffsets == nullptr) t->blockOffsets = new (std::nothrow) int32_t[DAM_BLOCK_TABLE]();
        if (t->blockOffsets == nullptr) return DAM_ERR_FORMAT;
        // One entry more than there are blocks, because block b ends where entry b + 1 starts.
        if (!bReadI32s(f.get(), (int64_t)startOffset + t->blockBase, t->blockOffsets, (size_t)(B0 + B1 + 1)))
            return DAM_ERR_SHORT;
    }
    const int32_t aux = h.i32(132);
    // Comes last, since the corner water levels it sets were put to 0 above.
    if (aux != 0) return DamTile_LoadAuxiliaryData(t, f.get(), startOffset, aux);
    return DAM_OK;
}

// ---- blocks -------------------------------------------------------------------------------------

int DamTile_LoadBlock(DamTile* t, int block)
{
    if (block < 0 || block >= t->totalBlocks) return DAM_ERR_RANGE;
    DamBlock* r = pTakeRecord(t, block);
    switch (r->state)
    {
    case DAM_BLOCK_EMPTY:
        // Set before the callback runs, so a second request for the block while it is under way
        // returns DAM_OK without starting another load. DAM_OK thus does not promise that the data
        // is there.
        r->state = DAM_BLOCK_LOADING;
        return DamTile_sLoadBlockCallback(t->tileIndex, block);
    case DAM_BLOCK_LOADING:
    case DAM_BLOCK_LOADED:
        return DAM_OK;
    default:
        return DAM_ERR_NO_BLOCK;
    }
}

int DoLoadBlock(int tile, int block)
{
    CDatasetMgr* m = &gDatasetMgr;
    if (tile < 0 || tile >= m->tileCount || m->loadedTiles[tile] == nullptr) return DAM_ERR_NOT_LOADED;
    DamTile* t = m->loadedTiles[tile];
    if (block < 0 || block >= t->totalBlocks) return DAM_ERR_RANGE;
    char path[260];
    int start = 0;
    DatasetMgr_GetTileFileInfo(m, tile, path, &start);
    File f = OpenTileFile(path);
    if (!f) return DAM_ERR_BLOCK_OPEN;
    DamBlock* r = pTakeRecord(t, block);
    if (r->state == DAM_BLOCK_UNUSABLE) return DAM_ERR_NO_BLOCK;
    r->state = DAM_BLOCK_LOADING;
    // A block that cannot be read goes back to "taken but empty", so a later call tries again.
    auto fail = [&](int code)
    {
        r->state = DAM_BLOCK_EMPTY;
        return code;
    };
    if (t->blockFlags & 1)
    {
        if (t->blockSize > gBlockCache.blockSize) return fail(DAM_ERR_FORMAT);
        if (!bReadAt(f.get(), (int64_t)t->blockBase + start + (int64_t)block * t->blockSize, r->data,
                     t->blockSize))
            return fail(DAM_ERR_SHORT);
    }
    else
    {
        // Offsets count from the start of the tile's data in the file. The difference of two
        // neighbours is the stored size, which the checks below hold to the buffer it is read
        // into.
        const int64_t from = t->blockOffsets[block], to = t->blockOffsets[block + 1];
        const int64_t n = to - from;
        if (n < 0) return fail(DAM_ERR_FORMAT);
        if (t->blockFlags & 2)
        {
            if (n > DAM_BLOCK_SCRATCH) return fail(DAM_ERR_FORMAT);
            if (!bReadAt(f.get(), (int64_t)start + from, sBlockTmp, (size_t)n)) return fail(DAM_ERR_SHORT);
            uint32_t cap =
                t->blockSize < gBlockCache.blockSize ? t->blockSize : (uint32_t)gBlockCache.blockSize;
            const int z = Zipper_DecodeData(sBlockTmp, (uint32_t)n, r->data, &cap);
            if (z != 0) return fail(z);
        }
        else
        {
            if (n > gBlockCache.blockSize) return fail(DAM_ERR_FORMAT);
            if (!bReadAt(f.get(), (int64_t)start + from, r->data, (size_t)n)) return fail(DAM_ERR_SHORT);
        }
    }
    ++t->cachedBlocks;
    r->state = DAM_BLOCK_LOADED;
    return DAM_OK;
}

int DoLoadStage(int tile, int stage)
{
    CDatasetMgr* m = &gDatasetMgr;
    if (tile < 0 || tile >= m->tileCount || m->loadedTiles[tile] == nullptr) return DAM_ERR_NOT_LOADED;
    DamTile* t = m->loadedTiles[tile];
    if (stage < 0 || stage >= t->stageCount) return DAM_ERR_RANGE;
    const DAM_LOAD_BLOCK_FN keep = DamTile_sLoadBlockCallback;
    // A stage is loaded by reading its blocks directly, whatever callback is set; each way out has
    // to put the old callback back.
    DamTile_sLoadBlockCallback = DoLoadBlock;
    const int32_t* s = &t->stageTable[7 * stage];
    // Two runs per stage, each given as a first block and a count; a count of 0 or less is an
    // empty run.
    const int runs[2][2] = {{s[0], s[2]}, {s[3], s[5]}};
    for (const auto& run : runs)
        for (int64_t b = run[0]; b < (int64_t)run[0] + run[1]; ++b) // runs from the file: no wrap
        {
            if (b < 0 || b >= t->totalBlocks)
            {
                DamTile_sLoadBlockCallback = keep;
                return DAM_ERR_RANGE;
            }
            if (t->blockSlots[b] != -1) continue;
            const int r = DamTile_LoadBlock(t, (int)b);
            if (r != 0)
            {
                DamTile_sLoadBlockCallback = keep;
                return r;
            }
        }
    DamTile_sLoadBlockCallback = keep;
    return DAM_OK;
}

int DamTile_ReleaseStage(DamTile* t, int stage)
{
    if (stage < 0 || stage >= t->stageCount || t->stageStates[stage] != 3) return 0;
    int released = 0;
    // Works from the last stage back to the one asked for, and a stage in state 2 stops it. With
    // stage 0 asked for, states 3, 3, 2 release nothing, while 3, 3, 1 release stages 1 and 0.
    for (int s = t->stageCount - 1; s >= stage; --s)
    {
        if (t->stageStates[s] == 2) break;
        if (t->stageStates[s] != 3) continue;
        DamTree_ReleaseStage(t->half[0], s);
        DamTree_ReleaseStage(t->half[1], s);
        t->stageStates[s] = 1;
        released = 1;
    }
    return released;
}

void DamTile_DiscardBlock(DamBlock* r)
{
    DamBlockCache& c = gBlockCache;
    DamTile* t = r->owner;
    // Has to come before owner and blockNumber are reset below; otherwise the tile would go on
    // pointing to a record it no longer has.
    if (t != nullptr && r->blockNumber >= 0) t->blockSlots[r->blockNumber] = -1;
    if (c.recordsInUse > 0 && r->next != nullptr && r->prev != nullptr)
    {
        r->prev->next = r->next;
        r->next->prev = r->prev;
        --c.useListLength;
        // Lowered before the index is computed, so the slot lands where pTakeRecord looks next.
        --c.recordsInUse;
        c.freeStack[c.capacity - 1 - c.recordsInUse] = r->slot;
    }
    r->owner = nullptr;
    r->next = r->prev = nullptr;
    r->blockNumber = -1;
    r->state = DAM_BLOCK_EMPTY;
    if (t != nullptr) --t->cachedBlocks;
}

void DamTile_DiscardAllBlocks(DamTile* t)
{
    for (int b = 0; b < t->totalBlocks && b < DAM_BLOCK_TABLE; ++b)
        if (t->blockSlots[b] >= 0 && gBlockCache.records != nullptr)
            DamTile_DiscardBlock(&gBlockCache.records[t->blockSlots[b]]);
    t->cachedBlocks = 0;
}

int DamTile_ReleaseUnusedBlocks(int maxCount)
{
    DamBlockCache& c = gBlockCache;
    if (c.marker.next == nullptr || c.marker.prev == nullptr) return maxCount;
    // Goes from the least recently used end and stops at the marker, so blocks past it stay. The
    // return value is what is left of the allowance: 5 with 3 blocks before the marker returns 2.
    while (maxCount > 0 && c.head.next != &c.marker && c.head.next != &c.tail)
    {
        DamTile_DiscardBlock(c.head.next);
        --maxCount;
    }
    return maxCount;
}

// ---- height queries ----------------------------------------------------------------------

// Dataset or tile-relative fixed coordinates to grid x8.
static int32_t nToGrid8(const DamTile* t, int64_t v)
{
    // With gridStep 80 a v of 200 is 2.5 cells, returned as 20. The product is formed in 64 bits,
    // and a step of 0 leaves v as it is.
    return t->gridStep > 0 ? (int32_t)(v * 8 / t->gridStep) : (int32_t)v;
}

int DamTile_GetMeshValue(DamTile* t, int32_t x, int32_t y, int mode, int32_t* height, int32_t* waterDepth,
                         float* normal)
{
    int32_t gx, gy;
    // Mode 1 takes dataset coordinates, 2 coordinates relative to the tile's west and south
    // bounds, 3 grid eighths as they are.
    if (mode == 1)
        gx = nToGrid8(t, (int64_t)x - t->west), gy = nToGrid8(t, (int64_t)y - t->south);
    else if (mode == 2)
        gx = nToGrid8(t, x), gy = nToGrid8(t, y);
    else if (mode == 3)
        gx = x, gy = y;
    else
        return 0;
    // A point on the diagonal lies in both halves, as edges count as inside; half 0 answers first.
    for (DamTree* h : t->half)
        if (DamTree_GetMeshValue(h, gx, gy, height, waterDepth, normal, nullptr)) return 1;
    return 0;
}

void DamTile_GetZProfile(DamTile* t, const float* xs, const float* ys, int count, int32_t* heights,
                         int* position)
{
    int i = *position;
    // The half that answers is kept for the next point. *position is left at the first point
    // neither half answers, which DatasetMgr_GetZProfile relies on to go on with another tile.
    int half = 0;
    bool lastAnswered = true;
    while (i < count)
    {
        const int32_t gx = nToGrid8(t, (int64_t)DamFixed_FromFloat(xs[i]) - t->west);
        const int32_t gy = nToGrid8(t, (int64_t)DamFixed_FromFloat(ys[i]) - t->south);
        int32_t h = 0;
        if (DamTree_GetMeshValue(t->half[half], gx, gy, &h, nullptr, nullptr, nullptr))
        {
            heights[i++] = h;
            lastAnswered = true;
            continue;
        }
        // Try the other half; both failing on one point ends the run.
        if (!lastAnswered) break;
        half ^= 1;
        lastAnswered = false;
    }
    *position = i;
}

int DamTile_GetFace2D(DamTile* t, int32_t gx8, int32_t gy8, float face[16])
{
    int32_t f[9];
    for (DamTree* h : t->half)
    {
        if (!DamTree_GetMeshValue(h, gx8, gy8, nullptr, nullptr, nullptr, f)) continue;
        float x[3], y[3];
        for (int k = 0; k < 3; ++k)
            x[k] = (float)f[3 * k] / 8.0f, y[k] = (float)f[3 * k + 1] / 8.0f;
        // Three corners, the edge vectors 0 to 1, 1 to 2 and 2 to 0, then the smallest and largest
        // x and y, all in grid steps.
        const float v[16] = {x[0],
                             y[0],
                             x[1],
                             y[1],
                             x[2],
                             y[2],
                             x[1] - x[0],
                             y[1] - y[0],
                             x[2] - x[1],
                             y[2] - y[1],
                             x[0] - x[2],
                             y[0] - y[2],
                             std::min({x[0], x[1], x[2]}),
                             std::min({y[0], y[1], y[2]}),
                             std::max({x[0], x[1], x[2]}),
                             std::max({y[0], y[1], y[2]})};
        std::memcpy(face, v, sizeof v);
        return 1;
    }
    return 0;
}
