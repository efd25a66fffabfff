// GPS detection, the store changes the task follows, the chart-card features and the
// data-wide actions.
#include "nav/t_nav_priv.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "chart3d/t_chart_3d.h"
#include "graphics/g_icons.h"
#include "graphics/texts.h"
#include "imagery/t_html.h"
#include "info/t_info.h"
#include "info/t_nav_infobox.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/message.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "system/h_keyboard.h"
#include "system/u_shutdown.h"
#include "system/u_taskmbox.h"
#include "ui/t_messagebox.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "wptmgr/t_nav_group.h"

namespace
{
// Raised by T_NAV_vStartBusy and dropped by T_NAV_vStopBusy. T_NAV_vSetBusyNotice can also change
// it alone, without touching the notice layer, so TRUE does not prove that a notice is on screen.
BOOLEAN s_bProcessingData = FALSE;
} // namespace
// ==== GPS detection and store changes =========================================================

namespace
{

// A failed read of IPCS counts as "not this source", so prvRegisterChartViews then takes its
// ordinary branch.
bool prvLakeChartSource(void)
{
    U32 source = 0;
    return prvU32(FCID("IPCS"), &source) && source == CSM_TARNWOLDEN;
}

// "Set Map Offset" or, with an offset stored, "Clear Map Offset"; only for the Zuriderev charts.
void prvMapOffsetItems(void)
{
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Set_Map_Offset, CUR_Chart);
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Clear_Map_Offset, CUR_Chart);
    // Both items were taken away above, so returning here leaves neither in the menu. With the
    // test placed first, an item registered for an earlier source would stay behind.
    if (T_NAV_eGetCurrentMapSource() != CSM_NORMAL) return;
    S32 north = 0, east = 0;
    // Both halves must be readable and at least one must differ from zero. North 0 with east 5
    // offers "Clear", 0 and 0 offers "Set", and a failed read of either half also offers "Set".
    const bool bOffset =
        prvS32(FCID("SCOT"), &north) && prvS32(FCID("SCON"), &east) && (north != 0 || east != 0);
    (void)U_MENU_bRegisterMainActionMenu(
        bOffset ? CUR_Clear_Map_Offset : CUR_Set_Map_Offset, CUR_Chart, MENU_MAP_OFFSET,
        bOffset ? T_NAV_vClearMapOffset : T_NAV_vSetMapOffset, TRUE, M_ADVANCED);
}

