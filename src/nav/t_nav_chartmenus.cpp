// The chart menus: the lake chart's overlay options, the chart sources, chart information, the
// AIS menus, the chart-card tab, the lake-chart layers and the card slots.
#include "nav/t_nav_priv.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "fishing/sfs.h"
#include "fishing/t_pellandorix.h"
#include "fishing/u_sfs.h"
#include "graphics/g_icons.h"
#include "graphics/texts.h"
#include "info/t_nav_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_utils.h"
#include "navedit/t_nav_edit.h"
#include "navedit/t_nav_targetlist.h"
#include "position/nv.h"
#include "ui/t_menu.h"
#include "zuriderev/gp_navig.h"
#include <atomic>

using namespace nav_cursor;
// ---- the lake chart's "Overlay Options" ----

namespace nav_cursor
{
// Labels and stored values pair up by index: Hidden stores 0 and Visible 1. Several menus share
// both arrays, so a reorder must change labels and values together.
const DB_TEXT_TABLE s_aHiddenVisible[2] = {Hidden, Visible};
const U32 s_aZeroOne[2] = {0, 1};
const MENU_LIMITS s_aTransparencyLimits[] = {{U_NONE, 0, 100, 10}};
const MENU_LIMITS s_aDepthColorLimits[] = {{U_NONE, -1, 10, 1}};
// One row for each depth unit, and one for no unit, so the slider keeps round limits whichever
// unit is in use.
const MENU_LIMITS s_aHighlightLimits[] = {
    {U_METRES, 0, 260, 0.25f}, {U_FEET, 0, 800, 1}, {U_FATHOMS, 0, 130, 1}, {U_NONE, 0, 260, 1}};
const MENU_LIMITS s_aHighlightRangeLimits[] = {
    {U_METRES, 0, 20, 0.25f}, {U_FEET, 0, 60, 1}, {U_FATHOMS, 0, 10, 1}, {U_NONE, 0, 10, 1}};
const MENU_LIMITS s_aShallowLimits[] = {
    {U_METRES, 0, 10, 0.25f}, {U_FEET, 0, 30, 1}, {U_FATHOMS, 0, 5, 1}, {U_NONE, 0, 10, 1}};
} // namespace nav_cursor

