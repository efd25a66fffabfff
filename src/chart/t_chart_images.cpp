// The chart task's image cache: 20 images of 1024 x 768 over one static area, their in-use
// (least recently used) and unused lists, the area's top lent to the set-up, the lookup of the
// image that best fits a view, the background render of one pane per tick (with the composite
// of a base and an overlay layer), the detailed render through the Zuriderev layer drawing or
// the chart-source adapter, and the placing of an image into a pane.
#include "chart/t_chart_layer.h"
#include "chart/t_chart_priv.h"
#include "chart/u_chart_cache.h"
#include "fishing/sfs.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "lakechart/chart.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/u_nav.h"
#include "ports/gp_xp.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "system/language.h"
#include "ui/u_view.h"
#include "system/u_convert.h"
#include "zuriderev/pl_defs.h"
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace chart_task;

namespace
{
constexpr S32 W = T_CHART_IMAGE_WIDTH, H = T_CHART_IMAGE_HEIGHT;
// A fallback image must overshoot the borders by less than this in total: T_CHART_pGetChartImage
// starts its best penalty here and compares with a strict less-than, so an overshoot of exactly
// 3584 pixels is refused.
constexpr S32 FALLBACK_PENALTY_LIMIT = 3584;
// One attempt renders at most one component. The longest regular path uses all four: attempt 1
// rejects an unsuitable composite, attempt 2 renders the overlay, attempt 3 renders the base and
// attempt 4 blends them.
constexpr S32 MAX_OVERLAY_ATTEMPTS = 4;
constexpr U8 LAYER_CODE_POINTS = 0x5C;
constexpr SINT LAYER_CODE_SPOT_SOUNDINGS = 0x8C;
// Compared as a whole 16-bit value in prvCompose: an overlay pixel with exactly this colour lets
// the base through unblended, whatever the alpha.
constexpr COLOR TRANSPARENT_OVERLAY = 0xF81F;

// The image area: 20 images, the top lent to the set-up's tables (s_pbMallocPosition moves down).
alignas(64) U8 s_aImageArea[(size_t)T_CHART_IMAGES * T_CHART_IMAGE_BYTES];
// Starts one past the end of the area. Image i lies at i * T_CHART_IMAGE_BYTES from the bottom, so
// lending from the top costs the images with the highest index first.
U8* s_pbMallocPosition = s_aImageArea + sizeof s_aImageArea;
// Images that still lie wholly below s_pbMallocPosition. The lists may hold only slots 0 to
// s_nChartImageCount - 1; the pixels of a higher slot overlap lent memory.
S32 s_nChartImageCount = T_CHART_IMAGES;

// The slots never move, so a CHART_IMAGE pointer stays valid after the lock is released, but a
// later prvTakeSlot may give the same slot to another picture.
CHART_IMAGE s_aChartImage[T_CHART_IMAGES];
// Head of the in-use list, which is linked both ways and ordered by last use. s_pNewest and
// s_pOldest are both null or both set.
CHART_IMAGE* s_pNewest = nullptr;
CHART_IMAGE* s_pOldest = nullptr;
// Head of the unused list, linked through pOlder alone; pNewer stays null there. A slot belongs to
// one list at a time.
CHART_IMAGE* s_pUnused = nullptr;
// View seen by the last background render that got past its checks. Entering a different chart
// view empties the cache.
LAYER_ID s_ePrevView = NO_VIEW_PRIORITY;

// The chart's polygon filler and its two 1-bit masks of 1024 x 768.
GL_POLYFILL s_PolyFill_Chart;
// One bit per pixel in 32-bit words: (1024 + 31) / 32 = 32 words a row, times 768 rows, gives
// 24576 words. The inverse mask is used only when photos are drawn on land.
SINT s_VSMem_Chart[(W + 31) / 32 * H];
SINT s_VSMem_Inverse[(W + 31) / 32 * H];

// The render view of the detailed render in progress.
NAV_VIEW_INFO s_RenderNVI;

// A render that ended with an error: its view is not rendered again until the view or the
// charts change.
struct FAILED_RENDER
{
    // Only one failure is remembered; a later one overwrites it. Clearing this flag through
    // prvForgetFailedRender lets the recorded view be tried again.
    bool bValid;
    SINT iChartId, iMapId, iScaling;
    POINT ptOrigin;
    S32 nRotation;
    // Seven characters and the terminating zero, the same length to which
    // T_CHART_bBackgroundRender cuts its path names.
    char PathID[8];
    U8 Chart_Type;
};
FAILED_RENDER s_Failed = {};

bool prvIsChartView(LAYER_ID v)
{
    return v == CHART_VIEW_PRIORITY || v == CHART_PLUS_CHART_VIEW_PRIORITY || v == CHART_ICE_VIEW_PRIORITY ||
           v == CHART_PLUS_CHART_ICE_VIEW_PRIORITY;
}

// In these views two chart panes may have different layers: the left pane uses s_LayerSet and the
// other one s_LayerSetR.
bool prvIsChartPlusChart(LAYER_ID v)
{
    return v == CHART_PLUS_CHART_VIEW_PRIORITY || v == CHART_PLUS_CHART_ICE_VIEW_PRIORITY;
}

// Unlike prvReadS32 this does not ask for the validity flag: a value counts as read as soon as the
// fetch returns TRUE.
bool prvFetchS32(FOURCHARID id, S32* p)
{
    return H_DATABASE_bFetchS32(id, p, nullptr, nullptr) == TRUE;
}

// ---- lists (RES_CHART_IMAGES held by the callers) --------------------------------------------

void prvUnlink(CHART_IMAGE* p)
{
    // The slot must be in the in-use list. A missing neighbour is read as "p is the end of the
    // list", so unlinking a slot that is not in it, with both links null, would set both list ends
    // to null and lose every cached image.
    if (p->pNewer)
        p->pNewer->pOlder = p->pOlder;
    else
        s_pNewest = p->pOlder;
    if (p->pOlder)
        p->pOlder->pNewer = p->pNewer;
    else
        s_pOldest = p->pNewer;
    p->pOlder = p->pNewer = nullptr;
}

// Expects a slot that is in neither list; it overwrites both links without repairing old
// neighbours. On an empty list the slot becomes the oldest one as well.
void prvMakeNewest(CHART_IMAGE* p)
{
    p->pNewer = nullptr;
    p->pOlder = s_pNewest;
    if (s_pNewest)
        s_pNewest->pNewer = p;
    else
        s_pOldest = p;
    s_pNewest = p;
}

// Searches by address, at most 20 steps, because a slot carries no mark of the list it is in.
bool prvInUse(const CHART_IMAGE* p)
{
    for (const CHART_IMAGE* q = s_pNewest; q; q = q->pOlder)
        if (q == p) return true;
    return false;
}

// Takes an unused slot or, when there is none, recycles the least recently used image. The slot
// joins the in-use list at once, so a caller that does not fill it has to hand it back with
// T_CHART_vReturnUnusedChartImage.
CHART_IMAGE* prvTakeSlot(void)
{
    L_MUTEX_Guard lock(RES_CHART_IMAGES);
    CHART_IMAGE* p = s_pUnused;
    if (p)
        s_pUnused = p->pOlder;
    else
    {
        p = s_pOldest;
        // Reached only when both lists are empty, for example when lending has left no whole
        // image.
        if (!p) return nullptr;
        prvUnlink(p);
    }
    prvMakeNewest(p);
    // The slot still carries the path and pixels of its former picture. A scale of 7 keeps it out
    // of the background render's own lookups, which ask for 8 or more, until a real scale is
    // stored.
    p->nChartScale = 7;
    p->nChartRotation = -5;
    p->s32SfsSequenceNo = 0;
    return p;
}

// Flags both panes because the caller does not say which one shows the image. Callers then signal
// SEMA_VIEW_UPDATE where the redraw should follow at once.
void prvSetBothUpdates(void)
{
    s_state.s_stateMain.bBitmapUpdateAvailable = TRUE;
    s_state.s_stateLeft.bBitmapUpdateAvailable = TRUE;
}

// ---- placement ------------------------------------------------------------------------------

struct PLACEMENT_SCALE
{
    // Derived from one source mode, so at most one of the three is true.
    bool bLake, bTamrisk, bZuriderev;
    double dLake;
};

PLACEMENT_SCALE prvPlacementScale(void)
{
    // Read once per lookup and before RES_CHART_IMAGES is taken, so that the image lock is not
    // held while the chart source is asked.
    const U_CHART_GENERIC_CHART_SOURCE_MODE eSource = U_CHART_GENERIC_eGetChartSourceMode();
    PLACEMENT_SCALE s = {eSource == CSM_TARNWOLDEN, eSource == CSM_TAMRISKBASEMAP, eSource == CSM_NORMAL,
                         1.0};
    if (s.bLake) s.dLake = U_CHART_GENERIC_fScaleAdjustment(nullptr);
    return s;
}

// Where the point lies in the image (its logical pixel), and whether it lies inside it.
bool prvPlace(const CHART_IMAGE* p, const POINT* pptMM, BOOLEAN bOldEyes, const PLACEMENT_SCALE& s,
              POINT* pOut)
{
    POINT rel;
    T_CHART_vConvertMMtoRelPixel(&p->MapContext, pptMM, &rel);
    // Distance from the image's recorded centre in chart pixels, taken in double so that far-off
    // points do not overflow the subtraction.
    double dx = (double)rel.x - p->ptCenterRel.x, dy = (double)rel.y - p->ptCenterRel.y;
    // Chart pixels become image pixels here. The factor has to mirror what prvRenderPlain did to
    // the slot's scale: the lake adjustment, the ratio stored in the image for base maps, or 2 for
    // old-eyes charts. Otherwise the point lands beside its place in the picture.
    const double k = s.bLake                     ? s.dLake
                     : s.bTamrisk || p->bBaseMap ? p->dTamrskScaleAdjustment
                     : bOldEyes && s.bZuriderev  ? 2.0
                                                 : 1.0;
    // Limited to 1e9 either way so that the rounded value fits an S32 and leaves room for the
    // rotation and the shift to the centre.
    POINT before = {(S32)std::lrint(std::fmax(std::fmin(dx * k, 1e9), -1e9)),
                    (S32)std::lrint(std::fmax(std::fmin(dy * k, 1e9), -1e9))};
    POINT after;
    U_NAV_vRotatePoint(&p->RotContext, &before, &after);
    // From centre-based to image coordinates. With dx = 100, dy = -50, a factor of 2 and no
    // rotation, the point is (200, -100) and ends at (712, 284) in a 1024 x 768 image.
    after.x += p->pBitmap->pixels_wide / 2;
    after.y += p->pBitmap->pixels_high / 2;
    *pOut = after;
    // The outermost row and column at 0 count as outside, as do values equal to the width or
    // height.
    return after.x > 0 && after.x < p->pBitmap->pixels_wide && after.y > 0 &&
           after.y < p->pBitmap->pixels_high;
}

// ---- the render -------------------------------------------------------------------------------

// The render view over a slot: the graphics context over its bitmap, the rotation, the centre
// (512, 384) and a cleared map context of 1024 x 768.
void prvPrepareSlot(NAV_VIEW_INFO* pNVI, CHART_IMAGE* pSlot)
{
    // Every new slot needs this before a view is chosen for it: the context and bitmap in pNVI
    // otherwise still point at the previous slot, and its map context holds the previous map.
    pNVI->pBitmap = pSlot->pBitmap;
    (void)gr_InitGC(&pNVI->GrContext, W, H, (VSCREENPTR)pSlot->pBitmap->pBuffer);
    (void)gr_SetPatternStatus(&pNVI->GrContext, FALSE);
    (void)gr_SetBitmapZoom(&pNVI->GrContext, 1, 1);
    (void)gr_SetBitmapDirection(&pNVI->GrContext, 0);
    (void)gr_SetTranspAttr(&pNVI->GrContext, 0, 15);
    (void)gr_ResetRotationContext(&pNVI->RotContext);
    // A zero rotation stays in the state left by the reset, without setting an angle.
    if (pNVI->nChartRotation != 0) (void)gr_SetRotationAngle(&pNVI->RotContext, pNVI->nChartRotation);
    pNVI->CenterOffset = {W / 2, H / 2};
    pNVI->nWindowWidth = W;
    pNVI->nWindowHeight = H;
    T_CHART_vInitializeMapContext(&pSlot->MapContext, W, H);
}

// The metres at the image's centre pixel: the view pixel the chart is drawn around.
POINT prvImageCentreMM(const MAPCONTEXT2* pMap, const POINT& centreRel)
{
    // Keeps both shift directions within the defined range for any scaling the map view may carry.
    const SINT s = std::clamp<SINT>(pMap->sMapZoom.iScaling, -30, 30);
    auto abs = [s](S32 org, S32 rel) {
        // Undoes the zoom to get full-resolution chart pixels. With an origin of 1000 and rel =
        // 512, a scaling of 2 gives 1000 + 2048 = 3048 and a scaling of -1 gives 1000 + 256 =
        // 1256. The sum is made in 64 bits and limited to the S32 range.
        return (S32)std::clamp<S64>((S64)org + (s >= 0 ? (S64)rel << s : (S64)rel >> -s), INT32_MIN,
                                    INT32_MAX);
    };
    const POINT at = {abs(pMap->sMapView.sPointLeftBottom.x, centreRel.x),
                      abs(pMap->sMapView.sPointLeftBottom.y, centreRel.y)};
    POINT mm = {0, 0};
    (void)ch2_PixelToMeter(pMap, at, &mm);
    return mm;
}

// The centre a render records: for Zuriderev charts the offset centre snapped to the view's
// pixel, less the map offset. (The kit draws that pixel at the image's centre; the map view's
// middle lies elsewhere where the view is held inside the map at its edges.)
void prvSnapCentre(NAV_VIEW_INFO* pNVI, const MAPCONTEXT2* pMap, const POINT& mapOffset, bool bZuriderev)
{
    // Later drawing steps, such as the base map, the borders and the search results, work from
    // ptOffsetCenterMM. They line up with the chart only if it is the position really drawn at the
    // image's centre.
    if (bZuriderev) pNVI->ptOffsetCenterMM = prvImageCentreMM(pMap, pNVI->ptCenterRel);
    // Keeps the rule that the offset centre is the plain centre plus the map offset, now that the
    // offset centre may have moved.
    pNVI->ptCenterMM = prvWrapCentre((S64)pNVI->ptOffsetCenterMM.x - mapOffset.x,
                                     (S64)pNVI->ptOffsetCenterMM.y - mapOffset.y);
}

// Writes the key fields that T_CHART_pGetChartImage compares, except the scale, together with the
// placement data prvPlace needs. All of it changes under one lock, so a lookup cannot meet half of
// an old and half of a new description.
void prvStoreView(CHART_IMAGE* pSlot, const NAV_VIEW_INFO* pNVI, S32 nSuitability, const char* pcPath,
                  U8 u8Alpha, CHART_TYPE eType, S32 nPixelsPerMMM, double dTamrisk, bool bBaseMap = false)
{
    L_MUTEX_Guard lock(RES_CHART_IMAGES);
    // Cleared before the pixels change. A lookup may still return the image, and
    // T_CHART_bRenderingAvailable then reports it as incomplete.
    pSlot->bRenderComplete = FALSE;
    pSlot->nPixelsPerMMM = nPixelsPerMMM;
    pSlot->ptCenterRel = pNVI->ptCenterRel;
    pSlot->RotContext = pNVI->RotContext;
    pSlot->nSuitability = nSuitability;
    pSlot->nChartRotation = pNVI->nChartRotation;
    pSlot->bChartView = TRUE;
    snprintf(pSlot->PathID, sizeof pSlot->PathID, "%s", pcPath);
    pSlot->PlotrafixTransparency = u8Alpha;
    // Pop-up pictures are filed as main ones because the lookup makes the same replacement; a slot
    // stored as pop-up would never be found.
    pSlot->Chart_Type = eType == CHART_TYPE_POPUP ? CHART_TYPE_MAIN : eType;
    pSlot->dTamrskScaleAdjustment = dTamrisk;
    pSlot->bBaseMap = bBaseMap ? TRUE : FALSE;
}

// The base map over the image of a card map, then the map's own rectangle cleared for its chart:
// the base map shows where the card's map does not reach.
void prvBaseMapAround(NAV_VIEW_INFO* pNVI, const MAPCONTEXT2* pMap)
{
    // The scale is a divisor below, and prvPixelsPerMMM gives 0 for a map without height.
    if (pNVI->nPixelsPerMMM <= 0) return;
    NAV_VIEW_INFO nvi = *pNVI;
    nvi.ptCenterMM = pNVI->ptOffsetCenterMM; // the image's centre
    {
        L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
        // On failure the image keeps the background it had, and the chart layers are drawn over
        // that.
        if (U_CHART_GENERIC_eRenderBaseMap(&nvi) != CH2_SUCCESS) return;
    }
    // The map's corners in image pixels (clipped to a box round the image first, as the
    // borders are), a convex quadrilateral also when the chart is turned.
    const MAPHEADER2& h = pMap->sMapHeader;
    // Half-width of the clip box in metres, equal to 1024 image pixels at this scale: at 1024
    // pixels per 2^20 metres it is 1048576. An image corner is only 640 pixels from the centre, so
    // clipping changes nothing visible at any rotation, while it keeps huge maps from overflowing
    // the pixel conversion.
    const S64 L = std::min<S64>((S64)std::max(W, H) * 1048576 / pNVI->nPixelsPerMMM, INT32_MAX / 2);
    auto clip = [L](S64 v) { return (S32)std::clamp<S64>(v, -L, L); };
    const POINT o = nvi.ptCenterMM;
    // East-west distances go through U_NAV_s64ShortDx, unlike the plain north-south ones, because
    // longitude wraps round.
    const S32 l = clip(U_NAV_s64ShortDx((S64)h.slLeftInMercatorMeters - o.x));
    const S32 r = clip(U_NAV_s64ShortDx((S64)h.slRightInMercatorMeters - o.x));
    const S32 b = clip((S64)h.slBottomInMercatorMeters - o.y), t = clip((S64)h.slTopInMercatorMeters - o.y);
    // The corners run anticlockwise with y pointing up. The inside test below relies on that
    // order, and a rotation does not change it.
    POINT q[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
    for (POINT& p : q)
        U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    const COLOR sea = gCOLOR_pcolColorTable[100];
    for (S32 y = 0; y < H; ++y)
        for (S32 x = 0; x < W; ++x)
        {
            bool bIn = true;
            for (int i = 0; i < 4 && bIn; ++i)
            {
                const POINT& a = q[i];
                const POINT& c = q[(i + 1) % 4];
                // Cross product of the edge and the pixel: zero or more means on the edge or to
                // its left. For the edge (0,0) to (10,0), pixel (5,3) gives 30 and is in, (5,-1)
                // gives -10 and is out. A pixel must pass all four edges, and the first miss ends
                // the loop.
                bIn = ((S64)c.x - a.x) * ((S64)y - a.y) - ((S64)c.y - a.y) * ((S64)x - a.x) >= 0;
            }
            if (bIn) *G_PIXEL_pcolLogical(pNVI->pBitmap, x, y) = sea;
        }
}

// A freshly rendered image gets the matches of a finished fishing-spot search while "Display
// Results" is on, and keeps the number of the search drawn into it (0: none).
void prvFishingSpotOverlay(CHART_IMAGE* pSlot, const NAV_VIEW_INFO* pNVI)
{
    // Stays 0 when the overlay is off, the scale is unknown or no finished search can be drawn, so
    // a recycled slot cannot keep an old search number.
    int seq = 0;
    if (s_state.s_PellandorixOverlayOnOff && pSlot->nPixelsPerMMM > 0 && pSlot->pBitmap &&
        Sfs_bRenderOverlay(0))
    {
        // A copy takes the scale and rotation stored in the slot, so that the marks fall where the
        // picture was drawn and the render view stays unchanged.
        NAV_VIEW_INFO nvi = *pNVI;
        nvi.nPixelsPerMMM = pSlot->nPixelsPerMMM;
        nvi.RotContext = pSlot->RotContext;
        // The image covers its pixels around the view centre at its scale.
        const double mpp = (double)(1 << 20) / pSlot->nPixelsPerMMM;
        const S64 cx = pNVI->ptOffsetCenterMM.x, cy = pNVI->ptOffsetCenterMM.y;
        // Half the image in metres. At 512 pixels per 2^20 metres a pixel is 2048 metres, so hw =
        // 512 * 2048 = 1048576 and hh = 384 * 2048 = 786432.
        const S64 hw = (S64)(pSlot->pBitmap->pixels_wide / 2 * mpp),
                  hh = (S64)(pSlot->pBitmap->pixels_high / 2 * mpp);
        (void)T_Sfs_vRenderSfsOverlay(&nvi, pSlot->pBitmap, (int)cx, (int)cy, (int)(cx - hw), (int)(cy - hh),
                                      (int)(cx + hw), (int)(cy + hh), &seq);
    }
    // Taken only after the drawing, to store the number; the image lock is not held while the
    // overlay is rendered.
    L_MUTEX_Guard lock(RES_CHART_IMAGES);
    pSlot->s32SfsSequenceNo = seq;
}

bool prvIsFailedView(const CHART_IMAGE* pSlot, const char* pcPath, CHART_TYPE eType)
{
    const MAPCONTEXT2& m = pSlot->MapContext;
    // All fields must match exactly. Moving far enough to shift the view's origin, or turning by
    // one degree, makes it a different view that is tried again.
    return s_Failed.bValid && s_Failed.iChartId == m.sMapHeader.iChartDeviceId &&
           s_Failed.iMapId == m.sMapHeader.iMapId && s_Failed.iScaling == m.sMapZoom.iScaling &&
           s_Failed.ptOrigin.x == m.sMapView.sPointScreenOrg.x &&
           s_Failed.ptOrigin.y == m.sMapView.sPointScreenOrg.y &&
           s_Failed.nRotation == pSlot->nChartRotation &&
           strncmp(s_Failed.PathID, pcPath, sizeof s_Failed.PathID) == 0 && s_Failed.Chart_Type == eType;
}

void prvRecordFailedView(const CHART_IMAGE* pSlot, const char* pcPath, CHART_TYPE eType, ERRORCODE st)
{
    const MAPCONTEXT2& m = pSlot->MapContext;
    // Reads the rotation from the slot, as prvIsFailedView does; both depend on prvRenderPlain
    // storing it there beforehand.
    s_Failed = {true,
                m.sMapHeader.iChartDeviceId,
                m.sMapHeader.iMapId,
                m.sMapZoom.iScaling,
                m.sMapView.sPointScreenOrg,
                pSlot->nChartRotation,
                {},
                (U8)eType};
    snprintf(s_Failed.PathID, sizeof s_Failed.PathID, "%s", pcPath);
    char name[256] = "?";
    // The file name serves the log line only; a map without a chart id is logged as "?".
    if (m.sMapHeader.iChartDeviceId >= 0)
        (void)U_CHART_CACHE_bGetChartFilename(m.sMapHeader.iChartDeviceId, name);
    log_me("chart render: %s map %d ended with 0x%X: left unrendered until the view or the charts change",
           name, (int)m.sMapHeader.iMapId, (unsigned)st);
}

// Steps 9 and 10 of the background render for one slot: the view chosen, compared with what is
// cached, rendered when it is better. TRUE when a new image was rendered.
bool prvRenderPlain(CHART_IMAGE* pSlot, NAV_VIEW_INFO* pNVI, S32 nScale, const POINT& mapOffset,
                    const char* pcPath, U8 u8Alpha, CHART_TYPE eType, BOOLEAN bOldEyes)
{
    // Takes ownership of pSlot: on return the slot either holds the new image in the in-use list
    // or is back in the unused list. The caller must take another slot before rendering again.
    const PLACEMENT_SCALE s = prvPlacementScale();
    POINT existingAt;
    BOOLEAN bExistingCovered = FALSE;
    // Being found also makes the existing image the newest, so the picture on screen is not the
    // next one to be recycled.
    CHART_IMAGE* pExisting =
        T_CHART_pGetChartImage(&pNVI->ptOffsetCenterMM, pNVI->nChartRotation, nScale, &existingAt,
                               &bExistingCovered, FALSE, (char*)pcPath, u8Alpha, (U8)eType, bOldEyes);
    S32 suit = 0;
    BOOLEAN bCovered = FALSE;
    // Fills the slot's map context and the centre in pNVI, and returns how suitable the view is
    // and whether it covers the pane. These are weighed against the existing image before anything
    // is drawn.
    const ERRORCODE st =
        T_CHART_eChooseView(CHART_FILETYPE_NV2, nScale, &pNVI->ptOffsetCenterMM, &pSlot->MapContext,
                            &pNVI->ptCenterRel, s.bZuriderev ? 6 : 24, &suit, &bCovered, bOldEyes);
    const MAPVIEW2& v = pSlot->MapContext.sMapView;
    // A view without height has nothing to draw and is treated like a failed choice.
    if (st != CH2_SUCCESS || v.sPointRightTop.y == v.sPointLeftBottom.y)
    {
        T_CHART_vReturnUnusedChartImage(pSlot);
        return false;
    }
    // The existing image is kept when it covers the pane or the new one would not either, is
    // turned by less than 6 degrees from the wanted angle, and is at least as suitable. With
    // suitability 10 cached, a new view of 10 is dropped and one of 12 is rendered.
    if (pExisting && pExisting != pSlot && (bExistingCovered || !bCovered) &&
        prvRotationDifference(pExisting->nChartRotation, pNVI->nChartRotation) < 6 &&
        suit <= pExisting->nSuitability)
    {
        T_CHART_vReturnUnusedChartImage(pSlot);
        return false;
    }
    // Must come before prvIsFailedView, which compares the slot's rotation rather than that of
    // pNVI.
    pSlot->nChartRotation = pNVI->nChartRotation;
    const CHART_TYPE eStored = eType == CHART_TYPE_POPUP ? CHART_TYPE_MAIN : eType;
    if (prvIsFailedView(pSlot, pcPath, eStored))
    {
        T_CHART_vReturnUnusedChartImage(pSlot);
        return false;
    }
    const bool bBaseMap = s.bZuriderev && prvBaseMapServes(&pSlot->MapContext);
    S32 ppm = prvPixelsPerMMM(&pSlot->MapContext);
    double dTamrisk = 1.0;
    // Matches the factor of 2 that prvPlace applies to old-eyes Zuriderev charts. A base map has
    // its own fixed scale and is left out.
    if (bOldEyes && s.bZuriderev && !bBaseMap) ppm *= 2;
    if (s.bLake) ppm = (S32)(ppm * U_CHART_GENERIC_fScaleAdjustment(pNVI));
    if (s.bTamrisk || bBaseMap)
    {
        // Base maps are drawn at an exact power of two: scale 20 gives 2^12 = 4096 pixels per 2^20
        // metres. If the chosen map view has 3000, the ratio 4096 / 3000, about 1.365, is kept in
        // the slot so that prvPlace can convert that view's pixels.
        const S32 k = (S32)(1u << (32 - nScale));
        dTamrisk = ppm != 0 ? (double)k / ppm : 1.0;
        ppm = k;
    }
    pNVI->nPixelsPerMMM = ppm;
    s_state.s_bDetailedRenderingInProgress = TRUE;
    // Runs before the drawing so that everything drawn into the slot shares the snapped centre.
    prvSnapCentre(pNVI, &pSlot->MapContext, mapOffset, s.bZuriderev && !bBaseMap);
    // The slot is described before it is drawn, marked as incomplete; the complete flag follows
    // only after borders and search results are in.
    prvStoreView(pSlot, pNVI, suit, pcPath, u8Alpha, eType, ppm, dTamrisk, bBaseMap);
    s_state.s_pNVI = pNVI;
    s_state.s_pChartImage = pSlot;
    RESOURCECONTEXT2* pRes = nullptr;
    // Without a resource context nothing is drawn and the slot stays marked incomplete.
    if (T_CHART_bGetResourceContext(&pRes, pSlot->MapContext.sMapHeader.iChartDeviceId))
    {
        const ERRORCODE e = T_CHART_eRenderDetailedMap(&pSlot->MapContext, pRes, pNVI, eType);
        if (e == CH2_SUCCESS)
        {
            T_CHART_vRenderMapBorders(pNVI, s_state.s_MapDirectory);
            prvFishingSpotOverlay(pSlot, pNVI);
            {
                L_MUTEX_Guard lock(RES_CHART_IMAGES);
                pSlot->bRenderComplete = TRUE;
            }
            prvSetBothUpdates();
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            // The page information is added after the picture has been announced, so the chart
            // appears without waiting for it; the second signal brings the addition to the screen.
            if (s.bZuriderev)
            {
                (void)T_CHART_eRenderBluePageInfo(pNVI);
                prvSetBothUpdates();
                (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            }
        }
        else if (e != T_CHART_ERR_ABORTED)
            prvRecordFailedView(pSlot, pcPath, eStored, e);
    }
    // Both flags are cleared however the render ended. An abort request left standing would
    // otherwise carry over into the next render.
    s_state.s_bDetailedRenderingInProgress = FALSE;
    s_state.s_bAbortDetailedRender = FALSE;
    return true;
}

// Draws the layers of one map (the main one, or a linked panoramic-photo or PSG chart's) with
// the checkpoint after every layer; 0x80000000, 0x8100 or the chart kit's error.
ERRORCODE prvDrawLayers(PLTK_WINDOWINFO* pWi, MAPCONTEXT2* pMap, RESOURCECONTEXT2* pRes,
                        const PLT_CONSTDBASE* pSettings)
{
    PL_DRAW_FLAGS flags{3, FALSE, FALSE};
    // The kit is told with first = 1 to start at the first layer; later calls pass 0 to go on from
    // there.
    for (int first = 1;; first = 0)
    {
        const ERRORCODE st = pltr_DrawLayer(pWi, pMap, pRes, pSettings, first, &flags);
        if (GP_bIsError(st)) return st;
        // A status that is neither an error nor PL_SUCCESS means there are no more layers, which
        // is the normal end.
        if (st != PL_SUCCESS) return CH2_SUCCESS; // the end of the layers
        // Shows partial progress, but only while no layer callback is set.
        if (pWi->LayerCodeCallback == nullptr && flags.bRequiredRedraw) prvSetBothUpdates();
        // Checked between layers, so an abort leaves the image with the layers drawn so far and
        // the caller must not mark it complete.
        if (T_CHART_bCheckpointDetailed()) return T_CHART_ERR_ABORTED;
    }
}

PL_DEPTHUNIT prvDepthUnit(void)
{
    switch (H_DATABASE_CurrentUnits(D_DEPTH))
    {
    case U_FEET:
        return PL_FEET;
    case U_FATHOMS:
        return PL_FATHOMS;
    default:
        return PL_METERS;
    }
}

// The layer lists of the chart detail level (or the declutter set) into the map and window.
void prvSetLayers(PLTK_WINDOWINFO* pWi, MAPCONTEXT2* pMap)
{
    // Detail 3 is the value used when the setting cannot be read; the full detailed set is then
    // switched on without any list.
    U32 detail = 3;
    const bool bDetail = H_DATABASE_bFetchU32(FCID("SCDL"), &detail, nullptr, nullptr) == TRUE;
    // Decluttering wins over the detail level, including level 3.
    if (s_state.s_bChartDeclutterEnable)
        T_CHART_LAYERS_vSetupChartDeclutterLayer();
    else if (!bDetail || detail == 3)
    {
        plt_SetLayerOnOff(pWi->pltGroupOn, pMap, PL_DETAILED, nullptr, nullptr);
        return;
    }
    else
    {
        // Level 2 gives the underwater group, 1 the navigation group and 4 the custom group if one
        // is needed. Any other value, and level 4 without custom layers, ends at the basic group.
        LAYER_TOKENS token = GRP_BASIC;
        if (detail == 2)
            token = GRP_UNDERWATER;
        else if (detail == 1)
            token = GRP_NAVIGATION;
        else if (detail == 4)
            token = T_CHART_LAYER_bIsCustomNeeded() ? GRP_CUSTOM : GRP_BASIC;
        T_CHART_LAYERS_vSetupLayers(token);
    }
    // Reads the group and layer lists that the set-up calls above have just filled, so it has to
    // come after them.
    plt_SetLayerOnOff(pWi->pltGroupOn, pMap, PL_USER, T_CHART_LAYERS_pu8GetGroupListPointer(),
                      T_CHART_LAYERS_pu8GetLayerListPointer());
}

// The layers of a linked chart of another file type (panoramic photos, PSG) over the image.
ERRORCODE prvDrawLinkedChart(PLTK_WINDOWINFO* pWi, CHART_FILETYPE eType, NAV_VIEW_INFO* pNVI,
                             const PLT_CONSTDBASE* pSettings)
{
    static MAPCONTEXT2 s_LinkedMap;
    POINT rel;
    T_CHART_vInitializeMapContext(&s_LinkedMap, W, H);
    // No view in the linked chart is not an error: the main chart is complete without it, so
    // success is returned.
    if (T_CHART_eChooseView(eType, pNVI->nChartScale, &pNVI->ptOffsetCenterMM, &s_LinkedMap, &rel, 6, nullptr,
                            nullptr, pNVI->bOldEyes) != CH2_SUCCESS)
        return CH2_SUCCESS;
    prvSetLayers(pWi, &s_LinkedMap);
    RESOURCECONTEXT2* pRes = nullptr;
    (void)T_CHART_bGetResourceContext(&pRes, s_LinkedMap.sMapHeader.iChartDeviceId);
    POINT* const pMain = pWi->ptrCenterRel;
    // The linked map has its own centre pixel, held in a local variable. The pointer must be put
    // back before returning, because the window is used again afterwards and rel is gone by then.
    pWi->ptrCenterRel = &rel;
    const ERRORCODE st = prvDrawLayers(pWi, &s_LinkedMap, pRes, pSettings);
    pWi->ptrCenterRel = pMain;
    return st;
}
} // namespace

// ---- shared with the other chart files ---------------------------------------------------------

namespace chart_task
{
void prvResetImageCache(void)
{
    // The highway view compares this counter to decide whether its saved picture still shows the
    // current charts.
    ++s_state.s_u32ChartContentChanges;
    L_MUTEX_Guard lock(RES_CHART_IMAGES);
    // Both lists are rebuilt from nothing. Pixels and descriptions stay in the slots, but a lookup
    // walks only the in-use list and so finds none of them.
    s_pNewest = s_pOldest = nullptr;
    s_pUnused = s_nChartImageCount > 0 ? &s_aChartImage[0] : nullptr;
    for (S32 i = 0; i < s_nChartImageCount; ++i)
    {
        CHART_IMAGE& p = s_aChartImage[i];
        p.pNewer = nullptr;
        // The chain ends at the last image that is not lent, which keeps slots above the count out
        // of use.
        p.pOlder = i + 1 < s_nChartImageCount ? &s_aChartImage[i + 1] : nullptr;
        p.s32SfsSequenceNo = 0;
    }
}

void prvCreateImages(void)
{
    // Headers from the partition allocator first: the image lock is never held with another.
    BITMAP* apBitmap[T_CHART_IMAGES];
    // Bitmaps from an earlier call are used again, so calling this twice does not create a second
    // set of headers.
    for (S32 i = 0; i < T_CHART_IMAGES; ++i)
        apBitmap[i] = s_aChartImage[i].pBitmap
                          ? s_aChartImage[i].pBitmap
                          : G_BUFFERS_pCreateBitmap(
                                W, H, nullptr, (const U32*)(s_aImageArea + (size_t)i * T_CHART_IMAGE_BYTES));
    {
        L_MUTEX_Guard lock(RES_CHART_IMAGES);
        for (S32 i = 0; i < T_CHART_IMAGES; ++i)
        {
            CHART_IMAGE& p = s_aChartImage[i];
            p.pBitmap = apBitmap[i];
            p.nChartScale = 7;
            p.nChartRotation = -5;
            strcpy(p.PathID, "INVALID");
        }
    }
    // Called after the block has released the lock, since it takes the same lock itself.
    prvResetImageCache();
}

// Takes back all lent memory at once. Blocks handed out by prvLend overlap the images again from
// here on, so nobody may still be using them.
void prvGiveBackImageArea(void)
{
    s_pbMallocPosition = s_aImageArea + sizeof s_aImageArea;
    s_nChartImageCount = T_CHART_IMAGES;
    prvResetImageCache();
}

S32 prvImageCount(void)
{
    return s_nChartImageCount;
}

void prvForgetFailedRender(void)
{
    s_Failed.bValid = false;
}

// Decides whether the base map stands in for the chart's own layers. POS mode excludes it and
// Tamrisk always uses it. A Zuriderev chart uses it only with s_bBaseMapBesideCards set and the
// chart not on a removable device; an id outside the table counts as not removable.
bool prvBaseMapServes(const MAPCONTEXT2* pMap)
{
    if (U_CHART_GENERIC_bIsPOSMode()) return false;
    if (U_CHART_GENERIC_bIsChartTamrisk()) return true;
    const SINT c = pMap->sMapHeader.iChartDeviceId;
    return s_state.s_bBaseMapBesideCards && U_CHART_GENERIC_bIsChartZuriderev() &&
           !(c >= 0 && c < T_CHART_MAX_CHARTS && s_state.s_bChartDeviceIsRemovable[c]);
}

S32 prvPixelsPerMMM(const MAPCONTEXT2* pMap)
{
    const S64 top = pMap->sMapHeader.slTopInMercatorMeters,
              bottom = pMap->sMapHeader.slBottomInMercatorMeters;
    if (top == bottom) return 0;
    // Pixels per 2^20 metres at scaling 0; adding half the divisor rounds to the nearest. A map
    // 1000 pixels and 1048576 metres high gives 1000.
    const S64 v = ((S64)pMap->sMapHeader.slResolutionY * (1 << 20) + (top - bottom) / 2) / (top - bottom);
    const SINT s = pMap->sMapZoom.iScaling;
    // Each scaling step halves or doubles the value: 1000 becomes 250 at scaling 2 and 2000 at -1.
    // The limits on s keep the shifts defined; the result is then capped at INT32_MAX.
    const S64 r = s >= 0 ? (s < 63 ? v >> s : 0) : (s > -32 ? v << -s : v);
    return r > INT32_MAX ? INT32_MAX : (S32)r;
}

void prvCompose(const BITMAP* pBase, const BITMAP* pOverlay, BITMAP* pOut, U8 u8Alpha)
{
    const U32 a = u8Alpha;
    const COLOR* b = (const COLOR*)pBase->pBuffer;
    const COLOR* o = (const COLOR*)pOverlay->pBuffer;
    COLOR* out = (COLOR*)pOut->pBuffer;
    // Treats the three buffers as unbroken runs of 1024 x 768 pixels, so all must have the size of
    // the cached images.
    for (size_t i = 0; i < (size_t)W * H; ++i)
    {
        const U32 bp = b[i], op = o[i];
        if (op == TRANSPARENT_OVERLAY)
        {
            out[i] = (COLOR)bp;
            continue;
        }
        // The weights add up to 256. Base red 31 under overlay red 0 at alpha 128 gives 31 * 128
        // >> 8 = 15. Alpha 0 returns the base exactly, while alpha 255 still leaves 1/256 of it.
        const U32 r = (((bp >> 11) & 0x1F) * (256 - a) + ((op >> 11) & 0x1F) * a) >> 8;
        const U32 g = (((bp >> 5) & 0x3F) * (256 - a) + ((op >> 5) & 0x3F) * a) >> 8;
        const U32 bl = ((bp & 0x1F) * (256 - a) + (op & 0x1F) * a) >> 8;
        out[i] = (COLOR)(r << 11 | g << 5 | bl);
    }
}
} // namespace chart_task

// ---- the interfaces -----------------------------------------------------------------------------

namespace
{
U8* prvLend(U32 nBytes)
{
    // Rounded up to a multiple of 16, so 100 bytes take 112 and each block keeps the alignment of
    // the one before.
    const size_t n = ((size_t)nBytes + 15) & ~(size_t)15;
    // A request for all that is left is refused too, so the position never reaches the bottom of
    // the area. Nothing has changed when null is returned.
    if (n >= (size_t)(s_pbMallocPosition - s_aImageArea)) return nullptr;
    s_pbMallocPosition -= n;
    const S32 count = (S32)((size_t)(s_pbMallocPosition - s_aImageArea) / T_CHART_IMAGE_BYTES);
    // The cache is emptied only when the lent part reaches into another image. Further small
    // blocks inside an image already given up leave the cached pictures alone.
    if (count < s_nChartImageCount)
    {
        s_nChartImageCount = count;
        prvResetImageCache();
    }
    return s_pbMallocPosition;
}
} // namespace

// For memory the set-up cannot do without: a refusal ends in ERROR_FATAL. Blocks are not freed
// singly; prvGiveBackImageArea takes them all back.
void* T_CHART_pvMalloc(U32 nBytes)
{
    U8* p = prvLend(nBytes);
    if (!p) ERROR_FATAL("T_CHART_pvMalloc failed.");
    return p;
}

// The same loan as T_CHART_pvMalloc, but a refusal comes back as null for the caller to handle.
void* T_CHART_pvTryMalloc(U32 nBytes)
{
    return prvLend(nBytes);
}

// Hands out the bottom of the area, where the pixels of image 0 lie, without reserving anything:
// the cache and the lending position do not know of this use.
void* T_CHART_vpAlloc(void)
{
    return s_aImageArea;
}

// Walks from newest to oldest and prefers an image that holds the point inside the borders.
// Failing that, it takes the one that overshoots them least. The found image becomes the newest,
// and pptCenterRel receives the point's pixel in it.
CHART_IMAGE* T_CHART_pGetChartImage(POINT* pptCenterMM, S32 nChartRotation, S32 nChartScale,
                                    POINT* pptCenterRel, BOOLEAN* pbCovered, BOOLEAN bHasOffset,
                                    char* ChartPathString, U8 ChartTransparency, U8 Chart_Type,
                                    BOOLEAN bOldEyes)
{
    const U8 type = Chart_Type == CHART_TYPE_POPUP ? (U8)CHART_TYPE_MAIN : Chart_Type;
    const PLACEMENT_SCALE s = prvPlacementScale();
    const S32 L = s_state.s_nBorderPixelsLeft, R = s_state.s_nBorderPixelsRight,
              B = s_state.s_nBorderPixelsBottom, T = s_state.s_nBorderPixelsTop;
    L_MUTEX_Guard lock(RES_CHART_IMAGES);
    CHART_IMAGE *pCovering = nullptr, *pFallback = nullptr;
    POINT covering{}, fallback{};
    S32 nPenalty = FALLBACK_PENALTY_LIMIT;
    for (CHART_IMAGE* p = s_pNewest; p; p = p->pOlder)
    {
        // Only callers with an offset refuse images turned by more than 20 degrees; for the others
        // the rotation merely ranks covering images.
        if (bHasOffset && prvRotationDifference(p->nChartRotation, nChartRotation) > 20) continue;
        // A null path matches no image, so such a lookup finds nothing.
        if (!ChartPathString || strncmp(ChartPathString, p->PathID, sizeof p->PathID) != 0) continue;
        if (!p->bChartView || p->nChartScale != nChartScale ||
            p->PlotrafixTransparency != ChartTransparency || p->Chart_Type != type)
            continue;
        // An older image replaces the covering one only if it is complete and either more suitable
        // or closer in rotation. One of the two is enough: 3 degrees off beats 10 degrees off even
        // at a lower suitability.
        if (pCovering &&
            !(p->bRenderComplete && (p->nSuitability > pCovering->nSuitability ||
                                     prvRotationDifference(p->nChartRotation, nChartRotation) <
                                         prvRotationDifference(pCovering->nChartRotation, nChartRotation))))
            continue;
        POINT at;
        if (!prvPlace(p, pptCenterMM, bOldEyes, s, &at)) continue;
        const S32 w = p->pBitmap->pixels_wide, h = p->pBitmap->pixels_high;
        // Strict on all four sides. A point exactly on a border falls through to the fallback with
        // a penalty of 0.
        if (L < at.x && at.x < w - R && B < at.y && at.y < h - T)
        {
            pCovering = p;
            covering = at;
            continue;
        }
        S32 penalty = 0;
        // Adds up how far the point lies beyond each border. With left 400 and bottom 300, the
        // point (350, 280) costs 50 + 20 = 70, provided the other two sides are kept.
        for (S32 over : {L - at.x, at.x + R - w, B - at.y, T + at.y - h})
            if (over > 0) penalty += over;
        // With equal penalties the first one met stays, which is the more recently used image.
        if (penalty < nPenalty)
        {
            nPenalty = penalty;
            pFallback = p;
            fallback = at;
        }
    }
    CHART_IMAGE* pFound = pCovering ? pCovering : pFallback;
    // Also TRUE when nothing was found at all, so callers have to check the returned pointer
    // before they rely on it.
    if (pbCovered) *pbCovered = pCovering || !pFallback ? TRUE : FALSE;
    if (!pFound) return nullptr;
    prvUnlink(pFound);
    prvMakeNewest(pFound);
    if (pptCenterRel) *pptCenterRel = pCovering ? covering : fallback;
    return pFound;
}

void T_CHART_vReturnUnusedChartImage(CHART_IMAGE* p)
{
    L_MUTEX_Guard lock(RES_CHART_IMAGES);
    // Ignores null and slots that are not in use. A cache reset may have moved the slot to the
    // unused list already, and putting it there twice would tie the list into a loop.
    if (!s_pNewest || !p || !prvInUse(p)) return;
    prvUnlink(p);
    // Goes to the front, so the next prvTakeSlot uses this slot before it recycles a cached
    // picture.
    p->pOlder = s_pUnused;
    p->pNewer = nullptr;
    p->s32SfsSequenceNo = 0;
    s_pUnused = p;
}

BOOLEAN T_CHART_bIsChartImageSuitable(NAV_VIEW_INFO* pNVI, CHART_IMAGE* pChartImage,
                                      CHART_IMAGE* pExistingChartImage, S32 nSuitability,
                                      BOOLEAN bCoveredByView, BOOLEAN bCoveredByImage)
{
    // The values passed for nSuitability and bCoveredByView are only places for the results. The
    // call also overwrites the map context of pChartImage and the centre in pNVI, so the slot must
    // be prepared again before another use.
    const ERRORCODE st = T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale, &pNVI->ptOffsetCenterMM,
                                             &pChartImage->MapContext, &pNVI->ptCenterRel,
                                             U_CHART_GENERIC_bIsChartZuriderev() ? 6 : 24, &nSuitability,
                                             &bCoveredByView, pNVI->bOldEyes);
    const MAPVIEW2& v = pChartImage->MapContext.sMapView;
    // With no view to render there is nothing better to be had, so the existing image is to be
    // kept.
    if (st != CH2_SUCCESS || v.sPointRightTop.y == v.sPointLeftBottom.y) return TRUE;
    if (!pExistingChartImage) return FALSE;
    if (!bCoveredByImage && bCoveredByView) return FALSE;
    // The same limit as in prvRenderPlain: 5 degrees are accepted, 6 are not.
    if (prvRotationDifference(pExistingChartImage->nChartRotation, pNVI->nChartRotation) > 5) return FALSE;
    return pExistingChartImage->nSuitability >= nSuitability ? TRUE : FALSE;
}

BOOLEAN T_CHART_bRenderingAvailable(NAV_VIEW_INFO* pNVI, S32 nClipLeft, S32 nClipBottom, BOOLEAN* pbOverzoom,
                                    BOOLEAN* pbCovered, BOOLEAN* pbComplete, BOOLEAN bHasOffset,
                                    U32 nLeftPane)
{
    if (!s_state.s_bChartsAvailable) return FALSE;
    char path[16] = {};
    // Path, alpha and type built here must equal those under which T_CHART_bBackgroundRender files
    // its images; a difference in one of them means the pane never finds its picture.
    U_CHART_GENERIC_vGetCurrentPathName(path);
    path[7] = 0;
    U8 alpha = 0;
    const CHART_LAYER_SET& set =
        prvIsChartPlusChart(U_VIEW_eCurrentView()) && !nLeftPane ? s_state.s_LayerSetR : s_state.s_LayerSet;
    if (set.s32OverlayLayerIndex >= 0)
    {
        snprintf(path, sizeof path, "%s%sO", set.cBaseCacheID, set.cOverlayCacheID);
        path[7] = 0;
        alpha = set.u8Alpha;
    }
    BOOLEAN bCovered = TRUE;
    CHART_IMAGE* p = T_CHART_pGetChartImage(
        &pNVI->ptOffsetCenterMM, pNVI->nChartRotation, pNVI->nChartScale, &pNVI->ptCenterRel, &bCovered,
        bHasOffset, path, alpha, (U8)(nLeftPane ? CHART_TYPE_LEFT : CHART_TYPE_MAIN), pNVI->bOldEyes);
    if (pbCovered) *pbCovered = bCovered;
    if (!p) return FALSE;
    // The pane takes over the image's rotation and scale, which may differ slightly from what was
    // asked, so that whatever is drawn over the chart from pNVI fits the picture.
    pNVI->nChartRotation = p->nChartRotation;
    pNVI->RotContext = p->RotContext;
    pNVI->nPixelsPerMMM = p->nPixelsPerMMM;
    // The pane's lower left in the image; what lies beyond the image is filled.
    S32 w = pNVI->nWindowWidth, h = pNVI->nWindowHeight;
    POINT dest = {nClipLeft, nClipBottom};
    // Puts the image pixel of the view centre on the pane's CenterOffset. With a clip left of 0,
    // the centre at image column 512 and an offset of 400, copying starts at column 112.
    POINT src = {nClipLeft + pNVI->ptCenterRel.x - pNVI->CenterOffset.x,
                 nClipBottom + pNVI->ptCenterRel.y - pNVI->CenterOffset.y};
    const COLOR fill = gCOLOR_pcolColorTable[100];
    const S32 iw = p->pBitmap->pixels_wide, ih = p->pBitmap->pixels_high;
    if (src.x < 0)
    {
        // The strip is never wider than the pane, even if the image lies wholly to one side. For
        // src.x = -30 and w = 800, 30 columns are filled and 770 remain to be copied from column
        // 0.
        const S32 n = std::min(-src.x, w);
        G_BOX_vDrawFilled(pNVI->pBitmap, fill, &dest, (U32)n, (U32)h);
        dest.x += n, src.x += n, w -= n;
    }
    if (src.x + w > iw)
    {
        // With src.x = 300 and w = 800 in a 1024-pixel image, the last 76 columns of the pane have
        // no picture and are filled.
        const S32 n = std::min(src.x + w - iw, w);
        const POINT at = {dest.x + w - n, dest.y};
        G_BOX_vDrawFilled(pNVI->pBitmap, fill, &at, (U32)n, (U32)h);
        w -= n;
    }
    if (src.y < 0)
    {
        const S32 n = std::min(-src.y, h);
        // Only the width left after the side strips is filled, and nothing if they took the whole
        // pane; the corners are not painted twice.
        if (w > 0) G_BOX_vDrawFilled(pNVI->pBitmap, fill, &dest, (U32)w, (U32)n);
        dest.y += n, src.y += n, h -= n;
    }
    if (src.y + h > ih)
    {
        const S32 n = std::min(src.y + h - ih, h);
        const POINT at = {dest.x, dest.y + h - n};
        if (w > 0) G_BOX_vDrawFilled(pNVI->pBitmap, fill, &at, (U32)w, (U32)n);
        h -= n;
    }
    if (w > 0 && h > 0) G_BMP_vPlaceLogicalOnLogical(pNVI->pBitmap, &dest, p->pBitmap, &src, (U32)w, (U32)h);
    // A negative scaling means the map is shown larger than its data. Base map images do not
    // report it, as their scale does not come from the chosen map view.
    if (pbOverzoom) *pbOverzoom = !p->bBaseMap && p->MapContext.sChartView.iScaling < 0 ? TRUE : FALSE;
    if (pbComplete) *pbComplete = p->bRenderComplete;
    return TRUE;
}

// Returns FALSE when a precondition, a slot or a layer switch is missing, or when the overlay
// attempts run out. TRUE does not promise a new picture: the cached one may have been good enough,
// or the render may have failed.
BOOLEAN T_CHART_bBackgroundRender(U32 nChartScale, CHART_TYPE eChartType)
{
    BOOLEAN bOldEyes = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCOE"), &bOldEyes, nullptr, nullptr);
    FOURCHARID idX = 0, idY = 0;
    BOOLEAN (*pfnView)(LAYER_ID) = nullptr;
    BOOLEAN (*pfnCursor)(LAYER_ID, SPLIT_WINDOW_TYPE) = nullptr;
    switch (eChartType)
    {
    case CHART_TYPE_MAIN:
        idX = FCID("OSXS"), idY = FCID("OSYS"), pfnView = T_NAV_bIsMyChartView,
        pfnCursor = T_NAV_bIsMyChartMainView;
        break;
    case CHART_TYPE_LEFT:
        idX = FCID("OSXL"), idY = FCID("OSYL"), pfnView = T_NAV_bIsMyChartPlusChartView;
        pfnCursor = T_NAV_bIsMyChartPlusChartLeftView;
        break;
    // A pop-up has no offset settings and no view test; its centre is set further down.
    case CHART_TYPE_POPUP:
        break;
    default:
        return FALSE;
    }
    F32 ox = 0.0f, oy = 0.0f;
    if (idX)
    {
        (void)H_DATABASE_bFetchFloat(idX, &ox, nullptr, nullptr);
        (void)H_DATABASE_bFetchFloat(idY, &oy, nullptr, nullptr);
    }
    const LAYER_ID view = U_VIEW_eCurrentView();
    U32 orientation = 0;
    S32 lat = 0, lon = 0;
    F32 heading = 0.0f;
    // All of this must be available before a slot is taken or the cache touched. A scale below 8
    // is refused, which also keeps the mark of 7 set by prvTakeSlot unique.
    if (!s_state.s_bChartsAvailable || (pfnView && !pfnView(view)) ||
        !H_DATABASE_bFetchU32(FCID("SCOR"), &orientation, nullptr, nullptr) || nChartScale < 8 ||
        !prvFetchS32(FCID("ILAT"), &lat) || !prvFetchS32(FCID("ILON"), &lon) ||
        !H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, nullptr, nullptr))
        return FALSE;
    F32 compass = 0.0f;
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &compass, nullptr, nullptr)) heading = compass;

    NAV_VIEW_INFO& nvi = s_RenderNVI;
    // Clears the shared render view first, so that nothing from the previous pane or tick remains.
    nvi = NAV_VIEW_INFO{};
    nvi.ptBoatMM = {lon, lat};
    nvi.fBoatHeading = heading;
    nvi.nChartScale = (S32)nChartScale;
    nvi.bOldEyes = bOldEyes;
    BOOLEAN bCursor = FALSE;
    S32 clat = 0, clon = 0;
    F32 cursorHeading = 0.0f;
    // The cursor view needs every one of these values. If a single one cannot be read, the chart
    // is centred on the boat with its offsets instead.
    if (pfnCursor && pfnCursor(UNKNOWN_VIEW, UNKNOWN_SPLIT) &&
        H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
        prvFetchS32(FCID("ICLT"), &clat) && prvFetchS32(FCID("ICLN"), &clon) &&
        H_DATABASE_bFetchFloat(FCID("ICHH"), &cursorHeading, nullptr, nullptr))
    {
        nvi.ptCenterMM = {clon, clat};
        nvi.fHeading = cursorHeading;
        nvi.bCursorActive = TRUE;
    }
    else
    {
        nvi.ptCenterMM = {(S32)(lon + ox), (S32)(lat + oy)};
        nvi.fHeading = heading;
    }
    // Replaces the centre only; the heading chosen above is kept.
    if (eChartType == CHART_TYPE_POPUP) nvi.ptCenterMM = s_state.s_ChartInPopupWindowCenterMM;
    S32 north = 0, east = 0;
    POINT mapOffset = {0, 0};
    if (prvFetchS32(FCID("SCOT"), &north) && prvFetchS32(FCID("SCON"), &east) && (north != 0 || east != 0))
        mapOffset = {east, north};
    // The chart is looked up and drawn around this point; mapOffset is kept because prvSnapCentre
    // subtracts it again later.
    nvi.ptOffsetCenterMM =
        prvWrapCentre((S64)nvi.ptCenterMM.x + mapOffset.x, (S64)nvi.ptCenterMM.y + mapOffset.y);
    S32 rotation = T_CHART_s32GetChartOrientationAngle(nvi.bCursorActive);
    if (rotation > 359) rotation -= 360;
    nvi.nChartRotation = rotation;

    if (prvIsChartView(view) && view != s_ePrevView) prvResetImageCache();
    s_ePrevView = view;
    char path[16] = {};
    U_CHART_GENERIC_vGetCurrentPathName(path);
    path[7] = 0;
    SetOverlayInProgressTW(FALSE);
    // Has to pick the same layer set as T_CHART_bRenderingAvailable does for this pane.
    const CHART_LAYER_SET& set =
        eChartType == CHART_TYPE_MAIN && prvIsChartPlusChart(view) ? s_state.s_LayerSetR : s_state.s_LayerSet;
    const bool bOverlay = set.s32OverlayLayerIndex >= 0;
    char composite[16] = {};
    if (bOverlay)
    {
        ClSetLayerType(set.u32SatelliteMapOption);
        // Base and overlay ids followed by "O": "ABC" and "DEF" give "ABCDEFO". The name is then
        // cut to seven characters like a plain path, so longer ids lose their end and the "O".
        snprintf(composite, sizeof composite, "%s%sO", set.cBaseCacheID, set.cOverlayCacheID);
        composite[7] = 0;
    }
    // Taken before prvPrepareSlot and the view choice alter nvi. Each further attempt starts again
    // from this unsnapped centre.
    const NAV_VIEW_INFO copy = nvi;
    CHART_IMAGE* pSlot = prvTakeSlot();
    if (!pSlot) return FALSE;
    prvPrepareSlot(&nvi, pSlot);
    if (!bOverlay)
    {
        (void)prvRenderPlain(pSlot, &nvi, (S32)nChartScale, mapOffset, path, 0, eChartType, bOldEyes);
        return TRUE;
    }

    // Overlay mode: the composite of a base and an overlay component, each rendered plain.
    const U8 type = eChartType == CHART_TYPE_POPUP ? (U8)CHART_TYPE_MAIN : (U8)eChartType;
    for (S32 attempt = 1;; ++attempt)
    {
        POINT at;
        BOOLEAN bCovered = FALSE;
        CHART_IMAGE *pOverlay = nullptr, *pBase = nullptr;
        // The overlay is filed under the set's alpha and the base under 0; each is rendered below
        // with the same pair of id and alpha, which is how the next attempt finds it.
        auto findComponents = [&]
        {
            pOverlay = T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nvi.nChartRotation, (S32)nChartScale,
                                              &at, &bCovered, FALSE, (char*)set.cOverlayCacheID, set.u8Alpha,
                                              type, bOldEyes);
            pBase = T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nvi.nChartRotation, (S32)nChartScale, &at,
                                           &bCovered, FALSE, (char*)set.cBaseCacheID, 0, type, bOldEyes);
        };
        // Renaming is enough to hide a component from lookups; the slot stays in the in-use list
        // and is recycled by age.
        auto markInvalid = [&]
        {
            L_MUTEX_Guard lock(RES_CHART_IMAGES);
            if (pOverlay) strcpy(pOverlay->PathID, "INVALID");
            if (pBase) strcpy(pBase->PathID, "INVALID");
        };
        if (attempt == 1)
        {
            CHART_IMAGE* pComposite =
                T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nvi.nChartRotation, (S32)nChartScale, &at,
                                       &bCovered, FALSE, composite, set.u8Alpha, type, bOldEyes);
            if (pComposite)
            {
                const bool bGood =
                    T_CHART_bIsChartImageSuitable(&nvi, pSlot, pComposite, 0, FALSE, bCovered) == TRUE;
                if (bGood)
                {
                    T_CHART_vReturnUnusedChartImage(pSlot);
                    prvSetBothUpdates();
                    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
                    return TRUE;
                }
                // The composite is out of date, so its components are discarded with it and
                // rendered afresh in the next attempts. The slot is exchanged because the
                // suitability test has already filled its map context.
                findComponents();
                markInvalid();
                T_CHART_vReturnUnusedChartImage(pSlot);
                nvi = copy;
                if (!(pSlot = prvTakeSlot())) return FALSE;
                prvPrepareSlot(&nvi, pSlot);
                continue;
            }
        }
        findComponents();
        if (pOverlay && pBase)
        {
            // The slot's view and suitability, as the suitability test chooses them.
            S32 suit = 0;
            BOOLEAN bCoveredByView = FALSE;
            (void)T_CHART_eChooseView(CHART_FILETYPE_NV2, (S32)nChartScale, &nvi.ptOffsetCenterMM,
                                      &pSlot->MapContext, &nvi.ptCenterRel,
                                      U_CHART_GENERIC_bIsChartZuriderev() ? 6 : 24, &suit, &bCoveredByView,
                                      bOldEyes);
            // Computed as in prvRenderPlain for a plain chart, so that the composite is placed
            // like its components.
            S32 ppm = prvPixelsPerMMM(&pSlot->MapContext);
            if (U_CHART_GENERIC_bIsChartTarnwolden())
                ppm = (S32)(ppm * U_CHART_GENERIC_fScaleAdjustment(&nvi));
            prvSnapCentre(&nvi, &pSlot->MapContext, mapOffset, U_CHART_GENERIC_bIsChartZuriderev() == TRUE);
            prvStoreView(pSlot, &nvi, suit, composite, set.u8Alpha, eChartType, ppm, 1.0);
            // The search results are drawn after the blend, so the alpha does not weaken them.
            prvCompose(pBase->pBitmap, pOverlay->pBitmap, pSlot->pBitmap, set.u8Alpha);
            prvFishingSpotOverlay(pSlot, &nvi);
            {
                L_MUTEX_Guard lock(RES_CHART_IMAGES);
                pSlot->bRenderComplete = TRUE;
                // prvTakeSlot left the scale at 7. Without this line the lookup that follows,
                // which asks for nChartScale, could not find the composite.
                pSlot->nChartScale = (S32)nChartScale;
            }
            if (T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nvi.nChartRotation, (S32)nChartScale, &at,
                                       &bCovered, FALSE, composite, set.u8Alpha, type, bOldEyes))
            {
                prvSetBothUpdates();
                (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
                return TRUE;
            }
            (void)prvRenderPlain(pSlot, &nvi, (S32)nChartScale, mapOffset, composite, set.u8Alpha, eChartType,
                                 bOldEyes);
            return TRUE;
        }
        // On the first attempt a single leftover component is not trusted to match a new one. If
        // only the overlay exists, it is hidden and the base is rendered now, the overlay on
        // attempt 2, and both are blended on attempt 3.
        if (attempt == 1) markInvalid();
        const char* pcComponent = set.cBaseCacheID;
        U8 u8Alpha = 0;
        BOOLEAN bSwitched = FALSE;
        {
            // The switch of the chart source is made under the same lock as the adapter's renders,
            // so it cannot happen in the middle of one.
            L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
            s_state.s_bDetailedRenderingInProgress = TRUE;
            if (!pOverlay)
            {
                SetOverlayInProgressTW(TRUE);
                ClSetLayerType(set.u32SatelliteMapOption);
                pcComponent = set.cOverlayCacheID;
                u8Alpha = set.u8Alpha;
                bSwitched =
                    U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(set.s32OverlayLayerIndex, W, H);
            }
            else
            {
                SetOverlayInProgressTW(FALSE);
                bSwitched =
                    U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath((S32)set.u32BaseLayerIndex, W, H);
            }
            // A failed switch leaves no render running.
            if (!bSwitched) s_state.s_bDetailedRenderingInProgress = FALSE;
        }
        if (!bSwitched)
        {
            T_CHART_vReturnUnusedChartImage(pSlot);
            return FALSE;
        }
        (void)prvRenderPlain(pSlot, &nvi, (S32)nChartScale, mapOffset, pcComponent, u8Alpha, eChartType,
                             bOldEyes);
        // Checked after the last render: that component stays cached, but no further slot is
        // taken.
        if (attempt == MAX_OVERLAY_ATTEMPTS) return FALSE;
        nvi = copy;
        if (!(pSlot = prvTakeSlot())) return FALSE;
        prvPrepareSlot(&nvi, pSlot);
    }
}

