// The chart overlay: range rings, boat, north arrow and label, proximity flags, tracks,
// routes, waypoints and AIS targets, each drawn into an 800 x 480 pane and read back.
#include "fixture.h"
#include "graphics/g_icons.h"
#include "graphics/g_png.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "system/language.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/u_nav.h"
#include "position/ais_nmea.h"
#include "support/golden_image.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr COLOR kBlack = 0x0000;

struct Box
{
    int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    int Width() const { return x1 < 0 ? 0 : x1 - x0 + 1; }
};
Box Extent(const Pane& p, COLOR colour)
{
    Box b;
    for (PIXEL y = 0; y < 480; ++y)
        for (PIXEL x = 0; x < 800; ++x)
            if (p.at(x, y) == colour)
                b.x0 = std::min(b.x0, (int)x), b.x1 = std::max(b.x1, (int)x), b.y0 = std::min(b.y0, (int)y),
                b.y1 = std::max(b.y1, (int)y);
    return b;
}
bool AnyNear(const Pane& p, PIXEL x, PIXEL y, COLOR colour, int r = 1)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (p.at(x + dx, y + dy) == colour) return true;
    return false;
}
} // namespace

TEST_F(NavDraw, TargetRingsAtScale17InNauticalMilesAndKilometres)
{
    const U16 target = AddWaypoint({0, 0}, "TGT");
    SetU32("ITWP", target);
    SetU32("SUDS", U_NAUT_MILES_M);
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(17);
    EXPECT_STREQ("1", row->sNumber);
    EXPECT_STREQ("2", row->sNumber2);
    EXPECT_STREQ("3", row->sNumber3);
    EXPECT_EQ(1852, row->nMeters);
    EXPECT_STREQ("nm", row->sUnits[0]);
    SetU32("SUDS", U_NAUT_MILES_FT);
    EXPECT_EQ(1852, T_NAV_pGetScaleBarLengths(17)->nMeters);
    SetU32("SUDS", U_NAUT_MILES_M);

    // The boat at the centre, moving, heading 30.
    SetFloat("ISOG", 3.0f);
    SetFloat("IHDG", 30.0f);
    SetU32("IPFI", 1);
    SetS32("ILAT", 0);
    SetS32("ILON", 0);
    Pane p(17);
    p.nvi.fBoatHeading = 30.0f;
    T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
    // 1852 m at the equator: 1842 Mercator metres, 57.6 pixels at scale 17.
    const int radii[3] = {57, 115, 172};
    for (int r : radii)
    {
        EXPECT_TRUE(AnyNear(p, 400, 240 + r, ChartPalette(23))) << r;
        EXPECT_TRUE(AnyNear(p, 400 - r, 240, ChartPalette(23))) << r;
        EXPECT_EQ(gCOLOR_pcolColorTable[238], p.at(402, 240 - r - 1)) << "label box below ring " << r;
    }
    EXPECT_GT(p.Count(kBlack), 50) << "the boat";
    EXPECT_TRUE(GoldenMatches(&p.c.bmp, "tests/navdraw/ref", "rings_scale17_nm"));

    SetU32("SUDS", U_KM);
    row = T_NAV_pGetScaleBarLengths(17);
    EXPECT_EQ(std::string("2 4 6"), std::string(row->sNumber) + " " + row->sNumber2 + " " + row->sNumber3);
    EXPECT_EQ(2000, row->nMeters);
    EXPECT_STREQ("km", row->sUnits[0]);
    Pane km(17);
    T_NAV_vDrawChartOverlay(&km.nvi, TRUE, FALSE);
    EXPECT_TRUE(AnyNear(km, 400, 240 + 62, ChartPalette(23)));
    EXPECT_FALSE(AnyNear(km, 400, 240 + 57, ChartPalette(23), 0));
}

// At a fine scale the circles' offsets are scaled up for precision: a target south-west of
// the centre (negative offsets) gets its rings like any other.
TEST_F(NavDraw, TargetRingsSouthWestOfTheCentreAtAFineScale)
{
    const U16 target = AddWaypoint({-40, -30}, "TGT");
    SetU32("ITWP", target);
    SetU32("SUDS", U_NAUT_MILES_M);
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat
    Pane p(12);
    T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
    EXPECT_GT(p.Count(ChartPalette(23)), 100);
}

