// The perspective (highway, bird's-eye) chart view: the chart seen from e = 2^(level - 6)
// metres behind the centre and e / 2 above it, looking ahead along the heading. Its geometry,
// the draw function with its saved picture, the band of sky, the custom colours and the outlines
// of 3D dataset tiles, and the overlay the 3D view draws over its own frames.
#include "chart/t_chart_priv.h"
#include "chart3d/t_chart_3d.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/u_nav.h"
#include "position/datum.h"
#include "system/h_database.h"
#include "ui/t_view.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

using namespace chart_task;

namespace
{
constexpr S32 CONTEXT_W = 2048, CONTEXT_H = 1536; // the map context, at level - 2
constexpr S32 ALLOWED_OVERZOOM = 8;
constexpr U32 ENTRY_NO_VIEW = 100, ENTRY_BACKGROUND = 96, ENTRY_CUSTOM = 179;
constexpr SINT KIT_CUSTOM = 31; // colour-table entry 179
constexpr COLOR SKY = 0x3B51;
constexpr S32 DATA_BOX_COLUMN = 160;
constexpr double SAME_HEADING = 0.0001; // degrees

// The sky: rows 375 to 384 (from the bottom) leave a gap of these half-widths around the
// centre; rows 385 to 479 are whole.
constexpr S32 SKY_GAP_ROW = 375, SKY_FULL_ROW = 385, SKY_TOP_ROW = 479;
constexpr S32 s_anSkyHalfWidths[SKY_FULL_ROW - SKY_GAP_ROW] = {328, 308, 288, 269, 245,
                                                               218, 188, 154, 172, 36};

constexpr COLOR acOrvaneCustomPaletteWhiteBackground[8] = {0x0000, 0x0000, 0x0000, 0xE000,
                                                           0xC5F7, 0xFFAB, 0xFFFF, 0x0000};
constexpr COLOR acOrvaneCustomPaletteBlackBackground[8] = {0xDEBA, 0xDEBA, 0xDEBA, 0xFFFF,
                                                           0xFFF5, 0xFFAB, 0x0000, 0xFFFF};

// What the chart under the overlay was drawn from: the view, the pane, the charts' content,
// the aids setting, the datum and the colours (entry 179 is set while drawing).
struct CONTENT_KEY
{
    NAV_VIEW_INFO nvi;
    WINDOW_LOCATION window;
    U32 u32ChartChanges, u32Navaids;
    DATUM_PLANE datum;
    COLOR acColors[COLOR_TABLE_SIZE];
};

// The view task's key of the chart in the saved picture; whether the saved picture holds it
// (it is shared with the other chart panes: the count of its writes says whether it still does).
CONTENT_KEY s_HighwayKey;
bool s_bHighwaySaved = false;
U32 s_u32HighwaySaveWrite = 0;
// The scene last drawn from the kept reading and not saved (view task).
CONTENT_KEY s_HighwayDrawnKey;
bool s_bHighwayDrawn = false;
// The perspective centre x of the view being drawn (the 3D view sets it on its own thread).
std::atomic<S32> s_nSkyCenterX{400};
MAPCONTEXT2 s_HighwayMapContext; // view task
MAPCONTEXT2 s_OverlayMapContext; // the 3D view's thread

void prvPublish(FOURCHARID id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void prvFillWindow(BITMAP* pPane, const WINDOW_LOCATION& w, COLOR c)
{
    const POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    if (w.s32ClipRight >= w.s32ClipLeft && w.s32ClipTop >= w.s32ClipBottom)
        G_BOX_vDrawFilled(pPane, c, &at, (U32)(w.s32ClipRight + 1 - w.s32ClipLeft),
                          (U32)(w.s32ClipTop + 1 - w.s32ClipBottom));
}

bool prvHasResolution(const MAPCONTEXT2& map)
{
    return map.sMapHeader.slResolutionX != 0 && map.sMapHeader.slResolutionY != 0;
}

// The chart under the overlay: TRUE when the picture may be kept for the next redraw (no read
// failed, the content was not skipped). *pbKept: drawn from the view's kept reading.
bool prvContent(NAV_VIEW_INFO* pNVI, BOOLEAN bExpedited, bool* pbKept)
{
    if (!s_state.s_bChartsAvailable || pNVI->nChartScale < 8)
    {
        T_CHART_vRenderPerspectiveLatLonLines(pNVI);
        return true;
    }
    if (bExpedited)
    {
        // A picture without its chart is not kept: the next redraw draws the chart.
        T_CHART_vRenderPerspectiveLatLonLines(pNVI);
        return false;
    }
    MAPCONTEXT2* pMap = &s_HighwayMapContext;
    T_CHART_vInitializeMapContext(pMap, CONTEXT_W, CONTEXT_H);
    const ERRORCODE st =
        T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale - 2, &pNVI->ptOffsetCenterMM, pMap,
                            &pNVI->ptCenterRel, ALLOWED_OVERZOOM, nullptr, nullptr, FALSE);
    if (st != CH2_SUCCESS || !prvHasResolution(*pMap))
    {
        T_CHART_vRenderPerspectiveLatLonLines(pNVI);
        return st != T_CHART_ERR_ABORTED;
    }
    if (prvBaseMapServes(pMap)) prvPerspectiveBaseMap(pNVI);
    U32 navaids = 0;
    (void)prvReadU32(FCID("SCSN"), &navaids);
    return !GP_bIsError(prvPerspectiveChart(pMap, pNVI, navaids != 0 ? TRUE : FALSE, pbKept));
}

bool prvSameView(const NAV_VIEW_INFO& a, const NAV_VIEW_INFO& b)
{
    return a.nChartScale == b.nChartScale && a.ptCenterMM.x == b.ptCenterMM.x &&
           a.ptCenterMM.y == b.ptCenterMM.y && a.ptOffsetCenterMM.x == b.ptOffsetCenterMM.x &&
           a.ptOffsetCenterMM.y == b.ptOffsetCenterMM.y &&
           std::fabs((double)a.fHeading - b.fHeading) < SAME_HEADING &&
           a.CenterOffset.x == b.CenterOffset.x && a.CenterOffset.y == b.CenterOffset.y &&
           a.nEyeOffsetMM == b.nEyeOffsetMM && a.nPixelsPerMMM == b.nPixelsPerMMM &&
           a.nWindowWidth == b.nWindowWidth && a.nWindowHeight == b.nWindowHeight;
}

void prvKey(const NAV_VIEW_INFO& nvi, const WINDOW_LOCATION& w, CONTENT_KEY* pKey)
{
    pKey->nvi = nvi;
    pKey->window = w;
    pKey->u32ChartChanges = s_state.s_u32ChartContentChanges.load();
    pKey->u32Navaids = 0;
    (void)prvReadU32(FCID("SCSN"), &pKey->u32Navaids);
    pKey->datum = datum_eCurrentDatum();
    COLOR_vFetchColorTableSection(0, COLOR_TABLE_SIZE, pKey->acColors);
    pKey->acColors[ENTRY_CUSTOM] = 0;
}

bool prvSameContent(const CONTENT_KEY& a, const CONTENT_KEY& b)
{
    return prvSameView(a.nvi, b.nvi) && a.window.s32ClipLeft == b.window.s32ClipLeft &&
           a.window.s32ClipRight == b.window.s32ClipRight &&
           a.window.s32ClipBottom == b.window.s32ClipBottom && a.window.s32ClipTop == b.window.s32ClipTop &&
           a.u32ChartChanges == b.u32ChartChanges && a.u32Navaids == b.u32Navaids && a.datum == b.datum &&
           memcmp(a.acColors, b.acColors, sizeof a.acColors) == 0;
}
} // namespace

