// The perspective panes: routes, tracks, waypoints, AIS targets, the highway and the compass.
#include "nav/t_nav_priv.h"
#include "chart3d/t_chart_3d.h"
#include "graphics/g_icons.h"
#include "graphics/texts.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "position/ais_nmea.h"
#include "wptmgr/t_nav_group.h"
#include <algorithm>
#include <cstring>
#include <vector>

using namespace nav_draw;
// Perspective panes.
namespace
{
// Each flag is true when the point lies inside that side of the view, so All() means fully
// visible. SegmentWalk keeps the flags apart to tell whether both ends of a segment fall outside
// the same side.
struct VIEW_TESTS
{
    bool right, left, near, far;
    bool All() const { return right && left && near && far; }
};
// Flat panes rotate the offset first and then test a wedge that widens with y. With E = 1000 and a
// rotated y of 3000, x may run from -2000 to 2000; at the near limit, y = -500, only from -250 to
// 250. The far limit is a distance of 4 * E, taken from the unrotated point since rotation does
// not change length. The 2LL factors keep the doubled coordinates from overflowing 32 bits.
VIEW_TESTS Tests(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return {T_CHART_3D_bIn3DView(&q, 8, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 4, pNVI) != 0,
                T_CHART_3D_bIn3DView(&q, 18, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 0, pNVI) != 0};
    }
    POINT before = p, r;
    U_NAV_vRotatePoint(&pNVI->RotContext, &before, &r);
    return {2LL * r.x - r.y <= E, 2LL * r.x + r.y >= -E, 2LL * r.y >= -E,
            U_NAV_bDistanceLessThanOrEqual(p, 4 * E) != 0};
}
// Yes/no form of Tests for callers that don't need the separate sides. 3D panes answer with one
// combined query instead of four, and ignore E there.
bool PointInView(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return T_CHART_3D_bIn3DView(&q, 127, pNVI) != 0;
    }
    return Tests(pNVI, p, E).All();
}
// Takes an offset from the view centre, not an absolute position, and returns a pixel. E and ppm
// matter only in the flat highway projection; the 3D branch takes its origin and centre from pNVI.
POINT Project(NAV_VIEW_INFO* pNVI, POINT p, S32 E, S32 ppm)
{
    if (pNVI->bOrvaneRender)
        T_CHART_3D_vProjectPoint(&p, 0, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin, nullptr);
    else
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &pNVI->RotContext, &pNVI->CenterOffset, ppm, E);
    return p;
}
// Moves both ends in place onto the visible part and returns false when there is nothing to draw.
// Callers must therefore pass copies if they still need the original ends, and must not project
// them after a false result.
bool ClipSegment(NAV_VIEW_INFO* pNVI, POINT* a, POINT* b, S32 E)
{
    if (pNVI->bOrvaneRender) return T_CHART_3D_bClipLineTo3DView(a, b, &pNVI->RotContext, pNVI) != 0;
    return U_NAV_bClipLineToHighwayView(a, b, &pNVI->RotContext, E) != 0;
}

