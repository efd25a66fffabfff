// The chart drawn in perspective for the highway view and for the overlay of 3D frames: land
// and lakes filled, land outlines and points, navigation aids with their symbols, and the
// latitude/longitude grid cut to the visible region. Positions are metres from the view's
// centre, projected by the highway view's eye or, in a 3D frame, by the 3D renderer.
#include "chart/t_chart_priv.h"
#include "chart3d/t_chart_3d.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "zuriderev/pl_defs.h"
#include "zuriderev/u_poly.h"
#include "lsvc/l_utils.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "lsvc/h_memory.h"
#include "ui/t_view.h"
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace chart_task;

namespace
{
constexpr UCHAR LAYER_LAKE_AREAS = 58, LAYER_LAND_POINTS = 60, LAYER_LAND_LINES = 61, LAYER_LAND_AREAS = 62,
                LAYER_NAVAIDS = 88;
constexpr SINT KIT_LAKE = 25, KIT_LAND = 26, KIT_LINES = 27, KIT_GRID_DEGREE = 16;
constexpr SINT LAYER_TYPE_POINT = 0, LAYER_TYPE_AREA = 2;
constexpr S32 FILL_W = 800, FILL_H = 480;
constexpr S32 SIXTEENTHS_ABOVE = 0x40000; // pixels per 2^20 m
constexpr int GRID_LINES = 17;
// The aids' and lights' group records in one block of the partition allocator.
constexpr U32 NAVAID_WORK_BYTES = 9168, LIGHTS_AT = 2680;
static_assert(sizeof(NAVAID_GROUPDATA) <= LIGHTS_AT && LIGHTS_AT % alignof(LIGHT_GROUPDATA) == 0 &&
                  LIGHTS_AT + sizeof(LIGHT_GROUPDATA) <= NAVAID_WORK_BYTES,
              "the group records fit the work area");

// The filler of the perspective land, over the 800 x 480 screen (view task).
GL_POLYFILL s_PolyFill_BirdsEye;
SINT s_VSMem_BirdsEye[12000];

SINT prvSat(S64 v)
{
    return (SINT)std::clamp<S64>(v, INT32_MIN, INT32_MAX);
}

// A map coordinate (the map context's view pixels) in absolute metres.
bool prvAbsolute(const MAPCONTEXT2* pMap, S32 x, S32 y, S32* pMM)
{
    POINT absolute, mm;
    if (GP_bIsError(ch2_AbsolutePixels(pMap, {x, y}, &absolute)) ||
        GP_bIsError(ch2_PixelToMeter(pMap, absolute, &mm)))
        return false;
    pMM[0] = mm.x;
    pMM[1] = mm.y;
    return true;
}

// Absolute metres as metres from the offset centre.
POINT prvRelative(const NAV_VIEW_INFO* pNVI, const S32* pMM)
{
    return {prvSat(U_NAV_s64ShortDx((S64)pMM[0] - pNVI->ptOffsetCenterMM.x)),
            prvSat((S64)pMM[1] - pNVI->ptOffsetCenterMM.y)};
}

// A buffer's coordinates in absolute metres (x, y pairs), those that convert: their count.
S32 prvAbsolutes(const MAPCONTEXT2* pMap, const MAPDATA2& data, S32* pMM)
{
    S32 n = 0;
    for (int i = 0; i < std::clamp(data.iCount, 0, CH2_VECTOR_INTS) / 2; ++i)
        if (prvAbsolute(pMap, data.iBuf[2 * i], data.iBuf[2 * i + 1], pMM + 2 * n)) ++n;
    return n;
}

// ---- the steps of a reading, and what the highway view keeps of them ----
// What is drawn of a reading, in the order read, positions in absolute metres: the highway view
// keeps them so that a view moved inside the same map context is drawn again without reading.
enum KEPT_STEP : S32
{
    STEP_PIXEL,   // x, y: a point as one pixel
    STEP_AREA,    // an area's fill begun
    STEP_RING,    // n, n x, y: one buffer of its ring
    STEP_FILL,    // layer code: the area filled
    STEP_FEATURE, // a feature of the lines pass: the lines' colour
    STEP_BOX,     // west, south, east, north: the box of the line that follows
    STEP_LINE,    // n, n x, y: a visible buffer of a line
    STEP_NAVAID,  // x, y, whether a symbol, its type, cell, zoom x, zoom y, hot x, hot y
};
// The kept steps' room: 512 KB, about 60 000 vertices; a reading that does not fit is drawn
// and not kept.
constexpr U32 KEPT_WORDS = 1u << 17;

// Steps being recorded; none with a null pointer.
struct STEPS
{
    S32* pWords;
    U32 u32Used;
    bool bLost; // did not fit, or a read done only to keep it failed
};

void prvKeep(STEPS* pKeep, std::initializer_list<S32> words)
{
    if (!pKeep || pKeep->bLost) return;
    if (pKeep->u32Used + words.size() > KEPT_WORDS)
    {
        pKeep->bLost = true;
        return;
    }
    for (S32 w : words)
        pKeep->pWords[pKeep->u32Used++] = w;
}

void prvKeepPoints(STEPS* pKeep, KEPT_STEP step, const S32* pMM, S32 n)
{
    prvKeep(pKeep, {step, n});
    if (!pKeep || pKeep->bLost) return;
    if (pKeep->u32Used + 2 * (U32)n > KEPT_WORDS)
    {
        pKeep->bLost = true;
        return;
    }
    memcpy(pKeep->pWords + pKeep->u32Used, pMM, 2 * (size_t)n * sizeof(S32));
    pKeep->u32Used += 2 * (U32)n;
}

// Every feature of every layer that is on; fn(layer, feature, layer code) returns a status of
// which an error ends the walk and is returned.
template <class F> ERRORCODE prvEachFeature(MAPCONTEXT2* pMap, SINT flags, F&& fn)
{
    LAYERCONTEXT2 layer{};
    for (ERRORCODE st = ch2_GetLayer(pMap, &layer, 1);; st = ch2_GetLayer(pMap, &layer, 0))
    {
        if (GP_bIsError(st)) return st;
        if (st != CH2_SUCCESS) return CH2_SUCCESS; // no further layer
        const UCHAR code = layer.sLayerInformation.ucLayerCode;
        if (!ch2_IsLayerOn(pMap, code)) continue;
        FEATURECONTEXT2 feature{};
        for (;;)
        {
            const ERRORCODE fs = ch2_GetFeature(pMap, &layer, &feature, flags);
            if (GP_bIsError(fs)) return fs;
            if (fs == CH2_WARN_END_OF_FEATURES) break;
            if (fs != CH2_SUCCESS) continue;
            const ERRORCODE e = fn(layer, feature, code);
            if (GP_bIsError(e)) return e;
        }
    }
}

// Every buffer of a feature's geometry: fn(points, hidden).
template <class F>
ERRORCODE prvEachVector(MAPCONTEXT2* pMap, LAYERCONTEXT2& layer, FEATURECONTEXT2& feature, F&& fn)
{
    VECTORCONTEXT2 vector{};
    layer.usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
    for (;;)
    {
        MAPDATA2 data;
        data.iCount = 0;
        const ERRORCODE st = ch2_GetVector(pMap, &layer, &feature, &vector, &data);
        if (GP_bIsError(st)) return st;
        const ERRORCODE e = fn(data, vector.bIsHiddenLine == TRUE);
        if (GP_bIsError(e)) return e;
        const PROCESSSTATE2 s = layer.usCurrentState;
        if (s != LAYERSTATE_RETRIVED_FEATURE2 && s != LAYERSTATE_BUFFER_FULL2 &&
            s != LAYERSTATE_BUFFER_RETURNED2)
            return CH2_SUCCESS;
    }
}

// A point of a point layer: one pixel where it is visible.
void prvPointPixel(NAV_VIEW_INFO* pNVI, const S32* pMM)
{
    const POINT o = prvRelative(pNVI, pMM);
    if (!T_NAV_bPerspectivePointVisible(pNVI, o)) return;
    const POINT p = T_NAV_ptPerspectivePixel(pNVI, o);
    (void)gr_SetPixel(&pNVI->GrContext, p.x, p.y);
}

// A point feature read: kept, drawn.
void prvReadPoint(const MAPCONTEXT2* pMap, NAV_VIEW_INFO* pNVI, const FEATUREINFO2& info, STEPS* pKeep)
{
    S32 mm[2];
    if (!prvAbsolute(pMap, info.lxViewCoordinates, info.lyViewCoordinates, mm)) return;
    prvKeep(pKeep, {STEP_PIXEL, mm[0], mm[1]});
    prvPointPixel(pNVI, mm);
}

// The land pass's filler and scale: fine levels in sixteenths of a metre (k 16), so that the
// projection's products stay in range.
struct LAND_PASS
{
    S64 k;
    S32 E, ppm;
};

ERRORCODE prvLandBegin(NAV_VIEW_INFO* pNVI, LAND_PASS* pPass)
{
    const ERRORCODE e = gr_PolyFillInit(&s_PolyFill_BirdsEye, FILL_W, FILL_H, s_VSMem_BirdsEye);
    if (GP_bIsError(e)) return e;
    (void)gr_SetColor(&pNVI->GrContext, KIT_LAND);
    pPass->k = pNVI->nPixelsPerMMM > SIXTEENTHS_ABOVE ? 16 : 1;
    pPass->E = prvSat(pNVI->nEyeOffsetMM * pPass->k);
    pPass->ppm = (S32)(pNVI->nPixelsPerMMM / pPass->k);
    return e;
}

// One buffer of an area's ring into the filler: cut to a generous square, turned, cut to the
// view box, projected.
ERRORCODE prvAreaRing(NAV_VIEW_INFO* pNVI, const S32* pMM, S32 nPoints, const LAND_PASS& pass)
{
    const S64 k = pass.k;
    const S32 E = pass.E;
    SINT ring[2 * VERTEX_LIST_MAX];
    SINT n = 0;
    for (; n < nPoints; ++n)
    {
        const POINT o = prvRelative(pNVI, pMM + 2 * n);
        ring[2 * n] = prvSat(o.x * k);
        ring[2 * n + 1] = prvSat(o.y * k);
    }
    if (n < 2 || (n = U_POLY_nClip(-5 * E, 5 * E, 5 * E, -5 * E, ring, n)) < 2) return CH2_SUCCESS;
    for (SINT i = 0; i < n; ++i)
    {
        POINT before = {ring[2 * i], ring[2 * i + 1]}, after;
        U_NAV_vRotatePoint(&pNVI->RotContext, &before, &after);
        ring[2 * i] = after.x;
        ring[2 * i + 1] = after.y;
    }
    if ((n = U_POLY_nClip(-2 * E, 2 * E, 5 * E, -E / 2, ring, n)) < 2) return CH2_SUCCESS;
    PIXELPOS pixels[VERTEX_LIST_MAX];
    for (SINT i = 0; i < n; ++i)
    {
        POINT p = {ring[2 * i], ring[2 * i + 1]};
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, nullptr, &pNVI->CenterOffset, pass.ppm, E);
        pixels[i] = {p.x, p.y};
    }
    return U_POLY_eClipSegment(&s_PolyFill_BirdsEye, pixels, n);
}

