// The view choice over real charts (card and internal), and the small calculations of the view:
// fit levels, speed ranges, orientation and the GPS error state.
#include "info/u_alarm.h"
#include "lsvc/l_clock.h"
#include "nav/t_nav_alarm.h"
#include "support.h"

namespace
{
class ChartView : public ChartTaskRun
{
  protected:
    struct CHOICE
    {
        ERRORCODE st;
        S32 nSuitability;
        BOOLEAN bCovered;
        SINT iChartId;
        S32 nBest; // of the chosen map
    };
    static CHOICE Choose(POINT p, S32 scale, S32 overzoom = 6)
    {
        CHOICE c{};
        OnChart(
            [&]
            {
                static MAPCONTEXT2 m;
                T_CHART_vInitializeMapContext(&m, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
                POINT rel;
                c.st = T_CHART_eChooseView(CHART_FILETYPE_NV2, scale, &p, &m, &rel, overzoom, &c.nSuitability,
                                           &c.bCovered, FALSE);
                c.iChartId = m.sMapHeader.iChartDeviceId;
                c.nBest = chart_task::prvBestScale(&m.sMapHeader);
            });
        return c;
    }
    // A chart of maps of the given best levels, all centred at the point.
    static std::vector<uint8_t> LevelChart(std::initializer_list<int> levels, POINT p = {400000, 400000})
    {
        nv2::Chart c;
        for (int b : levels)
            c.maps.push_back(LevelMap(b, p.x, p.y));
        return nv2::Build(c);
    }
    static void Start(void)
    {
        PutB("CSD0", TRUE);
        RunSystem();
    }
};

constexpr POINT P = {400000, 400000};

TEST_F(ChartView, ACardMapIsKeptAgainstABetterInternalMap)
{
    CardChart("CARD.NV2", LevelChart({10}));
    HostFile("/usr/lorvat/VUVEDAVA/CHARTS/WI.nv2", LevelChart({11}));
    Start();
    const CHOICE c = Choose(P, 12);
    ASSERT_EQ(CH2_SUCCESS, c.st);
    EXPECT_EQ(10, c.nBest) << "the card map";
    EXPECT_EQ(-2, c.nSuitability);
    EXPECT_TRUE(c.bCovered);
}

TEST_F(ChartView, SuitabilityOfAnInternalMapAndOfTwoCardMaps)
{
    HostFile("/usr/lorvat/VUVEDAVA/CHARTS/WI.nv2", LevelChart({11}));
    Start();
    EXPECT_EQ(-26, Choose(P, 12).nSuitability) << "an internal map one level below";
    CardChart("CARD.NV2", LevelChart({10, 11}));
    T_CHART_vReloadCharts(0);
    ChartMail();
    const CHOICE c = Choose(P, 12);
    EXPECT_EQ(11, c.nBest) << "a better card map replaces a card map";
    EXPECT_EQ(-1, c.nSuitability);
    EXPECT_EQ(0, Choose(P, 11).nSuitability) << "an exact card map";
}

TEST_F(ChartView, OverzoomedMapsWithinTheAllowedLevels)
{
    CardChart("CARD.NV2", LevelChart({18}));
    Start();
    const CHOICE c = Choose(P, 12);
    ASSERT_EQ(CH2_SUCCESS, c.st);
    EXPECT_EQ(18, c.nBest);
    EXPECT_EQ(-56, c.nSuitability) << "(12 - 18) - 75, a card map";
    CardChart("CARD.NV2", LevelChart({19}));
    T_CHART_vReloadCharts(0);
    ChartMail();
    EXPECT_EQ(0x10008108u, Choose(P, 12).st) << "seven levels over";
    EXPECT_EQ(CH2_SUCCESS, Choose(P, 13).st);
}

TEST_F(ChartView, MapsThatCannotBePlacedArePassedOver)
{
    nv2::Chart c;
    // Right of the world's edge: the reader gives it no field; a map without height.
    nv2::Map wide = LevelMap(12, P.x, P.y);
    wide.right = 20038301;
    nv2::Map flat = LevelMap(12, P.x, P.y);
    flat.top = flat.bottom = P.y;
    c.maps = {wide, flat};
    CardChart("CARD.NV2", nv2::Build(c));
    Start();
    EXPECT_EQ(0x10008108u, Choose(P, 12).st);
    EXPECT_EQ(0x10008108u, Choose({P.x, P.y - 1}, 12).st);
    c.maps.push_back(LevelMap(13, P.x, P.y));
    CardChart("CARD.NV2", nv2::Build(c));
    T_CHART_vReloadCharts(0);
    ChartMail();
    const CHOICE k = Choose(P, 12);
    ASSERT_EQ(CH2_SUCCESS, k.st);
    EXPECT_EQ(13, k.nBest);
}

// A point just beyond any edge of the only map finds no map, however near.
TEST_F(ChartView, APointBesideTheMapFindsNone)
{
    const nv2::Map m = LevelMap(12, P.x, P.y);
    nv2::Chart c;
    c.maps = {m};
    CardChart("CARD.NV2", nv2::Build(c));
    Start();
    ASSERT_EQ(CH2_SUCCESS, Choose(P, 12).st);
    for (POINT p :
         {POINT{P.x, m.top + 1}, POINT{P.x, m.bottom - 1}, POINT{m.left - 1, P.y}, POINT{m.right + 1, P.y}})
        EXPECT_EQ(0x10008108u, Choose(p, 12).st) << p.x << " " << p.y;
}

// Beside card charts the base map stands in only for a card map that holds the point: an
// internal map near whose edge the point lies keeps its own (low) suitability.
TEST_F(ChartView, OnlyACardMapStandsInWithTheBaseMapAroundIt)
{
    HostFile("/usr/lorvat/VUVEDAVA/CHARTS/WI.nv2", LevelChart({12}));
    CardChart("CARD.NV2", LevelChart({12}, {P.x + 65000, P.y}));
    Start();
    chart_task::s_state.s_bBaseMapBesideCards = TRUE;
    // The borders of a full pane, as its draw sets them.
    chart_task::s_state.s_nBorderPixelsLeft = chart_task::s_state.s_nBorderPixelsRight = 400;
    chart_task::s_state.s_nBorderPixelsTop = chart_task::s_state.s_nBorderPixelsBottom = 240;
    const POINT nearEdge = {P.x, P.y + 32700};
    const CHOICE internal = Choose(nearEdge, 12);
    ASSERT_EQ(CH2_SUCCESS, internal.st);
    EXPECT_FALSE(internal.bCovered);
    EXPECT_EQ(12 - 125, internal.nSuitability) << "the internal map, not covering";
    // Inside the internal map (covered) and near the card map's edge.
    const CHOICE card = Choose({P.x + 32300, P.y}, 12);
    ASSERT_EQ(CH2_SUCCESS, card.st);
    EXPECT_EQ(-24, card.nSuitability) << "the card map with the base map round it";
}

TEST_F(ChartView, AMapAcrossTheDateLineHoldsBothEnds)
{
    nv2::Chart c;
    nv2::Map m = LevelMap(12, 0, 0);
    m.left = 19000000;
    m.right = -19000000;
    c.maps = {m};
    CardChart("CARD.NV2", nv2::Build(c));
    Start();
    EXPECT_EQ(CH2_SUCCESS, Choose({19500000, 0}, 12).st);
    EXPECT_EQ(CH2_SUCCESS, Choose({-19500000, 0}, 12).st);
    EXPECT_EQ(0x10008108u, Choose({0, 0}, 12).st);
    // The bottom edge is inside.
    EXPECT_EQ(CH2_SUCCESS, Choose({19500000, m.bottom}, 12).st);
}

TEST(ChartViewMaths, FitLevelsOfBoatAndWaypoint)
{
    struct CASE
    {
        POINT boat, waypoint;
        U32 w, h;
        S32 nLevel;
    } cases[] = {
        {{0, 0}, {0, 0}, 800, 480, 10},    // s raised to 8
        {{0, 0}, {0, 0}, 4, 4, 11},        // s = 10
        {{0, 0}, {1000, 0}, 800, 480, 14}, // s = 13
        {{0, 0}, {100000, 50000}, 800, 480, 19},
        {{-5000, 0}, {5000, 0}, 800, 480, 17}, // s = 16
    };
    for (const CASE& k : cases)
        EXPECT_EQ(k.nLevel, T_CHART_sGetAutoRangeScale(&k.boat, &k.waypoint, k.w, k.h))
            << k.waypoint.x << " " << k.waypoint.y << " " << k.w;
}

TEST(ChartViewMaths, SpeedRanges)
{
    struct CASE
    {
        float mph;
        S32 nRange;
    } cases[] = {{0.0f, 0}, {5.99f, 0}, {6.0f, 1}, {20.0f, 1}, {20.1f, 2}, {49.0f, 2}, {49.1f, 3}};
    for (const CASE& k : cases)
        EXPECT_EQ(k.nRange, T_CHART_s32GetSpeedRange(k.mph)) << k.mph;
}

// The auto-zoom level changes only after three checks in an adjacent range.
TEST_F(ChartTaskRun, TheSpeedRangeIsCrossedAfterThreeChecksInTheNextRange)
{
    PutB("SAZM", TRUE);
    PutF("ISOG", 10.0f / 2.2369363f); // 10 mph
    EXPECT_EQ(13, T_CHART_s32GetAutoZoomScale());
    std::vector<bool> crossed;
    for (int i = 0; i < 3; ++i)
        crossed.push_back(T_CHART_bCrossSpeedRange() == TRUE);
    EXPECT_EQ((std::vector<bool>{false, false, true}), crossed);
    PutF("ISOG", 60.0f / 2.2369363f); // range 3, over range 2
    crossed.clear();
    for (int i = 0; i < 4; ++i)
        crossed.push_back(T_CHART_bCrossSpeedRange() == TRUE);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), crossed) << "a jump over a range";
    PutB("SAZM", FALSE);
    EXPECT_FALSE(T_CHART_bCrossSpeedRange());
}