// The segment walk over offsets; normal[i] FALSE makes point i a gap (no line into or out
// of it).
void SegmentWalk(NAV_VIEW_INFO* pNVI, const POINT* pts, const U8* normal, S32 n)
{
    const S32 E = pNVI->nEyeOffsetMM, ppm = pNVI->nPixelsPerMMM;
    if (n <= 0) return;
    VIEW_TESTS tp = Tests(pNVI, pts[0], E);
    bool pen = tp.All();
    if (pen) MoveTo(pNVI, Project(pNVI, pts[0], E, ppm));
    for (S32 i = 1; i < n; ++i)
    {
        const POINT P = pts[i - 1], N = pts[i];
        const VIEW_TESTS tn = Tests(pNVI, N, E);
        // A segment is drawn only if both its ends are normal, so one gap point suppresses the
        // line before it and the line after it. The position still moves on, so the next visible
        // segment starts from the right place.
        const bool draw = !normal || (normal[i - 1] && normal[i]);
        if (tn.All() && pen)
        {
            const POINT q = Project(pNVI, N, E, ppm);
            draw ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        }
        else if (!pen && ((!tp.right && !tn.right) || (!tp.left && !tn.left) || (!tp.near && !tn.near) ||
                          (tp.right && tp.left && tn.right && tn.left && !tp.far && !tn.far)))
        {
        }
        else
        {
            POINT a = P, b = N;
            // Reached when the line enters, leaves or may cross the view. The clip changes a and
            // b, which is why they are copies of P and N. When N is visible, the drawing position
            // has to end at N, because the next step may continue with a plain LineTo; the MoveTo
            // branches below do this when no line is drawn.
            if (ClipSegment(pNVI, &b, &a, E))
            {
                const POINT pa = Project(pNVI, a, E, ppm), pb = Project(pNVI, b, E, ppm);
                if (draw)
                    Segment(pNVI, pa, pb);
                else
                    MoveTo(pNVI, pb);
            }
            else if (tn.All())
                MoveTo(pNVI, Project(pNVI, N, E, ppm));
        }
        pen = tn.All();
        tp = tn;
    }
}

// A ring or circle: 5-degree points with 1-degree refinement where it crosses the edge.
void PerspectiveCircle(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 E, S32 ppm, S32 a0, S32 a1)
{
    S64 r = R;
    S32 shift = 16;
    // Large radii are cut to 15 significant bits and the final shift is shortened to match. R =
    // 100000 gives L = 16, r = 25000 and shift = 14, which has the same scale as 100000 with shift
    // 16. Capping the logarithm's input at 0x7FFFFFFF holds L to 30, so shift never goes negative.
    if (R >= 0x8000)
    {
        const S32 L = U_NAV_nIntLog2((S32)std::min<S64>(R, 0x7FFFFFFF));
        r = R >> (L - 14);
        shift = 30 - L;
    }
    auto at = [&](S32 a)
    {
        return POINT{(S32)(c.x + ((r * U_NAV_nIntSin(a)) >> shift)),
                     (S32)(c.y + ((r * U_NAV_nIntCos(a)) >> shift))};
    };
    bool V = false, pen = false;
    // Joins a point to the previous one only if pen is set; the first visible point after a reset
    // merely moves there. Hidden points are skipped, so the one-degree loops can run over the
    // view's edge freely.
    auto visit = [&](S32 a)
    {
        const POINT p = at(a);
        if (!PointInView(pNVI, p, E)) return;
        const POINT q = Project(pNVI, p, E, ppm);
        pen ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        pen = true;
    };
    // V remembers whether the previous 5-degree sample was visible. On entry the four degrees
    // before the sample are tried as well, on exit the four degrees after the last visible sample,
    // which brings the arc's end to within a degree of the edge. Clearing pen on a hidden sample
    // stops the next visible stretch from being joined across the gap.
    for (S32 a = a0; a <= a1; a += 5)
    {
        const bool vis = PointInView(pNVI, at(a), E);
        if (vis && !V)
        {
            pen = false;
            for (S32 k = a - 4; k <= a; ++k)
                visit(k);
        }
        else if (vis && V)
            visit(a);
        else if (!vis && V)
            for (S32 k = a - 4; k < a; ++k)
                visit(k);
        V = vis;
        if (!vis) pen = false;
    }
}

// The lowest compass tick row of this pane in this frame (480 when none).
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw);

// Eleven markers picked by screen row in T_NAV_vRenderPerspectiveTrack; the table below must keep
// the same length, since both share one index.
const ICON* const s_apCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2,  &Wpt_Temp3, &Wpt_Temp4,
                                                    &Wpt_Temp5, &Wpt_Temp6,  &Wpt_Temp7, &Wpt_Temp8,
                                                    &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
const ICON* const s_apSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2,  &Wpt_Save3, &Wpt_Save4,
                                                  &Wpt_Save5, &Wpt_Save6,  &Wpt_Save7, &Wpt_Save8,
                                                  &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};
