// The chart drawing that runs inside other drawing: the fast outline the chart layer draws on
// the view task while no detailed image fits, the layer callbacks of the detailed render
// (aerial photos under or over the chart, the fill of what no area covered, the grid, the
// publishing of a partly rendered image), the port-services symbols and the
// latitude/longitude grid itself.
#include "chart/t_chart_priv.h"
#include "graphics/color.h"
#include "imagery/iit.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/u_nav.h"
#include "platform/dd_path.h"
#include "position/nv.h"
#include "ports/gp_bluep.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "ui/t_view.h"
#include "zuriderev/gp_apchart.h"
#include "zuriderev/pl_defs.h"
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace chart_task;

namespace
{
// Of these five codes only 60 has its two low bits clear. The fast walk tests exactly those bits
// to draw a feature as a single pixel instead of fetching its geometry.
constexpr UCHAR LAYER_CODE_LAKE_AREAS = 58, LAYER_CODE_LAND_POINTS = 60, LAYER_CODE_LAND_LINES = 61,
                LAYER_CODE_LAND_AREAS = 62, LAYER_CODE_DEPTH_AREAS = 38;
constexpr S32 W = T_CHART_IMAGE_WIDTH, H = T_CHART_IMAGE_HEIGHT;
// The side equals the picture's diagonal: the square root of 1024 x 1024 + 768 x 768 is 1280.
constexpr S32 ROTATE_SIDE = 1280; // holds the 1024 x 768 picture turned any way
constexpr U32 FAST_SLICE_MS = 100;
constexpr int FAST_CHECK_EVERY = 64; // vectors
constexpr SINT KIT_UNFILLED = 15, KIT_GRID_DEGREE = 16, KIT_GRID_MINUTE = 17, KIT_GRID_OTHER = 18;
constexpr U32 PHOTO_BACKGROUND = 151; // colour-table entry behind turned photos
// Length of the equator in Mercator metres, added to a west-to-east distance that comes out
// negative because the view crosses the date line.
constexpr double WORLD = 40076600.0;

// ---- grid spacing by scale level - 8 (levels 8 to 25), degrees -----------------------------
constexpr double S = 1.0 / 3600.0, M = 1.0 / 60.0;
const double dLatLonLineSpacingCartography[18] = {1 * S, 2 * S, 3 * S, 6 * S, 15 * S, 30 * S,
                                                  1 * M, 2 * M, 3 * M, 6 * M, 15 * M, 30 * M,
                                                  1.0,   2.0,   3.0,   6.0,   15.0,   30.0};
// Spacing for a grid without cartography. Each entry is finer than its neighbour in the table
// above: level 8 gives half a second here and one second there, level 25 gives 10 degrees against
// 30.
const double dLatLonLineSpacing[18] = {0.5 * S, 1 * S, 1 * S,  2 * S,  5 * S,  10 * S, 15 * S, 30 * S, 1 * M,
                                       2 * M,   5 * M, 10 * M, 15 * M, 30 * M, 1.0,    2.0,    5.0,    10.0};

bool prvIsAreaLayer(UCHAR ucLayerCode)
{
    return ch2_GetLayerTypeFromLayerCode(ucLayerCode) == 2;
}

// Installs the next stage and runs it at once with the same layer code, so the current layer is
// not lost to it. The next stage applies its own layer test and may return without doing anything;
// it then stays installed for later layers.
void prvHandOver(void* pChartWinInfo, PL_LAYERCODE_CALLBACK pfnNext, UCHAR ucLayerCode)
{
    static_cast<PLTK_WINDOWINFO*>(pChartWinInfo)->LayerCodeCallback = pfnNext;
    if (pfnNext) pfnNext(pChartWinInfo, ucLayerCode);
}

// A setting counts as true only when the fetch succeeds and both returned flags are set; a failed
// fetch reads as false.
bool prvIsTrue(FOURCHARID id)
{
    BOOLEAN b = FALSE, v = FALSE;
    return H_DATABASE_bFetchBoolean(id, &b, &v, nullptr) && v && b;
}

SINT prvSat(S64 v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (SINT)v;
}

// ---- the fast outline ---------------------------------------------------------------------------

// Where a walk stands between calls: which map, and what comes next.
enum FAST_STEP
{
    FAST_NONE,       // no walk: the next call starts afresh
    FAST_LAYER,      // a layer was fetched: is it on?
    FAST_NEXT_LAYER, // the layer is done with
    FAST_FEATURE,    // the next feature of the layer
    FAST_VECTORS,    // the next buffer of the feature's geometry
};
// The contexts are the chart reader's cursors. They must survive between calls unchanged, because
// a walk cut off by the time slice resumes from them.
struct FAST_WALK
{
    const MAPCONTEXT2* pMap = nullptr;
    FAST_STEP eStep = FAST_NONE;
    LAYERCONTEXT2 layer;
    FEATURECONTEXT2 feature;
    VECTORCONTEXT2 vector;
};
// There is a single walk state, so starting on another map discards the walk of the previous one.
FAST_WALK s_Fast;
U32 s_FastRenderStartTime = 0;

// A map point (view pixels) on the surface: relative to the view centre, doubled for large
// symbols, turned, moved to the centre's pixel.
POINT prvSurface(const NAV_VIEW_INFO* pNVI, S32 x, S32 y, bool bDouble)
{
    // The difference of two 32-bit coordinates, doubled, can exceed 32 bits. It is therefore
    // formed in 64 bits and saturated, which keeps a far point on its own side of the view instead
    // of wrapping it to the other.
    const S64 k = bDouble ? 2 : 1;
    POINT before = {prvSat(k * ((S64)x - pNVI->ptCenterRel.x)), prvSat(k * ((S64)y - pNVI->ptCenterRel.y))};
    POINT after;
    U_NAV_vRotatePoint(&pNVI->RotContext, &before, &after);
    return {prvSat((S64)after.x + pNVI->CenterOffset.x), prvSat((S64)after.y + pNVI->CenterOffset.y)};
}

bool prvWithin(const POINT& p, S32 lo, S32 hi)
{
    return p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi;
}

// One buffer of points as a polyline, clipped to the square -16 .. M.
void prvPolyline(NAV_VIEW_INFO* pNVI, const MAPDATA2& data, S32 M_, bool bDouble)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    // iCount counts integers, two to a point. Clamping it to the buffer size bounds the reads
    // below, and an odd last integer is dropped: a count of 7 gives 3 points.
    const int n = std::clamp(data.iCount, 0, CH2_VECTOR_INTS) / 2;
    if (n < 1) return;
    POINT a = prvSurface(pNVI, data.iBuf[0], data.iBuf[1], bDouble);
    // bPenAtA tells whether the kit's pen already stands on point a, so consecutive visible
    // segments need no new pen position. It has to be kept right on each path of the loop, or a
    // line would start from the wrong place.
    bool bPenAtA = prvWithin(a, -15, M_ - 1);
    if (bPenAtA) (void)gr_SetAbsPenPos(gc, a.x, a.y);
    for (int i = 1; i < n; ++i)
    {
        const POINT b = prvSurface(pNVI, data.iBuf[2 * i], data.iBuf[2 * i + 1], bDouble);
        // Both ends lie at least one pixel inside the clip square, so the segment needs no
        // clipping.
        if (prvWithin(a, -15, M_ - 1) && prvWithin(b, -15, M_ - 1))
        {
            if (!bPenAtA) (void)gr_SetAbsPenPos(gc, a.x, a.y);
            (void)gr_DrawAbsLine(gc, b.x, b.y);
            bPenAtA = true;
        }
        else if ((a.x < -16 && b.x < -16) || (a.x > M_ && b.x > M_) || (a.y < -16 && b.y < -16) ||
                 (a.y > M_ && b.y > M_))
            bPenAtA = false;
        else
        {
            // The segment may cross the square. Copies are clipped because b is still needed
            // unclipped as the start of the next segment.
            POINT p = a, q = b;
            (void)U_NAV_vClipLineToBox(&p, &q, -16, M_);
            // A segment can pass a corner without touching the square, so the clipped ends are
            // tested before anything is drawn.
            if (prvWithin(p, -16, M_) && prvWithin(q, -16, M_))
            {
                (void)gr_SetAbsPenPos(gc, p.x, p.y);
                (void)gr_DrawAbsLine(gc, q.x, q.y);
                // The pen stands on b only if clipping left that end alone; otherwise the next
                // segment has to set the pen itself.
                bPenAtA = q.x == b.x && q.y == b.y;
            }
            else
                bPenAtA = false;
        }
        a = b;
    }
}

