// The chart task's mail and timers: settings that change the images, the palettes, the overlay
// alphas, the base-map offer, the declutter, auto zoom, the captured course-up heading, the
// defaults, and the small queries of other tasks.
#include "chart/t_chart_layer.h"
#include "support.h"
#include "system/model.h"

namespace
{
class ChartMailRun : public ChartTaskRun
{
};

// "Display Results" written before the chart task listened, as the fishing task writes it when
// it starts first (or writes the stored value again after a restart).
class ChartMailDisplayResultsFirst : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        PutB("CS07", TRUE);
        ChartTaskRun::SetUp();
    }
};

TEST_F(ChartMailDisplayResultsFirst, TheFishingOverlayIsOnFromTheStartAndFollowsTheItem)
{
    EXPECT_TRUE(chart_task::s_state.s_PellandorixOverlayOnOff);
    PutB("CS07", FALSE);
    ChartMail();
    EXPECT_FALSE(chart_task::s_state.s_PellandorixOverlayOnOff);
}

// Large text and large symbols are the chart task's settings: a new unit has them, off, from
// its start, and a stored choice is kept and followed.
TEST_F(ChartMailRun, LargeTextAndSymbolsExistOffFromTheStartAndAreFollowed)
{
    for (FOURCHARID id : {FCID("SCTS"), FCID("SCYS")})
    {
        BOOLEAN b = TRUE;
        EXPECT_TRUE(H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr)) << id;
        EXPECT_FALSE(b) << id;
    }
    PutB("SCTS", TRUE);
    PutB("SCYS", TRUE);
    ChartMail();
    EXPECT_TRUE(chart_task::s_state.s_bLargeText);
    EXPECT_TRUE(chart_task::s_state.s_bLargeSymbol);
}

TEST_F(ChartMailRun, OverlayTransparencyGivesTheAlphaOfEachLayerSet)
{
    struct CASE
    {
        U32 u32Percent;
        U8 u8Alpha;
    } cases[] = {{0, 255}, {50, 127}, {100, 0}, {101, 0}, {250, 0}, {10, 229}};
    for (const CASE& k : cases)
    {
        PutU32("CALT", k.u32Percent);
        PutU32("CART", k.u32Percent);
        ChartMail();
        EXPECT_EQ(k.u8Alpha, chart_task::s_state.s_LayerSet.u8Alpha) << k.u32Percent;
        EXPECT_EQ(k.u8Alpha, chart_task::s_state.s_LayerSetR.u8Alpha) << k.u32Percent;
        PutU32("CALT", 7); // the next case a change again
        PutU32("CART", 7);
        ChartMail();
    }
}

TEST_F(ChartMailRun, ThePaletteSettingLoadsTheBlackOrTheWhiteTables)
{
    struct CASE
    {
        U32 u32Palette;
        COLOR nav2, kit3;
    } cases[] = {{3, 0xFFFF, 0x9360}, {0, 0x0000, 0xFFF5}, {3, 0xFFFF, 0x9360}, {2, 0x0000, 0xFFF5}};
    for (const CASE& k : cases)
    {
        PutU32("SPAL", k.u32Palette);
        ChartMail();
        EXPECT_EQ(k.nav2, gCOLOR_pcolColorTable[98]) << k.u32Palette;
        EXPECT_EQ(k.kit3, gCOLOR_pcolColorTable[151]) << k.u32Palette;
        EXPECT_EQ(k.kit3, gl_pucPalette[3]) << "the kit's colour 3";
    }
}

TEST(ChartBaseMap, WhichCardsOfferTheirBaseMap)
{
    struct CASE
    {
        U32 cardPart, cardMinor, cardSoftware, installedPart, installedMinor, installedSoftware;
        bool bAtStart, bOffered;
    } cases[] = {
        {590702, 3, 1234, 0, 0, 0, true, true},          // a fresh card while none is installed
        {590702, 3, 0, 0, 0, 0, true, false},            // without a software number
        {590702, 3, 1234, 590702, 3, 1234, true, false}, // the same edition
        {590702, 4, 1234, 590702, 3, 1234, true, true},
        {590703, 4, 1234, 590702, 3, 1234, true, false}, // another part
        {0, 0, 0, 0, 0, 0, true, false},                 // no card data, none installed
        {590702, 3, 1234, 0, 0, 0, false, true},
        {590702, 3, 1234, 590702, 3, 1234, false, false}, // a card change: the same edition is not offered
        {590702, 4, 1234, 590702, 3, 1234, false, true},
        {590702, 3, 1235, 590702, 3, 1234, false, true},
        {590703, 3, 1234, 590702, 3, 1234, false, false},
        {0, 0, 0, 0, 0, 0, false, false},
    };
    for (const CASE& k : cases)
        EXPECT_EQ(k.bOffered,
                  chart_task::prvBaseMapOffered(k.cardPart, k.cardMinor, k.cardSoftware, k.installedPart,
                                                k.installedMinor, k.installedSoftware, k.bAtStart) == TRUE)
            << k.cardPart << " " << k.cardMinor << " " << k.installedPart << " " << k.bAtStart;
}

