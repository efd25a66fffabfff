// Frames of the 3D view from a generated dataset of 3 x 3 tiles of 1 km with 512 x 512 height and
// shading maps: one tile loaded per frame, cached tiles drawn again, none loaded while the
// cursor moves, and the finished picture.
#include "chart3d/ZedAre.h"
#include "chart3d/t_chart_3d_priv.h"
#include "dam_writer.h"
#include "support/golden_image.h"
#include "support/image_fixtures.h"
#include "support/temp_dirs.h"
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
        const std::string j2k = TempDirs_sRoot() + "/frame_hm.j2k";
        ASSERT_TRUE(Fix_WriteJp2(j2k, height, 512, 512, 0, 4, true, 1));
        DamWriterTileFile f;
        f.heightMap = {Fix_ReadFile(j2k), 512, 1};
        f.shading = {Fix_Jpeg(shade, 512, 512, 95, 1), 512, 2};
        DamWriterTree tree;
        tree.z = Slope;
        DamWriter_TreeInto(tree, &f);
        const std::vector<uint8_t> record = DamWriter_TileFile(f);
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
        m_nvi.u32VerticalExaggeration = 1;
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