// The chart view and the chart panes of the split views, with their information layers.
void prvRegisterChartViews(void)
{
    // These three helpers fix the arguments that the chart layers share. Results are dropped on
    // purpose of the call, so one refused registration does not stop the ones after it.
    auto full = [](LAYER_ID view, FOURCHARID control, BOOLEAN bShown)
    {
        (void)U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, view, (LAYER_ID)0, 0, control, bShown, Playback,
                                    Simulation, Simulation);
    };
    auto pane = [](DRAW_FUNCTION* pfn, LAYER_ID view, SPLIT_WINDOW_TYPE split, FOURCHARID control,
                   BOOLEAN bShown, FOURCHARID size)
    {
        (void)U_VIEW_bRegisterLayerSplit(pfn, view, (LAYER_ID)0, 0, control, bShown, Playback, Simulation,
                                         Simulation, split, size);
    };
    // Information layers are always registered as shown, with no control item and no callbacks,
    // whereas the views themselves pass Playback and Simulation. The user argument is handed on
    // unchanged to the registration.
    auto info = [](DRAW_FUNCTION* pfn, LAYER_ID layer, LAYER_ID view, U32 user)
    { (void)U_VIEW_bRegisterLayer(pfn, layer, view, user, 0, TRUE, nullptr, nullptr, nullptr); };

    (void)U_VIEW_bUnRegisterLayer(CHART_ICE_VIEW_PRIORITY);
    full(CHART_VIEW_PRIORITY, FCID("SVNA"), TRUE);
    T_NAV_vRefreshBirdEyesViews();
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    // Both halves of a split view name the same control item and the same size item. Change the
    // two calls together, or the halves would follow different settings.
    pane(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, FCID("SVCC"), TRUE,
         FCID("SZCC"));
    pane(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FCID("SVCC"), TRUE,
         FCID("SZCC"));
    full(CHART_INSTRUMENT_VIEW_PRIORITY, FCID("SVIC"), FALSE);
    info(T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView, INFO_CHART_INSTRUMENT_LAYER,
         CHART_INSTRUMENT_VIEW_PRIORITY, 0);
    // The source is looked at only when this function runs, so the instrument split view matches
    // IPCS as it stood then. For the lake charts the information layer goes as well as both panes,
    // since it belongs to the view being removed.
    if (prvLakeChartSource())
    {
        (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    }
    else
    {
        pane(T_CHART_3D_vDrawOrvane, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW,
             FCID("SVI2"), FALSE, FCID("SZI2"));
        pane(T_CHART_vDrawChartView, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW,
             FCID("SVI2"), FALSE, FCID("SZI2"));
        info(T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView,
             INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0);
    }
    full(NO_INFO_CHART_VIEW_PRIORITY, FCID("SVCN"), TRUE);

    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_LAYER);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_2D_LAYER);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_FLASHER_LAYER);
    // One draw function serves several views. It is registered under a separate layer id for each,
    // so that each can be removed without disturbing the others.
    DRAW_FUNCTION* const pTrackInfo = T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView;
    info(pTrackInfo, INFO_CHART_LAYER, CHART_VIEW_PRIORITY, 0);
    info(pTrackInfo, INFO_CHART_2D_LAYER, CHART_PLUS_2D_VIEW_PRIORITY, 3355443);
    info(T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews, INFO_BIRDS_EYE_LAYER,
         BIRDS_EYE_VIEW_PRIORITY, 0);
    info(pTrackInfo, INFO_CHART_BIRDS_EYE_LAYER, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, 0);
    info(pTrackInfo, INFO_CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_LAYER,
         CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, 3355443);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_CHART_LAYER);
    info(pTrackInfo, INFO_CHART_CHART_LAYER, CHART_PLUS_CHART_VIEW_PRIORITY, 0);
}
// The data-box choices in the order the choice menus offer them: aliases (D_FCID items naming
// the live value), renderers (D_POINTER items holding the draw function), and the live values
// that exist before the first leg; each choice with its label. QDTG is the distance first and
// then its renderer.
void prvPublishDataBoxItems(void)
{
    // The stored U32 is the id of another item, not a reading: BHDG holds the id IHDG. The D_FCID
    // type is what tells a reader to look up that second item.
    auto alias = [](FOURCHARID id, FOURCHARID live, DB_TEXT_TABLE pLabel)
    { (void)H_DATABASE_bUpdateEverythingU32(id, live, P_NORMAL, D_FCID, pLabel, DB_NEVER_EXPIRES); };
    // The function pointer is stored as a plain void pointer, so a reader must cast it back to
    // NAV_INFOBOX_RENDERER before calling it. D_POINTER separates these items from the aliases.
    auto renderer = [](FOURCHARID id, NAV_INFOBOX_RENDERER* pfn, DB_TEXT_TABLE pLabel)
    {
        (void)H_DATABASE_bUpdateEverythingVoidPointer(id, reinterpret_cast<void*>(pfn), P_NORMAL, D_POINTER,
                                                      pLabel, DB_NEVER_EXPIRES);
    };
    alias(FCID("BHDG"), FCID("IHDG"), NAV_Box_COG);
    renderer(FCID("BPOS"), IBRF_vRenderPositionInfoBox, NAV_Box_Position);
    renderer(FCID("BTIM"), IBRF_vRenderTimeDateInfoBox, NAV_Box_Time_Date);
    renderer(FCID("BSUN"), IBRF_vRenderSunriseSunsetInfoBox, NAV_Box_Sunrise_Sunset);
    renderer(FCID("BMPH"), IBRF_vRenderMoonPhaseInfoBox, NAV_Box_Moon_Phase);
    renderer(FCID("BTMO"), IBRF_vRenderTimeOnlyInfoBox, NAV_Box_Time_Label);
    // The live item is published before the alias that names it, so following BTAW straight away
    // finds a value.
    prvPubS32(FCID("ITAW"), 0, D_TIME);
    alias(FCID("BTAW"), FCID("ITAW"), NAV_Box_Timer);
    prvPubF(FCID("IXTE"), 0.0, D_DISTANCE);
    prvPubF(FCID("IBRG"), 0.0, D_HEADING);
    prvPubF(FCID("IVMG"), 0.0, D_SPEED);
    // Starts at -1 where the other live values start at 0, which lets an unset time be told from a
    // time of zero.
    prvPubS32(FCID("ITTG"), -1, D_TIME);
    alias(FCID("QTTG"), FCID("ITTG"), NAV_Box_TTG);
    alias(FCID("QBRG"), FCID("IBRG"), NAV_Box_Bearing);
    renderer(FCID("QCTD"), IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, NAV_Box_XTE_Distance);
    renderer(FCID("QTSP"), IBRF_vRenderTimeToGoOverSpeedInfoBox, NAV_Box_TTG_Speed);
    alias(FCID("QXTE"), FCID("IXTE"), NAV_Box_XTE);
    // The next call writes the same id again, so the plain distance holds only until then.
    // Swapping the two calls would leave QDTG as an alias and lose the combined distance and time
    // box.
    alias(FCID("QDTG"), FCID("IDTG"), NAV_Box_DTG);
    renderer(FCID("QDTG"), IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, NAV_Box_WPTnext_TTG_DTG);
    alias(FCID("BSOG"), FCID("ISOG"), NAV_Box_SOG);
    renderer(FCID("QWTG"), IBRF_vRenderWayPointOverTimeToGoInfoBox, NAV_Box_Waypoint_TTG);
    alias(FCID("QVMG"), FCID("IVMG"), NAV_Box_VMG);
    renderer(FCID("QETA"), IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox, NAV_Box_WPTnext_ETA_DTG);
    renderer(FCID("QDTF"), IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox, NAV_Box_WPTend_TTG_DTG);
    renderer(FCID("QETF"), IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox,
             NAV_Box_WPTend_ETA_DTG);
    renderer(FCID("QCOS"), IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox, NAV_Box_CMG_SMG);
    renderer(FCID("QTOC"), IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox, NAV_Box_TRK_CMG);
}
} // namespace

