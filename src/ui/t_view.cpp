// The view task (VIEWTASK, started by the start-up task): its loop composing each page on its
// own thread, and the queries and requests other tasks make of it on theirs.
#include "ui/t_view_priv.h"
#include <ctime>
#include "ui/u_keyboard.h"
#include "position/nv.h"
#include "position/datum.h"
#include "nav/u_nav.h"
#include "graphics/g_string.h"
#include "cards/t_mmc.h"
#include "cards/u_file.h"
#include "graphics/g_bmp.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "lsvc/dd_util.h"
#include "platform/h_display.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/u_menu.h"
#include <atomic>
#include <initializer_list>
#include <cctype>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

using namespace view_task;

namespace
{
// One registration: a background view, an overlay, or one pane of a split layer.
struct LAYER_ITEM
{
    // Sort key of the main list, which prvInsert keeps in ascending order. The same order is the
    // drawing order, so an item with a higher number is drawn over one with a lower number.
    LAYER_ID layer;
    // USED_BY_NONE marks a background view, USED_BY_ALL an overlay drawn over whichever view is
    // current, and any other value names the one view the overlay is drawn over.
    LAYER_ID where_used;
    DRAW_FUNCTION* pDrawFunction;
    FOURCHARID fcidDisplay;
    // Taken when the database has no item for fcidDisplay, and written back to that item by
    // prvResetDefaults.
    BOOLEAN bDefault;
    // Shown or hidden. It is the same in every pane of a chain: prvInsert copies it to a new pane
    // and prvLayerItemChanged walks the whole chain.
    BOOLEAN bCurrentDisplayMode;
    DB_TEXT_TABLE pString;
    DB_TEXT_TABLE pPlaybackString;
    DB_TEXT_TABLE pSimString;
    DB_TEXT_TABLE pPOSString;
    U32 user;
    // Every pane of a chain holds the same next pointer, so whichever pane becomes the first one
    // can stand in the main list without further repair.
    LAYER_ITEM* next;   // next main item
    LAYER_ITEM* pSplit; // next pane of the same layer
    // A later pane is accepted only if it names the same split control as the first pane of its
    // layer.
    FOURCHARID fcidSplitControl;
    // Share of the left pane, or of the upper pane in a horizontal split, in percent. It is kept
    // equal along the chain.
    S32 s32SplitPercentage;
    SPLIT_WINDOW_TYPE eSplit;
    BOOLEAN bHorizontalSplit;
};

// Moves from DONE to REQUESTED in prvExpedite, to IN_PROGRESS when prvThrottle starts the frame,
// and back to DONE after it. A request that arrives during the frame puts REQUESTED back, which
// prvThrottle notices afterwards.
enum EXPEDITED_VIEW_UPDATE
{
    EVU_DONE = 0,
    EVU_REQUESTED = 1,
    EVU_IN_PROGRESS = 2,
};

constexpr FOURCHARID CVEW = FCID("CVEW"), CVAS = FCID("CVAS"), SDBO = FCID("SDBO"), CSD0 = FCID("CSD0"),
                     CSD1 = FCID("CSD1"), CCST = FCID("CCST"), SMSG = FCID("SMSG"), SMSU = FCID("SMSU"),
                     CDSM = FCID("CDSM"), CMNU = FCID("CMNU");
// Stands for a priority not read yet. Until prvRunSystemFirst has run, raising and restoring the
// task's priority are both skipped.
constexpr U16 PRIORITY_UNKNOWN = 101;
// Shortest distance between the starts of two ordinary refreshes. Expedited ones do not wait for
// it.
constexpr TICKS REFRESH_PERIOD_MS = 100;
// The simulation notice: shown 3 s, then hidden 8 s.
constexpr TICKS SIM_NOTICE_SHOWN_MS = 3000, SIM_NOTICE_HIDDEN_MS = 8000;
// Holds a name of at most 43 characters and its terminator.
constexpr U32 VIEW_NAME_BUFFER = 44;

LAYER_ITEM* s_playerHeadPointer = nullptr; // guarded by RES_VIEW_LIST; changed on the view thread only

// Shared by all draw calls: prvSetupWindow rewrites the window part before each item, while the
// view, the active pane and the expedited flag stay as the task last set them. The initial window
// is a whole 800 by 480 page; y grows upwards, so top is 479 and bottom is 0.
WINDOW_SPECIFICATION s_windowSpec = {
    NO_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, SPLIT_FULL_WINDOW, {0, 479, 799, 0}, FALSE, 0};
TICKS LastUpdateTime = 0;
TIMER_INFO* s_pRefreshTimer = nullptr;
bool s_bRefreshTimerRunning = false;
// Atomic because T_VIEW_vRequestExpeditedViewUpdate can change it from another thread while a
// frame is being composed.
std::atomic<int> s_eExpeditedViewUpdateState{EVU_DONE};
std::atomic<BOOLEAN> s_bViewUpdateCancelled{FALSE};
std::atomic<BOOLEAN> s_bViewChanged{FALSE};
std::atomic<S32> s_s32RefreshesSinceLastRequest{0};
U16 s_priorityNormal = PRIORITY_UNKNOWN, s_priorityHigh = PRIORITY_UNKNOWN;
// Local copy of SDBO. The split arithmetic reads it instead of fetching the database item for each
// pane.
U32 s_eDataBoxOption = 0;
bool s_bRunSystemSeen = false;
std::atomic<bool> s_bNamesLogged{false};
// The restored start view while it waits for its registration, and the view the view task
// put in its place (NO_VIEW_PRIORITY: none yet); any other view change ends the wait.
std::atomic<S32> s_eAwaitedStartView{NO_VIEW_PRIORITY};
// Lets prvNewData tell the task's own fallback from a view chosen by someone else, which would end
// the wait for the start view.
LAYER_ID s_eStandInView = NO_VIEW_PRIORITY; // view thread

// Retained layers: a layer that says it draws the same pixels until it reports a change. The
// page as composed up to the last of the retained layers at the bottom of a frame is kept
// between frames; a frame whose retained layers, list and view are as before starts from that
// copy and draws only the layers above. The flags and counts are set from any thread.
constexpr S32 LAYER_SLOTS = VIRTUAL_DISPLAY_VIEW_LAYER + 1;
std::atomic<bool> s_abRetained[LAYER_SLOTS];
// Compared only for equality with the counts saved in s_retained, so the value itself has no
// meaning and may wrap.
std::atomic<U32> s_au32LayerChanges[LAYER_SLOTS];
// Overlays that may cover the whole page (T_VIEW_vSetLayerCover).
std::atomic<BOOLEAN (*)(void)> s_apfnCovers[LAYER_SLOTS];
// Part of the key of the retained page. Whatever alters the items, their order or their windows
// must increment it, or a frame could start from an outdated copy.
U32 s_u32ListChanges = 0; // view thread: registrations, switches, split and pane changes
// The copied pixels together with the key they were composed under. The copy is not cleared when
// something changes; prvRefresh compares the key each frame and overwrites the copy when it
// differs.
struct RETAINED_PAGE
{
    U32* pPixels = nullptr; // PAGE_BYTES, allocated on first use
    bool bValid = false;
    U32 u32ListChanges = 0;
    LAYER_ID view = NO_VIEW_PRIORITY;
    LAYER_ID start = NO_VIEW_PRIORITY; // the first layer composed into it
    U32 nLayers = 0;                   // retained layers composed into it
    U32 au32Changes[LAYER_SLOTS] = {}; // each one's change count when it was drawn
};
RETAINED_PAGE s_retained;

// Simulation notice.
BOOLEAN s_bSimPlaybackMsgEnabled = TRUE;
// The current phase of the notice. The layer stays registered through both phases, and its draw
// function returns early in the hidden one.
BOOLEAN s_bDisplaySimMessage = FALSE;
// Last CCST value seen, kept even while the notice is disabled so that enabling it later can start
// it at once.
U32 s_state = STATE_STARTUP;
TIMER_INFO* s_pSimTimer = nullptr;
bool s_bSimNoticeOn = false; // between its start and its stop

// Screen capture: the frozen page is shown (with the alarm and card notices over it) until
// the card task has written it and signals SEMA_VIEW_RELEASE_BITMAP.
constexpr TICKS FROZEN_TICK_MS = 500;
constexpr U32 PAGE_BYTES = G_SCREEN_WIDTH * G_SCREEN_HEIGHT * sizeof(COLOR);
} // namespace

