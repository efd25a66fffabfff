// GPS diagnostic view: the satellite list and its two signal summaries from the channel items
// the parser publishes, the label limits and placement of the sky chart, and the whole view
// drawn into a page (written as a PNG beside the test output).
#include "graphics/g_buffers.h"
#include "graphics/color.h"
#include "graphics/g_pixel.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_clock.h"
#include "nav/u_nav.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "support/golden_image.h"
#include "support/nmea_bench.h"
#include "system/h_database.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
class NmeaEnv : public ::testing::Environment
{
  public:
    void SetUp() override { NmeaBench_SetUp(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NmeaEnv);

struct SAT
{
    int num, el, az, snr;
    bool used;
};

U32 Pack(const SAT& s)
{
    return (U32)s.num | ((U32)s.el << 8) | ((U32)s.az << 15) | ((U32)s.snr << 24) |
           (s.used ? 0x80000000u : 0u);
}

// Channels 1 .. of GPS then GLONASS; every other channel item removed.
void Seed(const std::vector<SAT>& gps, const std::vector<SAT>& glonass = {})
{
    for (int g = 0; g < 2; ++g)
    {
        const std::vector<SAT>& v = g ? glonass : gps;
        for (int ch = 1; ch <= 20; ++ch)
        {
            const FOURCHARID id = T_NMEA_fcidSatellite(ch, g != 0);
            if ((size_t)ch <= v.size())
                (void)H_DATABASE_bUpdateEverythingU32(id, Pack(v[ch - 1]), P_NORMAL, D_SAT_DATA, nullptr, 4);
            else
                H_DATABASE_vDeleteEntry(id);
        }
    }
}

struct Summary
{
    U32 n, top4, avg;
};
Summary Collect(SAT_INFO* out = nullptr)
{
    SAT_INFO s[20];
    Summary r{};
    r.n = T_NMEA_u32CollectSatellites(out ? out : s, &r.top4, &r.avg);
    return r;
}
} // namespace

// Top 4 and Average CNO: rounded means; GLONASS counts only satellites used in the fix.
TEST(NmeaDiagnostic, SignalSummaries)
{
    Seed({});
    EXPECT_EQ(Collect().n, 0u);
    EXPECT_EQ(Collect().top4, 0u);
    EXPECT_EQ(Collect().avg, 0u);
    Seed({{3, 40, 10, 40, true}, {7, 30, 20, 42, true}, {21, 20, 30, 44, false}});
    EXPECT_EQ(Collect().avg, 42u);
    EXPECT_EQ(Collect().top4, 0u);
    Seed({{1, 40, 10, 50, true},
          {2, 40, 20, 45, true},
          {3, 40, 30, 40, true},
          {4, 40, 40, 35, true},
          {5, 40, 50, 20, true}});
    EXPECT_EQ(Collect().top4, 43u);
    EXPECT_EQ(Collect().avg, 38u);
    // A GLONASS satellite of signal 30 not in the fix is drawn but not counted; one in the fix is.
    Seed({{1, 40, 10, 50, true}}, {{65, 10, 200, 30, false}, {66, 10, 100, 20, true}});
    SAT_INFO s[20];
    const Summary r = Collect(s);
    EXPECT_EQ(r.n, 3u);
    EXPECT_EQ(r.avg, 35u);
    EXPECT_EQ(s[0].nSatNum, 1);
    EXPECT_EQ(s[1].nSatNum, 66); // by azimuth
    EXPECT_EQ(s[2].nSatNum, 65);
    EXPECT_EQ(s[2].nElevation, 10);
    EXPECT_EQ(s[2].nAzimuth, 200);
    EXPECT_EQ(s[2].nSNR, 30);
    EXPECT_FALSE(s[2].bUsed);
}

// An invalid item in the middle is skipped and the channels after it are still read; a number
// seen twice is kept once.
TEST(NmeaDiagnostic, InvalidChannelSkippedDuplicatesOnce)
{
    Seed({{1, 40, 10, 40, true}, {2, 40, 20, 40, true}, {3, 40, 30, 40, true}, {1, 40, 90, 40, true}});
    (void)H_DATABASE_bUpdateEverythingU32(T_NMEA_fcidSatellite(2, false), Pack({2, 40, 20, 40, true}),
                                          P_NORMAL, D_SAT_DATA, nullptr, 1);
    L_CLOCK_vTestAdvance(1500);
    SAT_INFO s[20];
    const Summary r = Collect(s);
    EXPECT_EQ(r.n, 2u);
    EXPECT_EQ(s[0].nSatNum, 1);
    EXPECT_EQ(s[1].nSatNum, 3);
}

// The label limits come from the label boxes and match the known rows.
TEST(NmeaDiagnostic, LabelLimitRows)
{
    const int rows[][3] = {{0, 327, 33},    {30, 357, 49},   {45, 26, 60},    {60, 45, 73},
                           {90, 78, 102},   {120, 107, 135}, {150, 131, 183}, {180, 147, 213},
                           {210, 177, 229}, {270, 258, 282}, {330, 311, 3},   {359, 326, 32}};
    for (const auto& r : rows)
    {
        EXPECT_EQ(T_NMEA_u16LabelLimit(FALSE, (U16)r[0]), r[1]) << r[0];
        EXPECT_EQ(T_NMEA_u16LabelLimit(TRUE, (U16)r[0]), r[2]) << r[0];
    }
}

// Up to four satellites keep their even spread; six close together pull their labels towards
// them, none overlapping its neighbour.
TEST(NmeaDiagnostic, LabelPlacement)
{
    SAT_INFO s[20] = {};
    for (U16 i = 0; i < 3; ++i)
        s[i].nAzimuth = (U16)(10 + 2 * i);
    T_NMEA_vPlaceLabels(s, 3);
    EXPECT_EQ(s[0].nAngle, 0);
    EXPECT_EQ(s[1].nAngle, 120);
    EXPECT_EQ(s[2].nAngle, 240);

    for (U16 i = 0; i < 6; ++i)
        s[i].nAzimuth = (U16)(100 + 4 * i);
    T_NMEA_vPlaceLabels(s, 6);
    int spreadBefore = 0, spreadAfter = 0;
    for (U32 i = 0; i < 6; ++i)
    {
        const SAT_INFO& a = s[i];
        const SAT_INFO& b = s[(i + 1) % 6];
        // Going round, the next label sits at or beyond the nearest place this one allows.
        auto ahead = [&a](U16 to) { return (to + 360 - a.nAngle) % 360; };
        EXPECT_GE(ahead(b.nAngle), ahead(T_NMEA_u16LabelLimit(TRUE, a.nAngle))) << i;
        spreadBefore += std::abs(U_NAV_nHeadingDiff(a.nAzimuth, (U16)(60 * i)));
        spreadAfter += std::abs(U_NAV_nHeadingDiff(a.nAzimuth, a.nAngle));
    }
    EXPECT_LT(spreadAfter, spreadBefore / 2);
}

// The view from a seeded store: drawn without failing, the PNG kept for a person to look at.
TEST(NmeaDiagnostic, ViewDrawsFromTheStore)
{
    Seed({{3, 60, 30, 45, true},
          {7, 30, 95, 40, true},
          {12, 10, 200, 28, false},
          {17, 80, 300, 50, true},
          {21, 45, 330, 33, true},
          {24, 5, 160, 0, false}},
         {{70, 20, 250, 30, false}});
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1718452800u, P_NORMAL, D_UNKNOWN, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), 45.5f, P_NORMAL, D_POSITION_LAT, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), -122.6667f, P_NORMAL, D_POSITION_LON, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), 7, P_NORMAL, D_UNKNOWN, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 90.0f, P_NORMAL, D_HEADING, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 5.0f, P_NORMAL, D_SPEED, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IEPE"), 3.5f, P_NORMAL, D_DISTANCE, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDP"), 0.9f, P_NORMAL, D_UNKNOWN, nullptr, 4);
    ASSERT_TRUE(G_TRUETYPE_bInit());
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(b, nullptr);
    T_NMEA_vDrawDiagnosticView(b, nullptr);
    EXPECT_TRUE(G_PNG_bWriteBitmap((TestOutputDir() + "/gps_diagnostic_view.png").c_str(), b));
    // Without data boxes the view starts at x 0: the page's fill, the sky chart's panel, and the
    // fill of a satellite used in the fix at its place (17: elevation 80, azimuth 300).
    EXPECT_EQ(*G_PIXEL_pcolLogical(b, 600, 470), gCOLOR_pcolColorTable[239]);
    EXPECT_EQ(*G_PIXEL_pcolLogical(b, 30, 160), gCOLOR_pcolColorTable[237]);
    EXPECT_EQ(*G_PIXEL_pcolLogical(b, 211 - 17, 298 + 10), gCOLOR_pcolColorTable[35]);
    G_BUFFERS_vFreeFullScreenBitmap(b);
}
