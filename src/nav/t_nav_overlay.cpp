// The chart overlay: AIS targets, target rings, the arrival circle and corridor, proximity flags,
// the north arrow, the notice and snapshot layers, and the perspective panes' outline.
#include "nav/t_nav_priv.h"
#include "cards/t_mmc.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "chart3d/TsDisplay.h"
#include "chart3d/t_chart_3d.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_icons.h"
#include "graphics/g_pixel.h"
#include "graphics/texts.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "position/ais_nmea.h"
#include "position/nv.h"
#include "system/h_tick.h"
#include "system/u_convert.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "wptmgr/t_nav_group.h"
#include "zuriderev/gp_navig.h"
#include <algorithm>
#include <cstring>
#include <vector>

using namespace nav_draw;
// AIS targets.
namespace nav_draw
{
// Draws what lies on top of the chart, mainly in one pass: T_NAV_vDrawChartOverlay calls the
// helpers in a fixed order, so later items cover earlier ones. Positions become offsets from the
// view centre and then pixels, and what falls outside the clip square is left out. The proximity
// table in s_state is emptied when the pass starts and read once the waypoints are drawn, all
// under RES_NAV_DATA. The pass also copies its projection into s_SnapshotNVI, from which the
// thumbnail layer later places its picture. The other functions register, remove or draw the
// snapshot and perspective layers.
AIS_FAMILY ShipFamily(U32 t)
{
    if ((t >= 20 && t <= 29) || t == 33 || t == 34 || t == 38 || t == 39 || (t >= 54 && t <= 59))
        return AIS_DREDGE;
    if ((t >= 40 && t <= 49) || t == 53 || (t >= 70 && t <= 89)) return AIS_CARGO;
    if (t == 30 || t == 37 || (t >= 60 && t <= 69)) return AIS_PASSENGER;
    if (t == 50 || t == 52) return AIS_TUG;
    if (t == 35) return AIS_LAW;
    if (t == 31 || t == 32) return AIS_TOW;
    if (t == 36) return AIS_SAIL;
    // Reached by the types 0 to 19, 51 and everything from 90 up. The family is used as a row
    // number in the symbol tables, so their rows must keep the order of the AIS_FAMILY values.
    return AIS_UNKNOWN;
}
// Symbols by family and variant (normal, stale, alarm).
const ICON* const s_apAisSymbol[8][3] = {
    {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0},
    {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0},
    {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0},
    {&tug_boat_0, &tug_boat_grey0, &tug_boat_red0},
    {&law_boat_0, &law_boat_grey0, &law_boat_red0},
    {&tow_boat_0, &tow_boat_grey0, &tow_boat_red0},
    {&sail_boat_0, &sail_boat_grey0, &sail_boat_red0},
    {&unknown_boat_0, &unknown_boat_grey0, &unknown_boat_red0},
};
// Rows and columns match the table above, so the same family and variant pair picks the matching
// symbol in both.
const ICON* const s_apAisBirdsEye[8][3] = {
    {&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red},
    {&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red},
    {&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey, &passenger_boat_birds_eye_red},
    {&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red},
    {&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red},
    {&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red},
    {&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red},
    {&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red},
};
// 0 normal, 1 stale (660 s or more since last heard), 2 alarm.
int AisVariant(const ais_DeviceInfo* p)
{
    // An alarm wins over a stale target. When the time cannot be fetched, a target without an
    // alarm counts as normal, because its age is unknown.
    if (p->bAisAlarmActive) return 2;
    U32 now = 0;
    if (FetchU32("IDTM", &now) && H_TICK_u32ElapsedTime((U32)p->ReceiveLastTime, now) >= 660) return 1;
    return 0;
}
// The target's position in Mercator metres; FALSE when it has none.
bool AisPosition(const ais_DeviceInfo* p, POINT* pt)
{
    if (!p->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) return false;
    const POSITION pos = {p->aisInfo.Latitude, p->aisInfo.Longitude};
    return (nv_DegrToMeter(&pos, pt) & 0xF0000000u) != 0;
}
// The call sign as shown: without the '@' that pads it to seven characters; the MMSI when
// nothing is left.
void AisLabel(const ais_DeviceInfo* p, char* sOut, U32 u32Size)
{
    // The precision of 7 bounds the read, so a call sign that fills its seven characters needs no
    // terminator. Only trailing '@' are cut: "ABC1@@@" becomes "ABC1", while seven '@' leave
    // nothing and the MMSI is shown.
    char s[32];
    std::snprintf(s, sizeof s, "%.7s", (const char*)p->aisInfo.CallSign);
    for (size_t n = std::strlen(s); n > 0 && s[n - 1] == '@'; --n)
        s[n - 1] = 0;
    if (s[0] == 0) std::snprintf(s, sizeof s, "%ld", (long)p->aisInfo.MMSI);
    Widen(s, sOut, u32Size);
}
} // namespace nav_draw

