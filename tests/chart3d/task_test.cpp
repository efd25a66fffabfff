// The 3D chart task's colour map and view centre.
#include "chart3d/TsDisplay.h"
#include "chart3d/t_chart_3d_priv.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace
{
TEST(Chart3DTask, ColourMapOfHeightsAndShades)
{
    std::vector<U16> map(65536);
    T_CHART_3D_vCreateColorMap(map.data(), s_ElevationMap);
    const struct
    {
        int height, shade;
        U16 colour;
    } cases[] = {{0, 255, 0x128C},   {128, 255, 0xA714}, {129, 255, 0xFFAB}, {200, 255, 0xFFAB},
                 {255, 255, 0xFFAB}, {0, 0, 0},          {255, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(map[c.height << 8 | c.shade], c.colour) << c.height << "/" << c.shade;
    // Water deepens towards height 0: each blue step is no brighter than the next.
    for (int h = 1; h < 128; ++h)
        EXPECT_LE(map[(h - 1) << 8 | 255] & 0x1F, map[h << 8 | 255] & 0x1F) << h;

    // The map fuses water from itself and land from the photo.
    std::vector<U8> height(512 * 512, 128), shade(512 * 512, 255);
    std::vector<U16> photo(512 * 512, 0xFFFF), out(TS_TEXTURE_TEXELS);
    height[511 * 512 + 1] = 129; // texture row 0, column 1
    tsDisplay_FusePhotoShadeHeight(out.data(), photo.data(), shade.data(), height.data(), map.data(), 0);
    EXPECT_EQ(out[tsDisplay_TexelIndex(0, 0)], 0xA714);
    EXPECT_EQ(out[tsDisplay_TexelIndex(1, 0)], (30 << 11) | (61 << 5) | 30);
}

TEST(Chart3DTask, OffsetCentreWrapsEastAndHoldsNorth)
{
    const struct
    {
        POINT centre;
        S32 east, north;
        POINT expect;
    } cases[] = {{{20038000, 0}, 400, 0, {20038400 - 40076600, 0}},
                 {{-20038000, 0}, -400, 0, {-20038400 + 40076600, 0}},
                 {{20038000, 0}, 300, 0, {20038300, 0}},
                 {{0, 15433000}, 0, 500, {0, 15433198}},
                 {{0, -15433000}, 0, -500, {0, -15433198}}};
    for (const auto& c : cases)
    {
        const POINT p = T_CHART_3D_ptOffsetCentre(c.centre, c.east, c.north);
        EXPECT_EQ(p.x, c.expect.x) << c.centre.x;
        EXPECT_EQ(p.y, c.expect.y) << c.centre.y;
    }
    const BOX_BOUNDS b = {100, 200, 300, 400}; // south, west, north, east
    EXPECT_TRUE(T_CHART_3D_bBoundsContain(&b, {201, 101}));
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {200, 150})); // on the west bound
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {300, 300})); // on the north bound
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {400, 150}));
    EXPECT_FALSE(T_CHART_3D_bBoundsContain(&b, {250, 100}));
}
} // namespace

namespace
{
TEST(Chart3DFrame, TextureCacheKeepsRecentTilesAndSearchesOnlyUndrawnNodes)
{
    T_CHART_3D_vInitTextureCache();
    BOOLEAN loaded = TRUE;
    DF_Point3d* corners = nullptr;
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(7, &loaded, &corners), nullptr);
    EXPECT_FALSE(loaded);
    // 128 loads fill every node once; the 129th reuses the least recently used.
    void* first = T_CHART_3D_pvGetTextureCache(0, &loaded, &corners);
    ASSERT_NE(first, nullptr);
    std::vector<void*> buffers = {first};
    for (int t = 1; t < 128; ++t)
        buffers.push_back(T_CHART_3D_pvGetTextureCache(t, &loaded, &corners));
    std::sort(buffers.begin(), buffers.end());
    EXPECT_EQ(std::unique(buffers.begin(), buffers.end()), buffers.end()); // 128 distinct textures
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(0, &loaded, &corners), first);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(g_sChart3D.s_CacheList.pHeadNode->s32TileIdx, 0);
    // Drawn this frame: not found again until the next frame.
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(0, &loaded, &corners), nullptr);
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(0, &loaded, &corners), first);
    // Tile 1 is now the least recently used: a new tile takes its texture.
    void* reused = T_CHART_3D_pvGetTextureCache(500, &loaded, &corners);
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(1, &loaded, &corners), nullptr);
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(500, &loaded, &corners), reused);
    T_CHART_3D_vInitTextureCache();
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(500, &loaded, &corners), nullptr);
}