// Builds the right pane's menu anew at each call. The parent entry is registered before its items
// and the menu is activated last, once it is complete. Its sliders and selector are bound to other
// data items than those on the chart-card tab (SCRL here, SCCL there), so both sets of values
// exist side by side.
void T_NAV_vRegisterTWFloatingMenus(void)
{
    U_MENU_vClearMenus();
    (void)U_MENU_bRegisterFloatingMenu(Overlay_Options, nullptr, nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingSelectorMenu(Overlay_Options, CUR_Contour_Lines, nullptr,
                                               MENU_CONTOUR_LINES, FCID("SCRL"), 2, s_aHiddenVisible,
                                               s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterFloatingActionMenu(Overlay_Options, CUR_Map_Overlay, nullptr,
                                             MENU_OVERLAY_LAYER_MENU, T_CHART_SELECT_vSetupMenuOverlayExpress,
                                             FALSE, M_BASIC);
    // The base index is read only for the log line; the overlay index is checked below.
    U32 base = 0;
    S32 overlay = -1;
    (void)prvU32(FCID("CLMB"), &base);
    (void)prvS32(FCID("CLRO"), &overlay);
    log_me("[%d]%s: u32BaseLayerIndex %d, s32OverlayLayerIndexR %d", __LINE__, __func__, (int)base,
           (int)overlay);
    // An overlay index saved for other cards may point past the present layers: with 3 records 0
    // to 2 are valid, and 3 is published as -1, no overlay. The sign test comes first so that the
    // cast never turns a negative index into a large one.
    if (overlay < 0 || (U32)overlay >= U_CHART_GENERIC_u32NumOfRecords())
    {
        overlay = -1;
        prvPubS32(FCID("CLRO"), -1, D_UNKNOWN);
    }
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Overlay_Transparency, nullptr,
                                                 MENU_PLOTRAFIX_MAIN_TRANSPARENCY, FCID("CART"),
                                                 s_aTransparencyLimits, nullptr, nullptr, nullptr, M_BASIC);
    (void)T_CHART_bSetTransparencyRegister(TRUE, TRUE);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Depth_Colors, nullptr,
                                                 MENU_DEPTH_COLORS, FCID("SCRC"), s_aDepthColorLimits, Off,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Depth_Highlight, nullptr,
                                                 MENU_HIGHLIGHT_DEPTH, FCID("SCRD"), s_aHighlightLimits, Off,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Depth_Highlight_Range, nullptr,
                                                 MENU_HIGHLIGHT_DEPTH_RANGE, FCID("SCRQ"),
                                                 s_aHighlightRangeLimits, nullptr, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterFloatingMenuSliderItem(Overlay_Options, CUR_Shallow_Water_Highlight, nullptr,
                                                 MENU_SAFETY_DEPTH, FCID("SCRZ"), s_aShallowLimits, nullptr,
                                                 nullptr, nullptr, M_BASIC);
    (void)U_MENU_ActivateFloatingMenu(Overlay_Options);
}

// ==== chart-source menus, chart information and the AIS menus =================================

namespace nav_cursor
{
// The source whose menu items are registered now. It stays CSM_UNKNOWN until the first
// T_NAV_vUpdateChartMenu, which therefore has nothing to remove.
U_CHART_GENERIC_CHART_SOURCE_MODE s_eCurrentMapSource = CSM_UNKNOWN;
// Set on the NMEA task, read by the navigation task and the information dialog.
std::atomic<BOOLEAN> s_bAISMenusRegistered{FALSE};

const DB_TEXT_TABLE s_aLargeSmall[2] = {CUR_Large, CUR_Small};
// Runs opposite to s_aZeroOne because its label list starts with Large: Large stores 1 and Small
// 0.
const U32 s_aOneZero[2] = {1, 0};
const DB_TEXT_TABLE s_aOffOn[2] = {Off, On};
const DB_TEXT_TABLE s_aBorders[3] = {Hidden, CUR_MMC_SD_Only, CUR_All_Visible};
const U32 s_aZeroOneTwo[3] = {0, 1, 2};
// The position in the list is not the stored value: the first name stores 7, the fifth 1 and the
// last 0. Each name must keep the index of its number in s_aDatumValues, and the menu registration
// passes the length 30 for both.
const DB_TEXT_TABLE s_aDatumNames[30] = {CUR_Datum_7,  CUR_Datum_8,  CUR_Datum_10, CUR_Datum_11, CUR_Datum_1,
                                         CUR_Datum_2,  CUR_Datum_3,  CUR_Datum_12, CUR_Datum_4,  CUR_Datum_13,
                                         CUR_Datum_14, CUR_Datum_15, CUR_Datum_16, CUR_Datum_17, CUR_Datum_18,
                                         CUR_Datum_19, CUR_Datum_20, CUR_Datum_21, CUR_Datum_22, CUR_Datum_23,
                                         CUR_Datum_24, CUR_Datum_25, CUR_Datum_26, CUR_Datum_5,  CUR_Datum_27,
                                         CUR_Datum_6,  CUR_Datum_28, CUR_Datum_9,  CUR_Datum_29, CUR_Datum_0};
const U32 s_aDatumValues[30] = {7,  8,  10, 11, 1,  2,  3,  12, 4, 13, 14, 15, 16, 17, 18,
                                19, 20, 21, 22, 23, 24, 25, 26, 5, 27, 6,  28, 9,  29, 0};
const MENU_LIMITS s_aShadedDepthLimits[] = {
    {U_METRES, 0, 60, 1}, {U_FEET, 0, 180, 1}, {U_FATHOMS, 0, 30, 1}, {U_NONE, 0, 10, 1}};
// Custom must stay last, because T_NAV_vRegisterChartDetailMenuItem offers only the first four
// choices when no custom level is needed.
const DB_TEXT_TABLE s_aDetailChoices[5] = {CUR_Basic, CUR_Navigation, CUR_Underwater, CUR_All, CUR_Custom};
const U32 s_aDetailValues[5] = {0, 1, 2, 3, 4};
const MENU_LIMITS s_aCourseLineLimits[] = {{U_NONE, 0, 3600, 10}};

// The hot "Chart Declutter" panes: every navigation view but the bird's-eye panes.
bool prvDeclutterPane(const NAV_VIEW& v)
{
    return v.view != BIRDS_EYE_VIEW_PRIORITY &&
           !(v.view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && v.split == SPLIT_LEFT_WINDOW);
}

void prvSpotSoundings(bool bRegister)
{
    if (bRegister)
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Spot_Soundings, CUR_Chart, MENU_SPOT_SOUNDINGS,
                                               FCID("SCSS"), 2, s_aHiddenVisible, s_aZeroOne, M_ADVANCED);
    else
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Spot_Soundings, CUR_Chart);
}
} // namespace nav_cursor

