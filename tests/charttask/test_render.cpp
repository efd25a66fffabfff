// The image cache and the background render: slots taken least recently used first, the area
// lent to the set-up, the image lookup, aborts by mail and by the pause protocol, renders that
// fail, and charts cut short.
#include "support.h"
#include "lsvc/l_utils.h"

namespace
{
class ChartRender : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        ChartTaskRun::SetUp();
        LandCard();
        RunSystem();
    }
    // One render with the boat at the point, its image's lookup.
    static CHART_IMAGE* RenderAt(POINT p, S32 scale = 12)
    {
        Boat(p.x, p.y, scale);
        Tick();
        return Cached(p, scale);
    }
};

TEST_F(ChartRender, TheLeastRecentlyLookedUpImageIsReusedWhenAllAreInUse)
{
    // The set-up's tables lie in the top image.
    const S32 n = chart_task::prvImageCount();
    ASSERT_EQ(T_CHART_IMAGES - 1, n);
    std::vector<POINT> at;
    for (S32 i = 0; i < n; ++i)
    {
        at.push_back({2000 + 3000 * (i % 10), 2000 + 30000 * (i / 10)});
        ASSERT_NE(nullptr, RenderAt(at.back())) << i;
    }
    // The oldest is looked up again: the second oldest is now the least recently used.
    ASSERT_NE(nullptr, Cached(at[0], 12));
    ASSERT_NE(nullptr, RenderAt({61000, 61000}));
    EXPECT_NE(nullptr, Cached(at[0], 12));
    EXPECT_EQ(nullptr, Cached(at[1], 12)) << "its slot took the new render";
    for (S32 i = 2; i < n; ++i)
        EXPECT_NE(nullptr, Cached(at[i], 12)) << i;
}

TEST_F(ChartRender, BorrowingFromTheAreaTakesImagesOutOfTheCache)
{
    ASSERT_NE(nullptr, RenderAt({BOAT_X, BOAT_Y}));
    const S32 n = chart_task::prvImageCount();
    OnChart([] { (void)T_CHART_pvMalloc(T_CHART_IMAGE_BYTES); });
    EXPECT_EQ(n - 1, chart_task::prvImageCount());
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12)) << "the cache is emptied";
    // A reload gives it back.
    T_CHART_vReloadCharts(0);
    ChartMail();
    EXPECT_EQ(n, chart_task::prvImageCount());
}

// From the full area: an image worth leaves nineteen.
TEST_F(ChartTaskRun, BorrowingAnImageWorthOfAFullAreaLeavesNineteenImages)
{
    ASSERT_EQ(T_CHART_IMAGES, chart_task::prvImageCount());
    void* p = nullptr;
    OnChart([&] { p = T_CHART_pvMalloc(T_CHART_IMAGE_BYTES); });
    EXPECT_EQ(static_cast<U8*>(T_CHART_vpAlloc()) + (size_t)19 * T_CHART_IMAGE_BYTES, p);
    EXPECT_EQ(19, chart_task::prvImageCount());
}

TEST_F(ChartRender, LookupsNeedThePathTheScaleAndWithAnOffsetTheRotation)
{
    ASSERT_NE(nullptr, RenderAt({BOAT_X, BOAT_Y}));
    char empty[8] = "";
    struct CASE
    {
        const char* what;
        S32 nRotation, nScale;
        BOOLEAN bHasOffset;
        char* pcPath;
        U8 type;
        bool bFound;
    } cases[] = {
        {"no path, no match", 0, 12, FALSE, nullptr, CHART_TYPE_MAIN, false},
        {"another scale", 0, 13, FALSE, empty, CHART_TYPE_MAIN, false},
        {"the left pane's", 0, 12, FALSE, empty, CHART_TYPE_LEFT, false},
        {"a popup request is matched as main", 0, 12, FALSE, empty, CHART_TYPE_POPUP, true},
        {"21 degrees off with an offset", 21, 12, TRUE, empty, CHART_TYPE_MAIN, false},
        {"20 degrees off with an offset", 20, 12, TRUE, empty, CHART_TYPE_MAIN, true},
        {"without an offset rotation is not compared", 90, 12, FALSE, empty, CHART_TYPE_MAIN, true},
    };
    for (const CASE& k : cases)
    {
        POINT p = {BOAT_X, BOAT_Y}, rel;
        BOOLEAN bCovered = FALSE;
        EXPECT_EQ(k.bFound, T_CHART_pGetChartImage(&p, k.nRotation, k.nScale, &rel, &bCovered, k.bHasOffset,
                                                   k.pcPath, 0, k.type, FALSE) != nullptr)
            << k.what;
    }
    // Nothing at level 7 or below.
    BOOLEAN bRendered = TRUE;
    OnChart([&] { bRendered = T_CHART_bBackgroundRender(7, CHART_TYPE_MAIN); });
    EXPECT_FALSE(bRendered);
}