// Brings up the navigation menus, views, keys and timer. The tabs, the two keys and the timer are
// guarded and set up once, while the other steps run on each call and so must stand being
// repeated. The detected flag is set first, before any of this exists.
void T_NAV_vHandleGPSDetected(void)
{
    s_state.s_b_GPSDetected = TRUE;
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterExpressMenu(v.view, v.split);
    if (s_state.s_bTrackEnable) prvTrackHotItems(true);
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
    // The CUR_Chart tab made here is the parent that prvMapOffsetItems later registers its item
    // under, so this block has to stay ahead of that call.
    if (!s_state.s_bTabsRegistered)
    {
        // The NMEA task files the Nav tab too, by the same record and icon: a tab is found by
        // its record, and registering it again replaces both.
        (void)U_MENU_bRegisterTab(Nav, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
        (void)U_MENU_bRegisterTab(CUR_Chart, CHART_TAB_PRIORITY, &ChartTab_icon, M_BASIC);
        T_CHART_vCallRegisterChartSelectMenuItem();
        prvRegisterSettingsMenus();
        s_state.s_bTabsRegistered = TRUE;
    }
    nav_cursor::prvRegisterChartCardTab();
    T_NAV_vUpdateChartMenu();
    nav_cursor::prvLakeChartMenus();
    prvMapOffsetItems();
    nav_cursor::prvFishingSpotMenus();
    // The choices are in the store before SEMA_INFOBOX_UPDATE is signalled below, so whoever waits
    // on it finds them there.
    prvPublishDataBoxItems();
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    prvRegisterChartViews();
    // The keys are requested as REGISTER_EXCLUSIVE, and the flag keeps a repeated detection from
    // asking for them a second time.
    if (!s_state.s_bNavKeysRegistered)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_EXCLUSIVE);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_EXCLUSIVE);
        s_state.s_bNavKeysRegistered = TRUE;
    }
    // The pointer is both handle and guard: a second detection does not start a second timer, and
    // if the start returned null the next call tries again.
    if (!s_state.s_pUpdateTimer) s_state.s_pUpdateTimer = L_TIMER_Start(nullptr, 1000, 1000, SEMA_TIMER_NAV);
}