// One boat picture per 10 degrees, so index k shows a heading of 10 * k relative to the view.
const ICON* const s_apBirdsEyeBoat[36] = {
    &birdseyearrow_0,   &birdseyearrow_10,  &birdseyearrow_20,  &birdseyearrow_30,  &birdseyearrow_40,
    &birdseyearrow_50,  &birdseyearrow_60,  &birdseyearrow_70,  &birdseyearrow_80,  &birdseyearrow_90,
    &birdseyearrow_100, &birdseyearrow_110, &birdseyearrow_120, &birdseyearrow_130, &birdseyearrow_140,
    &birdseyearrow_150, &birdseyearrow_160, &birdseyearrow_170, &birdseyearrow_180, &birdseyearrow_190,
    &birdseyearrow_200, &birdseyearrow_210, &birdseyearrow_220, &birdseyearrow_230, &birdseyearrow_240,
    &birdseyearrow_250, &birdseyearrow_260, &birdseyearrow_270, &birdseyearrow_280, &birdseyearrow_290,
    &birdseyearrow_300, &birdseyearrow_310, &birdseyearrow_320, &birdseyearrow_330, &birdseyearrow_340,
    &birdseyearrow_350};
// Scratch space for the route's offsets from the view centre, refilled by
// T_NAV_vDrawHighwayOverlay while it holds RES_NAV_DATA. The contents are valid only within that
// one draw.
POINT ptRoutePoint[NAV_MAX_ROUTE_LEGS];
U32 s_u32BirdeyeEdge = 480;
} // namespace

// ptOffset is relative to the pane's centre, as produced by Offset(pt, ptCenterMM); an absolute
// position would be tested against the wrong place.
BOOLEAN T_NAV_bPerspectivePointVisible(NAV_VIEW_INFO* pNVI, POINT ptOffset)
{
    return PointInView(pNVI, ptOffset, pNVI->nEyeOffsetMM) ? TRUE : FALSE;
}

POINT T_NAV_ptPerspectivePixel(NAV_VIEW_INFO* pNVI, POINT ptOffset)
{
    return Project(pNVI, ptOffset, pNVI->nEyeOffsetMM, pNVI->nPixelsPerMMM);
}

// Leaves colour, tool and line width as the caller set them, unlike
// T_NAV_vRenderPerspectivePolyLineMM, which selects a brush two pixels wide.
void T_NAV_vPerspectivePolyline(NAV_VIEW_INFO* pNVI, const POINT* pptOffsets, S32 nPoints)
{
    SegmentWalk(pNVI, pptOffsets, nullptr, nPoints);
}

void T_NAV_vRenderPerspectivePolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    // Callers pass counts of 0 or 1 for route parts that do not exist, and rely on this check to
    // draw nothing.
    if (nPointCount < 2) return;
    (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
    (void)gr_SetPixelSize(&pNVI->GrContext, 2);
    SegmentWalk(pNVI, pptBuffer, nullptr, nPointCount);
}

void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    // Hands the perspective polyline routine to the shared skipped-leg code as its drawing
    // callback, so these legs get the same clipping as the rest of the route.
    SkippedLegs(pNVI, pRoute, T_NAV_vRenderPerspectivePolyLineMM);
}