BOOL prvCancelled(void)
{
    return T_VIEW_bViewUpdateCancelled();
}

// The area whose rings the filler holds, filled in its layer's colour.
ERRORCODE prvAreaFill(NAV_VIEW_INFO* pNVI, SINT code)
{
    const ERRORCODE st = gr_PolyFillProcess(&s_PolyFill_BirdsEye, prvCancelled);
    if (GP_bIsError(st) || st != GR_SUCCESS) return st;
    return gr_PolyFillDraw(&s_PolyFill_BirdsEye, &pNVI->GrContext,
                           code == LAYER_LAKE_AREAS ? KIT_LAKE : KIT_LAND, prvCancelled);
}

ERRORCODE prvLand(MAPCONTEXT2* pMap, NAV_VIEW_INFO* pNVI, STEPS* pKeep)
{
    const SINT flags = pMap->sMapZoom.iScaling >= pMap->sMapHeader.sEnvLim.iMaxOvz
                           ? CH2_FILTER_VIEW | CH2_FILTER_ZOOM
                           : CH2_FILTER_VIEW;
    LAND_PASS pass;
    ERRORCODE e = prvLandBegin(pNVI, &pass);
    if (GP_bIsError(e)) return e;
    for (UCHAR code : {LAYER_LAND_AREAS, LAYER_LAND_POINTS, LAYER_LAKE_AREAS})
        (void)ch2_SetLayerOn(pMap, code);
    return prvEachFeature(pMap, flags,
                          [&](LAYERCONTEXT2& layer, FEATURECONTEXT2& feature, UCHAR code) -> ERRORCODE
                          {
                              const SINT type = ch2_GetLayerTypeFromLayerCode(code);
                              if (type == LAYER_TYPE_POINT)
                              {
                                  prvReadPoint(pMap, pNVI, feature.sFeatureRecordInfo, pKeep);
                                  return CH2_SUCCESS;
                              }
                              if (type != LAYER_TYPE_AREA) return CH2_SUCCESS;
                              prvKeep(pKeep, {STEP_AREA});
                              ERRORCODE st = gr_PolyFillStart(&s_PolyFill_BirdsEye, nullptr, TRUE);
                              if (GP_bIsError(st)) return st;
                              st = prvEachVector(pMap, layer, feature,
                                                 [&](const MAPDATA2& data, bool)
                                                 {
                                                     S32 mm[CH2_VECTOR_INTS];
                                                     const S32 n = prvAbsolutes(pMap, data, mm);
                                                     prvKeepPoints(pKeep, STEP_RING, mm, n);
                                                     return prvAreaRing(pNVI, mm, n, pass);
                                                 });
                              if (GP_bIsError(st)) return st;
                              prvKeep(pKeep, {STEP_FILL, code});
                              return prvAreaFill(pNVI, code);
                          });
}

