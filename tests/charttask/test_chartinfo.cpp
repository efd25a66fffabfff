// The chart info task driven on its own thread beside the chart task: its menus at the system's
// run, the nearest port over two charts' port-services tables (the nearer wins, the first table
// on a tie), the port menu a port with a photo offers, a nearest station that is not there, the
// nearest AIS target and AIS off, no fix, what is at a point, the map offset's shift, and the
// port-services lock against a reload.
#include "chart/t_chart_info.h"
#include "fixtures/bp_gen.h"
#include "info/t_nav_info.h"
#include "info/u_alarm.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_twr.h"
#include "ports/gp_bluep.h"
#include "position/ais_nmea.h"
#include "support.h"

namespace
{
const std::string kCharts = "mnt/mmc0/VUVEDAVA/CHARTS/";

// A card chart of a name with a port-services file beside it holding the given sites.
void ChartWithSites(const std::string& stem, std::vector<bpgen::Site> sites)
{
    nv2::Chart c = LandChart();
    CardChart(stem + ".NV2", nv2::Build(c));
    bpgen::Data d;
    d.languages = {{1, "English", {"Water"}}};
    d.modes = {{1, 4, {{1, {0, 0}}}}};
    d.groups = {{1, 1, 0}};
    d.items = {{1, 1, 1}};
    d.sites = std::move(sites);
    HostFile(kCharts + stem + ".BP2", bpgen::Build(d));
}

bpgen::Site Site(const char* name, S32 x, S32 y, uint16_t kind = bpgen::K_PORT)
{
    bpgen::Site s;
    s.name = name, s.x = x, s.y = y, s.kind = kind;
    return s;
}

// The texts of the notes and errors sent to the alarm task since the last look.
std::vector<std::string> Notes(void)
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        if (m->Cmd == CMD_ID_SET_ALARM)
        {
            const char* s = reinterpret_cast<ALARM_SET_MESSAGE*>(m)->pMessageString;
            out.push_back(s ? s : "");
        }
        H_MEMORY_vDumpMail(m);
    }
    return out;
}
bool Has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

class ChartInfoRun : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        ChartTaskRun::SetUp();
        RunAsTask(CHARTINFOTASK, T_CHART_INFO_vInit);
        NAV_INFO_STAND_IN none{};
        T_NAV_INFO_vSetStandIn(&none);
        (void)Signalled(SEMA_KEYCLICK_GOOD);
        (void)Signalled(SEMA_KEYCLICK_BAD);
    }
    // The chart info task takes its mail (twice: a search may post to itself); the log.
    static std::string InfoMail(void)
    {
        return Logged(
            []
            {
                for (int i = 0; i < 2; ++i)
                    RunAsTask(CHARTINFOTASK, T_CHART_INFO_vHandleMail);
            });
    }
    // The boat at a point with a fix, the charts set up.
    static void Start(S32 x = BOAT_X, S32 y = BOAT_Y)
    {
        PutB("CSD0", TRUE);
        Boat(x, y, 12);
        RunSystem();
        (void)Notes();
        (void)MenuCapture_Take();
    }
};

TEST_F(ChartInfoRun, TheRunRegistersBothInfoMenusWithTheirItems)
{
    PostToChart(CMD_ID_RUN_SYSTEM);
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *m = GENERIC_MESSAGE{};
    m->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(0, L_MBOX_Send(M_CHART_INFO, m, 3, 0));
    (void)InfoMail();
    std::vector<std::string> items;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM &&
            (MenuCapture_Text(r.tab) == "Chart Info" || MenuCapture_Text(r.tab) == "Port Info"))
            items.push_back(MenuCapture_Text(r.tab) + ": " + MenuCapture_Text(r.name) + " " +
                            std::to_string((int)r.item.descriptor.menuPriority));
    const std::vector<std::string> expected = {"Chart Info: Nearest Port 668",
                                               "Chart Info: Nearest Tide Station 669",
                                               "Chart Info: Nearest Current Station 670",
                                               "Chart Info: Pellandorix 238",
                                               "Port Info: Port Information 672",
                                               "Port Info: Pilot Book 673",
                                               "Port Info: Panoramic Photo 674"};
    EXPECT_EQ(expected, items);
    EXPECT_EQ(33, (S32)GetS32("TCIN"));
}

// Two charts with a port each: the nearer by constant-course distance wins; at equal distances
// the first table's port.
struct NEAREST_CASE
{
    const char* what;
    S32 ax, ay, bx, by; // the ports of charts A and B, from the boat
    char winner;        // 'A', 'B', or 'F' the first table's
};
class ChartInfoNearest : public ChartInfoRun, public ::testing::WithParamInterface<NEAREST_CASE>
{
};