namespace view_task
{
VIEW_TASK_STATE s_view;
} // namespace view_task

namespace
{
// Non-null means the page is frozen. The main loop then routes timer expiries to prvFrozenTick and
// composes no ordinary frames.
BITMAP* s_pFrozenBitmap = nullptr;
TIMER_INFO* s_pFrozenTimer = nullptr;

const DB_TEXT_TABLE s_aHiddenVisible[2] = {Hidden, Visible};
const U32 s_aHiddenVisibleValues[2] = {0, 1};
const DB_TEXT_TABLE s_aOffOn[2] = {Off, On};
const U32 s_aOffOnValues[2] = {0, 1};
const DB_TEXT_TABLE s_aLeftRight[2] = {Left, Right};
const DB_TEXT_TABLE s_aUpperLower[2] = {Upper, Lower};
// Parallel to s_aLeftRight and s_aUpperLower: index 0 is left or upper, index 1 right or lower.
// SPLIT_LEFT_WINDOW therefore also means the upper pane of a horizontal split.
const U32 s_aPaneValues[2] = {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW};
const MENU_LIMITS s_aSplitLimits[2] = {{U_NONE, 20.0f, 80.0f, 10.0f}, {U_NONE, 0, 0, 0}};

TICKS prvNow(void)
{
    return (TICKS)L_CLOCK_qwGetTimeInTicks();
}

// Writes the database item and leaves s_windowSpec alone. The task is registered for CVEW, so the
// new view reaches currentLayer as a message through prvNewData, not at the time of this call.
void prvWriteView(S32 view, const char* pcFunction, int line)
{
    log_me("[%d]%s: update CVEW to %d", line, pcFunction, (int)view);
    (void)H_DATABASE_bUpdateValueS32(CVEW, view, P_NORMAL);
}

bool prvIsBackgroundOn(const LAYER_ITEM* p)
{
    return p->where_used == USED_BY_NONE && p->bCurrentDisplayMode;
}

// Returns the first pane of the layer; the others hang from its pSplit. A caller on another thread
// must hold RES_VIEW_LIST for as long as it uses the result.
LAYER_ITEM* prvFindMain(LAYER_ID layer)
{
    for (LAYER_ITEM* p = s_playerHeadPointer; p; p = p->next)
        if (p->layer == layer) return p;
    return nullptr;
}

bool prvSimState(U32 state)
{
    return state == STATE_SIMULATION || state == STATE_POINT_OF_SALE || state == STATE_PLAYBACK;
}

// ---- pane decoration --------------------------------------------------------------------

U32 prvDataBoxOrigin(void)
{
    // Vertical splits divide the width to the right of the data boxes. With the boxes off the
    // origin is 0 and the percentage applies to the full width.
    return s_eDataBoxOption == DATA_BOXES_ON ? T_INFO_u32XOrigin() : 0;
}

void prvLine(BITMAP* b, U32 colorIndex, S32 x0, S32 y0, S32 x1, S32 y1)
{
    POINT a = {x0, y0}, e = {x1, y1};
    G_LINE_vDraw(b, gCOLOR_pcolColorTable[colorIndex], &a, &e);
}

} // namespace

void view_task::prvOutline(BITMAP* b, U32 colorIndex, S32 x, S32 y, S32 w, S32 h)
{
    // The sizes are cast to unsigned below, where -1 would become 4294967295. The nested outlines
    // of T_VIEW_vDrawPaneHighlight can shrink to zero or less in a small pane, and those are
    // dropped here.
    if (w <= 0 || h <= 0) return;
    POINT a = {x, y};
    G_BOX_vDraw(b, gCOLOR_pcolColorTable[colorIndex], &a, (U32)w, (U32)h);
}