// A navigation aid's symbol at its projected point, where it is visible.
void prvNavaidSymbol(NAV_VIEW_INFO* pNVI, const S32* pMM, const bitmapinfo_str& symbol, const PIXELPOS& hot)
{
    const POINT o = prvRelative(pNVI, pMM);
    if (!T_NAV_bPerspectivePointVisible(pNVI, o)) return;
    const POINT p = T_NAV_ptPerspectivePixel(pNVI, o);
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternStatus(gc, FALSE);
    (void)gr_SetBitmapZoom(gc, symbol.zx, symbol.zy);
    (void)gr_SetBitmapDirection(gc, 0);
    (void)gr_SetTranspAttr(gc, 1, 7);
    (void)gr_SetAbsPenPos(gc, p.x - hot.px, p.y - hot.py);
    (void)gr_PrintBitmapWithType(gc, symbol.type, symbol.ndx);
    (void)gr_SetTranspAttr(gc, 0, 15);
}

// A navigation aid: its group records kept, its symbol from its own attributes. One out of
// sight is read only to be kept (a failure there loses the keeping, not the drawing).
void prvNavaid(MAPCONTEXT2* pMap, NAV_VIEW_INFO* pNVI, FEATURECONTEXT2* pFeature, NAVAID_GROUPDATA* pNavaids,
               LIGHT_GROUPDATA* pLights, STEPS* pKeep)
{
    const FEATUREINFO2& info = pFeature->sFeatureRecordInfo;
    S32 mm[2];
    if (!prvAbsolute(pMap, info.lxViewCoordinates, info.lyViewCoordinates, mm)) return;
    const bool bVisible = T_NAV_bPerspectivePointVisible(pNVI, prvRelative(pNVI, mm)) == TRUE;
    if (!bVisible && (!pKeep || pKeep->bLost)) return;
    bitmapinfo_str symbol{};
    PIXELPOS hot{};
    bool bSymbol = false;
    auto read = [&]
    {
        bSymbol =
            pl_GetNavaidSymbol(pMap, pFeature, &hot, PL_TOGGLE_US, PL_TOGGLE_OFF, &symbol) == PL_SUCCESS &&
            symbol.type != 0xFF && symbol.ndx != 0xFF;
    };
    if (bVisible)
    {
        // No sectors: they would be drawn around the plan position.
        (void)pl_DrawNavaids(pMap, pFeature, &pNVI->GrContext, &symbol, &hot, info.lxViewCoordinates,
                             info.lyViewCoordinates, 0.0, nullptr, PL_TOGGLE_OFF, PL_TOGGLE_US, pNavaids,
                             pLights, PL_TOGGLE_OFF, 0);
        read();
    }
    else if (U_CHART_CACHE_nArmed(read) != 0)
    {
        pKeep->bLost = true;
        return;
    }
    prvKeep(pKeep, {STEP_NAVAID, mm[0], mm[1], bSymbol, symbol.type, symbol.ndx, symbol.zx, symbol.zy, hot.px,
                    hot.py});
    if (bVisible && bSymbol) prvNavaidSymbol(pNVI, mm, symbol, hot);
}

