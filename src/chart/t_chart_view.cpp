// The chart task's view choice: the map that best serves a view at a scale level (with the
// suitability the image cache compares), metres to the map's pixel grid, the chart rotation of
// the three orientations, the scale level that fits the boat and a waypoint, the auto-zoom
// speed ranges and the GPS error state shown over a chart.
#include "chart/t_chart_priv.h"
#include "chart/u_chart_cache.h"
#include "nav/t_nav_alarm.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "ui/u_view.h"
#include <cmath>
#include <cstdlib>

using namespace chart_task;

namespace
{
// Mercator metres round the whole globe and half of it. Adding or taking WORLD moves an x across
// the date line without moving the place it names.
constexpr S64 WORLD = 40076600, HALF_WORLD = 20038300;
constexpr S32 LATITUDE_LIMIT = 15433198;
constexpr ERRORCODE NO_MAP_SERVES = 0x10008108u;

enum GPS_STATE
{
    GPS_STATE_NONE = 0,
    GPS_STATE_NO_RECEIVER = 1,
    GPS_STATE_NO_FIX = 2,
    GPS_STATE_FIX = 3
};

// Latched by the first navigation seen and not cleared again, so that after navigation ends the
// chart keeps the last track angle instead of falling back to the heading.
BOOLEAN s_bNavigationHappen = FALSE;
S32 s_s32ChartOrientationAngle = 0;
BOOLEAN s_bInstaneousHeading = FALSE;
float s_fInstaneousHeading = 0.0f;
// Newest reading first. T_CHART_bCrossSpeedRange shifts it and needs a run of equal readings
// before it reports a change.
S32 s32LastSpeedRange[3] = {0, 0, 0};
GPS_STATE s_GPSState = GPS_STATE_NONE;
// One count shared by both error states. A complete good fix resets it and showing an error does
// not, so once it has reached 8 a switch between the two errors shows at the next check.
U8 s_u8ErrorCnt = 0;

// True needs both a successful fetch and the database's valid flag; a stored but invalid value is
// refused.
bool prvValidFloat(FOURCHARID id, F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(id, p, &v, nullptr) && v;
}

// Shortest signed way round the globe: 30000000 becomes -10076600. Edge distances would otherwise
// be wrong for maps that cross the date line.
S64 prvWrapDistance(S64 d)
{
    while (d > HALF_WORLD)
        d -= WORLD;
    while (d < -HALF_WORLD)
        d += WORLD;
    return d;
}

// border << j x extent / resolution, in 128 bits (j may be negative when the map is overzoomed).
S64 prvMargin(S32 nBorder, S32 j, S64 extent, S64 resolution)
{
    // A map without a resolution gets no margin, which also keeps the division below from dividing
    // by zero.
    if (resolution <= 0) return 0;
    __int128 v = nBorder;
    // A border of 100 pixels at j = 1, on a map of 20000 m over 1000 pixels, gives 100 x 2 x 20000
    // / 1000 = 4000 m. The shift stops at 62 to stay within the type.
    if (j >= 0)
        v *= (__int128)1 << (j > 62 ? 62 : j);
    else
        v /= (__int128)1 << (j < -62 ? 62 : -j);
    v = v * extent / resolution;
    return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : (S64)v;
}

// Pixels of a metre difference d over an extent of res pixels, rounded at the zoom's scaling.
S32 prvToRelPixel(S64 d, S64 res, S64 extent, SINT iScaling)
{
    // Multiplied before dividing to keep the fraction of a pixel. An extent of zero yields pixel 0
    // rather than a division by zero.
    S64 v = extent != 0 ? d * res / extent : 0;
    // A positive scaling shrinks, with half a step added to round: v = 7 at scaling 2 gives (7 +
    // 2) >> 2 = 2. A negative one enlarges by shifting left.
    if (iScaling > 0)
        v = (v + ((S64)1 << (iScaling - 1))) >> (iScaling > 62 ? 62 : iScaling);
    else if (iScaling < 0)
        v <<= (iScaling < -31 ? 31 : -iScaling);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (S32)v;
}

// Best map so far in one class. pHeader points into the map directory and is not owned; null means
// that the class is still empty.
struct CANDIDATE
{
    const MAPHEADER2* pHeader = nullptr;
    S32 nBest = 0;
    bool bCard = false;
};

// The device id is range-checked before it indexes the table; an id outside it counts as not
// removable.
bool prvRemovable(const MAPHEADER2* h)
{
    return h->iChartDeviceId >= 0 && h->iChartDeviceId < T_CHART_MAX_CHARTS &&
           s_state.s_bChartDeviceIsRemovable[h->iChartDeviceId];
}

// A covering candidate replaces the class's current one when it is strictly better, and a card
// candidate only by a card map.
void prvOffer(CANDIDATE* c, const MAPHEADER2* h, S32 b, bool bLarger)
{
    const bool bCard = prvRemovable(h);
    // bLarger tells which way is better: the highest level for maps at or below the wanted one,
    // the lowest for maps above it. Equal levels keep the map found first.
    if (c->pHeader && (bLarger ? b <= c->nBest : b >= c->nBest)) return;
    if (c->pHeader && c->bCard && !bCard) return;
    *c = {h, b, bCard};
}
} // namespace

