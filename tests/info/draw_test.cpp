// The drawing of the information layers into an 800 x 480 page: one data box, the column,
// the chart-instrument bars and the cursor bar. Pictures go to the test output.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "info/t_nav_infobox.h"
#include "info_env.h"
#include "lsvc/l_clock.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "system/h_database.h"
#include "system/model.h"
#include "graphics/texts.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace
{
constexpr COLOR WHITE = 0xFFFF;
constexpr COLOR CHART_SEA = 0xA69E; // a chart's light blue under the layers

COLOR Colour(U32 n)
{
    return gCOLOR_pcolColorTable[n];
}

const FONT_DEF* Font(U32 n)
{
    return G_TRUETYPE_pFontBySize(n, TTF_STYLE_BOLD);
}

// The highest row with a pixel of colour c in the columns x0 .. x1 (-1 for none).
int TopOf(const BITMAP* b, int x0, int x1, COLOR c, int y0 = 0, int y1 = 479)
{
    for (int y = y1; y >= y0; --y)
        for (int x = x0; x <= x1; ++x)
            if (InfoEnv_At(b, x, y) == c) return y;
    return -1;
}

// The runs of colour c along row y: their centres, left to right.
std::vector<double> Runs(const BITMAP* b, int y, COLOR c, int x0 = 0, int x1 = 799)
{
    std::vector<double> centres;
    for (int x = x0; x <= x1; ++x)
    {
        if (InfoEnv_At(b, x, y) != c) continue;
        int e = x;
        while (e + 1 <= x1 && InfoEnv_At(b, e + 1, y) == c)
            ++e;
        centres.push_back((x + e) / 2.0);
        x = e;
    }
    return centres;
}

// The middle column of the pixels matching within a band of rows (-1 for none).
template <class F> double MiddleOf(const BITMAP* b, int y0, int y1, int x0, int x1, F match)
{
    int lo = 9999, hi = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (match(InfoEnv_At(b, x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
    return hi < 0 ? -1 : (lo + hi) / 2.0;
}

// Deletes the items a test wrote beyond the fixture's.
void Forget(std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        H_DATABASE_vDeleteEntry(FOURCHARID(id[0], id[1], id[2], id[3]));
}

WINDOW_SPECIFICATION Window(LAYER_ID view)
{
    WINDOW_SPECIFICATION ws{};
    ws.currentLayer = view;
    ws.activeWindow = SPLIT_FULL_WINDOW;
    ws.drawWindowType = SPLIT_FULL_WINDOW;
    ws.drawWindow = {0, 479, 799, 0};
    return ws;
}

// The layer of the chart-instrument views drawn into an empty page.
BITMAP* Instrument(void)
{
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(CHART_INSTRUMENT_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(b, &ws);
    return b;
}

class InfoDrawing : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InfoEnv_ClearSlots();
        InfoEnv_U32(FCID("SFMT"), SMALL_TENTHS, D_UNKNOWN);
        InfoEnv_U32(FCID("SPAL"), 1, D_UNKNOWN);
        InfoEnv_Float(FCID("IVLT"), 12.3f, D_VOLTAGE);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("BVLT"), FCID("IVLT"), P_NORMAL, D_FCID, Voltage,
                                              DB_NEVER_EXPIRES);
        InfoEnv_U32(FCID("SUHD"), U_DEG_TRUE, D_UNITS);
        InfoEnv_U32(FCID("SUDS"), U_KM, D_UNITS);
    }
    void TearDown() override { H_DATABASE_vDeleteEntry(FCID("BMIS")); }
    // The view, the option and slot 2 holding the voltage (for the column).
    static void Column(LAYER_ID view, U32 option)
    {
        InfoEnv_U32(FCID("CVEW"), (U32)view, D_UNKNOWN);
        InfoEnv_U32(FCID("SDBO"), option, D_FCID);
        InfoEnv_U32(FCID("SIS2"), FCID("BVLT"), D_FCID);
    }
};

TEST_F(InfoDrawing, SmallTenthsDrawTheDigitsAfterThePointInTheTenthsFont)
{
    BITMAP* b = InfoEnv_Page();
    const S32 W =
        T_INFO_nDrawDigitsInfoBox(b, 158, 94, 0, 1, FCID("IVLT"), Font(62), Font(17), Font(32), DONT_FORCE,
                                  IBS_TAVIX_DARK_GRAY_BAR, INSTRUMENTATION_JUSTIFY_RIGHT, 0);
    InfoEnv_Save(b, "info_box_small_tenths");
    ASSERT_EQ(W, 158);
    const int w12 = (int)G_TRUETYPE_M_u32GetWidth("12", Font(62));
    const int vw = w12 + (int)G_FONTS_u32GetWidth(Font(32), '4') + 8;
    const int vx = W - vw - 2;
    // Below the title and the units (rows 70 and up).
    const int top12 = TopOf(b, vx, vx + w12 - 1, WHITE, 0, 68),
              topTenths = TopOf(b, vx + w12, W - 3, WHITE, 0, 68);
    EXPECT_GT(top12, 50) << "12 in the 62 font";
    EXPECT_GT(topTenths, 0) << ".3 is drawn";
    EXPECT_GT(top12 - topTenths, 10) << ".3 in the smaller 32 font";

    InfoEnv_U32(FCID("SFMT"), LARGE_TENTHS, D_UNKNOWN);
    b = InfoEnv_Page();
    (void)T_INFO_nDrawDigitsInfoBox(b, 158, 94, 0, 1, FCID("IVLT"), Font(62), Font(17), Font(32), DONT_FORCE,
                                    IBS_TAVIX_DARK_GRAY_BAR, INSTRUMENTATION_JUSTIFY_RIGHT, 0);
    const int w = (int)G_TRUETYPE_M_u32GetWidth("12.3", Font(62));
    EXPECT_LE(std::abs(TopOf(b, 158 - w - 2, 158 - w - 2 + w12 - 1, WHITE, 0, 68) -
                       TopOf(b, 158 - w - 2 + w12, 155, WHITE, 0, 68)),
              2)
        << "large tenths: all digits alike";
    EXPECT_EQ(T_INFO_nDrawDigitsInfoBox(b, 158, 94, 0, 1, FCID("XNON"), Font(62), Font(17), Font(32),
                                        DONT_FORCE, IBS_TAVIX_DARK_GRAY_BAR, INSTRUMENTATION_JUSTIFY_RIGHT,
                                        0),
              0)
        << "a missing item draws no box";
}

// The position box in the column keeps both lines inside its cell, in every position format:
// a longitude of three degree digits no longer runs into the column's edge.
TEST_F(InfoDrawing, ThePositionBoxKeepsItsLinesInsideTheColumn)
{
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_ON);
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("BPOS"),
                                                  reinterpret_cast<void*>(IBRF_vRenderPositionInfoBox),
                                                  P_NORMAL, D_POINTER, nullptr, DB_NEVER_EXPIRES);
    InfoEnv_U32(FCID("SIS4"), FCID("BPOS"), D_FCID);
    InfoEnv_Float(FCID("ILTD"), -47.6f, D_POSITION_LAT);
    InfoEnv_Float(FCID("ILND"), -122.3f, D_POSITION_LON);
    // Text is white; the box, its separators and the column's edge are greys at most 0x8410.
    auto bright = [](COLOR c) { return (c >> 11) > 16 && ((c >> 5) & 63) > 32 && (c & 31) > 16; };
    for (U32 format : {F_DD_DDDDD, F_DD_MM_MMM, F_DD_MM_SS})
    {
        InfoEnv_U32(FCID("SIPF"), format, D_UNKNOWN);
        BITMAP* b = InfoEnv_Page();
        WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
        T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
        if (format == F_DD_MM_MMM) InfoEnv_Save(b, "info_position_box");
        int inside = 0, edge = 0;
        for (int y = 97; y < 191; ++y)
            for (int x = 0; x < 200; ++x)
                if (bright(InfoEnv_At(b, x, y))) (x >= 3 && x <= 154 ? inside : edge) += 1;
        EXPECT_EQ(0, edge) << "format " << format;
        EXPECT_GT(inside, 200) << "format " << format;
    }
    H_DATABASE_vDeleteEntry(FCID("BPOS"));
}

