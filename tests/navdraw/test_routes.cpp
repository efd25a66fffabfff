// Routes, tracks of every style, the popup chart and the snapshot thumbnail.
#include "cards/t_mmc.h"
#include "fixture.h"
#include "graphics/g_icons.h"
#include "nav/u_nav.h"
#include "support/golden_image.h"
#include <vector>

namespace
{
ROUTE MakeRoute(std::initializer_list<U16> slots, const char* name)
{
    ROUTE r = {};
    U32 n = 0;
    for (U16 s : slots)
        r.anWaypoint[n++] = s;
    U_NAV_TWR_vSetRouteCount(&r, n);
    r.u32DateTime = 100;
    std::strncpy(r.sName, name, sizeof r.sName - 1);
    return r;
}
} // namespace

TEST_F(NavDraw, RouteFollowedAndTracksOfEveryStyle)
{
    // A saved route of four waypoints, followed from its second waypoint.
    const U16 a = AddWaypoint({-12000, -6000}, "A"), b = AddWaypoint({-6000, 2000}, "B"),
              c = AddWaypoint({2000, 4000}, "C"), d = AddWaypoint({9000, -2000}, "D");
    ROUTE saved = MakeRoute({a, b, c, d}, "ROUTE1");
    const U16 rt = T_NAV_u16RouteAdd(&saved);
    ASSERT_NE(NAV_NONE, rt);
    ROUTE* cur = T_NAV_pGetCurrentRoute();
    *cur = MakeRoute({b, c, d}, "");
    NAV_ROUTE_OUTLINE* out = T_NAV_pGetRouteOutline();
    out->pCurrentRoute = T_NAV_pGetRoute(rt);
    out->ptRoutePoint[0] = {-6000, 2000};
    out->ptRoutePoint[1] = {2000, 4000};
    out->ptRoutePoint[2] = {9000, -2000};
    out->nRoutePointUsed = 3;
    out->nRoutePointTarget = 1;
    SetU32("INIP", 1);
    SetU32("CCRT", rt);
    // Tracks: breadcrumbs, dashed, thin and wide, one above the other.
    static TRACK tracks[4];
    for (int s = 0; s < 4; ++s)
    {
        std::memset(&tracks[s], 0, sizeof tracks[s]);
        for (int i = 0; i <= 30; ++i)
            U_NAV_vAddTrackPoint(&tracks[s], POINT{-11000 + i * 700, 5000 - s * 1500 - (i % 5) * 100}, 0,
                                 FALSE);
    }
    Pane p(17);
    p.nvi.ptBoatMM = {-3000, 2500};
    T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
    for (int s = 0; s < 4; ++s)
        T_NAV_vRenderTrack(&tracks[s], &p.nvi, FALSE, (U32)s, (U32)(3 + s));
    // The skipped leg A-B and the leg from the start to A in chart palette 7, the legs ahead
    // in colour entry 238.
    EXPECT_GT(p.Count(ChartPalette(7)), 100);
    EXPECT_GT(p.Count(gCOLOR_pcolColorTable[238]), 100);
    EXPECT_GT(p.Count(ChartPalette(15)), 5) << "breadcrumbs: saved-track marks, whatever the colour";
    for (int s = 1; s < 4; ++s)
        EXPECT_GT(p.Count(ChartPalette(3 + s)), 20) << "style " << s;
    EXPECT_TRUE(GoldenMatches(&p.c.bmp, "tests/navdraw/ref", "route_and_tracks"));

    // After arrival: one line from the boat to the last waypoint, chart palette 20.
    SetBool("CCNC", true);
    Pane done(17);
    done.nvi.ptBoatMM = {-3000, 2500};
    T_NAV_vRenderRoute(&done.nvi, cur);
    EXPECT_EQ(0, done.Count(gCOLOR_pcolColorTable[238]));
    EXPECT_GT(done.Count(ChartPalette(20)), 100);
}

TEST_F(NavDraw, PopupWaypointIsNeverShortened)
{
    SetU32("CCST", STATE_POINT_OF_SALE); // no boat
    SetU32("IPCG", 1);
    SetU32("SNWD", 1);
    const U16 w = AddWaypoint({0, 0}, "LONGNAME12");
    U16 ids[] = {w, 0x8800 | 49, 0xFFFF}; // and a route id of an empty slot
    Pane popup(12);
    T_NAV_vDrawChartTwrSelected(&popup.nvi, ids);
    SetU32("SNWD", 0);
    Pane full(12);
    T_NAV_vRenderWaypoint(w, T_NAV_pGetWaypoint(w), &full.nvi, 0, FALSE);
    EXPECT_EQ(full.c.drawn(kBackground), popup.c.drawn(kBackground));
}

TEST_F(NavDraw, ThumbnailNearTheRightEdgeIsPulledLeft)
{
    static THUMBNAIL_DATA_FILE file;
    for (U32 i = 0; i < THUMBNAIL_PIXELS; ++i)
        file.ImageData[i] = 0x001F;
    THUMBNAIL_HEADER_TYPE thumb = {};
    thumb.snapshot = &file;
    // 2 000 Mercator metres right of the centre at scale 17: 62 pixels, at x 462; then 9 200: x 687.
    NAV_SNAPSHOT_STATE* state = T_NAV_pGetSnapshotState();
    state->pSnapshotThumbnailPreview = &thumb;
    state->bRegisterThumbnailLayer = FALSE;
    WINDOW_SPECIFICATION ws = {};
    ws.currentLayer = CHART_VIEW_PRIORITY;
    const COLOR frame = gCOLOR_pcolColorTable[128];
    for (S32 mm : {2000, 11000})
    {
        file.Header.Image_Waypoint.pt = {mm, 3000};
        Pane p(17);
        T_NAV_vDrawChartOverlay(&p.nvi, TRUE, FALSE);
        T_NAV_vDrawPreviewThumbnail(&p.c.bmp, &ws);
        POINT P = {mm, 3000};
        U_NAV_vConvertMMToPixelNoRotation(&P, &p.nvi.CenterOffset, p.nvi.nPixelsPerMMM);
        const S32 centre = P.x + 107 > 799 ? 799 - 107 : P.x;
        const S32 fx = centre - 107, fy = P.y - Waypointcursor_icon.nWidth / 2 - 134;
        EXPECT_EQ(frame, p.at(fx, fy)) << mm;
        EXPECT_NE(frame, p.at(fx - 1, fy)) << mm;
        EXPECT_EQ(0x001F, p.at(fx + 7, fy + 7)) << mm;
        EXPECT_EQ(0x001F, p.at(fx + 206, fy + 126)) << mm;
        EXPECT_TRUE(GoldenMatches(&p.c.bmp, "tests/navdraw/ref", "thumbnail_" + std::to_string(mm)));
    }
    state->pSnapshotThumbnailPreview = nullptr;
}

TEST_F(NavDraw, TrackMemoryNotice)
{
    Pane p(17);
    WINDOW_SPECIFICATION ws = {};
    ws.drawWindow = {0, 479, 799, 0};
    T_NAV_vTrackMemoryWarning(&p.c.bmp, &ws);
    EXPECT_GT(p.Drawn(), 1000); // the dialog's own drawing is the dialog module's
}