TEST_F(NavDraw, BoatSymbolBySpeedScaleAndFix)
{
    SetU32("IPFI", 1);
    SetS32("ILAT", 0);
    SetS32("ILON", 0);
    SetFloat("IHDG", 0.0f);
    SetFloat("ISOG", 2.0f);
    struct
    {
        S32 scale;
        const ICON* icon;
    } cases[] = {
        {22, &boat_icon_0_small}, {21, &boat_icon_0_medium}, {14, &boat_icon_0_medium}, {13, &boat_icon_0}};
    for (const auto& c : cases)
    {
        Pane p(c.scale);
        T_NAV_vRenderBoat(&p.nvi);
        EXPECT_NEAR(c.icon->nWidth - 6, Extent(p, kBlack).Width(), 2) << c.scale; // the arrow's margins
    }
    // Slower than 0.25 m/s without a compass: the stationary symbol, unturned, no projection.
    SetFloat("ISOG", 0.2f);
    SetU32("SCCP", 1);
    Pane slow(17);
    slow.nvi.fBoatHeading = 90;
    T_NAV_vRenderBoat(&slow.nvi);
    EXPECT_EQ(0, slow.Count(gCOLOR_pcolColorTable[39]));
    Pane ref(17);
    const POINT ll = {400 - boat_icon_stationary.nWidth / 2 - 1, 240 - boat_icon_stationary.nHeight / 2};
    G_ICON_vPut(&ref.c.bmp, &boat_icon_stationary, &ll);
    EXPECT_EQ(ref.c.drawn(kBackground), slow.c.drawn(kBackground));
    // With the standard projection at speed: 175 pixels of colour entry 39 towards the heading.
    SetFloat("ISOG", 2.0f);
    Pane fast(17);
    T_NAV_vRenderBoat(&fast.nvi);
    EXPECT_TRUE(AnyNear(fast, 400, 240 + 175, gCOLOR_pcolColorTable[39], 3));
    // No fix: the no-fix symbol.
    SetU32("IPFI", 0);
    Pane nofix(17);
    T_NAV_vRenderBoat(&nofix.nvi);
    EXPECT_GT(nofix.Drawn(), 100);
    EXPECT_EQ(0, nofix.Count(kBlack)) << "the grey no-fix symbol, not the black boat";
    // Shop demonstration: no boat.
    SetU32("CCST", STATE_POINT_OF_SALE);
    SetU32("IPCG", 1);
    Pane pos(17);
    T_NAV_vRenderBoat(&pos.nvi);
    EXPECT_EQ(0, pos.Drawn());
}

TEST_F(NavDraw, NorthArrowAndOrientationLabel)
{
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat in these panes
    SetU32("IPCG", 1);
    SetBool("SNUP", true);
    SetU32("SCOR", 0);
    SetS32("CVEW", CHART_PLUS_CHART_VIEW_PRIORITY);
    Pane left(17), right(17);
    T_NAV_vDrawChartOverlay(&left.nvi, TRUE, TRUE);
    T_NAV_vDrawChartOverlay(&right.nvi, TRUE, FALSE);
    EXPECT_EQ(0, left.Drawn()) << "no arrow or label in the left pane of chart plus chart";
    EXPECT_GT(right.Drawn(), 100);

    // Heading up without a valid compass heading reads "COG".
    SetS32("CVEW", CHART_VIEW_PRIORITY);
    SetU32("SCOR", 1);
    Pane cog(17);
    T_NAV_vDrawChartOverlay(&cog.nvi, TRUE, FALSE);
    Pane ref(17);
    T_NAV_vRenderNupArrow(&ref.nvi);
    const POINT at = {800 - 10 - NupBox.nWidth - NupArrow.nWidth / 2 + 6, NupBox.nHeight / 2 + 19};
    POINT a = at;
    G_STRING_vPut(&ref.c.bmp, 0xFFFF, &a, myriad_pro_bold_size14_font_def_ptr, (const BYTE*)"COG");
    EXPECT_EQ(ref.c.drawn(kBackground), cog.c.drawn(kBackground));
}

