// The 2D chart layer's drawing. Each call settles the pane's geometry (centre, rotation,
// scale, vessel and map offset), puts a picture in (the best cached image, the saved picture of
// the last call, a fast outline drawn here, or the grid alone), draws the map borders and the
// scale bar, keeps the result for the next call, writes the corner texts and calls the
// navigation overlay. The scale bars, corner texts, map borders and the vessel offset are here
// too; the popup chart reuses them.
#include "chart/t_chart_priv.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace chart_task;

namespace
{
constexpr S32 SCREEN_W = 800, SCREEN_H = 480;
// The outline's map context has the size of a cached image, not of the pane, so the map choice in
// prvFastMap works on the same 1024 x 768 area for a narrow split pane as for a full one.
constexpr S32 FAST_MAP_W = T_CHART_IMAGE_WIDTH, FAST_MAP_H = T_CHART_IMAGE_HEIGHT;
// Taken off the pane's width before the vessel offset is worked out, and only while one of the
// items SC50 to SC54 is not zero; the pane's centre itself does not depend on it.
constexpr S32 DATA_BOX_RESERVE = 158;
constexpr S32 DATA_BOX_COLUMN = 160; // the widest the data-box column is
constexpr U8 SCALE_SHADOW_ALPHA = 51;
// Stored as the held heading when a view has no vessel offset. It must stay at or below -360,
// because T_CHART_bGetVesselOffsetAngle takes only larger values for a held heading.
constexpr float NO_HELD_HEADING = -380.0f;
constexpr double MPS_TO_MPH = 2.2369362920544025;
constexpr double PI = 3.14159265358979323846;
constexpr U32 MENU_POPUP_CHART = 13;

// The items of a pane: the main (full or right) pane's, the left pane's of a split.
struct PANE_ITEMS
{
    // offsetX and offsetY hold metres east and north. They are also read back: a value other than
    // zero tells the next call that an offset was applied, which decides whether a slowing boat
    // keeps it.
    FOURCHARID scale, offsetX, offsetY, heldHeading, previousHeading, heldCount;
};
const PANE_ITEMS s_MainItems = {FCID("SNCS"), FCID("OSXS"), FCID("OSYS"),
                                FCID("OMLC"), FCID("OMPC"), FCID("OMCC")};
const PANE_ITEMS s_LeftItems = {FCID("SNCL"), FCID("OSXL"), FCID("OSYL"),
                                FCID("OLLC"), FCID("OLPC"), FCID("OLCC")};

// The saved picture: one screen shared by both panes and the popup, each keeping its columns.
alignas(16) COLOR s_aSavedPixels[SCREEN_W * SCREEN_H];
// The header only describes s_aSavedPixels; prvSaved fills it on first use and it owns no pixels
// of its own.
BITMAP s_SavedHeader;
BITMAP* s_pSavedBuffer = nullptr;
// Describes the pixels last put into the saved picture, so it is written right after them and left
// alone when a call merely restores them. One copy serves both panes.
NAV_VIEW_INFO s_NVI;     // the view of the last completed call
S32 s_nWindowWidth = -1; // of the last pane drawn
// Kept between calls because a restored picture is not judged again, yet its corner texts must
// still be written.
PANE_MARKS s_Marks = {FALSE, FALSE};
// TRUE from prvPauseChartTask to prvResumeChartTask. An outline that runs out of time leaves it
// TRUE across redraws.
BOOLEAN s_bChartTaskSleeping = FALSE;
// Must outlive the call: an outline stopped after its time slice is resumed at the next redraw
// from this same context.
MAPCONTEXT2 s_FastMapContext;

// An item that can be fetched but is flagged invalid counts as unreadable, as in the other fetch
// helpers here.
bool prvFetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}
bool prvFetchU32(FOURCHARID id, U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(id, p, &v, nullptr) && v;
}
bool prvFetchFloat(FOURCHARID id, F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(id, p, &v, nullptr) && v;
}
// FALSE also stands for an unreadable or invalid item, so a setting that is missing behaves as
// switched off.
bool prvIsTrue(FOURCHARID id)
{
    BOOLEAN b = FALSE, v = FALSE;
    return H_DATABASE_bFetchBoolean(id, &b, &v, nullptr) && v && b;
}

// Made on first use without a lock, which holds only as long as the view task alone saves and
// restores panes.
BITMAP* prvSaved(void)
{
    if (!s_pSavedBuffer)
        s_pSavedBuffer =
            G_BUFFERS_pCreateBitmap(SCREEN_W, SCREEN_H, &s_SavedHeader, (const U32*)s_aSavedPixels);
    return s_pSavedBuffer;
}

// The part of a window both the page and the saved picture hold: lower left, width, height.
bool prvWindowPart(const BITMAP* pPage, const WINDOW_LOCATION& w, POINT* pAt, U32* pWidth, U32* pHeight)
{
    // Clip edges are inclusive, hence the + 1 in the sizes. A right-hand pane with columns 400 to
    // 799 and rows 0 to 479 gives the point (400, 0) and 400 x 480 pixels.
    const S32 left = std::max<S32>(w.s32ClipLeft, 0), bottom = std::max<S32>(w.s32ClipBottom, 0);
    const S32 right = std::min<S32>({w.s32ClipRight, SCREEN_W - 1, (S32)pPage->__u32PixelWidthOfBuffer - 1});
    const S32 top = std::min<S32>({w.s32ClipTop, SCREEN_H - 1, pPage->pixels_high_full_screen - 1});
    // An empty overlap, or a page whose height is not that of the saved screen, is neither saved
    // nor restored; the output values then stay unset and must not be used.
    if (right < left || top < bottom || pPage->pixels_high_full_screen != SCREEN_H) return false;
    *pAt = {left, bottom};
    *pWidth = (U32)(right + 1 - left);
    *pHeight = (U32)(top + 1 - bottom);
    return true;
}

void prvFill(BITMAP* pPane, S32 x, S32 y, U32 w, U32 h)
{
    const POINT at = {x, y};
    G_BOX_vDrawFilled(pPane, gCOLOR_pcolColorTable[100], &at, w, h);
}

const FONT_DEF* prvFont14(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}

// A language number outside the table falls back to entry 0, so the index never leaves the
// LANGUAGE_COUNT texts.
const char* prvText(const char* const* pTable)
{
    const int n = nCurrentLanguage();
    return pTable[n >= 0 && n < LANGUAGE_COUNT ? n : 0];
}