// The slice is over: 100 ms have passed, or the view now shows no chart pane.
bool prvSliceOver(void)
{
    // A changed view ends the slice early only when no chart pane is left; otherwise the time
    // limit decides.
    if (T_VIEW_bViewChangedWhileRendering() && !T_NAV_bIsMyChartView((LAYER_ID)UNKNOWN_VIEW)) return true;
    // The timer call can write through its argument, which is how T_CHART_eRenderFastMap stamps
    // the start. A copy keeps that start intact for the next check.
    U32 t = s_FastRenderStartTime;
    return L_TIMER_GetElapsed(&t) > FAST_SLICE_MS;
}

// A state machine over layers, features and geometry buffers. When the slice is over it returns
// T_CHART_ERR_ABORTED and leaves s_Fast as it stands; calling again with bContinue set and the
// same map goes on from there. The other exits go through end, after which the next call starts
// afresh.
ERRORCODE prvFastWalk(MAPCONTEXT2* pMap, NAV_VIEW_INFO* pNVI, BOOLEAN bContinue)
{
    FAST_WALK& f = s_Fast;
    const bool bDouble = pNVI->bOldEyes && U_CHART_GENERIC_bIsChartZuriderev();
    // The clip square is based on the longer side of the picture plus a margin of 16, so on the
    // shorter side lines run on past the edge: 1024 x 768 gives 1040 for both axes.
    const S32 M_ = std::max(pMap->sVideoSize.iWidth, pMap->sVideoSize.iHeight) + 16;
    // Features inside the view, and at the map's own scales those meant for the zoom.
    const SINT flags = pMap->sMapZoom.iScaling < pMap->sMapHeader.sEnvLim.iMaxOvz
                           ? CH2_FILTER_VIEW
                           : CH2_FILTER_VIEW | CH2_FILTER_ZOOM;
    // Closes the walk. Statuses that are not errors, such as the one that reports no further
    // layer, become CH2_SUCCESS; real errors are passed on.
    auto end = [](ERRORCODE e)
    {
        s_Fast.eStep = FAST_NONE;
        return GP_bIsError(e) ? e : CH2_SUCCESS;
    };
    // A fresh start is made when the caller asks for one, when no walk is open, or when the saved
    // cursors belong to another map and would be meaningless for this one.
    if (!bContinue || f.eStep == FAST_NONE || f.pMap != pMap)
    {
        (void)ch2_SetLayerOn(pMap, LAYER_CODE_LAND_LINES);
        (void)ch2_SetLayerOn(pMap, LAYER_CODE_LAND_POINTS);
        (void)ch2_SetLayerOn(pMap, LAYER_CODE_LAKE_AREAS);
        f.pMap = pMap;
        f.layer = LAYERCONTEXT2{};
        // The last argument is 1 to fetch the first layer and 0, in FAST_NEXT_LAYER, to fetch the
        // one after the current.
        const ERRORCODE st = ch2_GetLayer(pMap, &f.layer, 1);
        if (st != CH2_SUCCESS) return end(st);
        f.eStep = FAST_LAYER;
    }
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, 0);
    // The counter starts at zero in each call, so a call gets through 63 buffers before its first
    // time check. A resumed walk thus advances even if the slice is already used up.
    int vectors = 0;
    for (;;)
    {
        switch (f.eStep)
        {
        case FAST_LAYER:
            if (ch2_IsLayerOn(pMap, f.layer.sLayerInformation.ucLayerCode))
            {
                f.feature = FEATURECONTEXT2{};
                f.eStep = FAST_FEATURE;
            }
            else
                f.eStep = FAST_NEXT_LAYER;
            break;
        case FAST_NEXT_LAYER:
        {
            const ERRORCODE st = ch2_GetLayer(pMap, &f.layer, 0);
            if (st != CH2_SUCCESS) return end(st);
            f.eStep = FAST_LAYER;
            break;
        }
        case FAST_FEATURE:
        {
            const ERRORCODE st = ch2_GetFeature(pMap, &f.layer, &f.feature, flags);
            if (GP_bIsError(st)) return end(st);
            if (st == CH2_WARN_END_OF_FEATURES)
            {
                f.eStep = FAST_NEXT_LAYER;
                break;
            }
            // A status that is neither an error nor the end leaves the step unchanged, so the loop
            // goes on to the next feature.
            if (st != CH2_SUCCESS) break;
            if ((f.layer.sLayerInformation.ucLayerCode & 3) == 0)
            {
                const FEATUREINFO2& i = f.feature.sFeatureRecordInfo;
                const POINT p = prvSurface(pNVI, i.lxViewCoordinates, i.lyViewCoordinates, bDouble);
                (void)gr_SetPixel(gc, p.x, p.y);
                break;
            }
            // Each feature needs a fresh vector cursor and the layer state set back to "feature
            // retrieved", because the state left by the previous feature's geometry would
            // otherwise carry over.
            f.vector = VECTORCONTEXT2{};
            f.layer.usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
            f.eStep = FAST_VECTORS;
            break;
        }
        case FAST_VECTORS:
        {
            // The check comes before the fetch, so no buffer is read and then lost: the resumed
            // walk fetches the very one that was due here.
            if (++vectors % FAST_CHECK_EVERY == 0 && prvSliceOver()) return T_CHART_ERR_ABORTED;
            MAPDATA2 data;
            data.iCount = 0;
            const ERRORCODE st = ch2_GetVector(pMap, &f.layer, &f.feature, &f.vector, &data);
            if (GP_bIsError(st)) return end(st);
            if (!f.vector.bIsHiddenLine) prvPolyline(pNVI, data, M_, bDouble);
            const PROCESSSTATE2 s = f.layer.usCurrentState;
            // These three states mean that the same feature may still have geometry to deliver.
            // Any other state ends it.
            if (s != LAYERSTATE_RETRIVED_FEATURE2 && s != LAYERSTATE_BUFFER_FULL2 &&
                s != LAYERSTATE_BUFFER_RETURNED2)
                f.eStep = FAST_FEATURE;
            break;
        }
        case FAST_NONE:
            return end(CH2_SUCCESS);
        }
    }
}

