// The chart-object information dialog on the chart info task beside the chart task: the box
// by its lines, the photo rectangle, wrapping (labels alone, long words, wide texts), the
// duplicate test, its keys and what closing frees; the lines of a cursor waypoint, an AIS
// target and a tide station with its graph; the pilot-book page and the panoramic photo.
#include "chart/t_chart_info.h"
#include "chart3d/t_chart_3d.h"
#include "chart/u_chart_generic.h"
#include "fixtures/bp_gen.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "imagery/t_html.h"
#include "info/t_info.h"
#include "info/t_nav_info.h"
#include "info/t_nav_info_priv.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_twr.h"
#include "ports/gp_bluep.h"
#include "position/ais_nmea.h"
#include "support.h"
#include "support/image_fixtures.h"
#include <cstring>

namespace
{
const std::string kCharts = "mnt/mmc0/VUVEDAVA/CHARTS/";

std::string Line(U32 n)
{
    const NAV_INFO_LINE_VIEW l = T_NAV_INFO_sGetLine(n);
    return std::string(l.sLineLeft ? l.sLineLeft : "") + "|" + (l.sLine ? l.sLine : "");
}
std::vector<std::string> Lines(void)
{
    NAV_INFO_VIEW v;
    T_NAV_INFO_vGetView(&v);
    std::vector<std::string> out;
    for (U32 i = 0; i < v.nCount; ++i)
        out.push_back(Line(i));
    return out;
}
NAV_INFO_VIEW View(void)
{
    NAV_INFO_VIEW v;
    T_NAV_INFO_vGetView(&v);
    return v;
}
MSG_KEY_CHANGE Key(U32 key, CURSOR_POSITION c = CURSOR_UP, U32 count = 1)
{
    MSG_KEY_CHANGE m{};
    m.key = key;
    m.state = KEY_DOWN;
    m.count = count;
    m.cursor = c;
    return m;
}

class NavInfo : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        ChartTaskRun::SetUp();
        ASSERT_TRUE(G_TRUETYPE_bInit());
        U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
        RunAsTask(CHARTINFOTASK, T_CHART_INFO_vInit);
        T_NAV_INFO_vSetStandIn(nullptr);
        U_CHART_GENERIC_vSetChartSourceZuriderev();
        PutU32("SITF", 4);
        PutU32("SIDF", 1);
        PutS32("SLTZ", 0);
        PutB("SDST", FALSE);
        (void)Signalled(SEMA_KEYCLICK_GOOD);
        (void)Signalled(SEMA_KEYCLICK_BAD);
    }
    void TearDown() override
    {
        T_NAV_INFO_vReset(0);
        ChartTaskRun::TearDown();
    }
    static void Start(void)
    {
        PutB("CSD0", TRUE);
        Boat(BOAT_X, BOAT_Y, 12);
        RunSystem();
    }
    // The dialog filled for a chart point on the chart info task.
    static void FillAt(POINT p)
    {
        POSITION pos;
        ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&p, &pos));
        T_NAV_INFO_vSetup(FALSE, TRUE);
        RunAsTask(CHARTINFOTASK, [&] { T_NAV_INFO_vFill(&p, &pos); });
    }
    static std::string OpenPilotBook(const std::string& page);
    // The box height of a draw with n plain lines.
    static S32 DrawnHeight(PAGE& page)
    {
        T_NAV_INFO_vRender(page.pBitmap, nullptr);
        return View().nBoxHeight;
    }
};

// ---- the box and the store ----

TEST_F(NavInfo, TheBoxGrowsWithItsLinesUpToSixThenScrolls)
{
    PAGE page;
    T_NAV_INFO_vSetup(FALSE, TRUE);
    EXPECT_TRUE(View().bRetrievingData);
    const S32 expected[9] = {55, 82, 109, 136, 163, 190, 217, 247, 247};
    for (int n = 0; n <= 8; ++n)
    {
        if (n > 0)
        {
            ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine(nullptr, "A line", FALSE, 0));
        }
        EXPECT_EQ(expected[n], DrawnHeight(page)) << n << " lines";
    }
    EXPECT_EQ(420, View().nBoxWidth);
    (void)page.Png("navinfo_scroll.png");
}

