// The 3D chart task's set-up steps: the colour map of heights and shades, and the view centre.
#include "chart3d/t_chart_3d_priv.h"

// Builds the table of height and shade colours, then runs the 3D chart task for as long as it
// lives. Each pass of the main loop reads position, heading, cursor and scale from the database,
// picks the dataset under the view centre, sets up the camera and draws frames until something
// ends the run. Mail and timers are the only things that wake the loop, and both act by clearing
// the shared run flag in g_sChart3D. An ended run is followed by a fresh look at the database, so
// store changes need no data of their own passed on.
const ELEVATION_MAP s_ElevationMap[7] = {
    {{17, 82, 97}, 0},     {{46, 115, 135}, 42},  {{76, 169, 196}, 84},   {{78, 203, 236}, 127},
    {{255, 244, 89}, 129}, {{255, 244, 89}, 255}, {{255, 255, 255}, 255},
};

namespace
{
constexpr S32 MERCATOR_NORTH = 15433198;

// Integer interpolation with half the divisor added before dividing. From 78 to 255 at step 1 of 2
// it gives 78 + (177 + 1) / 2 = 167. The divisor must not be zero; the caller checks that.
int Interpolate(int base, int next, int num, int den)
{
    return base + (num * (next - base) + (den >> 1)) / den;
}
} // namespace

// Expects seven entries with rising height indices that start at 0, since the base entry moves on
// by at most one for each height.
void T_CHART_3D_vCreateColorMap(U16* colorMap, const ELEVATION_MAP* elevationMap)
{
    int base = 0, next = 1;
    for (int height = 0; height < 256; ++height)
    {
        // One step a height: at 255 the last land step becomes the base and the white entry
        // serves only as its "next".
        if (height == elevationMap[next].u8Index && next < 6) base = next++;
        const ELEVATION_MAP& b = elevationMap[base];
        const ELEVATION_MAP& n = elevationMap[next];
        const int den = n.u8Index - b.u8Index, num = height - b.u8Index;
        int r = b.u8tColor.r, g = b.u8tColor.g, bl = b.u8tColor.b;
        // Heights 255 and 255 of the last two entries give a divisor of 0, so height 255 keeps the
        // land yellow without interpolation.
        if (den != 0)
        {
            r = Interpolate(r, n.u8tColor.r, num, den);
            g = Interpolate(g, n.u8tColor.g, num, den);
            bl = Interpolate(bl, n.u8tColor.b, num, den);
        }
        // Adding 255 before the shift lets full brightness reach the top value: 255 * 255 + 255 =
        // 65280, which gives 31 in five bits and 63 in six. Shade 0 gives 255 >> 11 = 0, black.
        for (int shade = 0; shade < 256; ++shade)
            colorMap[height << 8 | shade] =
                (U16)(((255 + r * shade) >> 11) << 11 | ((255 + g * shade) >> 10) << 5 |
                      ((255 + bl * shade) >> 11));
    }
}

POINT T_CHART_3D_ptOffsetCentre(POINT ptCenterMM, S32 s32OffsetEast, S32 s32OffsetNorth)
{
    // Summed in 64 bits so that a large offset reaches the clamp below instead of overflowing.
    S64 y = (S64)ptCenterMM.y + s32OffsetNorth;
    if (y > MERCATOR_NORTH) y = MERCATOR_NORTH;
    if (y < -MERCATOR_NORTH) y = -MERCATOR_NORTH;
    return {T_CHART_3D_s32WrapEast((S64)ptCenterMM.x + s32OffsetEast), (S32)y};
}

BOOLEAN T_CHART_3D_bBoundsContain(const BOX_BOUNDS* pBounds, POINT pt)
{
    return pBounds->s32West < pt.x && pt.x < pBounds->s32East && pBounds->s32South < pt.y &&
                   pt.y < pBounds->s32North
               ? TRUE
               : FALSE;
}