TEST(Chart3DFrame, TilesNearestFirstEveryClassKept)
{
    // 2048 m tiles on a row east of the camera at (1000, 1000); tile k spans k x 4096 ... + 2048.
    std::vector<T_CHART_3D_TILE_EXTENT> tiles;
    for (int k : {5, 0, 12, 1, 9})
        tiles.push_back({100 + k, k * 4096, 0, k * 4096 + 2048, 2048});
    std::vector<U32> order(tiles.size());
    ASSERT_EQ(T_CHART_3D_nOrderTiles(tiles.data(), (int)tiles.size(), 1000, 1000, order.data()), 5);
    EXPECT_EQ(order, (std::vector<U32>{100, 101, 105, 109, 112})); // classes 0, 1, 9, 17, 23
    // No tile around the camera: no tiles at all.
    EXPECT_EQ(T_CHART_3D_nOrderTiles(tiles.data(), (int)tiles.size(), 100000, 1000, order.data()), 0);
    // East distances wrap at the date line.
    const T_CHART_3D_TILE_EXTENT wrapped = {7, 20037000, 0, 20039000 - 40076600, 2048};
    U32 one = 0;
    EXPECT_EQ(T_CHART_3D_nOrderTiles(&wrapped, 1, 20038000, 1000, &one), 1);
}
} // namespace

// ---- new views and the bird's-eye pane ----
#include "chart3d/ZedAre.h"
#include "dam_writer.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "system/h_database.h"
#include "support/golden_image.h"
#include "ui/u_view.h"
#include <cstring>

namespace
{
constexpr S32 OX = 5000000, OY = 3000000; // the dataset's south-west corner, chart metres

double Flat(double, double)
{
    return 2.0;
}

// 3 x 3 tiles of 1 km on the card of slot 0, tiles in 3D/, texture links without photos.
class Chart3DNewView : public ::testing::Test
{
  protected:
    std::vector<uint16_t> m_front = std::vector<uint16_t>(800 * 480),
                          m_back = std::vector<uint16_t>(800 * 480);
    NAV_VIEW_INFO& m_nvi = g_sChart3D.sNVI;

    void SetUp() override
    {
        const DamWriterDataset set = DamWriter_Grid(3, 1000, OX, OY);
        DamWriterTileFile f;
        DamWriterTree tree;
        tree.z = Flat;
        DamWriter_TreeInto(tree, &f);
        const std::vector<uint8_t> record = DamWriter_TileFile(f);
        for (const DamWriterTile& t : set.tiles)
            DamWriter_PutOn(0, "3D/" + t.name + ".dam", record);
        DamWriter_PutOn(0, "VIEW.DDS", DamWriter_Info(set));
        std::vector<uint8_t> links(28 + 2 * 9 * 32, 0);
        const int32_t head[4] = {2, 9, 28, 28 + 9 * 32};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                links[4 * k + i] = (uint8_t)((uint32_t)head[k] >> (8 * i));
        DamWriter_PutOn(0, "VIEW.D2T", links);
        ASSERT_EQ(InitZedAre(0x100000, nullptr, 4096, 4096, nullptr), 1);
        T_CHART_3D_vSetUpDisplay(m_front.data(), m_back.data(), 800, 480);
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, 2);
        T_CHART_3D_vBuildDirectory();
        std::memset(&m_nvi, 0, sizeof(m_nvi));
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SP3E"), TRUE, 2);
        (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY, 2);
        Boat(OX + 1500, OY + 1500);
        (void)H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 0.0f, 2);
        (void)H_DATABASE_bUpdateValueS32(FCID("SNBS"), 18, 2);
    }
    void TearDown() override
    {
        T_CHART_3D_vBuildDirectory(); // closes the dataset
        ShutDownZedAre();
        g_sChart3D.bRenderInProgress = FALSE;
    }
    static void Boat(S32 x, S32 y)
    {
        (void)H_DATABASE_bUpdateValueS32(FCID("ILON"), x, 2);
        (void)H_DATABASE_bUpdateValueS32(FCID("ILAT"), y, 2);
    }
};

