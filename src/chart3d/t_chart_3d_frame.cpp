// The frame's texture cache (128 fused tile textures, most recently used first) and the order
// in which a view's tiles are drawn and loaded.
#include "chart3d/t_chart_3d_priv.h"
#include <algorithm>
#include <cstdlib>

namespace
{
constexpr size_t TEXTURE_BYTES = 512 * 512 * 2;
// 4 x 16 MiB, 32 textures each.
alignas(64) unsigned char s_u8TextureCache[4][32 * TEXTURE_BYTES];
// Each node keeps the same pixel slot for good; only its links, tile index and corners change.
TEXTURE_CACHE_NODE s_CacheNodes[T_CHART_3D_CACHE_NODES];

// The node must be in the list. Head and tail are repaired here but the marker is not, so callers
// move the marker off the node first.
void Unlink(TEXTURE_CACHE_NODE* n)
{
    if (n->pPrevNode)
        n->pPrevNode->pNextNode = n->pNextNode;
    else
        g_sChart3D.s_CacheList.pHeadNode = n->pNextNode;
    if (n->pNextNode)
        n->pNextNode->pPrevNode = n->pPrevNode;
    else
        g_sChart3D.s_CacheList.pTailNode = n->pPrevNode;
    n->pNextNode = n->pPrevNode = nullptr;
}

void PushHead(TEXTURE_CACHE_NODE* n)
{
    n->pPrevNode = nullptr;
    n->pNextNode = g_sChart3D.s_CacheList.pHeadNode;
    if (g_sChart3D.s_CacheList.pHeadNode) g_sChart3D.s_CacheList.pHeadNode->pPrevNode = n;
    g_sChart3D.s_CacheList.pHeadNode = n;
    if (!g_sChart3D.s_CacheList.pTailNode) g_sChart3D.s_CacheList.pTailNode = n;
}

// Whole steps of 2048, rounded down: 2047 gives 0 and 5000 gives 2.
S32 Distance2048(S64 d)
{
    return (S32)(std::llabs(d) >> 11);
}
} // namespace

// Rebuilds the list in array order with tile index -1, so no real tile is found until it is built
// again. Node 33 gets block 1, slot 1; the node count must not exceed the 4 x 32 slots.
void T_CHART_3D_vInitTextureCache(void)
{
    for (int i = 0; i < T_CHART_3D_CACHE_NODES; ++i)
    {
        TEXTURE_CACHE_NODE& n = s_CacheNodes[i];
        n.pPrevNode = i > 0 ? &s_CacheNodes[i - 1] : nullptr;
        n.pNextNode = i + 1 < T_CHART_3D_CACHE_NODES ? &s_CacheNodes[i + 1] : nullptr;
        n.pData = s_u8TextureCache[i / 32] + (size_t)(i % 32) * TEXTURE_BYTES;
        n.s32TileIdx = -1;
    }
    g_sChart3D.s_CacheList.pHeadNode = g_sChart3D.s_CacheList.pMarkerNode = &s_CacheNodes[0];
    g_sChart3D.s_CacheList.pTailNode = &s_CacheNodes[T_CHART_3D_CACHE_NODES - 1];
}

// Starts a frame. Nodes ahead of the marker have been used in the current frame; those from the
// marker on have not, so putting it at the head makes every texture available again.
void T_CHART_3D_vResetTextureCache(void)
{
    g_sChart3D.s_CacheList.pMarkerNode = g_sChart3D.s_CacheList.pHeadNode;
}

// Searches from the marker on, so a texture already used in this frame is not found again. A hit
// moves to the head, ahead of the marker: with A B used and the marker at C, a hit on D gives D A
// B C with the marker still at C. On a miss *ppVertices is left unset.
void* T_CHART_3D_pvCheckTextureCache(S32 s32TileIdx, BOOLEAN* pbLoaded, DF_Point3d** ppVertices)
{
    *pbLoaded = FALSE;
    for (TEXTURE_CACHE_NODE* n = g_sChart3D.s_CacheList.pMarkerNode; n; n = n->pNextNode)
    {
        if (n->s32TileIdx != s32TileIdx) continue;
        // The marker must step on before its own node moves to the head, or the whole list would
        // count as unused again.
        if (n == g_sChart3D.s_CacheList.pMarkerNode) g_sChart3D.s_CacheList.pMarkerNode = n->pNextNode;
        Unlink(n);
        PushHead(n);
        *pbLoaded = TRUE;
        *ppVertices = n->tileFixedVertices;
        return n->pData;
    }
    return nullptr;
}

