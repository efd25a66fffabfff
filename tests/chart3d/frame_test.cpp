// Frames of the 3D view from a generated dataset of 3 x 3 tiles of 1 km with 512 x 512 height and
// shading maps: one tile loaded per frame, cached tiles drawn again, none loaded while the
// cursor moves, and the finished picture.
#include "chart3d/ZedAre.h"
#include "chart3d/t_chart_3d_priv.h"
#include "dam_writer.h"
#include "support/golden_image.h"
#include "support/image_fixtures.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
double Slope(double x, double y)
{
    return 5.0 + 0.01 * x + 0.02 * y;
}

class Chart3DFrames : public ::testing::Test
{
  protected:
    std::vector<uint16_t> m_front = std::vector<uint16_t>(800 * 480),
                          m_back = std::vector<uint16_t>(800 * 480);
    NAV_VIEW_INFO& m_nvi = g_sChart3D.sNVI;

    void SetUp() override
    {
        DamWriterDataset set = DamWriter_Grid(3, 1000, 0, 0);
        // Heights: water in the west half of each tile, land in the east; shading in bands.
        Bytes height(512 * 512), shade(512 * 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
            {
                height[y * 512 + x] = (uint8_t)(x < 256 ? x / 4 : 129 + (x - 256) / 4 + (y >> 6));
                shade[y * 512 + x] = (uint8_t)(128 + ((x + y) >> 3) % 128);
            }
        const std::vector<uint8_t> record =
            DamWriter_ReliefTile(height, shade, TempDirs_sRoot() + "/frame_hm.j2k", Slope);
        ASSERT_FALSE(record.empty());
        for (const DamWriterTile& t : set.tiles)
            DamWriter_Put(t.name + ".dam", record);
        DamWriter_Put("f.DDS", DamWriter_Info(set));
        ASSERT_EQ(InitZedAre(0x100000, nullptr, 4096, 4096, nullptr), 1);
        ASSERT_EQ(OpenDataset((std::string(kDamCardDir) + "f.DDS").c_str()), 1);

        T_CHART_3D_vSetUpDisplay(m_front.data(), m_back.data(), 800, 480);
        T_CHART_3D_vCreateColorMap(g_sChart3D.au16ColorMap, s_ElevationMap);
        T_CHART_3D_vInitTextureCache();
        g_sChart3D.bGuiActivity = FALSE;
        g_sChart3D.bActiveBufferValid = FALSE;
        std::memset(&m_nvi, 0, sizeof(m_nvi));
        m_nvi.ptOffsetCenterMM = {1500, 1700};
        m_nvi.CenterOffset = {400, 240};
        m_nvi.nWindowWidth = 800;
        m_nvi.nWindowHeight = 480;
        m_nvi.nEyeOffsetMM = 1200;
        m_nvi.nChartScale = 18;
        m_nvi.u32VerticalExaggeration = 1;
        m_nvi.bOrvaneRender = TRUE; // as the task's view: the overlay draws through the renderer
        T_CHART_3D_vUpdate3DView(&m_nvi);
        T_CHART_3D_vUpdateDamView(&m_nvi);
    }
    void TearDown() override
    {
        CloseDataset();
        ShutDownZedAre();
    }
    // Frames until the run completes.
    int Run()
    {
        g_sChart3D.bRenderInProgress = TRUE;
        int frames = 0;
        while (g_sChart3D.bRenderInProgress && frames < 50)
        {
            T_CHART_3D_vRenderFrame(&m_nvi);
            ++frames;
        }
        return frames;
    }
};

TEST_F(Chart3DFrames, OneTileLoadedPerFrameCachedTilesDrawnAgain)
{
    ASSERT_EQ(m_nvi.nNumTiles, 9);
    EXPECT_EQ(Run(), 9); // an empty cache: one tile a frame
    EXPECT_TRUE(g_sChart3D.bActiveBufferValid);
    EXPECT_EQ(0, memcmp(&g_sChart3D.sActiveNVI, &m_nvi, sizeof(m_nvi)));
    const std::vector<uint16_t> picture(reinterpret_cast<uint16_t*>(g_sChart3D.sDisplay.FrontBuffer),
                                        reinterpret_cast<uint16_t*>(g_sChart3D.sDisplay.FrontBuffer) +
                                            800 * 480);
    EXPECT_EQ(Run(), 1); // all cached: one frame
    EXPECT_EQ(0, memcmp(g_sChart3D.sDisplay.FrontBuffer, picture.data(), picture.size() * 2));
    EXPECT_TRUE(GoldenMatchesPixels(picture.data(), 800, 480, 800, "tests/chart3d/ref", "frame_3x3"));

    // The same tile set after the camera moved: the order stays, every tile still cached.
    m_nvi.ptOffsetCenterMM = {1550, 1650};
    T_CHART_3D_vUpdate3DView(&m_nvi);
    T_CHART_3D_vUpdateDamView(&m_nvi);
    EXPECT_EQ(m_nvi.nNumTiles, 9);
    EXPECT_EQ(Run(), 1);
}

TEST_F(Chart3DFrames, NoTileLoadsWhileTheCursorMoves)
{
    g_sChart3D.bGuiActivity = TRUE;
    g_sChart3D.bRenderInProgress = TRUE;
    for (int i = 0; i < 3; ++i)
        T_CHART_3D_vRenderFrame(&m_nvi);
    EXPECT_TRUE(g_sChart3D.bRenderInProgress);
    EXPECT_EQ(g_sChart3D.u32IterTile, 0u);
    BOOLEAN loaded = FALSE;
    DF_Point3d* corners = nullptr;
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(4, &loaded, &corners), nullptr);
    g_sChart3D.bGuiActivity = FALSE;
    EXPECT_EQ(Run(), 9);
}