namespace chart_task
{
S32 prvRotationDifference(S32 a, S32 b)
{
    // The remainder takes the sign of a - b, hence the correction. The result is 0 to 180
    // whichever way round the angles come: 350 and 10 give 340, then 20.
    S32 d = (a - b) % 360;
    if (d < 0) d += 360;
    return d > 180 ? 360 - d : d;
}

// Takes 64-bit input so that a centre moved past the date line can be wrapped before it is
// narrowed to S32. x goes round the globe, while y stops at the limit.
POINT prvWrapCentre(S64 x, S64 y)
{
    while (x > HALF_WORLD)
        x -= WORLD;
    while (x < -HALF_WORLD)
        x += WORLD;
    if (y > LATITUDE_LIMIT) y = LATITUDE_LIMIT;
    if (y < -LATITUDE_LIMIT) y = -LATITUDE_LIMIT;
    return {(S32)x, (S32)y};
}
} // namespace chart_task

void T_CHART_vInitializeMapContext(MAPCONTEXT2* pMapContext, S32 nSizeX, S32 nSizeY)
{
    (void)ch2_ClearMapHeader(pMapContext);
    (void)ch2_ClearMapZoom(pMapContext);
    (void)ch2_ClearMapView(pMapContext);
    (void)ch2_ClearChartView(pMapContext);
    (void)ch2_SetAllLayersOff(pMapContext);
    // T_CHART_eChooseView computes its zoom from this size, so the context must be initialised
    // before that call.
    pMapContext->sVideoSize = {nSizeX, nSizeY};
}

// Measures from the view's lower left corner, so header, zoom and sLeftBottomInMM must already be
// set in the context.
void T_CHART_vConvertMMtoRelPixel(const MAPCONTEXT2* pMapContext, const POINT* pptMM, POINT* pptRel)
{
    const MAPHEADER2& h = pMapContext->sMapHeader;
    const POINT lb = pMapContext->sMapView.sLeftBottomInMM;
    S64 dx = (S64)pptMM->x - lb.x;
    // A point west of the left edge is taken to lie across the date line: -100 becomes 40076500, a
    // large pixel to the right and not a negative one.
    if (dx < 0) dx += WORLD;
    S64 width = (S64)h.slRightInMercatorMeters - h.slLeftInMercatorMeters;
    // A map crossing the date line has its right edge numerically below its left: from 19000000 to
    // -19000000 is 2076600 m wide.
    if (width < 0) width += WORLD;
    const SINT s = pMapContext->sMapZoom.iScaling;
    pptRel->x = prvToRelPixel(dx, h.slResolutionX, width, s);
    pptRel->y = prvToRelPixel((S64)pptMM->y - lb.y, h.slResolutionY,
                              (S64)h.slTopInMercatorMeters - h.slBottomInMercatorMeters, s);
}