U_CHART_GENERIC_CHART_SOURCE_MODE T_NAV_eGetCurrentMapSource(void)
{
    return s_eCurrentMapSource;
}

// Adds or removes the four items that only the normal chart source uses. An item added to the
// registrations needs a place in the removal list too, or it would stay in the menu after a change
// of source.
void T_NAV_vSetupVuvedavaChartMenu(BOOLEAN bEnable)
{
    if (!bEnable)
    {
        for (DB_TEXT_TABLE t : {CUR_3D_View_Outline, CUR_Map_Datum, CUR_Easy_View_Text, CUR_Map_Borders})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_Chart);
        return;
    }
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_3D_View_Outline, CUR_Chart, MENU_3D_VIEW_OUTLINE, FCID("SPVO"),
                                           2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Map_Datum, CUR_Chart, MENU_MAP_DATUM, FCID("SDTM"), 30,
                                           s_aDatumNames, s_aDatumValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Easy_View_Text, CUR_Chart, MENU_EASY_VIEW_TEXT, FCID("SCOE"),
                                           2, s_aOffOn, s_aZeroOne, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Map_Borders, CUR_Chart, MENU_MAP_BORDERS, FCID("SCMB"), 3,
                                           s_aBorders, s_aZeroOneTwo, M_BASIC);
}

// With bEnable false the second argument has no effect: all three items are removed, including
// Shaded Depth, which a bTarnwolden registration leaves out.
void T_NAV_vSetupTarnwolderZuridereVhareMenu(BOOLEAN bEnable, BOOLEAN bTarnwolden)
{
    if (!bEnable)
    {
        for (DB_TEXT_TABLE t : {CUR_Shaded_Depth, CUR_Navaids_On_Birds_Eye, CUR_Lat_Lon_Grid})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_Chart);
        return;
    }
    if (!bTarnwolden)
        (void)U_MENU_bRegisterMainSliderMenu(CUR_Shaded_Depth, CUR_Chart, MENU_SHADED_DEPTH, FCID("SCSD"),
                                             s_aShadedDepthLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Navaids_On_Birds_Eye, CUR_Chart,
                                           MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, FCID("SCSN"), 2, s_aHiddenVisible,
                                           s_aZeroOne, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Lat_Lon_Grid, CUR_Chart, MENU_LAT_LON_GRID, FCID("SCLG"), 2,
                                           s_aHiddenVisible, s_aZeroOne, M_BASIC);
}

// Brings the chart menu in line with the chart source in two steps: remove what any source may
// have added, then register the items of the new one. It also runs in full when the source is
// unchanged, which rebuilds the same items.
void T_NAV_vUpdateChartMenu(void)
{
    const U_CHART_GENERIC_CHART_SOURCE_MODE eNew = U_CHART_GENERIC_eGetChartSourceMode();
    // The removal does not look at which source was active; it covers the items of all cases
    // below, so a new case with its own items must extend it.
    if (s_eCurrentMapSource != CSM_UNKNOWN)
    {
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Symbol_Size, CUR_Chart);
        (void)U_MENU_bUnregisterMainMenuItem(CUR_Text_Size, CUR_Chart);
        T_NAV_vSetupVuvedavaChartMenu(FALSE);
        prvSpotSoundings(false);
        T_NAV_vSetupTarnwolderZuridereVhareMenu(FALSE, FALSE);
        for (const NAV_VIEW& v : s_aNavViews)
            if (prvDeclutterPane(v))
                (void)U_MENU_bUnregisterHotMenuItem(CUR_Chart_Declutter, v.view, v.split);
    }
    // The normal source gets the widest set, with declutter in the hot menus; the lake chart gets
    // only the shared items without Shaded Depth; the base map gets soundings and the two size
    // selectors. Another source gets none of these.
    switch (eNew)
    {
    case CSM_NORMAL:
        T_NAV_vSetupTarnwolderZuridereVhareMenu(TRUE, FALSE);
        prvSpotSoundings(true);
        T_NAV_vSetupVuvedavaChartMenu(TRUE);
        for (const NAV_VIEW& v : s_aNavViews)
            if (prvDeclutterPane(v))
                (void)U_MENU_bRegisterHotActionMenu(CUR_Chart_Declutter, nullptr, MENU_CHART_DECLUTTER,
                                                    T_CHART_vChartDeclutter, FALSE, M_ADVANCED, v.view,
                                                    v.split);
        break;
    case CSM_TARNWOLDEN:
        T_NAV_vSetupTarnwolderZuridereVhareMenu(TRUE, TRUE);
        break;
    case CSM_TAMRISKBASEMAP:
        prvSpotSoundings(true);
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Text_Size, CUR_Chart, MENU_CHART_TEXT_SIZE, FCID("SCTS"),
                                               2, s_aLargeSmall, s_aOneZero, M_ADVANCED);
        (void)U_MENU_bRegisterMainSelectorMenu(CUR_Symbol_Size, CUR_Chart, MENU_CHART_SYMBOL_SIZE,
                                               FCID("SCYS"), 2, s_aLargeSmall, s_aOneZero, M_ADVANCED);
        break;
    default:
        break;
    }
    // Stored even for a source without own items; if it is CSM_UNKNOWN, the next call skips the
    // removal, as nothing was registered.
    s_eCurrentMapSource = eNew;
    T_NAV_vRegisterChartDetailMenuItem();
    T_NAV_vRefreshBirdEyesViews();
}