// A box of absolute metres (west, south, east, north) round n points.
void prvBox(const S32* pMM, S32 n, S32* pBox)
{
    pBox[0] = pBox[1] = INT32_MAX;
    pBox[2] = pBox[3] = INT32_MIN;
    for (S32 i = 0; i < n; ++i)
    {
        pBox[0] = std::min(pBox[0], pMM[2 * i]), pBox[2] = std::max(pBox[2], pMM[2 * i]);
        pBox[1] = std::min(pBox[1], pMM[2 * i + 1]), pBox[3] = std::max(pBox[3], pMM[2 * i + 1]);
    }
}

// Whether a line inside the box can show in the highway view: the view's pentagon lies within
// 4 e of the centre, so a box wholly beyond 5 e on one side cannot (a box across the date line
// from the centre is not judged).
bool prvBoxMayShow(const NAV_VIEW_INFO* pNVI, const S32* pBox)
{
    if (pNVI->bOrvaneRender) return true;
    const S64 R = 5 * (S64)pNVI->nEyeOffsetMM;
    const S64 west = U_NAV_s64ShortDx((S64)pBox[0] - pNVI->ptOffsetCenterMM.x),
              east = west + pBox[2] - pBox[0];
    if (east != U_NAV_s64ShortDx((S64)pBox[2] - pNVI->ptOffsetCenterMM.x)) return true;
    const S64 south = (S64)pBox[1] - pNVI->ptOffsetCenterMM.y,
              north = (S64)pBox[3] - pNVI->ptOffsetCenterMM.y;
    return !(west > R || east < -R || south > R || north < -R);
}

// A line's buffer in perspective, unless its box keeps it out of sight.
void prvLine(NAV_VIEW_INFO* pNVI, const S32* pMM, S32 n, const S32* pBox)
{
    if (!prvBoxMayShow(pNVI, pBox)) return;
    POINT line[CH2_VECTOR_INTS / 2];
    for (S32 i = 0; i < n; ++i)
        line[i] = prvRelative(pNVI, pMM + 2 * i);
    T_NAV_vPerspectivePolyline(pNVI, line, n);
}