TEST_F(NavInfo, ThePhotoFillsTheWidthRightOfTheColumn)
{
    struct CASE
    {
        U32 option; // SDBO
        S32 x, y, w, h;
    } cases[] = {{DATA_BOXES_OFF, 80, 0, 640, 480}, {DATA_BOXES_ON, 160, 0, 640, 480}};
    // The column stands when one of its slots shows a value: here the voltage.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BVLT"), FCID("IVLT"), P_NORMAL, D_FCID, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SIS2"), FCID("BVLT"), P_NORMAL, D_FCID, nullptr,
                                          DB_NEVER_EXPIRES);
    for (const CASE& c : cases)
    {
        PutU32("SDBO", c.option);
        PutU32("CVEW", CHART_VIEW_PRIORITY);
        T_NAV_INFO_vSetup(TRUE, TRUE);
        const NAV_INFO_VIEW v = View();
        EXPECT_EQ(c.x, v.nPhotoX) << T_INFO_u32XOrigin();
        EXPECT_EQ(c.y, v.nPhotoY);
        EXPECT_EQ(c.w, v.nPhotoWidth);
        EXPECT_EQ(c.h, v.nPhotoHeight);
        T_NAV_INFO_vReset(0);
    }
    H_DATABASE_vDeleteEntry(FCID("SIS2"));
    H_DATABASE_vDeleteEntry(FCID("BVLT"));
}

TEST_F(NavInfo, ATooWideLabelledLineStandsAloneAndItsTextWrapsOneLevelDeeper)
{
    T_NAV_INFO_vSetup(FALSE, TRUE);
    const std::string text = "Red lateral buoy having red flashing light with a period of four seconds";
    ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine("Buoy: ", text.c_str(), FALSE, 0));
    const NAV_INFO_VIEW v = View();
    ASSERT_GE(v.nCount, 3u);
    EXPECT_EQ("Buoy: |", Line(0)) << "the label alone";
    std::string joined;
    for (U32 i = 1; i < v.nCount; ++i)
    {
        const NAV_INFO_LINE_VIEW l = T_NAV_INFO_sGetLine(i);
        EXPECT_STREQ("  ", l.sLineLeft);
        EXPECT_EQ(i == 1 ? 0u : 1u, l.nIndent);
        joined += l.sLine;
    }
    EXPECT_EQ(text, joined);
    // The wrapped text counts as present.
    EXPECT_TRUE(T_NAV_INFO_bLineExists(text.c_str(), 0));
}

TEST_F(NavInfo, ATextEqualToConsecutiveLinesIsPresent)
{
    T_NAV_INFO_vSetup(FALSE, TRUE);
    const std::string text =
        "Land area with a long description that cannot fit on one line of the dialog box";
    ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine(nullptr, text.c_str(), FALSE, 0));
    ASSERT_GE(View().nCount, 2u);
    EXPECT_TRUE(T_NAV_INFO_bLineExists(text.c_str(), 0));
    EXPECT_TRUE(T_NAV_INFO_bLineExists(T_NAV_INFO_sGetLine(0).sLine, 0));
    EXPECT_FALSE(T_NAV_INFO_bLineExists((text + " and more").c_str(), 0));
    EXPECT_FALSE(T_NAV_INFO_bLineExists("Land", 0));
}

// A word wider than a line is cut where it overflows: a few lines, the whole text kept, not a
// store full of empty lines.
TEST_F(NavInfo, AWordWiderThanALineIsBrokenNotRepeated)
{
    T_NAV_INFO_vSetup(FALSE, TRUE);
    const std::string word(80, 'W');
    ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine("Name: ", word.c_str(), FALSE, 0));
    const NAV_INFO_VIEW v = View();
    EXPECT_LT(v.nCount, 10u);
    std::string joined;
    for (U32 i = 1; i < v.nCount; ++i)
    {
        const NAV_INFO_LINE_VIEW l = T_NAV_INFO_sGetLine(i);
        ASSERT_NE(nullptr, l.sLine);
        EXPECT_GT(std::strlen(l.sLine), 0u);
        joined += l.sLine;
    }
    EXPECT_EQ(word, joined);
}