// Sorts the maps that hold the centre into three classes: c1 covers the view at a best level up to
// S, c2 covers it at a level above S, c3 lacks room for the borders. The first non-empty class
// wins in that order, then the context is filled step by step from the winner. The two result
// pointers and pptCenterRel may be null.
ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, const POINT* pptCenterMM,
                              MAPCONTEXT2* pMapContext, POINT* pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32* pnSuitability, BOOLEAN* pbCovered, BOOLEAN bOldEyes)
{
    if (s_state.s_nNumCharts < 1) return NO_MAP_SERVES;
    const S32 S = nChartScale;
    const bool bZuriderev = U_CHART_GENERIC_bIsChartZuriderev() == TRUE;
    const S32 nEyes = bOldEyes && bZuriderev ? 1 : 0;
    const S64 x = pptCenterMM->x, y = pptCenterMM->y;
    CANDIDATE c1, c2, c3, c3Card;
    for (S32 c = 0; c < T_CHART_MAX_CHARTS; ++c)
    {
        MAPDIRECTORY2* pDir = s_state.s_MapDirectory[c];
        const S32* pBest = s_state.s_nBestChartScale[c];
        if (!pDir || !pBest || U_CHART_CACHE_eGetChartFileType(c) != eChartFileType) continue;
        if (bZuriderev && eChartFileType == CHART_FILETYPE_NV2)
        {
            // Automatic selection takes every type but CHART_SELECT_FINMARK; a definite selection
            // takes its own type alone.
            if (s_state.s_ChartSelect == CHART_SELECT_AUTO
                    ? s_state.s_eChartSelectFileType[c] == CHART_SELECT_FINMARK
                    : s_state.s_eChartSelectFileType[c] != s_state.s_ChartSelect)
                continue;
        }
        for (SINT m = 0; m < pDir->iNumOfMaps; ++m)
        {
            const MAPHEADER2* h = &pDir->sMapHeader[m];
            const S32 B = pBest[m];
            // A map without a field or a height cannot be placed.
            if (B == CHART_BEST_SCALE_NONE || h->slTopInMercatorMeters <= h->slBottomInMercatorMeters)
                continue;
            // Limits how far a map's best level may lie above the wanted one: with 6 allowed, a
            // map best at 20 serves from level 14 up.
            if (S < B - nAllowedOverzoomLevels) continue;
            // Cheap test before the geometry. c1 holds levels up to S and c2 levels above it, so a
            // map stopped here could not improve its own covering class.
            if ((c1.pHeader && B <= c1.nBest) || (c2.pHeader && B >= c2.nBest)) continue;
            const S64 left = h->slLeftInMercatorMeters, right = h->slRightInMercatorMeters;
            const S64 bottom = h->slBottomInMercatorMeters, top = h->slTopInMercatorMeters;
            if (y < bottom || y > top) continue;
            // With left greater than right the map spans the date line, and the points outside it
            // are those between right and left.
            if (left <= right ? (x < left || x > right) : (x < left && x > right)) continue;
            // The zoom this map would be shown at, by the same formula as the final zoom below.
            // Each level doubles the border in map pixels, so the two must stay in step.
            const S32 j = S + h->sEnvLim.iMaxOvz - B + nEyes;
            S64 width = right - left;
            if (width < 0) width += WORLD;
            const S64 height = top - bottom;
            const S64 mR = prvMargin(s_state.s_nBorderPixelsRight, j, width, h->slResolutionX);
            const S64 mL = prvMargin(s_state.s_nBorderPixelsLeft, j, width, h->slResolutionX);
            const S64 mT = prvMargin(s_state.s_nBorderPixelsTop, j, height, h->slResolutionY);
            const S64 mB = prvMargin(s_state.s_nBorderPixelsBottom, j, height, h->slResolutionY);
            // The centre must be at least a border's width from each edge, so that the view does
            // not run off the map.
            const bool bCovers = prvWrapDistance(right - x) >= mR && prvWrapDistance(x - left) >= mL &&
                                 top - y >= mT && y - bottom >= mB;
            if (!bCovers)
            {
                if (!c3.pHeader || B > c3.nBest) c3 = {h, B, prvRemovable(h)};
                if (prvRemovable(h) && (!c3Card.pHeader || B > c3Card.nBest)) c3Card = {h, B, true};
            }
            else if (B > S)
                prvOffer(&c2, h, B, false);
            else
                prvOffer(&c1, h, B, true);
        }
    }
    const CANDIDATE* pChosen = nullptr;
    S32 suit = 0;
    BOOLEAN bCovered = TRUE;
    if (c1.pHeader)
    {
        pChosen = &c1;
        // At S = 14 a map best at 12 scores -27, or -2 from a card. An exact match reaches -25 or
        // 0, the highest this class can give.
        suit = (c1.nBest - S) - 25 + (c1.bCard ? 25 : 0);
    }
    else if (c2.pHeader)
    {
        pChosen = &c2;
        // nBest is above S here, so the score is at most -76, or -51 from a card.
        suit = (S - c2.nBest) - 75 + (c2.bCard ? 25 : 0);
    }
    else if (c3.pHeader)
    {
        pChosen = &c3;
        suit = c3.nBest - 125;
        bCovered = FALSE;
    }
    else
        return NO_MAP_SERVES;
    // Beside card charts the base map stands in for the internal charts: a card map that holds
    // the point serves better than any of them, its picture showing the base map round it.
    if (s_state.s_bBaseMapBesideCards && eChartFileType == CHART_FILETYPE_NV2 && c3Card.pHeader &&
        !pChosen->bCard)
    {
        pChosen = &c3Card;
        suit = -24; // above every internal map's (at most -25)
        bCovered = FALSE;
    }
    // Written before the zoom and pixel steps, so both results are set even when one of those
    // fails and its error is returned.
    if (pnSuitability) *pnSuitability = suit;
    if (pbCovered) *pbCovered = bCovered;
    // The vector-tile source reads the level from the directory.
    if (U_CHART_GENERIC_bIsChartTamrisk()) const_cast<MAPHEADER2*>(pChosen->pHeader)->iMaxScale = S;
    const MAPHEADER2& h = *pChosen->pHeader;
    (void)ch2_SetMapHeader(pMapContext, &h);
    const SINT zoom = S + h.sEnvLim.iMaxOvz - pChosen->nBest + nEyes;
    ERRORCODE st =
        ch2_CalcMapZoom(pMapContext, zoom, pMapContext->sVideoSize.iWidth, pMapContext->sVideoSize.iHeight);
    if (GP_bIsError(st)) return st;
    POINT pixel;
    st = ch2_MeterToPixel(pMapContext, *pptCenterMM, &pixel);
    if (GP_bIsError(st)) return st;
    const MAPZOOM2& z = pMapContext->sMapZoom;
    // The range test keeps the shift defined; outside it a grid of 1 leaves the origin unrounded.
    const S32 grid = h.sEnvLim.iMaxOvz >= 0 && h.sEnvLim.iMaxOvz < 31 ? 1 << h.sEnvLim.iMaxOvz : 1;
    auto origin = [grid](S64 p, S64 size, S64 resolution)
    {
        S64 o = p - size / 2;
        // The lower bound comes first, so a view larger than the map ends with a negative origin.
        // The double remainder still rounds that downwards: -5 on a grid of 8 becomes -8.
        if (o < 0) o = 0;
        if (o > resolution - size) o = resolution - size;
        // Rounded down to a multiple of the overzoom grid.
        return (S32)(o - (((o % grid) + grid) % grid));
    };
    MAPVIEW2& v = pMapContext->sMapView;
    const POINT org = {origin(pixel.x, z.slGCSizeX, h.slResolutionX),
                       origin(pixel.y, z.slGCSizeY, h.slResolutionY)};
    v.sPointScreenOrg = v.sPointLeftBottom = org;
    v.sPointRightTop = {(S32)((S64)org.x + z.slGCSizeX), (S32)((S64)org.y + z.slGCSizeY)};
    v.sPointMiddle = {(S32)(((S64)org.x + v.sPointRightTop.x) / 2),
                      (S32)(((S64)org.y + v.sPointRightTop.y) / 2)};
    v.fRange = (float)(h.fMinField * z.fEle * 0.00026993904776301513);
    // The lower left corner in metres has to be in place before T_CHART_vConvertMMtoRelPixel,
    // which measures from it.
    if (ch2_PixelToMeter(pMapContext, v.sPointLeftBottom, &v.sLeftBottomInMM) == CH2_SUCCESS)
        (void)ch2_PixelToMeter(pMapContext, v.sPointRightTop, &v.sRightTopInMM);
    POINT rel;
    T_CHART_vConvertMMtoRelPixel(pMapContext, pptCenterMM, pptCenterRel ? pptCenterRel : &rel);
    (void)ch2_CalcChartView(pMapContext);
    // The abort is tested before st, since st carries the layer count's result only if the
    // callback ran to its end.
    if (U_CHART_CACHE_nArmed([&] { st = ch2_CountLayers(pMapContext); }) != 0) return T_CHART_ERR_ABORTED;
    return GP_bIsError(st) ? st : CH2_SUCCESS;
}