// ---- the task: start-up, mail, store changes, new views and the loop ----
#include "chart/t_chart.h"
#include "chart3d/ZedAre.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include "ui/t_view.h"
#include "ui/u_view.h"
#include "zuriderev/gp_gl.h"
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr TICKS RENDER_REFRESH_MS = 1000, CURSOR_QUIET_MS = 2000;
constexpr S32 INSTRUMENT_VIEW_HEIGHT = 449;

// The task's frames (800 x 480 RGB565 each) and the engine's memory.
alignas(16) U32 s_FrontBuffer[800 * 480 / 2];
alignas(16) U32 s_BackBuffer[800 * 480 / 2];
alignas(16) uint8_t s_u8ZedAreBuffer[1048576];
alignas(16) uint8_t s_u8BlockCache[4096 * 4096];
TIMER_INFO* s_pNewRenderTimer;
TIMER_INFO* s_pCursorTimer;

// A missing or invalid item counts as FALSE, so a setting that cannot be read behaves as switched
// off.
bool FetchTrue(FOURCHARID id)
{
    BOOLEAN b = FALSE, valid = FALSE;
    return H_DATABASE_bFetchBoolean(id, &b, &valid, nullptr) && valid && b;
}
// The result tells whether *p may be used; callers ignore the value when it is false.
bool FetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchS32(id, p, &valid, nullptr) && valid;
}
bool FetchFloat(FOURCHARID id, F32* p)
{
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchFloat(id, p, &valid, nullptr) && valid;
}

// Only clears the flag. The loop tests it between frames, so a frame already being drawn is
// completed first.
void EndRun(void)
{
    g_sChart3D.bRenderInProgress = FALSE;
}

// Ends the run so that the next one is prepared around the new cursor position. The activity flag
// outlives that run and keeps tile loading off until the cursor timer's semaphore is handled in
// the main loop.
void CursorMoved(void)
{
    EndRun();
    // Only the first move of a series sets the flag and sends the tile position back to 0; later
    // moves just start the 2000 ms again.
    if (g_sChart3D.bGuiActivity)
    {
        (void)L_TIMER_Start(s_pCursorTimer, CURSOR_QUIET_MS, 0, -1);
        return;
    }
    s_pCursorTimer = L_TIMER_Start(s_pCursorTimer, CURSOR_QUIET_MS, 0, SEMA_TIMER_CHART3D_CURSOR);
    g_sChart3D.bGuiActivity = TRUE;
    g_sChart3D.u32IterTile = 0;
}

// The pane of the view: width, height and clip columns.
void ViewWindow(LAYER_ID eView, S32* pnWidth, S32* pnHeight, S32* pnLeft, S32* pnRight)
{
    *pnWidth = 800, *pnHeight = 480, *pnLeft = 0, *pnRight = 799;
    const bool bSplit = eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY;
    const bool bInstrument = eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
    // Views other than the two split ones keep the full 800 x 480 pane.
    if (!bSplit && !bInstrument) return;
    U32 percent = 50;
    BOOLEAN valid = FALSE;
    // An unreadable split setting falls back to half the width. The valid test is needed as well,
    // because the fetch may succeed for an item that holds no valid value.
    if (!H_DATABASE_bFetchU32(bSplit ? FCID("SZCB") : FCID("SZI2"), &percent, &valid, nullptr) || !valid)
        percent = 50;
    *pnWidth = T_VIEW_s32SplitViewLeftWidth(800, (S32)percent);
    *pnHeight = bInstrument ? INSTRUMENT_VIEW_HEIGHT : 480;
    *pnLeft = T_VIEW_s32SplitViewClipLeft(800, (S32)percent, SPLIT_LEFT_WINDOW);
    *pnRight = T_VIEW_s32SplitViewClipRight(800, (S32)percent, SPLIT_LEFT_WINDOW);
}

// The flag keeps the main loop from preparing another view once the engines are down, while ending
// the run makes the inner loop stop before its next frame.
void Shutdown(void)
{
    ShutDownZedAre();
    T_CHART_3D_vShutdownImageToolkit();
    g_sChart3D.bShutdown = TRUE;
    EndRun();
}
} // namespace