// The declutter asked by another task: the chart task's own timer, the coastline set while it
// lasts, the custom set again once it ends.
TEST_F(ChartMailRun, TheDeclutterDrawsTheCoastlineOnlyUntilItsTimerEnds)
{
    LandCard();
    RunSystem();
    PutU32("SCDL", 4);
    ChartMail();
    Boat(BOAT_X, BOAT_Y, 12);
    Tick();
    const UCHAR* const* ppGroups = T_CHART_LAYERS_pu8GetGroupListPointer();
    EXPECT_EQ(1, ppGroups[0][0]) << "the custom set";
    (void)Signalled(SEMA_KEYCLICK_GOOD);
    T_CHART_vChartDeclutter(); // on the test's thread
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    ChartMail();
    Tick();
    EXPECT_EQ(5, ppGroups[0][0]) << "the coastline group";
    EXPECT_EQ(0xFF, ppGroups[0][1]);
    T_CHART_vChartDeclutter(); // a second request while it lasts only clicks
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    OnChart([] { T_CHART_vHandleSemaphore(SEMA_CHART_CHART_DECLUTTER); });
    Tick();
    EXPECT_EQ(1, ppGroups[0][0]) << "the custom set again";
    EXPECT_EQ(2, ppGroups[0][1]);
    // A zoom ends it at once.
    T_CHART_vChartDeclutter();
    ChartMail();
    T_CHART_vChartDeclutterHandleZoom();
    ChartMail();
    Tick();
    EXPECT_EQ(1, ppGroups[0][0]);
}

TEST_F(ChartMailRun, AfterAManualZoomAutoZoomAppliesAgainOnTheTwentiethCheck)
{
    PutS32("KZMC", 1);
    PutS32("KTMC", 0);
    chart_task::s_state.s_bUpdateAutoZoomScale = FALSE;
    for (int i = 1; i < 20; ++i)
    {
        OnChart([] { T_CHART_vHandleSemaphore(SEMA_CHART_AUTOZOOM_CHECK); });
        ASSERT_EQ(i, GetS32("KTMC"));
    }
    EXPECT_FALSE(chart_task::s_state.s_bUpdateAutoZoomScale);
    OnChart([] { T_CHART_vHandleSemaphore(SEMA_CHART_AUTOZOOM_CHECK); });
    EXPECT_TRUE(chart_task::s_state.s_bUpdateAutoZoomScale);
    EXPECT_EQ(0, GetS32("KZMC"));
    EXPECT_EQ(0, GetS32("KTMC"));
    // Without a manual zoom the checks count nothing and leave auto zoom as it is.
    chart_task::s_state.s_bUpdateAutoZoomScale = FALSE;
    for (int i = 0; i < 25; ++i)
        OnChart([] { T_CHART_vHandleSemaphore(SEMA_CHART_AUTOZOOM_CHECK); });
    EXPECT_EQ(0, GetS32("KTMC"));
    EXPECT_FALSE(chart_task::s_state.s_bUpdateAutoZoomScale);
}

TEST_F(ChartMailRun, CourseUpCapturesTheHeadingWhenChosen)
{
    PutF("IHDG", 33.0f, 7);
    PutF("IHDC", 35.0f, 7);
    PutU32("SCOR", 2);
    ChartMail();
    EXPECT_TRUE(chart_task::s_state.s_bGrabInstaneousHeading);
    EXPECT_EQ(35.0f, chart_task::s_state.s_fGrabInstaneousHeading) << "the compass first";
    EXPECT_EQ(35, T_CHART_s32GetChartOrientationAngle(FALSE));
    PutU32("SCOR", 0);
    ChartMail();
    EXPECT_FALSE(chart_task::s_state.s_bGrabInstaneousHeading);
}

TEST_F(ChartMailRun, DefaultsYieldToStoredSettingsUnlessForced)
{
    PutU32("SCMB", 0);
    PutF("SCSD", 9.0f);
    OnChart([] { T_CHART_vSetDefaultSettings(FALSE); });
    EXPECT_EQ(0u, StoreFetchU32(FCID("SCMB")));
    F32 f = 0.0f;
    (void)H_DATABASE_bFetchFloat(FCID("SCSD"), &f, nullptr, nullptr);
    EXPECT_EQ(9.0f, f);
    PostToChart(CMD_ID_RESET_POS);
    ChartMail();
    EXPECT_EQ(1u, StoreFetchU32(FCID("SCMB")));
    (void)H_DATABASE_bFetchFloat(FCID("SCSD"), &f, nullptr, nullptr);
    EXPECT_NEAR(MODEL_bDomesticModel() ? 4.572f : 5.0f, f, 1e-3) << "15 feet on domestic models, else 5 m";
    EXPECT_EQ(0u, StoreFetchU32(FCID("SCSL")));
    EXPECT_EQ(3u, StoreFetchU32(FCID("SCDL")));
}

TEST_F(ChartMailRun, NoFixForTheBoatSymbol)
{
    EXPECT_FALSE(T_CHART_bGPSNoFix()) << "IPFI never published";
    PutU32("IPFI", 0, 7);
    EXPECT_TRUE(T_CHART_bGPSNoFix()) << "a fix indicator of 0";
    PutU32("IPFI", 1, 7);
    PutS32("ILAT", 1, 7);
    PutS32("ILON", 1, 7);
    EXPECT_TRUE(T_CHART_bGPSNoFix()) << "a fix without heading";
    PutF("IHDG", 1.0f, 7);
    EXPECT_FALSE(T_CHART_bGPSNoFix());
}
} // namespace