BOOLEAN T_CHART_bGetCurrentMapContext(CHART_FILETYPE eChartFileType, const POINT* pptCenterMM,
                                      MAPCONTEXT2* pMapContext, RESOURCECONTEXT2** ppResourceContext)
{
    T_CHART_vInitializeMapContext(pMapContext, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT);
    BOOLEAN bOldEyes = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCOE"), &bOldEyes, nullptr, nullptr);
    // The scale level is stored under separate keys for the left view of the split chart and for
    // the other views.
    const FOURCHARID id =
        T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL") : FCID("SNCS");
    S32 scale = 0;
    // A missing level or one below 8 ends the call before a map is looked for.
    if (!H_DATABASE_bFetchS32(id, &scale, nullptr, nullptr) || scale < 8) return FALSE;
    POINT rel;
    if (T_CHART_eChooseView(eChartFileType, scale, pptCenterMM, pMapContext, &rel,
                            U_CHART_GENERIC_bIsChartZuriderev() ? 6 : 24, nullptr, nullptr,
                            bOldEyes) != CH2_SUCCESS)
        return FALSE;
    // Optional and not part of the verdict: the function returns TRUE once a view is chosen,
    // whatever this call yields.
    if (ppResourceContext)
        (void)T_CHART_bGetResourceContext(ppResourceContext, pMapContext->sMapHeader.iChartDeviceId);
    return TRUE;
}