TEST_F(Chart3DNewView, ScalesSixteenToTwentyOneRenderAndACentreOnABoundIsOutside)
{
    const struct
    {
        S32 scale;
        BOOLEAN bRender;
    } scales[] = {{15, FALSE}, {16, TRUE}, {18, TRUE}, {21, TRUE}, {22, FALSE}};
    for (const auto& c : scales)
    {
        (void)H_DATABASE_bUpdateValueS32(FCID("SNBS"), c.scale, 2);
        g_sChart3D.bRenderInProgress = FALSE;
        EXPECT_EQ(T_CHART_3D_bNewOrvaneRender(&m_nvi), c.bRender) << c.scale;
        EXPECT_EQ(g_sChart3D.bRenderInProgress, c.bRender) << c.scale;
    }
    EXPECT_EQ(m_nvi.nNumTiles, 9);
    EXPECT_EQ(m_nvi.ptDataOrigin.x, OX);
    EXPECT_EQ(m_nvi.nWindowWidth, 800);
    EXPECT_NE(g_sChart3D.s_pChart3DCurrentChart, nullptr);

    // On the west bound: outside, the dataset closes and its tile list empties.
    Boat(OX, OY + 1500);
    EXPECT_FALSE(T_CHART_3D_bNewOrvaneRender(&m_nvi));
    EXPECT_EQ(g_sChart3D.s_pChart3DCurrentChart, nullptr);
    EXPECT_FALSE(DatasetIsOpen());
    BOX_BOUNDS* bounds = nullptr;
    int count = -1;
    T_CHART_3D_vGetTilesInCurrentDataset(&bounds, &count);
    EXPECT_EQ(count, 0);

    // Back inside, 3D off or another view: idle.
    Boat(OX + 1500, OY + 1500);
    (void)H_DATABASE_bUpdateValueS32(FCID("SNBS"), 18, 2);
    EXPECT_TRUE(T_CHART_3D_bNewOrvaneRender(&m_nvi));
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SP3E"), FALSE, 2);
    EXPECT_FALSE(T_CHART_3D_bNewOrvaneRender(&m_nvi));
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SP3E"), TRUE, 2);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), 39, 2);
    EXPECT_FALSE(T_CHART_3D_bNewOrvaneRender(&m_nvi));
}