// Asks the chart task by mail to look at the view again. Called once an outline is finished, so
// that the detailed image gets rendered behind it.
void prvSendWakeUp(void)
{
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *m = GENERIC_MESSAGE{};
    m->Cmd = CMD_ID_CHART_WAKE_UP;
    // A message that was sent belongs to the receiver and must not be touched again; one that
    // could not be queued is still owned here and is freed.
    if (L_MBOX_Send(M_CHART, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

// The grid alone: what a view no chart serves shows ("No Chart"), its outline given up.
void prvGridAlone(NAV_VIEW_INFO* pNVI, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                  PANE_MARKS* pMarks, bool bBorders)
{
    // No map gives a real scale here, so the nominal one is used: level 17 gives 32768 pixels per
    // 2^20 m. With bOldEyes on a Zuriderev chart it becomes 65536, the doubling prvFastMap applies
    // to a map's scale.
    pNVI->nPixelsPerMMM = prvNominalPixelsPerMMM(pNVI->nChartScale);
    if (fast.bOldEyes && U_CHART_GENERIC_bIsChartZuriderev()) pNVI->nPixelsPerMMM *= 2;
    T_CHART_vRenderLatLonLines(pNVI, FALSE);
    if (bBorders) T_CHART_vRenderMapBorders(pNVI, s_state.s_MapDirectory);
    pMarks->bOverzoom = FALSE;
    pMarks->bNoChart = TRUE;
    // The outline will not be continued, so a chart task paused for it has to be released here;
    // without a pause this does nothing.
    prvResumeChartTask(fast.pbChartTaskSleeping);
    // Marks the grid as a finished picture, so later calls restore it instead of trying an outline
    // again. A newer image still replaces it through bBitmapUpdateAvailable.
    pState->eSavedBitmapState = SBS_COMPLETE;
}

// An outline whose chart read failed is given up like a view no chart serves: the pane
// refilled, the grid alone.
void prvOutlineFailed(NAV_VIEW_INFO* pNVI, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                      PANE_MARKS* pMarks)
{
    log_me("chart view: the fast outline's chart read failed: the grid alone");
    // Wipes the vectors already drawn before the failure, which would otherwise show through the
    // grid.
    prvFill(pNVI->pBitmap, fast.nPaneLeft, fast.nPaneBottom, fast.u32PaneWidth, fast.u32PaneHeight);
    prvGridAlone(pNVI, fast, pState, pMarks, true);
}

// The vessel offset of the view: the centre moved ahead of the boat (less the data boxes'
// reserve of the pane), the offset in metres written to the pane's items. fAngle is the
// direction held.
bool prvApplyVesselOffset(NAV_VIEW_INFO* pNVI, S32 nReserve, bool bLeft, float fAngle, S32 nPixelsPerMMM)
{
    const PANE_ITEMS& items = bLeft ? s_LeftItems : s_MainItems;
    // The narrower width and the held heading are for the offset computation only; the view itself
    // keeps its real width and the boat's true heading.
    NAV_VIEW_INFO scratch = *pNVI;
    scratch.nWindowWidth -= nReserve;
    scratch.fBoatHeading = fAngle;
    float px = 0.0f, py = 0.0f;
    // Set before the test, so that a view whose offset is off is centred on the boat, also when a
    // second call follows an earlier shifted one.
    pNVI->ptCenterMM = pNVI->ptBoatMM;
    if (!T_CHART_bGetVesselOffsetPixelDistance(&scratch, &px, &py, bLeft ? TRUE : FALSE))
    {
        (void)H_DATABASE_bUpdateValueFloat(items.offsetX, 0.0f, P_NORMAL);
        (void)H_DATABASE_bUpdateValueFloat(items.offsetY, 0.0f, P_NORMAL);
        return false;
    }
    // Metres per pixel: 32768 pixels per 2^20 m make 32 m, so an offset of 266 pixels moves the
    // centre 8512 m. A scale that is not positive gives no shift instead of a division by zero.
    const double k = nPixelsPerMMM > 0 ? 1048576.0 / nPixelsPerMMM : 0.0;
    const double mx = px * k, my = py * k;
    // Always reckoned from the boat, never from the present centre, so calling this again at
    // another scale replaces the shift instead of adding to it. The 64-bit sum keeps a centre near
    // the date line from overflowing before it is wrapped.
    pNVI->ptCenterMM =
        prvWrapCentre((S64)pNVI->ptBoatMM.x + std::lrint(mx), (S64)pNVI->ptBoatMM.y + std::lrint(my));
    (void)H_DATABASE_bUpdateValueFloat(items.offsetX, (F32)mx, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(items.offsetY, (F32)my, P_NORMAL);
    return true;
}
} // namespace

// ---- shared with the popup ---------------------------------------------------------------------

namespace chart_task
{
// Copies the header but shares the page's pixels. Both sets of clip edges are narrowed, so the
// drawing done through the copy stays inside the pane while coordinates remain those of the page.
void prvPaneBitmap(const BITMAP* pPage, const WINDOW_LOCATION& w, BITMAP* pPane)
{
    *pPane = *pPage;
    pPane->s32ClipLeft = pPane->s32ClipLeft_full_screen = w.s32ClipLeft;
    pPane->s32ClipRight = pPane->s32ClipRight_full_screen = w.s32ClipRight;
    pPane->s32ClipTop = pPane->s32ClipTop_full_screen = w.s32ClipTop;
    pPane->s32ClipBottom = pPane->s32ClipBottom_full_screen = w.s32ClipBottom;
}

// The context spans the whole page buffer and only its clip area is the pane, so pen positions are
// page coordinates here too.
void prvPaneContext(GR_CONTEXT* pGc, const BITMAP* pPage, S32 nLeft, S32 nBottom, S32 nWidth, S32 nHeight)
{
    (void)gr_InitGC(pGc, (SINT)pPage->__u32PixelWidthOfBuffer, pPage->pixels_high_full_screen,
                    (VSCREENPTR)pPage->pBuffer);
    (void)gr_SetPatternStatus(pGc, FALSE);
    (void)gr_SetBitmapZoom(pGc, 1, 1);
    (void)gr_SetBitmapDirection(pGc, 0);
    (void)gr_SetTranspAttr(pGc, 0, 15);
    (void)gr_SetClipArea(pGc, nLeft, nBottom, nWidth, nHeight);
}

static U32 s_u32SavedPaneWrites = 0; // view task

// The window's rectangle (a whole screen for a full pane): a popup keeps to its own part of
// the shared picture and leaves the page around it alone.
void prvSavePane(BITMAP* pPage, const WINDOW_LOCATION& w)
{
    // Counts every call, also one whose window leaves nothing to copy.
    ++s_u32SavedPaneWrites;
    POINT at;
    U32 width = 0, height = 0;
    if (prvWindowPart(pPage, w, &at, &width, &height))
        G_BMP_vPlaceLogicalOnLogical(prvSaved(), &at, pPage, &at, width, height);
}

U32 prvSavedPaneWrites(void)
{
    return s_u32SavedPaneWrites;
}

// Counterpart of prvSavePane with the same rectangle on both sides, so each pane gets back exactly
// the columns it stored. Without a usable rectangle the page stays as it is.
void prvRestorePane(BITMAP* pPage, const WINDOW_LOCATION& w)
{
    POINT at;
    U32 width = 0, height = 0;
    if (prvWindowPart(pPage, w, &at, &width, &height))
        G_BMP_vPlaceLogicalOnLogical(pPage, &at, prvSaved(), &at, width, height);
}

// 2^(32 - level): level 17 gives 32768, level 20 gives 4096. The clamp to 3..31 keeps the shift
// between 1 and 29, so the result is positive and fits an S32 for any level.
S32 prvNominalPixelsPerMMM(S32 nScale)
{
    return (S32)(1u << (32 - std::clamp<S32>(nScale, 3, 31)));
}

// SCOT is the shift north and SCON the shift east, both in metres. False, with *pptOffset
// untouched, when either is unreadable or both are zero.
bool prvMapOffset(POINT* pptOffset)
{
    S32 north = 0, east = 0;
    if (!prvFetchS32(FCID("SCOT"), &north) || !prvFetchS32(FCID("SCON"), &east) || (north == 0 && east == 0))
        return false;
    *pptOffset = {east, north};
    return true;
}

// Tells whether the saved pixels still fit the wanted view. If so, the view takes over the saved
// centre and rotation, so that whatever is drawn on top lines up with the old picture; on false
// the view is unchanged.
bool prvSavedViewSurvives(const NAV_VIEW_INFO& saved, NAV_VIEW_INFO* pNVI)
{
    // A turn of up to 4 degrees keeps the picture. The scale level must be equal, and a saved
    // scale of zero means that nothing has been drawn yet.
    if (prvRotationDifference(saved.nChartRotation, pNVI->nChartRotation) >= 5 ||
        saved.nChartScale != pNVI->nChartScale || saved.nPixelsPerMMM <= 0)
        return false;
    // Strictly within half a pixel: |d| x pixels per 2^20 m x 2 below 2^20. (Half a pixel in
    // whole metres would be 0 from 1 pixel a metre on, and no picture would ever be kept.)
    const S64 ppm = saved.nPixelsPerMMM;
    // At 32768 pixels per 2^20 m a move of 15 m passes (15 x 32768 x 2 = 983040) and one of 16 m
    // does not (exactly 1048576).
    if (std::llabs((S64)saved.ptCenterMM.x - pNVI->ptCenterMM.x) * ppm * 2 >= 1048576 ||
        std::llabs((S64)saved.ptCenterMM.y - pNVI->ptCenterMM.y) * ppm * 2 >= 1048576)
        return false;
    // Because the saved centre stays the reference, small moves do not creep: the boat's distance
    // is measured from the same point until it reaches half a pixel and the picture is dropped.
    // ptBoatMM is not replaced, so the overlay still has the true position.
    pNVI->ptCenterMM = saved.ptCenterMM;
    pNVI->ptOffsetCenterMM = saved.ptOffsetCenterMM;
    pNVI->nChartRotation = saved.nChartRotation;
    pNVI->RotContext = saved.RotContext;
    return true;
}

// Repeated calls do nothing while the task is paused. AWAKE is set pending before SLEEP is
// signalled; in the other order a leftover AWAKE could end the pause at once.
void prvPauseChartTask(BOOLEAN* pbSleeping)
{
    if (*pbSleeping) return;
    *pbSleeping = TRUE;
    (void)L_SEMA_SetPending(SEMA_CHART_AWAKE);
    (void)L_SEMA_Signal(SEMA_CHART_SLEEP);
}

// Does nothing unless a pause is in force, so each path that finishes or abandons an outline can
// call it without checking.
void prvResumeChartTask(BOOLEAN* pbSleeping)
{
    if (!*pbSleeping) return;
    *pbSleeping = FALSE;
    (void)L_SEMA_Signal(SEMA_CHART_AWAKE);
}

// Moves an in-progress state to its finished twin. Other states stay, so calling it for a picture
// already complete changes nothing.
void prvFastMapFinished(CHART_BITMAP_STATE* pState)
{
    if (pState->eSavedBitmapState == SBS_FAST_IN_PROGRESS)
        pState->eSavedBitmapState = SBS_FAST_COMPLETE;
    else if (pState->eSavedBitmapState == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS)
        pState->eSavedBitmapState = SBS_PARTIAL_PLUS_FAST_COMPLETE;
}

// Starts an outline for the view. It pauses the chart task, chooses a map, takes the scale from
// that map, then draws the grid and as much of the outline as the time slice allows. A finished or
// failed outline releases the chart task; a stopped one keeps it paused for prvContinueFastMap.
void prvFastMap(NAV_VIEW_INFO* pNVI, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                PANE_MARKS* pMarks)
{
    const bool bDouble = fast.bOldEyes && U_CHART_GENERIC_bIsChartZuriderev();
    // Without charts, or below level 8, no map is looked for. The borders are left out as well, so
    // the map directories are not read while the charts are unavailable.
    if (!s_state.s_bChartsAvailable || pNVI->nChartScale < 8)
    {
        prvGridAlone(pNVI, fast, pState, pMarks, false);
        return;
    }
    prvPauseChartTask(fast.pbChartTaskSleeping);
    MAPCONTEXT2* pMap = fast.pMapContext;
    T_CHART_vInitializeMapContext(pMap, FAST_MAP_W, FAST_MAP_H);
    // Looks around ptOffsetCenterMM, the centre with the user's map offset, and allows 6 levels of
    // overzoom. Suitability and coverage are not needed because there is no other candidate to
    // compare with.
    const ERRORCODE st = T_CHART_eChooseView(CHART_FILETYPE_NV2, pNVI->nChartScale, &pNVI->ptOffsetCenterMM,
                                             pMap, &pNVI->ptCenterRel, 6, nullptr, nullptr, fast.bOldEyes);
    const MAPVIEW2& v = pMap->sMapView;
    // A map view of no height has no scale to derive, so it is treated like a place no chart
    // serves.
    if (st != CH2_SUCCESS || v.sPointRightTop.y == v.sPointLeftBottom.y)
    {
        prvGridAlone(pNVI, fast, pState, pMarks, true);
        return;
    }
    // Has to be settled before the grid and the outline, which both turn metres into pixels with
    // it.
    pNVI->nPixelsPerMMM = prvPixelsPerMMM(pMap) * (bDouble ? 2 : 1);
    // Drawn before the outline, so that the land lines lie over the grid. A continued outline does
    // not draw it again, since it is already in the restored picture.
    if (prvIsTrue(FCID("SCLG"))) T_CHART_vRenderLatLonLines(pNVI, TRUE);
    pMarks->bNoChart = FALSE;
    pMarks->bOverzoom = pMap->sChartView.iScaling < 0 ? TRUE : FALSE;
    const ERRORCODE fs = T_CHART_eRenderFastMap(pMap, pNVI, FALSE);
    if (fs == CH2_SUCCESS)
    {
        if (fast.bBordersAfterFastMap) T_CHART_vRenderMapBorders(pNVI, s_state.s_MapDirectory);
        // The chart task is released first and then sent its wake-up, so the mail does not find it
        // still held by the pause.
        prvResumeChartTask(fast.pbChartTaskSleeping);
        prvSendWakeUp();
        prvFastMapFinished(pState);
    }
    else if (fs == T_CHART_ERR_FAST_MAP_READ)
        prvOutlineFailed(pNVI, fast, pState, pMarks);
    else
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE); // the next redraw goes on, the chart task still paused
}

// Goes on with an outline an earlier call had to stop. The caller must have restored the saved
// picture just before: it holds the vectors drawn so far, and the view must carry the scale and
// ptCenterRel they were drawn with.
void prvContinueFastMap(NAV_VIEW_INFO* pNVI, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                        PANE_MARKS* pMarks)
{
    const ERRORCODE fs = T_CHART_eRenderFastMap(fast.pMapContext, pNVI, TRUE);
    if (fs == CH2_SUCCESS)
    {
        if (fast.bBordersAfterFastMap) T_CHART_vRenderMapBorders(pNVI, s_state.s_MapDirectory);
        prvResumeChartTask(fast.pbChartTaskSleeping);
        prvFastMapFinished(pState);
    }
    else if (fs == T_CHART_ERR_FAST_MAP_READ)
        prvOutlineFailed(pNVI, fast, pState, pMarks);
    else
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Takes the picture's own scale along with its pixels; with the nominal scale, what is drawn over
// it would sit in the wrong place.
void prvRestoreSaved(BITMAP* pPage, const WINDOW_LOCATION& w, const NAV_VIEW_INFO& saved, NAV_VIEW_INFO* pNVI)
{
    prvRestorePane(pPage, w);
    pNVI->nPixelsPerMMM = saved.nPixelsPerMMM;
    pNVI->ptCenterRel = saved.ptCenterRel;
}

// Decides between a covering image, already placed on the page, and the saved picture, and settles
// the marks and the state for the image.
PICTURE_CHOICE prvCoveringChoice(BOOLEAN bOverzoom, BOOLEAN bComplete, const FAST_MAP_PANE& fast,
                                 CHART_BITMAP_STATE* pState, PANE_MARKS* pMarks)
{
    const RENDERING_STATE e = pState->eSavedBitmapState;
    // An outline over a partial image shows more than an image that is still being rendered, so
    // the saved picture is put back over the one just placed. The marks and the state stay as they
    // were, and an unfinished outline goes on.
    if ((e == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS || e == SBS_PARTIAL_PLUS_FAST_COMPLETE) && !bComplete)
        return {true, false, false};
    pMarks->bOverzoom = bOverzoom;
    pMarks->bNoChart = FALSE;
    // The image makes an outline in progress pointless, so the chart task must not stay paused for
    // it.
    prvResumeChartTask(fast.pbChartTaskSleeping);
    // Set even for an image still being rendered: its later content arrives through
    // bBitmapUpdateAvailable, which makes the next call place it again.
    pState->eSavedBitmapState = SBS_COMPLETE;
    return {false, false, true};
}

// Carries out the choice: restore, continue or start an outline, then the scale bar. eBefore is
// the state at the start of the call; the present one may already say that an outline is in
// progress.
void prvFinishPicture(NAV_VIEW_INFO* pNVI, BITMAP* pPage, const WINDOW_LOCATION& w,
                      const NAV_VIEW_INFO& saved, const FAST_MAP_PANE& fast, CHART_BITMAP_STATE* pState,
                      PANE_MARKS* pMarks, RENDERING_STATE eBefore, PICTURE_CHOICE choice, LAYER_ID eView,
                      S32 nHeight)
{
    if (choice.bRestore)
    {
        prvRestoreSaved(pPage, w, saved, pNVI);
        // A picture already done holds its scale bar.
        if (eBefore == SBS_FAST_IN_PROGRESS || eBefore == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS)
        {
            // Only an unfinished outline is continued. Its saved copy may already hold a bar, but
            // the new vectors can run across it, so the bar is drawn again afterwards.
            prvContinueFastMap(pNVI, fast, pState, pMarks);
            choice.bBar = true;
        }
    }
    if (choice.bFastMap)
    {
        prvFastMap(pNVI, fast, pState, pMarks);
        choice.bBar = true;
    }
    // Comes last, so that the bar lies over the picture and is stored with it by the caller's
    // prvSavePane.
    if (choice.bBar) prvPlacedScaleBar(pNVI, eView, w.s32ClipLeft, w.s32ClipRight, w.s32ClipBottom, nHeight);
}

// Puts the bar at mid-height, 2 pixels from the pane's left edge, or from its right edge in the
// two instrument views named here.
void prvPlacedScaleBar(NAV_VIEW_INFO* pNVI, LAYER_ID eView, S32 nClipLeft, S32 nClipRight, S32 nClipBottom,
                       S32 nHeight)
{
    if (eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY)
        T_CHART_vRenderChartScaleOnRight(pNVI, nClipRight - 2, nClipBottom + nHeight / 2, prvFont14());
    else
        T_CHART_vRenderChartScale(pNVI, nClipLeft + 2, nClipBottom + nHeight / 2, prvFont14());
}

void prvPublishPixelsPerMMM(S32 nPixelsPerMMM)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), nPixelsPerMMM, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

SINT prvTableColour(U32 u32Entry)
{
    return (SINT)(0x80000000u | gCOLOR_pcolColorTable[u32Entry]);
}
} // namespace chart_task

// ---- the draw function ----------------------------------------------------------------------

void T_CHART_vDrawChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    // All three layers have a left chart pane, but only the first two show a chart on both sides.
    // bSplitPair separates them, because only there do two charts compete for the shared ICPM item
    // and the navigation overlay.
    const bool bSplit = eLayer == CHART_PLUS_CHART_VIEW_PRIORITY ||
                        eLayer == CHART_PLUS_CHART_ICE_VIEW_PRIORITY ||
                        eLayer == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY;
    const bool bLeft = bSplit && psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW;
    const bool bSplitPair =
        eLayer == CHART_PLUS_CHART_VIEW_PRIORITY || eLayer == CHART_PLUS_CHART_ICE_VIEW_PRIORITY;
    const bool bActivePane = psWindowSpec->activeWindow == psWindowSpec->drawWindowType;
    const PANE_ITEMS& items = bLeft ? s_LeftItems : s_MainItems;
    CHART_BITMAP_STATE& state = bLeft ? s_state.s_stateLeft : s_state.s_stateMain;
    const S32 width = w.s32ClipRight + 1 - w.s32ClipLeft;
    // The rows of the whole page, not of the window; the centre, the borders and the vessel offset
    // are reckoned with it.
    const S32 height = pBitmap->pixels_high_full_screen;
    BITMAP pane;
    prvPaneBitmap(pBitmap, w, &pane);

    // Auto zoom by the speed.
    if (prvIsTrue(FCID("SAZM")) && (prvIsTrue(FCID("IAZR")) || prvIsTrue(FCID("IARO"))))
    {
        // Level 0, the slowest speed range, leaves the user's scale alone. The update flag is
        // tested last and cleared by the test, so it is not used up while no level is on offer.
        // The new level is stored before the scale is read below, so this call already draws with
        // it.
        const S32 level = T_CHART_s32GetAutoZoomScale();
        if (level != 0 && s_state.s_bUpdateAutoZoomScale.exchange(FALSE))
            (void)H_DATABASE_bUpdateValueS32(items.scale, level, P_NORMAL);
    }
    // The popup chart draws in its window: the pane stays empty while its menu (13) shows.
    if (s_state.s_bHasChartInPopupWindow)
    {
        // An unreadable menu item counts as the popup still showing. With another menu the popup
        // is over, and its flag is cleared here.
        U32 menu = 0;
        if (!prvFetchU32(FCID("CMNU"), &menu) || menu == MENU_POPUP_CHART)
        {
            prvFill(&pane, w.s32ClipLeft, w.s32ClipBottom, (U32)width,
                    (U32)(w.s32ClipTop + 1 - w.s32ClipBottom));
            return;
        }
        // Its picture has been kept in the shared saved one: neither pane may reuse it.
        s_state.s_bHasChartInPopupWindow = FALSE;
        s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
        s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
    }
    U32 orientation = 0;
    S32 scale = 0, lat = 0, lon = 0;
    float heading = 0.0f;
    const bool bOrientation = prvFetchU32(FCID("SCOR"), &orientation);
    const bool bScale = prvFetchS32(items.scale, &scale);
    const bool bBoat = T_CHART_bCheckErrorConditions(&lat, &lon, &heading) == TRUE;
    // Without an orientation, a scale or a boat position no view can be built: the pane is only
    // filled, without texts or overlay. The saved-picture state is not touched, so the picture can
    // come back when the items do.
    if (!bOrientation || !bScale || !bBoat)
    {
        prvFill(&pane, w.s32ClipLeft, w.s32ClipBottom, (U32)width, (U32)(w.s32ClipTop + 1 - w.s32ClipBottom));
        return;
    }

    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &pane;
    nvi.ptBoatMM = {lon, lat};
    nvi.fBoatHeading = heading;
    nvi.bOldEyes = prvIsTrue(FCID("SCOE")) ? TRUE : FALSE;
    // The cursor view: the active pane turned to the cursor.
    S32 clat = 0, clon = 0;
    F32 cursorHeading = 0.0f;
    // The cursor must be active and its position and heading all readable; if one is missing, the
    // pane is drawn around the boat. In a split only the active pane follows the cursor.
    const bool bCursor = T_NAV_bIsMyChartCursorView(eLayer, psWindowSpec->activeWindow) &&
                         prvIsTrue(FCID("ICAC")) && prvFetchS32(FCID("ICLT"), &clat) &&
                         prvFetchS32(FCID("ICLN"), &clon) && prvFetchFloat(FCID("ICHH"), &cursorHeading) &&
                         (!bSplit || bActivePane);
    nvi.bCursorActive = bCursor ? TRUE : FALSE;
    nvi.ptCenterMM = bCursor ? POINT{clon, clat} : nvi.ptBoatMM;
    nvi.fHeading = bCursor ? cursorHeading : heading;
    POINT mapOffset = {0, 0};
    const bool bMapOffset = prvMapOffset(&mapOffset);
    (void)gr_ResetRotationContext(&nvi.RotContext);
    S32 rotation = T_CHART_s32GetChartOrientationAngle(bCursor ? TRUE : FALSE);
    // Outside the cursor view ICHH follows the chart's rotation, so a cursor view opened next
    // reads the angle the chart was last shown at.
    if (!bCursor) (void)H_DATABASE_bUpdateValueFloat(FCID("ICHH"), (F32)rotation, P_NORMAL);
    // Brings 360 back to 0, so that a full turn counts as north-up and the rotation context stays
    // in its reset state.
    if (rotation >= 360) rotation -= 360;
    nvi.nChartRotation = rotation;
    if (rotation != 0) (void)gr_SetRotationAngle(&nvi.RotContext, rotation);
    prvPaneContext(&nvi.GrContext, pBitmap, w.s32ClipLeft, w.s32ClipBottom, width, height);
    // The width changes when a split opens or closes. The stored columns then belong to another
    // layout, so this pane's picture is given up.
    if (width != s_nWindowWidth)
    {
        s_nWindowWidth = width;
        state.eSavedBitmapState = SBS_NONE;
    }
    nvi.nWindowWidth = width;
    nvi.nWindowHeight = height;

    // The pane's centre, right of the data-box column when there is one.
    const S32 boxes = (S32)T_INFO_u32XOrigin();
    // With a data-box column of 160 pixels a full pane of 800 is centred at 160 + 640 / 2 = 480
    // instead of 400. A right-hand pane starting at 400 lies clear of the column and keeps its
    // middle, 600.
    S32 cx = w.s32ClipLeft + width / 2;
    if (boxes > 0 && w.s32ClipLeft < boxes) cx = boxes + (width - boxes) / 2;
    const S32 cy = w.s32ClipBottom + height / 2;
    nvi.CenterOffset = {cx, cy};
    if (bCursor)
    {
        (void)H_DATABASE_bUpdateValueS32(FCID("ICPX"), cx, P_NORMAL);
        (void)H_DATABASE_bUpdateValueS32(FCID("ICPY"), cy, P_NORMAL);
    }
    // Distances from the centre to the pane's edges, less the data-box column on the left. In the
    // full pane with a column of 160 they are 320 left and right and 240 below and above.
    s_state.s_nBorderPixelsLeft = cx - (w.s32ClipLeft + boxes);
    s_state.s_nBorderPixelsRight = w.s32ClipRight + 1 - cx;
    s_state.s_nBorderPixelsBottom = cy;
    s_state.s_nBorderPixelsTop = height - cy;

    // Auto range: the boat and the destination in the pane.
    U32 inip = 0, destination = 0xFFFF;
    // Runs only with a destination set (0xFFFF means none), SARS on, and both ICAC and IARO off.
    if (prvFetchU32(FCID("INIP"), &inip) && inip != 0 && prvFetchU32(FCID("IDWP"), &destination) &&
        destination != 0xFFFF && prvIsTrue(FCID("SARS")) && !prvIsTrue(FCID("ICAC")) &&
        !prvIsTrue(FCID("IARO")))
    {
        POINT wp = {0, 0};
        bool bWaypoint = false;
        {
            // The waypoint belongs to the navigation data, so its position is copied while
            // RES_NAV_DATA is held and the pointer is not used afterwards.
            L_MUTEX_Guard lock(RES_NAV_DATA);
            if (const WAYPOINT* pW = T_NAV_pGetWaypoint(destination))
            {
                wp = pW->pt;
                bWaypoint = true;
            }
        }
        if (bWaypoint)
        {
            // Only the width beside the data boxes counts, and at least 1 is passed, so a column
            // as wide as the pane cannot turn into a huge unsigned size.
            const S32 fit =
                T_CHART_sGetAutoRangeScale(&nvi.ptBoatMM, &wp, (U32)std::max(width - boxes, 1), (U32)height);
            // The new level is stored and read back, so this call draws at the value the item
            // really holds.
            if (fit != scale)
            {
                (void)H_DATABASE_bUpdateValueS32(items.scale, fit, P_NORMAL);
                (void)prvFetchS32(items.scale, &scale);
            }
        }
    }
    nvi.nChartScale = scale;
    // A first estimate, needed for the vessel offset; a placed image, an outline or the saved
    // picture replaces it with its own scale.
    nvi.nPixelsPerMMM = prvNominalPixelsPerMMM(scale);

    // The data boxes hide part of the pane from the vessel offset.
    const bool bReserveView = eLayer == CHART_VIEW_PRIORITY || eLayer == CHART_INSTRUMENT_VIEW_PRIORITY ||
                              eLayer == CHART_ICE_VIEW_PRIORITY || (bSplit && bLeft);
    // One item that is not zero among the five is enough. The reserve shortens the width from 800
    // to 642, and with it the sideways offset from 266 to 214 pixels.
    bool bBoxesSelected = false;
    if (boxes > 0 && bReserveView)
        for (FOURCHARID id : {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"), FCID("SC54")})
            bBoxesSelected = bBoxesSelected || T_INFO_bFCIDNonZero(id);
    const S32 reserve = bBoxesSelected ? DATA_BOX_RESERVE : 0;

    // Vessel offset (outside the cursor view).
    bool bVessel = false;
    float fAngle = heading;
    // Zeroing the items also forgets the offset: after the cursor view a boat below the speed
    // threshold has none to hold on to.
    if (bCursor)
    {
        (void)H_DATABASE_bUpdateValueFloat(items.offsetX, 0.0f, P_NORMAL);
        (void)H_DATABASE_bUpdateValueFloat(items.offsetY, 0.0f, P_NORMAL);
    }
    else
    {
        (void)T_CHART_bGetVesselOffsetAngle(orientation != 0 ? TRUE : FALSE, heading, bLeft ? TRUE : FALSE,
                                            &fAngle);
        // The held heading is stored only with an offset; otherwise the marker value makes the
        // next call start from the boat's present heading. In course-up the angle function writes
        // nothing, and fAngle stays the boat's heading.
        bVessel = prvApplyVesselOffset(&nvi, reserve, bLeft, fAngle, nvi.nPixelsPerMMM);
        (void)H_DATABASE_bUpdateValueFloat(items.heldHeading, bVessel ? fAngle : NO_HELD_HEADING, P_NORMAL);
        (void)H_DATABASE_bUpdateValueFloat(items.previousHeading, heading, P_NORMAL);
    }
    // Keeps two centres apart: ptCenterMM is the plain one the saved view is compared by,
    // ptOffsetCenterMM the one with the user's shift, around which maps are chosen and borders
    // placed. It must run again whenever ptCenterMM changes.
    auto applyMapOffset = [&]
    {
        nvi.ptOffsetCenterMM = bMapOffset ? prvWrapCentre((S64)nvi.ptCenterMM.x + mapOffset.x,
                                                          (S64)nvi.ptCenterMM.y + mapOffset.y)
                                          : nvi.ptCenterMM;
    };
    applyMapOffset();

    // Another layer arranges the panes differently, so both saved pictures are dropped, not only
    // that of the pane being drawn.
    if (eLayer != s_state.s_eView)
    {
        s_state.s_eView = eLayer;
        s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
        s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
    }
    if (state.bInvalidateSavedBitmap)
    {
        // Cleared before the drawing starts, so a request the chart task raises meanwhile is kept
        // for the next call.
        state.bInvalidateSavedBitmap = FALSE;
        state.eSavedBitmapState = SBS_NONE;
    }
    else if (state.eSavedBitmapState != SBS_NONE && !prvSavedViewSurvives(s_NVI, &nvi))
        state.eSavedBitmapState = SBS_NONE;

    // The state before this call's decisions. The branches below change state, while
    // prvFinishPicture still needs to know whether an outline was under way.
    const RENDERING_STATE e = state.eSavedBitmapState;
    bool bLoading = false;
    // The in-progress states are missing on purpose: they must reach the other branch, where the
    // outline is continued. This path neither saves nor updates s_NVI, since the pixels are the
    // old ones.
    if (!state.bBitmapUpdateAvailable &&
        (e == SBS_FAST_COMPLETE || e == SBS_PARTIAL_PLUS_FAST_COMPLETE || e == SBS_COMPLETE))
    {
        // Nothing moved and nothing new: the picture of the last call.
        prvRestoreSaved(pBitmap, w, s_NVI, &nvi);
    }
    else
    {
        // Cleared before the image is looked up, so content that arrives during the drawing causes
        // another update instead of being lost.
        state.bBitmapUpdateAvailable = FALSE;
        BOOLEAN bOverzoom = FALSE, bCovered = FALSE, bComplete = FALSE;
        // The lookup may put the image's own rotation and scale into the view; these copies show
        // whether it did.
        const S32 scratchRotation = nvi.nChartRotation, scratchPixels = nvi.nPixelsPerMMM;
        const BOOLEAN bHasOffset = bVessel || bCursor ? TRUE : FALSE;
        BOOLEAN bPlaced = T_CHART_bRenderingAvailable(&nvi, w.s32ClipLeft, w.s32ClipBottom, &bOverzoom,
                                                      &bCovered, &bComplete, bHasOffset, bLeft ? 1 : 0);
        // The offset is a number of pixels, so its metres depend on the scale: 266 pixels are 8512
        // m at 32768 pixels per 2^20 m but about 9297 m at 30000.
        if (bPlaced && bVessel &&
            (nvi.nChartRotation != scratchRotation || nvi.nPixelsPerMMM != scratchPixels))
        {
            // The image is turned or scaled otherwise: the offset again in its terms.
            (void)prvApplyVesselOffset(&nvi, reserve, bLeft, fAngle, nvi.nPixelsPerMMM);
            applyMapOffset();
            // The centre has moved, so the image must be looked up and placed again. This time
            // there may be none, and the choice below goes by this second result.
            bPlaced = T_CHART_bRenderingAvailable(&nvi, w.s32ClipLeft, w.s32ClipBottom, &bOverzoom, &bCovered,
                                                  &bComplete, bHasOffset, bLeft ? 1 : 0);
        }
        const bool bZuriderev = U_CHART_GENERIC_bIsChartZuriderev() == TRUE;
        const FAST_MAP_PANE fast = {&s_FastMapContext, &s_bChartTaskSleeping, nvi.bOldEyes, TRUE,
                                    w.s32ClipLeft,     w.s32ClipBottom,       (U32)width,   (U32)height};
        // At most one of restore and outline gets chosen; both may lead to a bar, which
        // prvFinishPicture settles.
        PICTURE_CHOICE choice = {false, false, false};
        if (bPlaced && bCovered)
            choice = prvCoveringChoice(bOverzoom, bComplete, fast, &state, &s_Marks);
        else if (bPlaced)
        {
            // The placed image leaves part of the pane open. A picture that is complete, or whose
            // outline is under way, is put back over it; otherwise a Zuriderev chart gets an
            // outline drawn over the partial image.
            if (e == SBS_FAST_IN_PROGRESS || e == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS || e == SBS_COMPLETE)
                choice.bRestore = true;
            else if (bZuriderev)
            {
                state.eSavedBitmapState = SBS_PARTIAL_PLUS_FAST_IN_PROGRESS;
                choice.bFastMap = true;
            }
            else
                choice.bBar = true;
        }
        else if (e != SBS_NONE)
            choice.bRestore = true;
        else
        {
            prvFill(&pane, w.s32ClipLeft, w.s32ClipBottom, (U32)width, (U32)height);
            if (bZuriderev)
            {
                state.eSavedBitmapState = SBS_FAST_IN_PROGRESS;
                choice.bFastMap = true;
            }
            else
            {
                // Another source renders its own pictures: only the bar until one is there.
                if (s_NVI.nChartScale == scale && s_NVI.nPixelsPerMMM > 0)
                {
                    nvi.nPixelsPerMMM = s_NVI.nPixelsPerMMM;
                    nvi.ptCenterRel = s_NVI.ptCenterRel;
                }
                else
                    nvi.nPixelsPerMMM = prvNominalPixelsPerMMM(scale);
                bLoading = true;
                choice.bBar = true;
            }
        }
        prvFinishPicture(&nvi, pBitmap, w, s_NVI, fast, &state, &s_Marks, e, choice, eLayer, height);
        // Where two charts are side by side only the active one may publish, otherwise the two
        // panes would overwrite each other's scale in ICPM.
        if (!(bSplitPair && !bActivePane)) prvPublishPixelsPerMMM(nvi.nPixelsPerMMM);
        // Saved before the corner texts and the navigation overlay are drawn. Those are made anew
        // at each call, and in the saved picture they would leave old boat positions behind.
        prvSavePane(pBitmap, w);
        // Must follow the save directly, because s_NVI and the saved pixels have to describe the
        // same view.
        s_NVI = nvi;
    }

    const bool bOverzoomText =
        s_Marks.bOverzoom && U_CHART_GENERIC_bIsChartZuriderev() && !U_CHART_GENERIC_bIsPOSMode();
    // The texts come from the marks, so they also appear over a restored picture. Loading takes
    // precedence over the missing chart, which cannot be judged before the charts are there.
    T_CHART_vDrawUpperRightStrings(&pane, psWindowSpec, width, bMapOffset ? Map_Offset_Active : nullptr,
                                   !s_state.s_bChartsAvailable || bLoading ? Loading_Charts
                                   : s_Marks.bNoChart                      ? No_Chart
                                                                           : nullptr,
                                   bOverzoomText ? Overzoom : nullptr);
    T_NAV_vDrawChartOverlay(&nvi, !bSplitPair || bActivePane ? TRUE : FALSE, bLeft ? TRUE : FALSE);
    // The view without an information layer draws the cursor's bar here.
    if (eLayer == NO_INFO_CHART_VIEW_PRIORITY)
        T_INFO_vDrawInfoLayer_ActiveCursor(&pane, psWindowSpec, POINT{0, 0});
}

// ---- scale bars, corner texts, map borders ------------------------------------------------------

namespace
{
// y0 is the bar's lowest row and L its length in rows; the label is centred on nYPosition. sLabel
// holds wide characters in a Unicode language.
struct SCALE_BAR
{
    S32 x, y0, L;
    S32 nYPosition;
    char sLabel[64];
};

// The bar's length and lower end, and its label, for the view's scale.
bool prvScaleBar(const NAV_VIEW_INFO* pNVI, S32 nXPosition, S32 nYPosition, SCALE_BAR* pBar)
{
    if (U_CHART_GENERIC_bIsPOSMode()) return false;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    // Negative values become 0 before the unsigned arithmetic, where they would turn into huge
    // lengths.
    const U64 metres = (U64)std::max<S32>(row->nMeters, 0), ppm = (U64)std::max<S32>(pNVI->nPixelsPerMMM, 0);
    // The length in pixels with 20 fraction bits; 0x80000 adds half a pixel for rounding. With a
    // latitude factor of 1024, 1852 m at 32768 pixels per 2^20 m give 57.9, so L is 58.
    const U32 v = (U32)(((metres * ppm + 512) >> 10) * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) + 0x80000);
    pBar->x = nXPosition;
    pBar->L = (S32)(v >> 20);
    // One more shift halves the length, which puts nYPosition in the middle: a bar of 58 rows
    // starts 29 below it.
    pBar->y0 = nYPosition - (S32)(v >> 21);
    pBar->nYPosition = nYPosition;
    snprintf(pBar->sLabel, sizeof pBar->sLabel, "%s", row->sNumber);
    // The number is widened before the unit is appended; in a Unicode language the two would
    // otherwise be joined in different character widths.
    if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(pBar->sLabel, sizeof pBar->sLabel);
    U_WSTRING_vw_strncat(pBar->sLabel, prvText(row->sUnits), sizeof pBar->sLabel, FALSE);
    return true;
}

void prvBox(BITMAP* pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h)
{
    // Very short bars ask for L - 3 rows, which can be zero or negative. As an unsigned size a
    // negative height would be enormous, so such parts are left out.
    if (w <= 0 || h <= 0) return;
    const POINT at = {x, y};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[u32Entry], &at, (U32)w, (U32)h);
}

// Blends instead of painting, so shadow parts should not overlap: a pixel covered twice would come
// out darker. The callers' three parts lie side by side for bars of 6 rows or more.
void prvShadow(BITMAP* pBitmap, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) return;
    const POINT at = {x, y};
    G_BOX_vDrawFilledAlpha(pBitmap, gCOLOR_pcolColorTable[128], &at, (U32)w, (U32)h, SCALE_SHADOW_ALPHA);
}

// The label's box and text, the box's left edge at x.
void prvScaleLabel(BITMAP* pBitmap, const SCALE_BAR& bar, S32 x, const FONT_DEF* pFont, S32 textWidth)
{
    const S32 h = (S32)G_FONTS_u32GetCoreHeight(pFont);
    // The box is 8 pixels wider than the text and the text starts 4 in, leaving the same margin on
    // both sides.
    prvBox(pBitmap, 238, x, bar.nYPosition - h / 2 - 1, textWidth + 8, h);
    POINT at = {x + 4, bar.nYPosition - h / 2 + 3};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &at, pFont, (const BYTE*)bar.sLabel);
}
} // namespace

