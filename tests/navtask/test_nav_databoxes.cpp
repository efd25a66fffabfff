// The data-box choices the first fix publishes (aliases naming a live value, renderers holding
// their draw function, each with its label) and what a renderer draws into its cell.
#include "../graphics/canvas.h"
#include "graphics/color.h"
#include "graphics/g_png.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/astro/astro_info.h"
#include "info/t_nav_infobox.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "navtask/nav_start.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/services_env.h"
#include "support/store_fetch.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const bool s_env = ServicesEnv_bRegister();

void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}

FOURCHARID Id(const char* s)
{
    return FOURCHARID(s[0], s[1], s[2], s[3]);
}

// The boat's position as the boxes read it (ILTD, ILND).
void Place(F32 lat, F32 lon)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), lat, P_NORMAL, D_POSITION_LAT, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), lon, P_NORMAL, D_POSITION_LON, nullptr,
                                            DB_NEVER_EXPIRES);
}

// Boxes drawn as the data-box column draws them (at its left edge, where the value titles end
// at x 156), laid out four across on one picture for a person to look at.
bool Sheet(NAV_INFOBOX_RENDERER* const* boxes, size_t n, const std::string& name, U32 nLang = 0)
{
    Canvas sheet(4 * 162, (U32)(n + 3) / 4 * 98, 0x4A69);
    for (size_t i = 0; i < n; ++i)
    {
        Canvas cell(158, 98, 0x4A69);
        POINT p{0, 2};
        boxes[i](&cell.bmp, &p, VIBD_DOWN, nLang);
        const PIXEL x0 = (PIXEL)(2 + (i % 4) * 162), y0 = (PIXEL)(((n + 3) / 4 - 1 - i / 4) * 98);
        for (PIXEL y = 0; y < 98; ++y)
            for (PIXEL x = 0; x < 158; ++x)
                *G_PIXEL_pcolLogical(&sheet.bmp, x0 + x, y0 + y) = cell.at(x, y);
    }
    return G_PNG_bWriteBitmap((TestOutputDir() + "/" + name + ".png").c_str(), &sheet.bmp);
}

class NavDataBoxes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavStart_vFresh();
        (void)L_SEMA_SetPending(SEMA_INFOBOX_UPDATE);
    }
};

