// The chart task's main loop: its start, the one-second render tick, the auto-zoom and
// declutter timers, its mail (settings, cards, the base-map update), the render checkpoint
// with the view task's pause protocol, and the small queries and requests of other tasks.
#include "chart/t_chart.h"
#include "cards/u_movinand.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_priv.h"
#include "chart/u_chart_cache.h"
#include "graphics/color.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/t_messagebox.h"
#include "ui/u_menu.h"
#include <sys/syscall.h>
#include <unistd.h>

namespace chart_task
{
// Calls made by other tasks set some of its flags, and the chart task acts on them.
// s_bInvalidateChartImages and s_bChartDeclutterEnable are taken with exchange, so test and change
// are one step and a request raised in between is not lost.
CHART_TASK_STATE s_state;
} // namespace chart_task

namespace
{
// Turns each CHART_PALETTE entry of the .def file into a constant COLOR array. The count fixes the
// array's size, so a list longer than its count does not compile.
#define CHART_PALETTE(name, count, ...) const COLOR name[count] = {__VA_ARGS__};
#include "chart/chart_palettes.def"
#undef CHART_PALETTE

// The SPAL value that selects the black-background tables; any other value loads the white ones.
constexpr U32 PALETTE_BLACK_BACKGROUND = 3;
constexpr U32 BASEMAP_FRESH_CARD_PART = 590702; // the part a card may carry while none is installed
// States of the item IBMU: 2 starts the copy in prvBaseMapUpdate, which writes 3 once the copy
// call has returned. State 0 lowers the updating flag.
constexpr U32 IBMU_ACCEPTED = 2, IBMU_DONE = 3;

// No count goes to L_SEMA_WaitMultiple; the 0 ends the list. A semaphore added here also needs a
// case in T_CHART_vHandleSemaphore, otherwise its signal leads to nothing but the common work
// after a wake-up.
const SEMA s_aWaitList[] = {SEMA_MBOX_CHART, SEMA_CHART_REDRAW, SEMA_CHART_AUTOZOOM_CHECK,
                            SEMA_CHART_CHART_DECLUTTER, 0};

BOOLEAN s_bTransparencyRegistered[2] = {FALSE, FALSE};
U8 s_u8BaseMapSlot = 0; // 0 none, 1 slot 0, 2 slot 1
// Set when a card was offered at the system's start, so that the next card message does not open
// the same dialog again; prvOnCardPresent clears it.
BOOLEAN s_bBasemapUpdatePopuped = FALSE;
TIMER_INFO* s_autozoomblk = nullptr;
TIMER_INFO* s_clkChartDeclutter = nullptr;
TIMER_INFO* s_pRenderTick = nullptr;

// Requests of other tasks, taken by the chart task after its next wake-up (the mailbox
// semaphore wakes it): a reload in their language, the start and the end of a declutter.
std::atomic<BOOLEAN> s_bReloadAsked{FALSE};
// Stored before s_bReloadAsked is raised and read after that flag is taken, so the chart task
// never pairs a new request with the language of an older one.
std::atomic<U32> s_u32ReloadLanguage{0};
std::atomic<BOOLEAN> s_bDeclutterStartAsked{FALSE}, s_bDeclutterStopAsked{FALSE};
// What the chart task itself still has to do once no render runs.
BOOLEAN s_bProbePending = FALSE, s_bReloadPending = FALSE;
U32 s_u32PendingLanguage = 0;

// ---- small helpers --------------------------------------------------------------------------

bool prvFetchFloat(FOURCHARID id, F32* p)
{
    // Needs both a successful fetch and the item's valid flag. Fetches elsewhere that pass a null
    // pointer for that flag take the value without looking at its validity.
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(id, p, &v, nullptr) && v;
}
bool prvFetchBoolean(FOURCHARID id, BOOLEAN* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(id, p, &v, nullptr) && v;
}
// The messages arrive in M_CHART and go through prvNewData. Subscribing alone has no effect: an
// item without a row in s_aItems, other than a layer group, is received and dropped.
void prvSubscribe(FOURCHARID id, BOOLEAN bInvalid = FALSE, BOOLEAN bUpdated = FALSE)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(id, M_CHART, TRUE, bInvalid, bUpdated);
}

void prvLoadPalettes(U32 u32Palette)
{
    // Two sections change together: entries 96 to 111 for navigation and 48 entries from
    // COLOR_CHART_KIT_INDEX for the chart itself. Loading one alone would mix colours of both
    // backgrounds.
    const bool bBlack = u32Palette == PALETTE_BLACK_BACKGROUND;
    COLOR_vSetColorTableSection(96, 16, bBlack ? acNavPaletteBlackBackground : acNavPaletteWhiteBackground);
    COLOR_vSetColorTableSection(COLOR_CHART_KIT_INDEX, 48,
                                bBlack ? acCartographyPaletteBlackBackground
                                       : acCartographyPaletteWhiteBackground);
}

void prvAbortRender(void)
{
    // Raised only while a render runs, which then stops at a checkpoint. A flag left standing with
    // no render under way would cancel the next one instead.
    if (chart_task::s_state.s_bDetailedRenderingInProgress) chart_task::s_state.s_bAbortDetailedRender = TRUE;
}

void prvResetCacheLocked(void)
{
    chart_task::prvResetImageCache();
}

// ---- reactions of the item table ----------------------------------------------------------