ERRORCODE prvLinesAndNavaids(MAPCONTEXT2* pMap, NAV_VIEW_INFO* pNVI, NAVAID_GROUPDATA* pNavaids,
                             LIGHT_GROUPDATA* pLights, STEPS* pKeep)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    return prvEachFeature(pMap, CH2_FILTER_VIEW,
                          [&](LAYERCONTEXT2& layer, FEATURECONTEXT2& feature, UCHAR code) -> ERRORCODE
                          {
                              prvKeep(pKeep, {STEP_FEATURE});
                              (void)gr_SetColor(gc, KIT_LINES);
                              if (ch2_GetLayerTypeFromLayerCode(code) == LAYER_TYPE_POINT)
                              {
                                  if (code == LAYER_NAVAIDS && pNavaids)
                                      prvNavaid(pMap, pNVI, &feature, pNavaids, pLights, pKeep);
                                  else
                                      prvReadPoint(pMap, pNVI, feature.sFeatureRecordInfo, pKeep);
                                  return CH2_SUCCESS;
                              }
                              return prvEachVector(
                                  pMap, layer, feature,
                                  [&](const MAPDATA2& data, bool bHidden)
                                  {
                                      if (bHidden) return CH2_SUCCESS;
                                      S32 mm[CH2_VECTOR_INTS];
                                      const S32 n = prvAbsolutes(pMap, data, mm);
                                      S32 box[4];
                                      prvBox(mm, n, box);
                                      prvKeep(pKeep, {STEP_BOX, box[0], box[1], box[2], box[3]});
                                      prvKeepPoints(pKeep, STEP_LINE, mm, n);
                                      prvLine(pNVI, mm, n, box);
                                      return CH2_SUCCESS;
                                  });
                          });
}

// Kept steps drawn again, as their reading drew them; an error of the fill ends them.
ERRORCODE prvDrawKept(NAV_VIEW_INFO* pNVI, const S32* p, const S32* pEnd, const LAND_PASS& pass)
{
    while (p < pEnd)
    {
        ERRORCODE e = CH2_SUCCESS;
        switch (*p++)
        {
        case STEP_PIXEL:
            prvPointPixel(pNVI, p);
            p += 2;
            break;
        case STEP_AREA:
            e = gr_PolyFillStart(&s_PolyFill_BirdsEye, nullptr, TRUE);
            break;
        case STEP_RING:
            e = prvAreaRing(pNVI, p + 1, p[0], pass);
            p += 1 + 2 * p[0];
            break;
        case STEP_FILL:
            e = prvAreaFill(pNVI, *p++);
            break;
        case STEP_FEATURE:
            (void)gr_SetColor(&pNVI->GrContext, KIT_LINES);
            break;
        case STEP_BOX: // the next line's
            prvLine(pNVI, p + 6, p[5], p);
            p += 6 + 2 * p[5];
            break;
        default: // STEP_NAVAID
            if (p[2])
                prvNavaidSymbol(pNVI, p, {(BMAPTYPE)p[3], (BMAPTABLENDX)p[4], (UCHAR)p[5], (UCHAR)p[6]},
                                {p[7], p[8]});
            p += 9;
            break;
        }
        if (GP_bIsError(e)) return e;
    }
    return CH2_SUCCESS;
}

// The chart read under fn failed: logged, reported as the render's abort.
template <class F> ERRORCODE prvArmed(const char* sWhat, F&& fn)
{
    ERRORCODE result = CH2_SUCCESS;
    if (U_CHART_CACHE_nArmed([&] { result = fn(); }) == 0) return result;
    log_me("perspective view: a chart read failed in the %s", sWhat);
    return T_CHART_ERR_ABORTED;
}

// The tightest of the bounds a u <= r (bAtMost) or a u >= r puts on u. With a of 0 there is
// no bound, unless the condition fails for every u: then the line is not visible at all.
void prvBound(S64 a, S64 r, bool bAtMost, S64* pMin, S64* pMax)
{
    if (a == 0)
    {
        if (bAtMost ? r < 0 : r > 0) *pMin = *pMax = 0;
        return;
    }
    const S64 v = r / a;
    if (bAtMost == (a > 0))
        *pMax = std::min(*pMax, v);
    else
        *pMin = std::max(*pMin, v);
}

// The visible part of the line on which one coordinate is v: ax, ay the coefficients of the
// unknown and of v in the three half-planes, in the rotation's terms.
BOOLEAN prvLimits(S32 v, S32* pnMin, S32* pnMax, const GP_ROTCONTEXT* pRot, S32 nEyeOffsetMM,
                  bool bUnknownIsX)
{
    const S64 c = pRot->IntCosAngle, s = pRot->IntSinAngle, e = nEyeOffsetMM, V = v;
    const S64 d2 = 16 * e * e - V * V;
    const S64 r = d2 > 0 ? (S64)std::sqrt((double)d2) : 0;
    S64 lo = -r, hi = r;
    // 2x' - y' <= e, 2x' + y' >= -e, y' >= -e/2 with x' = (x c - y s) / 1024, y' = (x s + y c) / 1024.
    const struct
    {
        S64 ax, ay, k;
        bool bAtMost;
    } planes[3] = {{2 * c - s, -2 * s - c, 1024 * e, true},
                   {2 * c + s, c - 2 * s, -1024 * e, false},
                   {s, c, -512 * e, false}};
    for (const auto& h : planes)
    {
        const S64 a = bUnknownIsX ? h.ax : h.ay, b = bUnknownIsX ? h.ay : h.ax;
        prvBound(a, h.k - b * V, h.bAtMost, &lo, &hi);
    }
    *pnMin = prvSat(lo);
    *pnMax = prvSat(hi);
    return lo < hi ? TRUE : FALSE;
}