// Takes over the least recently used slot for a new tile. TRUE in *pbLoaded means only that a slot
// was given: the pixels and corners are still the previous tile's, and the caller must fill both
// before the next lookup.
void* T_CHART_3D_pvGetTextureCache(S32 s32TileIdx, BOOLEAN* pbLoaded, DF_Point3d** ppVertices)
{
    TEXTURE_CACHE_NODE* n = g_sChart3D.s_CacheList.pTailNode;
    if (!n)
    {
        *pbLoaded = FALSE;
        return nullptr;
    }
    // The tail was the last unused node; with it taken, a null marker makes further lookups in
    // this frame miss.
    if (n == g_sChart3D.s_CacheList.pMarkerNode) g_sChart3D.s_CacheList.pMarkerNode = nullptr;
    Unlink(n);
    PushHead(n);
    n->s32TileIdx = s32TileIdx;
    *pbLoaded = TRUE;
    *ppVertices = n->tileFixedVertices;
    return n->pData;
}

// Sorts tiles from near to far around the point and writes their indices. Returns 0, leaving
// pu32Order untouched, when no tile has all four edges less than 4096 from the point. pu32Order
// needs room for T_CHART_3D_MAX_VIEW_TILES entries.
int T_CHART_3D_nOrderTiles(const T_CHART_3D_TILE_EXTENT* psTiles, int nCount, S32 s32Lon, S32 s32Lat,
                           U32* pu32Order)
{
    if (nCount <= 0) return 0;
    nCount = std::min(nCount, T_CHART_3D_MAX_VIEW_TILES);
    S32 classes[T_CHART_3D_MAX_VIEW_TILES];
    bool bCentre = false;
    for (int i = 0; i < nCount; ++i)
    {
        const T_CHART_3D_TILE_EXTENT& t = psTiles[i];
        const S32 n = Distance2048((S64)t.s32North - s32Lat), s = Distance2048((S64)t.s32South - s32Lat);
        const S32 w = Distance2048(T_CHART_3D_s32WrapEast((S64)t.s32West - s32Lon));
        const S32 e = Distance2048(T_CHART_3D_s32WrapEast((S64)t.s32East - s32Lon));
        // The class is the larger of the distances to the nearer edge on each axis. A tile from
        // 5000 to 7048 east and 1000 to 3048 north has 2 and 3, 0 and 1, so its class is max(2, 0)
        // = 2.
        classes[i] = std::max(std::min(e, w), std::min(s, n));
        if (n <= 1 && s <= 1 && w <= 1 && e <= 1) bCentre = true;
    }
    if (!bCentre) return 0;
    // Every tile gets a place, classes of 8 and more after the nearer ones.
    int order[T_CHART_3D_MAX_VIEW_TILES];
    for (int i = 0; i < nCount; ++i)
        order[i] = i;
    // A stable sort keeps tiles of equal class in the order they came in.
    std::stable_sort(order, order + nCount, [&](int a, int b) { return classes[a] < classes[b]; });
    for (int i = 0; i < nCount; ++i)
        pu32Order[i] = (U32)psTiles[order[i]].s32TileIdx;
    return nCount;
}

// ---- frames ----
#include "chart/t_chart.h"
#include "chart3d/ZedAre.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "ui/u_view.h"
#include "imagery/iit.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include <cstdio>
#include <cstring>