TEST_P(ChartInfoNearest, NearestPortMovesTheCursorToTheNearerPort)
{
    const NEAREST_CASE& c = GetParam();
    ChartWithSites("AAAA0001", {Site("Alpha", BOAT_X + c.ax, BOAT_Y + c.ay)});
    ChartWithSites("BBBB0002", {Site("Bravo", BOAT_X + c.bx, BOAT_Y + c.by)});
    Start();
    POINT want = c.winner == 'B' ? POINT{BOAT_X + c.bx, BOAT_Y + c.by} : POINT{BOAT_X + c.ax, BOAT_Y + c.ay};
    if (c.winner == 'F')
        for (S32 id = 0; id < T_CHART_MAX_CHARTS; ++id)
            if (BPTABLE* t = g_pBluePagesTable2[id])
            {
                // The first table holds one port: that is the answer.
                (void)bp_SetSiteFilters(t, PORT, ALL_SITES, nullptr);
                S32 list[2] = {0, 0};
                ASSERT_TRUE(BP_bSuccess(bp_GetClosestPortCodes(t, BOAT_X, BOAT_Y, list, 1)));
                ASSERT_TRUE(BP_bSuccess(bp_GetPortCoord(t, list[1], &want.x, &want.y)));
                break;
            }
    RunAsTask(MENUTASK, T_CHART_INFO_vChartInfoNearestPort);
    const std::string log = InfoMail();
    EXPECT_EQ(want.y, GetS32("ICLT"));
    EXPECT_EQ(want.x, GetS32("ICLN"));
    BOOLEAN bActive = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && bActive);
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    // No port menu (nothing to offer): the dialog for the port.
    EXPECT_NE(std::string::npos,
              log.find("nav info: fill at " + std::to_string(want.x) + " " + std::to_string(want.y)))
        << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartInfoNearest,
                         ::testing::Values(NEAREST_CASE{"B nearer", 3000, 0, 0, 2000, 'B'},
                                           NEAREST_CASE{"A nearer", -1000, 0, 0, -2500, 'A'},
                                           NEAREST_CASE{"a tie", 2000, 0, -2000, 0, 'F'}),
                         [](const ::testing::TestParamInfo<NEAREST_CASE>& i)
                         { return std::string(1, i.param.winner) + std::to_string(i.index); });

TEST_F(ChartInfoRun, APortWithAPhotoAndNoPilotBookOffersInformationAndPhoto)
{
    ChartWithSites("AAAA0001", {Site("Alpha", BOAT_X + 800, BOAT_Y)});
    Start();
    NAV_INFO_STAND_IN answers{};
    answers.bPortAtPoint = TRUE;
    answers.ptPort = {BOAT_X + 800, BOAT_Y};
    answers.bPhotoAtPort = TRUE;
    T_NAV_INFO_vSetStandIn(&answers);
    RunAsTask(MENUTASK, T_CHART_INFO_vChartInfoNearestPort);
    const std::string log = InfoMail();
    EXPECT_NE(std::string::npos, log.find("bPhotoAvailable")) << log;
    std::vector<std::string> offered;
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_ACTIVATE_INFO_MENU)
        {
            offered.push_back(MenuCapture_Text(r.name));
            for (DB_TEXT_TABLE t : r.items)
                offered.push_back(MenuCapture_Text(t));
        }
    EXPECT_EQ((std::vector<std::string>{"Port Info", "Port Information", "Panoramic Photo"}), offered);

    // The photo chosen: the photo viewer for the port's position.
    RunAsTask(MENUTASK, T_CHART_INFO_vPortInfoPanoramicPhoto);
    const std::string photo = InfoMail();
    EXPECT_NE(std::string::npos, photo.find("nav info: panoramic photo at " + std::to_string(BOAT_X + 800) +
                                            " " + std::to_string(BOAT_Y) + " (port 1)"))
        << photo;
}

// Nothing of the kind in any chart: the kind's note and a bad click; the stations' dialog opens
// and closes again.
TEST_F(ChartInfoRun, NothingFoundShowsTheKindsNote)
{
    ChartWithSites("AAAA0001", {Site("Alpha", BOAT_X + 800, BOAT_Y)});
    Start();
    PutB("SAIS", FALSE);
    struct CASE
    {
        void (*action)(void);
        const char* note;
        bool bDialog;
    } cases[] = {
        {T_CHART_INFO_vChartInfoNearestTide, "No Tide Station information is available in this chart", true},
        {T_CHART_INFO_vChartInfoNearestCurrent, "No Current Station information is available in this chart",
         true},
        {T_CHART_INFO_vChartInfoNearestTargetVessel,
         "No target vessel information is available in this chart", false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.note);
        RunAsTask(MENUTASK, c.action);
        const std::string log = InfoMail();
        EXPECT_EQ(c.bDialog, log.find("nav info: dialog opened") != std::string::npos) << log;
        EXPECT_TRUE(Has(Notes(), c.note));
        EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
    }
}

TEST_F(ChartInfoRun, NoFixAsksForOne)
{
    // No boat position was ever published.
    ChartWithSites("AAAA0001", {Site("Alpha", BOAT_X + 800, BOAT_Y)});
    PutB("CSD0", TRUE);
    RunSystem();
    (void)Notes();
    RunAsTask(MENUTASK, T_CHART_INFO_vChartInfoNearestPort);
    const std::string log = InfoMail();
    EXPECT_NE(std::string::npos, log.find("no gps fix")) << log;
    EXPECT_TRUE(Has(Notes(), "GPS Fix required for this operation"));
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
    EXPECT_NE(BOAT_X + 800, GetS32("ICLN"));
}