void T_CHART_vRenderChartScale(NAV_VIEW_INFO* pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF* pFont)
{
    SCALE_BAR bar;
    if (!prvScaleBar(pNVI, nXPosition, nYPosition, &bar)) return;
    BITMAP* b = pNVI->pBitmap;
    S32 x = bar.x;
    const S32 y0 = bar.y0, L = bar.L;
    // Only a bar that starts within the data-box column moves, by the width the boxes take in the
    // rows the bar and its shadow cover. bar.x keeps the old position, so everything below uses
    // the local x.
    if (s_state.s_eDataBoxOption == (S32)DATA_BOXES_ON && nXPosition < DATA_BOX_COLUMN)
        x += T_INFO_nBoxWidth_TrackChartView(y0 - 1, y0 + L + 1);
    prvShadow(b, x - 1, y0 - 1, 4, L + 2);
    prvShadow(b, x + 3, y0 - 1, 4, 4);
    prvShadow(b, x + 3, y0 + L - 3, 4, 4);
    // The bar is a bracket open to the right: two columns side by side in entries 104 and 105,
    // then a foot of two rows at each end.
    prvBox(b, 104, x, y0 + 1, 1, L - 3);
    prvBox(b, 105, x + 1, y0 + 1, 1, L - 3);
    prvBox(b, 104, x + 1, y0, 5, 1);
    prvBox(b, 105, x + 1, y0 + 1, 5, 1);
    prvBox(b, 105, x + 1, y0 + L - 2, 5, 1);
    prvBox(b, 104, x + 1, y0 + L - 1, 5, 1);
    prvScaleLabel(b, bar, x + 4, pFont, (S32)G_STRING_u32GetWidth(pFont, (const BYTE*)bar.sLabel));
}