void T_NAV_vRenderPerspectiveTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color)
{
    if (!pTrack) return;
    BOOLEAN bVisible = TRUE;
    // A failed fetch leaves bVisible TRUE, so the current track is hidden only when the setting
    // was read and is off. Saved tracks do not consult it.
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    const S32 E = pNVI->nEyeOffsetMM;
    const S32 colour = TrackColour(u32Color);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0};
    // Style 0 draws separate markers instead of lines. It returns before any pen is set up, so it
    // has no pen to restore.
    if (u32Style == 0)
    {
        POINT last = {-1000, -1000};
        for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
        {
            const POINT o = Offset(pt, pNVI->ptCenterMM);
            if (!PointInView(pNVI, o, E)) continue;
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            // Thins crowded markers: a point within 3 pixels of the last kept one on both axes is
            // skipped. last is updated before the type check, so a gap point also counts as kept
            // although it gets no icon. The starting value of -1000 lets the first on-screen point
            // through.
            if (std::abs(q.x - last.x) <= 3 && std::abs(q.y - last.y) <= 3) continue;
            last = q;
            if (t != TRACKPOINT_NORMAL) continue;
            // Picks the marker by screen row. With CenterOffset.y = 240, a row of 120 gives 11 *
            // 120 / 240 = 5; a row of 240 gives 11 and is clamped to 10, and negative rows become
            // 0. A zero CenterOffset.y is caught before the division.
            const S32 i = std::clamp<S32>(pNVI->CenterOffset.y ? 11 * q.y / pNVI->CenterOffset.y : 0, 0, 10);
            const POINT corner = {q.x - 1, q.y - 1};
            G_ICON_vPut(pNVI->pBitmap,
                        (bCurrentTrack ? s_apCurrentTrackpointIcons : s_apSavedTrackpointIcons)[i], &corner);
        }
        return;
    }
    // One stored point is enough for the current track because the boat's position is appended as
    // its last point. A saved track needs two points to form a line.
    if (pTrack->sHeader.u16Count < (bCurrentTrack ? 1 : 2)) return;
    RegisterDrawingResources(&pNVI->GrContext);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    std::vector<POINT> pts;
    std::vector<U8> normal;
    pts.reserve(pTrack->sHeader.u16Count + 1u);
    // pts and normal grow in step, so each flag describes the point with the same index, as
    // SegmentWalk expects. Points outside the view are kept, since a segment between two of them
    // may still cross it.
    for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
    {
        pts.push_back(Offset(pt, pNVI->ptCenterMM));
        normal.push_back(t == TRACKPOINT_NORMAL);
    }
    // Extends the current track to the boat. The closing segment appears only if the last recorded
    // point is normal.
    if (bCurrentTrack)
    {
        pts.push_back(Offset(pNVI->ptBoatMM, pNVI->ptCenterMM));
        normal.push_back(1);
    }
    SegmentWalk(pNVI, pts.data(), normal.data(), (S32)pts.size());
    RestorePen(pNVI);
}