TEST_F(ChartTaskRun, HeadUpAndCourseUpAngles)
{
    PutU32("SCOR", 1);
    PutF("IHDG", 30.4f, 7);
    EXPECT_EQ(30, T_CHART_s32GetChartOrientationAngle(FALSE));
    PutF("ICHH", 100.0f);
    EXPECT_EQ(100, T_CHART_s32GetChartOrientationAngle(TRUE)) << "the cursor's heading";
    // Course-up without navigation, the boat still: the heading first seen stays.
    PutU32("SCOR", 2);
    PutF("ISOG", 0.0f, 7);
    PutF("IHDG", 45.0f, 7);
    EXPECT_EQ(45, T_CHART_s32GetChartOrientationAngle(FALSE));
    PutF("IHDG", 90.0f, 7);
    EXPECT_EQ(45, T_CHART_s32GetChartOrientationAngle(FALSE));
    PutF("ISOG", 1.0f, 7); // 3.6 km/h
    EXPECT_EQ(90, T_CHART_s32GetChartOrientationAngle(FALSE)) << "under way the heading itself";
    // Navigating: the track, kept when the navigation ends.
    PutU32("INIP", 1);
    PutF("ITRK", 200.0f);
    EXPECT_EQ(200, T_CHART_s32GetChartOrientationAngle(FALSE));
    PutU32("INIP", 0);
    PutF("ITRK", 10.0f);
    EXPECT_EQ(200, T_CHART_s32GetChartOrientationAngle(FALSE));
    PutU32("SCOR", 0);
    EXPECT_EQ(0, T_CHART_s32GetChartOrientationAngle(FALSE));
}