// ---- aerial photos ----------------------------------------------------------------------------

AP_TOPDOWN_INFO_PHOTOS s_ApTopDownInfo;
// Work picture in image layout. For a north-up view it starts as a copy of the chart and photos
// are decoded straight into it; for a turned view it receives the turned content of the rotate
// buffer.
alignas(16) COLOR s_aPhotoFinalBuffer[(size_t)W * H];
alignas(16) COLOR s_aPhotoRotateBuffer[(size_t)ROTATE_SIDE * ROTATE_SIDE];

struct PHOTO_AREA
{
    S64 left, bottom, right, top; // Mercator metres
};

// One photo of the index into the work picture (or the rotate buffer); true when it was drawn.
bool prvDrawPhoto(const AP_TOPDOWN_INFO& photo, const PHOTO_AREA& area, S32 apId, const NAV_VIEW_INFO* pNVI,
                  bool bNorthUp)
{
    const AP_VIEW_CORNERS& c = photo.sAreaCovered;
    const S64 pl = c.sLowerLeft.ilongitude, pb = c.sLowerLeft.ilatitude, pr = c.sUpperRight.ilongitude,
              pt = c.sUpperRight.ilatitude;
    // The extents are divisors further down, so a photo without a positive width and height is
    // rejected here.
    const S64 pw = pr - pl, ph = pt - pb;
    if (pw <= 0 || ph <= 0)
    {
        log_me("chart photos: %s covers no area: skipped", (const char*)photo.ucFilePath);
        return false;
    }
    // Only the part of the photo that overlaps the wanted area is decoded; an empty overlap is no
    // error and is not logged.
    const S64 l = std::max(pl, area.left), r = std::min(pr, area.right), b = std::max(pb, area.bottom),
              t = std::min(pt, area.top);
    if (l >= r || b >= t) return false;
    // North-up photos are placed around the view's own centre pixel. For a turned view they go
    // around the middle of the square, pixel 640, 640, which later becomes the pivot of the
    // rotation.
    const POINT centre = bNorthUp ? pNVI->CenterOffset : POINT{ROTATE_SIDE / 2, ROTATE_SIDE / 2};
    const S32 bufferHeight = bNorthUp ? H : ROTATE_SIDE;
    // Offsets from the view centre in metres, with the x distance taken the short way round the
    // world so that it holds across the date line.
    POINT lb = {prvSat(U_NAV_s64ShortDx(l - pNVI->ptOffsetCenterMM.x)), prvSat(b - pNVI->ptOffsetCenterMM.y)};
    POINT rt = {prvSat(U_NAV_s64ShortDx(r - pNVI->ptOffsetCenterMM.x)), prvSat(t - pNVI->ptOffsetCenterMM.y)};
    U_NAV_vConvertMMToPixelNoRotation(&lb, &centre, pNVI->nPixelsPerMMM);
    U_NAV_vConvertMMToPixelNoRotation(&rt, &centre, pNVI->nPixelsPerMMM);
    // Converted y values grow upwards while buffer rows grow downwards, hence the flip. With 768
    // rows, a top edge at y 700 and a bottom edge at 500 give first row 68 and height 200.
    const ItlRect dst = {lb.x, bufferHeight - rt.y, rt.x - lb.x, rt.y - lb.y};
    const S64 xr = photo.usXResolution, yr = photo.usYResolution;
    // The overlap is scaled to photo pixels, with rows counted from the photo's top edge. A photo
    // 1000 pixels wide that covers 2000 metres and is cut 500 metres from its left edge starts at
    // column 250. The 64-bit operands keep the products from overflowing.
    const ItlRect src = {(int)(xr * (l - pl) / pw), (int)(yr * (pt - t) / ph), (int)(xr * (r - l) / pw),
                         (int)(yr * (t - b) / ph)};
    if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) return false;
    ItlImage picture = bNorthUp ? ItlImage{(unsigned char*)s_aPhotoFinalBuffer, W, H, 2,
                                           (unsigned)sizeof s_aPhotoFinalBuffer}
                                : ItlImage{(unsigned char*)s_aPhotoRotateBuffer, ROTATE_SIDE, ROTATE_SIDE, 2,
                                           (unsigned)sizeof s_aPhotoRotateBuffer};
    // The lock is held until return and so covers the decoder call; the rotation in
    // prvAerialPhotos takes the same one.
    L_MUTEX_Guard lock(RES_IIT);
    char* pcName = U_CHART_CACHE_pComposeAerialPhotoName(apId, (const char*)photo.ucFilePath);
    if (!pcName) return false;
    const int e = iitReadImage(DD_PATH_sResolve(pcName).c_str(), &picture, &src, &dst);
    if (e != 0) log_me("chart photos: %s does not decode (%d): skipped", pcName, e);
    // The composed name belongs to this function and is freed whether or not the photo decoded,
    // after the log line that still prints it.
    H_MEMORY_vFree(pcName);
    return e == 0;
}