// Mind the sense of the argument: TRUE removes the two alarm sliders and FALSE registers them.
// Both use s_aAlarmLimits, so a change to those limits affects the off-course and the arrival
// alarm alike.
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove)
{
    if (bRemove)
    {
        (void)U_MENU_bUnregisterMainMenuItem(NAV_Off_Course_Alarm, Alarms);
        (void)U_MENU_bUnregisterMainMenuItem(NAV_Arrival_Alarm, Alarms);
        return;
    }
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Off_Course_Alarm, Alarms, MENU_OFF_COURSE_ALARM, FCID("SNAO"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Arrival_Alarm, Alarms, MENU_ARRIVAL_ALARM, FCID("SNAA"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_ADVANCED);
}

// TRUE from the first step of T_NAV_vHandleGPSDetected on. It tells neither that the menus are
// complete nor that there is a position fix at this moment.
BOOLEAN T_NAV_bGPSDetected(void)
{
    return s_state.s_b_GPSDetected;
}

// Only raises the request flag; nothing is shown or hidden during this call.
void T_NAV_vActivateUpdateHideStatus(void)
{
    s_state.s_bUpdateHideStatus = TRUE;
}

namespace
{
// Holds the value of the latest SCCI change. It stays 0 until such a message arrives, because
// nothing here reads the stored setting at start.
U32 s_u32TWContourIntervalIndex = 0;

// Zoom, Info and the cursor pad belong to the navigation task only in the views it serves.
void prvChartViewKeys(void)
{
    // The wanted state is compared with the flag, so keys are registered or released only when
    // crossing between served and other views. Moving between two served views does nothing. A key
    // added to the registration must also be added to the mask that releases it.
    const bool bMine = T_NAV_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE;
    if (bMine && !s_state.s_bChartViewKeysRegistered)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_CHANGE, FALSE, FALSE,
                                       NOT_CURSOR_KEY, REGISTER_VIEW);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_INFO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_VIEW);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_8,
                                       REGISTER_VIEW);
        s_state.s_bChartViewKeysRegistered = TRUE;
    }
    else if (!bMine && s_state.s_bChartViewKeysRegistered)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV,
                                         KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_INFO | KEY_BIT_CURSOR);
        s_state.s_bChartViewKeysRegistered = FALSE;
    }
}

// The express items of the last created waypoint, the last saved route and the route being
// travelled, each registered once.
void prvLastWaypointMenu(void)
{
    if (s_state.s_bLastWaypointMenuCreated) return;
    // Choice and action are paired by position, and the count 5 passed below must match both
    // arrays. They are static so that the pointers stay valid after this function returns.
    static const DB_TEXT_TABLE s_aChoices[5] = {CUR_Edit, CUR_Delete, GoTo_, CUR_Target, CUR_Grid};
    static MENU_ACTION_FUNCTION* const s_aActions[5] = {T_NAV_vEditLastWaypoint, T_NAV_vDeleteLastWaypoint,
                                                        T_NAV_vGoToLastWaypoint, T_NAV_vTargetLastWaypoint,
                                                        T_NAV_vGridLastWaypoint};
    // While INIP is nonzero the item goes only to the views with SPLIT_FULL_WINDOW; with INIP at 0
    // or unreadable it goes to every entry of s_aNavViews.
    const bool bNavigating = prvU32Or(FCID("INIP"), 0) != 0;
    // The |= makes the registration call for each view even after one has succeeded, which a
    // short-circuit || would not. One success is enough to set the flag; if all fail it stays
    // FALSE and the next CLWC message tries again.
    BOOLEAN bSent = FALSE;
    for (const NAV_VIEW& v : s_aNavViews)
        if (!bNavigating || v.split == SPLIT_FULL_WINDOW)
            bSent |= U_MENU_bRegisterHotActionListMenu(CUR_Waypoint_Last, nullptr, MENU_LAST_CREATED_WYPT,
                                                       s_aChoices, s_aActions, 5, M_BASIC, v.view, v.split,
                                                       FCID("CLWC"), nullptr);
    s_state.s_bLastWaypointMenuCreated = bSent;
}

void prvLastRouteMenu(void)
{
    if (s_state.s_bLastRouteMenuCreated) return;
    // Labels, actions and the confirm flags share one index, so inserting a choice means changing
    // all three arrays and the count 4.
    static const DB_TEXT_TABLE s_aChoices[4] = {CUR_Travel_Forward, CUR_Travel_Reverse, CUR_Edit, CUR_Delete};
    static MENU_ACTION_FUNCTION* const s_aActions[4] = {
        T_NAV_vTravelForward, T_NAV_vTravelReverse, T_NAV_vEditLastSavedRoute, T_NAV_vDeleteLastSavedRoute};
    static const BOOLEAN s_aConfirm[4] = {FALSE, FALSE, FALSE, TRUE}; // only "Delete" asks
    BOOLEAN bSent = FALSE;
    for (const NAV_VIEW& v : s_aNavViews)
        bSent |= U_MENU_bRegisterHotActionListMenu(CUR_Route_Last, nullptr, MENU_LAST_SAVED_ROUTE, s_aChoices,
                                                   s_aActions, 4, M_BASIC, v.view, v.split, FCID("CLRT"),
                                                   s_aConfirm);
    s_state.s_bLastRouteMenuCreated = bSent;
}