TEST_F(NavDraw, ProximityDistanceTexts)
{
    struct
    {
        UNIT_TYPE units;
        float metres;
        const char* text;
    } cases[] = {
        {U_STAT_MILES, 200, "656ft"},     {U_STAT_MILES, 400, "0.25sm"},
        {U_KM, 1500, "1.50km"},           {U_KM, 999, "999m"},
        {U_NAUT_MILES_M, 1500, "0.81nm"}, {U_NAUT_MILES_FT, 300, "984ft"},
        {U_NAUT_MILES_FT, 305, "0.16nm"}, {U_NAUT_MILES, 300, "0.16nm"},
        {U_NAUT_MILES, 1852, "1.00nm"},
    };
    for (const auto& c : cases)
    {
        char s[32];
        T_NAV_vFormatProximityDistance(c.metres, c.units, s, sizeof s);
        EXPECT_STREQ(c.text, s) << c.units << " " << c.metres;
    }
}

TEST_F(NavDraw, TwelveCandidatesGiveTenFlags)
{
    SetBool("SNWP", true);
    SetU32("SUDS", U_KM);
    SetU32("SNWD", 0);
    // Two columns of six, farther from the boat (the centre) going up; scale 12: 0.2 px/m.
    Pane p(12);
    const S32 mmPerPixel = (1 << 20) / p.nvi.nPixelsPerMMM; // 1 pixel = 1 Mercator metre here x 1
    std::vector<POINT> px;
    for (int i = 0; i < 12; ++i)
    {
        const POINT pix = {i < 6 ? 150 : 450, (i < 6 ? 75 : 90) + (i % 6) * 60}; // no two equally far
        px.push_back(pix);
        AddWaypoint({(pix.x - 400) * mmPerPixel, (pix.y - 240) * mmPerPixel}, "W");
    }
    T_NAV_vDrawChartOverlay(&p.nvi, FALSE, FALSE);
    // A flag's pole is the black left edge of PBox_R, rising from its waypoint.
    std::vector<std::pair<double, int>> byDistance;
    for (int i = 0; i < 12; ++i)
        byDistance.push_back({std::hypot(px[i].x - 400.0, px[i].y - 240.0), i});
    std::sort(byDistance.begin(), byDistance.end());
    int flags = 0;
    for (int k = 0; k < 12; ++k)
    {
        const POINT q = px[byDistance[k].second];
        const bool pole = p.at(q.x, q.y + 12) == kBlack;
        flags += pole;
        EXPECT_EQ(k < 10, pole) << "rank " << k;
    }
    EXPECT_EQ(10, flags);
}

// A new mark on the light day chart (white, colour entry 100): the waypoint's icon shows
// beside its name, drawn as a waypoint and as the cursor waypoint beside its name box.
TEST_F(NavDraw, AMarksIconShowsOnTheLightChart)
{
    const U16 a = AddWaypoint({2000, 2000}, "WP001");
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat in these panes
    SetU32("ICWP", a);
    Pane p(17);
    std::fill(p.c.mem.begin(), p.c.mem.end(), 0xFFFFFFFFu);
    T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
    (void)G_PNG_bWriteBitmap((TestOutputDir() + "/mark_on_day_chart.png").c_str(), &p.c.bmp);
    // The icon's place: centred on the waypoint, left of its name and name box.
    const WAYPOINT* pW = T_NAV_pGetWaypoint(a);
    const ICON* pIcon = g_NAV_Icons_Large[pW->u8Icon];
    const Box box = Extent(p, gCOLOR_pcolColorTable[238]);
    ASSERT_GT(box.Width(), 20) << "the name box";
    int drawn = 0;
    for (PIXEL y = box.y0; y <= box.y1; ++y)
        for (PIXEL x = box.x0 - pIcon->nWidth; x < box.x0; ++x)
            drawn += p.at(x, y) != 0xFFFF;
    EXPECT_GT(drawn, 20) << "no icon beside the name box";
}