ERRORCODE T_CHART_eRenderDetailedMap(MAPCONTEXT2* pMapContext, RESOURCECONTEXT2* pResourceContext,
                                     NAV_VIEW_INFO* pNVI, CHART_TYPE eChartType)
{
    ERRORCODE result = CH2_SUCCESS;
    const bool bRead =
        U_CHART_CACHE_nArmed(
            [&]
            {
                const PL_DEPTHUNIT unit = prvDepthUnit();
                // From here on 100 stands for "no aerial photos". It is forced when the photo
                // setting is off or unreadable, or when the source is Tarnwolden.
                U32 transparency = 60;
                (void)H_DATABASE_bFetchU32(FCID("SPOT"), &transparency, nullptr, nullptr);
                BOOLEAN bPhotos = FALSE;
                const U_CHART_GENERIC_CHART_SOURCE_MODE eSource = U_CHART_GENERIC_eGetChartSourceMode();
                if (!H_DATABASE_bFetchBoolean(FCID("IPEN"), &bPhotos, nullptr, nullptr) || !bPhotos ||
                    eSource == CSM_TARNWOLDEN)
                    transparency = 100;
                const bool bLandPhotos = s_state.s_eOverlayStyle == ORVANE_OVERLAY_LAND && transparency < 100;
                // With photos on land the background is not filled; the inverse mask prepared
                // below is used for that case instead.
                if (!bLandPhotos) G_BMP_vSet(pNVI->pBitmap, gCOLOR_pcolColorTable[100]);
                PLTK_WINDOWINFO wi;
                (void)pltr_InitWL(&wi, &pNVI->GrContext, &pNVI->RotContext, &pNVI->ptCenterRel,
                                  &pNVI->CenterOffset);
                wi.pCheckpointFunction = T_CHART_bCheckpointDetailed;
                // Comes before the spot soundings, whose own setting then overrides what the
                // detail level chose for that layer.
                prvSetLayers(&wi, pMapContext);
                BOOLEAN bSoundings = FALSE;
                if (H_DATABASE_bFetchBoolean(FCID("SCSS"), &bSoundings, nullptr, nullptr) && bSoundings)
                {
                    (void)ch2_SetLayerOn(pMapContext, LAYER_CODE_SPOT_SOUNDINGS);
                    wi.pltGroupOn[0] = TRUE;
                }
                else
                {
                    (void)ch2_SetLayerOff(pMapContext, LAYER_CODE_SPOT_SOUNDINGS);
                    wi.pltGroupOn[0] = FALSE;
                }
                ERRORCODE st = gr_PolyFillInit(&s_PolyFill_Chart, pNVI->pBitmap->pixels_wide,
                                               pNVI->pBitmap->pixels_high, s_VSMem_Chart);
                if (GP_bIsError(st))
                {
                    result = st;
                    return;
                }
                s_PolyFill_Chart.inversefillmask = bLandPhotos ? s_VSMem_Inverse : nullptr;
                // The fill of unfilled areas finds the filler here.
                wi.plReOeData.pPolyFillDescr = &s_PolyFill_Chart;
                if (bLandPhotos) (void)gr_PolyFillClearInverseMask(&s_PolyFill_Chart);
                F32 safety = 0.0f;
                U32 contour = 0;
                if (H_DATABASE_bFetchFloat(FCID("SCSD"), &safety, nullptr, nullptr))
                {
                    const double d = dConvertFromInternal(safety, D_DEPTH, H_DATABASE_CurrentUnits(D_DEPTH));
                    // Cut to a whole number in the user's depth unit and limited to 0 to 255,
                    // because the setting is stored in a UCHAR: 10.9 becomes 10 and 300 becomes
                    // 255.
                    contour = d <= 0.0 ? 0 : d >= 255.0 ? 255 : (U32)d;
                }
                U32 detail = 3;
                (void)H_DATABASE_bFetchU32(FCID("SCDL"), &detail, nullptr, nullptr);
                PLT_CONSTDBASE settings{};
                settings.DepthUnit = unit;
                settings.ucDepthContour = 255;
                settings.ucSafetyContour = (UCHAR)contour;
                settings.pRotateInfo = &pNVI->RotContext;
                settings.pPolyFillDescr = &s_PolyFill_Chart;
                settings.LightSectorsOn = PL_TOGGLE_ON;
                settings.OldEyesOn = pNVI->bOldEyes ? PL_TOGGLE_ON : PL_TOGGLE_OFF;
                settings.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
                settings.PresentationType = PL_TOGGLE_US;
                settings.DispMode = PL_DISPMODE_DAY;
                settings.ChartDetail = detail == 3 ? PL_DETAILED : PL_USER;
                settings.APViewType = AP_NONE;
                // May be negative for a map without a chart; the linked charts are then skipped
                // and their contexts stay null.
                const SINT c = pMapContext->sMapHeader.iChartDeviceId;
                RESOURCECONTEXT2 *pPsg = nullptr, *pPp = nullptr;
                if (c >= 0)
                {
                    (void)T_CHART_bGetResourceContext(&pPsg, U_CHART_CACHE_s32GetPSGChartId(c));
                    (void)T_CHART_bGetResourceContext(&pPp, U_CHART_CACHE_s32GetPPChartId(c));
                }
                (void)xp_Init(XP_s32LanguageOfSystem(nCurrentLanguage()), pResourceContext, pPsg, pPp, unit);
                wi.LayerCodeCallback = s_state.s_eOverlayStyle != ORVANE_OVERLAY_HIDDEN && transparency < 100
                                           ? T_CHART_vLayerCodeCallbackDrawAerialPhotos
                                           : T_CHART_vLayerCodeCallbackLatLonLines;
                const bool bRight =
                    eChartType == CHART_TYPE_MAIN && prvIsChartPlusChart(U_VIEW_eCurrentView());
                if (eSource == CSM_TAMRISKBASEMAP)
                {
                    L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
                    (void)U_CHART_GENERIC_vRenderChart(pNVI, bRight ? TRUE : FALSE);
                }
                else if (prvBaseMapServes(pMapContext))
                {
                    L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
                    (void)U_CHART_GENERIC_eRenderBaseMap(pNVI);
                }
                else if (eSource == CSM_TARNWOLDEN || U_CHART_GENERIC_bIsPOSMode())
                {
                    L_MUTEX_Guard lock(RES_TZW_JQIMAGE);
                    st = U_CHART_GENERIC_vRenderChart(pNVI, bRight ? TRUE : FALSE);
                    if (GP_bIsError(st))
                    {
                        result = st;
                        return;
                    }
                }
                else
                {
                    // Has to come before the layers: it paints the surroundings, clears the map's
                    // own rectangle and leaves that for the chart to fill.
                    if (s_state.s_bBaseMapBesideCards && !bLandPhotos) prvBaseMapAround(pNVI, pMapContext);
                    st = prvDrawLayers(&wi, pMapContext, pResourceContext, &settings);
                    // The linked charts go over the finished main chart, and only after it ended
                    // without error or abort. PSG layers are added at detail level 3 only.
                    if (st == CH2_SUCCESS && c >= 0 && U_CHART_CACHE_s32GetPPChartId(c) >= 0)
                        st = prvDrawLinkedChart(&wi, CHART_FILETYPE_PP, pNVI, &settings);
                    if (st == CH2_SUCCESS && detail == 3 && c >= 0 && U_CHART_CACHE_s32GetPSGChartId(c) >= 0)
                        st = prvDrawLinkedChart(&wi, CHART_FILETYPE_PSG, pNVI, &settings);
                    if (st != CH2_SUCCESS)
                    {
                        result = st;
                        return;
                    }
                }
                // The image is published even when no layer came for it.
                for (int n = 0; wi.LayerCodeCallback && n < 8; ++n)
                    wi.LayerCodeCallback(&wi, LAYER_CODE_POINTS);
            }) == 0;
    // A non-zero return of U_CHART_CACHE_nArmed overrides whatever result holds. It is reported as
    // an abort, which prvRenderPlain does not record as a failed view, so the view may be tried
    // again.
    return bRead ? result : T_CHART_ERR_ABORTED;
}