// The semaphore is set pending again after the wait, so every rebuild needs a new signal. The task
// neither draws nor reads mail while it waits here.
void T_CHART_3D_vSetup3dCharts(void)
{
    (void)L_SEMA_Wait(SEMA_CHART3D_SETUP);
    (void)L_SEMA_SetPending(SEMA_CHART3D_SETUP);
    T_CHART_3D_vBuildDirectory();
}

// Sorts changes by how much they spoil: cards and chart selection need a new directory, layout
// changes make the finished frame unusable, and cursor or scale changes only call for a new run.
void T_CHART_3D_vHandleNewData(const MESSAGE_NEW_DATA* pMessage)
{
    const FOURCHARID id = pMessage->FourCharId;
    if (id == FCID("SCSL") || id == FCID("CSD0") || id == FCID("CSD1"))
    {
        EndRun();
        // Cleared before the wait in the set-up, so other tasks stop using the old frame for as
        // long as the rebuild takes.
        g_sChart3D.bActiveBufferValid = FALSE;
        T_CHART_3D_vSetup3dCharts();
    }
    else if (id == FCID("SZI2") || id == FCID("SZCB") || id == FCID("CVEW"))
    {
        EndRun();
        g_sChart3D.bActiveBufferValid = FALSE;
    }
    else if (id == FCID("ICLT") || id == FCID("ICLN") || id == FCID("ICHD") || id == FCID("SNBS"))
    {
        // Outside a bird's-eye cursor view these changes are ignored here; the refresh timer
        // brings a new scale in with the next run.
        if (T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) CursorMoved();
    }
    else if (id == FCID("SP3O"))
    {
        EndRun();
        T_CHART_3D_vInitTextureCache();
    }
    else if (id == FCID("SPVT"))
        EndRun();
}

void T_CHART_3D_vHandleMail(void)
{
    // Each message is released after its handler returns, so a handler must not keep a pointer
    // into it.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART3D))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            T_CHART_3D_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_RUN_SYSTEM:
            T_CHART_3D_vSetup3dCharts();
            // The card items are subscribed to only after the first directory is built, which is
            // why they are absent from the list in T_CHART_3D_vInit.
            for (FOURCHARID id : {FCID("CSD0"), FCID("CSD1")})
                (void)H_DATABASE_bRegisterForDataWithConditions(id, M_CHART3D, TRUE, FALSE, FALSE);
            break;
        case CMD_ID_SHUTDOWN:
            Shutdown();
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}

