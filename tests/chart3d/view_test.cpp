// The 3D view's camera, view stack and ground trapezoid, and the services other layers place
// their points and lines with.
#include "chart3d/t_chart_3d_priv.h"
#include "lsvc/gen/lsvc.h"
#include "nav/u_nav.h"
#include "support/temp_dirs.h"
#include "zuriderev/gp_gl.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
struct View3D : ::testing::Test
{
    std::vector<uint16_t> front = std::vector<uint16_t>(800 * 480), back = std::vector<uint16_t>(800 * 480);
    NAV_VIEW_INFO& nvi = g_sChart3D.sNVI;
    GP_ROTCONTEXT rot{};
    void SetUp() override
    {
        T_CHART_3D_vSetUpDisplay(front.data(), back.data(), 800, 480);
        g_sChart3D.bActiveBufferValid = FALSE;
        g_sChart3D.nView = 44;
        std::memset(&nvi, 0, sizeof(nvi));
        nvi.ptOffsetCenterMM = {1000000, 5000000};
        nvi.ptDataOrigin = {990000, 4990000};
        nvi.CenterOffset = {400, 240};
        nvi.nWindowWidth = 800;
        nvi.nWindowHeight = 480;
        nvi.nEyeOffsetMM = 1000;
        T_CHART_3D_vUpdate3DView(&nvi);
        gr_ResetRotationContext(&rot);
        gr_SetRotationAngle(&rot, 0.0);
    }
    void Publish()
    {
        g_sChart3D.sActiveNVI = nvi;
        g_sChart3D.sActiveDisplay = g_sChart3D.sDisplay;
        g_sChart3D.bActiveBufferValid = TRUE;
    }
};

TEST(View3DFrames, DatasetMetresWrapEastAtTheDateLine)
{
    const struct
    {
        POINT p, centre, origin, expect;
    } cases[] = {
        {{400, 10}, {20038000, 100}, {20037000, 50}, {1400, 60}},
        {{400, 0}, {20038000, 0}, {-20038000, 0}, {-200, 0}}, // 20038400 wraps to -20038200
        {{-500, 0}, {-20038000, 0}, {20038000, 0}, {100, 0}},
        {{0, 15433198}, {0, 0}, {0, -1000}, {0, 15434198}}, // north is not wrapped
    };
    for (const auto& c : cases)
    {
        const POINT d = T_CHART_3D_ptDatasetMetres(&c.p, &c.centre, &c.origin);
        EXPECT_EQ(d.x, c.expect.x) << c.p.x;
        EXPECT_EQ(d.y, c.expect.y);
    }
}

TEST_F(View3D, CameraAndGroundTrapezoid)
{
    // The eye is 1000 m behind the centre and 500 m up, looking 23 degrees down with a 35-degree
    // field: the bottom row meets the ground about 415 m behind the centre.
    EXPECT_NEAR(nvi.nClipBottom, -415, 25);
    EXPECT_EQ(nvi.nHorizonMM, 4000);
    EXPECT_NEAR(nvi.nClipLeftBottom, -nvi.nClipRightBottom, 2);
    EXPECT_LT(nvi.nClipLeftHorizon, nvi.nClipLeftBottom); // the trapezoid widens away from the eye
    EXPECT_GT(nvi.nClipRightHorizon, nvi.nClipRightBottom);

    // The centre projects onto the centre column, below the horizon row.
    POINT c = {0, 0};
    T_CHART_3D_vProjectPoint(&c, 0, &nvi.ptOffsetCenterMM, &nvi.ptDataOrigin, &g_sChart3D.sDisplay);
    EXPECT_EQ(c.x, 400);
    EXPECT_LT(c.y, 479 - 94);
    EXPECT_GT(c.y, 0);

    // A turned view keeps its trapezoid: only the width and eye offset recompute it.
    nvi.nClipBottom = 12345;
    nvi.fHeading = 90.0f;
    T_CHART_3D_vUpdate3DView(&nvi);
    EXPECT_EQ(nvi.nClipBottom, 12345);
    POINT east = {100, 0}; // seen from the west, a point east of the centre lies beyond it
    T_CHART_3D_vProjectPoint(&east, 0, &nvi.ptOffsetCenterMM, &nvi.ptDataOrigin, &g_sChart3D.sDisplay);
    EXPECT_EQ(east.x, 400);
    EXPECT_GT(east.y, c.y);
    nvi.nEyeOffsetMM = 2000;
    T_CHART_3D_vUpdate3DView(&nvi);
    EXPECT_NEAR(nvi.nClipBottom, -830, 50);
    EXPECT_EQ(nvi.nHorizonMM, 8000);
}