// A slot's setting may name any item: a pointer item that holds data (here as the
// framebuffer's or the position's do) is no box renderer and is never called, the slot is a gap
// (the column's background, no box's edge). It was called as code (a fuzzed setting crashed the
// column).
TEST_F(InfoDrawing, ASlotNamingAPointerToDataIsAGap)
{
    static const U8 s_data[64] = {0x07, 0x80};
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_ON);
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("XDAT"), const_cast<U8*>(s_data), P_NORMAL, D_POINTER,
                                                  nullptr, DB_NEVER_EXPIRES);
    InfoEnv_U32(FCID("SIS4"), FCID("XDAT"), D_FCID);
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    EXPECT_EQ(InfoEnv_At(b, 80, 140), Colour(238)) << "slot 4: a gap";
    EXPECT_EQ(InfoEnv_At(b, 158, 140), Colour(238)) << "without a box's edge";
    H_DATABASE_vDeleteEntry(FCID("XDAT"));
}

TEST_F(InfoDrawing, ABarAboveRowZeroIsOneRowLowerAndTwoTaller)
{
    BITMAP* b = InfoEnv_Page();
    T_INFO_vDrawInfoBar(b, 10, 20, 5, 0, IBS_TAVIX_DARK_GRAY_BAR);
    EXPECT_EQ(InfoEnv_At(b, 5, 0), Colour(238));
    EXPECT_EQ(InfoEnv_At(b, 5, 19), Colour(238));
    EXPECT_EQ(InfoEnv_At(b, 5, 20), 0);
    T_INFO_vDrawInfoBar(b, 10, 20, 50, 1, IBS_TAVIX_DARK_GRAY_BAR);
    EXPECT_EQ(InfoEnv_At(b, 50, 0), Colour(238));
    EXPECT_EQ(InfoEnv_At(b, 50, 21), Colour(238));
    EXPECT_EQ(InfoEnv_At(b, 50, 22), 0);
    // A negative position counts from the right and the top.
    T_INFO_vDrawInfoBar(b, 10, 10, -10, -10, IBS_RED_BAR);
    EXPECT_EQ(InfoEnv_At(b, 795, 475), Colour(132));
    b = InfoEnv_Page();
    for (U32 style : {(U32)IBS_NONE, (U32)IBS_GRAY_ROUNDED_BORDER_SANS_BACKGROUND, 0u, 17u, 999u})
        T_INFO_vDrawInfoBar(b, 100, 100, 10, 10, (INFO_BOX_STYLE)style);
    EXPECT_EQ(TopOf(b, 0, 799, Colour(238)), -1);
    EXPECT_EQ(InfoEnv_At(b, 50, 50), 0) << "these styles draw nothing";
}