TEST_F(NavDraw, WaypointNamesDeclutterAndCastingRings)
{
    // A 12-character name shows its first 10 characters; the record keeps all 12.
    const U16 a = AddWaypoint({0, 0}, "ABCDEFGHIJKL");
    WAYPOINT* pW = T_NAV_pGetWaypoint(a);
    Pane twelve(17), ten(17);
    T_NAV_vRenderWaypoint(a, pW, &twelve.nvi, 0, FALSE);
    WAYPOINT w10 = *pW;
    std::memset(w10.sName, 0, sizeof w10.sName);
    std::memcpy(w10.sName, "ABCDEFGHIJ", 10);
    T_NAV_vRenderWaypoint(a, &w10, &ten.nvi, 0, FALSE);
    EXPECT_EQ(ten.c.drawn(kBackground), twelve.c.drawn(kBackground));
    EXPECT_EQ(0, std::memcmp(T_NAV_pGetWaypoint(a)->sName, "ABCDEFGHIJKL", 12));

    // Hidden by declutter: the declutter icon only; icon 30 keeps its own icon.
    SetU32("SNWD", 1);
    SetFloat("SNCR", 20.0f);
    Pane hidden(12);
    T_NAV_vRenderWaypoint(a, pW, &hidden.nvi, -1, FALSE);
    Pane ref(12);
    const POINT ll = {401 - Waypoint_dctr_icon.nWidth / 2, 240 - Waypoint_dctr_icon.nHeight / 2};
    G_ICON_vPut(&ref.c.bmp, &Waypoint_dctr_icon, &ll);
    EXPECT_EQ(ref.c.drawn(kBackground), hidden.c.drawn(kBackground));
    // A room too small for the name: leading characters and "..."; too small even for that: none.
    Pane shortened(12), none(12), whole(12);
    T_NAV_vRenderWaypoint(a, pW, &shortened.nvi, 60, FALSE); // 60 pixels
    T_NAV_vRenderWaypoint(a, pW, &none.nvi, 10, FALSE);      // 10 pixels
    T_NAV_vRenderWaypoint(a, pW, &whole.nvi, 0, FALSE);
    EXPECT_LT(Extent(shortened, 0xFFFF).x1, Extent(whole, 0xFFFF).x1);
    EXPECT_GT(Extent(shortened, 0xFFFF).x1, 420);
    EXPECT_LT(Extent(none, 0xFFFF).x1, 410) << "only the icon (and ring)";

    // Casting rings: colour entry 37 at scale 12, none at 13 or with a radius of 0 m.
    SetU32("SNWD", 0);
    const COLOR ring = gCOLOR_pcolColorTable[37];
    Pane s12(12), s13(13);
    T_NAV_vRenderWaypoint(a, pW, &s12.nvi, 0, FALSE);
    T_NAV_vRenderWaypoint(a, pW, &s13.nvi, 0, FALSE);
    EXPECT_GT(s12.Count(ring), 20);
    EXPECT_EQ(0, s13.Count(ring));
    SetFloat("SNCR", 0.0f);
    Pane zero(12);
    T_NAV_vRenderWaypoint(a, pW, &zero.nvi, 0, FALSE);
    EXPECT_EQ(0, zero.Count(ring));
}

TEST_F(NavDraw, TrackColoursSwapOnTheirBackgroundAndMarksAreSpaced)
{
    static TRACK track;
    std::memset(&track, 0, sizeof track);
    for (int i = 0; i <= 20; ++i)
        U_NAV_vAddTrackPoint(&track, POINT{-20000 + i * 2000, 1000}, 0, FALSE);
    struct
    {
        U32 palette, colour, drawn;
    } cases[] = {{1, 15, 0}, {3, 0, 15}, {2, 12, 15}, {2, 15, 15}, {3, 7, 7}};
    for (const auto& c : cases)
    {
        SetU32("SPAL", c.palette);
        Pane p(17);
        T_NAV_vRenderTrack(&track, &p.nvi, FALSE, 2, c.colour);
        EXPECT_GT(p.Count(ChartPalette(c.drawn)), 100) << c.palette << " " << c.colour;
    }
    // Marks: points 2 pixels apart get a mark every other point at most (closer than 4 skipped).
    SetU32("SPAL", 0);
    static TRACK dense;
    std::memset(&dense, 0, sizeof dense);
    for (int i = 0; i <= 40; ++i)
        U_NAV_vAddTrackPoint(&dense, POINT{i * 64, 0}, 0, FALSE); // 2 pixels at scale 17
    Pane marks(17);
    T_NAV_vRenderTrack(&dense, &marks.nvi, FALSE, 0, 7);
    // Saved-track marks have a centre pixel of chart palette 15.
    EXPECT_EQ(21, marks.Count(ChartPalette(15)));
}