// In a 16-bit language a line longer than 86 bytes is cut after whole characters (43), never
// in the middle of one; a too-wide one wraps at whole characters.
TEST_F(NavInfo, WideTextsAreCutAtWholeCharacters)
{
    PutU32("SLNG", LANGUAGE_JAPANESE);
    U_WSTRING_vUpdateCurrentLanguage();
    T_NAV_INFO_vSetup(FALSE, TRUE);
    std::vector<char> wide;
    for (int i = 0; i < 60; ++i)
        wide.push_back(0x30), wide.push_back((char)0x42); // U+3042
    wide.push_back(0), wide.push_back(0);
    ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine(nullptr, wide.data(), FALSE, 0));
    const NAV_INFO_VIEW v = View();
    ASSERT_GE(v.nCount, 1u);
    U32 total = 0;
    for (U32 i = 0; i < v.nCount; ++i)
    {
        const char* s = T_NAV_INFO_sGetLine(i).sLine;
        const U32 n = U_WSTRING_u32w_strlen(s, TRUE);
        EXPECT_EQ(0u, n % 2);
        EXPECT_LE(n, 86u);
        for (U32 k = 0; k < n; k += 2)
            EXPECT_EQ(0x3042, ((unsigned char)s[k] << 8) | (unsigned char)s[k + 1]) << i << " " << k;
        total += n;
    }
    EXPECT_GE(total, 86u);
    PutU32("SLNG", LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
}

TEST_F(NavInfo, TheStoreRefusesLinePastItsEndAndReleasesWhatItWasHanded)
{
    T_NAV_INFO_vSetup(FALSE, TRUE);
    for (U32 i = 0; i < NAV_INFO_MAX_LINES; ++i)
        ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine(nullptr, "x", FALSE, 0));
    char* handed = static_cast<char*>(H_MEMORY_pvMalloc(16));
    std::strcpy(handed, "more");
    EXPECT_FALSE(T_NAV_INFO_bAddChartInfoLine(nullptr, handed, TRUE, 0));
    T_NAV_INFO_vReset(0);
    EXPECT_FALSE(T_NAV_INFO_bAddChartInfoLine(nullptr, "closed", FALSE, 0));
    EXPECT_FALSE(View().bActive);
}

// ---- keys ----

TEST_F(NavInfo, CursorKeysScrollAndExitOrInfoClose)
{
    T_NAV_INFO_vSetup(FALSE, TRUE);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(T_NAV_INFO_bAddChartInfoLine(nullptr, ("line " + std::to_string(i)).c_str(), FALSE, 0));
    struct STEP
    {
        U32 key;
        CURSOR_POSITION cursor;
        BOOLEAN bUsed;
        int click; // 1 good, -1 bad, 0 none
        U32 top;
    } steps[] = {
        {KEY_BIT_CURSOR, CURSOR_NORTH, TRUE, -1, 0}, {KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, 1, 1},
        {KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, 1, 2},  {KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, -1, 2},
        {KEY_BIT_CURSOR, CURSOR_EAST, TRUE, -1, 2},  {KEY_BIT_CURSOR, CURSOR_WEST, TRUE, -1, 2},
        {KEY_BIT_ZOOM_IN, CURSOR_UP, FALSE, 0, 2},   {KEY_BIT_CURSOR, CURSOR_NORTH, TRUE, 1, 1},
    };
    for (const STEP& s : steps)
    {
        MSG_KEY_CHANGE m = Key(s.key, s.cursor);
        EXPECT_EQ(s.bUsed, T_NAV_INFO_bHandleKeys(&m));
        EXPECT_EQ(s.click == 1, Signalled(SEMA_KEYCLICK_GOOD));
        EXPECT_EQ(s.click == -1, Signalled(SEMA_KEYCLICK_BAD));
        EXPECT_EQ(s.top, View().nTop);
    }
    for (U32 key : {KEY_BIT_EXIT, KEY_BIT_INFO})
    {
        MSG_KEY_CHANGE m = Key(key);
        if (key == KEY_BIT_INFO) T_NAV_INFO_vSetup(FALSE, TRUE);
        EXPECT_TRUE(T_NAV_INFO_bHandleKeys(&m));
        EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
        EXPECT_FALSE(View().bActive);
        EXPECT_EQ(0u, View().nCount) << "every text released";
        EXPECT_FALSE(T_NAV_INFO_bHandleKeys(&m)) << "closed: not its key";
    }
}

// ---- what is gathered ----

