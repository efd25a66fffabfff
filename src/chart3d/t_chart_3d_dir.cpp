// The 3D datasets on the cards: the directory of their info files, opening one, and the tile
// list of the open one that other tasks read under RES_DAMTILES.
#include "cards/u_file.h"
#include "chart3d/ZedAre.h"
#include "chart3d/t_chart_3d_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <string>

namespace
{
constexpr size_t NAME_BYTES = 127; // a card's name buffer, terminator included
// Scratch for T_CHART_3D_vLoadDatasetTileExtents, which fills it under RES_DAMTILES; static, as
// 16384 indices are a lot for a task's stack.
int s_DatasetTiles[T_CHART_3D_MAX_TILES];

BOOLEAN CardPresent(int slot)
{
    BOOLEAN b = FALSE, valid = FALSE;
    return H_DATABASE_bFetchBoolean(slot ? FCID("CSD1") : FCID("CSD0"), &b, &valid, nullptr) && valid && b;
}

// Adds the card's readable datasets to the directory until it is full. Each kept path passes to
// its entry and is freed by the next T_CHART_3D_vBuildDirectory; a rejected one is freed here.
void ScanCard(int slot)
{
    char* root = U_FILE_psCreateDeviceName("mmc", slot);
    char* dir = root ? U_FILE_psComposeFileName(root, "VUVEDAVA/CHARTS/") : nullptr;
    H_MEMORY_vFree(root);
    if (!dir) return;
    LORVAT_DIR* d = FS_OpenDir(DD_PATH_sResolve(dir).c_str());
    while (d && g_sChart3D.s_u32Num3dCharts < T_CHART_3D_MAX_CHARTS)
    {
        LORVAT_DIRENT* e = FS_ReadDir(d);
        if (!e) break;
        char name[256];
        FS_DirEnt2Name(e, name);
        if (strnlen(name, sizeof(name)) >= NAME_BYTES)
        {
            log_me("3D charts: a name of %zu bytes is left out", strnlen(name, sizeof(name)));
            continue;
        }
        if (!U_FILE_bCheckExtension(name, "DDS")) continue;
        char* path = U_FILE_psComposeFileName(dir, name);
        DamRect r;
        if (!path || !ReadDatasetExtents(path, &r))
        {
            H_MEMORY_vFree(path);
            continue;
        }
        CHART_3D_DIR_ENTRY& c = g_sChart3D.s_Chart3dDirectory[g_sChart3D.s_u32Num3dCharts++];
        // BOX_BOUNDS runs south, west, north, east, unlike DamRect, which starts with west. The
        // casts truncate toward zero.
        c.sChartBounds = {(S32)r.south, (S32)r.west, (S32)r.north, (S32)r.east};
        c.filename = path;
        c.nDevice = slot;
    }
    if (d) FS_CloseDir(d);
    H_MEMORY_vFree(dir);
}
} // namespace

// The texture cache is keyed by tile index alone, so it is emptied with the dataset; otherwise a
// tile of the next dataset could be drawn with an old texture.
void T_CHART_3D_vCloseDataset(void)
{
    CloseDataset();
    CloseTextureLinkFile();
    T_CHART_3D_vClearDatasetTileExtents();
    T_CHART_3D_vInitTextureCache();
}

void T_CHART_3D_vBuildDirectory(void)
{
    g_sChart3D.s_u32Num3dCharts = 0;
    g_sChart3D.s_pChart3DCurrentChart = nullptr;
    T_CHART_3D_vCloseDataset();
    // Goes over the whole array, not just the entries in use. Zeroing the entry clears its freed
    // filename, so a later build does not free it twice.
    for (CHART_3D_DIR_ENTRY& c : g_sChart3D.s_Chart3dDirectory)
    {
        H_MEMORY_vFree(c.filename);
        std::memset(&c, 0, sizeof(c));
    }
    for (int slot = 0; slot < 2; ++slot)
        if (CardPresent(slot)) ScanCard(slot);
}