void T_CHART_vRenderChartScaleOnRight(NAV_VIEW_INFO* pNVI, S32 nXPosition, S32 nYPosition,
                                      const FONT_DEF* pFont)
{
    SCALE_BAR bar;
    if (!prvScaleBar(pNVI, nXPosition, nYPosition, &bar)) return;
    BITMAP* b = pNVI->pBitmap;
    const S32 x = bar.x, y0 = bar.y0, L = bar.L;
    // Mirror image of the left-hand bar: the feet point left, and the parts need no shift for the
    // data boxes.
    prvShadow(b, x - 2, y0 - 1, 4, L + 2);
    prvShadow(b, x - 6, y0 - 1, 4, 4);
    prvShadow(b, x - 6, y0 + L - 3, 4, 4);
    prvBox(b, 104, x, y0 + 1, 1, L - 3);
    prvBox(b, 105, x - 1, y0 + 1, 1, L - 3);
    prvBox(b, 104, x - 5, y0, 5, 1);
    prvBox(b, 105, x - 5, y0 + 1, 5, 1);
    prvBox(b, 105, x - 5, y0 + L - 2, 5, 1);
    prvBox(b, 104, x - 5, y0 + L - 1, 5, 1);
    const S32 w = (S32)G_STRING_u32GetWidth(pFont, (const BYTE*)bar.sLabel);
    // The label box is w + 8 wide and ends at x - 4, leaving two free columns before the bar, the
    // same gap as on the left-hand version.
    prvScaleLabel(b, bar, x - w - 11, pFont, w);
}