void prvCurrentRouteMenu(S32 s32Route)
{
    // A negative number means there is no current route. Leaving before the flag is touched lets a
    // later CCRT with a real route, 0 included, register the item.
    if (s_state.s_bCurrentActiveRouteMenuCreated || s32Route < 0) return;
    BOOLEAN bSent = FALSE;
    for (const NAV_VIEW& v : s_aNavViews)
        bSent |= U_MENU_bRegisterHotActionMenu(CUR_Reverse, nullptr, MENU_CURRENT_ACTIVE_ROUTE,
                                               T_NAV_vReverseRoute, FALSE, M_BASIC, v.view, v.split);
    s_state.s_bCurrentActiveRouteMenuCreated = bSent;
}
} // namespace

// ---- the chart-card features: the pilot book and the aerial photos ----

BOOLEAN s_bOpenPilotBook = FALSE;

namespace
{
// The chart and pilot-book view while the card has pilot-book pages; without them a view
// showing them goes back to the chart first.
void prvPilotBookViews(bool bPresent)
{
    if (bPresent)
    {
        // The left pane draws the chart and the right one the book page. Both share the SVCH
        // control and the SZCH size item.
        for (SPLIT_WINDOW_TYPE split : {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW})
            (void)U_VIEW_bRegisterLayerSplit(
                split == SPLIT_LEFT_WINDOW ? T_CHART_vDrawChartView : T_HTML_vDrawHtmlView,
                CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, (LAYER_ID)0, 0, FCID("SVCH"), FALSE, Playback,
                Simulation, Simulation, split, FCID("SZCH"));
        (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView,
                                    INFO_CHART_PILOT_BOOK_LAYER, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, 0, 0,
                                    TRUE, nullptr, nullptr, nullptr);
        return;
    }
    // The switch comes before the removal because the display would otherwise be left on a view
    // whose panes no longer exist.
    if (U_VIEW_eCurrentView() == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY)
        T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PILOT_BOOK_LAYER);
}

// "Overlay Transparency" of the aerial photos in the chart panes, while photos are present
// and shown on the chart.
void prvAerialTransparencySlider(void)
{
    static const MENU_LIMITS s_aLimits[] = {{U_NONE, 0.0f, 100.0f, 10.0f}};
    U32 overlay = 0;
    // Three things must hold: SPCO can be read, it is not 0, and IPEN is true. SPCO 1 with photos
    // present shows the slider; SPCO 0 removes it even with photos. Since either item can tip the
    // result, T_NAV_vHandleNewData calls this on a change of both.
    const bool bShow = prvU32(FCID("SPCO"), &overlay) && overlay != 0 && prvBoolOr(FCID("IPEN"), FALSE);
    for (const NAV_VIEW& v : nav_cursor::s_aCursorToWaypointPanes)
        if (bShow)
            (void)U_MENU_bRegisterHotSliderMenu(NAV_Aerial_Overlay_Transparency, nullptr,
                                                MENU_ORVANE_OVERLAY_TRANSPARENCY, FCID("SPOT"), s_aLimits,
                                                nullptr, nullptr, nullptr, M_BASIC, v.view, v.split);
        else
            (void)U_MENU_bUnregisterHotMenuItem(NAV_Aerial_Overlay_Transparency, v.view, v.split);
}