TEST_F(NavInfo, ACursorWaypointGivesItsSixLines)
{
    Start();
    WAYPOINT w{};
    w.u8StatusByte = 1;
    w.pt = {BOAT_X + 50, BOAT_Y};
    w.u16Depth = 1250;
    w.u32DateTime = 1700000000u;
    std::strcpy(w.sName, "ROCK");
    const U16 n = T_NAV_nAddWaypoint(&w, FALSE);
    ASSERT_NE(0xFFFF, n);
    PutB("ICAC", TRUE);
    PutU32("ICWP", n);
    FillAt(w.pt);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(6u, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_EQ("Waypoint: |ROCK", lines[0]);
    EXPECT_EQ(0u, lines[1].find("Latitude: |N "));
    EXPECT_EQ(0u, lines[2].find("Longitude: |"));
    EXPECT_EQ(0u, lines[3].find("Depth: |"));
    EXPECT_EQ("Time: |22:13:20", lines[4]);
    EXPECT_EQ("Date: |14.11.23", lines[5]);
    EXPECT_FALSE(View().bRetrievingData);
}

// An AIS target near the point: the position lines, then its 26 lines under "Target
// Information"; a status of 8 to 15 and an invalid dimension show "---".
TEST_F(NavInfo, AnAisTargetNearThePointAddsItsTwentySixLines)
{
    Start();
    PutB("SAIS", TRUE);
    PutB("ICAC", TRUE);
    PutU32("ICWP", 0xFFFF);
    const POINT at = {BOAT_X, BOAT_Y};
    POSITION pos;
    ASSERT_EQ(NV_SUCCESS, nv_MeterToDegr(&at, &pos));
    {
        L_MUTEX_Guard lock(RES_AIS_DATA);
        AISPOOL* pool = T_NMEA_pAisPool();
        ais_DeviceInfo& d = pool->TargetStruct[0];
        d = ais_DeviceInfo{};
        aisTargetINFO& t = d.aisInfo;
        t.validTarget = TRUE;
        t.MMSI = 235000001u;
        t.Latitude = pos.lat + 0.01;
        t.Longitude = pos.lon;
        t.NavStatus = UNDER_WAY_SAILING;
        std::strcpy(reinterpret_cast<char*>(t.Name), "SEA SPRITE");
        t.Sog = 7.5;
        t.TimeStamp_UTCsec = 42;
        d.ReceiveLastTime = 1700000000;
        for (int f : {SHIPPOS_FLAG_INDEX, NAVSTATUS_FLAG_INDEX, NAME_FLAG_INDEX, SOG_FLAG_INDEX})
            t.validityFlag[f] = TRUE;
        pool->NumOfTargets = 1;
    }
    FillAt(at);
    const std::vector<std::string> lines = Lines();
    EXPECT_STREQ("Target Information", View().sTitle);
    auto find = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
    auto at0 = std::find(lines.begin(), lines.end(), "|Target Information: ");
    ASSERT_NE(lines.end(), at0) << ::testing::PrintToString(lines);
    EXPECT_EQ(22, lines.end() - at0) << "26 lines less the four of the dimension: "
                                     << ::testing::PrintToString(lines);
    EXPECT_EQ(0u, lines[0].find("Latitude: |"));
    EXPECT_TRUE(find("Name: |SEA SPRITE"));
    EXPECT_TRUE(find("|Ship Dimension / vessel length: ---"));
    EXPECT_TRUE(find("Speed: |7.500000"));
    EXPECT_TRUE(find("Course: |---"));
    EXPECT_TRUE(find("Navigation Status: |---"));
    EXPECT_TRUE(find("MMSI: |235000001"));
    EXPECT_TRUE(find("Time stamp: |22:13:42"));
    EXPECT_FALSE(find(" Bow|0"));

    // A valid dimension: all 26 lines, bow to starboard among them.
    {
        L_MUTEX_Guard lock(RES_AIS_DATA);
        aisTargetINFO& t = T_NMEA_pAisPool()->TargetStruct[0].aisInfo;
        t.ShipDimension = {20, 5, 3, 4};
        t.validityFlag[SHIPDIM_FLAG_INDEX] = TRUE;
    }
    T_NAV_INFO_vReset(0);
    FillAt(at);
    const std::vector<std::string> all = Lines();
    auto from = std::find(all.begin(), all.end(), "|Target Information: ");
    ASSERT_NE(all.end(), from);
    EXPECT_EQ(26, all.end() - from) << ::testing::PrintToString(all);
    for (const char* l :
         {"|Ship Dimension / vessel length: ", " Bow|20", " Stern|5", " Port|3", " Starboard|4"})
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), l)) << l;
}