void T_CHART_vDrawUpperRightStrings(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec, S32 nWindowWidth,
                                    const char* const* pString1, const char* const* pString2,
                                    const char* const* pString3)
{
    if (s_state.s_bHasChartInPopupWindow || (!pString1 && !pString2 && !pString3)) return;
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() == TRUE;
    const FONT_DEF* pFont = prvFont14();
    const S32 h = (S32)G_FONTS_u32GetHeight(pFont);
    // Texts are stacked downwards from here, since rows count from the bottom: with a height of 20
    // the first starts at row 460 of 480 and the second at 440.
    S32 top = pBitmap->pixels_high;
    if (prvIsTrue(FCID("ICAC")) &&
        T_NAV_bIsMyChartCursorView(psWindowSpec->currentLayer, psWindowSpec->activeWindow))
        top -= bWide ? 57 : 51; // below the cursor box
    const S32 right = psWindowSpec->drawWindow.s32ClipLeft + nWindowWidth - 4;
    S32 n = 0;
    for (const char* const* pTable : {pString1, pString2, pString3})
    {
        // The row counter advances only for tables that are given, so a missing text leaves no
        // gap.
        if (!pTable) continue;
        const char* sText = prvText(pTable);
        const S32 lower = top - ++n * h;
        const S32 tw = (S32)G_STRING_u32GetWidth(pFont, (const BYTE*)sText);
        // The box ends at right + 3, which is the pane's last column, because right lies 4 pixels
        // inside the pane's edge.
        prvBox(pBitmap, 238, right - tw - 4, lower, tw + 8, h);
        POINT at = {right - tw, lower + 4};
        G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &at, pFont, (const BYTE*)sText);
    }
}