// Checks run from cheap to costly and any failure leaves the run flag clear. Some fields of the
// view may already be changed by then, so the view is usable for drawing only after TRUE.
BOOLEAN T_CHART_3D_bNewOrvaneRender(NAV_VIEW_INFO* pNVI)
{
    if (g_sChart3D.s_u32Num3dCharts == 0) return FALSE;
    if (!FetchTrue(FCID("SP3E")) || !T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) return FALSE;
    S32 lat = 0, lon = 0;
    F32 heading = 0.0f, compass = 0.0f;
    if (!FetchS32(FCID("ILAT"), &lat) || !FetchS32(FCID("ILON"), &lon) || !FetchFloat(FCID("IHDG"), &heading))
        return FALSE;
    // IHDC replaces IHDG when it is valid, but IHDG must be present either way because the check
    // above requires it.
    if (FetchFloat(FCID("IHDC"), &compass)) heading = compass;
    pNVI->ptBoatMM = {lon, lat};
    pNVI->fBoatHeading = heading;
    S32 clat = 0, clon = 0;
    F32 cursorHeading = 0.0f;
    // All of the cursor's items must be readable. If one is missing, both centre and heading come
    // from the boat, never a mix of the two.
    const bool bCursor = T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) &&
                         FetchTrue(FCID("ICAC")) && FetchS32(FCID("ICLT"), &clat) &&
                         FetchS32(FCID("ICLN"), &clon) && FetchFloat(FCID("ICHD"), &cursorHeading);
    pNVI->bCursorActive = bCursor ? TRUE : FALSE;
    pNVI->ptCenterMM = bCursor ? POINT{clon, clat} : pNVI->ptBoatMM;
    pNVI->fHeading = bCursor ? cursorHeading : heading;
    S32 north = 0, east = 0;
    // The offset applies only when both parts are readable; with one missing the centre stays
    // where it is.
    pNVI->ptOffsetCenterMM = FetchS32(FCID("SCOT"), &north) && FetchS32(FCID("SCON"), &east)
                                 ? T_CHART_3D_ptOffsetCentre(pNVI->ptCenterMM, east, north)
                                 : pNVI->ptCenterMM;

    CHART_3D_DIR_ENTRY* pChart = T_CHART_3D_pGetCurrentChart(pNVI);
    if (!pChart)
    {
        T_CHART_3D_vCloseDataset();
        g_sChart3D.s_pChart3DCurrentChart = nullptr;
        return FALSE;
    }
    // A dataset is opened only when the entry changes, so a run over the same chart keeps its open
    // files and cached tiles.
    if (pChart != g_sChart3D.s_pChart3DCurrentChart)
    {
        if (!T_CHART_3D_bLoadDataset(pChart))
        {
            // Forgetting the entry makes the next pass try to open it again.
            g_sChart3D.s_pChart3DCurrentChart = nullptr;
            return FALSE;
        }
        T_CHART_3D_vLoadDatasetTileExtents(pChart);
        g_sChart3D.s_pChart3DCurrentChart = pChart;
    }
    S32 scale = 0;
    if (!FetchS32(FCID("SNBS"), &scale) || scale < 16 || scale > 21) return FALSE;
    pNVI->nChartScale = scale;
    pNVI->u32VerticalExaggeration = 1;
    const LAYER_ID eView = U_VIEW_eCurrentView();
    S32 left = 0, right = 0;
    ViewWindow(eView, &pNVI->nWindowWidth, &pNVI->nWindowHeight, &left, &right);
    // Set before the camera update, because the clip factors read it to choose their horizon row.
    g_sChart3D.nView = eView;
    T_CHART_vCalculateHighwayParameters(pNVI, left, right, eView);
    (void)gr_ResetRotationContext(&pNVI->RotContext);
    (void)gr_SetRotationAngle(&pNVI->RotContext, pNVI->fHeading);
    // Taken after the dataset is opened, since opening fills the origin, and before the camera
    // update, which subtracts it from the view centre.
    pNVI->ptDataOrigin = pChart->ptOrigin;
    T_CHART_3D_vUpdate3DView(pNVI);
    T_CHART_3D_vUpdateDamView(pNVI);
    if (pNVI->nNumTiles <= 0) return FALSE;
    BeginNewRefinement();
    // Set last, so that none of the early returns above can leave a run marked as started.
    g_sChart3D.bRenderInProgress = TRUE;
    return TRUE;
}