// Succeeds only when both the dataset and its link file open; otherwise whatever was opened is
// closed again.
BOOLEAN T_CHART_3D_bLoadDataset(CHART_3D_DIR_ENTRY* pChart)
{
    const size_t n = pChart->filename ? strlen(pChart->filename) : 0;
    if (n >= 3 && OpenDataset(pChart->filename))
    {
        // Swaps the last three characters: "A.DDS" becomes "A.D2T". The length test above keeps n
        // - 3 from wrapping.
        std::string link(pChart->filename, n - 3);
        link += "D2T";
        if (OpenTextureLinkFile(link.c_str()))
        {
            double x = 0, y = 0;
            GetDatasetOrigin(&x, &y);
            pChart->ptOrigin = {(S32)x, (S32)y};
            char path[260 + 4];
            GetDataPath(path);
            // ReadPhoto relies on this three-character ending and cuts it off to reach the
            // neighbouring TopDown directory.
            strncat(path, "3D/", sizeof(path) - strlen(path) - 1);
            SetDataPath(path);
            return TRUE;
        }
    }
    T_CHART_3D_vCloseDataset();
    return FALSE;
}

void T_CHART_3D_vClearDatasetTileExtents(void)
{
    L_MUTEX_Guard lock(RES_DAMTILES);
    g_sChart3D.nDatasetTileCount = 0;
}

// Needs the dataset opened by T_CHART_3D_bLoadDataset, which also sets the origin added here. The
// lock is held throughout, so readers never see a half-filled list.
void T_CHART_3D_vLoadDatasetTileExtents(CHART_3D_DIR_ENTRY* pChart)
{
    L_MUTEX_Guard lock(RES_DAMTILES);
    const BOX_BOUNDS& b = pChart->sChartBounds;
    const DamRect rect = {(double)b.s32West, (double)b.s32South, (double)b.s32East, (double)b.s32North};
    int n = GetTilesInRect(&rect, 0, s_DatasetTiles, T_CHART_3D_MAX_TILES);
    if (n < 0) n = 0;
    if (n > T_CHART_3D_MAX_TILES) n = T_CHART_3D_MAX_TILES;
    for (int i = 0; i < n; ++i)
    {
        DamRect r{};
        (void)GetTileExtents(s_DatasetTiles[i], &r);
        BOX_BOUNDS& t = g_asChart3DTileBounds[i];
        // The sum is made in 64 bits, so it cannot overflow before the easting is wrapped.
        t.s32West = T_CHART_3D_s32WrapEast((S64)(S32)r.west + pChart->ptOrigin.x);
        t.s32East = T_CHART_3D_s32WrapEast((S64)(S32)r.east + pChart->ptOrigin.x);
        t.s32South = (S32)r.south + pChart->ptOrigin.y;
        t.s32North = (S32)r.north + pChart->ptOrigin.y;
    }
    g_sChart3D.nDatasetTileCount = n;
}

// The current chart is kept while it still contains the view centre, so overlapping charts do not
// alternate. Otherwise the first match in directory order wins, with slot 0 scanned first. The
// caller has to record the new choice.
CHART_3D_DIR_ENTRY* T_CHART_3D_pGetCurrentChart(const NAV_VIEW_INFO* pNVI)
{
    if (g_sChart3D.s_pChart3DCurrentChart &&
        T_CHART_3D_bBoundsContain(&g_sChart3D.s_pChart3DCurrentChart->sChartBounds, pNVI->ptOffsetCenterMM))
        return g_sChart3D.s_pChart3DCurrentChart;
    for (U32 i = 0; i < g_sChart3D.s_u32Num3dCharts; ++i)
        if (T_CHART_3D_bBoundsContain(&g_sChart3D.s_Chart3dDirectory[i].sChartBounds, pNVI->ptOffsetCenterMM))
            return &g_sChart3D.s_Chart3dDirectory[i];
    return nullptr;
}