namespace
{

// Metres on the ground as pixels: ((ppm x metres + 512) >> 10) x scaling + 0x80000 >> 20,
// capped at Lmax (a negative or too long result is Lmax).
S64 GroundPixels(const NAV_VIEW_INFO* pNVI, S64 metres, S64 Lmax)
{
    // With nPixelsPerMMM 1048576 and a scaling of 1024, 100 metres give 102400 after the first
    // shift and 100 pixels after the second. Doubling the scaling doubles the length.
    const S64 scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
    const S64 px = ((((S64)pNVI->nPixelsPerMMM * metres + 512) >> 10) * scaling + 0x80000) >> 20;
    return px < 0 || px > Lmax ? Lmax : px;
}
// A pixel line along a whole-degree direction, clipped to [lo, hi]^2, with a marker centred
// on its (clipped) end.
void VectorWithMarker(NAV_VIEW_INFO* pNVI, POINT P, S32 degrees, S64 length, S32 lo, S32 hi, S32 colour,
                      const ICON* pMarker)
{
    POINT a = P, b = Along(P, degrees, length);
    // A line wholly outside the box draws nothing, not even the marker. If only the far end is cut
    // off, the marker sits where the line leaves the box, and with length 0 it sits on P itself.
    if (!U_NAV_vClipLineToBox(&a, &b, lo, hi)) return;
    SetPen(pNVI, colour, 1);
    Segment(pNVI, a, b);
    RestorePen(pNVI);
    const POINT corner = {b.x - pMarker->nWidth / 2, b.y - pMarker->nHeight / 2};
    G_ICON_vPut(pNVI->pBitmap, pMarker, &corner);
}

// The caller must hold RES_AIS_DATA, because p is handed out by the scan and read throughout the
// loop.
void DrawAisTargets(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 L = ClipL(pNVI);
    // Vectors are capped at twice the clip length, which also stands in for results that
    // GroundPixels finds negative.
    const S64 Lmax = 2LL * L;
    F32 fOwn = 0;
    (void)FetchFloat("ISOG", &fOwn);
    const double ownKnots = dConvertFromInternal(fOwn, D_SPEED, U_KNOTS);
    U32 courseTime = 0;
    (void)FetchU32("STCL", &courseTime);
    const bool labels = IsTrue("SLBL") && pNVI->nChartScale <= 17;
    ais_DeviceInfo* p = nullptr;
    for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
    {
        const int variant = AisVariant(p);
        POINT mm;
        if (!AisPosition(p, &mm)) continue; // no position: nothing to place
        const POINT off = Offset(mm, pNVI->ptCenterMM);
        if (!StrictlyInside(off, L)) continue;
        const POINT P = ToPixel(pNVI, off);
        const ICON* pIcon = s_apAisSymbol[ShipFamily(p->aisInfo.ShipType)][variant];
        const bool course = p->aisInfo.validityFlag[COG_FLAG_INDEX];
        const bool speed = p->aisInfo.validityFlag[SOG_FLAG_INDEX];
        const bool alarm = p->bAisAlarmActive;
        if (course)
        {
            double a = Angle360(p->aisInfo.Cog);
            // Turns the course with the chart; adding 360 first keeps the result from going
            // negative. A course of 30 on a chart rotated by 90 gives 300.
            if (pNVI->nChartRotation != 0) a = std::fmod(a + 360.0 - pNVI->nChartRotation, 360.0);
            PutTurned(bmp, pIcon, P, TenDegreeTurn(a));
            const S32 deg = (S32)std::lround(a);
            // A course without a speed has no vector: the circle sits on the target.
            S64 len = 0;
            // Knots times 0.5144444 are metres per second, and courseTime counts seconds: 10 knots
            // over 360 seconds give about 1852 metres.
            if (courseTime != 0 && speed)
                len = GroundPixels(pNVI, Metres(p->aisInfo.Sog * 0.5144444 * courseTime), Lmax);
            VectorWithMarker(pNVI, P, deg, len, -800, 800, 0, &AIS_circle);
            if (alarm)
            {
                // Here the factor 30.866667 is metres per minute for one knot, so TCPA counts in
                // minutes: 6 minutes at 10 knots also give about 1852 metres. Without a speed or a
                // positive TCPA the length is 0 and the cross lies on the target.
                const S64 cpa =
                    p->aisInfo.TCPA > 0 && speed
                        ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * p->aisInfo.Sog * 30.866667), Lmax)
                        : 0;
                VectorWithMarker(pNVI, P, deg, cpa, 0, 1600, 9, &red_x_icon);
            }
        }
        else
        {
            // Without a course there is no direction to turn the symbol to, so it is put upright
            // and has no vector.
            const POINT corner = {P.x - pIcon->nWidth / 2 - 1, P.y - pIcon->nHeight / 2};
            G_ICON_vPut(bmp, pIcon, &corner);
        }
        if (alarm)
        {
            // The second cross marks how far the own boat gets along its heading in the same TCPA.
            // Below 0.25 knots the length is 0 and the cross stays on the boat.
            const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
            if (StrictlyInside(boat, L))
            {
                double h = Angle360(pNVI->fBoatHeading);
                if (pNVI->nChartRotation != 0) h = ReduceByRotation(h, pNVI->nChartRotation);
                const S64 len = p->aisInfo.TCPA > 0 && ownKnots >= 0.25
                                    ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * ownKnots * 30.866667), Lmax)
                                    : 0;
                VectorWithMarker(pNVI, ToPixel(pNVI, boat), (S32)std::lround(h), len, 0, 1600, 9,
                                 &red_x_icon);
            }
        }
        if (labels)
        {
            // The text buffer in s_state is shared and refilled for each target, so a label has to
            // be drawn before the next one is made.
            AisLabel(p, s_state.sMMSI, sizeof s_state.sMMSI);
            PutText(bmp, Entry(101), POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, Font14(), s_state.sMMSI);
        }
    }
}
} // namespace