// Real time: the blink phase is the info task's. A value is drawn only while it is on.
TEST_F(InfoDrawing, AnInvalidValueShowsOnlyItsBarWhileTheBlinkIsOff)
{
    InfoEnv_RunSystemOnce();
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("XVLT"), 12.3f, P_NORMAL, D_VOLTAGE, nullptr, 1);
    L_CLOCK_vTestAdvance(2000); // past its time-out
    bool seen[2] = {false, false};
    for (int i = 0; i < 400 && !(seen[0] && seen[1]); ++i)
    {
        const BOOLEAN before = T_INFO_bBlinkState();
        BITMAP* b = InfoEnv_Page();
        (void)T_INFO_nDrawDigitsInfoBox(b, 158, 94, 0, 1, FCID("XVLT"), Font(62), Font(17), Font(32),
                                        DONT_FORCE, IBS_TAVIX_DARK_GRAY_BAR, INSTRUMENTATION_JUSTIFY_RIGHT,
                                        0);
        if (T_INFO_bBlinkState() != before) continue;
        EXPECT_EQ(InfoEnv_At(b, 20, 50), Colour(238)) << "the bar stays";
        const bool text = TopOf(b, 0, 157, WHITE, 0, 94) >= 0;
        EXPECT_EQ(text, before != FALSE);
        seen[before ? 1 : 0] = true;
        TestSleepMs(20);
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both phases drawn";
    L_CLOCK_vTestAdvance(-2000);
}

TEST_F(InfoDrawing, WithEverySlotOffTheColumnIsAbsent)
{
    InfoEnv_U32(FCID("CVEW"), CHART_VIEW_PRIORITY, D_UNKNOWN);
    InfoEnv_U32(FCID("SDBO"), DATA_BOXES_ON, D_FCID);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u);
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    EXPECT_EQ(TopOf(b, 0, 799, Colour(238)), -1);
    EXPECT_EQ(TopOf(b, 0, 799, WHITE), -1);
}