TEST_F(Chart3DFrames, ACentreFarFromEveryTileHasNoTiles)
{
    m_nvi.ptOffsetCenterMM = {60000, 1500};
    T_CHART_3D_vUpdateDamView(&m_nvi);
    EXPECT_EQ(m_nvi.nNumTiles, 0);
}
} // namespace

namespace
{
// Texture links of two resolutions for 4 tiles, every name empty: no photo for any tile.
std::vector<uint8_t> LinkFile()
{
    std::vector<uint8_t> b(28 + 2 * 4 * 32, 0);
    const int32_t head[7] = {2, 4, 28, 28 + 4 * 32, 0, 0, 0};
    for (int k = 0; k < 7; ++k)
        for (int i = 0; i < 4; ++i)
            b[4 * k + i] = (uint8_t)((uint32_t)head[k] >> (8 * i));
    return b;
}

class Chart3DDirectory : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        T_CHART_3D_vBuildDirectory(); // closes the dataset
        ShutDownZedAre();
    }
    // The entry of a file name (other tests' datasets share the cards).
    static int Find(const char* name)
    {
        for (U32 i = 0; i < g_sChart3D.s_u32Num3dCharts; ++i)
            if (std::string(g_sChart3D.s_Chart3dDirectory[i].filename).find(name) != std::string::npos)
                return (int)i;
        return -1;
    }
};

TEST_F(Chart3DDirectory, CardsInSlotOrderStrictBoundsAndTheOpenDataset)
{
    ASSERT_EQ(InitZedAre(0x100000, nullptr, 4096, 4096, nullptr), 1);
    T_CHART_3D_vInitTextureCache();
    DamWriterDataset west = DamWriter_Grid(2, 1000, 100000, 200000); // 100000..102000 east
    DamWriterDataset east = DamWriter_Grid(2, 1000, 101000, 200000); // overlaps the west one
    DamWriter_PutOn(1, "WEST.DDS", DamWriter_Info(west));
    DamWriter_PutOn(1, "WEST.D2T", LinkFile());
    DamWriter_PutOn(0, "EAST.DDS", DamWriter_Info(east));
    DamWriter_PutOn(0, "NOTES.TXT", {1, 2, 3});
    DamWriter_PutOn(0, std::string(130, 'L') + ".DDS", DamWriter_Info(east)); // name too long
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, 2);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSD1"), TRUE, 2);
    T_CHART_3D_vBuildDirectory();
    // Slot 0 first.
    const int e = Find("EAST.DDS"), w = Find("WEST.DDS");
    ASSERT_GE(e, 0);
    ASSERT_GT(w, e);
    for (U32 i = 1; i < g_sChart3D.s_u32Num3dCharts; ++i)
        EXPECT_LE(g_sChart3D.s_Chart3dDirectory[i - 1].nDevice, g_sChart3D.s_Chart3dDirectory[i].nDevice)
            << i;
    EXPECT_EQ(Find("LLLL"), -1);
    CHART_3D_DIR_ENTRY* const pWest = &g_sChart3D.s_Chart3dDirectory[w];
    CHART_3D_DIR_ENTRY* const pEast = &g_sChart3D.s_Chart3dDirectory[e];
    EXPECT_EQ(pEast->nDevice, 0);
    EXPECT_EQ(pWest->nDevice, 1);
    EXPECT_EQ(pWest->sChartBounds.s32West, 100000);
    EXPECT_EQ(pWest->sChartBounds.s32North, 202000);

    NAV_VIEW_INFO nvi{};
    nvi.ptOffsetCenterMM = {100500, 200500}; // west only
    EXPECT_EQ(T_CHART_3D_pGetCurrentChart(&nvi), pWest);
    nvi.ptOffsetCenterMM = {101000, 200500}; // on the east dataset's west bound: outside it
    EXPECT_EQ(T_CHART_3D_pGetCurrentChart(&nvi), pWest);
    nvi.ptOffsetCenterMM = {101500, 200500}; // both: the first in directory order
    EXPECT_EQ(T_CHART_3D_pGetCurrentChart(&nvi), pEast);
    g_sChart3D.s_pChart3DCurrentChart = pWest; // the open one is kept while it contains it
    EXPECT_EQ(T_CHART_3D_pGetCurrentChart(&nvi), pWest);
    nvi.ptOffsetCenterMM = {101500, 202000};
    EXPECT_EQ(T_CHART_3D_pGetCurrentChart(&nvi), nullptr);

    // EAST has no texture links: not opened. WEST opens, its tiles in chart metres.
    EXPECT_FALSE(T_CHART_3D_bLoadDataset(pEast));
    ASSERT_TRUE(T_CHART_3D_bLoadDataset(pWest));
    EXPECT_EQ(pWest->ptOrigin.x, 100000);
    char path[260];
    GetDataPath(path);
    EXPECT_EQ(std::string(path).substr(std::string(path).size() - 3), "3D/");
    T_CHART_3D_vLoadDatasetTileExtents(pWest);
    BOX_BOUNDS* bounds = nullptr;
    int count = 0;
    T_CHART_3D_vGetTilesInCurrentDataset(&bounds, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(bounds[0].s32West, 100000);
    EXPECT_EQ(bounds[0].s32East, 101000);
    EXPECT_EQ(bounds[3].s32North, 202000);
    T_CHART_3D_vBuildDirectory(); // rebuilt: the dataset closes, the tile list empties
    T_CHART_3D_vGetTilesInCurrentDataset(&bounds, &count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(DatasetIsOpen());
}
} // namespace