TEST_F(NavDataBoxes, FirstFixPublishesEveryChoiceWithItsLabelThenAsksForTheChoicesAgain)
{
    // The order of the writes, as a subscriber sees them (no pilot-book task reads M_HTML here).
    const char* const order[] = {"BHDG", "BPOS", "BTIM", "BSUN", "BMPH", "BTMO", "ITAW", "BTAW", "IXTE",
                                 "IBRG", "IVMG", "ITTG", "QTTG", "QBRG", "QCTD", "QTSP", "QXTE", "QDTG",
                                 "QDTG", "BSOG", "QWTG", "QVMG", "QETA", "QDTF", "QETF", "QCOS", "QTOC"};
    for (const char* id : order)
        (void)H_DATABASE_bRegisterForDataWithConditions(Id(id), M_HTML, TRUE, FALSE, TRUE);
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    EXPECT_EQ(-5, L_SEMA_GetWaitingTaskID(SEMA_INFOBOX_UPDATE)) << "SEMA_INFOBOX_UPDATE signalled";
    std::vector<std::string> seen;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML))
    {
        const FOURCHARID id = reinterpret_cast<MESSAGE_NEW_DATA*>(m)->FourCharId;
        seen.push_back(std::string{(char)id, (char)(id >> 8), (char)(id >> 16), (char)(id >> 24)});
        H_MEMORY_vDumpMail(m);
    }
    for (const char* id : order)
        H_DATABASE_vUnregisterMailbox(Id(id), M_HTML);
    EXPECT_EQ(std::vector<std::string>(std::begin(order), std::end(order)), seen);
    const struct
    {
        const char* id;
        const char* live; // alias: the live value's id
        NAV_INFOBOX_RENDERER* pfn;
        const char* label;
    } rows[] = {
        {"BHDG", "IHDG", nullptr, "COG"},
        {"BPOS", nullptr, IBRF_vRenderPositionInfoBox, "Position"},
        {"BTIM", nullptr, IBRF_vRenderTimeDateInfoBox, "Time+Date"},
        {"BSUN", nullptr, IBRF_vRenderSunriseSunsetInfoBox, "Sunrise/Sunset"},
        {"BMPH", nullptr, IBRF_vRenderMoonPhaseInfoBox, "Moon Phase"},
        {"BTMO", nullptr, IBRF_vRenderTimeOnlyInfoBox, "Time"},
        {"BTAW", "ITAW", nullptr, "Timer"},
        {"QTTG", "ITTG", nullptr, "TTG"},
        {"QBRG", "IBRG", nullptr, "Bearing"},
        {"QCTD", nullptr, IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, "XTE/Distance"},
        {"QTSP", nullptr, IBRF_vRenderTimeToGoOverSpeedInfoBox, "TTG/Speed"},
        {"QXTE", "IXTE", nullptr, "XTE"},
        // The distance alias is replaced by the three-row box.
        {"QDTG", nullptr, IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, "WPTnext/TTG/DTG"},
        {"BSOG", "ISOG", nullptr, "SOG"},
        {"QWTG", nullptr, IBRF_vRenderWayPointOverTimeToGoInfoBox, "Waypoint/TTG"},
        {"QVMG", "IVMG", nullptr, "VMG"},
        {"QETA", nullptr, IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox, "WPTnext/ETA/DTG"},
        {"QDTF", nullptr, IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox, "WPTend/TTG/DTG"},
        {"QETF", nullptr, IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox, "WPTend/ETA/DTG"},
        {"QCOS", nullptr, IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox, "CMG/SMG"},
        {"QTOC", nullptr, IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox, "TRK/CMG"},
    };
    for (const auto& r : rows)
    {
        DB_DATA_TYPE v{};
        DB_ATTRIBUTES a{};
        BOOLEAN bValid = FALSE;
        ASSERT_TRUE(H_DATABASE_bFetch(Id(r.id), &v, &bValid, &a)) << r.id;
        EXPECT_TRUE(bValid) << r.id;
        EXPECT_EQ(DB_NEVER_EXPIRES, a.u32TimeOut) << r.id;
        ASSERT_NE(nullptr, a.ppcText) << r.id;
        EXPECT_EQ(std::string(r.label), a.ppcText[0]) << r.id;
        if (r.live)
        {
            EXPECT_EQ(D_FCID, a.DataType) << r.id;
            EXPECT_EQ((U32)Id(r.live), v.u32Value) << r.id;
        }
        else
        {
            EXPECT_EQ(D_POINTER, a.DataType) << r.id;
            void* p = nullptr;
            ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(Id(r.id), &p, nullptr, nullptr)) << r.id;
            EXPECT_EQ(reinterpret_cast<void*>(r.pfn), p) << r.id;
        }
    }
    // The live values that exist before the first leg.
    EXPECT_EQ(0u, StoreFetchU32(FCID("ITAW")));
    EXPECT_EQ((U32)-1, StoreFetchU32(FCID("ITTG")));
}