TEST_F(InfoDrawing, AnAliasOfAMissingValueLeavesAGapAndKeepsTheColumn)
{
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_ON);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BMIS"), FCID("IMIS"), P_NORMAL, D_FCID, Voltage,
                                          DB_NEVER_EXPIRES);
    InfoEnv_U32(FCID("SIS1"), FCID("BMIS"), D_FCID);
    InfoEnv_U32(FCID("SIS4"), FCID("BMIS"), D_FCID);
    EXPECT_EQ(T_INFO_u32XOrigin(), 160u);
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    InfoEnv_Save(b, "info_column_gap");
    EXPECT_EQ(InfoEnv_At(b, 80, 430), Colour(238)) << "slot 1: a gap, the column's background";
    EXPECT_EQ(InfoEnv_At(b, 159, 430), Colour(238)) << "without a box's edge";
    EXPECT_EQ(InfoEnv_At(b, 10, 300), Colour(238)) << "slot 2: the voltage";
    EXPECT_EQ(InfoEnv_At(b, 10, 383), Colour(239)) << "the edge of a box under a gap";
    EXPECT_EQ(InfoEnv_At(b, 10, 287), Colour(239)) << "and over one";
    EXPECT_EQ(InfoEnv_At(b, 158, 300), Colour(239));
    EXPECT_EQ(InfoEnv_At(b, 159, 300), Colour(239));
    EXPECT_EQ(InfoEnv_At(b, 200, 300), 0) << "nothing right of the column";
    EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(400, 470), 0) << "a gap is no box";
    EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(300, 350), 162);
    EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(100, 180), 0);
    InfoEnv_U32(FCID("SIS5"), FCID("BVLT"), D_FCID);
    EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(-2, 10), 162);
    EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(483, 490), 0) << "above every band";
}

TEST_F(InfoDrawing, TheDiagnosticViewsShowTheColumnWhateverTheOption)
{
    Column(DIAGNOSTIC_SELF_TEST, DATA_BOXES_OFF);
    EXPECT_EQ(T_INFO_u32XOrigin(), 160u);
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(DIAGNOSTIC_SELF_TEST);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    EXPECT_EQ(InfoEnv_At(b, 10, 300), Colour(238));
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_OFF);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u);
    b = InfoEnv_Page();
    ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    EXPECT_EQ(InfoEnv_At(b, 10, 300), 0);
    // Views without a column offset, and a setting outside the options.
    Column(STARTUP_CHART_DISCLAIMER, DATA_BOXES_ON);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u);
    Column(CHART_VIEW_PRIORITY, 7);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u) << "an unknown option counts as the overlay";
}

TEST_F(InfoDrawing, WithoutTheColumnHeadingZeroIsAtTheTapesCentre)
{
    Column(CHART_INSTRUMENT_VIEW_PRIORITY, DATA_BOXES_OFF);
    InfoEnv_Float(FCID("IHDG"), 0.0f, D_HEADING);
    BITMAP* b = Instrument();
    InfoEnv_Save(b, "info_instrument_heading0");
    auto white = [](COLOR c) { return c == WHITE; };
    EXPECT_NEAR(MiddleOf(b, 455, 475, 370, 430, white), 400.0, 2.0) << "000";
    EXPECT_NEAR(MiddleOf(b, 455, 475, 250, 310, white), 280.0, 2.0) << "330, 120 pixels to the left";
    EXPECT_NEAR(MiddleOf(b, 455, 475, 730, 790, white), 760.0, 2.0) << "090";
    EXPECT_GE(TopOf(b, 385, 415, WHITE, 429, 448), 429) << "the N";
    EXPECT_EQ(InfoEnv_At(b, 400, 420), Colour(132)) << "the heading mark";
    const std::vector<double> ticks = Runs(b, 403, WHITE);
    ASSERT_GE(ticks.size(), 30u);
    EXPECT_NEAR(ticks[1] - ticks[0], 20.0, 1.0) << "4 pixels a degree";
}

TEST_F(InfoDrawing, WithTheColumnADegreeIsNinePixels)
{
    Column(CHART_INSTRUMENT_VIEW_PRIORITY, DATA_BOXES_ON);
    InfoEnv_Float(FCID("IHDG"), 2.0f, D_HEADING);
    BITMAP* b = Instrument();
    InfoEnv_Save(b, "info_instrument_column");
    const std::vector<double> ticks = Runs(b, 403, WHITE, 161, 799);
    ASSERT_GE(ticks.size(), 10u);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 45.0, 1.0) << i;
    auto white = [](COLOR c) { return c == WHITE; };
    EXPECT_NEAR(MiddleOf(b, 455, 475, 440, 485, white), 480.0 - 18.0, 2.0)
        << "000, 2 degrees left of the centre";
    EXPECT_EQ(InfoEnv_At(b, 480, 420), Colour(132)) << "the heading mark at the area's centre";
}