// The errors sent to the alarm task, in order.
std::vector<std::string> Errors(void)
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        if (m->Cmd == CMD_ID_SET_ALARM)
        {
            const auto* a = reinterpret_cast<ALARM_SET_MESSAGE*>(m);
            if (a->Priority == NAV_UI_ALARM && a->pMessageString) out.push_back(a->pMessageString);
        }
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

TEST_F(ChartTaskRun, GpsErrorsAfterEightBadChecksAlsoOnceAFixWasHad)
{
    (void)Errors();
    S32 lat = 0, lon = 0;
    float heading = 0.0f;
    auto checks = [&](int n)
    {
        BOOLEAN b = FALSE;
        for (int i = 0; i < n; ++i)
            b = T_CHART_bCheckErrorConditions(&lat, &lon, &heading);
        return b;
    };
    // No fix item at all: the ninth check shows it.
    EXPECT_FALSE(checks(8));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(checks(1));
    EXPECT_EQ(std::vector<std::string>{"No GPS Receiver Connected"}, Errors());
    // A fix: cleared; the boat's values out.
    PutU32("IPFI", 1, 7);
    PutS32("ILAT", 1234, 7);
    PutS32("ILON", 5678, 7);
    PutF("IHDG", 12.0f, 7);
    EXPECT_TRUE(checks(1));
    EXPECT_EQ(1234, lat);
    EXPECT_EQ(5678, lon);
    EXPECT_EQ(12.0f, heading);
    // The fix lost: shown after eight bad checks.
    PutU32("IPFI", 0, 7);
    EXPECT_TRUE(checks(8));
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(checks(1));
    EXPECT_EQ(std::vector<std::string>{"No GPS Position Fix"}, Errors());
    // A fix again, then the receiver gone quiet: the fix item times out.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, 7, D_UNKNOWN, nullptr, 2);
    EXPECT_TRUE(checks(1));
    L_CLOCK_vTestAdvance(3000);
    EXPECT_TRUE(checks(9));
    EXPECT_EQ(std::vector<std::string>{"No GPS Receiver Connected"}, Errors());
}
} // namespace