// Chart overlay.
namespace
{
// Candidates' distances, made once (3000 records).
struct PROX_RECORD
{
    float fBoat;
    float fCenter;
    S32 x, y;
};
// Scratch space refilled by each ProximityFlags call, which runs under RES_NAV_DATA. It has one
// entry per waypoint slot, and ProximityFlags limits its count to that.
PROX_RECORD s_aProxRecords[NAV_MAX_WAYPOINT_SLOTS];

// The course has to be worked out first because nv_CalcDistance takes it as an input. The nautical
// miles are converted to the internal distance unit, the one the flags are given.
float GroundDistance(const POINT& a, const POINT& b)
{
    POSITION pa, pb;
    double course = 0, nm = 0;
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_RouteAngle(&a, &b, &course);
    (void)nv_CalcDistance(&pa, &pb, course, &nm);
    return (float)dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// A circle of radius R Mercator metres around offset c, from angle a0 to a1 in 5-degree
// steps; a point beyond the clip square lifts the pen. TRUE when any point was inside.
bool DrawCircleMM(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 a0 = 0, S32 a1 = 360)
{
    S64 ppm = pNVI->nPixelsPerMMM, cx = c.x, cy = c.y, r = R, L = ClipL(pNVI);
    S32 s = 0;
    // For large scales, factor moves from the pixel scale to the coordinates, so their product
    // stays the same while the integer points get finer. A scale of 262144 has log2 18, so s is 3:
    // the scale becomes 32768 and the coordinates grow eightfold.
    if (ppm > 0xFFFF) s = U_NAV_nIntLog2((S32)ppm) - 15;
    // Scaled by multiplying: an offset may be negative, and a negative value must not be shifted.
    const S64 k = (S64)1 << s;
    ppm >>= s, cx *= k, cy *= k, r *= k, L *= k;
    bool prev = false, any = false;
    for (S32 a = a0; a <= a1; a += 5)
    {
        // Sine and cosine are scaled by 65536, hence the shift. Angle 0 points to positive y and
        // angles grow clockwise. ArrivalAndCorridor passes angles below 0 and above 360, so the
        // sine and cosine functions must accept them.
        const S64 x = cx + ((r * U_NAV_nIntSin(a)) >> 16), y = cy + ((r * U_NAV_nIntCos(a)) >> 16);
        if (x < -L || x > L || y < -L || y > L)
        {
            // The next point inside then starts with MoveTo, so no chord is drawn across the part
            // that was left out.
            prev = false;
            continue;
        }
        POINT p = {(S32)x, (S32)y};
        U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, (S32)ppm);
        if (prev)
            LineTo(pNVI, p);
        else
            MoveTo(pNVI, p);
        prev = any = true;
    }
    return any;
}

void TargetRings(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    if (!FetchU32("ITWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = StoredWaypoint(slot);
    if (!pW) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S64 d = GroundToMM(pNVI, row->nMeters);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    // The ring centre may lie far off the screen; the rings are still tried, since a part of one
    // can cross the view.
    const POINT C = ToPixel(pNVI, c);
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    BITMAP* bmp = pNVI->pBitmap;
    for (int i = 1; i <= 3; ++i)
    {
        SetPen(pNVI, 23, 2);
        const bool any = DrawCircleMM(pNVI, c, i * d);
        RestorePen(pNVI);
        // A ring with no point inside the clip square gets no label either.
        if (!any) continue;
        // The label goes straight above the centre on the screen, at the ring's radius in pixels,
        // however the chart is turned. It may start up to 32 pixels outside the bitmap, so that it
        // slides in at the edge.
        const S32 rp = (S32)((i * d * pNVI->nPixelsPerMMM) >> 20);
        const POINT P = {C.x, C.y - rp};
        if (P.x >= -32 && P.x < bmp->pixels_wide + 32 && P.y >= -32 && P.y < bmp->pixels_high + 32)
            BoxedLabel(bmp, P, labels[i - 1]);
    }
}

void ArrivalAndCorridor(NAV_VIEW_INFO* pNVI)
{
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    if (T_NAV_u16GetMOBWaypoint() != NAV_NONE) return;
    // INIP is the index of the point being steered to. 0 has no point before it and so no leg, and
    // refusing it here also keeps nip - 1 from wrapping around.
    if (!FetchFloat("SNAO", &fOff) || !FetchFloat("SNAA", &fArrive) || !FetchU32("INIP", &nip) || nip == 0)
        return;
    if (IsTrue("CCNC")) return;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    // Both ends are checked against the limited count before the route array is read, so a stale
    // INIP gives null and the parts that need that point are skipped.
    const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
    const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
    SetPen(pNVI, 20, 2);
    if (fArrive != 0 && p1)
        (void)DrawCircleMM(pNVI, Offset(p1->pt, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fArrive)));
    if (fOff != 0 && p0 && p1)
    {
        const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
        // After a recalculation the leg starts at the recalculated origin rather than at the
        // stored waypoint, and the corridor has to follow it.
        const POINT P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, pNVI->ptCenterMM);
        const POINT P1 = Offset(p1->pt, pNVI->ptCenterMM);
        F32 fTrack = 0;
        (void)FetchFloat("ITRK", &fTrack);
        // The corridor is two half circles joined by two parallel lines. For T = 0 the cap at P1
        // runs from -90 through north to 90, the cap at P0 from 90 through south to 270, and the
        // sides lie r to the west and the east.
        const S32 T = (S32)Angle360(fTrack);
        const S64 r = GroundToMM(pNVI, Metres(fOff));
        (void)DrawCircleMM(pNVI, P1, r, T - 90, T + 90);
        (void)DrawCircleMM(pNVI, P0, r, T + 90, T + 270);
        const S32 L = ClipL(pNVI);
        for (S32 a : {T - 90, T + 90})
            ClippedSegment(pNVI, Along(P0, a, r), Along(P1, a, r), L);
    }
    RestorePen(pNVI);
}

void ProximityFlags(NAV_VIEW_INFO* pNVI, bool bCursor)
{
    // The count is limited because it is used to index both the table and the scratch records.
    // Entries without a stored waypoint are dropped in the loop, so used may end up smaller.
    const U32 n = std::min<U32>(s_state.s_u32WPPCount, NAV_MAX_WAYPOINT_SLOTS);
    if (n == 0) return;
    U32 used = 0;
    for (U32 i = 0; i < n; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint((U16)s_state.s_ProxTable[i]);
        if (!pW) continue;
        s_aProxRecords[used++] = {GroundDistance(pNVI->ptBoatMM, pW->pt),
                                  GroundDistance(pNVI->ptCenterMM, pW->pt), pW->pt.x, pW->pt.y};
    }
    std::sort(s_aProxRecords, s_aProxRecords + used,
              [bCursor](const PROX_RECORD& a, const PROX_RECORD& b)
              { return bCursor ? a.fCenter < b.fCenter : a.fBoat < b.fBoat; });
    // The cut to ten must come after the sort, so that the nearest ten remain, measured from the
    // view centre or from the boat as bCursor says.
    used = std::min<U32>(used, 10);
    s_state.s_u32WPPCount = used;
    // The flag function gets only a point and a distance, so the view it is to draw in has to be
    // set before the loop.
    s_state.s_pFlagView = pNVI;
    // Runs from the farthest to the nearest, so the nearest flag ends up on top. The decrement
    // inside the test ends the loop correctly for an unsigned counter, also when used is 0.
    for (U32 i = used; i-- > 0;)
    {
        const PROX_RECORD& r = s_aProxRecords[i];
        POINT P = ToPixel(pNVI, Offset(POINT{r.x, r.y}, pNVI->ptCenterMM));
        T_NAV_vDrawProximityFlag(&P, bCursor ? r.fCenter : r.fBoat);
    }
}

void NorthArrowAndLabel(NAV_VIEW_INFO* pNVI, BOOLEAN bLeftPane)
{
    const LAYER_ID current = U_VIEW_eCurrentView();
    bool north = IsTrue("SNUP");
    // In the two-chart views the left pane gets neither arrow nor label.
    if ((current == CHART_PLUS_CHART_VIEW_PRIORITY || current == CHART_PLUS_CHART_ICE_VIEW_PRIORITY) &&
        bLeftPane)
        north = false;
    if (!north) return;
    T_NAV_vRenderNupArrow(pNVI);
    U32 orientation = 0;
    (void)FetchU32("SCOR", &orientation);
    F32 f = 0;
    // For orientation 1 only the presence of IHDC matters, not its value: with it the label is
    // "H-up", without it "COG". A value above 2 gives the arrow without a label.
    const char* label = orientation == 0   ? "N-up"
                        : orientation == 1 ? (FetchFloat("IHDC", &f) ? "H-up" : "COG")
                        : orientation == 2 ? "C-up"
                                           : nullptr;
    if (!label) return;
    BITMAP* bmp = pNVI->pBitmap;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT at = {pNVI->nWindowWidth + left - 10 - NupBox.nWidth - NupArrow.nWidth / 2 + 6,
                bmp->s32ClipBottom + NupBox.nHeight / 2 + 19};
    if (InstrumentView(view)) at.y += 86;
    char w[32];
    Widen(label, w, sizeof w);
    PutText(bmp, Entry(35), at, Font14(), w);
}

// Copy of the projection from the last overlay pass that had a thumbnail to show. The thumbnail is
// a layer of its own and gets no view from its caller, so it relies on this copy being filled
// before it is drawn.
NAV_VIEW_INFO s_SnapshotNVI;
void PerspectiveOutline(NAV_VIEW_INFO* pNVI);
} // namespace