// Each RGB565 channel (alpha x chart + (256 - alpha) x photo) >> 8; alpha 0 takes the photo.
COLOR prvBlend(U32 chart, U32 photo, U32 a)
{
    // Worked example: a chart red of 31 over a photo red of 0 at weight 153 gives 31 x 153 = 4743,
    // shifted right by 8 to 18.
    if (a == 0) return (COLOR)photo;
    const U32 r = (((chart >> 11) & 0x1F) * a + ((photo >> 11) & 0x1F) * (256 - a)) >> 8;
    const U32 g = (((chart >> 5) & 0x3F) * a + ((photo >> 5) & 0x3F) * (256 - a)) >> 8;
    const U32 b = ((chart & 0x1F) * a + (photo & 0x1F) * (256 - a)) >> 8;
    return (COLOR)(r << 11 | g << 5 | b);
}

// The photos of the view into the image: searched, widened where none fits the view's range,
// decoded, turned for a turned view, blended into the image by the overlay transparency.
void prvAerialPhotos(NAV_VIEW_INFO* pNVI, CHART_IMAGE* pImage)
{
    const SINT chart = pImage->MapContext.sMapHeader.iChartDeviceId;
    // The chart number is checked against the table range before the lookup. A negative result
    // means there are no photos to draw for this chart.
    const S32 apId = chart >= 0 && chart < T_CHART_MAX_CHARTS ? U_CHART_CACHE_s32GetAPChartId(chart) : -1;
    if (apId < 0) return;
    U32 orientation = 0;
    // An orientation that cannot be fetched counts as north-up.
    const bool bNorthUp =
        !H_DATABASE_bFetchU32(FCID("SCOR"), &orientation, nullptr, nullptr) || orientation == 0;
    const MAPVIEW2& v = pImage->MapContext.sMapView;
    const COLOR* pChart = (const COLOR*)pNVI->pBitmap->pBuffer;
    const size_t stride = pNVI->pBitmap->__u32PixelWidthOfBuffer;
    PHOTO_AREA area;
    // Starting from a copy of the chart makes pixels without a photo blend with themselves, which
    // leaves them unchanged. A turned view starts from the background colour instead, so there the
    // uncovered pixels are blended with that colour.
    if (bNorthUp)
    {
        area = {v.sLeftBottomInMM.x, v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y};
        for (S32 row = 0; row < H; ++row)
            memcpy(s_aPhotoFinalBuffer + (size_t)row * W, pChart + (size_t)row * stride, sizeof(COLOR) * W);
    }
    else
    {
        POINT mid = {0, 0};
        (void)nv_MiddleMMPosition(&v.sLeftBottomInMM, &v.sRightTopInMM, &mid);
        double dx = (double)v.sRightTopInMM.x - v.sLeftBottomInMM.x;
        if (dx < 0) dx += WORLD;
        const double dy = (double)v.sRightTopInMM.y - v.sLeftBottomInMM.y;
        // Half the diagonal of the view, so the square around its middle holds the view at any
        // angle: a view of 800 by 600 metres gives 500.
        const S64 half = std::llround(std::sqrt(dx * dx + dy * dy) / 2);
        const POINT lb = prvWrapCentre((S64)mid.x - half, (S64)mid.y - half);
        const POINT rt = prvWrapCentre((S64)mid.x + half, (S64)mid.y + half);
        area = {lb.x, lb.y, rt.x, rt.y};
        std::fill(std::begin(s_aPhotoFinalBuffer), std::end(s_aPhotoFinalBuffer),
                  gCOLOR_pcolColorTable[PHOTO_BACKGROUND]);
        std::fill(std::begin(s_aPhotoRotateBuffer), std::end(s_aPhotoRotateBuffer),
                  gCOLOR_pcolColorTable[PHOTO_BACKGROUND]);
    }
    // The query's box (its west edge east of its east edge across the date line).
    const SINT x1 = (SINT)area.left, y1 = (SINT)area.bottom, x2 = (SINT)area.right, y2 = (SINT)area.top;
    const AP_CHARTCONFIG cfg = {apId, {0, 0}};
    static const double s_adWiden[] = {1.0, 0.5, 2.0, 0.25, 4.0, 0.125, 8.0};
    int drawn = 0;
    // Factors on the view's range, nearest first: the range itself, half, double, and so on to an
    // eighth and eight times. The first range whose search does not come back empty ends the
    // series.
    for (double k : s_adWiden)
    {
        AP_SECTIONCONTEXT sect = {0, 0};
        ERRORCODE st = AP_WARN_TABLE_FULL;
        // The photo table has a fixed size. While the search reports it full, the next pass
        // continues from the position kept in sect and fetches the following batch; only the first
        // pass starts the search.
        for (BOOLEAN bFirst = TRUE; st == AP_WARN_TABLE_FULL; bFirst = FALSE)
        {
            // Clearing the count first keeps a failed read from drawing the previous batch again.
            s_ApTopDownInfo.iNoOfPhotos = 0;
            if (U_CHART_CACHE_nArmed(
                    [&]
                    {
                        st = ap_GetBestTopdownPhotosInfoInViewInDevice(apId, &cfg, bFirst, v.fRange * k, x1,
                                                                       y1, x2, y2, &sect, &s_ApTopDownInfo);
                    }) != 0)
            {
                log_me("chart photos: a read of the photo index failed: no more photos");
                // After a failed read st may still hold the "table full" value, which would repeat
                // the loop; this status ends both loops.
                st = T_CHART_ERR_ABORTED;
            }
            else if (st != AP_SUCCESS && st != AP_WARN_NO_PHOTO && st != AP_WARN_TABLE_FULL)
                log_me("chart photos: the photo index is damaged (0x%X): no more photos", (unsigned)st);
            for (U16 i = 0; i < s_ApTopDownInfo.iNoOfPhotos && i < AP_MAX_PHOTOS; ++i)
                drawn +=
                    prvDrawPhoto(s_ApTopDownInfo.sAp_TopDown_Info[i], area, apId, pNVI, bNorthUp) ? 1 : 0;
        }
        // Only a search that found nothing in its range is widened or narrowed.
        if (!(st == AP_WARN_NO_PHOTO && sect.usNextEntryIndex == 0)) break;
    }
    // Without a drawn photo the image stays as it is, so a turned view is not tinted with the
    // background colour.
    if (drawn == 0) return;
    if (!bNorthUp)
    {
        // The square is turned about its own centre onto the centre of the work picture, so both
        // buffers are needed at once.
        const ItlImage turned = {(unsigned char*)s_aPhotoRotateBuffer, ROTATE_SIDE, ROTATE_SIDE, 2,
                                 (unsigned)sizeof s_aPhotoRotateBuffer};
        ItlImage work = {(unsigned char*)s_aPhotoFinalBuffer, W, H, 2, (unsigned)sizeof s_aPhotoFinalBuffer};
        L_MUTEX_Guard lock(RES_IIT);
        itlRotateImage(&turned, &work, ROTATE_SIDE / 2, ROTATE_SIDE / 2, W / 2, H / 2,
                       (float)pNVI->nChartRotation, ITL_BILINEAR);
    }
    U32 transparency = 60;
    (void)H_DATABASE_bFetchU32(FCID("SPOT"), &transparency, nullptr, nullptr);
    // The percentage is capped at 100 and scaled to a chart weight of 0 to 255: the default 60
    // becomes 153. A higher setting therefore shows more chart and less photo.
    const U32 a = std::min<U32>(transparency, 100) * 255 / 100;
    const GR_CONTEXT& gc = pNVI->GrContext;
    COLOR* pOut = (COLOR*)pNVI->pBitmap->pBuffer;
    // The clip limits are inclusive, so the bound is H - 1 and the loops use <=. Limiting them to
    // the picture keeps both buffers from being indexed outside.
    const SINT r0 = std::max<SINT>(gc.cliporig.py, 0), r1 = std::min<SINT>(gc.cliplim.py, H - 1);
    const SINT c0 = std::max<SINT>(gc.cliporig.px, 0), c1 = std::min<SINT>(gc.cliplim.px, W - 1);
    for (SINT row = r0; row <= r1; ++row)
        for (SINT col = c0; col <= c1; ++col)
        {
            COLOR& px = pOut[(size_t)row * stride + col];
            px = prvBlend(px, s_aPhotoFinalBuffer[(size_t)row * W + col], a);
        }
}