// Works out a level for each axis and takes the larger, so that the longer stretch fits too. The
// result lies between 10 and 25.
S32 T_CHART_sGetAutoRangeScale(const POINT* pptBoatMM, const POINT* pptWaypoint, U32 xSize, U32 ySize)
{
    auto level = [](U32 size, S64 d)
    {
        U32 diff = (U32)std::llabs(d);
        // Boat and waypoint level on this axis would otherwise divide by zero.
        if (diff == 0) diff = 1;
        const U32 q = (size << 20) / diff;
        // 800 pixels over 50000 m give q = 16777, whose log2 rounds down to 14, hence level 18.
        // Doubling the distance adds one level.
        return q >= 2 ? 32 - (S32)std::floor(std::log2((double)q)) : 32;
    };
    const S32 sx = level(xSize, (S64)pptWaypoint->x - pptBoatMM->x);
    const S32 sy = level(ySize, (S64)pptWaypoint->y - pptBoatMM->y);
    S32 s = sx > sy ? sx : sy;
    s = s < 8 ? 8 : s > 25 ? 25 : s;
    // 8 and 9 become 10, and 10 to 18 move up by one. 19 and above stay, so 18 and 19 both give
    // 19.
    if (s <= 9) return 10;
    return s <= 18 ? s + 1 : s;
}