// RES_NAV_DATA is held from the table reset to the cursor waypoint, so that the waypoints, routes
// and proximity entries used in one pass belong together. RES_AIS_DATA and RES_STATIC_TRACK are
// taken inside it, and code that needs several of these locks has to keep this order.
void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO* pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane)
{
    const bool bCursor = IsTrue("ICAC");
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Must happen before anything is drawn that may add candidates, or flags from the last pass
    // would show up again.
    std::fill(std::begin(s_state.s_ProxTable), std::end(s_state.s_ProxTable), (S16)-1);
    s_state.s_u32WPPCount = 0;
    RegisterDrawingResources(&pNVI->GrContext);
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        DrawAisTargets(pNVI);
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    TargetRings(pNVI);
    T_NAV_vRenderWaypointGrid(pNVI);
    const LAYER_ID view = U_VIEW_eCurrentView();
    if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
         view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
        IsTrue("SPVO"))
        PerspectiveOutline(pNVI);
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        (void)DrawCircleMM(pNVI, Offset(POINT{dln, dlt}, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fDrift)));
        RestorePen(pNVI);
    }
    ArrivalAndCorridor(pNVI);
    // RES_NAV_DATA is already held here, so the inner lock depends on a mutex that its holder may
    // lock again; each lock has its own unlock.
    if (!U_CHART_GENERIC_bIsPOSMode())
    {
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, ClipL(pNVI), &index, &pHeader))
        {
            // The scan gives only a header, so the points are loaded from flash for each visible
            // track. There is a single static track, so it has to be released before the next turn
            // loads another one into it.
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                               T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    U32 style = 0, colour = 0;
    (void)FetchU32("SNCP", &style);
    (void)FetchU32("SNCC", &colour);
    T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    U32 followed = 0xFFFFFFFFu;
    // Set again on failure, so that whatever the fetch left behind cannot match a route.
    // 0xFFFFFFFF is never a route index, so no saved route is then left out as the followed one.
    if (!FetchU32("CCRT", &followed)) followed = 0xFFFFFFFFu;
    for (U32 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        ROUTE* pR = T_NAV_pGetRoute(i);
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE) && i != followed)
            T_NAV_vRenderSavedRoute(pR, pNVI, FALSE, FALSE);
    }
    U32 cursorWp = NAV_NONE;
    // The route that belongs to the waypoint under the cursor is drawn once more, with the third
    // argument TRUE, after the plain ones and therefore over them.
    if (FetchU32("ICWP", &cursorWp) && cursorWp != NAV_NONE)
    {
        const S32 r = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt((S32)cursorWp);
        ROUTE* pR = r >= 0 ? T_NAV_pGetRoute((U32)r) : nullptr;
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE))
            T_NAV_vRenderSavedRoute(pR, pNVI, TRUE, FALSE);
    }
    T_NAV_vRenderRoute(pNVI, T_NAV_pGetCurrentRoute());
    S32 index = -1;
    WAYPOINT* pW = nullptr;
    const S32* pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
    {
        if (U_NAV_TWR_bHidden(pW->u8StatusByte)) continue;
        // Temporary waypoints are drawn even when their group is hidden; the others need a visible
        // group.
        if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_TEMPORARY &&
            !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index))
            continue;
        T_NAV_vRenderWaypoint(index, pW, pNVI, pDeclutter ? pDeclutter[index] : 0, FALSE);
    }
    // Has to follow the waypoint loop and come before the unlock, since it reads the stored
    // waypoints once more through the candidate table.
    ProximityFlags(pNVI, bCursor);
    if (bRenderCursorWaypoint) T_NAV_vRenderCursorWaypoint(pNVI, FALSE);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    NorthArrowAndLabel(pNVI, bLeftPane);
    NAV_SNAPSHOT_STATE* pSnap = T_NAV_pGetSnapshotState();
    if (bRenderCursorWaypoint && pSnap->pSnapshotThumbnailPreview)
    {
        s_SnapshotNVI.RotContext = pNVI->RotContext;
        s_SnapshotNVI.CenterOffset = pNVI->CenterOffset;
        s_SnapshotNVI.ptCenterMM = pNVI->ptCenterMM;
        s_SnapshotNVI.nPixelsPerMMM = pNVI->nPixelsPerMMM;
        s_SnapshotNVI.GrContext = pNVI->GrContext;
        s_SnapshotNVI.bOldEyes = FALSE;
        // The flag is cleared as the layer is registered, so later passes refresh the projection
        // but do not register the layer again.
        if (pSnap->bRegisterThumbnailLayer)
        {
            pSnap->bRegisterThumbnailLayer = FALSE;
            (void)U_VIEW_bRegisterLayer(T_NAV_vDrawPreviewThumbnail, SNAPSHOT_THUMBNAIL_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
        }
    }
}