namespace chart_task
{
bool prvReadS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}
bool prvReadU32(FOURCHARID id, U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(id, p, &v, nullptr) && v;
}
bool prvReadFloat(FOURCHARID id, F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(id, p, &v, nullptr) && v;
}
bool prvReadTrue(FOURCHARID id)
{
    BOOLEAN b = FALSE, v = FALSE;
    return H_DATABASE_bFetchBoolean(id, &b, &v, nullptr) && v && b;
}

} // namespace chart_task

S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nChartScale)
{
    const U8 shift = (U8)(nChartScale - 6);
    return shift >= 32 ? 0 : (S32)(1u << shift);
}

S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nChartScale)
{
    const U32 factor = (859u - T_INFO_u32XOrigin()) / 60u;
    const U8 shift = (U8)(32 - nChartScale);
    return shift >= 32 ? 0 : (S32)(factor << shift);
}

void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO* pNVI, S32 s32ClipLeft, S32 s32ClipRight,
                                         LAYER_ID eView)
{
    const bool bBirdsEye = eView == BIRDS_EYE_VIEW_PRIORITY;
    if (T_INFO_u32XOrigin() != 0)
    {
        const S32 d = std::max<S32>(s32ClipLeft, DATA_BOX_COLUMN);
        pNVI->CenterOffset = {bBirdsEye ? 496 : d + (s32ClipRight - d) / 2, 455};
    }
    else
        pNVI->CenterOffset = {bBirdsEye ? 400 : s32ClipLeft + (s32ClipRight - s32ClipLeft) / 2, 551};
    pNVI->nEyeOffsetMM = T_CHART_nCalculateHighwayEyeOffsetMM(pNVI->nChartScale);
    pNVI->nPixelsPerMMM = T_CHART_nCalculateHighwayPixelsPerMMM(pNVI->nChartScale);
    s_nSkyCenterX = pNVI->CenterOffset.x;
    prvPublish(FCID("IBCX"), pNVI->CenterOffset.x);
    prvPublish(FCID("IBCY"), pNVI->CenterOffset.y);
    prvPublish(FCID("IBEO"), pNVI->nEyeOffsetMM);
    prvPublish(FCID("IBPM"), pNVI->nPixelsPerMMM);
    prvPublish(FCID("IBCR"), s32ClipRight);
}