// A tide station within the radius: its name line, position, the day's events, and the graph
// below the lines; two stations, one graph. East and west step the graph a day.
// A tide station near the point on a day of 2025 and on days past the 32-bit seconds (IDTM
// counts unsigned seconds from 1970).
class NavInfoTideDay : public NavInfo, public ::testing::WithParamInterface<U32>
{
};
TEST_P(NavInfoTideDay, ATideStationNearThePointListsItsDayAndDrawsTheGraph)
{
    bpgen::Data d = bpgen::TideCard();
    d.sites.resize(2); // Alpha and Alpha Creek
    d.sites[0].x = BOAT_X, d.sites[0].y = BOAT_Y;
    d.sites[1].x = BOAT_X + 5, d.sites[1].y = BOAT_Y; // inside the radius (10 m at this scale)
    CardChart("ABCD1234.NV2", nv2::Build(LandChart()));
    HostFile(kCharts + "ABCD1234.BP2", bpgen::Build(d));
    Start();
    PutB("ICAC", FALSE);
    PutU32("IDTM", GetParam()); // 1 July, 12:00 UTC
    FillAt({BOAT_X, BOAT_Y});
    const std::vector<std::string> lines = Lines();
    auto count = [&](const std::string& prefix)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    };
    EXPECT_EQ(1, count("TIDE STATION: |Alpha Creek")) << ::testing::PrintToString(lines);
    EXPECT_EQ(2, count("TIDE STATION: |Alpha"));
    EXPECT_GE(count("High Tide: |") + count("Low Tide: |"), 6) << ::testing::PrintToString(lines);
    NAV_INFO_VIEW v = View();
    ASSERT_TRUE(v.bGraphPresent);
    PAGE page;
    T_NAV_INFO_vRender(page.pBitmap, nullptr);
    v = View();
    EXPECT_EQ(247 + 185, v.nBoxHeight);
    EXPECT_EQ(480, v.nBoxWidth);
    (void)page.Png("navinfo_tide.png");
    // The now marker at 12:00 local: x 260 of the graph, copied to (x + 10, y + 10).
    const COLOR marker = gCOLOR_pcolColorTable[241];
    EXPECT_EQ(119, page.Count(marker, v.nBoxX + 10 + 260, v.nBoxY + 10 + 27, v.nBoxX + 10 + 260,
                              v.nBoxY + 10 + 145));
    const S64 date = v.nGraphDate;
    EXPECT_EQ((S64)GetParam(), date);
    MSG_KEY_CHANGE east = Key(KEY_BIT_CURSOR, CURSOR_EAST), west = Key(KEY_BIT_CURSOR, CURSOR_WEST);
    EXPECT_TRUE(T_NAV_INFO_bHandleKeys(&east));
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(date + 86400, View().nGraphDate);
    EXPECT_TRUE(View().bGraphPresent);
    EXPECT_TRUE(T_NAV_INFO_bHandleKeys(&west));
    EXPECT_EQ(date, View().nGraphDate);
}
INSTANTIATE_TEST_SUITE_P(Years, NavInfoTideDay, ::testing::Values(1751371200u, 2224756800u, 2540289600u));