// ---- port-services symbols ------------------------------------------------------------------------

// Stand-in symbols of the three site kinds, registered in the kit's bitmap slots 10 to 12:
// a frame of kit colour 0 around kit colour 15 with a letter in kit colour 12.
constexpr int PORT_SIDE = 26, STATION_SIDE = 20;
// Two pixels share a byte and each row is padded to whole groups of eight pixels, or four bytes:
// width 26 takes 16 bytes, width 20 takes 12.
constexpr int prvRowBytes(int w)
{
    return (w + 7) / 8 * 4;
}
UCHAR s_aPortSymbol[prvRowBytes(PORT_SIDE) * PORT_SIDE];
UCHAR s_aTideSymbol[prvRowBytes(STATION_SIDE) * STATION_SIDE];
UCHAR s_aCurrentSymbol[prvRowBytes(STATION_SIDE) * STATION_SIDE];

// 5 x 7 letters, rows top down, bit 4 the left column.
const U8 s_aLetterP[7] = {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10};
const U8 s_aLetterT[7] = {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04};
const U8 s_aLetterC[7] = {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E};

// Computes each pixel from the letter pattern and packs it into the table. Port symbol: a letter
// of 15 x 21 pixels in a side of 26 starts at column 5 and row 2.
void prvMakeSymbol(UCHAR* pTable, int side, const U8 (&letter)[7], int scale)
{
    const int rowBytes = prvRowBytes(side);
    const int x0 = (side - 5 * scale) / 2, y0 = (side - 7 * scale) / 2;
    for (int i = 0; i < side; ++i) // bitmap row i counts from the bottom
        for (int j = 0; j < side; ++j)
        {
            int v = 15;
            const int ly = (side - 1 - i - y0) / scale, lx = (j - x0) / scale;
            // Integer division rounds towards zero, so a pixel just left of or above the letter
            // would also yield index 0; the comparisons with x0 and y0 exclude it. The tests on ly
            // and lx come before the lookup and keep the index and the shift in range.
            if (j >= x0 && lx < 5 && side - 1 - i >= y0 && ly < 7 && (letter[ly] >> (4 - lx)) & 1) v = 12;
            // The frame is applied last so that it wins over the letter and the filling.
            if (i == 0 || j == 0 || i == side - 1 || j == side - 1) v = 0;
            UCHAR& b = pTable[(size_t)i * rowBytes + (size_t)(j >> 1)];
            // Even columns go into the high half of the byte and odd ones into the low half; the
            // neighbour's half is preserved.
            b = (UCHAR)((j & 1) ? (b & 0xF0) | v : (b & 0x0F) | (v << 4));
        }
}
} // namespace