void prvRedraw(void)
{
    // The mildest reaction: both panes' saved bitmaps are marked stale and the view task is woken,
    // while a running render and the cached chart images stay. prvViewChange adds the abort,
    // prvImageChange the cached images, and prvChartSettingChange the reset of CSMR.
    chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
    chart_task::s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvViewChange(FOURCHARID id)
{
    // A render begun under the old view is of no more use, so it is stopped. A remembered failure
    // is dropped too, so that the new view gets its own attempt.
    prvAbortRender();
    chart_task::prvForgetFailedRender();
    // The waypoint declutter table depends on the pane's scale: SNCS rescans the right table, SNCL
    // the left one. Other items leave both tables alone.
    if (id == FCID("SNCS")) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
    if (id == FCID("SNCL")) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
    prvRedraw();
}

void prvImageChange(FOURCHARID id)
{
    // Only a mark: prvAfterWakeUp empties the cache. Ten settings changed in one wake-up thus cost
    // one reset, and mail handled inside a render leaves the cache alone until that render has
    // returned.
    chart_task::s_state.s_bInvalidateChartImages = TRUE;
    prvViewChange(id);
}

// CSMR is itself handled here: a TRUE is written back to FALSE, the FALSE arrives as one more
// change, and writing FALSE again then changes nothing, which ends the chain.
void prvChartSettingChange(FOURCHARID id)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), FALSE, P_NORMAL);
    prvImageChange(id);
}

void prvStartAutoZoomTimer(void)
{
    // A periodic timer of 1000 ms. Passing the present handle restarts that timer rather than
    // adding a second one, and the result replaces the handle for the later stop.
    s_autozoomblk = L_TIMER_Start(s_autozoomblk, 0, 1000, SEMA_CHART_AUTOZOOM_CHECK);
}

// ---- base-map update ------------------------------------------------------------------------

struct BASEMAP_VERSION
{
    // The part number tells which base map it is; minor and software number together tell its
    // edition. prvBaseMapOffered compares them in these two roles.
    U32 u32Part, u32Minor, u32Software;
};

BASEMAP_VERSION prvBaseMapOf(const char* pcPath)
{
    return {U_CHART_GENERIC_u32GetTamriskDataPartNumber(pcPath),
            U_CHART_GENERIC_u32GetTamriskDataVersionNumber(pcPath),
            U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(pcPath)};
}

// The slot is remembered with the offer because IBMU later brings just a state, not the card it is
// about.
void prvOfferBaseMap(const BASEMAP_VERSION& installed, const BASEMAP_VERSION& card, U8 u8Slot)
{
    T_MENU_vRemoveMenus();
    T_MESSAGEBOX_vSetupUpdateBaseMapDialog(installed.u32Software, card.u32Software, card.u32Minor);
    s_u8BaseMapSlot = u8Slot;
}

// At the system's start: every slot whose card carries a newer edition of the installed base map.
void prvBaseMapAtStart(void)
{
    BASEMAP_VERSION installed = prvBaseMapOf("/usr/lorvat");
    // Minor and software number come from the installed directory, but the part number is replaced
    // by the one the chart library reports as current. prvRunSystem initialises the library and
    // loads the charts before it comes here.
    installed.u32Part = U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber();
    for (U8 slot = 0; slot < 2; ++slot)
    {
        const BASEMAP_VERSION card = prvBaseMapOf(slot ? "/mnt/mmc1" : "/mnt/mmc0");
        if (!chart_task::prvBaseMapOffered(card.u32Part, card.u32Minor, card.u32Software, installed.u32Part,
                                           installed.u32Minor, installed.u32Software, TRUE))
            continue;
        // Slot numbers are stored one higher, leaving 0 for "no offer". With a suitable card in
        // both slots the loop offers twice, and s_u8BaseMapSlot ends as 2, so the copy reads
        // /mnt/mmc1.
        prvOfferBaseMap(installed, card, (U8)(slot + 1));
        s_bBasemapUpdatePopuped = TRUE;
    }
}

void prvBaseMapOnCardChange(U8 u8Slot, BOOLEAN bPresent)
{
    if (!bPresent)
    {
        // The dialog is taken down only when an offer is outstanding; with 0 there is nothing to
        // remove.
        if (s_u8BaseMapSlot != 0)
        {
            T_MESSAGEBOX_vRemoveBaseMapUpdate();
            s_u8BaseMapSlot = 0;
        }
        return;
    }
    if (s_bBasemapUpdatePopuped) return;
    BASEMAP_VERSION installed = prvBaseMapOf("/usr/lorvat");
    installed.u32Part = U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber();
    const BASEMAP_VERSION card = prvBaseMapOf(u8Slot ? "/mnt/mmc1" : "/mnt/mmc0");
    if (chart_task::prvBaseMapOffered(card.u32Part, card.u32Minor, card.u32Software, installed.u32Part,
                                      installed.u32Minor, installed.u32Software, FALSE))
        prvOfferBaseMap(installed, card, (U8)(u8Slot + 1));
}

void prvBaseMapUpdate(U32 u32State)
{
    if (u32State == 0)
    {
        chart_task::s_state.s_bUpdatingBaseMap = FALSE;
        return;
    }
    // Any state but 0 holds the flag up, and prvRenderTick draws nothing while it is up, so no
    // background render starts on data that is about to be replaced.
    chart_task::s_state.s_bUpdatingBaseMap = TRUE;
    if (u32State != IBMU_ACCEPTED) return;
    // The preparation and the copy run on the chart task itself: until they return, no mail is
    // read and no tick is served.
    U_CHART_GENERIC_u32InitUpdateMapdata();
    char cFrom[16] = "/mnt/mmc0";
    // Index 8 is the digit of "/mnt/mmc0". Slot value 2 makes it "/mnt/mmc1"; value 1 keeps the
    // path as it is.
    if (s_u8BaseMapSlot == 2) cFrom[8] = '1';
    (void)U_CHART_GENERIC_u32UpdateTamriskEmbeddedData(cFrom);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IBMU"), IBMU_DONE, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    chart_task::s_state.s_bUpdatingBaseMap = FALSE;
}

// ---- the item table ---------------------------------------------------------------------------

typedef void ITEM_HANDLER(const MESSAGE_NEW_DATA* pMsg);

void prvOnLayerGroup(const MESSAGE_NEW_DATA* m)
{
    // The layer takes its new state before the detail menu is registered again and before the
    // images are marked stale.
    T_CHART_LAYER_vProcessLayerChange(m->FourCharId, m->dbValue.bValue ? TRUE : FALSE);
    T_NAV_vRegisterChartDetailMenuItem();
    prvChartSettingChange(m->FourCharId);
}