// The nearest AIS target of all (no distance limit) takes the cursor.
TEST_F(ChartInfoRun, NearestTargetVesselMovesTheCursorToIt)
{
    Start();
    PutB("SAIS", TRUE);
    POSITION boat;
    const POINT boatMM = {BOAT_X, BOAT_Y};
    ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&boatMM, &boat));
    {
        L_MUTEX_Guard lock(RES_AIS_DATA);
        AISPOOL* pool = T_NMEA_pAisPool();
        const double offsets[3][2] = {{0.05, 0.0}, {0.0, 0.01}, {-0.02, 0.02}};
        for (int i = 0; i < 3; ++i)
        {
            aisTargetINFO& t = pool->TargetStruct[i].aisInfo;
            t = aisTargetINFO{};
            t.validTarget = TRUE;
            t.MMSI = 100000000u + (ULONG)i;
            t.Latitude = boat.lat + offsets[i][0];
            t.Longitude = boat.lon + offsets[i][1];
            t.validityFlag[SHIPPOS_FLAG_INDEX] = i != 1 ? TRUE : FALSE; // the nearest has no position
        }
        pool->NumOfTargets = 3;
    }
    RunAsTask(MENUTASK, T_CHART_INFO_vChartInfoNearestTargetVessel);
    (void)InfoMail();
    POSITION want = {boat.lat - 0.02, boat.lon + 0.02};
    POINT wantMM;
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&want, &wantMM));
    EXPECT_EQ(wantMM.y, GetS32("ICLT"));
    EXPECT_EQ(wantMM.x, GetS32("ICLN"));
    // Within a limit: the nearest inside it, or none.
    L_MUTEX_Guard lock(RES_AIS_DATA);
    ais_DeviceInfo* p = nullptr;
    EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(&boatMM, 0.5, &p)) << "1.7 nm away: none within 0.5 nm";
    EXPECT_EQ(nullptr, p);
    ASSERT_TRUE(T_NAV_bFindNearbyAisTarget(&boatMM, 2.0, &p));
    EXPECT_EQ(100000002u, p->aisInfo.MMSI);
}

// What is at a point, by the point's port and photo; the map offset moves the point searched and
// wraps at the date line and the latitude limit.
TEST_F(ChartInfoRun, WhatIsAtAPointFollowsThePortAndPhotoAndTheMapOffset)
{
    Start();
    struct CASE
    {
        const char* what;
        POINT point;
        S32 north, east; // map offset; 0x7FFFFFFF: as the set-up left it (0, 0)
        BOOLEAN bPhoto;
        const char* log;
    } cases[] = {
        {"map offset 0",
         {1000, 2000},
         0x7FFFFFFF,
         0,
         TRUE,
         "nav info: panoramic photo at 1000 2000 (port 0)"},
        {"neither port nor photo", {1000, 2000}, 50, 70, FALSE, "nav info: fill at 1000 2000"},
        {"a photo at the shifted point",
         {1000, 2000},
         50,
         70,
         TRUE,
         "nav info: panoramic photo at 1070 2050 (port 0)"},
        {"past the date line",
         {20038000, 0},
         0,
         1000,
         TRUE,
         "nav info: panoramic photo at -20037600 0 (port 0)"},
        {"past the latitude limit",
         {0, 15433000},
         1000,
         0,
         TRUE,
         "nav info: panoramic photo at 0 15433198 (port 0)"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.north != 0x7FFFFFFF)
        {
            PutS32("SCOT", c.north);
            PutS32("SCON", c.east);
        }
        NAV_INFO_STAND_IN answers{};
        answers.bPhotoAtPoint = c.bPhoto;
        T_NAV_INFO_vSetStandIn(&answers);
        POINT p = c.point;
        POSITION pos{1.0, 2.0};
        std::string log =
            Logged([&] { RunAsTask(NAVTASK, [&] { T_CHART_INFO_vHandlePortInfoMenu(&p, &pos); }); });
        log += InfoMail();
        EXPECT_NE(std::string::npos, log.find("nav info: dialog opened")) << log;
        EXPECT_NE(std::string::npos, log.find(c.log)) << log;
    }
}

// A reload waits for a search that holds the port-services lock before it clears the tables.
TEST_F(ChartInfoRun, AReloadWaitsForASearchOfThePortServicesTables)
{
    ChartWithSites("AAAA0001", {Site("Alpha", BOAT_X + 800, BOAT_Y)});
    Start();
    auto tables = []
    {
        int n = 0;
        for (S32 id = 0; id < T_CHART_MAX_CHARTS; ++id)
            n += g_pBluePagesTable2[id] != nullptr;
        return n;
    };
    ASSERT_EQ(1, tables());
    std::unique_lock<std::mutex> search(g_T_CHART_PortServicesMutex);
    T_CHART_vReloadCharts(0);
    std::thread reload([] { ChartMail(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(1, tables()) << "the table stays while the search holds it";
    search.unlock();
    reload.join();
    EXPECT_EQ(1, tables()) << "and is there again after the reload";
}
} // namespace