namespace chart_task
{
// T_CHART_eRenderBluePageInfo prints by the slot numbers registered here, so this has to run
// before it.
void prvInstallPortServicesSymbols(void)
{
    prvMakeSymbol(s_aPortSymbol, PORT_SIDE, s_aLetterP, 3);
    prvMakeSymbol(s_aTideSymbol, STATION_SIDE, s_aLetterT, 2);
    prvMakeSymbol(s_aCurrentSymbol, STATION_SIDE, s_aLetterC, 2);
    GR_CONTEXT gc{};
    (void)gr_InitBitmap(&gc, s_aPortSymbol, 10, PORT_SIDE, PORT_SIDE, (SINT)sizeof s_aPortSymbol, 1);
    (void)gr_InitBitmap(&gc, s_aTideSymbol, 11, STATION_SIDE, STATION_SIDE, (SINT)sizeof s_aTideSymbol, 1);
    (void)gr_InitBitmap(&gc, s_aCurrentSymbol, 12, STATION_SIDE, STATION_SIDE, (SINT)sizeof s_aCurrentSymbol,
                        1);
}
} // namespace chart_task

// ---- the interfaces ---------------------------------------------------------------------------------

ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI, BOOLEAN bContinue)
{
    ERRORCODE result = CH2_SUCCESS;
    // The timer call stores the current time when it is given zero, so the variable is cleared
    // first. Each call, resumed or not, gets a full slice.
    s_FastRenderStartTime = 0;
    (void)L_TIMER_GetElapsed(&s_FastRenderStartTime);
    // A non-zero result means that a read failed inside the walk. The cursors may then be half
    // updated, so the walk is dropped rather than resumed.
    if (U_CHART_CACHE_nArmed([&] { result = prvFastWalk(pMapContext, pNVI, bContinue); }) != 0)
    {
        s_Fast.eStep = FAST_NONE;
        return T_CHART_ERR_FAST_MAP_READ;
    }
    return result;
}