namespace
{
constexpr int MAP_BYTES = 512 * 512;
// A map the tile lacks: shading 255 darkens nothing; height 128 is the shoreline colour and
// counts as water, so no photo lands on ground of unknown height.
constexpr U8 NEUTRAL_SHADE = 255, NEUTRAL_HEIGHT = 128;

// The draw order that T_CHART_3D_vRenderFrame walks. The array below holds the last query result
// unsorted, only to detect a change.
U32 s_u32TileIdxArray[T_CHART_3D_MAX_VIEW_TILES];
U32 s_u32LastTileIdxArray[T_CHART_3D_MAX_VIEW_TILES];
int s_nLastNumTiles;
// These three maps are scratch, refilled for each tile and used up by BuildTexture before the next
// one.
U8 s_ShadeMap[MAP_BYTES];
U8 s_HeightMap[MAP_BYTES];
U16 s_PhotoMap[MAP_BYTES];
// The back buffer as the overlay draws into it (a view's pBitmap points here).
BITMAP s_OverlayBitmap;
// Texture coordinates of the corners SW, SE, NW, NE; drawn SW, SE, NE, NW.
const int32_t s_damFixedTxtCoords[8] = {0, 0, 65535, 0, 0, 65535, 65535, 65535};
const int32_t s_damFixedIndices[4] = {0, 1, 3, 2};

// Reads one texture of the tile at 512 x 512 into the map; a texture it lacks, or one that cannot
// be read at that size, leaves the neutral value (never another tile's map).
void ReadMap(int tile, int type, U8* map, U8 neutral)
{
    DamTextureInfo info{};
    DamTexture t{};
    t.width = t.height = 512;
    t.bytesPerPixel = 1;
    t.image = map;
    if (!GetTextureInfo(tile, type, &info) || !info.present || !ReadTexture(tile, type, &t))
        std::memset(map, neutral, MAP_BYTES);
}

// The photo region of the tile's texture link (256 or 512 pixels wide) into s_PhotoMap; FALSE
// when there is none or it cannot be read. Other widths would not fit the map.
bool ReadPhoto(int tile, int* pnWidth)
{
    char name[17] = "";
    int left = 0, top = 0, width = 0, height = 0;
    // Link 2 is preferred and link 1 is the fallback; the outputs are cleared in between so
    // nothing from the first try remains.
    if (!GetTextureLink(tile, 2, name, &left, &top, &width, &height))
    {
        name[0] = 0, left = top = width = height = 0;
        if (!GetTextureLink(tile, 1, name, &left, &top, &width, &height)) return false;
    }
    if (!name[0] || (width != 256 && width != 512)) return false;
    char dataPath[260];
    GetDataPath(dataPath);
    const size_t n = strnlen(dataPath, sizeof(dataPath));
    char path[320];
    // Drops the "3D/" that T_CHART_3D_bLoadDataset appended: "x/3D/" with name n gives
    // "x/TopDown/n.tpg". A path that would be cut short is refused.
    if (snprintf(path, sizeof(path), "%.*sTopDown/%s.tpg", (int)(n >= 3 ? n - 3 : 0), dataPath, name) >=
        (int)sizeof(path))
        return false;
    ItlImage dst{};
    dst.data = (unsigned char*)s_PhotoMap;
    dst.width = dst.height = width;
    dst.depth = 2;
    dst.imageSize = (unsigned)(width * width * 2);
    const ItlRect src = {left, top, width, height}, to = {0, 0, width, width};
    // The toolkit is shared, and its set-up and shutdown take the same lock.
    L_MUTEX_Guard lock(RES_IIT);
    const int rc = iitReadImage(DD_PATH_sResolve(path).c_str(), &dst, &src, &to);
    if (rc != 0)
    {
        log_me("3D view: photo %s of tile %d cannot be read (%d)", path, tile, rc);
        return false;
    }
    *pnWidth = width;
    return true;
}

// The tile must be loaded, as its maps are read here. An unreadable photo is no failure: the
// texture is then made from shading and height alone.
void BuildTexture(int tile, U16* texture, BOOLEAN bPhotoOverlay)
{
    int width = 0;
    const bool bPhoto = bPhotoOverlay && ReadPhoto(tile, &width);
    ReadMap(tile, 2, s_ShadeMap, NEUTRAL_SHADE);
    ReadMap(tile, 1, s_HeightMap, NEUTRAL_HEIGHT);
    if (bPhoto)
        tsDisplay_FusePhotoShadeHeight(texture, s_PhotoMap, s_ShadeMap, s_HeightMap, g_sChart3D.au16ColorMap,
                                       width == 256);
    else
        tsDisplay_FuseShadeHeight(texture, s_ShadeMap, s_HeightMap, g_sChart3D.au16ColorMap);
}

void DrawNode(void* texture, DF_Point3d* corners)
{
    tsDisplay* d = &g_sChart3D.sDisplay;
    tsDisplay_VertexPointer(d, 3, 5, 12, corners);
    tsDisplay_TexCoordPointer(d, 2, 5, 8, (void*)s_damFixedTxtCoords);
    // When this returns false the quad is not drawn and the current texture stays as it was.
    if (tsDisplay_ProcessVertices(d, 0, 4))
    {
        d->CurTexturePtr = (uint16_t*)texture;
        tsDisplay_DrawTextureQuad(d, 4, s_damFixedIndices);
    }
}

// Bounds are cut to whole units and then scaled by 8: 2048.7 becomes 16384. Height is 0, so the
// tile is a flat quad and relief shows only through its shading. The corner order matches
// s_damFixedTxtCoords.
bool TileCorners(int tile, DF_Point3d* corners)
{
    DamRect r;
    if (!GetTileExtents(tile, &r)) return false;
    const int32_t w = (int32_t)r.west * 8, s = (int32_t)r.south * 8, e = (int32_t)r.east * 8,
                  n = (int32_t)r.north * 8;
    corners[0] = {w, s, 0}, corners[1] = {e, s, 0}, corners[2] = {w, n, 0}, corners[3] = {e, n, 0};
    return true;
}
} // namespace