// The grid colour of a 3D frame: the custom palette's entry 0, 1 or 2 in entry 179.
void prvFrameGridColour(SINT kit)
{
    T_CHART_vSetOrvaneHighwayViewCustomColor((U32)(kit - KIT_GRID_DEGREE));
    T_CHART_3D_vSetColor(gCOLOR_pcolColorTable[179]);
}
} // namespace

namespace
{
ERRORCODE prvLinesPass(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI, BOOLEAN bLandLine, BOOLEAN bNavaids,
                       STEPS* pKeep)
{
    for (UCHAR code : {LAYER_LAND_LINES, LAYER_LAND_POINTS, LAYER_LAKE_AREAS})
        (void)(bLandLine ? ch2_SetLayerOn(pMapContext, code) : ch2_SetLayerOff(pMapContext, code));
    (void)(bNavaids ? ch2_SetLayerOn(pMapContext, LAYER_NAVAIDS)
                    : ch2_SetLayerOff(pMapContext, LAYER_NAVAIDS));
    void* pWork = nullptr;
    NAVAID_GROUPDATA* pNavaids = nullptr;
    LIGHT_GROUPDATA* pLights = nullptr;
    if (bNavaids)
    {
        pWork = H_MEMORY_pvMalloc(NAVAID_WORK_BYTES);
        memset(pWork, 0, NAVAID_WORK_BYTES);
        pNavaids = static_cast<NAVAID_GROUPDATA*>(pWork);
        pLights = reinterpret_cast<LIGHT_GROUPDATA*>(static_cast<U8*>(pWork) + LIGHTS_AT);
        pl_ClearNavaidGroupData(pNavaids);
        pl_ClearLightGroupData(pLights);
    }
    // A failed read unwinds to the arm point inside: the work area is freed after it either way.
    const ERRORCODE e = prvArmed("lines and navaids", [&]
                                 { return prvLinesAndNavaids(pMapContext, pNVI, pNavaids, pLights, pKeep); });
    if (pWork) H_MEMORY_vFree(pWork);
    return e;
}

// What a reading of the highway view depends on: the map, its zoom and place (the context's
// origin), the charts' content count and the aids setting. Copied bytewise: equal bytes are
// the same reading.
struct KEPT_CONTEXT
{
    MAPHEADER2 header;
    MAPZOOM2 zoom;
    POINT origin, leftBottom, rightTop;
    CHARTVIEW2 chartView;
    U32 layers[8];
    VIDEOMEMORYSIZE2 video;
    U32 u32ChartChanges;
    BOOLEAN bNavaids;
};

void prvContextOf(const MAPCONTEXT2* pMap, BOOLEAN bNavaids, KEPT_CONTEXT* pKey)
{
    memset(pKey, 0, sizeof *pKey);
    memcpy(&pKey->header, &pMap->sMapHeader, sizeof pKey->header);
    memcpy(&pKey->zoom, &pMap->sMapZoom, sizeof pKey->zoom);
    pKey->origin = pMap->sMapView.sPointScreenOrg;
    pKey->leftBottom = pMap->sMapView.sPointLeftBottom;
    pKey->rightTop = pMap->sMapView.sPointRightTop;
    memcpy(&pKey->chartView, &pMap->sChartView, sizeof pKey->chartView);
    memcpy(pKey->layers, pMap->ulLayerOnOffFlags, sizeof pKey->layers);
    memcpy(&pKey->video, &pMap->sVideoSize, sizeof pKey->video);
    pKey->u32ChartChanges = s_state.s_u32ChartContentChanges.load();
    pKey->bNavaids = bNavaids;
}

// The highway view's kept reading (view task): its context, where its land pass ends, its
// length, and whether it is whole.
S32 s_anKeptSteps[KEPT_WORDS];
KEPT_CONTEXT s_KeptContext;
U32 s_u32KeptLand = 0, s_u32KeptUsed = 0;
bool s_bKept = false;
U32 s_u32Readings = 0;
} // namespace

ERRORCODE T_CHART_eRenderPerspectiveLand(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI)
{
    return prvArmed("land", [&] { return prvLand(pMapContext, pNVI, nullptr); });
}