// The item is removed first and then registered again only if it applies, because its number of
// choices and its menu mode can differ from the last time.
void T_NAV_vRegisterChartDetailMenuItem(void)
{
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Chart_Detail_Level, CUR_Chart);
    U32 source = 0;
    // A readable, nonzero source leaves the item out; with zero or no value it is registered.
    if (prvU32(FCID("IPCS"), &source, true) && source != 0) return;
    const bool bCustom = T_CHART_LAYER_bIsCustomNeeded();
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Chart_Detail_Level, CUR_Chart, MENU_CHART_DETAIL_LEVEL,
                                           FCID("SCDL"), bCustom ? 5 : 4, s_aDetailChoices, s_aDetailValues,
                                           bCustom ? M_ADVANCED : M_BASIC);
    U32 level = 0;
    // The layer menu is wanted only if the custom level is both offered and chosen; 4 is the value
    // that s_aDetailValues stores for Custom. If the level cannot be read the menu is switched
    // off.
    T_CHART_LAYER_vSetupCustomChartLayerMenu(bCustom && prvU32(FCID("SCDL"), &level, true) && level == 4);
}

// Puts the saved base and overlay choices back to their defaults, reloads the charts and then
// removes its own menu item. prvLakeChartMenus offers the item again once SCB1 holds a layer, that
// is zero or more.
void T_NAV_vResetBaseOverlaySelections(void)
{
    // These six take -1, the value the menus treat as nothing chosen; the three below take 0. The
    // names are split into characters because FOURCHARID builds the identifier from four of them.
    for (const char* id : {"SCB1", "SCB2", "SCO1", "SCO2", "SO1R", "SO2R"})
        (void)H_DATABASE_bUpdateValueS32(FOURCHARID(id[0], id[1], id[2], id[3]), -1, P_NORMAL);
    for (const char* id : {"SCB3", "SCO3", "SO3R"})
        (void)H_DATABASE_bUpdateValueS32(FOURCHARID(id[0], id[1], id[2], id[3]), 0, P_NORMAL);
    // The reload follows the nine database updates, so it does not start while some of the old
    // choices are still in place.
    T_CHART_vReloadCharts((U32)nCurrentLanguage());
    (void)U_MENU_bUnregisterMainMenuItem(CUR_Base_Overlay_Reset, CUR_JQ_Chart);
}

// Collects the entries that suit the chart source and cards, then opens the information menu.
// Nothing opens if no entry applies or the boat has no position.
void T_NAV_vSetupChartInfo(void)
{
    U32 source = 0;
    const bool bSource = prvU32(FCID("IPCS"), &source, true);
    if (!s_state.s_bPellandorixKnown)
    {
        // Until a card change was seen no slot counts as a fishing-spot card.
        s_state.s_bPellandorixKnown = TRUE;
        s_state.s_bPellandorixAvailable = FALSE;
    }
    // Four places are enough: the fishing-spot entry and the three nearest stations exclude each
    // other, so the longest list is the three stations and the target vessel.
    static DB_TEXT_TABLE items[4]; // read by the menu task later
    U8 n = 0;
    const bool bAis = s_bAISMenusRegistered;
    const bool bLakeOrTiles = bSource && (source == CSM_TARNWOLDEN || source == CSM_TAMRISKBASEMAP);
    // A fishing-spot card on the lake chart gives its own entry. With a card on another source, or
    // without one on a source that is neither lake chart nor base map, the three stations are
    // listed. No card on those two sources adds nothing. An unreadable source counts as neither of
    // them.
    if (s_state.s_bPellandorixAvailable && bSource && source == CSM_TARNWOLDEN)
        items[n++] = CUR_Pellandorix;
    else if (s_state.s_bPellandorixAvailable || !bLakeOrTiles)
    {
        items[n++] = CUR_Nearest_Port;
        items[n++] = CUR_Nearest_Tide_Station;
        items[n++] = CUR_Nearest_Current_Station;
    }
    if (bAis) items[n++] = CUR_Nearest_Target_Vessel;
    if (n == 0)
    {
        prvClick(false);
        return;
    }
    // The latitude itself is not used; reading it only shows that there is a fix, which a search
    // for the nearest place needs.
    S32 lat = 0;
    if (!prvS32(FCID("ILAT"), &lat, true))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        return;
    }
    (void)U_MENU_ActivateInfoMenu(CUR_Chart_Info, items, n, FALSE, nullptr);
}