namespace
{

// Draws five lines around the split position: the outer two in colour 128, the three between them
// in 131. They fill exactly the gap that T_VIEW_sPaneWindow leaves between the panes.
void prvDrawDivider(BITMAP* b, const LAYER_ITEM* main)
{
    const S32 P = main->s32SplitPercentage;
    if (!main->bHorizontalSplit)
    {
        const U32 x0 = prvDataBoxOrigin();
        // With 800 pixels, origin 0 and 50 percent, d is 400 and the divider takes columns 398 to
        // 402. The panes end at 397 and begin again at 403.
        const S32 d = (S32)(x0 + (U32)P * ((U32)b->pixels_wide - x0) / 100);
        for (S32 x = d - 2; x <= d + 2; ++x)
            prvLine(b, x == d - 2 || x == d + 2 ? 128 : 131, x, b->s32ClipBottom, x, b->s32ClipTop);
    }
    else
    {
        // The percentage belongs to the upper pane and y counts from the bottom, hence 100 - P.
        // With 480 rows and 30 percent, e is 336, leaving rows 339 to 479 above the divider.
        const S32 e = (S32)((U32)b->pixels_high * (U32)(100 - P) / 100);
        const S32 left = (S32)T_INFO_u32XOrigin();
        for (S32 y = e - 2; y <= e + 2; ++y)
            prvLine(b, y == e - 2 || y == e + 2 ? 128 : 131, left, y, b->s32ClipRight, y);
    }
}

void prvDrawActiveArrow(BITMAP* b, const WINDOW_LOCATION& w, const LAYER_ITEM* item)
{
    const LAYER_ID view = s_windowSpec.currentLayer;
    // Distance below the top of the pane, lowered further for views that need more room there.
    // From a top of 479 the arrow sits at 413, at 389 for the three flasher views.
    S32 y = w.s32ClipTop - 66;
    if (view == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY || view == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY ||
        view == CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY)
        y = w.s32ClipTop - 90;
    if (T_NAV_bIsMyInstrumentView(view))
    {
        // Instrument views move it down by 81, from 413 to 332 in the plain case, and by a further
        // 56, to 276, while ICAC is non-zero.
        y -= 81;
        if (T_INFO_bFCIDNonZero(FCID("ICAC"))) y -= 56;
    }
    // The left or upper pane gets the arrow 14 pixels inside its right edge, so the icon's width
    // is subtracted. The other pane gets it 14 pixels inside its left edge.
    POINT at = {0, y};
    if (item->eSplit == SPLIT_LEFT_WINDOW)
        at.x = w.s32ClipRight - 14 - active_pane_icon.nWidth;
    else if (!item->bHorizontalSplit)
        at.x = w.s32ClipLeft + 14;
    else
    {
        const S32 origin = (S32)T_INFO_u32XOrigin();
        // A horizontal split leaves the left clip of its panes at the page's own edge, which may
        // lie under the data boxes. The larger of the two values keeps the arrow clear of them.
        at.x = (w.s32ClipLeft > origin ? w.s32ClipLeft : origin) + 14;
    }
    G_IMAGE32_vPutOld(b, &active_pane_icon, &at);
}

// Runs right after the pane is drawn and relies on s_windowSpec.drawWindow still describing that
// pane. While the express menu is open the inactive pane is shaded and the active one highlighted;
// otherwise the active pane just gets its arrow.
void prvDecoratePane(BITMAP* b, const LAYER_ITEM* item, U32 u32ActiveMenu)
{
    const WINDOW_LOCATION& w = s_windowSpec.drawWindow;
    const bool active = item->eSplit == s_windowSpec.activeWindow;
    const bool express =
        u32ActiveMenu == EXPRESS_MENU && T_MENU_u32GetHotMenuView() != VIRTUAL_DISPLAY_VIEW_LAYER;
    if (express && !active)
    {
        POINT a = {w.s32ClipLeft, w.s32ClipBottom};
        // Clip edges are inclusive, so width and height need the +1: columns 403 to 799 are 397
        // pixels.
        G_BOX_vDrawFilledAlpha(b, gCOLOR_pcolColorTable[131], &a, (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                               (U32)(w.s32ClipTop - w.s32ClipBottom + 1),
                               T_INFO_u8ConvertAlphaVector(0x333333));
        return;
    }
    if (!active) return;
    if (express) T_VIEW_vDrawPaneHighlight(b, &s_windowSpec);
    prvDrawActiveArrow(b, w, item);
}

// Must run before each draw function, because the specification is shared and still holds the
// previous item's window. A full-window item gets the bitmap's clip rectangle unchanged.
void prvSetupWindow(const BITMAP* b, const LAYER_ITEM* item)
{
    s_windowSpec.drawWindowType = item->eSplit;
    s_windowSpec.drawWindow =
        T_VIEW_sPaneWindow(b, item->eSplit, item->s32SplitPercentage, item->bHorizontalSplit);
    s_windowSpec.u32User = item->user;
}

// ---- registration -----------------------------------------------------------------------

void prvExpressItems(LAYER_ID layer, SPLIT_WINDOW_TYPE loc, FOURCHARID fcidSplit, BOOLEAN bHorizontal)
{
    (void)U_MENU_bRegisterExpressMenu(layer, loc);
    // Both tables list the pane of s_aPaneValues[0] first, so the names stay matched to the values
    // in either orientation.
    const DB_TEXT_TABLE* panes = bHorizontal ? s_aUpperLower : s_aLeftRight;
    (void)U_MENU_bRegisterHotSelectorMenu(Active_Pane, nullptr, MENU_SELECT_ACTIVE_SIDE, CVAS, 2, panes,
                                          s_aPaneValues, M_BASIC, layer, loc);
    (void)U_MENU_bRegisterHotSliderMenu(Split_Position, nullptr, MENU_SET_SPLIT_LOCATION, fcidSplit,
                                        s_aSplitLimits, panes[0], panes[1], nullptr, M_BASIC, layer, loc);
}

void prvRemoveExpressItems(LAYER_ID layer, SPLIT_WINDOW_TYPE loc)
{
    (void)U_MENU_bUnregisterHotMenuItem(Split_Position, layer, loc);
    (void)U_MENU_bUnregisterHotMenuItem(Active_Pane, layer, loc);
}

// Files the item; FALSE when it is refused (a pane the chain cannot take).
bool prvInsert(LAYER_ITEM* it)
{
    // The caller holds RES_VIEW_LIST. A new layer is linked in at its sorted place; a layer
    // already present can only gain another pane, which goes to the end of its chain.
    LAYER_ITEM* prev = nullptr;
    LAYER_ITEM* p = s_playerHeadPointer;
    for (; p && p->layer < it->layer; prev = p, p = p->next)
    {
    }
    if (p && p->layer == it->layer)
    {
        // A full-window item cannot share a layer with another item, and panes under different
        // split controls could not move together.
        if (it->eSplit == SPLIT_FULL_WINDOW || it->fcidSplitControl != p->fcidSplitControl) return false;
        LAYER_ITEM* last = nullptr;
        for (LAYER_ITEM* q = p; q; q = q->pSplit)
        {
            // Refuses a second item for the same pane, and any pane for a layer whose existing
            // item takes the full window. Nothing has been changed yet at this point, so the
            // caller can simply free the item.
            if (q->eSplit == it->eSplit || q->eSplit == SPLIT_FULL_WINDOW) return false;
            last = q;
        }
        // The new pane takes over what the first pane holds, including the flag id and the menu
        // text. If the first pane is unregistered later, its successor can then replace it in the
        // main list and still take the menu entry away.
        it->next = p->next;
        it->where_used = p->where_used;
        it->fcidDisplay = p->fcidDisplay;
        it->bDefault = p->bDefault;
        it->bCurrentDisplayMode = p->bCurrentDisplayMode;
        it->s32SplitPercentage = p->s32SplitPercentage;
        it->pString = p->pString;
        it->bHorizontalSplit = p->bHorizontalSplit;
        last->pSplit = it;
        return true;
    }
    it->next = p;
    if (!prev)
        s_playerHeadPointer = it;
    else
        for (LAYER_ITEM* q = prev; q; q = q->pSplit)
            q->next = it;
    if (it->fcidDisplay)
    {
        DB_DATA_TYPE v = {};
        DB_ATTRIBUTES a = {};
        // When the flag exists, its stored value decides whether the item is shown, the task
        // registers for its changes, and the item's text becomes the name of the view and of its
        // menu entry.
        if (H_DATABASE_bFetch(it->fcidDisplay, &v, nullptr, &a))
        {
            it->bCurrentDisplayMode = v.bValue ? TRUE : FALSE;
            (void)H_DATABASE_bRegisterForDataWithConditions(it->fcidDisplay, M_VIEW, TRUE, FALSE, FALSE);
            it->pString = a.ppcText;
            (void)U_MENU_bRegisterMainSelectorMenu(it->pString, Views, (MENU_PRIORITY)it->layer,
                                                   it->fcidDisplay, 2, s_aHiddenVisible,
                                                   s_aHiddenVisibleValues, M_BASIC);
        }
        else
            it->bCurrentDisplayMode = it->bDefault; // no such item: the registration's default
    }
    else
        it->bCurrentDisplayMode = TRUE;
    if (it->fcidSplitControl)
    {
        S32 pct = 0;
        if (H_DATABASE_bFetchS32(it->fcidSplitControl, &pct, nullptr, nullptr))
        {
            (void)H_DATABASE_bRegisterForDataWithConditions(it->fcidSplitControl, M_VIEW, TRUE, FALSE, FALSE);
            it->s32SplitPercentage = pct;
        }
    }
    return true;
}

// Runs on the view thread. The item belongs to the list once prvInsert accepts it and is freed
// here if refused; m->flag carries the outcome.
void prvRegister(MSG_REGISTER_LAYER* m)
{
    auto* it = static_cast<LAYER_ITEM*>(H_MEMORY_pvMalloc(sizeof(LAYER_ITEM)));
    // Clears the links, the name and the split percentage, which prvInsert fills in only on some
    // of its paths.
    memset(it, 0, sizeof *it);
    it->layer = m->layer;
    it->where_used = m->where_used;
    it->pDrawFunction = m->pDrawFunction;
    it->fcidDisplay = m->fcidDisplayFlag;
    it->bDefault = m->bDisplay;
    it->pPlaybackString = m->pPlaybackString;
    it->pSimString = m->pSimString;
    it->pPOSString = m->pPOSString;
    it->user = m->user;
    it->eSplit = m->eLocation;
    it->fcidSplitControl = m->fcidSplitControl;
    it->bHorizontalSplit = m->bHorizontalSplit;
    bool kept;
    {
        L_MUTEX_Guard g(RES_VIEW_LIST);
        kept = prvInsert(it);
    }
    // Also counted for a refused item, which costs no more than one redraw of the retained layers.
    ++s_u32ListChanges;
    // The express items belong to a pane that is shown; a refused pane gets none.
    if (kept && it->eSplit != SPLIT_FULL_WINDOW)
        prvExpressItems(it->layer, it->eSplit, it->fcidSplitControl, it->bHorizontalSplit);
    m->flag = kept ? TRUE : FALSE;
    if (!kept)
    {
        H_MEMORY_vFree(it);
        return;
    }
    // The awaited start view has arrived and is switched on, so it is selected now. The wait is
    // cleared first, so later panes of the same layer do not select it again.
    if (it->layer == s_eAwaitedStartView && prvIsBackgroundOn(it))
    {
        s_eAwaitedStartView = NO_VIEW_PRIORITY;
        T_VIEW_vSetBackgroundLayer(it->layer);
    }
}

// Finds the layer, then the pane at the given location. The first pane and the later ones take
// different paths, because only the first is linked from the main list.
void prvUnregister(MSG_UNREGISTER_LAYER* m)
{
    LAYER_ITEM* removed = nullptr;
    {
        L_MUTEX_Guard g(RES_VIEW_LIST);
        LAYER_ITEM* prev = nullptr;
        LAYER_ITEM* p = s_playerHeadPointer;
        for (; p && p->layer != m->layer; prev = p, p = p->next)
        {
        }
        if (p && p->eSplit == m->eLocation)
        {
            // The next pane moves up into the main list if there is one; otherwise the following
            // layer closes the gap. With panes A and B in one layer, removing A leaves B as its
            // main item.
            LAYER_ITEM* repl = p->pSplit ? p->pSplit : p->next;
            if (!prev)
                s_playerHeadPointer = repl;
            else
                for (LAYER_ITEM* q = prev; q; q = q->pSplit)
                    q->next = repl;
            // The menu entry belongs to the whole layer and goes with its last pane.
            if (!p->pSplit && p->fcidDisplay && p->pString)
                (void)U_MENU_bUnregisterMainMenuItem(p->pString, Views);
            removed = p;
        }
        else if (p)
            for (LAYER_ITEM* q = p; q->pSplit; q = q->pSplit)
                if (q->pSplit->eSplit == m->eLocation)
                {
                    // Later panes are unlinked from the one before them, which needs no change to
                    // the main list.
                    removed = q->pSplit;
                    q->pSplit = removed->pSplit;
                    break;
                }
    }
    m->flag = removed ? TRUE : FALSE;
    if (removed)
    {
        // The item is already out of the list here, so a thread that takes the mutex now cannot
        // reach it, and it can be freed.
        ++s_u32ListChanges;
        if (removed->eSplit != SPLIT_FULL_WINDOW) prvRemoveExpressItems(removed->layer, removed->eSplit);
        H_MEMORY_vFree(removed);
    }
    // T_VIEW_vSetNextBackgroundLayer takes RES_VIEW_LIST itself, so it is called after the guard's
    // scope has closed. It also runs when just one pane of the current view was named.
    if (m->layer == s_windowSpec.currentLayer) T_VIEW_vSetNextBackgroundLayer();
}

// On/off and split position: the first main item bound to the id, with its chain.
void prvLayerItemChanged(FOURCHARID id, DB_DATA_TYPE v)
{
    // A changed flag or position alters what the frame contains, so the retained page must not be
    // reused.
    ++s_u32ListChanges;
    for (LAYER_ITEM* p = s_playerHeadPointer; p; p = p->next)
    {
        if (p->fcidDisplay == id)
        {
            for (LAYER_ITEM* q = p; q; q = q->pSplit)
                q->bCurrentDisplayMode = v.bValue ? TRUE : FALSE;
            return;
        }
        if (p->fcidSplitControl == id)
        {
            for (LAYER_ITEM* q = p; q; q = q->pSplit)
                q->s32SplitPercentage = v.s32Value;
            return;
        }
    }
}

// ---- refresh ----------------------------------------------------------------------------

bool prvCovers(const LAYER_ITEM* p)
{
    // The layer number indexes a fixed array; a number outside it simply cannot cover the page.
    if (p->layer < 0 || p->layer >= LAYER_SLOTS) return false;
    // Acquire pairs with the release store in T_VIEW_vSetLayerCover, so data prepared before the
    // function was set is visible when it is called.
    BOOLEAN (*pfn)(void) = s_apfnCovers[p->layer].load(std::memory_order_acquire);
    return pfn && pfn();
}

bool prvIsRetained(const LAYER_ITEM* p)
{
    return p->layer >= 0 && p->layer < LAYER_SLOTS && s_abRetained[p->layer].load(std::memory_order_relaxed);
}

void prvDrawItem(BITMAP* b, const LAYER_ITEM* p)
{
    prvSetupWindow(b, p);
    if (p->pDrawFunction) p->pDrawFunction(b, &s_windowSpec);
}

} // namespace

// Composes one frame on the view thread and either displays or discards it. From bottom to top it
// consists of the background view, its panes or a notice, then the overlays in list order. A
// covering overlay or the retained copy lets it skip the lower part.
void view_task::prvRefresh(void)
{
    ++s_s32RefreshesSinceLastRequest;
    // The page taken here is given back exactly once, at the end: through H_DISPLAY_vDisplayBitmap
    // when complete, or H_DISPLAY_vFreeDisplayBuffer when cancelled.
    U32* page = H_DISPLAY_pu32GetDisplayBuffer();
    if (!page) return; // a later request refreshes
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmapHeader();
    b->pBuffer = page;
    // Clears requests left from before this frame. A cancel still set here would throw away each
    // new frame as well.
    s_bViewChanged = FALSE;
    s_bViewUpdateCancelled = FALSE;

    // One copy serves the whole frame, so the choice of items and the key of the retained page
    // refer to the same view.
    const LAYER_ID view = s_windowSpec.currentLayer;
    auto findView = [view]() -> LAYER_ITEM*
    {
        LAYER_ITEM* p = view == NO_VIEW_PRIORITY ? nullptr : prvFindMain(view);
        return p && p->bCurrentDisplayMode ? p : nullptr;
    };
    LAYER_ITEM* bg = findView();
    if (!bg)
    {
        // This merely writes CVEW. The switch arrives through the mailbox later, so the current
        // frame is still composed for the old view.
        T_VIEW_vSetNextBackgroundLayer();
        // The stand-in itself may fall back further while little is registered yet.
        if (s_eAwaitedStartView != NO_VIEW_PRIORITY &&
            (view == s_eAwaitedStartView || view == s_eStandInView))
            s_eStandInView = U_VIEW_eCurrentView();
        bg = findView();
    }
    else if (view == s_eAwaitedStartView)
        s_eAwaitedStartView = NO_VIEW_PRIORITY; // shown as it is
    // Panes are drawn by their own loop and decorated; they are not part of the retained layers.
    const bool split = bg && bg->eSplit != SPLIT_FULL_WINDOW;

    // The frame's full-window items in drawing order, after the split panes or the notice.
    auto next = [view](const LAYER_ITEM* p) -> const LAYER_ITEM*
    {
        // The disclaimer is shown alone, without any overlay.
        if (view == STARTUP_CHART_DISCLAIMER) return nullptr;
        // Passing null starts at the head of the list, used when no view is shown. Otherwise the
        // walk begins after the given item, so overlays numbered below the background view are not
        // drawn.
        for (p = p ? p->next : s_playerHeadPointer; p; p = p->next)
            if (p->where_used == view || p->where_used == USED_BY_ALL) return p;
        return nullptr;
    };
    // An overlay that covers the whole page hides everything below it: the frame starts there.
    const LAYER_ITEM* cover = nullptr;
    // The last match wins: with covering overlays 40 and 60, the frame starts at 60, since 60
    // hides 40 too.
    for (const LAYER_ITEM* p = next(bg); p; p = next(p))
        if (prvCovers(p)) cover = p;
    // Stays null when there is neither a view nor an overlay. The tests below then count no
    // retained layers, so start->layer is not read.
    const LAYER_ITEM* const start = cover ? cover : bg && !split ? bg : next(bg);

    // Each change count is read before its layer draws: a change during the draw redraws next time.
    static U32 s_au32Changes[LAYER_SLOTS];
    U32 nRetained = 0;
    // Counts the unbroken run of retained layers from the start. If the first two are retained,
    // the third is not and the fourth is, the result is 2: the fourth lies above changing pixels
    // and is drawn each time.
    if (cover || (bg && !split))
        for (const LAYER_ITEM* p = start; p && prvIsRetained(p); p = next(p))
            s_au32Changes[nRetained++] = s_au32LayerChanges[p->layer].load(std::memory_order_acquire);
    if (nRetained && !s_retained.pPixels)
        s_retained.pPixels = static_cast<U32*>(H_MEMORY_pvMalloc(PAGE_BYTES));
    // Every part of the key must match. The counts compare position by position, which is valid
    // because an equal list counter, view and start mean the same layers in the same order.
    const bool reuse = nRetained && s_retained.bValid && s_retained.u32ListChanges == s_u32ListChanges &&
                       s_retained.view == view && s_retained.start == start->layer &&
                       s_retained.nLayers == nRetained &&
                       memcmp(s_retained.au32Changes, s_au32Changes, nRetained * sizeof(U32)) == 0;

    const LAYER_ITEM* first = start;
    U32 drawn = 0; // items of the frame composed so far
    if (reuse)
    {
        DD_UTIL_Memcpy(page, s_retained.pPixels, (int)PAGE_BYTES);
        // Moves past the layers already in the copy. With two retained layers, first ends on the
        // third item and drawn on 2.
        for (; drawn < nRetained; ++drawn)
            first = next(first);
    }
    else if (split && !cover)
    {
        U32 u32ActiveMenu = 0;
        (void)H_DATABASE_bFetchU32(CMNU, &u32ActiveMenu, nullptr, nullptr);
        // The cancel flag is checked between panes, so a view change does not have to wait for a
        // slow second pane.
        for (LAYER_ITEM* pane = bg; pane && !s_bViewUpdateCancelled; pane = pane->pSplit)
        {
            prvDrawItem(b, pane);
            prvDecoratePane(b, pane, u32ActiveMenu);
        }
        if (!s_bViewUpdateCancelled) prvDrawDivider(b, bg);
    }
    else if (!bg && !cover)
    {
        POINT origin = {0, 0};
        // With neither view nor covering overlay nothing else paints the background, and the
        // buffer's previous contents would show through.
        G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[34], &origin, (U32)b->pixels_wide, (U32)b->pixels_high);
        const FONT_DEF* f = U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                                           : myriad_pro_bold_size17_font_def_ptr;
        U_DIALOG_vDrawDialog(b, No_GPS_Receiver_Connected[nCurrentLanguage()], f, nullptr, nullptr,
                             JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
    }
    for (const LAYER_ITEM* p = first; p && !s_bViewUpdateCancelled; p = next(p))
    {
        prvDrawItem(b, p);
        // A draw cut short by a cancel is not kept.
        if (++drawn == nRetained && s_retained.pPixels && !s_bViewUpdateCancelled)
        {
            DD_UTIL_Memcpy(s_retained.pPixels, page, (int)PAGE_BYTES);
            s_retained.bValid = true;
            s_retained.u32ListChanges = s_u32ListChanges;
            s_retained.view = view;
            s_retained.start = start->layer;
            s_retained.nLayers = nRetained;
            memcpy(s_retained.au32Changes, s_au32Changes, nRetained * sizeof(U32));
        }
    }
    // A cancelled page may be half drawn and is not put on the screen.
    if (s_bViewUpdateCancelled)
        H_DISPLAY_vFreeDisplayBuffer(page);
    else
        H_DISPLAY_vDisplayBitmap(b);
    G_BUFFERS_vFreeFullScreenBitmapHeader(b);
}

namespace
{

void prvRaisePriority(void)
{
    if (s_priorityHigh != PRIORITY_UNKNOWN) (void)L_TASK_SetPriority(VIEWTASK, s_priorityHigh);
}

// Cancels what is drawn now and asks for an expedited refresh (a view change).
void prvExpedite(void)
{
    // What happens depends on the stage. When idle, the current frame is cancelled and an
    // expedited one requested. During an expedited frame, another is requested to follow it. When
    // a request is already pending there is nothing to add.
    int state = s_eExpeditedViewUpdateState.load();
    if (state == EVU_DONE)
    {
        s_bViewUpdateCancelled = TRUE;
        // Set before the semaphore is signalled, so the task finds the request when it wakes.
        s_eExpeditedViewUpdateState = EVU_REQUESTED;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        prvRaisePriority();
    }
    else if (state == EVU_IN_PROGRESS)
    {
        s_eExpeditedViewUpdateState = EVU_REQUESTED;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

// Serves an update request in one of three ways: an expedited request at once, a request that
// comes too early by starting the timer, and any other directly.
void prvThrottle(void)
{
    if (s_eExpeditedViewUpdateState == EVU_REQUESTED)
    {
        s_eExpeditedViewUpdateState = EVU_IN_PROGRESS;
        LastUpdateTime = prvNow();
        (void)L_TIMER_Stop(s_pRefreshTimer);
        s_bRefreshTimerRunning = false;
        // Set just for the duration of this frame, so that draw functions can recognise an
        // expedited one.
        s_windowSpec.bExpedited = TRUE;
        prvRefresh();
        s_windowSpec.bExpedited = FALSE;
        int expected = EVU_IN_PROGRESS;
        // Succeeds only if no new request arrived during prvRefresh. Otherwise the state is
        // REQUESTED again, the raised priority is kept, and the pending semaphore brings the task
        // back here.
        if (s_eExpeditedViewUpdateState.compare_exchange_strong(expected, EVU_DONE) &&
            s_priorityNormal != PRIORITY_UNKNOWN)
            (void)L_TASK_SetPriority(VIEWTASK, s_priorityNormal);
        return;
    }
    if (s_bRefreshTimerRunning) return; // the timer refreshes
    // With the last refresh at tick 1000 and a request at 1040, e is 40 and the timer runs for the
    // remaining 60. Requests in between are absorbed by the running timer.
    const TICKS e = prvNow() - LastUpdateTime;
    if (e < REFRESH_PERIOD_MS)
    {
        (void)L_TIMER_Start(s_pRefreshTimer, REFRESH_PERIOD_MS - e, 0, SEMA_TIMER_VIEW_UPDATE);
        s_bRefreshTimerRunning = true;
        return;
    }
    // Taken before drawing, so the period runs from start to start and does not grow by the
    // drawing time.
    LastUpdateTime = prvNow();
    prvRefresh();
}

// ---- screen capture ---------------------------------------------------------------------

void prvCapture(void)
{
    // Without a card task nothing would ever give the frozen page back.
    const MBOX mmc = U_TASKMBOX_mboxFetch(TMMC);
    // Refused while recording, while an earlier capture holds the permission or the frozen page,
    // and without a mailbox to send the page to. The user hears the bad key click.
    if (s_view.s_eSRViewState == SR_VIEW_RECORDING || !s_view.s_bOkToCapture || s_pFrozenBitmap || mmc == 0)
    {
        log_me("[%d]%s: capture refused%s", __LINE__, __func__, mmc == 0 ? ": no card task" : "");
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    U32* page = H_DISPLAY_pu32GetDisplayBuffer();
    if (!page)
    {
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    // From this assignment on the main loop treats the page as frozen.
    s_pFrozenBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
    s_pFrozenBitmap->pBuffer = page;
    H_DISPLAY_vScreenDump(page, PAGE_BYTES);
    (void)L_TIMER_Stop(s_pRefreshTimer);
    s_bRefreshTimerRunning = false;
    if (!s_pFrozenTimer) s_pFrozenTimer = L_TIMER_Allocate();
    (void)L_TIMER_Start(s_pFrozenTimer, FROZEN_TICK_MS, FROZEN_TICK_MS, SEMA_TIMER_VIEW_UPDATE);
    // Blocks a further capture while this one is being handled.
    s_view.s_bOkToCapture = FALSE;
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_GET_SCREEN_DUMP>(TMMC, CMD_ID_SCREEN_DUMP, &box);
    if (m) m->pBitmap = s_pFrozenBitmap;
    log_me("[%d]%s: screen frozen for capture", __LINE__, __func__);
    if (!U_TASKMBOX_bPost(m, box))
        s_view.s_bOkToCapture = TRUE; // nobody took it: the release below never comes
}

// The frozen picture with the notices that must still show over it.
void prvFrozenTick(void)
{
    // The frozen bitmap stays untouched. Each tick copies it to a fresh page and draws the notices
    // there, so they do not get into the picture being written.
    U32* page = H_DISPLAY_pu32GetDisplayBuffer();
    if (!page) return;
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmapHeader();
    b->pBuffer = page;
    G_BMP_vCopyRegion(s_pFrozenBitmap, b, 0, 0, G_SCREEN_WIDTH);
    // Drawn in this order, so a later notice lies over an earlier one where they overlap.
    for (LAYER_ID id : {MMC_MESSAGE_LAYER, ALARM_LAYER, MMC_ZURIDEREV_MESSAGE})
    {
        LAYER_ITEM* p = prvFindMain(id);
        if (!p || !p->pDrawFunction) continue;
        prvSetupWindow(b, p);
        p->pDrawFunction(b, &s_windowSpec);
    }
    H_DISPLAY_vDisplayBitmap(b);
    G_BUFFERS_vFreeFullScreenBitmapHeader(b);
}

void prvReleaseFrozen(void)
{
    // A release with no frozen page is ignored.
    if (!s_pFrozenBitmap) return;
    (void)L_TIMER_Stop(s_pFrozenTimer);
    // The pixel buffer goes first, because its address is held in the header freed next.
    H_DISPLAY_vFreeDisplayBuffer(s_pFrozenBitmap->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_pFrozenBitmap);
    // Ordinary refreshes are possible again. Update requests that came in during the freeze were
    // consumed without drawing, so a new one is signalled below.
    s_pFrozenBitmap = nullptr;
    log_me("[%d]%s: capture page released", __LINE__, __func__);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- simulation notice ------------------------------------------------------------------

void T_VIEW_vDrawSimMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    // The notice is left out while CDSM is set, although its timer and layer continue.
    BOOLEAN bDemo = FALSE;
    if (H_DATABASE_bFetchBoolean(CDSM, &bDemo, nullptr, nullptr) && bDemo) return;
    if (!s_bDisplaySimMessage) return;
    // The wording belongs to the background view, not to the notice layer, so each view can supply
    // its own.
    const LAYER_ITEM* p = prvFindMain(psWindowSpec->currentLayer);
    if (!p || !p->bCurrentDisplayMode) return;
    DB_TEXT_TABLE text = s_state == STATE_SIMULATION      ? p->pSimString
                         : s_state == STATE_POINT_OF_SALE ? p->pPOSString
                                                          : nullptr;
    if (text) U_DIALOG_vDrawDialogGenericNotification(pBitmap, text[nCurrentLanguage()]);
}

// The timer is allocated once and reused by later starts. The notice begins in its visible phase.
void prvStartSimNotice(void)
{
    if (!s_pSimTimer) s_pSimTimer = L_TIMER_Allocate();
    (void)L_TIMER_Start(s_pSimTimer, SIM_NOTICE_SHOWN_MS, 0, SEMA_TIMER_SIM_MSG);
    s_bSimNoticeOn = true;
    (void)U_VIEW_bRegisterLayer(T_VIEW_vDrawSimMessage, SIMULATION_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
    s_bDisplaySimMessage = TRUE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvStopSimNotice(void)
{
    (void)L_TIMER_Stop(s_pSimTimer);
    s_bSimNoticeOn = false;
    (void)U_VIEW_bUnRegisterLayer(SIMULATION_MESSAGE_LAYER);
    s_bDisplaySimMessage = FALSE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvSimTick(void)
{
    // One timer a phase rather than a tick a second counted: the view task sleeps between.
    if (!s_bSimNoticeOn) return; // an expiry taken after the stop
    // Each expiry flips the phase and starts a one-shot timer for the new one: 3000 shown, 8000
    // hidden, a cycle of 11 s.
    s_bDisplaySimMessage = !s_bDisplaySimMessage;
    (void)L_TIMER_Start(s_pSimTimer, s_bDisplaySimMessage ? SIM_NOTICE_SHOWN_MS : SIM_NOTICE_HIDDEN_MS, 0,
                        SEMA_TIMER_SIM_MSG);
    BOOLEAN bDemo = FALSE;
    // While CDSM hides the notice the picture does not change with the phase, so no refresh is
    // requested. The timer keeps its rhythm meanwhile.
    const bool bDrawn = !(H_DATABASE_bFetchBoolean(CDSM, &bDemo, nullptr, nullptr) && bDemo);
    if (bDrawn) (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvStateChanged(U32 newState)
{
    const bool was = prvSimState(s_state), is = prvSimState(newState);
    s_state = newState;
    // Reacts only to entering or leaving the group of simulated states. Going from simulation to
    // playback, for instance, leaves the running notice alone. The state is stored before this
    // return so that prvSimEnableChanged can rely on it.
    if (!s_bSimPlaybackMsgEnabled || was == is) return;
    if (is)
        prvStartSimNotice();
    else
        prvStopSimNotice();
}

void prvSimEnableChanged(BOOLEAN bEnabled)
{
    // Both sides are reduced to true or false first, so two different non-zero values do not count
    // as a change.
    const bool changed = (bEnabled != FALSE) != (s_bSimPlaybackMsgEnabled != FALSE);
    s_bSimPlaybackMsgEnabled = bEnabled ? TRUE : FALSE;
    if (!changed || !prvSimState(s_state)) return;
    if (bEnabled)
        prvStartSimNotice();
    else
        prvStopSimNotice();
}

// One-time setup at the first CMD_ID_RUN_SYSTEM: the setting for the notice with its menu entry,
// the system state, and the task's two priorities.
void prvRunSystemFirst(void)
{
    BOOLEAN bSmsu = FALSE;
    if (H_DATABASE_bFetchBoolean(SMSU, &bSmsu, nullptr, nullptr) && bSmsu)
    {
        BOOLEAN bMsg = TRUE;
        // A missing setting is created as enabled, so that the menu entry registered below has an
        // item to work on.
        if (!H_DATABASE_bFetchBoolean(SMSG, &bMsg, nullptr, nullptr))
        {
            bMsg = TRUE;
            (void)H_DATABASE_bUpdateEverythingBoolean(SMSG, TRUE, P_NORMAL, D_UNKNOWN,
                                                      Simulation_Playback_Messages, DB_NEVER_EXPIRES);
        }
        s_bSimPlaybackMsgEnabled = bMsg ? TRUE : FALSE;
        (void)U_MENU_bRegisterMainSelectorMenu(Simulation_Playback_Messages, Setup, MENU_SIM_MSG_MODE, SMSG,
                                               2, s_aOffOn, s_aOffOnValues, M_BASIC);
        (void)H_DATABASE_bRegisterForDataWithConditions(SMSG, M_VIEW, TRUE, FALSE, FALSE);
    }
    else
        s_bSimPlaybackMsgEnabled = TRUE;
    (void)H_DATABASE_bRegisterForDataWithConditions(CCST, M_VIEW, TRUE, FALSE, FALSE);
    U32 state = STATE_STARTUP;
    if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr))
    {
        s_state = state;
        // If the system is already simulating, the notice starts here, because prvStateChanged
        // acts only on a later crossing.
        if (s_bSimPlaybackMsgEnabled && prvSimState(state)) prvStartSimNotice();
    }
    s_priorityNormal = L_TASK_GetPriority(VIEWTASK);
    // A higher priority is a smaller number here: a normal 60 gives 30. The normal value must be
    // at least 30, or the result wraps in the U16.
    s_priorityHigh = (U16)(s_priorityNormal - 30);
}

void prvResetDefaults(void)
{
    U32 state = 0;
    // During the inline test the view flags are left as they are.
    if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) && state == STATE_INLINE_TEST) return;
    for (LAYER_ITEM* p = s_playerHeadPointer; p; p = p->next)
        if (p->where_used == USED_BY_NONE && p->fcidDisplay)
            (void)H_DATABASE_bUpdateValueBoolean(p->fcidDisplay, p->bDefault, P_NORMAL);
}

// Dispatches database changes by id. An id not named here is taken for the display flag or split
// control of a registered item, since prvInsert registers the task for those as well.
void prvNewData(const MESSAGE_NEW_DATA* m)
{
    const FOURCHARID id = m->FourCharId;
    if (id == CVEW)
    {
        s_windowSpec.currentLayer = (LAYER_ID)m->dbValue.s32Value;
        // A view chosen by anyone ends the wait; only the stand-in keeps it.
        if (s_windowSpec.currentLayer != s_eAwaitedStartView && s_windowSpec.currentLayer != s_eStandInView)
            s_eAwaitedStartView = NO_VIEW_PRIORITY;
        // Called after currentLayer is set, so the expedited frame is composed for the new view.
        prvExpedite();
        prvReviewViewChanged(s_windowSpec.currentLayer);
    }
    else if (id == CVAS)
    {
        s_windowSpec.activeWindow = (SPLIT_WINDOW_TYPE)m->dbValue.s32Value;
        // Draw functions receive activeWindow in the specification, so pixels retained under the
        // old value are dropped.
        ++s_u32ListChanges;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    else if (id == SDBO)
    {
        s_eDataBoxOption = m->dbValue.u32Value;
        // The option decides where a vertical split begins, so windows computed before no longer
        // hold.
        ++s_u32ListChanges;
    }
    else if (id == CCST)
        prvStateChanged(m->dbValue.u32Value);
    else if (id == SMSG)
        prvSimEnableChanged(m->dbValue.bValue);
    else if (id == CSD0 || id == CSD1)
        s_view.s_bInitialThumbNailSearch = TRUE; // the review reads the card's list again
    else
        prvLayerItemChanged(id, m->dbValue);
}

void prvMessages(void)
{
    // Empties the mailbox before returning to the wait, so several changes can be taken in before
    // the next frame is composed.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            // Cmd tells which message structure the generic pointer really addresses.
            prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_RESET_POS:
            prvResetDefaults();
            prvReviewReset();
            break;
        case CMD_ID_KEY_CHANGE:
            prvReviewCursor(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_REGISTER_LAYER:
            prvRegister(reinterpret_cast<MSG_REGISTER_LAYER*>(m));
            break;
        case CMD_ID_UNREGISTER_LAYER:
            prvUnregister(reinterpret_cast<MSG_UNREGISTER_LAYER*>(m));
            break;
        case CMD_ID_RUN_SYSTEM:
            // The setup must not run twice, as it would register its menu entry again. The review
            // is told about each message.
            if (!s_bRunSystemSeen) prvRunSystemFirst();
            s_bRunSystemSeen = true;
            prvReviewRunSystem();
            break;
        case CMD_ID_SET_VIEW:
            T_VIEW_vSetBackgroundLayer((LAYER_ID) reinterpret_cast<MSG_LAYER_FROM_HOT*>(m)->layer);
            break;
        default:
            break;
        }
        // Done for every message, whether handled or not, so a handler must not keep the pointer.
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

// ---- the task ---------------------------------------------------------------------------

void T_VIEW_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    (void)H_DATABASE_bUpdateEverythingS32(CVEW, NO_VIEW_PRIORITY, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(CVAS, SPLIT_RIGHT_WINDOW, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    // prvThrottle uses this timer without a check, so it has to exist before the loop starts.
    s_pRefreshTimer = L_TIMER_Allocate();
    for (FOURCHARID id : {SDBO, CSD0, CSD1, CVEW, CVAS})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_VIEW, TRUE, FALSE, FALSE);
    U32 option = 0;
    if (H_DATABASE_bFetchU32(SDBO, &option, nullptr, nullptr)) s_eDataBoxOption = option;
    U_TASKMBOX_vPublish(FCID("TVUE"), M_VIEW, "Somebody else registered the View Task Maibox");

    // The zero ends the list.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_VIEW,
                                       SEMA_TIMER_SIM_MSG,
                                       SEMA_TIMER_VIEW_UPDATE,
                                       SEMA_VIEW_UPDATE,
                                       SEMA_KEYBOARD_LONG_MARK,
                                       SEMA_VIEW_RELEASE_BITMAP,
                                       0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_MBOX_VIEW)
            prvMessages();
        else if (fired == SEMA_TIMER_SIM_MSG)
            prvSimTick();
        else if (fired == SEMA_TIMER_VIEW_UPDATE && s_pFrozenBitmap)
            prvFrozenTick();
        else if (fired == SEMA_TIMER_VIEW_UPDATE)
        {
            s_bRefreshTimerRunning = false;
            (void)L_SEMA_SetPending(SEMA_VIEW_UPDATE);
            LastUpdateTime = prvNow();
            prvRefresh();
        }
        else if (fired == SEMA_VIEW_UPDATE)
        {
            // Done even while the page is frozen; only the refresh has to wait.
            prvGiveBackFileImageIfAsked();
            if (!s_pFrozenBitmap) prvThrottle(); // the frozen picture stays until released
        }
        else if (fired == SEMA_KEYBOARD_LONG_MARK)
            prvCapture();
        else if (fired == SEMA_VIEW_RELEASE_BITMAP)
            prvReleaseFrozen();
    }
}

// ---- calls from other threads -----------------------------------------------------------

BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID layer)
{
    L_MUTEX_Guard g(RES_VIEW_LIST);
    return prvFindMain(layer) ? TRUE : FALSE;
}

// Matches the name in the current language, converted to upper case, so the caller must pass upper
// case. On a match the view's display flag is switched on; the view itself is not selected.
// Without a match, or with a null name, the result is UNKNOWN_VIEW.
LAYER_ID T_VIEW_GetSelectableView(const char* selectableView)
{
    // True for the first call alone. That call goes through the whole list to log each name, while
    // later ones stop at the match.
    const bool bLogNames = !s_bNamesLogged.exchange(true);
    const int lang = nCurrentLanguage();
    LAYER_ID found = UNKNOWN_VIEW;
    FOURCHARID fcid = 0;
    {
        L_MUTEX_Guard g(RES_VIEW_LIST);
        for (LAYER_ITEM* p = s_playerHeadPointer; p; p = p->next)
        {
            if (!p->fcidDisplay) continue;
            const char* name = p->pString ? p->pString[lang] : nullptr;
            if (!name)
            {
                log_me("[%d]%s: view %d has no name", __LINE__, __func__, (int)p->layer);
                continue;
            }
            // The name must fit the buffer with its terminator; a longer one cannot be looked up.
            char upper[VIEW_NAME_BUFFER];
            const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
            // The wide length is halved to get a character count. The narrow search stops at 44,
            // so a longer name gives exactly 44 and is skipped below.
            const size_t len = wide ? U_WSTRING_u32w_strlen(name, TRUE) / 2 : strnlen(name, VIEW_NAME_BUFFER);
            if (len >= VIEW_NAME_BUFFER)
            {
                log_me("[%d]%s: view %d name too long, skipped", __LINE__, __func__, (int)p->layer);
                continue;
            }
            if (wide)
                U_WSTRING_vUnicode2Ascii(upper, name, sizeof upper, TRUE);
            else
                memcpy(upper, name, len + 1);
            for (char* c = upper; *c; ++c)
                *c = (char)toupper((unsigned char)*c);
            if (bLogNames) log_me("[%d]%s: view %d \"%s\"", __LINE__, __func__, (int)p->layer, upper);
            // Keeps the first match, even when the logging pass carries on through the list.
            if (found == UNKNOWN_VIEW && selectableView && strcmp(upper, selectableView) == 0)
            {
                found = p->layer;
                fcid = p->fcidDisplay;
                if (!bLogNames) break;
            }
        }
    }
    // Done after the mutex is released, using the id saved during the search.
    if (fcid) (void)H_DATABASE_bUpdateValueBoolean(fcid, TRUE, P_NORMAL);
    return found;
}

// Sets two flags: the cancel that ends the current frame, and the one that tells a draw function
// the view itself changed. An expedited request sets only the cancel.
void T_VIEW_vMarkViewChanged(void)
{
    s_bViewChanged = TRUE;
    s_bViewUpdateCancelled = TRUE;
}

// Selects the view and makes the frame now being drawn obsolete. The new view is drawn when the
// CVEW change arrives.
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer)
{
    prvWriteView(layer, "T_VIEWKEY_vSetBackgroundLayer", __LINE__);
    T_VIEW_vMarkViewChanged();
}

// Steps to the next background view that is switched on and wraps to the first. With views 10, 20
// and 30 and 20 off, 10 leads to 30 and 30 back to 10. If none is on, NO_VIEW_PRIORITY is written.
// It does not mark the view changed, so prvRefresh can call it without cancelling its own frame.
void T_VIEW_vSetNextBackgroundLayer(void)
{
    U32 state = 0;
    (void)H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr);
    const LAYER_ID current = U_VIEW_eCurrentView();
    LAYER_ID next = NO_VIEW_PRIORITY;
    {
        L_MUTEX_Guard g(RES_VIEW_LIST);
        LAYER_ITEM* p = prvFindMain(current);
        // A current view that is missing or hidden gives no position to continue from, and the
        // search starts at the head.
        if (p && p->bCurrentDisplayMode)
            for (LAYER_ITEM* q = p->next; q; q = q->next)
                if (prvIsBackgroundOn(q))
                {
                    next = q->layer;
                    break;
                }
        if (next == NO_VIEW_PRIORITY)
            for (LAYER_ITEM* q = s_playerHeadPointer; q; q = q->next)
                if (prvIsBackgroundOn(q))
                {
                    next = q->layer;
                    break;
                }
    }
    log_me("[%d]%s: call T_VIEWKEY_vSetBackgroundLayer(%d)", __LINE__, __func__, (int)next);
    prvWriteView(next, __func__, __LINE__);
}

// Records the wait without selecting anything. prvRegister selects the view when it is registered
// and switched on.
void T_VIEW_vAwaitStartView(LAYER_ID view)
{
    s_eAwaitedStartView = view;
}

LAYER_ID T_VIEW_eAwaitedStartView(void)
{
    return (LAYER_ID)s_eAwaitedStartView.load();
}

// Finds the nearest shown background view before the given one in a single pass, or the last one
// when there is none. With 10, 20 and 30, 20 gives 10 and 10 gives 30.
LAYER_ID T_VIEW_ePreviousBackgroundLayer(LAYER_ID eCurrent)
{
    L_MUTEX_Guard g(RES_VIEW_LIST);
    LAYER_ID before = NO_VIEW_PRIORITY, last = NO_VIEW_PRIORITY;
    bool reached = false;
    for (LAYER_ITEM* p = s_playerHeadPointer; p; p = p->next)
    {
        // Set before the item is considered, so the current view cannot be its own predecessor.
        if (p->layer == eCurrent) reached = true;
        if (!prvIsBackgroundOn(p)) continue;
        if (!reached) before = p->layer;
        last = p->layer;
    }
    return before != NO_VIEW_PRIORITY ? before : last;
}

// Numbers outside the array are ignored. Changing the flag alters the length of the retained run,
// which prvRefresh works out afresh for each frame.
void T_VIEW_vSetLayerRetained(LAYER_ID layer, BOOLEAN bRetained)
{
    if (layer < 0 || layer >= LAYER_SLOTS) return;
    s_abRetained[layer].store(bRetained != FALSE, std::memory_order_relaxed);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The function is called on the view thread while a frame is prepared, possibly for every frame
// the layer belongs to. Null withdraws it.
void T_VIEW_vSetLayerCover(LAYER_ID layer, BOOLEAN (*pfnCovers)(void))
{
    if (layer < 0 || layer >= LAYER_SLOTS) return;
    s_apfnCovers[layer].store(pfnCovers, std::memory_order_release);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Call this after changing the layer's data: the release increment pairs with the acquire read in
// prvRefresh, so a frame that sees the new count also sees the data. Several calls before one
// frame lead to a single redraw.
void T_VIEW_vLayerChanged(LAYER_ID layer)
{
    if (layer < 0 || layer >= LAYER_SLOTS) return;
    s_au32LayerChanges[layer].fetch_add(1, std::memory_order_release);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_VIEW_vRequestExpeditedViewUpdate(void)
{
    prvExpedite();
}

// A long draw function can poll this and stop early, since the frame will be discarded anyway.
BOOLEAN T_VIEW_bViewUpdateCancelled(void)
{
    return s_bViewUpdateCancelled;
}

BOOLEAN T_VIEW_bViewChangedWhileRendering(void)
{
    return s_bViewChanged;
}

// Reads and clears in one step, so no refresh is lost between two calls. Frames that were
// cancelled or found no buffer count too.
S32 T_VIEW_s32RefreshesSinceLastRequest(void)
{
    return s_s32RefreshesSinceLastRequest.exchange(0);
}

// ---- split panes ------------------------------------------------------------------------

WINDOW_LOCATION T_VIEW_sPaneWindow(const BITMAP* b, SPLIT_WINDOW_TYPE eLocation, S32 s32Percent,
                                   BOOLEAN bHorizontalSplit)
{
    WINDOW_LOCATION w = {b->s32ClipLeft, b->s32ClipTop, b->s32ClipRight, b->s32ClipBottom};
    // Unsigned from here on, so the percentage must lie between 0 and 100; above that, 100 - P
    // would wrap.
    const U32 P = (U32)s32Percent;
    // Any other location gets the bitmap's whole clip rectangle.
    if (eLocation != SPLIT_LEFT_WINDOW && eLocation != SPLIT_RIGHT_WINDOW) return w;
    if (!bHorizontalSplit)
    {
        const U32 x0 = prvDataBoxOrigin();
        // With 800 pixels, data boxes up to 200 and 50 percent, d is 500: the left pane ends at
        // 497, the right one starts at 503. The left pane's own left edge stays at the page's
        // clip.
        const S32 d = (S32)(x0 + P * ((U32)b->pixels_wide - x0) / 100);
        if (eLocation == SPLIT_LEFT_WINDOW)
            w.s32ClipRight = d - 3;
        else
            w.s32ClipLeft = d + 3;
    }
    else
    {
        // With 480 rows and 30 percent, e is 336: the upper pane starts at row 339 and the lower
        // one ends at row 333.
        const S32 e = (S32)((U32)b->pixels_high * (100 - P) / 100);
        if (eLocation == SPLIT_LEFT_WINDOW)
            w.s32ClipBottom = e + 3;
        else
            w.s32ClipTop = e - 3;
    }
    return w;
}

// Counts columns from 0 up to the left pane's last one. Half of 800 gives 398, for columns 0 to
// 397. With the data boxes on, their columns are included: an origin of 200 gives 498.
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32ViewWidth, S32 s32PositionPercent)
{
    if (s_eDataBoxOption == DATA_BOXES_ON)
    {
        const S32 x0 = (S32)T_INFO_u32XOrigin();
        return x0 + s32PositionPercent * (s32ViewWidth - x0) / 100 - 2;
    }
    return s32ViewWidth * s32PositionPercent / 100 - 2;
}

// Counts from the first column after the divider to the page's edge: half of 800 gives 397, for
// columns 403 to 799. With an origin of 200 it is 297, for 503 to 799.
S32 T_VIEW_s32SplitViewRightWidth(S32 s32ViewWidth, S32 s32PositionPercent)
{
    if (s_eDataBoxOption == DATA_BOXES_ON)
    {
        const S32 x0 = (S32)T_INFO_u32XOrigin();
        return s32ViewWidth - x0 - s32PositionPercent * (s32ViewWidth - x0) / 100 - 3;
    }
    return s32ViewWidth - s32ViewWidth * s32PositionPercent / 100 - 3;
}

S32 T_VIEW_s32SplitViewClipLeft(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit)
{
    // Unlike T_VIEW_sPaneWindow, which keeps the page's clip for a left pane, this returns the
    // data box origin for everything but the right pane.
    if (eSplit != SPLIT_RIGHT_WINDOW) return (S32)T_INFO_u32XOrigin();
    if (s_eDataBoxOption == DATA_BOXES_ON)
    {
        const S32 x0 = (S32)T_INFO_u32XOrigin();
        return x0 + s32PositionPercent * (s32ViewWidth - x0) / 100 + 3;
    }
    return s32ViewWidth * s32PositionPercent / 100 + 3;
}

S32 T_VIEW_s32SplitViewClipRight(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit)
{
    // Everything but the left pane reaches the last column, 799 for a width of 800. The left pane
    // ends three columns before the split position.
    if (eSplit != SPLIT_LEFT_WINDOW) return s32ViewWidth - 1;
    if (s_eDataBoxOption == DATA_BOXES_ON)
    {
        const S32 x0 = (S32)T_INFO_u32XOrigin();
        return x0 + s32PositionPercent * (s32ViewWidth - x0) / 100 - 3;
    }
    return s32ViewWidth * s32PositionPercent / 100 - 3;
}

void T_VIEW_vDrawArrow(BITMAP* pBitmap, SPLIT_WINDOW_TYPE eDirection, const POINT* pAnchor)
{
    // Works on a copy, so the caller's anchor is not moved. For the full and left windows the icon
    // ends at the anchor, for the right window it starts there; other values draw nothing.
    POINT at = *pAnchor;
    if (eDirection == SPLIT_FULL_WINDOW || eDirection == SPLIT_LEFT_WINDOW)
        at.x -= active_pane_icon.nWidth;
    else if (eDirection != SPLIT_RIGHT_WINDOW)
        return;
    G_IMAGE32_vPutOld(pBitmap, &active_pane_icon, &at);
}

// Builds a framed border from nested outlines, working inwards from the pane's edge. Later lines
// overpaint earlier ones, so the order of the calls is part of the result.
void T_VIEW_vDrawPaneHighlight(BITMAP* b, const WINDOW_SPECIFICATION* ps)
{
    const S32 L = ps->drawWindow.s32ClipLeft, B = ps->drawWindow.s32ClipBottom,
              R = ps->drawWindow.s32ClipRight, T = ps->drawWindow.s32ClipTop;
    prvOutline(b, 240, L, B, R - L + 1, T - B + 1);
    prvOutline(b, 240, L + 1, B + 1, R - L - 1, T - B - 1);
    // Five rings, each one pixel further in on every side. Both the start and the size change with
    // i: moving in by one costs two pixels of width and height.
    for (S32 i = 0; i < 5; ++i)
        prvOutline(b, 241, L + 2 + i, B + 2 + i, R - L - 3 - 2 * i, T - B - 3 - 2 * i);
    // Shares its left, right and top edges with the last ring above and covers it there. The
    // bottom edge lies one row higher.
    prvOutline(b, 240, L + 6, B + 7, R - L - 11, T - B - 12);
    prvOutline(b, 240, L + 7, B + 8, R - L - 13, T - B - 14);
    // Two passes make each of these edges two pixels thick. They replace the colour on two sides
    // of the outer border and on the opposite two sides of the inner one.
    for (S32 k = 0; k < 2; ++k)
    {
        prvLine(b, 242, L, B + k, R, B + k);                 // along the bottom of the outer border
        prvLine(b, 242, R - k, B, R - k, T);                 // and up its right edge
        prvLine(b, 242, L + 5 + k, B + 7, L + 5 + k, T - 6); // the inner border's left edge
        prvLine(b, 242, L + 5, T - 6 - k, R - 6, T - 6 - k); // and its top edge
    }
    prvOutline(b, 32, L + 7, B + 9, R - L - 14, T - B - 16);
}