void prvOnLanguage(const MESSAGE_NEW_DATA* m)
{
    T_NAV_vRegisterChartDetailMenuItem();
    prvChartSettingChange(m->FourCharId);
}

void prvOnChartSelect(const MESSAGE_NEW_DATA* m)
{
    // Stored before the reload is asked for, so the selection is already in the shared state when
    // the charts are set up again.
    chart_task::s_state.s_ChartSelect = (CHART_SELECT_FILE_TYPE)m->dbValue.u32Value;
    // The lake-chart layer items of the "JQ Chart" tab, as this build files them.
    for (DB_TEXT_TABLE t : {CUR_Base_Layer, CUR_Overlay_Transparency, Overlay_Options})
        (void)U_MENU_bUnregisterMainMenuItem(t, CUR_JQ_Chart);
    chart_task::prvRequestReload(FALSE);
    T_NAV_vRegisterChartDetailMenuItem();
    prvChartSettingChange(m->FourCharId);
}

void prvOnDetailLevel(const MESSAGE_NEW_DATA* m)
{
    // Level 4 is the custom level: it alone turns the custom layer menu on, and
    // prvDeclutterExpired restores the layer JL00 only at this level.
    T_CHART_LAYER_vSetupCustomChartLayerMenu(m->dbValue.u32Value == 4 ? TRUE : FALSE);
    prvChartSettingChange(m->FourCharId);
}

void prvOnChartSetting(const MESSAGE_NEW_DATA* m)
{
    prvChartSettingChange(m->FourCharId);
}

// A menu value copied into the first layer set's item.
void prvOnMenuValue(const MESSAGE_NEW_DATA* m)
{
    // SCCL is a number, SCOL a boolean: 0 becomes FALSE and anything else TRUE. The other three
    // are copied as floats. The target items are in the table as well, so a copy that changes one
    // brings its own message.
    const FOURCHARID id = m->FourCharId;
    if (id == FCID("SCCL"))
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SCOL"), m->dbValue.u32Value ? TRUE : FALSE, P_NORMAL);
    else if (id == FCID("SCHD"))
        (void)H_DATABASE_bUpdateValueFloat(FCID("SCOD"), m->dbValue.fValue, P_NORMAL);
    else if (id == FCID("SCHR"))
        (void)H_DATABASE_bUpdateValueFloat(FCID("SCOQ"), m->dbValue.fValue, P_NORMAL);
    else if (id == FCID("SCHZ"))
        (void)H_DATABASE_bUpdateValueFloat(FCID("SCOZ"), m->dbValue.fValue, P_NORMAL);
    prvChartSettingChange(id);
}

void prvOnDepthColours(const MESSAGE_NEW_DATA* m)
{
    // SCOC belongs to the first layer set and SCRC to the other. The layer indices are passed back
    // unchanged, since only the colours differ. SCOC is also copied to SCDC, where -1 becomes 0: a
    // value of 5 arrives as 5, a value of -1 as 0.
    if (m->FourCharId == FCID("SCOC"))
    {
        T_CHART_vSetSatelliteLayer(chart_task::s_state.s_LayerSet.u32BaseLayerIndex,
                                   chart_task::s_state.s_LayerSet.s32OverlayLayerIndex, FALSE);
        (void)H_DATABASE_bUpdateValueU32(FCID("SCDC"), m->dbValue.s32Value == -1 ? 0 : m->dbValue.u32Value,
                                         P_NORMAL);
    }
    else
        T_CHART_vSetSatelliteLayer(chart_task::s_state.s_LayerSetR.u32BaseLayerIndex,
                                   chart_task::s_state.s_LayerSetR.s32OverlayLayerIndex, TRUE);
    prvChartSettingChange(m->FourCharId);
}

void prvOnImageSetting(const MESSAGE_NEW_DATA* m)
{
    // The overlay style is kept in the shared state; SPOT has no copy there and just makes the
    // images stale.
    if (m->FourCharId == FCID("SPCO")) chart_task::s_state.s_eOverlayStyle = m->dbValue.s32Value;
    prvImageChange(m->FourCharId);
}

void prvOnScale(const MESSAGE_NEW_DATA* m)
{
    prvViewChange(m->FourCharId);
}

void prvOnUnits(const MESSAGE_NEW_DATA*)
{
    prvRedraw();
}