// Acts on the cursor if it is active, otherwise on the boat. With the cursor it asks for
// information on that spot; without it, it opens the information menu, or on the base map without
// AIS goes straight to the request for the boat's position.
void T_NAV_vHandleInfo(void)
{
    if (prvCursorActive())
    {
        S32 lat = 0, lon = 0;
        F32 dlat = 0.0f, dlon = 0.0f;
        // All four values must be readable, since the request takes the same spot both in chart
        // units and in degrees; one missing value gives only the error click.
        if (prvS32(FCID("ICLT"), &lat, true) && prvS32(FCID("ICLN"), &lon, true) &&
            prvF(FCID("ICTD"), &dlat, true) && prvF(FCID("ICND"), &dlon, true))
        {
            prvClick(true);
            // The two types order their members differently: the chart point takes longitude
            // first, the position in degrees latitude first.
            POINT p{lon, lat};
            POSITION pos{dlat, dlon};
            T_CHART_INFO_vHandlePortInfoMenu(&p, &pos);
        }
        else
            prvClick(false);
        return;
    }
    // On the base map without AIS menus T_NAV_vSetupChartInfo could have no entry to show, so that
    // case skips the menu. Once AIS is there, the nearest target vessel gives it at least one.
    if (!(U_CHART_GENERIC_bIsChartTamrisk() && !s_bAISMenusRegistered))
    {
        T_NAV_vSetupChartInfo();
        prvClick(true);
        return;
    }
    POINT boat{};
    // Without a boat position the key press ends here, with no request sent.
    if (!prvBoat(&boat)) return;
    POSITION pos{};
    (void)nv_MeterToDegr(&boat, &pos);
    T_NAV_INFO_vSetup(0, TRUE);
    T_CHART_INFO_vRequest(&boat, &pos);
}