TEST_F(NavDraw, SegmentsPassingOutsideACornerDrawNothing)
{
    Pane p(17);
    const S32 L = 838860800 / p.nvi.nPixelsPerMMM;
    POINT pts[2] = {{-L * 3 / 2, L * 8 / 10}, {-L * 8 / 10, L * 3 / 2}};
    (void)gr_SetColor(&p.nvi.GrContext, 5);
    T_NAV_vRenderPolyLineMM(pts, 2, &p.nvi);
    EXPECT_EQ(0, p.Drawn());
    POINT across[2] = {{-2 * L, 0}, {2 * L, 0}};
    T_NAV_vRenderPolyLineMM(across, 2, &p.nvi);
    EXPECT_GT(p.Count(ChartPalette(5)), 700);
}

TEST_F(NavDraw, AisTargetsByAgeAlarmAndValidity)
{
    auto* pool = T_NMEA_pAisPool();
    auto target = [](ULONG mmsi, double lat, double lon)
    {
        ais_DeviceInfo d = {};
        d.aisInfo.validTarget = TRUE;
        d.aisInfo.MMSI = mmsi;
        d.aisInfo.Latitude = lat;
        d.aisInfo.Longitude = lon;
        d.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
        d.aisInfo.ShipType = 70; // cargo
        d.ReceiveLastTime = 10000;
        return d;
    };
    auto draw = [&](std::initializer_list<ais_DeviceInfo> ts, S32 scale = 17)
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        pool->NumOfTargets = 0;
        for (const auto& t : ts)
            pool->TargetStruct[pool->NumOfTargets++] = t;
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
        auto p = std::make_unique<Pane>(scale);
        T_NAV_vDrawChartOverlay(&p->nvi, FALSE, FALSE);
        return p;
    };
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat in these panes
    SetU32("IPCG", 1);
    SetU32("IDTM", 10000 + 60);
    EXPECT_EQ(0, draw({target(1, 0, 0)})->Drawn()) << "SAIS unset";
    SetBool("SAIS", false);
    EXPECT_EQ(0, draw({target(1, 0, 0)})->Drawn());
    SetBool("SAIS", true);
    const COLOR cargo = 0x4508, grey = 0x8410, red = 0xF800, circle = 0x07FF;
    {
        auto p = draw({target(1, 0, 0)});
        EXPECT_GT(p->Count(cargo), 20);
        EXPECT_EQ(0, p->Count(grey));
    }
    SetU32("IDTM", 10000 + 660); // 11 minutes
    {
        auto p = draw({target(1, 0, 0)});
        EXPECT_GT(p->Count(grey), 20);
        EXPECT_EQ(0, p->Count(cargo));
    }
    ais_DeviceInfo alarmed = target(2, 0, 0);
    alarmed.bAisAlarmActive = TRUE;
    {
        auto p = draw({alarmed});
        EXPECT_GT(p->Count(red), 20) << "red whatever its age";
    }
    // No position: not drawn at a stale or zero place.
    ais_DeviceInfo lost = target(3, 0, 0);
    lost.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = FALSE;
    SetU32("IDTM", 10000);
    EXPECT_EQ(0, draw({lost})->Drawn());
    // A course with STCL 0, or without a known speed, puts the circle on the target.
    ais_DeviceInfo moving = target(4, 0, 0);
    moving.aisInfo.validityFlag[COG_FLAG_INDEX] = TRUE;
    moving.aisInfo.Cog = 90;
    moving.aisInfo.Sog = 10;
    moving.aisInfo.validityFlag[SOG_FLAG_INDEX] = TRUE;
    SetU32("STCL", 0);
    const COLOR ring = ChartPalette(0);
    {
        auto p = draw({moving});
        EXPECT_TRUE(AnyNear(*p, 400, 240, circle, 4));
        EXPECT_LT(p->Count(ring), 5);
    }
    SetU32("STCL", 600); // 10 kn for 10 min: 3086 m, 96 pixels east
    {
        auto p = draw({moving});
        EXPECT_GT(p->Count(ring), 60) << "the course line";
        EXPECT_TRUE(AnyNear(*p, 400 + 96, 240, circle, 4)) << "the circle at the vector's end";
        EXPECT_FALSE(AnyNear(*p, 400, 240, circle, 4));
    }
    ais_DeviceInfo unknownSpeed = moving;
    unknownSpeed.aisInfo.validityFlag[SOG_FLAG_INDEX] = FALSE;
    EXPECT_LT(draw({unknownSpeed})->Count(ring), 10);
    // Labels up to scale 17; the MMSI without a call sign.
    SetBool("SLBL", true);
    const int at17 = draw({target(123456789, 0, 0)}, 17)->Count(gCOLOR_pcolColorTable[101]);
    const int at18 = draw({target(123456789, 0, 0)}, 18)->Count(gCOLOR_pcolColorTable[101]);
    EXPECT_GT(at17, 30);
    EXPECT_EQ(0, at18);
}