TEST_F(ChartRender, AnImageOutsideThePaneMarginsIsTheFallbackOnlyWithinItsOvershootLimit)
{
    ASSERT_NE(nullptr, RenderAt({BOAT_X, BOAT_Y}));
    chart_task::s_state.s_nBorderPixelsLeft = chart_task::s_state.s_nBorderPixelsRight = 400;
    chart_task::s_state.s_nBorderPixelsBottom = chart_task::s_state.s_nBorderPixelsTop = 240;
    struct CASE
    {
        S32 dx;
        bool bFound, bCovered;
    } cases[] = {
        {0, true, true}, {100, true, true}, {200, true, false}, {505, true, false}, {600, false, true}};
    for (const CASE& k : cases)
    {
        BOOLEAN bCovered = FALSE;
        CHART_IMAGE* p = Cached({BOAT_X + k.dx, BOAT_Y}, 12, &bCovered);
        EXPECT_EQ(k.bFound, p != nullptr) << k.dx;
        EXPECT_EQ(k.bCovered, bCovered == TRUE) << k.dx;
    }
    chart_task::s_state.s_nBorderPixelsLeft = chart_task::s_state.s_nBorderPixelsRight = 0;
    chart_task::s_state.s_nBorderPixelsBottom = chart_task::s_state.s_nBorderPixelsTop = 0;
}

// Mail that changes the view during a render stops it at the next layer; the image is left
// unpublished and the next tick renders it whole.
TEST_F(ChartRender, AViewChangeByMailAbortsTheRenderAtTheNextLayer)
{
    Boat(BOAT_X, BOAT_Y, 12);
    PutS32("SNCL", 15); // a view change waiting in the mailbox when the render starts
    Tick();
    EXPECT_FALSE(T_CHART_bRendering());
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
    Tick();
    CHART_IMAGE* p = Cached({BOAT_X, BOAT_Y}, 12);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->bRenderComplete);
    // The detailed render itself ends with the abort status.
    PutS32("SNCL", 16);
    ERRORCODE st = 0;
    OnChart(
        [&]
        {
            RESOURCECONTEXT2* pRes = nullptr;
            ASSERT_TRUE(T_CHART_bGetResourceContext(&pRes, p->MapContext.sMapHeader.iChartDeviceId));
            chart_task::s_state.s_bDetailedRenderingInProgress = TRUE;
            st =
                T_CHART_eRenderDetailedMap(&p->MapContext, pRes, chart_task::s_state.s_pNVI, CHART_TYPE_MAIN);
            chart_task::s_state.s_bDetailedRenderingInProgress = FALSE;
        });
    EXPECT_EQ(0x8100u, st);
}

// The view task's pause: a pause that is ended in time does not stop the render.
TEST_F(ChartRender, APauseEndedInTimeLetsTheRenderGoOn)
{
    Boat(BOAT_X, BOAT_Y, 12);
    (void)L_SEMA_Signal(SEMA_CHART_SLEEP);
    (void)L_SEMA_Signal(SEMA_CHART_AWAKE);
    Tick();
    EXPECT_FALSE(Signalled(SEMA_CHART_SLEEP)) << "the pause was taken";
    CHART_IMAGE* p = Cached({BOAT_X, BOAT_Y}, 12);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->bRenderComplete);
}