// The aerial-photo tab and its three settings while the card has photos.
void prvAerialPhotoTab(bool bPresent)
{
    if (!bPresent)
    {
        // The items go before the tab that holds them, the reverse of the order in which they were
        // registered.
        for (DB_TEXT_TABLE t : {NAV_Chart_Aerial_Overlay, NAV_Rorozire_3D, NAV_3D_Aerial_Overlay})
            (void)U_MENU_bUnregisterMainMenuItem(t, NAV_Rorozire_Tab);
        (void)U_MENU_bUnregisterTab(NAV_Rorozire_Tab);
        return;
    }
    static const DB_TEXT_TABLE s_aOverlay[] = {Hidden, NAV_Land, NAV_Land_Water};
    // Each value belongs to the label at the same position. 0 has to remain the value for Hidden,
    // because prvAerialTransparencySlider treats any other value as an overlay being shown.
    static const U32 s_aOverlayValues[] = {0, 1, 2};
    static const DB_TEXT_TABLE s_aHiddenVisible[] = {Hidden, Visible};
    static const U32 s_aZeroOne[] = {0, 1};
    (void)U_MENU_bRegisterTab(NAV_Rorozire_Tab, ORVANE_TAB_PRIORITY, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Chart_Aerial_Overlay, NAV_Rorozire_Tab,
                                           MENU_ORVANE_2D_AERIAL_OVERLAY, FCID("SPCO"), 3, s_aOverlay,
                                           s_aOverlayValues, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Rorozire_3D, NAV_Rorozire_Tab, MENU_ORVANE_3D_ENABLED,
                                           FCID("SP3E"), 2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_3D_Aerial_Overlay, NAV_Rorozire_Tab,
                                           MENU_ORVANE_3D_AERIAL_OVERLAY, FCID("SP3O"), 2, s_aHiddenVisible,
                                           s_aZeroOne, M_BASIC);
}
} // namespace