void T_NAV_vSetupAISMenuItems(void)
{
    // The items are registered once and not removed in this code, so later calls return at once.
    if (s_bAISMenusRegistered) return;
    // Static because the menu task may read the list after this function has returned.
    static const DB_TEXT_TABLE s_aAis[1] = {CUR_AIS};
    (void)U_MENU_bRegisterMainSubMenu(CUR_AIS, Accessories, MENU_AIS, 1, s_aAis, s_aAis, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(CUR_Tracking_Target, CUR_AIS, MENU_AIS_TRACK_OPTION,
                                              FCID("SAIS"), 2, s_aOffOn, s_aZeroOne, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CUR_CPA_Limits, CUR_AIS, MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit,
                                            FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CUR_Target_List, CUR_AIS, MENU_AIS_TARGET_LIST,
                                            T_NAV_vAisTargetList, FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSliderMenu(CUR_Target_Course_Line, CUR_AIS, MENU_AIS_COURSE_LINE,
                                            FCID("STCL"), s_aCourseLineLimits, Off, CUR_Sixty_Minutes,
                                            nullptr, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(CUR_MMSI_Label, CUR_AIS, MENU_AIS_LABEL_OPTION, FCID("SLBL"), 2,
                                              s_aHiddenVisible, s_aZeroOne, M_BASIC);
    T_CHART_INFO_vAddNearestTargetVessel();
    // Set after the registrations, so that a reader on another thread that sees TRUE finds them
    // already requested.
    s_bAISMenusRegistered = TRUE;
}

BOOLEAN T_NAV_bIsAISAvailable(void)
{
    return s_bAISMenusRegistered;
}

void T_NAV_vAisTargetList(void)
{
    prvClick(T_NAV_vAisTargetListSetup());
}

void T_NAV_vAisCPALimit(void)
{
    T_NAV_EDIT_vAisLimitsSetUp();
    prvClick(true);
}

// ---- the chart-card tab, the lake-chart layers and the card slots ----

namespace nav_cursor
{
const MENU_LIMITS s_aWaterLevelLimits[] = {
    {U_METRES, -60, 10, 0.25f}, {U_FEET, -200, 30, 1}, {U_FATHOMS, -33, 5, 1}, {U_NONE, -20, 10, 1}};
// Every key but Power: what the fishing-spot and chart-select tasks hold while their menus show.
constexpr U32 KEYS_BUT_POWER = 0x3FE;

// Kind of card in a slot (LK_MAP_CARD_TYPE); UNKNOWN when the chart task has not said.
S32 prvSlotType(U32 slot)
{
    S32 t = UNKNOWN;
    // The default is returned explicitly when the read fails, so callers can compare with UNKNOWN
    // and need no separate result.
    return prvS32(slot ? FCID("CSL1") : FCID("CSL0"), &t, true) ? t : UNKNOWN;
}

bool prvCardPresent(U32 slot)
{
    return prvTrue(slot ? FCID("CSD1") : FCID("CSD0"));
}

void prvBaseOverlayResetItem(void)
{
    (void)U_MENU_bRegisterMainActionMenu(CUR_Base_Overlay_Reset, CUR_JQ_Chart, MENU_BASE_OVERLAY_RESET_MENU,
                                         T_NAV_vResetBaseOverlaySelections, FALSE, M_BASIC);
}

// Builds the tab and its five sliders once. The flag is set only at the end, so a call that could
// not make the tab leaves it unset and the next call tries again.
void prvRegisterChartCardTab(void)
{
    if (s_state.s_bChartCardTabRegistered) return;
    // Before the menu task publishes its mailbox nothing is sent: the tab stays to be made.
    if (!U_MENU_bRegisterTab(CUR_JQ_Chart, JQ_CARTOGRAPHY_TAB_PRIORITY, &Veltramore_Cartography_icon,
                             M_BASIC))
        return;
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Depth_Colors, CUR_JQ_Chart, MENU_DEPTH_COLORS, FCID("SCOC"),
                                         s_aDepthColorLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Depth_Highlight, CUR_JQ_Chart, MENU_HIGHLIGHT_DEPTH,
                                         FCID("SCHD"), s_aHighlightLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Depth_Highlight_Range, CUR_JQ_Chart, MENU_HIGHLIGHT_DEPTH_RANGE,
                                         FCID("SCHR"), s_aHighlightRangeLimits, nullptr, nullptr, nullptr,
                                         M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Water_Level_Offset, CUR_JQ_Chart, MENU_LAKE_LEVEL_OFFSET,
                                         FCID("SCLO"), s_aWaterLevelLimits, nullptr, nullptr, nullptr,
                                         M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(CUR_Shallow_Water_Highlight, CUR_JQ_Chart, MENU_SAFETY_DEPTH,
                                         FCID("SCHZ"), s_aShallowLimits, nullptr, nullptr, nullptr, M_BASIC);
    s_state.s_bChartCardTabRegistered = TRUE;
}

// The right chart pane's "Overlay Options" of the chart-plus-chart views.
void prvOverlayHotItems(bool bRegister)
{
    if (bRegister)
    {
        (void)U_MENU_bRegisterHotActionMenu(Overlay_Options, nullptr, MENU_PLOTRAFIX_OVERLAY_LAYER_MENU,
                                            T_NAV_vRegisterTWFloatingMenus, FALSE, M_BASIC,
                                            CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
        return;
    }
    for (LAYER_ID view : {CHART_PLUS_CHART_VIEW_PRIORITY, CHART_PLUS_CHART_ICE_VIEW_PRIORITY})
        (void)U_MENU_bUnregisterHotMenuItem(Overlay_Options, view, SPLIT_RIGHT_WINDOW);
}

// Base and overlay layers need two layers to choose from, or a lake-chart card in each slot.
void prvLakeChartMenus(void)
{
    if (U_CHART_GENERIC_eGetChartSourceMode() != CSM_TARNWOLDEN)
    {
        // An open menu that is about to lose its items is closed first, so the user is not left in
        // a menu whose entries are gone.
        const DB_TEXT_TABLE open = T_MENU_aGetActiveMenuTitle();
        if (open == CUR_JQ_Chart || open == Overlay_Options) T_MENU_vRemoveMenus();
        for (DB_TEXT_TABLE t : {CUR_Lake_List, CUR_Base_Layer, Overlay_Options})
            (void)U_MENU_bUnregisterMainMenuItem(t, CUR_JQ_Chart);
        prvOverlayHotItems(false);
        return;
    }
    const U32 records = U_CHART_GENERIC_u32NumOfRecords();
    // Layer menus need two records, or a slot type of at least 1 in both slots. One record with
    // one typed card gives none, while one record with typed cards in both slots does. Without
    // them only the hot items are removed here.
    if (records < 2 && (prvSlotType(0) < 1 || prvSlotType(1) < 1))
        prvOverlayHotItems(false);
    else
    {
        static const DB_TEXT_TABLE s_aOverlay[1] = {Overlay_Options};
        (void)U_MENU_bRegisterMainActionMenu(CUR_Base_Layer, CUR_JQ_Chart, MENU_PLOTRAFIX_BASE_LAYER_MENU,
                                             T_CHART_SELECT_vSetupMenuBase, FALSE, M_BASIC);
        (void)U_MENU_bRegisterMainSubMenu(Overlay_Options, CUR_JQ_Chart, MENU_PLOTRAFIX_OVERLAY_LAYER_MENU, 1,
                                          s_aOverlay, s_aOverlay, M_BASIC);
        S32 saved = -1;
        // The reset is offered only if a base layer was saved, because otherwise there is nothing
        // to undo.
        if (prvS32(FCID("SCB1"), &saved) && saved >= 0) prvBaseOverlayResetItem();
        (void)U_MENU_bRegisterSubMenuActionMenu(CUR_Map_Overlay, Overlay_Options, MENU_OVERLAY_LAYER_MENU,
                                                T_CHART_SELECT_vSetupMenuOverlayMain, FALSE, M_BASIC);
        (void)U_MENU_bRegisterSubMenuSliderMenu(CUR_Overlay_Transparency, Overlay_Options,
                                                MENU_PLOTRAFIX_MAIN_TRANSPARENCY, FCID("CALT"),
                                                s_aTransparencyLimits, nullptr, nullptr, nullptr, M_BASIC);
        // The same range check as for the right pane's overlay, but a stored -1 is valid here and
        // not published again. With 2 records -1, 0 and 1 are kept, and 2 becomes -1.
        S32 overlay = -1;
        if (prvS32(FCID("CLMO"), &overlay) && (overlay < -1 || overlay >= (S32)records))
            prvPubS32(FCID("CLMO"), -1, D_UNKNOWN);
        (void)T_CHART_bSetTransparencyRegister(TRUE, FALSE);
        prvOverlayHotItems(true);
    }
    // The lake list and the contour lines do not depend on the number of layers, so every lake
    // chart gets them.
    T_NAV_vRegisterLakeList();
    (void)U_MENU_bRegisterMainSelectorMenu(CUR_Contour_Lines, CUR_JQ_Chart, MENU_CONTOUR_LINES, FCID("SCCL"),
                                           2, s_aHiddenVisible, s_aZeroOne, M_BASIC);
}

// The fishing-spot task's keys and layer go back (all keys but Power) and its menu counts as closed.
void prvDropFishingSpotMenu(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_PELLANDORIX, KEYS_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_PELLANDORIX_LAYER);
    T_PELLANDORIX_vResetPellandorixMenuStatus(FALSE);
}

// Takes the chart-select menu down from outside its task: its keys and its layer go first, then
// its own state is cleaned up. Used when the cards it lists may have changed.
void prvDropChartSelect(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_CHART_SELECT, KEYS_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_CHART_SELECT_LAYER);
    T_CHART_SELECT_vCleanUp();
}

bool prvFishingSpotMenuCurrent(void)
{
    // Starts as NO_MENU, so an item that cannot be read counts as no information menu.
    U32 menu = NO_MENU;
    return prvU32(FCID("CMNU"), &menu) && menu == INFO_MENU;
}

void prvFishingSpotMenus(void)
{
    if (s_state.s_bPellandorixAvailable)
    {
        // An information menu that is already open is set up again so that it shows the new card,
        // but only when the lake list has records.
        if (prvFishingSpotMenuCurrent() && U_CHART_GENERIC_nLakeListGetNumberOfRecords(1) > 0)
            T_NAV_vSetupChartInfo();
    }
    else if (!prvFishingSpotMenuCurrent())
        prvDropFishingSpotMenu();
    // One slot of unknown type is enough to close chart select, since its choices depend on both
    // slots.
    if (prvSlotType(0) == UNKNOWN || prvSlotType(1) == UNKNOWN) prvDropChartSelect();
    (void)U_CHART_GENERIC_bLoadTWLakeList();
    T_NAV_vRegisterLakeList();
}

// Fishing-spot cards exist only for the 8-bit languages.
void prvFishingSpotCards(void)
{
    if (g_eFontSet[nCurrentLanguage()] >= FONT_SET_3) return;
    // Presence is tested first, so an empty slot is not examined for its kind of card.
    const bool b0 = prvCardPresent(0) && U_SFS_bIsPellandorixCard(0);
    const bool b1 = prvCardPresent(1) && U_SFS_bIsPellandorixCard(1);
    // An open lake-list dialog lists the lakes of the cards as they were.
    if ((b0 && b1 && !s_state.s_bTwoPellandorixCards) || (!prvCardPresent(0) && !prvCardPresent(1)))
        T_NAV_EDIT_vResetState();
    s_state.s_bPellandorixKnown = TRUE;
    s_state.s_bTwoPellandorixCards = b0 && b1;
    if (b0 || b1)
    {
        s_state.s_bPellandorixAvailable = TRUE;
        (void)U_SFS_bLoadLakeList(b0 && b1 ? BOTH : b0 ? MMC0 : MMC1);
        // With two cards an open menu for one of them no longer fits, so it is closed.
        if (s_state.s_bTwoPellandorixCards) prvDropFishingSpotMenu();
    }
    else if (!T_PELLANDORIX_bMenuIsUp())
    {
        s_state.s_bPellandorixAvailable = FALSE;
        Sfs_ClearSearchResult();
    }
}

// The chart task probed the slots again: the layer list is built from them (see the chart
// adapter), and the chart task waits for CSLR to drop before it sets the charts up.
void prvChartSlotsReread(void)
{
    prvDropChartSelect();
    // Local copies, which the scan result below corrects; the later steps use these and do not
    // read the published types again.
    S32 type[2] = {prvSlotType(0), prvSlotType(1)};
    BOOLEAN bCS[2] = {FALSE, FALSE}, bPQ[2] = {FALSE, FALSE};
    // Only a present card of unknown type, or one already known as chart select, is scanned. A
    // card that the chart task gave another type keeps it.
    auto scan = [&type](U32 slot) -> U32
    { return prvCardPresent(slot) && (type[slot] == UNKNOWN || type[slot] == CHARTSELECT) ? 1 : 0; };
    U_CHART_GENERIC_vSetupChartSelect(scan(0), scan(1), &bCS[0], &bCS[1], &bPQ[0], &bPQ[1]);
    for (U32 slot = 0; slot < 2; ++slot)
        if (bCS[slot])
        {
            type[slot] = CHARTSELECT;
            // Published as well, so that prvSlotType returns the new type to later callers.
            prvPubS32(slot ? FCID("CSL1") : FCID("CSL0"), CHARTSELECT, D_UNKNOWN);
        }
    // Fishing-spot cards: those the chart task knew, and those the scan found.
    const bool b5[2] = {type[0] == PELLANDORIX || bPQ[0], type[1] == PELLANDORIX || bPQ[1]};
    if (b5[0] || b5[1]) (void)U_SFS_bLoadLakeList(b5[0] && b5[1] ? BOTH : b5[0] ? MMC0 : MMC1);
    for (U32 slot = 0; slot < 2; ++slot)
        if (type[slot] > 0 && type[slot] != CHARTSELECT)
            U_CHART_GENERIC_vAddCard((LK_MAP_CARD_TYPE)type[slot], slot);
    prvPubU32(FCID("CSLR"), 0, D_UNKNOWN);
    prvPubB(FCID("CLMR"), TRUE);
    log_me("[%d]%s: CSLR to 0, CLMR to 1", __LINE__, __func__);
    // With no typed card in either slot the layer indices are reset. With at least one, the group
    // of the current base layer is published, looked up in the list just built, which is why this
    // step comes last.
    if (type[0] < 1 && type[1] < 1)
        T_CHART_vResetLayerIndices();
    else
    {
        U32 base = 0;
        (void)prvU32(FCID("CLMB"), &base);
        prvPubU32(FCID("CLGB"), U_CHART_GENERIC_u32GetGroupingFromIndex(base), D_UNKNOWN);
    }
}
} // namespace nav_cursor