// A call sign is stored with the '@' that pads it to seven characters; its label shows it
// without them, and a call sign of padding alone gives the MMSI.
TEST_F(NavDraw, AisLabelsDropTheCallSignsPadding)
{
    auto* pool = T_NMEA_pAisPool();
    auto draw = [&](const char* callSign)
    {
        ais_DeviceInfo d = {};
        d.aisInfo.validTarget = TRUE;
        d.aisInfo.MMSI = 235001001;
        d.aisInfo.Latitude = 0.01; // above the boat's place at the centre
        d.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
        d.aisInfo.ShipType = 70;
        d.ReceiveLastTime = 10000;
        std::strncpy((char*)d.aisInfo.CallSign, callSign, sizeof d.aisInfo.CallSign - 1);
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        pool->NumOfTargets = 1;
        pool->TargetStruct[0] = d;
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
        auto p = std::make_unique<Pane>(17);
        T_NAV_vDrawChartOverlay(&p->nvi, FALSE, FALSE);
        return p;
    };
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat in these panes
    SetU32("IDTM", 10000 + 60);
    SetBool("SAIS", true);
    SetBool("SLBL", true);
    const auto padded = draw("MXNS4@@"), plain = draw("MXNS4"), padding = draw("@@@@@@@"), none = draw("");
    (void)G_PNG_bWriteBitmap((TestOutputDir() + "/ais_label_call_sign.png").c_str(), &padded->c.bmp);
    EXPECT_GT(plain->Count(gCOLOR_pcolColorTable[101]), 30);
    EXPECT_TRUE(padded->c.mem == plain->c.mem) << "the label shows the padding";
    EXPECT_TRUE(padding->c.mem == none->c.mem) << "padding alone is not a call sign";
    EXPECT_FALSE(plain->c.mem == none->c.mem);
}

TEST_F(NavDraw, CourseTicksOfABoatOffTheScreen)
{
    SetU32("IPFI", 1);
    SetS32("ILAT", 0);
    SetS32("ILON", 0);
    SetFloat("IHDG", 0.0f);
    SetFloat("ISOG", 3.0f);
    SetU32("SCCP", 3);
    SetU32("SUDS", U_NAUT_MILES);
    const COLOR tick = gCOLOR_pcolColorTable[39];
    // The boat 500 pixels left of the centre at scale 16 (16 Mercator metres a pixel): the
    // ticked line is drawn only when it heads into the screen.
    for (float heading : {90.0f, 270.0f})
    {
        Pane p(16);
        p.nvi.ptBoatMM = {-500 * 16, 0};
        p.nvi.fBoatHeading = heading;
        T_NAV_vRenderBoat(&p.nvi);
        if (heading == 90.0f)
            EXPECT_GT(p.Count(tick), 100);
        else
            EXPECT_EQ(0, p.Count(tick));
    }
    // On the screen: the header ticks read "min" and the unit.
    Pane on(16);
    on.nvi.fBoatHeading = 90;
    T_NAV_vRenderBoat(&on.nvi);
    EXPECT_GT(on.Count(tick), 100);
    EXPECT_TRUE(GoldenMatches(&on.c.bmp, "tests/navdraw/ref", "cog_sog_ticks"));
}