// Last stage of the callback chain. It waits until the area layers and the land lines are through,
// marks the image as ready to show and removes itself, so it publishes once per render.
void T_CHART_vLayerCodeCallbackHidden(void* pChartWinInfo, UCHAR ucLayerCode)
{
    if (prvIsAreaLayer(ucLayerCode) || ucLayerCode == LAYER_CODE_LAND_LINES) return;
    bool bChartView = false;
    {
        // The image and view pointers are tested and used under the lock; only the resulting flag
        // is carried out of it.
        L_MUTEX_Guard lock(RES_CHART_IMAGES);
        if (s_state.s_pChartImage && s_state.s_pNVI)
        {
            s_state.s_pChartImage->nChartScale = s_state.s_pNVI->nChartScale;
            bChartView = s_state.s_pChartImage->bChartView == TRUE;
        }
    }
    if (bChartView)
    {
        s_state.s_stateMain.bBitmapUpdateAvailable = TRUE;
        s_state.s_stateLeft.bBitmapUpdateAvailable = TRUE;
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    static_cast<PLTK_WINDOWINFO*>(pChartWinInfo)->LayerCodeCallback = nullptr;
}

// Runs at the first layer that is not an area layer, so the grid lies over the filled areas and
// under what is drawn later. The hand-over takes place even when the grid is switched off, since
// publishing depends on it.
void T_CHART_vLayerCodeCallbackLatLonLines(void* pChartWinInfo, UCHAR ucLayerCode)
{
    if (prvIsAreaLayer(ucLayerCode)) return;
    if (prvIsTrue(FCID("SCLG")) && s_state.s_pNVI) T_CHART_vRenderLatLonLines(s_state.s_pNVI, TRUE);
    prvHandOver(pChartWinInfo, T_CHART_vLayerCodeCallbackHidden, ucLayerCode);
}

void T_CHART_vLayerCodeCallbackFillUnfilledAreas(void* pChartWinInfo, UCHAR ucLayerCode)
{
    if (ucLayerCode == LAYER_CODE_DEPTH_AREAS || ucLayerCode == LAYER_CODE_LAND_AREAS) return;
    GL_POLYFILL* pf = static_cast<PLTK_WINDOWINFO*>(pChartWinInfo)->plReOeData.pPolyFillDescr;
    if (pf && s_state.s_pNVI)
    {
        (void)gr_PolyFillDrawInverseMask(pf, &s_state.s_pNVI->GrContext, KIT_UNFILLED, nullptr);
        // The mask is used up by this drawing; clearing the pointer detaches it from the fill
        // descriptor.
        pf->inversefillmask = nullptr;
    }
    prvHandOver(pChartWinInfo, T_CHART_vLayerCodeCallbackLatLonLines, ucLayerCode);
}

void T_CHART_vLayerCodeCallbackDrawAerialPhotos(void* pChartWinInfo, UCHAR ucLayerCode)
{
    const bool bLand = s_state.s_eOverlayStyle == ORVANE_OVERLAY_LAND;
    // The land style draws at the first layer that is not land areas and passes on to the filling
    // of uncovered areas. The land-and-water style waits for the first layer that is not an area
    // layer and goes straight to the grid, skipping the fill.
    const bool bRuns =
        bLand ? ucLayerCode != LAYER_CODE_LAND_AREAS
              : s_state.s_eOverlayStyle == ORVANE_OVERLAY_LAND_AND_WATER && !prvIsAreaLayer(ucLayerCode);
    if (!bRuns) return;
    if (s_state.s_pNVI && s_state.s_pChartImage) prvAerialPhotos(s_state.s_pNVI, s_state.s_pChartImage);
    prvHandOver(pChartWinInfo,
                bLand ? T_CHART_vLayerCodeCallbackFillUnfilledAreas : T_CHART_vLayerCodeCallbackLatLonLines,
                ucLayerCode);
}

ERRORCODE T_CHART_eRenderBluePageInfo(NAV_VIEW_INFO* pNVI)
{
    if (pNVI->nChartScale >= 19 || pNVI->nPixelsPerMMM <= 0) return CH2_SUCCESS;
    // nPixelsPerMMM is pixels per 1048576 metres, so R is the distance that spans 1024 pixels: at
    // one pixel per metre it is 1024 metres.
    const S64 R = ((S64)1 << 30) / pNVI->nPixelsPerMMM;
    GR_CONTEXT* gc = &pNVI->GrContext;
    const bool bRead = U_CHART_CACHE_nArmed(
                           [&]
                           {
                               for (S32 c = 0; c < s_state.s_nNumCharts && c < T_CHART_MAX_CHARTS; ++c)
                                   for (BPTABLE* pTable : {g_pBluePagesTable[c], g_pBluePagesTable2[c]})
                                   {
                                       // A chart may lack either table. One that is absent or
                                       // refuses the filter is skipped, and the others are still
                                       // drawn.
                                       if (!pTable || !BP_bSuccess(bp_SetSiteFilters(pTable, GENERIC_SITE,
                                                                                     ALL_SITES, nullptr)))
                                           continue;
                                       // Site codes count from 1, so the last one equals the
                                       // record count.
                                       for (S32 code = 1; code <= pTable->SiteDataTab.nrecords; ++code)
                                       {
                                           SITE_QUALIFIER q = VOID_QUALIFIER;
                                           if (!BP_bSuccess(bp_GetSiteQualifier(pTable, code, &q))) continue;
                                           BMAPTYPE slot = 0;
                                           S32 offset = 0;
                                           // Tide and current stations show at each scale level
                                           // below 19, ports only below 16. The offset is half the
                                           // symbol's side, 10 of 20 or 13 of 26, and centres it
                                           // on the site.
                                           if (q == TIDE_STATION || q == CURRENT_STATION)
                                               slot = q == TIDE_STATION ? 11 : 12, offset = 10;
                                           else if (q == PORT && pNVI->nChartScale < 16)
                                               slot = 10, offset = 13;
                                           else
                                               continue;
                                           S32 x = 0, y = 0;
                                           if (!BP_bSuccess(bp_GetPortCoord(pTable, code, &x, &y))) continue;
                                           const S64 dx = U_NAV_s64ShortDx((S64)x - pNVI->ptOffsetCenterMM.x);
                                           const S64 dy = (S64)y - pNVI->ptOffsetCenterMM.y;
                                           // Distant sites are dropped while the differences are
                                           // still 64 bits wide, ahead of the narrowing and the
                                           // pixel conversion.
                                           if (dx <= -R || dx >= R || dy <= -R || dy >= R) continue;
                                           POINT p = {(S32)dx, (S32)dy};
                                           U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset,
                                                                   pNVI->nPixelsPerMMM);
                                           (void)gr_SetAbsPenPos(gc, p.x - offset, p.y - offset);
                                           (void)gr_PrintBitmapWithType(gc, slot, 0);
                                       }
                                   }
                           }) == 0;
    // After a failed read the symbols already printed stay in the image, and the caller learns of
    // it by the status.
    return bRead ? CH2_SUCCESS : T_CHART_ERR_ABORTED;
}