void T_CHART_vSetOrvaneHighwayViewCustomColor(U32 u32ColorIndex)
{
    U32 palette = 1;
    (void)prvReadU32(FCID("SPAL"), &palette);
    const COLOR* table =
        palette == 2 ? acOrvaneCustomPaletteBlackBackground : acOrvaneCustomPaletteWhiteBackground;
    if (u32ColorIndex < 8) gCOLOR_pcolColorTable[ENTRY_CUSTOM] = table[u32ColorIndex];
}

void T_CHART_vDrawHighwaySky(BITMAP* pBitmap)
{
    const S32 c = s_nSkyCenterX, left = pBitmap->s32ClipLeft, right = pBitmap->s32ClipRight;
    const S32 origin = (S32)T_INFO_u32XOrigin();
    for (S32 row = SKY_GAP_ROW; row < SKY_FULL_ROW; ++row)
    {
        const S32 d = s_anSkyHalfWidths[row - SKY_GAP_ROW];
        if (c - d >= origin && c - d > left)
        {
            const POINT at = {left, row};
            G_BOX_vDrawFilled(pBitmap, SKY, &at, (U32)(c - d - left), 1);
        }
        if (c + d - 1 <= right)
        {
            const POINT at = {c + d - 1, row};
            G_BOX_vDrawFilled(pBitmap, SKY, &at, (U32)(right + 2 - c - d), 1);
        }
    }
    if (right >= left)
    {
        const POINT at = {left, SKY_FULL_ROW};
        G_BOX_vDrawFilled(pBitmap, SKY, &at, (U32)(right + 1 - left), SKY_TOP_ROW + 1 - SKY_FULL_ROW);
    }
}