TEST_F(NavDraw, SettingsOutOfRangeDrawWithoutFaults)
{
    // Settings from a damaged file: huge and not-a-number distances and angles.
    const U16 a = AddWaypoint({0, 0}, "A"), b = AddWaypoint({3000, 3000}, "B");
    ROUTE* cur = T_NAV_pGetCurrentRoute();
    cur->anWaypoint[0] = a;
    cur->anWaypoint[1] = b;
    U_NAV_TWR_vSetRouteCount(cur, 2);
    SetU32("INIP", 1);
    SetU32("ITWP", b);
    SetS32("IDLT", 0);
    SetS32("IDLN", 0);
    SetU32("SCCP", 3);
    SetU32("IPCD", 1);
    SetU32("SNHL", 1);
    for (F32 bad : {1.0e30f, -1.0e30f, std::nanf("")})
    {
        for (FOURCHARID id : {FCID("SNAO"), FCID("SNAA"), FCID("CNDA"), FCID("SNCR"), FCID("ITRK"),
                              FCID("IHDC"), FCID("ISOG"), FCID("IMGV"), FCID("SNGA"), FCID("ICHD")})
            (void)H_DATABASE_bUpdateValueFloat(id, bad, 2);
        Pane p(12);
        p.nvi.fBoatHeading = bad;
        p.nvi.fHeading = bad;
        T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
        T_NAV_vDrawHighwayOverlay(&p.nvi);
        T_NAV_vDrawHighwayCompass(&p.nvi);
    }
}

TEST_F(NavDraw, WideLanguageNamesAreCutToFiveCharacters)
{
    auto language = [](U32 lang)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), lang, 2);
        U_WSTRING_vUpdateCurrentLanguage();
    };
    language(LANGUAGE_ENGLISH_UNICODE);
    // Six UTF-16 characters fill the 12-byte name without an end mark.
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    const char six[12] = {0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F'};
    std::memcpy(w.sName, six, sizeof six);
    WAYPOINT five = w;
    std::memset(five.sName + 10, 0, 2);
    Pane a(17), b(17), cut(17);
    T_NAV_vRenderWaypoint(0, &w, &a.nvi, 0, FALSE);
    T_NAV_vRenderWaypoint(0, &five, &b.nvi, 0, FALSE);
    EXPECT_EQ(b.c.drawn(kBackground), a.c.drawn(kBackground));
    EXPECT_GT(Extent(a, 0xFFFF).x1, 430) << "the name is drawn";
    // Shortened to a small room: leading characters and the wide ellipsis.
    SetU32("SNWD", 1);
    T_NAV_vRenderWaypoint(0, &w, &cut.nvi, 1600, FALSE); // 50 pixels at scale 17
    EXPECT_LT(Extent(cut, 0xFFFF).x1, Extent(a, 0xFFFF).x1);
    language(LANGUAGE_ENGLISH);
}

TEST_F(NavDraw, FlagsNeedNoMemoryFromThePartitions)
{
    SetBool("SNWP", true);
    SetU32("SUDS", U_KM);
    for (int i = 0; i < 12; ++i)
        AddWaypoint({-300 + (i % 2) * 300, -200 + (i / 2) * 70}, "W");
    // The partitions hold no block of 48 000 bytes while the pane is drawn.
    std::vector<void*> held;
    while (void* p = H_MEMORY_pvMallocNoWait(48000))
        held.push_back(p);
    Pane p(12);
    T_NAV_vDrawChartOverlay(&p.nvi, FALSE, FALSE);
    for (void* q : held)
        H_MEMORY_vFree(q);
    int poles = 0;
    for (int i = 0; i < 12; ++i)
        poles += p.at(400 - 300 + (i % 2) * 300, 240 - 200 + (i / 2) * 70 + 12) == kBlack;
    EXPECT_EQ(10, poles);
}