ERRORCODE T_CHART_eRenderPerspectiveLandLineAndNavaids(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI,
                                                       BOOLEAN bLandLine, BOOLEAN bNavaids)
{
    return prvLinesPass(pMapContext, pNVI, bLandLine, bNavaids, nullptr);
}

namespace chart_task
{
void prvPerspectiveBaseMap(NAV_VIEW_INFO* pNVI)
{
    // A plan picture of the ground the pane shows, turned to the view's heading so that its rows
    // run across the view, then each ground pixel looked up in it.
    constexpr S32 PLAN_W = 1024, PLAN_H = 768;
    constexpr S32 GROUND_TOP_ROW = 384; // the sky band covers the rows above
    static COLOR s_acolPlan[PLAN_W * PLAN_H];
    static BITMAP* const s_pPlan = G_BUFFERS_pCreateBitmap(PLAN_W, PLAN_H, nullptr, (const U32*)s_acolPlan);
    BITMAP* const pPane = pNVI->pBitmap;
    const double e = pNVI->nEyeOffsetMM, k = pNVI->nPixelsPerMMM / 1048576.0; // screen pixels a metre
    const S32 left = pPane->s32ClipLeft, right = pPane->s32ClipRight, bottom = pPane->s32ClipBottom;
    const S32 top = std::min(pPane->s32ClipTop, std::min(GROUND_TOP_ROW, pNVI->CenterOffset.y - 1));
    if (!s_pPlan || e <= 0 || k <= 0 || top < bottom || right < left) return;
    // A screen row r shows the ground d = e^2 / 2|Y| ahead of the eye (Y its height below the
    // centre in metres), the view-frame y = d - e; a column's x is X d / e.
    auto ahead = [&](S32 row) { return e * e / (2.0 * (pNVI->CenterOffset.y - row) / k); };
    const double dNear = ahead(bottom), dFar = ahead(top);
    const double xFar =
        std::max(std::abs(left - pNVI->CenterOffset.x), std::abs(right - pNVI->CenterOffset.x)) / k * dFar /
        e;
    const double kPlan = std::min((PLAN_W - 2) / (2.0 * xFar + 1.0), (PLAN_H - 2) / (dFar - dNear + 1.0));
    NAV_VIEW_INFO plan = *pNVI;
    plan.pBitmap = s_pPlan;
    plan.ptCenterMM = pNVI->ptOffsetCenterMM;
    plan.nPixelsPerMMM = (S32)std::min(kPlan * 1048576.0, (double)INT32_MAX);
    plan.CenterOffset = {PLAN_W / 2, (S32)std::lround(1.0 - (dNear - e) * kPlan)};
    if (plan.nPixelsPerMMM <= 0 || U_CHART_GENERIC_eRenderBaseMap(&plan) != CH2_SUCCESS) return;
    for (S32 row = bottom; row <= top; ++row)
    {
        const double d = ahead(row), py = plan.CenterOffset.y + (d - e) * kPlan;
        const S32 iy = (S32)std::lround(py);
        if (iy < 0 || iy >= PLAN_H) continue;
        for (S32 col = left; col <= right; ++col)
        {
            const S32 ix =
                (S32)std::lround(plan.CenterOffset.x + (col - pNVI->CenterOffset.x) / k * d / e * kPlan);
            if (ix >= 0 && ix < PLAN_W)
                *G_PIXEL_pcolLogical(pPane, col, row) = *G_PIXEL_pcolLogical(s_pPlan, ix, iy);
        }
    }
}

ERRORCODE prvPerspectiveChart(MAPCONTEXT2* pMapContext, NAV_VIEW_INFO* pNVI, BOOLEAN bNavaids, bool* pbKept)
{
    *pbKept = false;
    static KEPT_CONTEXT s_context; // too large for the view task's stack
    prvContextOf(pMapContext, bNavaids, &s_context);
    // While a reset of the chart images is pending, nothing is drawn from or kept for later.
    const bool bPending = s_state.s_bInvalidateChartImages.load() != FALSE;
    if (!bPending && s_bKept && memcmp(&s_context, &s_KeptContext, sizeof s_context) == 0)
    {
        *pbKept = true;
        LAND_PASS pass;
        ERRORCODE land = prvLandBegin(pNVI, &pass);
        if (!GP_bIsError(land)) land = prvDrawKept(pNVI, s_anKeptSteps, s_anKeptSteps + s_u32KeptLand, pass);
        T_CHART_vRenderPerspectiveLatLonLines(pNVI);
        if (GP_bIsError(land)) return land;
        return prvDrawKept(pNVI, s_anKeptSteps + s_u32KeptLand, s_anKeptSteps + s_u32KeptUsed, pass);
    }
    s_bKept = false;
    ++s_u32Readings;
    STEPS steps = {s_anKeptSteps, 0, bPending};
    const ERRORCODE land = prvArmed("land", [&] { return prvLand(pMapContext, pNVI, &steps); });
    const U32 u32Land = steps.u32Used;
    T_CHART_vRenderPerspectiveLatLonLines(pNVI);
    if (GP_bIsError(land)) return land;
    const ERRORCODE e = prvLinesPass(pMapContext, pNVI, TRUE, bNavaids, &steps);
    // A reading cut short by a cancelled refresh is not kept.
    if (!GP_bIsError(e) && !steps.bLost && !s_state.s_bInvalidateChartImages.load() &&
        !T_VIEW_bViewUpdateCancelled())
    {
        memcpy(&s_KeptContext, &s_context, sizeof s_context);
        s_u32KeptLand = u32Land;
        s_u32KeptUsed = steps.u32Used;
        s_bKept = true;
    }
    return e;
}

U32 prvPerspectiveReadings(void)
{
    return s_u32Readings;
}
} // namespace chart_task