void prvOnPalette(const MESSAGE_NEW_DATA* m)
{
    // The view task is woken last, after the marks are set and the new colours are in the table;
    // woken earlier it could show the old picture with half the table changed. The memory of a
    // failed render stays, as a palette does not alter the charts or the scale.
    prvAbortRender();
    chart_task::s_state.s_bInvalidateChartImages = TRUE;
    chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
    chart_task::s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
    prvLoadPalettes(m->dbValue.u32Value);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvOnImageFlag(const MESSAGE_NEW_DATA* m)
{
    const BOOLEAN b = m->dbValue.bValue ? TRUE : FALSE;
    if (m->FourCharId == FCID("CS07"))
        chart_task::s_state.s_PellandorixOverlayOnOff = b;
    else if (m->FourCharId == FCID("SCTS"))
        chart_task::s_state.s_bLargeText = b;
    else
        chart_task::s_state.s_bLargeSymbol = b;
    // Neither stops a running render nor wakes the view: the cache is emptied at the end of the
    // wake-up and the new value shows with later renders.
    chart_task::s_state.s_bInvalidateChartImages = TRUE;
}

void prvOnTransparency(const MESSAGE_NEW_DATA* m)
{
    // The layer set keeps opacity, the item holds transparency in percent, hence the conversion.
    // The chart images stay cached; only the alpha of the set changes.
    const U8 a = chart_task::prvAlphaOfTransparency(m->dbValue.u32Value);
    (m->FourCharId == FCID("CALT") ? chart_task::s_state.s_LayerSet : chart_task::s_state.s_LayerSetR)
        .u8Alpha = a;
}

void prvOnZoomKeyHeld(const MESSAGE_NEW_DATA* m)
{
    // Holding the zoom key switches IARO off. The item is written only if it is valid and on, so
    // releasing the key, or a second message while it is off, writes nothing.
    BOOLEAN bRange = FALSE;
    if (m->dbValue.bValue && prvFetchBoolean(FCID("IARO"), &bRange) && bRange)
        (void)H_DATABASE_bUpdateValueBoolean(FCID("IARO"), FALSE, P_NORMAL);
}

void prvOnAutoZoom(const MESSAGE_NEW_DATA* m)
{
    if (!m->dbValue.bValue)
        (void)L_TIMER_Stop(s_autozoomblk);
    else
    {
        // Switching on asks for a new scale at once instead of waiting for a speed change or for
        // the count after a manual zoom.
        chart_task::s_state.s_bUpdateAutoZoomScale = TRUE;
        prvStartAutoZoomTimer();
    }
    // Done for on and off alike: a manual zoom made before the switch must not leave its mark and
    // a half-run count, say 12 of 20, to the next period of auto zoom.
    for (FOURCHARID id : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")})
        (void)H_DATABASE_bUpdateValueS32(id, 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("KSMC"), 0.0f, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("KSLC"), 0.0f, P_NORMAL);
}

void prvOnDataBoxes(const MESSAGE_NEW_DATA* m)
{
    chart_task::s_state.s_eDataBoxOption = m->dbValue.s32Value;
}

void prvOnOrientation(const MESSAGE_NEW_DATA* m)
{
    // Orientation 2 holds the heading of the moment it was chosen. Any other value releases it, so
    // choosing 2 again takes a fresh one.
    if (m->dbValue.u32Value != 2)
    {
        chart_task::s_state.s_bGrabInstaneousHeading = FALSE;
        return;
    }
    F32 heading = 0.0f;
    // A repeated 2 keeps the heading already held. Without a valid IHDG nothing is held and the
    // flag stays FALSE, so a later message with 2 tries again.
    if (chart_task::s_state.s_bGrabInstaneousHeading || !prvFetchFloat(FCID("IHDG"), &heading)) return;
    // IHDC, if it can be fetched, takes precedence over IHDG, though IHDG must be valid for the
    // code to get this far.
    F32 compass = 0.0f;
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &compass, nullptr, nullptr)) heading = compass;
    // The value goes in before the flag that announces it.
    chart_task::s_state.s_fGrabInstaneousHeading = heading;
    chart_task::s_state.s_bGrabInstaneousHeading = TRUE;
}

void prvOnCardPresent(const MESSAGE_NEW_DATA* m)
{
    const U8 slot = m->FourCharId == FCID("CSD1") ? 1 : 0;
    // An invalid item counts as an empty slot, whatever value it carries.
    prvBaseMapOnCardChange(slot, m->bValid && m->dbValue.bValue ? TRUE : FALSE);
    // A changed card may hold other charts, so probing is allowed again and a reload with a probe
    // is noted. Both run later in prvRequests, not while a render may be using the charts.
    chart_task::prvAllowReprobe();
    chart_task::prvRequestReload(TRUE);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // Cleared after prvBaseMapOnCardChange has read it: the offer made at the start silences one
    // card message, and a card put in later is judged afresh.
    s_bBasemapUpdatePopuped = FALSE;
}

void prvOnSlotKind(const MESSAGE_NEW_DATA* m)
{
    LK_MAP_CARD_TYPE& eKind = chart_task::s_state.s_eSlotType[m->FourCharId == FCID("CSL1") ? 1 : 0];
    // The kind the probe itself just published has been set up with already.
    if (eKind == (LK_MAP_CARD_TYPE)m->dbValue.s32Value) return;
    // Stored before the request, so a repeat of the same kind ends at the test above. No probe is
    // asked for, because the message already brings the kind.
    eKind = (LK_MAP_CARD_TYPE)m->dbValue.s32Value;
    chart_task::prvRequestReload(FALSE);
}

void prvOnLayer(const MESSAGE_NEW_DATA* m)
{
    // Emptied at once, before the new layer is taken in, rather than through the flag that waits
    // for the end of the wake-up.
    prvResetCacheLocked();
    chart_task::prvLayerChange(m->FourCharId, m->dbValue.s32Value);
}

void prvOnBaseMap(const MESSAGE_NEW_DATA* m)
{
    prvBaseMapUpdate(m->dbValue.u32Value);
}

struct ITEM_ROW
{
    FOURCHARID id;
    ITEM_HANDLER* pfnHandler;
};

// Searched from the top, and the first match ends the search, so a second row for the same item
// would not be reached. The order of rows has no other meaning.
const ITEM_ROW s_aItems[] = {
    {FCID("SLNG"), prvOnLanguage},     {FCID("SCSL"), prvOnChartSelect},  {FCID("SCDL"), prvOnDetailLevel},
    {FCID("SCMB"), prvOnChartSetting}, {FCID("SCSD"), prvOnChartSetting}, {FCID("SCOE"), prvOnChartSetting},
    {FCID("SCLG"), prvOnChartSetting}, {FCID("SCSN"), prvOnChartSetting}, {FCID("SUDP"), prvOnChartSetting},
    {FCID("SCSS"), prvOnChartSetting}, {FCID("SCDC"), prvOnChartSetting}, {FCID("SCOL"), prvOnChartSetting},
    {FCID("SCRL"), prvOnChartSetting}, {FCID("SCOD"), prvOnChartSetting}, {FCID("SCRD"), prvOnChartSetting},
    {FCID("SCOQ"), prvOnChartSetting}, {FCID("SCRQ"), prvOnChartSetting}, {FCID("SCOZ"), prvOnChartSetting},
    {FCID("SCRZ"), prvOnChartSetting}, {FCID("SCLO"), prvOnChartSetting}, {FCID("IPCG"), prvOnChartSetting},
    {FCID("CSMR"), prvOnChartSetting}, {FCID("SCCL"), prvOnMenuValue},    {FCID("SCHD"), prvOnMenuValue},
    {FCID("SCHR"), prvOnMenuValue},    {FCID("SCHZ"), prvOnMenuValue},    {FCID("SCOC"), prvOnDepthColours},
    {FCID("SCRC"), prvOnDepthColours}, {FCID("SPOT"), prvOnImageSetting}, {FCID("SPCO"), prvOnImageSetting},
    {FCID("SNCS"), prvOnScale},        {FCID("SNCL"), prvOnScale},        {FCID("INCN"), prvOnScale},
    {FCID("SUDS"), prvOnUnits},        {FCID("SPAL"), prvOnPalette},      {FCID("CS07"), prvOnImageFlag},
    {FCID("SCTS"), prvOnImageFlag},    {FCID("SCYS"), prvOnImageFlag},    {FCID("CALT"), prvOnTransparency},
    {FCID("CART"), prvOnTransparency}, {FCID("KZHD"), prvOnZoomKeyHeld},  {FCID("SAZM"), prvOnAutoZoom},
    {FCID("SDBO"), prvOnDataBoxes},    {FCID("SCOR"), prvOnOrientation},  {FCID("CSD0"), prvOnCardPresent},
    {FCID("CSD1"), prvOnCardPresent},  {FCID("CSL0"), prvOnSlotKind},     {FCID("CSL1"), prvOnSlotKind},
    {FCID("CLMB"), prvOnLayer},        {FCID("CLMO"), prvOnLayer},        {FCID("CLRO"), prvOnLayer},
    {FCID("IBMU"), prvOnBaseMap},
};