// Draws in layers, so later items cover earlier ones: rings and grid, circles and off-course
// corridor, route, tracks, waypoints, AIS targets and finally the boat. RES_NAV_DATA is held for
// all but the boat, and RES_AIS_DATA is taken inside it; code needing both locks must keep that
// order to avoid a deadlock.
void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const POINT& ctr = pNVI->ptCenterMM;
    const S32 E = pNVI->nEyeOffsetMM;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Scale reduction for the fixed-point products of the circles.
    auto reduce = [&](S32* pPpm)
    {
        S32 s = 0;
        if (*pPpm > 0xFFFF) s = U_NAV_nIntLog2(*pPpm) - 15;
        *pPpm >>= s;
        return s;
    };
    U32 slot = NAV_NONE;
    if (FetchU32("ITWP", &slot) && slot != NAV_NONE)
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            // Rings a step coarser than the chart; scales 8 and 9 take the first row.
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(std::max(pNVI->nChartScale - 2, 8));
            S64 d = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            if (pNVI->bOrvaneRender) d /= 2;
            S32 ppm = pNVI->nPixelsPerMMM;
            const S32 s = reduce(&ppm);
            POINT c = Offset(pW->pt, ctr);
            c.x *= 1 << s, c.y *= 1 << s; // an offset may be negative: never shifted
            SetPen(pNVI, 23, 2);
            // The centre, radii and eye offset are all enlarged by 1 << s to offset the reduced
            // pixel scale. A copy of the view carries the enlarged eye offset so the real one
            // stays untouched for the later layers.
            NAV_VIEW_INFO v = *pNVI;
            v.nEyeOffsetMM = E << s;
            for (int i = 1; i <= 3; ++i)
                PerspectiveCircle(&v, c, (i * d) << s, v.nEyeOffsetMM, ppm, 0, 360);
            // The rings were drawn through the copy, so its drawing context is copied back before
            // the pen is restored on the real view.
            pNVI->GrContext = v.GrContext;
            RestorePen(pNVI);
        }
    F32 fAngle = 0;
    if (FetchU32("IGWP", &slot) && slot != NAV_NONE && FetchFloat("SNGA", &fAngle))
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
            const S64 S = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            GP_ROTCONTEXT rot;
            (void)gr_ResetRotationContext(&rot);
            (void)gr_SetRotationAngle(&rot, fAngle);
            const POINT c = Offset(pW->pt, ctr);
            // Grid coordinates are turned about the waypoint first and shifted to its position
            // afterwards; the reverse order would swing the whole grid around the view centre.
            auto place = [&](S64 x, S64 y)
            {
                POINT b = {(S32)x, (S32)y}, a;
                U_NAV_vRotatePoint(&rot, &b, &a);
                return POINT{a.x + c.x, a.y + c.y};
            };
            SetPen(pNVI, 23, 2);
            // Each pass draws one line across and one line along the grid. With S = 500, u takes
            // 1500, 1000, 500, 0, -500, -1000 and -1500, giving seven lines each way and a 6 by 6
            // grid. The minimum step of 1 keeps a zero S from looping forever.
            for (S64 u = 3 * S; u >= -3 * S; u -= std::max<S64>(S, 1))
            {
                POINT seg[2][2] = {{place(-3 * S, u), place(3 * S, u)}, {place(u, -3 * S), place(u, 3 * S)}};
                for (auto& sg : seg)
                    if (ClipSegment(pNVI, &sg[0], &sg[1], E))
                        Segment(pNVI, Project(pNVI, sg[0], E, pNVI->nPixelsPerMMM),
                                Project(pNVI, sg[1], E, pNVI->nPixelsPerMMM));
                if (S == 0) break;
            }
        }
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        // IDLN supplies x and IDLT supplies y, hence the swapped order in the POINT.
        PerspectiveCircle(pNVI, Offset(POINT{dln, dlt}, ctr), GroundToMM(pNVI, Metres(fDrift)), E,
                          pNVI->nPixelsPerMMM, 0, 360);
        RestorePen(pNVI);
    }
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    (void)FetchU32("INIP", &nip);
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    // Capping the count keeps later indexing within NAV_MAX_ROUTE_LEGS. pRoute is dereferenced
    // below only where count has shown that an entry exists, so an empty route is never read.
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    if (FetchFloat("SNAO", &fOff) && FetchFloat("SNAA", &fArrive) && T_NAV_u16GetMOBWaypoint() == NAV_NONE &&
        nip != 0 && !IsTrue("CCNC"))
    {
        SetPen(pNVI, 20, 2);
        // nip indexes the waypoint that ends the active leg, and nip - 1 the one that starts it.
        // Either index past the route yields a null pointer, which the drawing below checks.
        const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
        const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
        if (fArrive != 0 && p1)
            PerspectiveCircle(pNVI, Offset(p1->pt, ctr), GroundToMM(pNVI, Metres(fArrive)), E,
                              pNVI->nPixelsPerMMM, 0, 360);
        if (fOff != 0 && p0 && p1)
        {
            // While a recalculated route is in force, the corridor starts at the recalculation
            // origin rather than at the previous waypoint.
            const POINT P1 = Offset(p1->pt, ctr),
                        P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, ctr);
            F32 fTrack = 0;
            (void)FetchFloat("ITRK", &fTrack);
            const S32 T = (S32)Angle360(fTrack);
            const S64 r = GroundToMM(pNVI, Metres(fOff));
            // The corridor is a capsule: a half circle beyond the destination, another behind the
            // start, and two straight sides joining them. For T = 90 the first arc runs from 0 to
            // 180, the second from 180 to 360, and the sides are offset along bearings 0 and 180.
            PerspectiveCircle(pNVI, P1, r, E, pNVI->nPixelsPerMMM, T - 90, T + 90);
            PerspectiveCircle(pNVI, P0, r, E, pNVI->nPixelsPerMMM, T + 90, T + 270);
            for (S32 a : {T - 90, T + 90})
            {
                POINT sa = Along(P0, a, r), sb = Along(P1, a, r);
                if (ClipSegment(pNVI, &sa, &sb, E))
                    Segment(pNVI, Project(pNVI, sa, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, sb, E, pNVI->nPixelsPerMMM));
            }
        }
        RestorePen(pNVI);
    }
    if (count != 0)
    {
        const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
        // With CCNC set and no MOB waypoint, a single straight line from the boat to the route's
        // last waypoint replaces the separate legs.
        if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
        {
            if (pLast)
            {
                SetPen(pNVI, 20, 1);
                (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
                POINT a = Offset(pNVI->ptBoatMM, ctr), b = Offset(pLast->pt, ctr);
                if (ClipSegment(pNVI, &a, &b, E))
                    Segment(pNVI, Project(pNVI, a, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, b, E, pNVI->nPixelsPerMMM));
                RestorePen(pNVI);
            }
        }
        else
        {
            if (pOut->pCurrentRoute) T_NAV_vRenderPerspectiveSkipedLeg(pOut->pCurrentRoute, pNVI);
            // The clamp to NAV_MAX_ROUTE_LEGS protects ptRoutePoint from an oversized outline.
            // Target is then kept below used, or at 0 for an empty outline, so the slices taken
            // from the buffer stay within the points just filled.
            const S32 used = std::clamp<S32>(pOut->nRoutePointUsed, 0, NAV_MAX_ROUTE_LEGS);
            for (S32 i = 0; i < used; ++i)
                ptRoutePoint[i] = Offset(pOut->ptRoutePoint[i], ctr);
            const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max(used - 1, 0));
            (void)gr_SetColor(&pNVI->GrContext, 7);
            // The route is drawn in three overlapping slices, each in its own colour. With used =
            // 5 and target = 2 they are points 0-1, points 1-2 and points 2-4; sharing the end
            // points leaves no gaps. With target = 0 only the last slice has anything to draw.
            T_NAV_vRenderPerspectivePolyLineMM(ptRoutePoint, target, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, Palette() == 1 ? 0 : 24);
            if (target >= 1) T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target - 1], 2, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, RawColour(238));
            T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    {
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        // On flat panes this matches the far limit in Tests, so tracks that could not pass it are
        // not loaded.
        const S32 limit = pNVI->bOrvaneRender ? pNVI->nHorizonMM : 4 * E;
        while (T_NAV_bScanVisibleTracks(&ctr, limit, &index, &pHeader))
        {
            // Each loaded track is drawn and released before the next is loaded; the pointer must
            // not be kept beyond the release. The renderer returns at once for a null track, so a
            // failed load needs no check here.
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderPerspectiveTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                                          T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        U32 style = 0, colour = 0;
        (void)FetchU32("SNCP", &style);
        (void)FetchU32("SNCC", &colour);
        T_NAV_vRenderPerspectiveTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    }
    {
        S32 index = -1;
        WAYPOINT* pW = nullptr;
        const bool dark = Palette() == 1;
        while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
        {
            const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
            // Temporary waypoints skip the hidden flag and the group check, but still have to pass
            // the kind range below.
            if (kind != NAV_SLOT_TEMPORARY && (U_NAV_TWR_bHidden(pW->u8StatusByte) ||
                                               !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index)))
                continue;
            if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) continue;
            const POINT o = Offset(pW->pt, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            // Route-end pins need at least two route entries. When the same waypoint both starts
            // and ends the route, first wins and last is false.
            const bool first = count > 1 && pRoute->anWaypoint[0] == index;
            const bool last = !first && count > 1 && pRoute->anWaypoint[count - 1] == index;
            const ICON* pPin = dark ? (first  ? &Wpt_pin_start_icon
                                       : last ? &Wpt_pin_end_icon
                                              : &Wpt_pin_blk_icon)
                                    : (first  ? &Wpt_pin_end_wht_icon
                                       : last ? &Wpt_pin_start_wht_icon
                                              : &Wpt_pin_icon);
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            // The pin is centred on the projected column with its top edge on the projected row;
            // the name goes one pixel below the pin, centred in the same way.
            const POINT corner = {q.x - (pPin->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pPin, &corner);
            char shown[20];
            ShownName(pW->sName, shown);
            const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(Font14(), shown);
            POINT at = {q.x + 1 - w / 2, q.y + pPin->nHeight + 1};
            T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(dark ? 32 : 35), &at, Font14(), (const BYTE*)shown);
        }
    }
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        ais_DeviceInfo* p = nullptr;
        for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
        {
            POINT mm;
            if (!AisPosition(p, &mm)) continue;
            const POINT o = Offset(mm, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const ICON* pIcon = s_apAisBirdsEye[ShipFamily(p->aisInfo.ShipType)][AisVariant(p)];
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pIcon->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pIcon, &corner);
            AisLabel(p, s_state.sMMSI, sizeof s_state.sMMSI);
            const S32 w = (S32)TextWidth(Font14(), s_state.sMMSI);
            PutText(bmp, Entry(101), POINT{q.x + 1 - w / 2, q.y + pIcon->nHeight + 1}, Font14(),
                    s_state.sMMSI);
        }
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    // The boat, squashed into the perspective.
    S32 k = 0;
    const LAYER_ID view = U_VIEW_eCurrentView();
    F32 fView = 0;
    // Only these bird's-eye views, with the split on the left window for the combined ones, turn
    // the boat picture against the view. Elsewhere, or when ICHD is missing or zero, k stays 0.
    if ((view == BIRDS_EYE_VIEW_PRIORITY || view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
         ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
           view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
          U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)) &&
        FetchFloat("ICHD", &fView) && fView != 0)
    {
        // Adding 365 is a full turn plus 5, which rounds to the nearest 10 degrees. A difference
        // of 96 gives 461, then 101 after the modulo, and so index 10; 357 gives 722, then 2, and
        // so index 0.
        k = (S32)(0.1 * std::fmod(Angle360((double)pNVI->fBoatHeading - fView) + 365.0, 360.0));
        if (k < 0 || k > 35) k = 0;
    }
    const ICON* pBoat = s_apBirdsEyeBoat[k];
    const S32 w = pBoat->nWidth, h = pBoat->nHeight;
    std::vector<U8> buffer((size_t)w * h * 4, 0);
    POINT q = Project(pNVI, Offset(pNVI->ptBoatMM, ctr), E, pNVI->nPixelsPerMMM);
    q.x -= w / 2;
    // Lifts the picture by half its height after squashing, so that it sits centred on the boat's
    // position. For h = 40 this is 20 * 0.707, or 14 rows.
    q.y -= (S32)((h / 2) * 0.7071067657322372);
    // The edge of this pane's compass in this frame hides the boat above the horizon.
    if ((U32)q.y > CompassTicks(pNVI, false)) return;
    const float f = q.y <= 240 ? 0.70710677f : 0.42261824f;
    const U8* src = (const U8*)pBoat->pBitmap;
    // Squashes by copying each source row to row Y * f, where later rows overwrite earlier ones
    // that land on the same place. With h = 40 and f = 0.707, row 39 lands on 27, so 28 rows are
    // filled and the rest keep their initial zeros. As f is below 1, the target row never passes
    // the buffer's end.
    for (S32 Y = 0; Y < h; ++Y)
    {
        const S32 row = (S32)((float)Y * f);
        std::memcpy(&buffer[(size_t)row * w * 4], &src[(size_t)Y * w * 4], (size_t)w * 4);
    }
    const IMAGE32 image = {buffer.data(), nullptr, w, h, 0};
    G_IMAGE32_vPut(bmp, &image, &q);
}