TEST_F(InfoDrawing, TheCrossTrackBoatSitsBetweenTheOffCourseLimits)
{
    Column(CHART_INSTRUMENT_VIEW_PRIORITY, DATA_BOXES_OFF);
    InfoEnv_Float(FCID("IHDG"), 0.0f, D_HEADING);
    InfoEnv_U32(FCID("INIP"), 1, D_UNKNOWN);
    // The middle of the boat's base (rows 20 to 25, below the off-course labels), white or red.
    auto white = [](COLOR c) { return c == WHITE; };
    auto red = [](COLOR c) { return (c >> 11) >= 28 && ((c >> 5) & 63) < 16; };
    struct Case
    {
        F32 xte, limit;
        bool bRed;
        double middle;
    } cases[] = {
        {100.0f, 100.0f, false, 725.0},
        {0.0f, 100.0f, false, 400.0},
        {-50.0f, 100.0f, false, 237.5},
        {101.0f, 100.0f, true, 762.0},
        {-101.0f, 100.0f, true, 37.0},
        {0.0f, 0.0f, false, 400.0},
        {5.0f, 0.0f, true, 762.0},
        {-5.0f, 0.0f, true, 37.0},
        // A limit below 0 is not a distance: its default, 100 m (300 ft on domestic models).
        {50.0f, -3.0f, false,
         (double)std::lround(325.0 * 50.0 / (MODEL_bDomesticModel() ? 91.44 : 100.0)) + 399.5},
    };
    for (const Case& c : cases)
    {
        InfoEnv_Float(FCID("IXTE"), c.xte, D_DISTANCE);
        InfoEnv_Float(FCID("SNAO"), c.limit, D_DISTANCE);
        BITMAP* b = Instrument();
        const double m = c.bRed ? MiddleOf(b, 20, 25, 0, 799, red) : MiddleOf(b, 20, 25, 0, 799, white);
        EXPECT_NEAR(m, c.middle, 1.0) << "XTE " << c.xte << " limit " << c.limit;
        if (c.xte == 100.0f && c.limit == 100.0f) InfoEnv_Save(b, "info_instrument_xte");
    }
}

TEST_F(InfoDrawing, MagneticUnitsWithoutAVariationDrawNoBarContents)
{
    Column(CHART_INSTRUMENT_VIEW_PRIORITY, DATA_BOXES_OFF);
    InfoEnv_Float(FCID("IHDG"), 0.0f, D_HEADING);
    InfoEnv_U32(FCID("SUHD"), U_DEG_MAGNETIC, D_UNITS);
    BITMAP* b = Instrument();
    EXPECT_EQ(InfoEnv_At(b, 300, 450), Colour(238)) << "the tape's background";
    EXPECT_TRUE(Runs(b, 403, WHITE).empty()) << "no ticks";
    EXPECT_EQ(InfoEnv_At(b, 300, 40), 0) << "no cross-track bar";
}