// A box stays inside its 158 x 94 cell, whose data-box bar lies one row lower and two rows taller as the
// column tiles them (the position box centres its text and may pass it); the two-value boxes draw only while
// navigating, and the waypoint box steps the anchor a cell to the right when the caller stacks rightwards.
TEST_F(NavDataBoxes, RenderersDrawInsideTheirCell)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    gCOLOR_pcolColorTable[35] = 0xFFFF;
    gCOLOR_pcolColorTable[236] = 0x8410;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IXTE"), 12.0f, P_NORMAL, D_DISTANCE, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDTG"), 1852.0f, P_NORMAL, D_DISTANCE, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ITTG"), 926, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    Place(10.5f, -20.25f);
    const POINT cell{20, 30};
    auto draw = [&](NAV_INFOBOX_RENDERER* pfn, VIB_DIRECTION dir, POINT* pAt = nullptr)
    {
        Canvas c(400, 200, 0x0000);
        POINT at = cell;
        pfn(&c.bmp, &at, dir, 0);
        if (pAt) *pAt = at;
        return c.drawn(0x0000);
    };
    const PIXEL_SET box = Rect(cell.x, cell.y - 1, cell.x + 157, cell.y + 94);
    auto inside = [&](const PIXEL_SET& s)
    {
        for (const auto& p : s)
            if (!box.count(p)) return false;
        return true;
    };

    // Not navigating: the two-value box leaves the cell as the column left it.
    EXPECT_TRUE(draw(IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, VIBD_DOWN).empty());
    (void)H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
    for (NAV_INFOBOX_RENDERER* pfn :
         {IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, IBRF_vRenderTimeDateInfoBox,
          IBRF_vRenderTimeOnlyInfoBox, IBRF_vRenderSunriseSunsetInfoBox, IBRF_vRenderMoonPhaseInfoBox,
          IBRF_vRenderDistanceToGoOverTimeToGoInfoBox,
          IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox,
          IBRF_vRenderWayPointOverTimeToGoInfoBox})
    {
        const PIXEL_SET s = draw(pfn, VIBD_DOWN);
        // The box covers its cell (a glyph may darken a pixel) and nothing outside it.
        EXPECT_GE(s.size(), box.size() - 8);
        EXPECT_TRUE(inside(s));
    }
    // The values show as text: another value, another picture.
    (void)H_DATABASE_bUpdateValueFloat(FCID("IDTG"), 3000.0f, P_NORMAL);
    Canvas a(400, 200, 0), b(400, 200, 0);
    POINT at = cell;
    IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(&a.bmp, &at, VIBD_DOWN, 0);
    (void)H_DATABASE_bUpdateValueFloat(FCID("IDTG"), 1852.0f, P_NORMAL);
    IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(&b.bmp, &at, VIBD_DOWN, 0);
    EXPECT_NE(0, std::memcmp(a.mem.data(), b.mem.data(), a.mem.size() * sizeof(U32)));

    // At the column's left edge a longitude wider than the box starts at the edge and shows.
    {
        (void)H_DATABASE_bUpdateValueFloat(FCID("ILND"), -120.25f, P_NORMAL);
        Canvas c(158, 98, 0x0000);
        POINT p{0, 2};
        IBRF_vRenderPositionInfoBox(&c.bmp, &p, VIBD_DOWN, 0);
        size_t white = 0;
        for (const auto& q : c.drawn(0x0000))
            white += q.second < 2 + 47 && c.at(q.first, q.second) == 0xFFFF;
        EXPECT_GT(white, 20u);
        (void)H_DATABASE_bUpdateValueFloat(FCID("ILND"), -20.25f, P_NORMAL);
    }

    POINT after{};
    (void)draw(IBRF_vRenderWayPointOverTimeToGoInfoBox, VIBD_RIGHT, &after);
    EXPECT_EQ(cell.x + 158, after.x);
    EXPECT_EQ(cell.y, after.y);
    (void)draw(IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, VIBD_RIGHT, &after);
    EXPECT_EQ(cell.x, after.x);

    // Every renderer once, as a column of data boxes would stack them, for a person to look at.
    NAV_INFOBOX_RENDERER* const all[] = {IBRF_vRenderPositionInfoBox,
                                         IBRF_vRenderTimeDateInfoBox,
                                         IBRF_vRenderSunriseSunsetInfoBox,
                                         IBRF_vRenderMoonPhaseInfoBox,
                                         IBRF_vRenderTimeOnlyInfoBox,
                                         IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox,
                                         IBRF_vRenderTimeToGoOverSpeedInfoBox,
                                         IBRF_vRenderDistanceToGoOverTimeToGoInfoBox,
                                         IBRF_vRenderWayPointOverTimeToGoInfoBox,
                                         IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox,
                                         IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox,
                                         IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox,
                                         IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox,
                                         IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox};
    EXPECT_TRUE(Sheet(all, std::size(all), "data_boxes"));
}
// The sun and moon boxes compute the almanac for ILTD, ILND and the date of IDTM: nothing unless
// all three can be read, nothing for a day without sunrise; the times follow the place, the
// AM/PM suffix the clock format.
TEST_F(NavDataBoxes, SunAndMoonBoxesDrawTheAlmanac)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    gCOLOR_pcolColorTable[35] = 0xFFFF;
    gCOLOR_pcolColorTable[236] = 0x8410;
    ASTRO_vReset();
    const POINT cell{20, 30};
    auto draw = [&](NAV_INFOBOX_RENDERER* pfn)
    {
        auto c = std::make_unique<Canvas>(200, 130, 0x0000);
        POINT at = cell;
        pfn(&c->bmp, &at, VIBD_DOWN, 0);
        return c;
    };
    auto place = Place;
    auto same = [](const Canvas& a, const Canvas& b)
    { return std::memcmp(a.mem.data(), b.mem.data(), a.mem.size() * sizeof(U32)) == 0; };
    NAV_INFOBOX_RENDERER* const boxes[] = {IBRF_vRenderSunriseSunsetInfoBox, IBRF_vRenderMoonPhaseInfoBox};

    // Without a time (or a position) nothing is drawn.
    H_DATABASE_vDeleteEntry(FCID("IDTM"));
    place(51.5f, -0.13f);
    for (NAV_INFOBOX_RENDERER* pfn : boxes)
        EXPECT_TRUE(draw(pfn)->drawn(0x0000).empty());
    // 21 December 2024, 10:00 UTC; the 12-hour clock.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1734775200u, P_NORMAL, D_DATETIME, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    for (NAV_INFOBOX_RENDERER* pfn : boxes)
        EXPECT_FALSE(draw(pfn)->drawn(0x0000).empty());
    const auto london = draw(IBRF_vRenderSunriseSunsetInfoBox);
    const auto londonMoon = draw(IBRF_vRenderMoonPhaseInfoBox);
    place(10.5f, -20.25f);
    EXPECT_FALSE(same(*london, *draw(IBRF_vRenderSunriseSunsetInfoBox)));
    // The moon dates are the same for any place on one day.
    EXPECT_TRUE(same(*londonMoon, *draw(IBRF_vRenderMoonPhaseInfoBox)));
    // The moon dates are month first whatever the date format: the new moon of 30 December in the
    // top-left cell, centred, its text's lower left at y + 51.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    place(51.5f, -0.13f);
    EXPECT_TRUE(same(*londonMoon, *draw(IBRF_vRenderMoonPhaseInfoBox)));
    {
        const FONT_DEF* f = G_TRUETYPE_pFontBySize(16, TTF_STYLE_BOLD);
        Canvas want(200, 130, 0x0000);
        const BYTE* text = reinterpret_cast<const BYTE*>("12/30");
        POINT at{cell.x + (79 - (S32)G_STRING_u32GetWidth(f, text)) / 2, cell.y + 51};
        G_STRING_vPut(&want.bmp, 0xFFFF, &at, f, text);
        auto white = [&](const Canvas& c)
        {
            PIXEL_SET s;
            for (const auto& p : c.drawn(0x0000))
                if (p.first < cell.x + 78 && p.second >= cell.y + 46 && p.second <= cell.y + 66 &&
                    c.at(p.first, p.second) == 0xFFFF)
                    s.insert(p);
            return s;
        };
        EXPECT_FALSE(white(want).empty());
        EXPECT_EQ(white(want), white(*londonMoon));
    }
    // The 24-hour clock drops the suffix.
    place(51.5f, -0.13f);
    (void)H_DATABASE_bUpdateValueU32(FCID("SITF"), F_24HOUR, P_NORMAL);
    EXPECT_FALSE(same(*london, *draw(IBRF_vRenderSunriseSunsetInfoBox)));
    (void)H_DATABASE_bUpdateValueU32(FCID("SITF"), F_12HOUR, P_NORMAL);
    EXPECT_TRUE(same(*london, *draw(IBRF_vRenderSunriseSunsetInfoBox)));
    // Polar night: no sunrise, both boxes empty.
    place(80.0f, 0.0f);
    for (NAV_INFOBOX_RENDERER* pfn : boxes)
        EXPECT_TRUE(draw(pfn)->drawn(0x0000).empty());

    Canvas sheet(2 * 162, 98, 0x4A69);
    place(51.5f, -0.13f);
    POINT p{2, 2};
    IBRF_vRenderSunriseSunsetInfoBox(&sheet.bmp, &p, VIBD_DOWN, 0);
    p = {164, 2};
    IBRF_vRenderMoonPhaseInfoBox(&sheet.bmp, &p, VIBD_DOWN, 0);
    EXPECT_TRUE(G_PNG_bWriteBitmap((TestOutputDir() + "/sun_moon_boxes.png").c_str(), &sheet.bmp));
    ASTRO_vReset();
}