void prvNewData(const MESSAGE_NEW_DATA* m)
{
    // The layer groups JL00 .. JL31.
    const FOURCHARID id = m->FourCharId;
    // The first character sits in the lowest byte. "JL07" is 0x37304C4A: the low half 0x4C4A is
    // "JL", the next byte 0x30 is '0' and the top byte 0x37 is '7'. These items share one handler,
    // which is why they are matched by pattern and have no rows in the table.
    if ((id & 0xFFFF) == ('J' | 'L' << 8) && ((id >> 16) & 0xFF) >= '0' && ((id >> 16) & 0xFF) <= '3' &&
        (id >> 24) >= '0' && (id >> 24) <= '9')
    {
        prvOnLayerGroup(m);
        return;
    }
    for (const ITEM_ROW& r : s_aItems)
        if (r.id == id)
        {
            r.pfnHandler(m);
            return;
        }
}

// ---- run system and the ticks ---------------------------------------------------------------

void prvReload(U32 u32Language)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IPEN"), FALSE, P_NORMAL);
    // Counted at both ends: a picture drawn while the charts were away is not taken for one of them.
    chart_task::s_state.s_bChartsAvailable = FALSE;
    ++chart_task::s_state.s_u32ChartContentChanges;
    // From here until the flag is raised again there are no charts; T_CHART_bChartsAreLoaded tells
    // other tasks so. The flag must fall before the closing and rise only after the setup.
    chart_task::prvCloseCharts();
    T_CHART_vSetupCharts(u32Language);
    // A render that failed with the old charts may succeed with the new ones, so it may be tried
    // again.
    chart_task::prvForgetFailedRender();
    chart_task::s_state.s_bChartsAvailable = TRUE;
    ++chart_task::s_state.s_u32ChartContentChanges;
}

// Runs inside the mail loop, so messages from the items subscribed here wait in the mailbox until
// the library, the slots and the charts are set up.
void prvRunSystem(void)
{
    for (FOURCHARID id : {FCID("CSD0"), FCID("CSD1"), FCID("SPOT"), FCID("SPCO")})
        prvSubscribe(id);
    S32 style = ORVANE_OVERLAY_HIDDEN;
    chart_task::s_state.s_eOverlayStyle =
        H_DATABASE_bFetchS32(FCID("SPCO"), &style, nullptr, nullptr) ? style : ORVANE_OVERLAY_HIDDEN;
    U_CHART_GENERIC_u32InitTamriskLibrary();
    // The slots are probed before the charts are loaded, and the base maps are compared after
    // both.
    T_CHART_vEstablishChartTypesInSlots(FALSE);
    prvReload((U32)nCurrentLanguage());
    prvBaseMapAtStart();
    // A second run command keeps the tick that already runs. Without this timer no background
    // render would ever be started by the tick, so failing to get one is fatal.
    if (!s_pRenderTick) s_pRenderTick = L_TIMER_Start(nullptr, 0, 1000, SEMA_CHART_REDRAW);
    if (!s_pRenderTick) ERROR_FATAL("No Timers");
}

void prvRenderTick(void)
{
    if (chart_task::s_state.s_bUpdatingBaseMap) return;
    // Crossing a speed range only marks the auto-zoom scale for renewal; the tick then goes on
    // with its renders.
    if (T_CHART_bCrossSpeedRange()) chart_task::s_state.s_bUpdateAutoZoomScale = TRUE;
    S32 scale = 0;
    // A chart in the popup window takes the whole tick, and the main and left panes wait. If INCN
    // cannot be fetched, the tick falls through to those panes.
    if (chart_task::s_state.s_bHasChartInPopupWindow &&
        H_DATABASE_bFetchS32(FCID("INCN"), &scale, nullptr, nullptr))
    {
        (void)T_CHART_bBackgroundRender((U32)scale, CHART_TYPE_POPUP);
        return;
    }
    // Without a main scale the tick ends here, so the left pane is not drawn either.
    if (!H_DATABASE_bFetchS32(FCID("SNCS"), &scale, nullptr, nullptr)) return;
    (void)T_CHART_bBackgroundRender((U32)scale, CHART_TYPE_MAIN);
    if (H_DATABASE_bFetchS32(FCID("SNCL"), &scale, nullptr, nullptr))
        (void)T_CHART_bBackgroundRender((U32)scale, CHART_TYPE_LEFT);
}