S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive)
{
    F32 f = 0.0f;
    if (bCursorActive && H_DATABASE_bFetchFloat(FCID("ICHH"), &f, nullptr, nullptr)) return (S32)lrintf(f);
    U32 navigating = 0;
    (void)H_DATABASE_bFetchU32(FCID("INIP"), &navigating, nullptr, nullptr);
    // Done before the orientation is read, so navigation is remembered even while another
    // orientation is in use.
    if (!s_bNavigationHappen && navigating != 0) s_bNavigationHappen = TRUE;
    U32 orientation = 0;
    if (!H_DATABASE_bFetchU32(FCID("SCOR"), &orientation, nullptr, nullptr)) return 0;
    if (orientation == 1)
    {
        // IHDC is preferred and IHDG is the fallback, each only if marked valid; with neither the
        // chart is not rotated.
        if (prvValidFloat(FCID("IHDC"), &f) || prvValidFloat(FCID("IHDG"), &f)) return (S32)lrintf(f);
        return 0;
    }
    if (orientation != 2) return 0;
    if (navigating != 0)
    {
        F32 track = 0.0f;
        (void)H_DATABASE_bFetchFloat(FCID("ITRK"), &track, nullptr, nullptr);
        s_s32ChartOrientationAngle = (S32)lrintf(track);
        return s_s32ChartOrientationAngle;
    }
    // Navigation has ended: the chart holds the last track angle, or 0 if no track was taken in
    // this orientation.
    if (s_bNavigationHappen) return s_s32ChartOrientationAngle;
    F32 heading = 0.0f;
    const bool bHeading = prvValidFloat(FCID("IHDG"), &heading);
    // Runs until the first valid heading of at least 0.05 has been kept, so a reading of about
    // zero does not fix the angle. IHDG decides when, but the value kept is IHDC if it can be
    // read.
    if (!s_bInstaneousHeading && bHeading && std::fabs(heading) >= 0.05f)
    {
        F32 compass = heading;
        (void)H_DATABASE_bFetchFloat(FCID("IHDC"), &compass, nullptr, nullptr);
        s_fInstaneousHeading = compass;
        s_bInstaneousHeading = TRUE;
    }
    S32 angle = (S32)lrintf(s_state.s_bGrabInstaneousHeading ? s_state.s_fGrabInstaneousHeading
                                                             : s_fInstaneousHeading);
    F32 sog = 0.0f;
    // Above roughly 2.16 km/h the live heading replaces the held one; slower than that the chart
    // does not turn with the boat.
    if (prvValidFloat(FCID("ISOG"), &sog) && sog * 3.6 > 2.1598230641613805 && bHeading)
        angle = (S32)lrintf(heading);
    return angle;
}

S32 T_CHART_s32GetSpeedRange(float fSpeedOverGroundMPH)
{
    // The bounds belong to the middle ranges: 6 and 20 give 1, 49 gives 2, and anything above
    // gives 3.
    if (fSpeedOverGroundMPH < 6.0f) return 0;
    if (fSpeedOverGroundMPH <= 20.0f) return 1;
    return fSpeedOverGroundMPH <= 49.0f ? 2 : 3;
}

namespace
{
S32 prvCurrentSpeedRange(void)
{
    F32 sog = 0.0f;
    (void)H_DATABASE_bFetchFloat(FCID("ISOG"), &sog, nullptr, nullptr);
    // The factor 3.6 turns metres per second into km/h: 10 becomes 36 km/h, about 22.4 mph, which
    // is range 2.
    return T_CHART_s32GetSpeedRange((float)dGenericConvert(sog * 3.6, U_KPH, U_MPH));
}
} // namespace