void T_CHART_3D_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_CHART_3D_vMain", (long)syscall(SYS_gettid));
    // The mailbox is published before the subscriptions that name it as their target.
    U_TASKMBOX_vPublish(FCID("TC3D"), M_CHART3D, "Somebody else registered the Chart 3D Task Mailbox");
    for (FOURCHARID id : {FCID("SNBS"), FCID("ICLT"), FCID("ICLN"), FCID("ICHD"), FCID("CVEW"), FCID("SZCB"),
                          FCID("SZI2"), FCID("SP3O"), FCID("SPVT"), FCID("SCSL")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_CHART3D, TRUE, FALSE, FALSE);
    s_pNewRenderTimer = L_TIMER_Allocate();
    s_pCursorTimer = L_TIMER_Allocate();
    g_sChart3D.sNVI.bOrvaneRender = TRUE;
    (void)InitZedAre((int)sizeof(s_u8ZedAreBuffer), s_u8ZedAreBuffer, 4096, 4096, s_u8BlockCache);
    T_CHART_3D_vInitTextureCache();
    T_CHART_3D_vSetUpDisplay(s_FrontBuffer, s_BackBuffer, 800, 480);
    tsDisplay* d = &g_sChart3D.sDisplay;
    d->RenderMode = 1;
    // Mode 1 selects the projection matrix and mode 0 the camera matrix. These are starting
    // values; T_CHART_3D_vUpdate3DView replaces both for each view.
    tsDisplay_MatrixMode(d, 1);
    tsDisplay_LoadIdentity(d);
    tsDisplay_Perspective(d, 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
    tsDisplay_MatrixMode(d, 0);
    tsDisplay_LoadIdentity(d);
    T_CHART_3D_vCreateColorMap(g_sChart3D.au16ColorMap, s_ElevationMap);
}

// The outer loop prepares a view or idles; the inner loop draws frames of that view. Shutdown does
// not leave the loop: the task goes on handling mail without drawing until it is told to end.
void T_CHART_3D_vMain(void)
{
    T_CHART_3D_vInit();
    static const SEMA s_aRenderWait[] = {SEMA_MBOX_CHART3D, SEMA_TIMER_CHART3D_CURSOR,
                                         SEMA_TIMER_CHART3D_RENDER, 0};
    for (;;)
    {
        NAV_VIEW_INFO* pNVI = T_CHART_3D_pTop3DView();
        if (!g_sChart3D.bShutdown && T_CHART_3D_bNewOrvaneRender(pNVI))
        {
            // Limits a run to about a second, after which the outer loop reads the current
            // position and heading again.
            s_pNewRenderTimer =
                L_TIMER_Start(s_pNewRenderTimer, RENDER_REFRESH_MS, 0, SEMA_TIMER_CHART3D_RENDER);
            g_sChart3D.b3DDataAvailable = TRUE;
            while (g_sChart3D.bRenderInProgress)
            {
                T_CHART_3D_vRenderFrame(T_CHART_3D_pTop3DView());
                const ERC fired = L_SEMA_WaitMultiple(s_aRenderWait);
                // The refresh ends the run even when tiles are still to be loaded; the next run
                // continues with the tiles already cached.
                if (fired == SEMA_TIMER_CHART3D_RENDER)
                {
                    (void)L_SEMA_SetPending(SEMA_TIMER_CHART3D_RENDER);
                    EndRun();
                }
                else if (fired == SEMA_TIMER_CHART3D_CURSOR)
                {
                    (void)L_TIMER_Stop(s_pCursorTimer);
                    (void)L_SEMA_SetPending(SEMA_TIMER_CHART3D_CURSOR);
                    g_sChart3D.bGuiActivity = FALSE;
                }
                else if (fired == SEMA_MBOX_CHART3D)
                    T_CHART_3D_vHandleMail();
                // Looked at whichever semaphore fired, so mail that arrives together with a timer
                // is handled before the next frame.
                if (L_SEMA_GetWaitingTaskID(SEMA_MBOX_CHART3D) == -5)
                {
                    (void)L_SEMA_SetPending(SEMA_MBOX_CHART3D);
                    // Drained after the semaphore is set pending, so a message that comes in
                    // during the draining signals it anew and is not overlooked.
                    T_CHART_3D_vHandleMail();
                }
                L_TASK_vEndIfTold();
            }
            (void)L_TIMER_Stop(s_pNewRenderTimer);
        }
        else
        {
            g_sChart3D.b3DDataAvailable = FALSE;
            // Without a 3D chart only mail (a card, the chart selection) can bring one: wait for
            // it. With one, the view, setting and position are looked at again each second.
            const ERC got = g_sChart3D.s_u32Num3dCharts == 0 && !g_sChart3D.bShutdown
                                ? L_SEMA_Wait(SEMA_MBOX_CHART3D)
                                : L_SEMA_WaitTicks(SEMA_MBOX_CHART3D, RENDER_REFRESH_MS);
            // A wait that ends by timeout skips the mail and goes straight to another attempt at
            // preparing a view.
            if (got == 0) T_CHART_3D_vHandleMail();
            (void)L_SEMA_SetPending(SEMA_TIMER_CHART3D_RENDER);
        }
        L_TASK_vEndIfTold();
    }
}