void T_CHART_vRenderPerspectiveLatLonLines(NAV_VIEW_INFO* pNVI)
{
    double s = prvGridStep(pNVI->nChartScale, false);
    if (pNVI->bOrvaneRender) s /= 2;
    POSITION centre;
    if (nv_MeterToDegr(&pNVI->ptCenterMM, &centre) != NV_SUCCESS) return;
    const DATUM_PLANE datum = datum_eCurrentDatum();
    if (datum != DATUM_WGS_84) WGS84_2_Datum(centre.lat, centre.lon, &centre.lat, &centre.lon, datum);
    const double lat0 = centre.lat - std::fmod(centre.lat, s) - 8 * s;
    const double lon0 = centre.lon - std::fmod(centre.lon, s) - 8 * s;
    GR_CONTEXT* gc = &pNVI->GrContext;
    const S32 E = pNVI->nEyeOffsetMM, H = pNVI->nHorizonMM;
    // A grid position in metres from the centre, or false.
    auto offset = [&](double lat, double lon, POINT* pOut)
    {
        POSITION wgs = {lat, lon};
        if (datum != DATUM_WGS_84) Datum_2_WGS84(datum, lat, lon, &wgs.lat, &wgs.lon);
        POINT mm;
        if (nv_DegrToMeter(&wgs, &mm) != NV_SUCCESS) return false;
        *pOut = {prvSat(U_NAV_s64ShortDx((S64)mm.x - pNVI->ptCenterMM.x)),
                 prvSat((S64)mm.y - pNVI->ptCenterMM.y)};
        return true;
    };
    auto line = [&](POINT a, POINT b)
    {
        U_NAV_vConvertMMToHighwayViewPixel(&a, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                           E);
        U_NAV_vConvertMMToHighwayViewPixel(&b, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                           E);
        (void)gr_SetAbsPenPos(gc, a.x, a.y);
        (void)gr_DrawAbsLine(gc, b.x, b.y);
    };
    for (int i = 0; i < GRID_LINES; ++i)
    {
        const double lat = lat0 + i * s;
        POINT o;
        if (!offset(lat, centre.lon, &o)) continue;
        S32 lo = 0, hi = 0;
        if (pNVI->bOrvaneRender)
        {
            prvFrameGridColour(prvGridKit(lat));
            POINT a = {-H, o.y}, b = {H, o.y};
            (void)T_CHART_3D_bDrawClippedLine(&a, 0, &b, 0, pNVI);
        }
        else if (T_CHART_bPerspectiveLimitsX(o.y, &lo, &hi, &pNVI->RotContext, E))
        {
            (void)gr_SetColor(gc, prvGridKit(lat));
            line({lo, o.y}, {hi, o.y});
        }
    }
    for (int i = 0; i < GRID_LINES; ++i)
    {
        double lon = lon0 + i * s;
        if (lon > 180.0) lon -= 360.0;
        if (lon < -180.0) lon += 360.0;
        POINT o;
        if (!offset(centre.lat, lon, &o)) continue;
        S32 lo = 0, hi = 0;
        if (pNVI->bOrvaneRender)
        {
            prvFrameGridColour(prvGridKit(lon));
            POINT a = {o.x, -H}, b = {o.x, H};
            (void)T_CHART_3D_bDrawClippedLine(&a, 0, &b, 0, pNVI);
        }
        else if (T_CHART_bPerspectiveLimitsY(o.x, &lo, &hi, &pNVI->RotContext, E))
        {
            (void)gr_SetColor(gc, prvGridKit(lon));
            line({o.x, lo}, {o.x, hi});
        }
    }
}

BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32* nMinX, S32* nMaxX, GP_ROTCONTEXT* pRotContext,
                                    S32 nEyeOffsetMM)
{
    return prvLimits(nY, nMinX, nMaxX, pRotContext, nEyeOffsetMM, true);
}

BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32* nMinY, S32* nMaxY, GP_ROTCONTEXT* pRotContext,
                                    S32 nEyeOffsetMM)
{
    return prvLimits(nX, nMinY, nMaxY, pRotContext, nEyeOffsetMM, false);
}