namespace chart_task
{
double prvGridStep(S32 nScale, bool bCartography)
{
    // The tables start at level 8 and end at 25: the nearest row serves the levels beyond.
    const int index = std::clamp<S32>(nScale, 8, 25) - 8;
    return bCartography ? dLatLonLineSpacingCartography[index] : dLatLonLineSpacing[index];
}

// Picks the colour by the roundest unit a line falls on. Computed positions carry rounding errors
// and may land just below a whole value as well as just above, so both ends of the remainder are
// tested: 12.5 degrees is no whole degree but a whole minute.
SINT prvGridKit(double v)
{
    constexpr double HALF_SECOND = 1.0 / 7200.0;
    const double f = std::fmod(std::fabs(v), 1.0);
    if (f < HALF_SECOND || f > 1.0 - HALF_SECOND) return KIT_GRID_DEGREE;
    const double g = std::fmod(std::fabs(v), 1.0 / 60.0);
    return g < HALF_SECOND || g > 1.0 / 60.0 - HALF_SECOND ? KIT_GRID_MINUTE : KIT_GRID_OTHER;
}
} // namespace chart_task

// Draws one parallel and one meridian where they come within the limit of the view centre. The
// result is TRUE if at least one was drawn, which the caller uses to decide whether to step
// further.
BOOLEAN T_CHART_bRenderLatLonPair(NAV_VIEW_INFO* pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum)
{
    POSITION wgs = posStep;
    if (Datum != DATUM_WGS_84) Datum_2_WGS84(Datum, posStep.lat, posStep.lon, &wgs.lat, &wgs.lon);
    POINT mm;
    // A position that cannot be projected returns FALSE and so also ends the caller's stepping in
    // that direction.
    if (nv_DegrToMeter(&wgs, &mm) != NV_SUCCESS) return FALSE;
    const auto colour = prvGridKit;
    GR_CONTEXT* gc = &pNVI->GrContext;
    const S32 L = nLimitsMM;
    auto line = [&](POINT a, POINT b, SINT kit)
    {
        U_NAV_vConvertMMToPixel(&a, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
        U_NAV_vConvertMMToPixel(&b, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
        (void)gr_SetColor(gc, kit);
        (void)gr_SetAbsPenPos(gc, a.x, a.y);
        (void)gr_DrawAbsLine(gc, b.x, b.y);
    };
    bool bDrawn = false;
    const S64 y = (S64)mm.y - pNVI->ptCenterMM.y;
    if (y >= -L && y <= L)
    {
        line({L, (S32)y}, {-L, (S32)y}, colour(posStep.lat));
        bDrawn = true;
    }
    // The short way round the world lets a meridian just across the date line count as near.
    const S64 x = U_NAV_s64ShortDx((S64)mm.x - pNVI->ptCenterMM.x);
    if (x >= -L && x <= L)
    {
        line({(S32)x, L}, {(S32)x, -L}, colour(posStep.lon));
        bDrawn = true;
    }
    return bDrawn ? TRUE : FALSE;
}

void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO* pNVI, BOOLEAN bHasCartography)
{
    if (pNVI->nPixelsPerMMM <= 0) return;
    const S64 span = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
    // L is the longer bitmap side in metres, laid off on both sides of the centre. That exceeds
    // half the diagonal, so lines cross a turned view completely: 640 against 1024 pixels for 1024
    // x 768. The cap keeps L and -L within 32 bits.
    const S32 L = (S32)std::min<S64>(span * 1048576 / pNVI->nPixelsPerMMM, INT32_MAX / 2);
    POSITION centre;
    if (nv_MeterToDegr(&pNVI->ptCenterMM, &centre) != NV_SUCCESS || U_CHART_GENERIC_bIsPOSMode()) return;
    const double s = prvGridStep(pNVI->nChartScale, bHasCartography == TRUE);
    const DATUM_PLANE datum = datum_eCurrentDatum();
    // The centre is moved into the user's datum so that the lines fall on round values there;
    // T_CHART_bRenderLatLonPair converts each position back.
    if (datum != DATUM_WGS_84) WGS84_2_Datum(centre.lat, centre.lon, &centre.lat, &centre.lon, datum);
    // fmod keeps the sign, so the start is rounded towards zero: with a step of 0.25, 47.37 gives
    // 47.25 and -47.37 gives -47.25. Walking both ways from there covers either case.
    const double lat0 = centre.lat - std::fmod(centre.lat, s);
    double lon0 = centre.lon - std::fmod(centre.lon, s);
    if (lon0 < -180.0) lon0 += 360.0;
    for (int k = 0;; ++k)
    {
        // Multiplying k by the step, rather than adding it up, keeps rounding errors from growing
        // with distance. The longitude wraps at the date line: 180.25 becomes -179.75.
        POSITION p = {lat0 + k * s, lon0 + k * s};
        if (p.lon > 180.0) p.lon -= 360.0;
        // Latitude and longitude advance together, so the walk goes on until neither line of a
        // pair is within the limit.
        if (!T_CHART_bRenderLatLonPair(pNVI, p, L, datum)) break;
    }
    // The downward walk begins at 1 because the pair at 0 belongs to the walk above.
    for (int k = 1;; ++k)
    {
        POSITION p = {lat0 - k * s, lon0 - k * s};
        if (p.lon < -180.0) p.lon += 360.0;
        if (!T_CHART_bRenderLatLonPair(pNVI, p, L, datum)) break;
    }
}