TEST_F(Chart3DNewView, ThePaneCopiesTheWindowsRowsAndShowsLoadingUntilAFrameOfItsWidth)
{
    static const bool s_bFonts = G_TRUETYPE_bInit();
    ASSERT_TRUE(s_bFonts);
    BITMAP* page = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(page, nullptr);
    U16* px = reinterpret_cast<U16*>(page->pBuffer);
    auto fetchShown = []
    {
        BOOLEAN b = FALSE, valid = FALSE;
        return H_DATABASE_bFetchBoolean(FCID("IBP3"), &b, &valid, nullptr) && valid ? b : -1;
    };
    // A published frame of 800 x 449 (the instrument view's pane) in one colour.
    for (U16& p : m_front)
        p = 0x1234;
    g_sChart3D.sDisplay.FrontBuffer = reinterpret_cast<uint32_t*>(m_front.data());
    g_sChart3D.sActiveDisplay = g_sChart3D.sDisplay;
    g_sChart3D.sActiveDisplay.Height = 449;
    g_sChart3D.sActiveNVI.nWindowWidth = 800;
    g_sChart3D.sActiveNVI.nWindowHeight = 449;
    g_sChart3D.bActiveBufferValid = TRUE;
    g_sChart3D.b3DDataAvailable = TRUE;
    WINDOW_SPECIFICATION w{};
    w.currentLayer = CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
    w.drawWindow = {0, 479, 799, 31};
    std::fill(px, px + 800 * 480, 0x0F0F);
    T_CHART_3D_vDrawOrvane(page, &w);
    EXPECT_EQ(fetchShown(), TRUE);
    EXPECT_EQ(px[0], 0x1234);
    EXPECT_EQ(px[448 * 800 + 799], 0x1234);
    EXPECT_EQ(px[449 * 800], 0x0F0F); // below the pane: untouched
    EXPECT_EQ(px[479 * 800 + 799], 0x0F0F);

    // The split moved: the pane is 400 wide, the frame 800: "Loading Charts" in the window.
    w.drawWindow = {0, 479, 399, 0};
    std::fill(px, px + 800 * 480, 0x0F0F);
    T_CHART_3D_vDrawOrvane(page, &w);
    EXPECT_EQ(fetchShown(), TRUE);
    int background = 0, text = 0, outside = 0;
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 800; ++x)
        {
            const U16 c = px[row * 800 + x];
            if (x >= 400)
                outside += c != 0x0F0F;
            else if (c == 0xFFFF)
                ++background;
            else
                text += row > 220 && row < 260; // dark text across the middle
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(text, 100);
    EXPECT_GT(background, 400 * 470);
    EXPECT_TRUE(GoldenMatches(page, "tests/chart3d/ref", "loading_charts"));

    // No 3D data: the highway view, IBP3 FALSE.
    g_sChart3D.b3DDataAvailable = FALSE;
    T_CHART_3D_vDrawOrvane(page, &w);
    EXPECT_EQ(fetchShown(), FALSE);
    g_sChart3D.bActiveBufferValid = FALSE;
    g_sChart3D.sDisplay.FrontBuffer = nullptr;
    g_sChart3D.sActiveDisplay.FrontBuffer = nullptr;
    G_BUFFERS_vFreeFullScreenBitmap(page);
}
} // namespace

namespace
{
void Change(const char* id)
{
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FOURCHARID(id[0], id[1], id[2], id[3]);
    m.bValid = TRUE;
    T_CHART_3D_vHandleNewData(&m);
}

TEST(Chart3DTask, StoreChangesEndTheRunAndCursorChangesOnlyInABirdsEyeCursorView)
{
    g_sChart3D.bGuiActivity = FALSE;
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), 39, 2); // the chart view
    g_sChart3D.bRenderInProgress = TRUE;
    Change("ICLT");
    EXPECT_TRUE(g_sChart3D.bRenderInProgress);
    EXPECT_FALSE(g_sChart3D.bGuiActivity);

    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY, 2);
    g_sChart3D.u32IterTile = 5;
    for (const char* id : {"ICLT", "ICHD"}) // the second restarts the quiet time
    {
        g_sChart3D.bRenderInProgress = TRUE;
        Change(id);
        EXPECT_FALSE(g_sChart3D.bRenderInProgress) << id;
        EXPECT_TRUE(g_sChart3D.bGuiActivity) << id;
        EXPECT_EQ(g_sChart3D.u32IterTile, 0u) << id;
    }
    g_sChart3D.bGuiActivity = FALSE;

    // A split or view change also drops the published frame; SP3O empties the texture cache.
    g_sChart3D.bActiveBufferValid = TRUE;
    g_sChart3D.bRenderInProgress = TRUE;
    Change("SZCB");
    EXPECT_FALSE(g_sChart3D.bRenderInProgress);
    EXPECT_FALSE(g_sChart3D.bActiveBufferValid);
    T_CHART_3D_vInitTextureCache();
    BOOLEAN loaded = FALSE;
    DF_Point3d* corners = nullptr;
    ASSERT_NE(T_CHART_3D_pvGetTextureCache(12, &loaded, &corners), nullptr);
    g_sChart3D.bRenderInProgress = TRUE;
    Change("SP3O");
    EXPECT_FALSE(g_sChart3D.bRenderInProgress);
    T_CHART_3D_vResetTextureCache();
    EXPECT_EQ(T_CHART_3D_pvCheckTextureCache(12, &loaded, &corners), nullptr);
}
} // namespace