void T_CHART_vDrawHighwayTileOutlines(NAV_VIEW_INFO* pNVI, const BOX_BOUNDS* pTiles, int nTiles)
{
    if (!pTiles || nTiles <= 0) return;
    T_CHART_vSetOrvaneHighwayViewCustomColor(4);
    (void)gr_SetColor(&pNVI->GrContext, KIT_CUSTOM);
    const POINT o = pNVI->ptOffsetCenterMM;
    auto rel = [&o](S32 x, S32 y)
    {
        return POINT{(S32)std::clamp<S64>(U_NAV_s64ShortDx((S64)x - o.x), INT32_MIN, INT32_MAX),
                     (S32)std::clamp<S64>((S64)y - o.y, INT32_MIN, INT32_MAX)};
    };
    for (int i = 0; i < nTiles; ++i)
    {
        const BOX_BOUNDS& t = pTiles[i];
        // Closed, from the fourth corner to the first.
        const POINT outline[5] = {rel(t.s32West, t.s32North), rel(t.s32West, t.s32South),
                                  rel(t.s32East, t.s32South), rel(t.s32East, t.s32North),
                                  rel(t.s32West, t.s32North)};
        T_NAV_vPerspectivePolyline(pNVI, outline, 5);
    }
}

void T_CHART_vDrawHighwayView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    const S32 width = w.s32ClipRight + 1 - w.s32ClipLeft;
    BITMAP pane;
    prvPaneBitmap(pBitmap, w, &pane);
    S32 scale = 0, lat = 0, lon = 0;
    float boatHeading = 0.0f;
    if (s_state.s_bHasChartInPopupWindow || !prvReadS32(FCID("SNBS"), &scale) ||
        T_CHART_bCheckErrorConditions(&lat, &lon, &boatHeading) != TRUE)
    {
        prvFillWindow(&pane, w, gCOLOR_pcolColorTable[ENTRY_NO_VIEW]);
        return;
    }
    F32 heading = boatHeading, held = 0.0f;
    if (prvReadFloat(FCID("IHDC"), &held)) heading = held;

    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &pane;
    nvi.ptBoatMM = {lon, lat};
    nvi.fBoatHeading = boatHeading;
    nvi.nChartScale = scale;
    nvi.nWindowWidth = width;
    nvi.nWindowHeight = pBitmap->pixels_high_full_screen;
    nvi.bOrvaneRender = FALSE;
    S32 clat = 0, clon = 0;
    F32 cursorHeading = 0.0f;
    const bool bCursor = T_NAV_bIsMyBirdsEyeCursorView(eLayer, psWindowSpec->activeWindow) &&
                         prvReadTrue(FCID("ICAC")) && prvReadS32(FCID("ICLT"), &clat) &&
                         prvReadS32(FCID("ICLN"), &clon) && prvReadFloat(FCID("ICHD"), &cursorHeading);
    nvi.bCursorActive = bCursor ? TRUE : FALSE;
    nvi.ptCenterMM = bCursor ? POINT{clon, clat} : nvi.ptBoatMM;
    nvi.fHeading = bCursor ? cursorHeading : heading;
    S32 north = 0, east = 0;
    nvi.ptOffsetCenterMM = prvReadS32(FCID("SCOT"), &north) && prvReadS32(FCID("SCON"), &east)
                               ? prvWrapCentre((S64)nvi.ptCenterMM.x + east, (S64)nvi.ptCenterMM.y + north)
                               : nvi.ptCenterMM;
    (void)gr_ResetRotationContext(&nvi.RotContext);
    (void)gr_SetRotationAngle(&nvi.RotContext, nvi.fHeading);
    prvPaneContext(&nvi.GrContext, pBitmap, w.s32ClipLeft, w.s32ClipBottom, width, nvi.nWindowHeight);
    T_CHART_vCalculateHighwayParameters(&nvi, w.s32ClipLeft, w.s32ClipRight, eLayer);

    if (eLayer != s_state.s_eView)
    {
        s_state.s_eView = eLayer;
        s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
    }
    // A redraw the chart layer asks for (its saved picture invalidated) keeps the chart of this
    // pane when nothing it was drawn from changed: the same pixels, without reading the charts.
    // While a reset of the chart images is pending, the chart is neither reused nor kept.
    if (s_state.s_stateMain.bInvalidateSavedBitmap)
    {
        s_state.s_stateMain.bInvalidateSavedBitmap = FALSE;
        s_state.s_stateMain.eSavedBitmapState = SBS_NONE;
    }
    static CONTENT_KEY s_key; // view task; too large for its stack
    prvKey(nvi, w, &s_key);
    const bool bPending = s_state.s_bInvalidateChartImages.load() != FALSE;
    if (!bPending && s_bHighwaySaved && s_u32HighwaySaveWrite == prvSavedPaneWrites() &&
        prvSameContent(s_HighwayKey, s_key))
    {
        prvRestorePane(pBitmap, w);
        nvi.ptCenterRel = s_HighwayKey.nvi.ptCenterRel;
    }
    else
    {
        prvFillWindow(&pane, w, gCOLOR_pcolColorTable[ENTRY_BACKGROUND]);
        bool bKept = false;
        // A chart cut short by a cancelled refresh is not kept either.
        const bool bKeep = prvContent(&nvi, psWindowSpec->bExpedited, &bKept) && !bPending &&
                           !s_state.s_bInvalidateChartImages.load() && !T_VIEW_bViewUpdateCancelled();
        // A chart drawn again from the kept reading is cheap to draw once more: it is saved only
        // when its scene comes again, so that a moving boat's pictures are not copied.
        if (bKeep && bKept && !(s_bHighwayDrawn && prvSameContent(s_HighwayDrawnKey, s_key)))
        {
            s_HighwayDrawnKey = s_key;
            s_bHighwayDrawn = true;
        }
        else
        {
            s_bHighwayDrawn = false;
            s_bHighwaySaved = bKeep;
        }
        if (bKeep && !s_bHighwayDrawn)
        {
            prvSavePane(pBitmap, w);
            s_u32HighwaySaveWrite = prvSavedPaneWrites();
            s_HighwayKey = s_key;
            s_HighwayKey.nvi = nvi;
        }
    }
    T_NAV_vDrawHighwayOverlay(&nvi);
    T_CHART_vDrawHighwaySky(&pane);
    if (!T_NAV_bIsMyInstrumentView(eLayer)) T_NAV_vDrawHighwayCompass(&nvi);
    U32 borders = 0;
    if (prvReadU32(FCID("SCMB"), &borders) && borders != 0)
    {
        // The 3D task replaces the list when another dataset opens: it is read under its lock.
        L_MUTEX_Guard lock(RES_DAMTILES);
        BOX_BOUNDS* pTiles = nullptr;
        int nTiles = 0;
        T_CHART_3D_vGetTilesInCurrentDataset(&pTiles, &nTiles);
        T_CHART_vDrawHighwayTileOutlines(&nvi, pTiles, nTiles);
    }
}