// After a manual zoom, auto zoom applies again on the 20th check.
void prvAutoZoomPane(FOURCHARID zoomed, FOURCHARID count)
{
    // Both start at 0, so a failed fetch reads as "no manual zoom" or "nothing counted yet".
    S32 z = 0, n = 0;
    (void)H_DATABASE_bFetchS32(zoomed, &z, nullptr, nullptr);
    (void)H_DATABASE_bFetchS32(count, &n, nullptr, nullptr);
    if (z != 1) return;
    // The count lives in the database item, not here. A stored 18 becomes 19 and is written back;
    // a stored 19 becomes 20, which asks for a new scale and clears mark and count. At one check a
    // second that is about 20 s after the zoom.
    if (++n >= 20)
    {
        chart_task::s_state.s_bUpdateAutoZoomScale = TRUE;
        (void)H_DATABASE_bUpdateValueS32(zoomed, 0, P_NORMAL);
        (void)H_DATABASE_bUpdateValueS32(count, 0, P_NORMAL);
    }
    else
        (void)H_DATABASE_bUpdateValueS32(count, n, P_NORMAL);
}

void prvAutoZoomCheck(void)
{
    prvAutoZoomPane(FCID("KZMC"), FCID("KTMC"));
    prvAutoZoomPane(FCID("KZLC"), FCID("KTLC"));
}

void prvDeclutterExpired(void)
{
    // A zoom may have ended the declutter just before the timer fired; the expiry then finds the
    // flag down and must do nothing.
    if (!s_clkChartDeclutter || !chart_task::s_state.s_bChartDeclutterEnable) return;
    U32 mask = 0, detail = 0;
    (void)H_DATABASE_bFetchU32(FCID("SLAY"), &mask, nullptr, nullptr);
    // Bit 0 of SLAY holds the user's choice for the layer JL00, which gets that state back at the
    // end of the declutter.
    if (H_DATABASE_bFetchU32(FCID("SCDL"), &detail, nullptr, nullptr) && detail == 4)
        T_CHART_LAYER_vProcessLayerChange(FCID("JL00"), mask & 1u ? TRUE : FALSE);
    prvResetCacheLocked();
    chart_task::s_state.s_bChartDeclutterEnable = FALSE;
}