TEST_F(InfoDrawing, InTheInstrumentViewsTheCursorBarLiesUnderTheTape)
{
    Column(CHART_INSTRUMENT_VIEW_PRIORITY, DATA_BOXES_ON);
    InfoEnv_Float(FCID("IHDG"), 0.0f, D_HEADING);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    InfoEnv_Float(FCID("ICBD"), 1500.0f, D_DISTANCE);
    InfoEnv_Float(FCID("ICBH"), 45.0f, D_HEADING);
    InfoEnv_Float(FCID("ICTD"), 45.5f, D_POSITION_LAT);
    InfoEnv_Float(FCID("ICND"), -122.5f, D_POSITION_LON);
    InfoEnv_U32(FCID("SIPF"), F_DD_MM_MMM, D_UNKNOWN);
    for (S32 hach : {0, 10})
    {
        (void)H_DATABASE_bUpdateEverythingS32(FCID("HACH"), hach, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        BITMAP* b = Instrument();
        if (hach == 0) InfoEnv_Save(b, "info_cursor_bar");
        const int top = 394 - hach, bottom = 337 - hach;
        EXPECT_EQ(InfoEnv_At(b, 780, top), Colour(238)) << hach;
        EXPECT_EQ(InfoEnv_At(b, 780, bottom), Colour(238)) << hach;
        EXPECT_EQ(InfoEnv_At(b, 780, bottom - 1), 0) << hach;
        EXPECT_EQ(InfoEnv_At(b, 159, top), Colour(239)) << "its left edge at 159";
        if (hach)
        {
            EXPECT_EQ(InfoEnv_At(b, 780, top + 1), 0) << "lowered by HACH";
        }
        EXPECT_GE(TopOf(b, 620, 790, WHITE, bottom, top), bottom) << "the bearing";
    }
}

// The column with boxes, a gap, the position box and the separators between them, and the
// waypoint bar beside it while navigating: every grey, edge and font of the picture counts.
TEST_F(InfoDrawing, TheColumnAndTheWaypointBarMatchTheirPicture)
{
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_ON);
    InfoEnv_U32(FCID("INIP"), 1, D_UNKNOWN);
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("BPOS"),
                                                  reinterpret_cast<void*>(IBRF_vRenderPositionInfoBox),
                                                  P_NORMAL, D_POINTER, nullptr, DB_NEVER_EXPIRES);
    InfoEnv_Float(FCID("ILTD"), 47.6f, D_POSITION_LAT);
    InfoEnv_Float(FCID("ILND"), -122.3f, D_POSITION_LON);
    InfoEnv_U32(FCID("SIPF"), F_DD_MM_MMM, D_UNKNOWN);
    // Navigating, the navigation slots are shown: two boxes, a gap, the position, a box.
    const char* slots[] = {"BVLT", "BVLT", nullptr, "BPOS", "BVLT"};
    for (int i = 0; i < 5; ++i)
    {
        const char* v = slots[i];
        InfoEnv_U32(FOURCHARID('S', 'C', '5', '0' + i), v ? FOURCHARID(v[0], v[1], v[2], v[3]) : 0, D_FCID);
    }
    // The destination: its icon and name in the bar.
    WAYPOINT* w = T_NAV_pGetWaypoint(5);
    const WAYPOINT before = *w;
    *w = {};
    w->u8StatusByte = NAV_SLOT_WAYPOINT;
    w->u8Icon = 3;
    std::strncpy(w->sName, "HARBOUR", sizeof w->sName - 1);
    InfoEnv_U32(FCID("IDWP"), 5, D_UNKNOWN);
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    *w = before;
    EXPECT_TRUE(GoldenMatches(b, "tests/info/ref", "column_and_waypoint_bar"));
    Forget({"BPOS", "ILTD", "ILND", "IDWP", "SC50", "SC51", "SC52", "SC53", "SC54"});
}

// The column drawn over the chart's sea, with a box withdrawn in each way: an empty slot, the
// time box without a valid time (the fix ended) and an alias of a value that is missing. Each
// of their cells keeps the column's background; the chart shows only right of the column.
TEST_F(InfoDrawing, TheColumnKeepsItsBackgroundWhereABoxIsWithdrawn)
{
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_ON);
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("BTMO"),
                                                  reinterpret_cast<void*>(IBRF_vRenderTimeOnlyInfoBox),
                                                  P_NORMAL, D_POINTER, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BMIS"), FCID("IMIS"), P_NORMAL, D_FCID, Voltage,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000u, P_NORMAL, D_TIME, nullptr, 1);
    L_CLOCK_vTestAdvance(2000); // the time is past its time-out
    const char* slots[] = {"BVLT", nullptr, "BTMO", "BMIS", "BVLT"};
    for (int i = 0; i < 5; ++i)
    {
        const char* v = slots[i];
        InfoEnv_U32(FOURCHARID('S', 'I', 'S', '1' + i), v ? FOURCHARID(v[0], v[1], v[2], v[3]) : 0, D_FCID);
    }
    BITMAP* b = InfoEnv_Page();
    const POINT origin = {0, 0};
    G_BOX_vDrawFilled(b, CHART_SEA, &origin, 800, 480);
    WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    L_CLOCK_vTestAdvance(-2000);
    EXPECT_TRUE(GoldenMatches(b, "tests/info/ref", "column_with_withdrawn_boxes"));
    for (int y : {340, 240, 140})
        EXPECT_EQ(InfoEnv_At(b, 80, y), Colour(238)) << "row " << y;
    EXPECT_EQ(InfoEnv_At(b, 300, 240), CHART_SEA) << "the chart right of the column";
    Forget({"BTMO", "IDTM"});
}

