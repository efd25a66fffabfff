// The highway pane: compass ticks and labels, the squashed boat and its horizon edge, the
// overlay's pins; and the outline of the perspective pane on the 2D chart.
#include "fixture.h"
#include "graphics/g_icons.h"
#include "info/t_info.h"
#include "nav/u_nav.h"
#include "support/golden_image.h"
#include <vector>

namespace
{
// A highway pane at scale 17: horizon on row 400, the centre 200 rows lower.
struct Highway : Pane
{
    explicit Highway(float heading, S32 horizonRow = 400) : Pane(17)
    {
        nvi.nPixelsPerMMM = (S32)(((S64)400 << 20) / nvi.nEyeOffsetMM);
        nvi.CenterOffset = {400, horizonRow};
        nvi.fHeading = heading;
        (void)gr_SetRotationAngle(&nvi.RotContext, heading);
    }
    // The pixel and post row of the compass tick at a true bearing.
    POINT Tick(S32 trueBearing)
    {
        POINT p = {(S32)(4LL * U_NAV_nIntSin(trueBearing) >> 5),
                   (S32)(4LL * U_NAV_nIntCos(trueBearing) >> 5)};
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &nvi.RotContext, &nvi.CenterOffset, nvi.nPixelsPerMMM,
                                           nvi.nEyeOffsetMM);
        p.y -= T_INFO_u32XOrigin() == 0 ? 79 : 0;
        return p;
    }
    bool Post(S32 trueBearing, int rowAbove)
    {
        const POINT t = Tick(trueBearing);
        return at(t.x, t.y + rowAbove) == 0xFFFF;
    }
};
} // namespace

TEST_F(NavDraw, CompassTicksWithinTheWedgeAndMagneticLabels)
{
    Highway north(0);
    T_NAV_vDrawHighwayCompass(&north.nvi);
    // Ticks pass the side tests only within about 33 degrees of the heading.
    for (S32 b : {330, 30})
        EXPECT_TRUE(north.Post(b, 10)) << "large post " << b;
    for (S32 b : {325, 335, 25, 35})
        EXPECT_EQ(b == 335 || b == 25, north.Post(b, 2)) << "small post " << b;
    EXPECT_FALSE(north.Post(40, 2));

    // Magnetic with a variation of 10: the 045 label stands at true 55.
    SetU32("SUHD", U_DEG_MAGNETIC);
    SetFloat("IMGV", 10.0f);
    Highway magnetic(45);
    T_NAV_vDrawHighwayCompass(&magnetic.nvi);
    EXPECT_TRUE(magnetic.Post(55, 10));
    EXPECT_TRUE(magnetic.Post(45, 2));
    EXPECT_FALSE(magnetic.Post(45, 10)) << "magnetic 35 is a small post";
    SetU32("SUHD", 0);
    Highway plain(45);
    T_NAV_vDrawHighwayCompass(&plain.nvi);
    EXPECT_TRUE(plain.Post(45, 10));
}

TEST_F(NavDraw, HighwayViewAtHeading45)
{
    SetBool("SAIS", false);
    const U16 wp = AddWaypoint({300, 2500}, "PIN");
    (void)wp;
    SetU32("IPFI", 1);
    Highway h(45);
    h.nvi.fBoatHeading = 45;
    T_NAV_vDrawHighwayOverlay(&h.nvi);
    T_NAV_vDrawHighwayCompass(&h.nvi);
    EXPECT_TRUE(h.Post(45, 10)) << "the 045 post";
    EXPECT_GT(h.Count(0x0000), 50) << "the boat";
    EXPECT_TRUE(GoldenMatches(&h.c.bmp, "tests/navdraw/ref", "highway_heading45"));
}

TEST_F(NavDraw, BoatHiddenOnlyByItsOwnPanesHorizon)
{
    // A pane whose compass lies low on the screen must not hide the boat of the next pane.
    Highway low(0, 120);
    T_NAV_vDrawHighwayCompass(&low.nvi);
    Highway high(0, 400);
    T_NAV_vDrawHighwayOverlay(&high.nvi);
    EXPECT_GT(high.Count(0x0000), 50);
    // Rings of the target waypoint at scale 8 take the first row of the scale table.
    const U16 target = AddWaypoint({0, 3}, "T");
    SetU32("ITWP", target);
    Highway fine(0);
    fine.nvi.nChartScale = 8;
    fine.nvi.nEyeOffsetMM = 4;
    fine.nvi.nPixelsPerMMM = (S32)(((S64)400 << 20) / 4);
    T_NAV_vDrawHighwayOverlay(&fine.nvi);
    EXPECT_GT(fine.Count(ChartPalette(23)), 20);
}

TEST_F(NavDraw, PerspectiveOutlineOnTheChart)
{
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat
    SetU32("IPCG", 1);
    SetS32("CVEW", CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
    SetS32("IBCR", 399);
    SetS32("IBCX", 200);
    SetS32("IBCY", 400);
    SetS32("IBEO", 1 << 11);
    SetS32("IBPM", (S32)(((S64)400 << 20) >> 11));
    Pane off(17);
    T_NAV_vDrawChartOverlay(&off.nvi, FALSE, FALSE);
    EXPECT_EQ(0, off.Count(ChartPalette(32)));
    SetBool("SPVO", true);
    Pane on(17);
    T_NAV_vDrawChartOverlay(&on.nvi, FALSE, FALSE);
    EXPECT_GT(on.Count(ChartPalette(32)), 200);
    EXPECT_TRUE(GoldenMatches(&on.c.bmp, "tests/navdraw/ref", "perspective_outline"));
    // With a nearer horizon the whole outline lies on the pane: it is closed, so a fill from
    // the ground ahead of the boat stays inside it.
    SetS32("IBEO", 1 << 10);
    SetS32("IBPM", (S32)(((S64)400 << 20) >> 10));
    Pane small(17);
    T_NAV_vDrawChartOverlay(&small.nvi, FALSE, FALSE);
    std::vector<POINT> todo = {{400, 300}};
    std::vector<char> seen(800 * 480, 0);
    bool leaked = false;
    ASSERT_NE(ChartPalette(32), small.at(400, 300));
    while (!todo.empty() && !leaked)
    {
        const POINT q = todo.back();
        todo.pop_back();
        if (q.x < 0 || q.y < 0 || q.x >= 800 || q.y >= 480)
        {
            leaked = true;
            break;
        }
        char& s = seen[(size_t)q.y * 800 + q.x];
        if (s || small.at(q.x, q.y) == ChartPalette(32)) continue;
        s = 1;
        todo.insert(todo.end(), {{q.x + 1, q.y}, {q.x - 1, q.y}, {q.x, q.y + 1}, {q.x, q.y - 1}});
    }
    EXPECT_FALSE(leaked);
    EXPECT_TRUE(GoldenMatches(&small.c.bmp, "tests/navdraw/ref", "perspective_outline_near"));
    SetS32("CVEW", CHART_VIEW_PRIORITY);
    Pane other(17);
    T_NAV_vDrawChartOverlay(&other.nvi, FALSE, FALSE);
    EXPECT_EQ(0, other.Count(ChartPalette(32)));
}