void T_CHART_vRenderMapBorders(NAV_VIEW_INFO* pNVI, MAPDIRECTORY2** pMapDirectory)
{
    U32 borders = 0;
    // A scale of zero or less is turned away here because the clip distance below divides by it.
    if (!U_CHART_GENERIC_bIsChartZuriderev() || !prvFetchU32(FCID("SCMB"), &borders) || borders == 0 ||
        pNVI->nPixelsPerMMM <= 0)
        return;
    // The longer side of the page in metres, used as half the side of the clip square: 800 pixels
    // at 32768 pixels per 2^20 m are 25600 m. The cap keeps the clipped coordinates well inside 32
    // bits at coarse scales.
    const S64 L = std::min<S64>((S64)std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high) *
                                    1048576 / pNVI->nPixelsPerMMM,
                                INT32_MAX / 2);
    // The line pattern is switched on for the borders and off again at the end, since the view's
    // context goes on to serve other drawing.
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, prvTableColour(24));
    (void)gr_SetPatternType(gc, 49);
    (void)gr_SetPatternIndex(gc, 0);
    (void)gr_ResetPattern(gc);
    (void)gr_SetPatternStatus(gc, TRUE);
    const POINT o = pNVI->ptOffsetCenterMM;
    for (S32 c = 0; c < s_state.s_nNumCharts && c < T_CHART_MAX_CHARTS; ++c)
    {
        const MAPDIRECTORY2* pDir = pMapDirectory[c];
        if (!pDir || U_CHART_CACHE_eGetChartFileType(c) != CHART_FILETYPE_NV2) continue;
        // In Auto every type but CHART_SELECT_FINMARK is outlined; with a chosen source only the
        // charts of that type are.
        if (s_state.s_ChartSelect == CHART_SELECT_AUTO
                ? s_state.s_eChartSelectFileType[c] == CHART_SELECT_FINMARK
                : s_state.s_eChartSelectFileType[c] != s_state.s_ChartSelect)
            continue;
        for (SINT m = 0; m < pDir->iNumOfMaps; ++m)
        {
            const MAPHEADER2& h = pDir->sMapHeader[m];
            // The device id comes from the map header and is checked before it is used as an
            // index; one out of range counts as not removable and is left out when only card maps
            // are wanted.
            const SINT dev = h.iChartDeviceId;
            if (borders == 1 &&
                !(dev >= 0 && dev < T_CHART_MAX_CHARTS && s_state.s_bChartDeviceIsRemovable[dev]))
                continue;
            (void)gr_ResetPattern(gc);
            // Differences in x take the short way round, so a map just across the date line is
            // placed next to the view instead of a world's width away.
            const S32 l = (S32)U_NAV_s64ShortDx((S64)h.slLeftInMercatorMeters - o.x);
            const S32 r = (S32)U_NAV_s64ShortDx((S64)h.slRightInMercatorMeters - o.x);
            const S32 b = (S32)std::clamp<S64>((S64)h.slBottomInMercatorMeters - o.y, INT32_MIN, INT32_MAX);
            const S32 t = (S32)std::clamp<S64>((S64)h.slTopInMercatorMeters - o.y, INT32_MIN, INT32_MAX);
            const POINT edges[4][2] = {
                {{l, b}, {r, b}}, {{r, b}, {r, t}}, {{r, t}, {l, t}}, {{l, t}, {l, b}}};
            for (const auto& edge : edges)
            {
                POINT p0 = edge[0], p1 = edge[1];
                // Clipped in metres before the conversion, so that the far ends of a large map
                // cannot overflow as pixel positions; an edge wholly outside is skipped.
                if (!U_NAV_vClipLineToBox(&p0, &p1, (S32)-L, (S32)L)) continue;
                U_NAV_vConvertMMToPixel(&p0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
                U_NAV_vConvertMMToPixel(&p1, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
                (void)gr_SetAbsPenPos(gc, p0.x, p0.y);
                (void)gr_DrawAbsLine(gc, p1.x, p1.y);
            }
        }
    }
    (void)gr_SetPatternStatus(gc, FALSE);
}

// ---- vessel offset ------------------------------------------------------------------------------

BOOLEAN T_CHART_bGetVesselOffsetAngle(BOOLEAN bCourseUp, float fBoatHeading, BOOLEAN bLeftPane,
                                      float* fVesselOffsetAngle)
{
    if (bCourseUp) return FALSE;
    const PANE_ITEMS& items = bLeftPane ? s_LeftItems : s_MainItems;
    F32 held = NO_HELD_HEADING, previous = 0.0f;
    // Compared in whole degrees, so fractions of a degree neither end the holding nor count as a
    // difference.
    const S32 boat = (S32)fBoatHeading;
    // Two tests with different aims: the previous heading catches a sudden turn, the held one a
    // slow drift. With 90 held, a boat at 104 still gives 90 while one at 105 is taken over. The
    // marker -380 fails the first comparison.
    if (prvFetchFloat(items.heldHeading, &held) && held > -360.0f &&
        prvFetchFloat(items.previousHeading, &previous) && prvRotationDifference((S32)previous, boat) < 15 &&
        prvRotationDifference((S32)held, boat) < 15)
    {
        S32 count = 0;
        (void)prvFetchS32(items.heldCount, &count);
        // Counts the calls since the heading was taken over, including those where the boat is
        // exactly on it; only a takeover sets it back to 0.
        ++count;
        (void)H_DATABASE_bUpdateValueS32(items.heldCount, count, P_NORMAL);
        // A heading that never quite comes back is taken over after a while.
        if (!(count > 9999 && (S32)held != boat))
        {
            *fVesselOffsetAngle = held;
            return TRUE;
        }
    }
    *fVesselOffsetAngle = fBoatHeading;
    (void)H_DATABASE_bUpdateValueS32(items.heldCount, 0, P_NORMAL);
    return TRUE;
}

BOOLEAN T_CHART_bGetVesselOffsetPixelDistance(NAV_VIEW_INFO* pNVI, float* fOffsetPixelX, float* fOffsetPixelY,
                                              BOOLEAN bLeftPane)
{
    const S32 w = pNVI->nWindowWidth, h = pNVI->nWindowHeight;
    U32 on = 0;
    F32 threshold = 0.0f, speed = 0.0f;
    // The sizes are tested first, because the angle of the diagonal below divides by the width. On
    // FALSE the output values are not written.
    if (w <= 0 || h <= 0 || !prvFetchU32(FCID("SVOS"), &on) || !prvFetchFloat(FCID("SNOS"), &threshold) ||
        !prvFetchFloat(FCID("ISOG"), &speed) || on != 1)
        return FALSE;
    const PANE_ITEMS& items = bLeftPane ? s_LeftItems : s_MainItems;
    // Integer thirds: a pane of 800 x 480 gives 266 and 160 pixels, half the sides of the
    // rectangle the offset point lies on.
    double ox = w / 3, oy = h / 3;
    if (speed < threshold)
    {
        // Slowing just below the threshold keeps an offset already applied.
        F32 x = 0.0f, y = 0.0f;
        const bool bApplied =
            prvFetchFloat(items.offsetX, &x) && prvFetchFloat(items.offsetY, &y) && !(x == 0.0f && y == 0.0f);
        // With a threshold of 2.0 m/s an applied offset survives 1.6 m/s (0.89 mph below) but not
        // 1.5 m/s (1.12 mph below), and one not yet applied waits for the full threshold. This
        // keeps the chart from jumping around the limit. A dropped offset still returns TRUE, with
        // zeros.
        if (!(bApplied && (threshold - speed) * MPS_TO_MPH < 1.0)) ox = oy = 0.0;
    }
    // The heading's direction on the screen, counted anticlockwise from the right: on a north-up
    // chart heading 0 gives 90 (up) and heading 90 gives 0 (right).
    double a = pNVI->nChartRotation - (double)pNVI->fBoatHeading + 90.0;
    while (a > 360.0)
        a -= 360.0;
    while (a < 0.0)
        a += 360.0;
    // The angle of the pane's diagonal, 30.96 degrees for 800 x 480. It tells which side of the
    // rectangle the heading's ray meets, and keeps the arguments of the tangent away from 90
    // degrees.
    const double t = std::atan((double)h / w) * 180.0 / PI;
    auto tanDeg = [](double d) { return std::tan(d * PI / 180.0); };
    double x = 0.0, y = 0.0;
    // On a side edge x is fixed and y follows from the angle; on the top or bottom edge it is the
    // reverse. At 45 degrees in the full pane the ray meets the top edge, so x and y are both 160.
    if (a < t)
        x = ox, y = ox * tanDeg(a);
    else if (a <= 90.0)
        x = oy * tanDeg(90.0 - a), y = oy;
    else if (a < 180.0 - t)
        x = -oy * tanDeg(a - 90.0), y = oy;
    else if (a <= 180.0)
        x = -ox, y = ox * tanDeg(180.0 - a);
    else if (a < 180.0 + t)
        x = -ox, y = -ox * tanDeg(a - 180.0);
    else if (a <= 270.0)
        x = -oy * tanDeg(270.0 - a), y = -oy;
    else if (a < 360.0 - t)
        x = oy * tanDeg(a - 270.0), y = -oy;
    else if (a <= 360.0)
        x = ox, y = -ox * tanDeg(360.0 - a);
    // Turns the screen offset back into east and north. With the chart turned by 90 and the boat
    // heading 90, the point (0, 160) straight up becomes (160, 0), which is east, the way the boat
    // is going.
    const double r = -pNVI->nChartRotation * PI / 180.0;
    *fOffsetPixelX = (float)(x * std::cos(r) - y * std::sin(r));
    *fOffsetPixelY = (float)(x * std::sin(r) + y * std::cos(r));
    return TRUE;
}