// Picks the tiles around the view centre and their draw order. Positions are relative to the
// dataset's origin, and the camera looks straight down.
void T_CHART_3D_vUpdateDamView(NAV_VIEW_INFO* pNVI)
{
    const S32 lon = T_CHART_3D_s32WrapEast((S64)pNVI->ptOffsetCenterMM.x - pNVI->ptDataOrigin.x);
    const S32 lat = (S32)((S64)pNVI->ptOffsetCenterMM.y - pNVI->ptDataOrigin.y);
    SetVerticalExageration((float)pNVI->u32VerticalExaggeration);
    SetScreenError(10.0f);
    SetFieldOfViewParams(160.0f, 160.0f, 800);
    SetCameraPos((float)lon, (float)lat, (float)(pNVI->nEyeOffsetMM / 2));
    SetCameraViewDirection(0.0f, 0.0f, -1.0f);
    DamRect rect;
    // The query covers 16384 to each side of the centre, a square of 32768.
    rect.west = T_CHART_3D_s32WrapEast((S64)lon - 16384);
    rect.east = T_CHART_3D_s32WrapEast((S64)lon + 16384);
    rect.south = (double)lat - 16384;
    rect.north = (double)lat + 16384;
    int tiles[T_CHART_3D_MAX_VIEW_TILES];
    int n = GetTilesInRect(&rect, 1, tiles, T_CHART_3D_MAX_VIEW_TILES);
    if (n < 0) n = 0;
    if (n > T_CHART_3D_MAX_VIEW_TILES) n = T_CHART_3D_MAX_VIEW_TILES;
    pNVI->nNumTiles = n;
    // Compares the raw query result, order included, with the last one; an empty result never
    // counts as the same.
    bool bSame = n == s_nLastNumTiles && n > 0;
    for (int i = 0; bSame && i < n; ++i)
        bSame = (U32)tiles[i] == s_u32LastTileIdxArray[i];
    if (bSame) return; // the previous order stays
    T_CHART_3D_TILE_EXTENT extents[T_CHART_3D_MAX_VIEW_TILES] = {};
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        DamRect r;
        if (!GetTileExtents(tiles[i], &r)) continue;
        extents[m++] = {tiles[i], (S32)r.west, (S32)r.south, (S32)r.east, (S32)r.north};
    }
    const int ordered = T_CHART_3D_nOrderTiles(extents, m, lon, lat, s_u32TileIdxArray);
    pNVI->nNumTiles = ordered;
    // If ordering failed, 0 is stored, so the next call cannot take the shortcut above and orders
    // afresh.
    s_nLastNumTiles = ordered ? n : 0;
    for (int i = 0; ordered && i < n; ++i)
        s_u32LastTileIdxArray[i] = (U32)tiles[i];
}