// The port's pilot-book file with backslashes opens as a "file" URL on the chart's card; with
// IPPB the chart-plus-pilot-book view takes the screen and the dialog lets its keys go.
// A card whose port at the boat names the page; what the opener asked the HTML task to load.
std::string NavInfo::OpenPilotBook(const std::string& page)
{
    CardChart("ABCD1234.NV2", nv2::Build(LandChart()));
    HostFile(kCharts + "ABCD1234.BP2", bpgen::Build(bpgen::OnePort("Abc Marina", BOAT_X, BOAT_Y, page)));
    Start();
    PutB("IPPB", TRUE);
    PutU32("CVEW", CHART_VIEW_PRIORITY);
    const POINT port = {BOAT_X, BOAT_Y};
    POINT found{0, 0};
    S32 code = 0;
    BOOLEAN bPort = FALSE;
    RunAsTask(CHARTINFOTASK, [&] { bPort = T_NAV_INFO_bGetPortAtCursor(&port, &found, &code); });
    EXPECT_TRUE(bPort);
    EXPECT_EQ(BOAT_X, found.x);
    T_NAV_INFO_vSetup(FALSE, TRUE);
    POSITION pos{0, 0};
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML))
        H_MEMORY_vDumpMail(m);
    RunAsTask(CHARTINFOTASK, [&] { T_NAV_INFO_vOpenPilotBook(&port, &pos); });
    std::string url;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML))
    {
        auto* load = reinterpret_cast<MSG_HTML_LOAD_URL*>(m);
        if (m->Cmd == CMD_ID_HTML_LOAD_URL && load->pURL) url = load->pURL;
        if (m->Cmd == CMD_ID_HTML_LOAD_URL)
            for (char* p : {load->pURL, load->pSearchComment})
                if (p) H_MEMORY_vFree(p);
        H_MEMORY_vDumpMail(m);
    }
    return url;
}

TEST_F(NavInfo, ThePilotBookOpensThePortsPageAndItsView)
{
    EXPECT_EQ("file:///mnt/mmc0/vuvedava/charts/pb/ports/abc.pbp", OpenPilotBook("\\PORTS\\ABC.HTM"));
    EXPECT_EQ(49, (S32)GetS32("CVEW"));
    EXPECT_EQ(3, (S32)GetS32("CVAS"));
    BOOLEAN shown = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SVCH"), &shown, nullptr, nullptr) && shown);
    EXPECT_FALSE(View().bRetrievingData);
}

// A page name that fills the card's name field leaves no room for the pages' folder: nothing
// is opened and the chart view stays.
TEST_F(NavInfo, APilotBookNameTooLongForItsFolderOpensNothing)
{
    EXPECT_EQ("", OpenPilotBook("\\PORTS\\" + std::string(112, 'A') + ".HTM"));
    EXPECT_EQ((S32)CHART_VIEW_PRIORITY, (S32)GetS32("CVEW"));
}
} // namespace