// Passes one store change to the code that depends on it. The ids are tested in turn and at most
// one branch runs, so an id not listed is ignored, as is a null message. Only the IPPB and IPEN
// branches look at bValid; there an invalid value counts as "not present".
void T_NAV_vHandleNewData(MESSAGE_NEW_DATA* pMsg)
{
    if (!pMsg) return;
    const FOURCHARID id = pMsg->FourCharId;
    if (id == FCID("SNHL"))
        s_state.s_bHeadingLine = pMsg->dbValue.u32Value != 0;
    else if (id == FCID("SLNG"))
        s_state.s_u32CurrentLanguage = pMsg->dbValue.u32Value;
    else if (id == FCID("CNDA"))
    {
        // The point carries longitude in x and latitude in y. If no boat position is to be had,
        // the user is told and IDLT and IDLN keep their earlier values.
        POINT boat{};
        if (prvBoat(&boat))
        {
            prvPubS32(FCID("IDLT"), boat.y, D_POSITION_LAT_MM);
            prvPubS32(FCID("IDLN"), boat.x, D_POSITION_LON_MM);
        }
        else
            T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
    }
    else if (id == FCID("CMNU"))
        H_KEYBOARD_vSetCursorKeyMode(pMsg->dbValue.u32Value != 0 ? 1 : 3);
    else if (id == FCID("SCCI"))
    {
        s_u32TWContourIntervalIndex = pMsg->dbValue.u32Value;
        log_me("[%d]%s: SCCI = %d\n", __LINE__, __func__, (int)s_u32TWContourIntervalIndex);
    }
    else if (id == FCID("SCSL"))
    {
        T_NAV_vRefreshBirdEyesViews();
        T_NAV_vUpdateChartMenu();
    }
    else if (id == FCID("SCB1"))
    {
        // Zero is accepted here; only negative values are passed over.
        if (pMsg->dbValue.s32Value >= 0) nav_cursor::prvBaseOverlayResetItem();
    }
    else if (id == FCID("CSD0") || id == FCID("CSD1"))
        nav_cursor::prvFishingSpotCards();
    else if (id == FCID("CSLR"))
    {
        // Reacts to the request being set, not to its return to 0, so clearing the item does not
        // start another reread.
        if (pMsg->dbValue.u32Value != 0) nav_cursor::prvChartSlotsReread();
    }
    else if (id == FCID("CLWC"))
    {
        // The express item is registered at most once, while the cursor menu and the waypoint
        // group are brought up to date on each CLWC message.
        prvLastWaypointMenu();
        T_NAV_vUpdateCursorToWaypointMenuRegistration();
        T_NAV_GROUP_vHandleNewData(pMsg);
    }
    else if (id == FCID("CLRT"))
    {
        // The menu is set up once, but the route slots are rebuilt on every CLRT change.
        prvLastRouteMenu();
        nav_cursor::prvRebuildRouteSlots();
    }
    else if (id == FCID("CCRT"))
    {
        // The same number goes to both calls. The menu ignores a negative one by itself, while the
        // slot refresh receives it as it is.
        prvCurrentRouteMenu(pMsg->dbValue.s32Value);
        nav_cursor::prvRefreshRouteSlot(pMsg->dbValue.s32Value);
    }
    else if (id == FCID("IPPB"))
        prvPilotBookViews(pMsg->bValid && pMsg->dbValue.u32Value != 0);
    else if (id == FCID("IPEN"))
    {
        // The slider takes IPEN from the store, while the tab goes by the value carried in the
        // message.
        prvAerialTransparencySlider();
        prvAerialPhotoTab(pMsg->bValid && pMsg->dbValue.u32Value != 0);
    }
    else if (id == FCID("SPCO"))
        prvAerialTransparencySlider();
    else if (id == FCID("CVEW") || id == FCID("CVAS"))
    {
        // With s_bOpenPilotBook set, a CVAS change leaves both cursor and flag alone. The CVEW
        // change then clears the flag, still sparing the cursor, and the next change of either
        // kind makes the cursor inactive again.
        prvChartViewKeys();
        // Another view or pane: the cursor goes, unless the pilot book opened from a menu
        // made the change (its view's own change only forgets that).
        if (!s_bOpenPilotBook)
            T_NAV_vMakeCursorInactive();
        else if (id == FCID("CVEW"))
            s_bOpenPilotBook = FALSE;
        // Only a new view resets these items; moving to another pane of the same view keeps them.
        if (id == FCID("CVEW"))
        {
            for (FOURCHARID z : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")})
                prvPubS32(z, 0);
            // These are published as floating values and those in the loop above as integers. Keep
            // each id in the loop of its own type.
            for (FOURCHARID z : {FCID("KSMC"), FCID("KSLC"), FCID("OLPC"), FCID("OMPC")})
                prvPubF(z, 0.0);
            prvPubF(FCID("OMLC"), -380.0);
            prvPubF(FCID("OLLC"), -380.0);
            prvPubS32(FCID("OMCC"), 0);
            prvPubS32(FCID("OLCC"), 0);
        }
    }
}

// ==== data-wide actions and the busy notice ===================================================

namespace
{
// Three counters restart at 1 but SWID restarts at 0, so they cannot be folded into one loop with
// a single value.
void prvResetNameCounters(void)
{
    prvPubS32(FCID("SGID"), 1);
    prvPubS32(FCID("SWCN"), 1);
    prvPubS32(FCID("SRCN"), 1);
    prvPubS32(FCID("SWID"), 0);
}

// The language is looked up at each call. The result points into the text table and is not the
// caller's to free.
const char* prvCurrent(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}

// Asks the card task for an export; without one the user is told and nothing is claimed.
void prvExport(CMD_ID cmd)
{
    // The confirmation box is found by its text, so this must use the same table entry that
    // T_NAV_vExportAllNavData put up. T_NAV_vExportSelectNavData also comes through here, though
    // it raises no such box itself.
    T_MESSAGEBOX_vRemoveAllMatching(prvCurrent(NAV_Export_Confirm));
    struct EXPORT_REQUEST
    {
        GENERIC_MESSAGE Header;
    };
    MBOX box = 0;
    // Creating the message also fills in the mailbox that the post then needs. The || ensures that
    // a null message is never posted, and both kinds of failure end in the same note.
    auto* m = U_TASKMBOX_pNewMessage<EXPORT_REQUEST>(FCID("TMMC"), cmd, &box);
    if (!m || !U_TASKMBOX_bPost(m, box))
    {
        T_NAV_vSetNavUINote(NAV_Export_Unavailable, nullptr, FALSE);
        prvClick(FALSE);
        return;
    }
    // The positive click means only that the request was posted; the export itself is still to be
    // done by the receiver.
    prvClick(TRUE);
}

void prvDrawNotice(BITMAP* pBitmap, DB_TEXT_TABLE t)
{
    // Unicode languages get the arialuni font and the others the bold one, chosen anew on each
    // draw along with the text.
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, prvCurrent(t), font, nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
}
} // namespace

// Only asks. The export starts when the user confirms and the box calls T_NAV_vDoExportAllNavData.
void T_NAV_vExportAllNavData(void)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(prvCurrent(NAV_Export_Confirm), nullptr,
                                            T_NAV_vDoExportAllNavData, TRUE, 0);
    prvClick(TRUE);
}

void T_NAV_vDoExportAllNavData(void)
{
    prvExport(CMD_ID_EXPORT_NAV_DATA);
}

// Posts the request at once, with no question asked first, unlike the export of everything.
void T_NAV_vExportSelectNavData(void)
{
    prvExport(CMD_ID_EXPORT_SELECTED_NAV_DATA);
}