// The requests of other tasks, and (outside a render) the reload and probe they led to.
void prvRequests(BOOLEAN bInRender)
{
    // Each exchange takes a request exactly once; one raised a moment later is found at the next
    // wake-up. Several reloads asked before this point merge into one, in the last language given.
    if (s_bReloadAsked.exchange(FALSE))
    {
        s_u32PendingLanguage = s_u32ReloadLanguage;
        s_bReloadPending = TRUE;
        prvAbortRender();
    }
    // Stop comes before start: when both were asked since the last wake-up, the timer ends up
    // running. In the other order the new declutter would lose its timer and never expire.
    if (s_bDeclutterStopAsked.exchange(FALSE)) (void)L_TIMER_Stop(s_clkChartDeclutter);
    // A one-shot of 10000 ms, with no period.
    if (s_bDeclutterStartAsked.exchange(FALSE))
        s_clkChartDeclutter = L_TIMER_Start(s_clkChartDeclutter, 10000, 0, SEMA_CHART_CHART_DECLUTTER);
    // Inside a render the requests are only noted. Closing the charts now would pull them away
    // from the render further up the call chain; the pending flags keep the work until the render
    // has returned.
    if (bInRender) return;
    // The probe goes first, so that the reload after it works with the kinds just found.
    if (s_bProbePending)
    {
        s_bProbePending = FALSE;
        T_CHART_vEstablishChartTypesInSlots(TRUE);
    }
    if (s_bReloadPending)
    {
        // Lowered before the work starts, so a request raised in the course of the reload survives
        // for the next round.
        s_bReloadPending = FALSE;
        prvReload(s_u32PendingLanguage);
        T_NAV_vRegisterChartDetailMenuItem();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

void prvAfterWakeUp(void)
{
    // Pending reloads run first, then the cache is emptied if any handler or other task marked the
    // images stale in the meantime.
    prvRequests(FALSE);
    if (chart_task::s_state.s_bInvalidateChartImages.exchange(FALSE)) prvResetCacheLocked();
}
} // namespace

// ---- shared with the other chart files ---------------------------------------------------------

namespace chart_task
{
// For the chart task only, as the pending flags are plain variables; other tasks use
// T_CHART_vReloadCharts. FALSE does not cancel a probe already pending, and repeated calls merge
// into one reload.
void prvRequestReload(BOOLEAN bProbe)
{
    if (bProbe) s_bProbePending = TRUE;
    s_u32PendingLanguage = (U32)nCurrentLanguage();
    s_bReloadPending = TRUE;
    prvAbortRender();
}

U8 prvAlphaOfTransparency(U32 u32Percent)
{
    // Above 100 the product would wrap into a large alpha.
    const U32 p = u32Percent > 100 ? 100 : u32Percent;
    // 0 percent gives 255, 100 gives 0, and 30 gives (25500 - 7650) / 100 = 178, the fraction
    // being cut off. A value of 120 is treated as 100 and gives 0.
    return (U8)((25500u - 255u * p) / 100u);
}

BOOLEAN prvBaseMapOffered(U32 u32CardPart, U32 u32CardMinor, U32 u32CardSoftware, U32 u32InstalledPart,
                          U32 u32InstalledMinor, U32 u32InstalledSoftware, BOOLEAN bAtStart)
{
    // Another edition in both cases: the installed edition is never offered again.
    const bool bOther = u32CardMinor != u32InstalledMinor || u32CardSoftware != u32InstalledSoftware;
    // Lets a card through while no base map is installed (part 0), when the part numbers could not
    // match.
    const bool bFresh = u32CardPart == BASEMAP_FRESH_CARD_PART && u32InstalledPart == 0;
    // At the start the card must have a software number other than 0. With installed part 5, minor
    // 2, software 10, a card of 5/3/10 is offered, while 5/2/10 is the same edition and 6/3/10
    // another map, so neither is.
    if (bAtStart)
        return u32CardSoftware != 0 && (u32CardPart == u32InstalledPart || bFresh) && bOther ? TRUE : FALSE;
    // After a card change a part number of 0 is turned down instead: an unreadable card and a
    // missing base map would otherwise match as 0 and 0.
    return ((u32CardPart == u32InstalledPart && u32CardPart != 0) || bFresh) && bOther ? TRUE : FALSE;
}
} // namespace chart_task

// ---- the task -----------------------------------------------------------------------------------

void T_CHART_vInit(void)
{
    // The kernel's thread id, logged so that the chart task can be found among the process's
    // threads.
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    // The mailbox is published before any subscription directs messages to it.
    U_TASKMBOX_vPublish(FCID("TCRT"), M_CHART, "Somebody else registered the Chart Task Mailbox");
    T_CHART_vSetDefaultSettings(FALSE);
    chart_task::prvCreateImages();
    chart_task::prvInstallPortServicesSymbols();
    for (FOURCHARID id :
         {FCID("KZHD"), FCID("SAZM"), FCID("SCOR"), FCID("SLNG"), FCID("SCDL"), FCID("SCLG"), FCID("SCMB"),
          FCID("SCOE"), FCID("SCSS"), FCID("SCSD"), FCID("SUDP"), FCID("SNCS"), FCID("SNCL"), FCID("INCN"),
          FCID("SUDS"), FCID("SCSN"), FCID("SCDC"), FCID("SCOC"), FCID("SCRC"), FCID("SCCL"), FCID("SCOL"),
          FCID("SCRL"), FCID("SCHD"), FCID("SCOD"), FCID("SCRD"), FCID("SCHR"), FCID("SCOQ"), FCID("SCRQ"),
          FCID("SCHZ"), FCID("SCOZ"), FCID("SCRZ"), FCID("SCLO")})
        prvSubscribe(id);
    prvSubscribe(FCID("IPCG"), TRUE, TRUE);
    for (FOURCHARID id : {FCID("CALT"), FCID("CART"), FCID("CLMB"), FCID("CLMO"), FCID("CLRO")})
        prvSubscribe(id);
    T_CHART_LAYER_vRegisterForDatabaseItems(M_CHART);
    chart_task::s_state.s_bTessivane =
        U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_TESSIVANE ? TRUE : FALSE;
    prvSubscribe(FCID("SPAL"));
    U32 palette = 0;
    // SPAL is read here as well as subscribed, so the colour tables are filled before the first
    // change of the item; if the fetch fails they are left as they are.
    if (H_DATABASE_bFetchU32(FCID("SPAL"), &palette, nullptr, nullptr)) prvLoadPalettes(palette);
    prvSubscribe(FCID("SCSL"), FALSE, TRUE);
    prvSubscribe(FCID("IBMU"), FALSE, TRUE);
    U32 select = CHART_SELECT_AUTO;
    (void)H_DATABASE_bFetchU32(FCID("SCSL"), &select, nullptr, nullptr);
    chart_task::s_state.s_ChartSelect = (CHART_SELECT_FILE_TYPE)select;
    // Allocated before any message is handled, so that switching auto zoom off has a handle to
    // stop even if the timer was never started.
    s_autozoomblk = L_TIMER_Allocate();
    // The declutter timer is the chart task's own: the menu action only asks for it.
    s_clkChartDeclutter = L_TIMER_Allocate();
    BOOLEAN bAutoZoom = FALSE;
    // Auto zoom may already be on from the stored settings, so its timer is started here as
    // prvOnAutoZoom would do it.
    if (H_DATABASE_bFetchBoolean(FCID("SAZM"), &bAutoZoom, nullptr, nullptr) && bAutoZoom)
        prvStartAutoZoomTimer();
    (void)H_DATABASE_bFetchS32(FCID("SDBO"), &chart_task::s_state.s_eDataBoxOption, nullptr, nullptr);
    for (FOURCHARID id : {FCID("SDBO"), FCID("CSMR"), FCID("CS07")})
        prvSubscribe(id);
    // "Display Results" as the fishing task left it: it writes the item as it starts, which
    // may be before this task listened, and a restart writes the stored value again unchanged.
    (void)H_DATABASE_bFetchBoolean(FCID("CS07"), &chart_task::s_state.s_PellandorixOverlayOnOff, nullptr,
                                   nullptr);
    // A redraw asked before this task listened (a lake loaded early at start) is taken now:
    // set back, it is heard as any change is, and the next request is a change again.
    BOOLEAN bRedrawAsked = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("CSMR"), &bRedrawAsked, nullptr, nullptr) && bRedrawAsked)
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), FALSE, P_NORMAL);
    for (FOURCHARID id : {FCID("CSL0"), FCID("CSL1")})
    {
        (void)H_DATABASE_bUpdateEverythingS32(id, UNKNOWN, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        prvSubscribe(id);
    }
    // The local kinds match what the items were just set to, so prvOnSlotKind asks for a reload
    // only when a kind differs from UNKNOWN.
    chart_task::s_state.s_eSlotType[0] = chart_task::s_state.s_eSlotType[1] = UNKNOWN;
    (void)H_DATABASE_bFetchBoolean(FCID("SCTS"), &chart_task::s_state.s_bLargeText, nullptr, nullptr);
    (void)H_DATABASE_bFetchBoolean(FCID("SCYS"), &chart_task::s_state.s_bLargeSymbol, nullptr, nullptr);
    // The defaults are written after the two fetches above, so the shared state has taken what the
    // items held before.
    for (FOURCHARID id : {FCID("SCTS"), FCID("SCYS")})
    {
        (void)H_DATABASE_bUpdateValueBoolean(id, FALSE, P_DEFAULT_SETTING);
        prvSubscribe(id);
    }
}

void T_CHART_vHandleSemaphore(SEMA sema)
{
    switch (sema)
    {
    case SEMA_MBOX_CHART:
        T_CHART_vHandleMail(FALSE);
        break;
    case SEMA_CHART_REDRAW:
        prvRenderTick();
        break;
    case SEMA_CHART_AUTOZOOM_CHECK:
        prvAutoZoomCheck();
        break;
    case SEMA_CHART_CHART_DECLUTTER:
        prvDeclutterExpired();
        break;
    default:
        break;
    }
    // Runs after every wake-up, whichever semaphore caused it, since requests and marks from other
    // tasks may have come in at any time.
    prvAfterWakeUp();
}

