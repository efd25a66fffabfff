// The frame's texture cache (128 fused tile textures, most recently used first) and the order
// in which a view's tiles are drawn and loaded.
#include "chart3d/t_chart_3d_priv.h"
#include <algorithm>
#include <cstdlib>

TEXTURE_CACHE_LIST s_CacheList;

namespace
{
constexpr size_t TEXTURE_BYTES = 512 * 512 * 2;
// 4 x 16 MiB, 32 textures each.
alignas(64) unsigned char s_u8TextureCache[4][32 * TEXTURE_BYTES];
TEXTURE_CACHE_NODE s_CacheNodes[T_CHART_3D_CACHE_NODES];

void Unlink(TEXTURE_CACHE_NODE* n)
{
    if (n->pPrevNode)
        n->pPrevNode->pNextNode = n->pNextNode;
    else
        s_CacheList.pHeadNode = n->pNextNode;
    if (n->pNextNode)
        n->pNextNode->pPrevNode = n->pPrevNode;
    else
        s_CacheList.pTailNode = n->pPrevNode;
    n->pNextNode = n->pPrevNode = nullptr;
}

void PushHead(TEXTURE_CACHE_NODE* n)
{
    n->pPrevNode = nullptr;
    n->pNextNode = s_CacheList.pHeadNode;
    if (s_CacheList.pHeadNode) s_CacheList.pHeadNode->pPrevNode = n;
    s_CacheList.pHeadNode = n;
    if (!s_CacheList.pTailNode) s_CacheList.pTailNode = n;
}

S32 Distance2048(S64 d)
{
    return (S32)(std::llabs(d) >> 11);
}
} // namespace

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
    s_CacheList.pHeadNode = s_CacheList.pMarkerNode = &s_CacheNodes[0];
    s_CacheList.pTailNode = &s_CacheNodes[T_CHART_3D_CACHE_NODES - 1];
}

void T_CHART_3D_vResetTextureCache(void)
{
    s_CacheList.pMarkerNode = s_CacheList.pHeadNode;
}

void* T_CHART_3D_pvCheckTextureCache(S32 s32TileIdx, BOOLEAN* pbLoaded, DF_Point3d** ppVertices)
{
    *pbLoaded = FALSE;
    for (TEXTURE_CACHE_NODE* n = s_CacheList.pMarkerNode; n; n = n->pNextNode)
    {
        if (n->s32TileIdx != s32TileIdx) continue;
        if (n == s_CacheList.pMarkerNode) s_CacheList.pMarkerNode = n->pNextNode;
        Unlink(n);
        PushHead(n);
        *pbLoaded = TRUE;
        *ppVertices = n->tileFixedVertices;
        return n->pData;
    }
    return nullptr;
}

void* T_CHART_3D_pvGetTextureCache(S32 s32TileIdx, BOOLEAN* pbLoaded, DF_Point3d** ppVertices)
{
    TEXTURE_CACHE_NODE* n = s_CacheList.pTailNode;
    if (!n)
    {
        *pbLoaded = FALSE;
        return nullptr;
    }
    if (n == s_CacheList.pMarkerNode) s_CacheList.pMarkerNode = nullptr;
    Unlink(n);
    PushHead(n);
    n->s32TileIdx = s32TileIdx;
    *pbLoaded = TRUE;
    *ppVertices = n->tileFixedVertices;
    return n->pData;
}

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
        classes[i] = std::max(std::min(e, w), std::min(s, n));
        if (n <= 1 && s <= 1 && w <= 1 && e <= 1) bCentre = true;
    }
    if (!bCentre) return 0;
    // Every tile gets a place, classes of 8 and more after the nearer ones.
    int order[T_CHART_3D_MAX_VIEW_TILES];
    for (int i = 0; i < nCount; ++i)
        order[i] = i;
    std::stable_sort(order, order + nCount, [&](int a, int b) { return classes[a] < classes[b]; });
    for (int i = 0; i < nCount; ++i)
        pu32Order[i] = (U32)psTiles[order[i]].s32TileIdx;
    return nCount;
}