S32 T_CHART_s32GetAutoZoomScale(void)
{
    // Indexed by the speed range, 0 to 3. The slowest range gives 0, which is below the lowest
    // level T_CHART_bGetCurrentMapContext accepts.
    static const S32 s_aLevel[4] = {0, 13, 14, 15};
    return s_aLevel[prvCurrentSpeedRange()];
}

BOOLEAN T_CHART_bCrossSpeedRange(void)
{
    BOOLEAN bAutoZoom = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SAZM"), &bAutoZoom, nullptr, nullptr) || !bAutoZoom) return FALSE;
    const S32 r = prvCurrentSpeedRange();
    // Reports a change at the third equal reading next to the old range: 0, 1, 1, 1 gives TRUE at
    // the last. After 0, 2, 2, 2 the step is two, so the new range enters the history without a
    // report.
    if (r == s32LastSpeedRange[0] && r == s32LastSpeedRange[1] && std::abs(s32LastSpeedRange[2] - r) == 1)
    {
        s32LastSpeedRange[0] = s32LastSpeedRange[1] = s32LastSpeedRange[2] = r;
        return TRUE;
    }
    s32LastSpeedRange[2] = s32LastSpeedRange[1];
    s32LastSpeedRange[1] = s32LastSpeedRange[0];
    s32LastSpeedRange[0] = r;
    return FALSE;
}

// Returns FALSE only when IPFI cannot be read; TRUE does not mean that there is a fix. The error
// shown changes on a change of state, so it is not set again at each check.
BOOLEAN T_CHART_bCheckErrorConditions(S32* pnBoatLat, S32* pnBoatLon, float* pfBoatHeading)
{
    U32 fix = 0;
    BOOLEAN bFix = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IPFI"), &fix, &bFix, nullptr))
    {
        if (s_GPSState != GPS_STATE_NO_RECEIVER)
        {
            // Eight bad checks are counted silently and the ninth shows the error, which hides
            // short dropouts.
            if (s_u8ErrorCnt >= 8)
            {
                T_NAV_vSetNavUIError(No_GPS_Receiver_Connected);
                s_GPSState = GPS_STATE_NO_RECEIVER;
            }
            else
                ++s_u8ErrorCnt;
        }
        return FALSE;
    }
    BOOLEAN bLat = FALSE, bLon = FALSE, bHeading = FALSE;
    F32 heading = 0.0f;
    // A failed latitude skips the longitude and the heading. Their flags then stay FALSE, which
    // rules out the fix state below.
    const bool bPosition = H_DATABASE_bFetchS32(FCID("ILAT"), pnBoatLat, &bLat, nullptr) &&
                           H_DATABASE_bFetchS32(FCID("ILON"), pnBoatLon, &bLon, nullptr);
    if (bPosition && H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, &bHeading, nullptr))
        *pfBoatHeading = heading;
    // A bad check counts in every state, that of a fix too: a fix lost is shown after eight.
    if (!bFix)
    {
        if (s_GPSState == GPS_STATE_NO_RECEIVER) return TRUE;
        if (s_u8ErrorCnt > 7)
        {
            T_NAV_vSetNavUIError(No_GPS_Receiver_Connected);
            s_GPSState = GPS_STATE_NO_RECEIVER;
        }
        else
            ++s_u8ErrorCnt;
    }
    else if (fix != 0 && bLat && bLon && bHeading)
    {
        if (s_GPSState != GPS_STATE_FIX)
        {
            T_NAV_vClearNavUIError();
            s_GPSState = GPS_STATE_FIX;
        }
        // Reset at each good check, not just on entering the state, so scattered bad checks do not
        // add up to an error.
        s_u8ErrorCnt = 0;
    }
    else if (s_GPSState != GPS_STATE_NO_FIX)
    {
        if (s_u8ErrorCnt > 7)
        {
            T_NAV_vSetNavUIError(No_GPS_Position_Fix);
            s_GPSState = GPS_STATE_NO_FIX;
        }
        else
            ++s_u8ErrorCnt;
    }
    return TRUE;
}