// The man-overboard banner beside the column: the point's position, the time since and the
// man-overboard icon.
TEST_F(InfoDrawing, TheManOverboardBannerMatchesItsPicture)
{
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_ON);
    InfoEnv_U32(FCID("INIP"), 1, D_UNKNOWN);
    InfoEnv_U32(FCID("SC54"), FCID("BVLT"), D_FCID); // the banner starts right of the column
    T_NAV_vInitiateMOB(7);
    ASSERT_TRUE(T_NAV_bIsMOBInProgress());
    InfoEnv_Float(FCID("MOBX"), 47.6f, D_POSITION_LAT);
    InfoEnv_Float(FCID("MOBY"), -122.3f, D_POSITION_LON);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("MOBT"), 754, P_NORMAL, D_LONG_TIME, nullptr,
                                          DB_NEVER_EXPIRES);
    InfoEnv_U32(FCID("SIPF"), F_DD_MM_MMM, D_UNKNOWN);
    BITMAP* b = InfoEnv_Page();
    WINDOW_SPECIFICATION ws = Window(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(b, &ws);
    T_NAV_vStopMOB();
    EXPECT_TRUE(GoldenMatches(b, "tests/info/ref", "man_overboard_banner"));
    Forget({"SC54", "MOBX", "MOBY", "MOBT", "ITWP"});
}

// The chart overlay's lines: the time, the distance to go, the heading and the speed, each
// through its alias. An alias item of another kind than an item name is no alias: its line is
// left out, as for a missing one.
TEST_F(InfoDrawing, TheChartOverlayMatchesItsPictureAndTakesOnlyItemNamesAsAliases)
{
    Column(CHART_VIEW_PRIORITY, DATA_BOXES_OVERLAY);
    InfoEnv_U32(FCID("INIP"), 1, D_UNKNOWN);
    InfoEnv_U32(FCID("IDTM"), 1700000000u, D_TIME);
    InfoEnv_U32(FCID("SITF"), 4, D_UNKNOWN); // 24 hours
    InfoEnv_Float(FCID("IDTG"), 3704.0f, D_DISTANCE);
    InfoEnv_Float(FCID("IHDG"), 123.0f, D_HEADING);
    InfoEnv_Float(FCID("ISOG"), 3.0f, D_SPEED);
    InfoEnv_U32(FCID("SUSP"), U_KNOTS, D_UNITS);
    InfoEnv_U32(FCID("BSOG"), FCID("ISOG"), D_FCID);
    auto draw = []
    {
        BITMAP* b = InfoEnv_Page();
        T_INFO_vDrawChartDataBoxOverlay_Chartplotter(b, CHART_VIEW_PRIORITY);
        return b;
    };
    auto pixels = [](const BITMAP* b)
    {
        const COLOR* p = reinterpret_cast<const COLOR*>(b->pBuffer);
        return std::vector<COLOR>(p, p + (size_t)b->__u32PixelWidthOfBuffer * 480);
    };
    InfoEnv_U32(FCID("BHDG"), FCID("IHDG"), D_FCID);
    const BITMAP* b = draw();
    EXPECT_TRUE(GoldenMatches(b, "tests/info/ref", "chart_overlay"));
    const std::vector<COLOR> withHeading = pixels(b);
    H_DATABASE_vDeleteEntry(FCID("BHDG"));
    const std::vector<COLOR> without = pixels(draw());
    EXPECT_NE(withHeading, without);
    InfoEnv_U32(FCID("BHDG"), FCID("IHDG"), D_UNKNOWN);
    EXPECT_EQ(without, pixels(draw())) << "a number that reads as an item name";
    // A magnetic heading: the true one less the variation.
    InfoEnv_U32(FCID("BHDG"), FCID("IHDG"), D_FCID);
    InfoEnv_U32(FCID("SUHD"), U_DEG_MAGNETIC, D_UNITS);
    InfoEnv_Float(FCID("IMGV"), 10.0f, D_HEADING);
    EXPECT_TRUE(GoldenMatches(draw(), "tests/info/ref", "chart_overlay_magnetic"));
    InfoEnv_U32(FCID("SUHD"), U_DEG_TRUE, D_UNITS);
    Forget({"IDTM", "SITF", "IDTG", "ISOG", "SUSP", "BSOG", "BHDG", "IMGV"});
}