void T_CHART_vDrawOrvaneHighwayViewOverlay(NAV_VIEW_INFO* pNVI, LAYER_ID eView)
{
    (void)eView;
    BITMAP* b = pNVI->pBitmap;
    prvPaneContext(&pNVI->GrContext, b, 0, 0, (S32)b->__u32PixelWidthOfBuffer, b->pixels_high_full_screen);
    T_CHART_vRenderPerspectiveLatLonLines(pNVI);
    T_NAV_vDrawHighwayOverlay(pNVI);
    U32 navaids = 0;
    if (prvReadU32(FCID("SCSN"), &navaids) && navaids != 0 && s_state.s_bChartsAvailable)
    {
        MAPCONTEXT2* pMap = &s_OverlayMapContext;
        T_CHART_vInitializeMapContext(pMap, CONTEXT_W, CONTEXT_H);
        POINT centreRel;
        if (T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale - 2, &pNVI->ptOffsetCenterMM, pMap,
                                &centreRel, ALLOWED_OVERZOOM, nullptr, nullptr, FALSE) == CH2_SUCCESS &&
            prvHasResolution(*pMap))
            (void)T_CHART_eRenderPerspectiveLandLineAndNavaids(pMap, pNVI, FALSE, TRUE);
    }
    T_CHART_vDrawHighwaySky(b);
    T_NAV_vDrawHighwayCompass(pNVI);
}