TEST_F(ChartRender, NothingIsRenderedWhileABaseMapUpdateIsUnderWay)
{
    Boat(BOAT_X, BOAT_Y, 12);
    PutU32("IBMU", 1);
    ChartMail();
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
    PutU32("IBMU", 0);
    ChartMail();
    Tick();
    EXPECT_NE(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
}

// A card change during a render: the render stops, and the slots are probed and the charts
// reloaded only once it has ended (not inside its checkpoint).
TEST_F(ChartRender, ACardChangeDuringARenderReloadsAfterIt)
{
    Boat(BOAT_X, BOAT_Y, 12);
    std::filesystem::remove_all(HostPath("mnt/mmc0"));
    PutB("CSD0", FALSE);
    Tick();
    EXPECT_FALSE(T_CHART_bRendering());
    EXPECT_TRUE(T_CHART_bChartsAreLoaded());
    EXPECT_EQ(UNKNOWN, GetS32("CSL0"));
    MAPDIRECTORY2* pDir = nullptr;
    EXPECT_FALSE(T_CHART_bGetMapDirectory(&pDir, 0)) << "the card's chart is gone";
    Tick();
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
}

TEST_F(ChartRender, ComposedOverlayPixels)
{
    std::vector<U32> b((size_t)T_CHART_IMAGE_BYTES / 4), o(b.size()), out(b.size());
    BITMAP* pb = G_BUFFERS_pCreateBitmap(T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, nullptr, b.data());
    BITMAP* po = G_BUFFERS_pCreateBitmap(T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, nullptr, o.data());
    BITMAP* pout = G_BUFFERS_pCreateBitmap(T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, nullptr, out.data());
    struct CASE
    {
        COLOR base, overlay;
        U8 alpha;
        COLOR result;
    } cases[] = {
        {0x1234, 0xF81F, 255, 0x1234}, // transparent overlay
        {0x1234, 0xFFFF, 255, 0xF7DE}, // (b + 255 o) >> 8: 31 -> 30, 63 -> 62, 31 -> 30... per channel
        {0x0000, 0xFFFF, 128, 0x7BEF},
        {0xFFFF, 0x0000, 0, 0xFFFF},
    };
    for (const CASE& k : cases)
    {
        ((COLOR*)b.data())[5] = k.base;
        ((COLOR*)o.data())[5] = k.overlay;
        chart_task::prvCompose(pb, po, pout, k.alpha);
        EXPECT_EQ(k.result, ((COLOR*)out.data())[5])
            << std::hex << k.base << " " << k.overlay << " " << (int)k.alpha;
    }
    for (BITMAP* p : {pb, po, pout})
        H_MEMORY_vFree(p);
}

// A render the layer drawing ends with an error (a land region whose attribute bytes promise a
// category they do not hold) is left: not marked complete, not tried again at every tick, one
// line; a reload tries it again.
class ChartRenderFailure : public ChartTaskRun
{
};

TEST_F(ChartRenderFailure, AFailedRenderWaitsForTheNextReloadOrViewChange)
{
    nv2::Chart c = LandChart();
    const U8 LNDRGN = PresentationKit_ucClassCode("LNDRGN");
    ASSERT_NE(0, LNDRGN);
    nv2::Layer& land = c.maps[0].layers[0];
    land.masks = {nv2::MaskFor(LNDRGN, {"uniqid", "CATLND"})};
    land.features.push_back(
        nv2::Record(24).box(0, 0, 32768, 65535).u8(LNDRGN).u8(0x0F).attrs({9, 0, 0, 0}).ptrs({{0}}));
    CardChart("BADATTR.NV2", nv2::Build(c));
    PutB("CSD0", TRUE);
    RunSystem();
    Boat(BOAT_X, BOAT_Y, 12);
    const std::string failed = "BADATTR.NV2 map 0 ended with 0x811F";
    std::string log = Logged(
        []
        {
            for (int i = 0; i < 3; ++i)
                Tick();
        });
    EXPECT_EQ(1, Occurrences(log, failed)) << log;
    BOOLEAN bCovered = FALSE;
    CHART_IMAGE* p = Cached({BOAT_X, BOAT_Y}, 12, &bCovered);
    EXPECT_TRUE(p == nullptr || !p->bRenderComplete);
    log = Logged(
        []
        {
            T_CHART_vReloadCharts(0);
            ChartMail();
            Tick();
        });
    EXPECT_EQ(1, Occurrences(log, failed)) << "tried again after the reload: " << log;
}

// Charts cut short anywhere: each is refused or rendered as far as it reads, with no read
// outside an armed call, and the card's other chart is drawn whole.
TEST_F(ChartRenderFailure, ChartsCutShortAreRefusedOrDrawnAsFarAsTheyRead)
{
    nv2::Chart far = LandChart();
    far.maps[0].left = far.maps[0].bottom = 1000000;
    far.maps[0].right = far.maps[0].top = 1065536;
    CardChart("FAR.NV2", nv2::Build(far));
    PutB("CSD0", TRUE);
    bool bStarted = false;
    // Every 10 bytes: the directories, the map header, the layer chain, the features, the texts
    // and the coordinates each cut somewhere; without texts the cuts reach the view choice and
    // the render.
    nv2::Chart plain = LandChart();
    plain.languages.clear();
    std::vector<std::vector<uint8_t>> cut;
    for (const nv2::Chart& c : {LandChart(), plain})
    {
        const std::vector<uint8_t> whole = nv2::Build(c);
        for (size_t n = 6; n < whole.size(); n += 10)
            cut.emplace_back(whole.begin(), whole.begin() + (long)n);
        cut.emplace_back(whole.begin(), whole.end() - 1);
    }
    for (const std::vector<uint8_t>& bytes : cut)
    {
        const size_t n = bytes.size();
        CardChart("CUT.NV2", bytes);
        if (!bStarted)
            RunSystem();
        else
        {
            T_CHART_vReloadCharts(0);
            ChartMail();
        }
        bStarted = true;
        Boat(BOAT_X, BOAT_Y, 12);
        Tick();
        Boat(1032768, 1032768, 12);
        Tick();
        CHART_IMAGE* p = Cached({1032768, 1032768}, 12);
        ASSERT_NE(nullptr, p) << n;
        EXPECT_TRUE(p->bRenderComplete) << n;
    }
}
} // namespace