void T_NAV_vDeleteAllNavData(void)
{
    // Deleting is refused while INIP is nonzero, with a note and the negative click. If INIP
    // cannot be read it counts as 0 and the question is asked.
    if (prvU32Or(FCID("INIP"), 0) != 0)
    {
        T_NAV_vSetNavUINote(NAV_Delete_All_Refused, nullptr, FALSE);
        prvClick(FALSE);
        return;
    }
    T_MESSAGEBOX_vSetupConfMessageWithTitle(prvCurrent(NAV_Delete_All_Confirm), nullptr,
                                            T_NAV_vDoDeleteAllNavData, TRUE, 0);
    prvClick(TRUE);
}

void T_NAV_vDoDeleteAllNavData(void)
{
    // Called ahead of the deletion because that work runs in this same task; the wait inside
    // T_NAV_vStartBusy is what gives the notice time to appear.
    T_NAV_vStartBusy();
    T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
    // The names start again only once the items that held them are gone.
    prvResetNameCounters();
    T_NAV_vStopBusy();
    prvClick(TRUE);
}

void T_NAV_vWipeNav(void)
{
    // The lambda captures nothing, so it converts to the plain function pointer the box takes, and
    // it drops the BOOLEAN that T_NAV_bWipeFlash is declared to return.
    T_MESSAGEBOX_vSetupConfMessageWithTitle(
        prvCurrent(NAV_Format_Confirm), nullptr, []() { (void)T_NAV_bWipeFlash(); }, TRUE, 0);
    prvClick(TRUE);
}

// Erases the navigation memory and ends the program. The last step is lm_exit, so there is no
// return statement and callers must not plan on a result. Anything to be kept or shown has to be
// dealt with before this is called.
BOOLEAN T_NAV_bWipeFlash(void)
{
    prvClick(TRUE);
    (void)U_VIEW_bRegisterLayer(T_NAV_vBusyFormatNoticeDisplay, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // Leaves time for the format notice to be drawn. The keyboard task is ended next, ahead of the
    // erase, so that it is not running while the memory is being cleared.
    L_CLOCK_Sleep(1000);
    (void)L_TASK_Terminate(KBDTASK);
    // Erase first, then initialise: the other way round would wipe what the initialisation had
    // just written.
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    // No length is passed with this list, so the closing 0 has to stay last when an id is added.
    static const FOURCHARID s_aNoKill[] = {FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(s_aNoKill);
    lm_exit(__FILE__, __LINE__, 5);
}

// Raises the flag, puts up the notice layer and wakes the view update. The caller is then held for
// the length of the sleep, so this does not suit code that must answer quickly.
void T_NAV_vStartBusy(void)
{
    s_bProcessingData = TRUE;
    (void)U_VIEW_bRegisterLayer(T_NAV_vBusyNoticeDisplay, NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    L_CLOCK_Sleep(1000);
}

// Starts are not counted: after two calls of T_NAV_vStartBusy a single stop clears the flag and
// removes the layer.
void T_NAV_vStopBusy(void)
{
    s_bProcessingData = FALSE;
    (void)U_VIEW_bUnRegisterLayer(NOTE_LAYER);
}

BOOLEAN T_NAV_bIsBusyNotice(void)
{
    return s_bProcessingData;
}

// Sets the flag alone. Unlike T_NAV_vStartBusy it neither registers a layer nor waits, so
// T_NAV_bIsBusyNotice can report TRUE with nothing drawn.
void T_NAV_vSetBusyNotice(BOOLEAN notice)
{
    s_bProcessingData = notice;
}

void T_NAV_vRefreshBusy(void) {}

// Draw function of the layer that T_NAV_vStartBusy registers. The window argument is there only to
// fit the layer signature; the notice is centred without it.
void T_NAV_vBusyNoticeDisplay(BITMAP* pBitmap, WINDOW_SPECIFICATION* pWindow)
{
    (void)pWindow;
    prvDrawNotice(pBitmap, NAV_Processing);
}

// Same drawing with the formatting text, registered by T_NAV_bWipeFlash on CONFIRM_MENU_LAYER. It
// is not taken down again there, because the program ends while it is showing.
void T_NAV_vBusyFormatNoticeDisplay(BITMAP* pBitmap, WINDOW_SPECIFICATION* pWindow)
{
    (void)pWindow;
    prvDrawNotice(pBitmap, NAV_Formatting);
}