// The three-row boxes take the destination (IDWP) or the current route's last waypoint, its first seven
// characters and its icon, under NEXT or END; while not navigating "---" and the plain waypoint icon. The
// dual boxes then draw nothing at all.
TEST_F(NavDataBoxes, ThreeRowBoxesShowTheirWaypointAndDashesWhileNotNavigating)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    gCOLOR_pcolColorTable[35] = 0xFFFF;
    gCOLOR_pcolColorTable[236] = 0x8410;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDTG"), 1852.0f, P_NORMAL, D_DISTANCE, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ITTG"), 926, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    auto picture = [](const std::function<void(BITMAP*, POINT*)>& draw)
    {
        auto c = std::make_unique<Canvas>(158, 98, 0x0000);
        POINT at{0, 2};
        draw(&c->bmp, &at);
        return c->mem;
    };
    const struct
    {
        NAV_INFOBOX_RENDERER* pfn;
        DB_TEXT_TABLE label;
        bool bFinal;
        const char *top, *bottom;
    } boxes[] = {
        {IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, NAV_Box_Next, false, "ITTG", "IDTG"},
        {IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox, NAV_Box_Next, false, "IETA", "IDTG"},
        {IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox, NAV_Box_End, true, "ITTF", "IDTF"},
        {IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox, NAV_Box_End, true, "IETF", "IDTF"},
    };
    // Each box against the three-row layout drawn with the name and icon it should take.
    auto expect = [&](const char* next, U8 nextIcon, const char* end, U8 endIcon)
    {
        for (const auto& b : boxes)
        {
            char name[16];
            std::strcpy(name, b.bFinal ? end : next);
            const U8 icon = b.bFinal ? endIcon : nextIcon;
            char label[32];
            std::strcpy(label, b.label[0]);
            const auto want = picture(
                [&](BITMAP* bmp, POINT* at)
                {
                    IBRF_vRender3RowWaypointInfoBox955(bmp, at, 0, (BYTE*)label, (BYTE*)name, Id(b.top),
                                                       Id(b.bottom), icon);
                });
            EXPECT_TRUE(want == picture([&](BITMAP* bmp, POINT* at) { b.pfn(bmp, at, VIBD_DOWN, 0); }))
                << b.top << " " << name;
        }
    };
    expect("---", 0, "---", 0);
    for (NAV_INFOBOX_RENDERER* pfn :
         {IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, IBRF_vRenderTimeToGoOverSpeedInfoBox,
          IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox,
          IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox})
    {
        Canvas c(200, 130, 0x0000);
        POINT at{20, 30};
        pfn(&c.bmp, &at, VIBD_DOWN, 0);
        EXPECT_TRUE(c.drawn(0x0000).empty());
    }

    // The boat at 10 N 10 E goes to a harbour and then on to a buoy: the route ends at the buoy.
    auto mm = [](double lat, double lon)
    {
        POSITION p{lat, lon};
        POINT m{};
        (void)nv_DegrToMeter(&p, &m);
        return m;
    };
    const POINT boat = mm(10.0, 10.0);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), boat.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), boat.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    auto add = [&](double lat, const char* name, U8 icon)
    {
        WAYPOINT w{};
        w.u8StatusByte = NAV_SLOT_WAYPOINT;
        w.u8Icon = icon;
        w.pt = mm(lat, 10.0);
        std::strncpy(w.sName, name, sizeof w.sName);
        U16 n = 0xFFFF;
        OnNav([&] { n = T_NAV_nAddWaypoint(&w, FALSE); });
        return n;
    };
    const U16 harbour = add(10.02, "HARBOURS", 6), buoy = add(10.04, "BUOY", 3);
    ASSERT_NE(0xFFFF, harbour);
    ASSERT_NE(0xFFFF, buoy);
    OnNav([&] { T_NAV_vGoToWaypoint(harbour); });
    ASSERT_EQ(1u, StoreFetchU32(FCID("INIP")));
    expect("HARBOUR", 6, "HARBOUR", 6);
    OnNav([&] { T_NAV_vGoToWaypoint(buoy); });
    ASSERT_EQ(harbour, StoreFetchU32(FCID("IDWP")));
    expect("HARBOUR", 6, "BUOY", 3);
}