TEST_F(View3D, VisibilityUsesThePublishedFrameOnOtherTasks)
{
    const POINT atHorizon = {0, 4000}, beyond = {0, 4001}, centre = {0, 0}, farLeft = {-30000, 0};
    EXPECT_TRUE(T_CHART_3D_bIn3DView(&atHorizon, 0, &nvi));
    EXPECT_FALSE(T_CHART_3D_bIn3DView(&beyond, 0, &nvi));
    // Nothing published yet: no plane test passes, whatever the live state.
    EXPECT_FALSE(T_CHART_3D_bIn3DView(&centre, 127, &nvi));
    NAV_VIEW_INFO copy;
    tsDisplay* display = new tsDisplay;
    EXPECT_FALSE(T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&copy, display));
    Publish();
    EXPECT_TRUE(T_CHART_3D_bIn3DView(&centre, 127, &nvi));
    EXPECT_FALSE(T_CHART_3D_bIn3DView(&farLeft, TS_CLIP_LEFT, &nvi));
    EXPECT_TRUE(T_CHART_3D_bIn3DView(&farLeft, TS_CLIP_RIGHT, &nvi));
    EXPECT_TRUE(T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&copy, display));
    EXPECT_EQ(0, memcmp(display, &g_sChart3D.sActiveDisplay, sizeof(tsDisplay)));
    EXPECT_EQ(copy.nClipBottom, nvi.nClipBottom);
    // Turning the live camera does not move what other tasks see until it is published.
    nvi.fHeading = 180.0f;
    T_CHART_3D_vUpdate3DView(&nvi);
    const POINT ahead = {0, 2000};
    EXPECT_TRUE(T_CHART_3D_bIn3DView(&ahead, TS_CLIP_NEAR, &nvi));
    T_CHART_3D_vSetLiveDisplay(&g_sChart3D.sDisplay); // the 3D task while it renders
    EXPECT_FALSE(T_CHART_3D_bIn3DView(&ahead, TS_CLIP_NEAR, &nvi));
    T_CHART_3D_vSetLiveDisplay(nullptr);
    delete display;

    BOX_BOUNDS* bounds = reinterpret_cast<BOX_BOUNDS*>(&copy);
    int count = -1;
    g_sChart3D.nDatasetTileCount = 0;
    T_CHART_3D_vGetTilesInCurrentDataset(&bounds, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bounds, reinterpret_cast<BOX_BOUNDS*>(&copy));
}

TEST_F(View3D, SegmentsAreCutToTheTrapezoid)
{
    const POINT inside = {0, 0};
    const struct
    {
        POINT p0, p1;
        bool visible, keep0, keep1;
    } cases[] = {
        {inside, {0, 100}, true, true, true},               // wholly inside
        {inside, {0, 90000}, true, true, false},            // starts inside: its start is kept exactly
        {{0, 90000}, inside, true, false, true},            // ends inside: its end is kept exactly
        {{-100, -5000}, {100, -5000}, false, false, false}, // wholly behind the bottom edge
        {{-50000, 100}, {50000, 100}, true, false, false},  // across both side edges
    };
    for (const auto& c : cases)
    {
        POINT a = c.p0, b = c.p1;
        EXPECT_EQ(T_CHART_3D_bClipLineTo3DView(&a, &b, &rot, &nvi) != 0, c.visible)
            << c.p0.x << "," << c.p0.y;
        if (!c.visible) continue;
        EXPECT_EQ(a.x == c.p0.x && a.y == c.p0.y, c.keep0) << c.p0.x << "," << c.p0.y;
        EXPECT_EQ(b.x == c.p1.x && b.y == c.p1.y, c.keep1) << c.p1.x << "," << c.p1.y;
        for (const POINT& p : {a, b})
        {
            EXPECT_LE(p.y, nvi.nHorizonMM);
            EXPECT_GE(p.y, nvi.nClipBottom - 1);
        }
    }
    // Parallel to the right edge, 10 m inside it: cut only at the bottom and the horizon.
    const POINT d = {nvi.nClipRightHorizon - nvi.nClipRightBottom, nvi.nHorizonMM - nvi.nClipBottom};
    POINT a = {nvi.nClipRightBottom - 10 - d.x, nvi.nClipBottom - d.y};
    POINT b = {nvi.nClipRightHorizon - 10 + d.x, nvi.nHorizonMM + d.y};
    ASSERT_TRUE(T_CHART_3D_bClipLineTo3DView(&a, &b, &rot, &nvi));
    EXPECT_NEAR(a.y, nvi.nClipBottom, 2);
    EXPECT_LT(b.y, nvi.nHorizonMM);
}

TEST_F(View3D, LinesDrawIntoTheFrameAndTheStackHoldsThreeCopies)
{
    T_CHART_3D_vSetColor(0xF800);
    EXPECT_EQ(T_CHART_3D_colColor(), 0xF800);
    POINT a = {-200, 0}, b = {200, 1000};
    EXPECT_TRUE(T_CHART_3D_bDrawClippedLine(&a, 0, &b, 50, &nvi));
    int red = 0;
    for (uint16_t p : back)
        red += p == 0xF800;
    EXPECT_GT(red, 50);
    POINT c = {-200, -9000}, d = {200, -9000}; // behind the eye
    EXPECT_FALSE(T_CHART_3D_bDrawClippedLine(&c, 0, &d, 0, &nvi));

    NAV_VIEW_INFO* top = T_CHART_3D_pPush3DView();
    EXPECT_NE(top, &nvi);
    EXPECT_EQ(0, memcmp(top, &nvi, sizeof(nvi)));
    top->nEyeOffsetMM = 3000;
    T_CHART_3D_vUpdate3DView(top);
    EXPECT_EQ(top->nHorizonMM, 12000);
    (void)T_CHART_3D_pPush3DView();
    (void)T_CHART_3D_pPush3DView();
    EXPECT_EXIT(T_CHART_3D_pPush3DView(), ::testing::ExitedWithCode(10), "");
    (void)T_CHART_3D_pPop3DView();
    (void)T_CHART_3D_pPop3DView();
    EXPECT_EQ(T_CHART_3D_pPop3DView(), &nvi);
    EXPECT_EQ(nvi.nHorizonMM, 4000);
    EXPECT_EQ(g_sChart3D.sDisplay.MVStackPtr, 0);
    EXPECT_EXIT(T_CHART_3D_pPop3DView(), ::testing::ExitedWithCode(10), "");
}
} // namespace