namespace
{
// A flat tide day (every height 0) still draws its graph with a span of one unit; heights
// beyond 100 units (32 m in feet) plot as 0: both curves lie on the graph's lowest line.
class NavInfoFlatTide : public NavInfo, public ::testing::WithParamInterface<double>
{
};
TEST_P(NavInfoFlatTide, AFlatOrOutOfRangeTideDayDrawsAlongTheBottom)
{
    bpgen::Data d = bpgen::TideCard();
    bpgen::NoaaTide flat;
    flat.z0 = GetParam();
    PutU32("SUDP", U_FEET);
    flat.constituents.assign(37, {0.0, 0.0});
    d.stations[13][0].bytes = bpgen::Record(flat);
    d.sites.resize(1);
    d.sites[0].x = BOAT_X, d.sites[0].y = BOAT_Y;
    CardChart("ABCD1234.NV2", nv2::Build(LandChart()));
    HostFile(kCharts + "ABCD1234.BP2", bpgen::Build(d));
    Start();
    PutS32("IDTM", 1751371200);
    FillAt({BOAT_X, BOAT_Y});
    EXPECT_TRUE(View().bGraphPresent);
    PAGE page;
    T_NAV_INFO_vRender(page.pBitmap, nullptr);
    const NAV_INFO_VIEW v = View();
    const S32 y = v.nBoxY + 10 + 26, x0 = v.nBoxX + 10 + 68;
    EXPECT_GE(page.Count(gCOLOR_pcolColorTable[128], x0, y, x0 + 384, y), 370)
        << "the curve on the bottom line";
    (void)page.Png(GetParam() == 0.0 ? "navinfo_flat_tide.png" : "navinfo_high_tide.png");
}
INSTANTIATE_TEST_SUITE_P(Heights, NavInfoFlatTide, ::testing::Values(0.0, 32.0));

// Guide lines take card texts with '&' written as "and" and stop at their 256 bytes.
TEST_F(NavInfo, GuideLinesAreBoundedToTheirBytes)
{
    char line[256] = "";
    nav_info::PsgAppend(line, "Fuel & Water");
    EXPECT_STREQ("Fuel and Water", line);
    const std::string many(400, '&');
    nav_info::PsgAppend(line, many.c_str());
    EXPECT_EQ(255u, std::strlen(line)) << "the terminator kept";
}

// The photo is the first readable file named by the image number: "1.jpg" for 1, never
// "12.jpg"; a file that cannot be decoded is passed over with a log line and leaves no photo.
TEST_F(NavInfo, ThePhotoIsTheReadableFileOfTheImageNumber)
{
    T_CHART_3D_vInitImageToolkit();
    PutB("CSD0", TRUE);
    PutB("CSD1", FALSE);
    const Bytes good = Fix_Jpeg(Fix_Photo(64, 48, 1), 64, 48);
    HostFile("mnt/mmc0/PHOTOS/12.jpg", good);
    HostFile("mnt/mmc0/PHOTOS/2.jpg", good);
    HostFile("mnt/mmc0/PHOTOS/1.JPG", Bytes(good.begin(), good.begin() + (long)good.size() / 3));
    T_NAV_INFO_vSetup(TRUE, TRUE);
    const std::string log =
        Logged([] { RunAsTask(CHARTINFOTASK, [] { T_NAV_INFO_vLoadPhotoFromCards("1", "PHOTOS"); }); });
    EXPECT_FALSE(View().bPhotoPresent) << "a cut file is no photo";
    EXPECT_NE(std::string::npos, log.find("cannot be read")) << log;
    EXPECT_TRUE(View().bActive) << "the dialog stays";
    HostFile("mnt/mmc0/PHOTOS/1.JPG", good);
    RunAsTask(CHARTINFOTASK, [] { T_NAV_INFO_vLoadPhotoFromCards("1", "PHOTOS"); });
    const NAV_INFO_VIEW v = View();
    ASSERT_TRUE(v.bPhotoPresent);
    EXPECT_STREQ("/mnt/mmc0/PHOTOS/1.JPG", v.sPhotoName);
    PAGE page;
    T_NAV_INFO_vRender(page.pBitmap, nullptr);
    EXPECT_EQ(gCOLOR_pcolColorTable[128], page.at(v.nPhotoX, v.nPhotoY)) << "the frame";
    (void)page.Png("navinfo_photo.png");
    // An overlong directory is refused, not cut.
    T_NAV_INFO_vSetup(TRUE, TRUE);
    const std::string longLog = Logged(
        [] {
            RunAsTask(CHARTINFOTASK,
                      [] { T_NAV_INFO_vLoadPhotoFromCards("1", std::string(200, 'd').c_str()); });
        });
    EXPECT_NE(std::string::npos, longLog.find("too long")) << longLog;
    EXPECT_FALSE(View().bPhotoPresent);
}
} // namespace

namespace
{
// A current station: its events at indent 2 with speed and direction, and the current graph.
TEST_F(NavInfo, ACurrentStationListsItsEventsAndDrawsTheCurrentGraph)
{
    bpgen::Data d = bpgen::TideCard();
    bpgen::Site narrows = d.sites[bpgen::TC_NARROWS - 1];
    narrows.x = BOAT_X, narrows.y = BOAT_Y;
    d.sites = {narrows};
    CardChart("ABCD1234.NV2", nv2::Build(LandChart()));
    HostFile(kCharts + "ABCD1234.BP2", bpgen::Build(d));
    Start();
    PutS32("IDTM", 1751371200);
    FillAt({BOAT_X, BOAT_Y});
    const std::vector<std::string> lines = Lines();
    ASSERT_NE(lines.end(), std::find(lines.begin(), lines.end(), "CURRENT STATION: |Narrows"))
        << ::testing::PrintToString(lines);
    int events = 0;
    for (U32 i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Max Flood:|", 0) == 0 || lines[i].rfind("Max Ebb:|", 0) == 0)
        {
            ++events;
            EXPECT_EQ(2u, T_NAV_INFO_sGetLine(i).nIndent);
        }
    EXPECT_GE(events, 2) << ::testing::PrintToString(lines);
    EXPECT_TRUE(View().bGraphPresent);
    PAGE page;
    T_NAV_INFO_vRender(page.pBitmap, nullptr);
    (void)page.Png("navinfo_current.png");
}
} // namespace