// In the 16-bit languages the texts already in the language's form (times, dates, positions,
// labels) are drawn whole, as the widened "---" is.
TEST_F(NavDataBoxes, SixteenBitLanguagesShowTheBoxTexts)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    gCOLOR_pcolColorTable[35] = 0xFFFF;
    gCOLOR_pcolColorTable[236] = 0x8410;
    ASTRO_vReset();
    Place(51.5f, -0.13f);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1734775200u, P_NORMAL, D_DATETIME, nullptr,
                                          DB_NEVER_EXPIRES);
    const struct
    {
        const char* id;
        U32 value;
    } settings[] = {{"SITF", F_12HOUR}, {"SIDF", 0}, {"SIPF", F_DD_MM_MMM}, {"SLNG", 22}};
    for (const auto& v : settings)
        (void)H_DATABASE_bUpdateEverythingU32(Id(v.id), v.value, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    U_WSTRING_vUpdateCurrentLanguage();
    ASSERT_TRUE(U_WSTRING_bIsUnicodeLanguage());
    // Text pixels of the box in rows dy0 .. dy1 right of x0.
    auto text = [](NAV_INFOBOX_RENDERER* pfn, S32 x0, S32 dy0, S32 dy1)
    {
        Canvas c(158, 98, 0x0000);
        POINT at{0, 2};
        pfn(&c.bmp, &at, VIBD_DOWN, 22);
        int n = 0;
        for (PIXEL y = (PIXEL)(2 + dy0); y <= 2 + dy1; ++y)
            for (PIXEL x = (PIXEL)x0; x < 158; ++x)
                n += (c.at(x, y) >> 5 & 0x3F) > 40; // light: text, not the grey box
        return n;
    };
    const struct
    {
        NAV_INFOBOX_RENDERER* pfn;
        S32 x0, dy0, dy1;
        const char* what;
    } rows[] = {
        {IBRF_vRenderTimeOnlyInfoBox, 0, 0, 60, "time"},
        {IBRF_vRenderTimeDateInfoBox, 0, 60, 93, "time with seconds"},
        {IBRF_vRenderTimeDateInfoBox, 0, 0, 40, "date"},
        {IBRF_vRenderPositionInfoBox, 0, 55, 93, "latitude"},
        {IBRF_vRenderSunriseSunsetInfoBox, 48, 54, 93, "sunrise"},
        {IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, 100, 50, 61, "NEXT"},
    };
    for (const auto& r : rows)
        EXPECT_GT(text(r.pfn, r.x0, r.dy0, r.dy1), 20) << r.what;
    EXPECT_GT(text(IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, 100, 36, 48), 5) << "---";
    NAV_INFOBOX_RENDERER* const sheet[] = {IBRF_vRenderPositionInfoBox,
                                           IBRF_vRenderTimeDateInfoBox,
                                           IBRF_vRenderSunriseSunsetInfoBox,
                                           IBRF_vRenderMoonPhaseInfoBox,
                                           IBRF_vRenderTimeOnlyInfoBox,
                                           IBRF_vRenderDistanceToGoOverTimeToGoInfoBox,
                                           IBRF_vRenderWayPointOverTimeToGoInfoBox,
                                           IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox};
    EXPECT_TRUE(Sheet(sheet, std::size(sheet), "data_boxes_language_22", 22));
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_NORMAL);
    U_WSTRING_vUpdateCurrentLanguage();
    ASTRO_vReset();
}

TEST_F(NavDataBoxes, AmPmSuffixFollowsTheClockFormat)
{
    struct tm t = {};
    char s[AMPM_BYTES];
    H_DATABASE_vDeleteEntry(FCID("SITF"));
    t.tm_hour = 9;
    std::memset(s, 'x', sizeof s);
    IBRF_vAddAmPm(s, &t);
    EXPECT_STREQ("", s); // no clock format: no suffix
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_24HOUR, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    IBRF_vAddAmPm(s, &t);
    EXPECT_STREQ("", s);
    (void)H_DATABASE_bUpdateValueU32(FCID("SITF"), F_12HOUR, P_NORMAL);
    const struct
    {
        int hour;
        const char* want;
    } cases[] = {{0, "AM"}, {11, "AM"}, {12, "PM"}, {23, "PM"}};
    for (const auto& c : cases)
    {
        t.tm_hour = c.hour;
        IBRF_vAddAmPm(s, &t);
        EXPECT_STREQ(c.want, s) << c.hour;
    }
}
} // namespace