// Draws the view from the start on each call, loading at most one tile that is not cached, and
// publishes the result. With five loadable tiles and the first two cached, the calls reach 3, 4
// and 5 tiles, and the third ends the render.
void T_CHART_3D_vRenderFrame(NAV_VIEW_INFO* pNVI)
{
    tsDisplay* d = &g_sChart3D.sDisplay;
    BOOLEAN bPhotoOverlay = FALSE, bValid = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SP3O"), &bPhotoOverlay, &bValid, nullptr) || !bValid)
        bPhotoOverlay = FALSE;
    // Loads the custom colour into table entry 179, which the clear below reads, so it has to come
    // first.
    T_CHART_vSetOrvaneHighwayViewCustomColor(6);
    tsDisplay_ClearColorx(d, gCOLOR_pcolColorTable[179], 0xFFFF);
    g_sChart3D.u32IterTile = 0;
    // Without this, tiles drawn in the last frame would lie ahead of the marker and be missed.
    T_CHART_3D_vResetTextureCache();
    const S32 nTiles =
        pNVI->nNumTiles < T_CHART_3D_MAX_VIEW_TILES ? pNVI->nNumTiles : T_CHART_3D_MAX_VIEW_TILES;
    S32 count = 0;
    // Projection calls made by this task while drawing use this display; it is withdrawn before
    // the buffers are swapped.
    T_CHART_3D_vSetLiveDisplay(d);
    while (count < nTiles)
    {
        const int tile = (int)s_u32TileIdxArray[g_sChart3D.u32IterTile];
        BOOLEAN bLoaded = FALSE;
        DF_Point3d* corners = nullptr;
        void* texture = T_CHART_3D_pvCheckTextureCache(tile, &bLoaded, &corners);
        if (bLoaded)
        {
            DrawNode(texture, corners);
            ++count, ++g_sChart3D.u32IterTile;
            continue;
        }
        // Cached tiles are still drawn during user activity, but nothing is loaded. The partial
        // frame is published and the render stays in progress.
        if (g_sChart3D.bGuiActivity) break;
        ++count, ++g_sChart3D.u32IterTile;
        DF_Point3d tileCorners[4];
        if (!LoadTile(tile) || !TileCorners(tile, tileCorners))
        {
            log_me("3D view: tile %d cannot be loaded; it is left out", tile);
            (void)ReleaseTile(tile);
            break;
        }
        // A slot is taken only after the tile has loaded, so a failed load does not push out a
        // cached texture.
        texture = T_CHART_3D_pvGetTextureCache(tile, &bLoaded, &corners);
        if (texture)
        {
            // The corners are stored in the cache node, so later frames can draw the tile without
            // loading it.
            std::memcpy(corners, tileCorners, sizeof(tileCorners));
            BuildTexture(tile, (U16*)texture, bPhotoOverlay);
        }
        (void)ReleaseTile(tile);
        // Drawing uses only the cached pixels and corners, so the tile may already be released.
        if (texture) DrawNode(texture, corners);
        break;
    }
    // The grid, navigation overlay, sky and compass over the relief.
    // Page rows (y = 479 - row, as the projection gives them): a shorter pane's rows are the top
    // ones, and the buffer holds a whole page of the pane's width below them.
    (void)G_BUFFERS_pCreateBitmap((U32)d->Width, 480, &s_OverlayBitmap, d->BackBuffer);
    s_OverlayBitmap.__u32PixelWidthOfBuffer = (U32)d->Width; // the rasteriser's rows
    pNVI->pBitmap = &s_OverlayBitmap;
    T_CHART_vDrawOrvaneHighwayViewOverlay(pNVI, U_VIEW_eCurrentView());
    T_CHART_3D_vSetLiveDisplay(nullptr);
    {
        // Swap and copies share one lock, so CopyFrame sees a buffer, view and display of the same
        // frame. The display is copied after the swap to pick up the new front buffer.
        L_MUTEX_Guard lock(RES_CHART3D);
        tsDisplay_SwapBuffers(d);
        g_sChart3D.bActiveBufferValid = TRUE;
        std::memcpy(&g_sChart3D.sActiveNVI, pNVI, sizeof(g_sChart3D.sActiveNVI));
        std::memcpy(&g_sChart3D.sActiveDisplay, d, sizeof(g_sChart3D.sActiveDisplay));
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // Until every tile has been counted the flag stays as it was, so that a further call can carry
    // on.
    if (count >= nTiles) g_sChart3D.bRenderInProgress = FALSE;
}