// The sonar overlay's lines: the water temperature, the speed and the depth, each in its unit.
TEST_F(InfoDrawing, TheSonarOverlayMatchesItsPicture)
{
    Column(SONAR_VIEW_PRIORITY, DATA_BOXES_OVERLAY);
    InfoEnv_Float(FCID("ITMP"), 18.5f, D_TEMPERATURE);
    InfoEnv_Float(FCID("ISPD"), 2.5f, D_SPEED);
    InfoEnv_Float(FCID("IDEP"), 12.4f, D_DEPTH);
    InfoEnv_U32(FCID("BTMP"), FCID("ITMP"), D_FCID);
    InfoEnv_U32(FCID("BSPD"), FCID("ISPD"), D_FCID);
    InfoEnv_U32(FCID("BDEP"), FCID("IDEP"), D_FCID);
    InfoEnv_U32(FCID("SUDP"), U_METRES, D_UNITS);
    InfoEnv_U32(FCID("SUSP"), U_KNOTS, D_UNITS);
    BITMAP* b = InfoEnv_Page();
    T_INFO_vDrawSonarDataBoxOverlay(b, SONAR_VIEW_PRIORITY);
    EXPECT_TRUE(GoldenMatches(b, "tests/info/ref", "sonar_overlay"));
    Forget({"ITMP", "ISPD", "IDEP", "BTMP", "BSPD", "BDEP", "SUDP", "SUSP"});
}

// The overlay's text is white on dark and dark on light: the chart views with a second
// palette of their own take a fixed grey with a dark outline.
TEST_F(InfoDrawing, TheOverlayColourFollowsTheViewAndThePalette)
{
    // SSSC is the side-imaging colour scheme: its views are inverted unless it is 2.
    struct CASE
    {
        S32 view;
        U32 palette, sssc;
        COLOR text, outline;
    } cases[] = {
        {39, 1, 2, Colour(32), Colour(35)},  {39, 2, 2, 0x94B2, Colour(35)},
        {56, 3, 2, 0x94B2, Colour(35)},      {44, 2, 2, Colour(32), Colour(35)}, // no palette of its own
        {160, 1, 2, Colour(35), Colour(32)}, {54, 1, 1, Colour(35), Colour(32)},
        {54, 1, 2, Colour(32), Colour(35)},  {23, 1, 0, Colour(35), Colour(32)},
        {24, 1, 1, Colour(32), Colour(35)},
    };
    for (const CASE& c : cases)
    {
        InfoEnv_U32(FCID("SPAL"), c.palette, D_UNKNOWN);
        InfoEnv_U32(FCID("SSSC"), c.sssc, D_UNKNOWN);
        U32 outline = 0;
        EXPECT_EQ(c.text, (COLOR)T_INFO_u32GetDataBoxOverlayColor((LAYER_ID)c.view, &outline))
            << c.view << " palette " << c.palette;
        EXPECT_EQ(c.outline, (COLOR)outline) << c.view << " palette " << c.palette;
    }
    H_DATABASE_vDeleteEntry(FCID("SSSC"));
}

// The side-imaging views draw the overlay in place of the column unless SIRO asks for the
// column; a gap of the column keeps its background there as in a plain sonar view.
TEST_F(InfoDrawing, TheSideImagingViewsTakeTheOverlayUnlessSetToTheColumn)
{
    for (S32 view : {21, 23, 37, 38})
        for (BOOLEAN siro : {FALSE, TRUE})
        {
            Column((LAYER_ID)view, DATA_BOXES_ON);
            (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SIRO"), siro, P_NORMAL, D_UNKNOWN, nullptr,
                                                      DB_NEVER_EXPIRES);
            BITMAP* b = InfoEnv_Page();
            WINDOW_SPECIFICATION ws = Window((LAYER_ID)view);
            T_INFO_vDrawInfoLayer_Instrumentation_SonarView(b, &ws);
            const bool column = view == 21 || siro;
            EXPECT_EQ(InfoEnv_At(b, 10, 300), column ? Colour(238) : 0) << view << " SIRO " << (int)siro;
            EXPECT_EQ(InfoEnv_At(b, 80, 430), column ? Colour(238) : 0)
                << "slot 1, a gap: " << view << " SIRO " << (int)siro;
        }
    H_DATABASE_vDeleteEntry(FCID("SIRO"));
}
} // namespace