// Notice and snapshot layers.
void T_NAV_vTrackMemoryWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    U_DIALOG_vDrawDialog(pBitmap, LanguageText(TrackMemoryWarning), Font14(), nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_vDrawPreviewThumbnail(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (!pThumb || !pThumb->snapshot) return;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Half the cursor icon's width, used to keep the frame and its stem clear of the icon.
    const S32 h = Waypointcursor_icon.nWidth / 2;
    const POINT off = Offset(pThumb->snapshot->Header.Image_Waypoint.pt, s_SnapshotNVI.ptCenterMM);
    POINT P = off;
    U_NAV_vConvertMMToPixel(&P, &s_SnapshotNVI.RotContext, &s_SnapshotNVI.CenterOffset,
                            s_SnapshotNVI.nPixelsPerMMM);
    POINT F, stemFrom;
    const LAYER_ID view = psWindowSpec ? psWindowSpec->currentLayer : U_VIEW_eCurrentView();
    // In this view the frame stands to the right of the point, centred on its height (67 is half
    // of 134).
    if (view == CHART_PLUS_SI_VIEW_PRIORITY)
    {
        F = {P.x + h, P.y - 67};
        stemFrom = {P.x + h + 1, P.y};
    }
    else
    {
        // The frame is centred above the point, but pushed left when it would cross the right clip
        // edge. With s32ClipRight 799 and P.x 750, 857 is too far, so centre becomes 692 and the
        // frame runs from 585 to 799.
        const S32 centre = P.x + 107 > pBitmap->s32ClipRight ? pBitmap->s32ClipRight - 107 : P.x;
        F = {centre - 107, P.y - h - 134};
        stemFrom = {P.x, P.y + 1 - h};
    }
    // Three filled boxes inside each other make the frame: a 1-pixel edge, a 5-pixel band and a
    // 202 by 122 field. The 200 by 120 image starts 7 pixels in, which leaves a 1-pixel rim of the
    // field around it.
    G_BOX_vDrawFilled(pBitmap, Entry(128), &F, 214, 134);
    const POINT f1 = {F.x + 1, F.y + 1}, f6 = {F.x + 6, F.y + 6};
    G_BOX_vDrawFilled(pBitmap, Entry(131), &f1, 212, 132);
    G_BOX_vDrawFilled(pBitmap, Entry(128), &f6, 202, 122);
    const COLOR* pImage = pThumb->snapshot->ImageData;
    for (S32 i = 0; i < 120; ++i)
        for (S32 j = 0; j < 200; ++j)
        {
            const POINT q = {F.x + 7 + j, F.y + 7 + i};
            // Each pixel is tested on its own, because the frame may reach beyond the clip area
            // and this writes straight into the bitmap.
            if (InClip(pBitmap, q)) *G_PIXEL_pcolLogical(pBitmap, q.x, q.y) = pImage[i * 200 + j];
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    SetPen(&s_SnapshotNVI, RawColour(131), 2);
    Segment(&s_SnapshotNVI, stemFrom, P);
    RestorePen(&s_SnapshotNVI);
}

// The view task's snapshot image and preview border.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP** pBitmap, const char* sName, SEMA sema);
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP* pBitmap);

void T_NAV_vViewSnapshot(void)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    // A preview that is already open refuses a second one, so its image pointer is not
    // overwritten. This, a thumbnail of the wrong size and a failed request all end in the bad key
    // click.
    if (pThumb && !pThumb->bWrongSizeThumbnail && !s_state.s_pSnapshotPreview)
    {
        BITMAP* pImage = nullptr;
        if (T_VIEW_bRequestSnapshotImage(&pImage, pThumb->sName, 0) && pImage)
        {
            // The image has to be stored before the layer is registered, because
            // T_NAV_vRenderViewSnapshot takes it from here.
            s_state.s_pSnapshotPreview = pImage;
            (void)U_VIEW_bRegisterLayer(T_NAV_vRenderViewSnapshot, SNAPSHOT_PREVIEW_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            return;
        }
    }
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void T_NAV_vRenderViewSnapshot(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (BITMAP* pImage = s_state.s_pSnapshotPreview) G_BMP_vCopyRegion(pImage, pBitmap, 0, 0, 800);
    T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
}

void T_NAV_vRefreshBirdEyesViews(void)
{
    // Counterpart of the registrations at the end of this function: a pane or layer added there
    // has to be removed here as well.
    auto removePanes = []
    {
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
        (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    };
    U32 source = CSM_UNKNOWN;
    const bool bSource = FetchU32("IPCS", &source);
    // Three outcomes: with this map source neither the full perspective view nor its panes exist;
    // with the IPCS source tested below only the full view does; otherwise the full view and both
    // split views are registered.
    if (T_NAV_eGetCurrentMapSource() == CSM_TAMRISKBASEMAP)
    {
        (void)U_VIEW_bUnRegisterLayer(BIRDS_EYE_VIEW_PRIORITY);
        removePanes();
        return;
    }
    (void)U_VIEW_bRegisterLayer(T_CHART_3D_vDrawOrvane, BIRDS_EYE_VIEW_PRIORITY, (LAYER_ID)0, 0, FCID("SVHI"),
                                TRUE, Playback, Simulation, Simulation);
    if (bSource && source == CSM_TARNWOLDEN)
    {
        removePanes();
        return;
    }
    const struct
    {
        LAYER_ID view;
        FOURCHARID control;
        BOOLEAN bShown;
        FOURCHARID split;
    } panes[2] = {{CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, FCID("SVCB"), TRUE, FCID("SZCB")},
                  {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, FCID("SVI2"), FALSE, FCID("SZI2")}};
    // Each split view has the perspective picture on the left and the flat chart on the right.
    // Both halves get the same control and split settings, so they are switched and sized
    // together.
    for (const auto& p : panes)
    {
        const FOURCHARID control = p.control, split = p.split;
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_3D_vDrawOrvane, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         Playback, Simulation, Simulation, SPLIT_LEFT_WINDOW, split);
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         Playback, Simulation, Simulation, SPLIT_RIGHT_WINDOW, split);
    }
    (void)U_VIEW_bRegisterLayer(
        T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView, INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER,
        CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Perspective-view outline on the chart.
namespace
{
// Kept between calls, but each call of PerspectiveOutline refills the fields it uses: as a copy of
// the active 3D view, or from the stored pane values.
NAV_VIEW_INFO NVI_3D;
tsDisplay Display_3D;

// The point at distance H and bearing a, with bearing 0 straight ahead on positive y. Adding
// 0x8000 rounds the 16-bit fraction: H = 1000 and a = 90 give (1000, 0).
POINT Polar(S64 H, S32 a)
{
    return POINT{(S32)((H * U_NAV_nIntSin(a) + 0x8000) >> 16), (S32)((H * U_NAV_nIntCos(a) + 0x8000) >> 16)};
}

// Works backwards from the pane's edges to the ground: it searches for the points that project
// onto the right edge, mirrors them to the left, and turns and shifts the closed outline onto the
// chart. The search runs in the pane's own frame, where y points ahead, so the left half needs no
// search of its own.
void PerspectiveOutline(NAV_VIEW_INFO* pNVI)
{
    NVI_3D.bOldEyes = FALSE;
    S32 rightEdge = 0;
    (void)FetchS32("IBCR", &rightEdge);
    const bool b3D = IsTrue("IBP3");
    NVI_3D.bOrvaneRender = b3D ? TRUE : FALSE;
    POINT centreMM;
    double heading;
    S32 E = 0, ppm = 0;
    S64 H = 0;
    GP_ROTCONTEXT flat;
    (void)gr_ResetRotationContext(&flat);
    if (b3D)
    {
        if (!T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&NVI_3D, &Display_3D)) return;
        centreMM = NVI_3D.ptCenterMM;
        heading = NVI_3D.fHeading;
        H = NVI_3D.nHorizonMM;
    }
    else
    {
        S32 cx = 0, cy = 0;
        (void)FetchS32("IBCX", &cx);
        (void)FetchS32("IBCY", &cy);
        (void)FetchS32("IBEO", &E);
        (void)FetchS32("IBPM", &ppm);
        NVI_3D.CenterOffset = {cx, cy};
        H = 4LL * E;
        const LAYER_ID view = U_VIEW_eCurrentView();
        S32 lat = 0, lon = 0;
        F32 fHdg = 0;
        // The cursor position is used only if all of these hold, including both coordinates;
        // otherwise the outline starts from the boat. ICHD may be missing, and the heading is then
        // 0.
        if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
             view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
            U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW && IsTrue("ICAC") && FetchS32("ICLN", &lon) &&
            FetchS32("ICLT", &lat))
        {
            (void)FetchFloat("ICHD", &fHdg);
            centreMM = {lon, lat};
            heading = fHdg;
        }
        else
        {
            centreMM = pNVI->ptBoatMM;
            heading = pNVI->fBoatHeading;
        }
    }
    const POINT centre = Offset(centreMM, pNVI->ptCenterMM);
    GP_ROTCONTEXT turn;
    (void)gr_ResetRotationContext(&turn);
    (void)gr_SetRotationAngle(&turn, -heading);
    auto project = [&](POINT p)
    {
        // The 3D projection is given points already turned by the heading, while the other one
        // takes them in the pane's own frame with a reset rotation.
        if (b3D)
        {
            POINT before = p;
            U_NAV_vRotatePoint(&turn, &before, &p);
            T_CHART_3D_vProjectPoint(&p, 0, &NVI_3D.ptOffsetCenterMM, &NVI_3D.ptDataOrigin, &Display_3D);
        }
        else
            U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &flat, &NVI_3D.CenterOffset, ppm, E);
        return p;
    };
    if (b3D) E = NVI_3D.nEyeOffsetMM;
    // The ground point under the pane's bottom-right corner.
    S32 x = E / 2, y = -E / 2, s = E / 2;
    for (;;)
    {
        const POINT q = project(POINT{x, y});
        if ((q.x == rightEdge && q.y == 0) || s == 0) break;
        s /= 2;
        // A point that projects below the bottom row is moved ahead, one above it is moved back.
        if (q.y != 0) y += q.y < 0 ? s : -s;
        if (q.x < rightEdge)
            x += s;
        else if (q.x > rightEdge)
            x -= s;
        if (s == 0) break;
    }
    // The bearing at which the horizon meets the right edge.
    S32 a = 32, step = 32;
    for (;;)
    {
        const POINT q = project(Polar(H, a));
        if (q.x == rightEdge) break;
        step /= 2;
        if (step == 0) break;
        a += q.x < rightEdge ? step : -step;
    }
    // The horizon arc gets a point at each multiple of 8 degrees within a. For a = 37, k is 4: the
    // arc runs 37, 32, 24, 16, 8, 0 and then the mirrored bearings, 2k + 6 = 14 points with the
    // corners.
    const S32 k = a / 8;
    std::vector<POINT> pts;
    pts.reserve((size_t)(2 * k + 6));
    pts.push_back({-x, y});
    pts.push_back({x, y});
    pts.push_back(Polar(H, a));
    for (S32 i = k; i >= 0; --i)
        pts.push_back(Polar(H, 8 * i));
    // The left half is the right half with x negated. It starts at 1 because bearing 0 is already
    // in the list.
    for (S32 i = 1; i <= k; ++i)
    {
        const POINT p = Polar(H, 8 * i);
        pts.push_back({-p.x, p.y});
    }
    const POINT pa = Polar(H, a);
    pts.push_back({-pa.x, pa.y});
    // Repeats the first point, which closes the outline.
    pts.push_back({-x, y});
    // The turn must come before the shift: the points still count from the pane's own origin, and
    // centre is where that origin lies relative to the middle of the chart.
    for (POINT& p : pts)
    {
        POINT before = p;
        U_NAV_vRotatePoint(&turn, &before, &p);
        p.x += centre.x;
        p.y += centre.y;
    }
    SetPen(pNVI, 32, 2);
    T_NAV_vRenderPolyLineMM(pts.data(), (S32)pts.size(), pNVI);
    RestorePen(pNVI);
}
} // namespace