void T_CHART_vMain(void)
{
    T_CHART_vInit();
    for (;;)
    {
        // A result of 0 or below names no semaphore and is passed over. The check for the task's
        // end follows in both cases, so it is reached once per round.
        const ERC s = L_SEMA_WaitMultiple(s_aWaitList);
        if (s > 0) T_CHART_vHandleSemaphore(s);
        L_TASK_vEndIfTold();
    }
}

void T_CHART_vHandleMail(BOOLEAN bDetailedRenderInProgress)
{
    // Empties the mailbox, as several messages may stand behind one wake-up.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART))
    {
        switch (m->Cmd)
        {
        case CMD_ID_SHUTDOWN:
            // Only stops a running render, so that the task gets back to its main loop, where
            // L_TASK_vEndIfTold is called.
            prvAbortRender();
            break;
        case CMD_ID_RESET_POS:
            T_CHART_vSetDefaultSettings(TRUE);
            break;
        case CMD_ID_RUN_SYSTEM:
            prvRunSystem();
            break;
        case CMD_ID_NEW_DATA:
            prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        default: // CMD_ID_CHART_WAKE_UP and the rest: the arrival has woken the task
            break;
        }
        // The message is released here for every command, so a handler must copy what it needs and
        // not keep the pointer.
        H_MEMORY_vDumpMail(m);
    }
    prvRequests(bDetailedRenderInProgress);
}

// Called from within a render, on the chart task. TRUE tells the renderer to give up, FALSE to go
// on. This is how mail is served during a long render without a second task touching the chart
// state.
BOOL T_CHART_bCheckpointDetailed(void)
{
    if (L_SEMA_GetWaitingTaskID(SEMA_MBOX_CHART) == -5)
    {
        (void)L_SEMA_SetPending(SEMA_MBOX_CHART);
        T_CHART_vHandleMail(TRUE);
        // Looked at right after the mail, because the handlers and requests just run are what
        // raise it. It is lowered as it is reported, so the next render does not start out
        // aborted.
        if (chart_task::s_state.s_bAbortDetailedRender)
        {
            chart_task::s_state.s_bAbortDetailedRender = FALSE;
            return TRUE;
        }
    }
    // The view task's pause: the render stands still here until SEMA_CHART_AWAKE comes, for at
    // most 5000 ms. A wait that returns something other than 0 ends the render.
    if (L_SEMA_GetWaitingTaskID(SEMA_CHART_SLEEP) == -5)
    {
        (void)L_SEMA_SetPending(SEMA_CHART_SLEEP);
        return L_SEMA_WaitTicks(SEMA_CHART_AWAKE, 5000) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL T_CHART_bAbortDetailedRender(void)
{
    // Only reads the flag; T_CHART_bCheckpointDetailed is the one that reports and lowers it.
    return chart_task::s_state.s_bAbortDetailedRender ? TRUE : FALSE;
}

BOOLEAN T_CHART_bRendering(void)
{
    return chart_task::s_state.s_bDetailedRenderingInProgress;
}

BOOLEAN T_CHART_bChartsAreLoaded(void)
{
    return chart_task::s_state.s_bChartsAvailable;
}

BOOLEAN T_CHART_bGPSNoFix(void)
{
    U32 fix = 0;
    S32 lat = 0, lon = 0;
    F32 heading = 0.0f;
    BOOLEAN bFix = FALSE, bLat = FALSE, bLon = FALSE, bHeading = FALSE;
    (void)H_DATABASE_bFetchU32(FCID("IPFI"), &fix, &bFix, nullptr);
    (void)H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &bLat, nullptr);
    (void)H_DATABASE_bFetchS32(FCID("ILON"), &lon, &bLon, nullptr);
    (void)H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, &bHeading, nullptr);
    // With a valid fix other than 0 and a valid position, the answer depends on the heading: TRUE
    // if it is invalid. Otherwise a valid IPFI gives TRUE, for example fix 0, or fix 3 without a
    // latitude. An invalid IPFI gives FALSE, as nothing is known about the receiver.
    if (bFix && fix != 0 && bLat && bLon) return bHeading ? FALSE : TRUE;
    return bFix;
}

void T_CHART_vReRenderAll(void)
{
    // Marks only, with no wake-up and no abort: a running render goes on, and the chart task acts
    // on the marks after whatever wakes it next, at the latest the render tick.
    chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
    chart_task::s_state.s_stateLeft.bInvalidateSavedBitmap = TRUE;
    chart_task::s_state.s_bInvalidateChartImages = TRUE;
}

void T_CHART_vReloadCharts(U32 u32Language)
{
    // The order matters: language, then flag, then the signal that wakes the chart task to read
    // both.
    s_u32ReloadLanguage = u32Language;
    s_bReloadAsked = TRUE;
    (void)L_SEMA_Signal(SEMA_MBOX_CHART);
}

void T_CHART_vChartDeclutter(void)
{
    // Only the call that switches the declutter on starts the timer. Pressing again within the 10
    // s does not prolong it and just gives the key click.
    if (!chart_task::s_state.s_bChartDeclutterEnable.exchange(TRUE))
    {
        s_bDeclutterStartAsked = TRUE;
        chart_task::s_state.s_bInvalidateChartImages = TRUE;
        (void)L_SEMA_Signal(SEMA_MBOX_CHART);
    }
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_CHART_vChartDeclutterHandleZoom(void)
{
    // Nothing to do unless a declutter was on. Lowering the flag here at once also makes an expiry
    // already on its way harmless, before the chart task gets to stop the timer.
    if (!chart_task::s_state.s_bChartDeclutterEnable.exchange(FALSE)) return;
    s_bDeclutterStopAsked = TRUE;
    (void)L_SEMA_Signal(SEMA_MBOX_CHART);
}

BOOLEAN T_CHART_bSetTransparencyRegister(BOOLEAN bRegister, BOOLEAN bRight)
{
    // Index 1 stands for the right layer set, 0 for the other.
    s_bTransparencyRegistered[bRight ? 1 : 0] = bRegister ? TRUE : FALSE;
    return TRUE;
}