namespace
{
// Places 17 ticks, 5 degrees apart, around the heading and returns the smallest projected row
// among them. With bDraw false it only measures, which lets the overlay find the edge without
// depending on the compass having been drawn first.
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw)
{
    BITMAP* bmp = pNVI->pBitmap;
    U32 units = 0;
    F32 fVar = 0;
    S32 m = 0;
    // With magnetic units, m holds the variation in whole degrees: labels show b while positions
    // use b + m. Otherwise m stays 0 and the two agree.
    if (FetchU32("SUHD", &units) && units == U_DEG_MAGNETIC && FetchFloat("IMGV", &fVar))
        m = (S32)lrintf(std::isfinite(fVar) ? std::fmod(fVar, 360.0f) : 0.0f);
    // Rounds the heading down to a multiple of 5 and starts 40 degrees to its left, as adding 320
    // equals subtracting 40 modulo 360. Heading 93 with m = 0 gives 90, then 50, so the ticks
    // cover 50 to 130.
    const S32 b0 = (((S32)lrintf((float)Angle360(pNVI->fHeading)) - m) / 5 * 5 + 320) % 360;
    const S32 scale = std::clamp<S32>(pNVI->nChartScale, 8, 25);
    U32 edge = 480;
    const S32 E = pNVI->nEyeOffsetMM;
    for (S32 i = 0; i < 17; ++i)
    {
        // The second modulo brings a negative b0, possible with a large variation, back into 0 to
        // 359, which the label and the t4 index need.
        const S32 b = ((b0 + 5 * i) % 360 + 360) % 360;
        S64 x = 4LL * U_NAV_nIntSin(b + m), y = 4LL * U_NAV_nIntCos(b + m);
        // The tick circle's radius doubles with each chart scale step, with no shift at scale 22.
        // The clamp of scale to 8 through 25 bounds the shifts to 14 right and 3 left.
        if (scale <= 21)
            x >>= 22 - scale, y >>= 22 - scale;
        else
            x *= 1LL << (scale - 22), y *= 1LL << (scale - 22); // a negative value is never shifted left
        const POINT p = {(S32)x, (S32)y};
        const VIEW_TESTS t = Tests(pNVI, p, E);
        // Only the sides matter here; ticks beyond the near or far limit are still measured and
        // drawn.
        if (!t.right || !t.left) continue;
        POINT q = Project(pNVI, p, E, pNVI->nPixelsPerMMM);
        // Taken before the bDraw check and before the drawing offset below, so measuring and
        // drawing return the same unshifted row.
        edge = std::min(edge, (U32)q.y);
        if (!bDraw) continue;
        q.y -= pNVI->bOrvaneRender ? 90 : (T_INFO_u32XOrigin() == 0 ? 79 : 0);
        const POINT corner = {q.x - 1, q.y};
        // Multiples of 15 get the large post and a label; the others get a small post only.
        // Multiples of 90 use the translated direction letters, so b = 270 picks t4[3], and the
        // rest show three digits such as 045.
        if (b % 15 != 0)
        {
            G_ICON_vPut(bmp, &PostSm_icon, &corner);
            continue;
        }
        G_ICON_vPut(bmp, &PostLrg_icon, &corner);
        char label[32];
        if (b % 90 == 0)
        {
            const char* const* t4[4] = {Direction_N, Direction_E, Direction_S, Direction_W};
            U_WSTRING_vw_strncpy(label, LanguageText(t4[b / 90]), sizeof label, FALSE);
        }
        else
        {
            char s[8];
            std::snprintf(s, sizeof s, "%03d", b);
            U_WSTRING_vAscii2Unicode(label, s, sizeof label, FALSE);
        }
        // Centred on its tick, but kept whole inside the pane at its edges.
        const S32 w = (S32)TextWidth(Font14(), label);
        // The left limit is applied last, so a label wider than the pane starts at the left clip
        // edge and runs over on the right.
        const S32 left =
            std::max<S32>(bmp->s32ClipLeft, std::min<S32>(q.x + 4 - w / 2, bmp->s32ClipRight + 1 - w));
        PutText(bmp, Entry(35), POINT{left, q.y + 4 + PostLrg_icon.nHeight}, Font14(), label);
    }
    return edge;
}
} // namespace

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO* pNVI)
{
    s_u32BirdeyeEdge = std::min(s_u32BirdeyeEdge, CompassTicks(pNVI, true));
}
