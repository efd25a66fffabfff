// The select-view menu: registered by the view-key task on its thread; its entries are chosen
// on the menu task's thread.
#include "ui/viewselectmenu.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "ui/t_view.h"
#include "ui/u_menu.h"
#include <cstring>
#include <initializer_list>

// Builds the select-view menu from two tables, removes it again, and carries out the entry the
// user picks. The view task's reports set the flag in viewInfo through vSetViewRegisteration.
// vRegisterMenuItem then asks for each view's state afresh and registers the rows that pass. Each
// row's action is its own instance of vSetView, which posts a message to the view task's mailbox
// instead of switching the view itself. The singleton holds no data: the state is in the
// file-level tables. bGetRange stands apart from the menu and looks up default gauge limits in a
// constant table.
CViewSelectMenu* CViewSelectMenu::pInstance = nullptr;

// Each entry switches its view on (written TRUE, so a view hidden in the "Views" tab shows)
// and makes it current; a view gone since the menu was built gives the bad click.
template <LAYER_ID View, FOURCHARID Item> void CViewSelectMenu::vSetView(void)
{
    // Tested first, so that neither the database nor the view task is touched for a view that is
    // gone. This path returns before the menus are cleared.
    if (!T_VIEW_bIsLayerActive(View))
    {
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    (void)H_DATABASE_bUpdateValueBoolean(Item, TRUE, P_NORMAL);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    auto* m = static_cast<MSG_LAYER_FROM_HOT*>(H_MEMORY_pvMalloc(sizeof(MSG_LAYER_FROM_HOT)));
    // Zeroes the whole message, so every field not set below reaches the view task as 0.
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_SET_VIEW;
    m->layer = (U32)View;
    // A non-zero result means the message was not queued, so it still belongs to this function and
    // is freed here. After a successful send it must not be touched again, because the receiver
    // has it.
    if (L_MBOX_Send(M_VIEW, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
    U_MENU_vClearMenus();
}

namespace
{
struct VIEW
{
    // Together with the parent this is the key used for removal, so both must be the same texts at
    // registering and at unregistering.
    DB_TEXT_TABLE pSubMenuItem;
    DB_TEXT_TABLE pParentMenuItem;
    LAYER_ID pri; // menu priority, numerically the view
    // Takes no argument, so the view and its item are built into the function as template
    // arguments.
    MENU_ACTION_FUNCTION* fun;
    FOURCHARID fcid; // the view's display item
    // Changes at run time, which is why the table is not const. vRegisterMenuItem overwrites it on
    // each build.
    BOOLEAN bRegistered;
};

constexpr SPLIT_WINDOW_TYPE FULL = SPLIT_FULL_WINDOW;
constexpr LAYER_ID SELECT_VIEW = VIRTUAL_DISPLAY_VIEW_LAYER;
} // namespace

// The view and the item are written once per row and used both as fields and as template
// arguments, so a row's action cannot switch a different view from the one the row lists.
#define VIEW_ROW(name, parent, view, item)                                                                   \
    {                                                                                                        \
        name, parent, view, &CViewSelectMenu::vSetView<view, FCID(item)>, FCID(item), FALSE                  \
    }

namespace
{
// Some names occur twice under one parent, such as VS_Sonar_View for the normal and the ice view.
// Such rows differ in view, item and action, so a row must be found by its view and not by its
// text.
VIEW viewInfo[] = {
    VIEW_ROW(VS_Sonar_View, View_Sonar, SONAR_VIEW_PRIORITY, "SVSO"),
    VIEW_ROW(VS_Sonar_Zoom_View, View_Sonar, SONAR_ZOOM_VIEW_PRIORITY, "SVSZ"),
    VIEW_ROW(VS_Sonar_View, View_Sonar, SONAR_ICE_VIEW_PRIORITY, "SV14"),
    VIEW_ROW(VS_Sonar_Zoom_View, View_Sonar, SONAR_ZOOM_ICE_VIEW_PRIORITY, "SV10"),
    VIEW_ROW(VS_Side_Down_Combo_View, View_Sonar, SI_ON_TOP_AND_DI_ON_BOTTOM_VIEW_PRIORITY, "SVDH"),
    VIEW_ROW(VS_Side_Sonar_Down_Combo_View, View_Sonar, SI_ON_TOP_AND_2D_DI_ON_BOTTOM_VIEW_PRIORITY, "SSDH"),
    VIEW_ROW(VS_Chart_View, View_Chart, CHART_VIEW_PRIORITY, "SVNA"),
    VIEW_ROW(VS_Chart_View, View_Chart, CHART_ICE_VIEW_PRIORITY, "SV17"),
    VIEW_ROW(VS_Birds_Eye_View, View_Chart, BIRDS_EYE_VIEW_PRIORITY, "SVHI"),
    VIEW_ROW(VS_Chart_Chart_Combo_View, View_Chart, CHART_PLUS_CHART_VIEW_PRIORITY, "SVCC"),
    VIEW_ROW(VS_Chart_Chart_Combo_View, View_Chart, CHART_PLUS_CHART_ICE_VIEW_PRIORITY, "SV20"),
    VIEW_ROW(VS_Chart_Birds_Eye_Combo_View, View_Chart, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, "SVCB"),
    VIEW_ROW(VS_Chart_No_Readouts_View, View_Chart, NO_INFO_CHART_VIEW_PRIORITY, "SVCN"),
    VIEW_ROW(VS_Chart_Sonar_Combo_View, View_Chart, CHART_PLUS_2D_VIEW_PRIORITY, "SVCO"),
    VIEW_ROW(VS_Chart_2D_Combo_View, View_Chart, CHART_PLUS_2D_ICE_VIEW_PRIORITY, "SV19"),
    VIEW_ROW(VS_Chart_Flasher_View, View_Chart, CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, "SV18"),
    VIEW_ROW(VS_Chart_Down_Side_Combo_View, View_Chart, CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY,
             "SVC6"),
    VIEW_ROW(VS_Chart_Instrument_View, View_Chart, CHART_INSTRUMENT_VIEW_PRIORITY, "SVIC"),
    VIEW_ROW(VS_Chart_BE_Instrument_View, View_Chart, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, "SVI2"),
    VIEW_ROW(System_Status, View_System, DIAGNOSTIC_SELF_TEST, "SVST"),
    VIEW_ROW(Accessory_Test, View_System, DIAGNOSTIC_ACCESSORY_CATALOG, "SVAC"),
    VIEW_ROW(VS_GPS_Diagnostic_View, View_System, DIAGNOSTIC_GPS_CARTOGRAPHY, "SVGD"),
    VIEW_ROW(VS_Screen_Snapshot_View, View_System, CAPTURE_REVIEW_VIEW_PRIORITY, "SVCR"),
    VIEW_ROW(VS_Downrigger_View, View_System, DOWNRIGGER_VIEW_PRIORITY, "SVDR"),
};
// 6 rows under View_Sonar, 13 under View_Chart and 5 under View_System make 24. Adding or dropping
// a row stops the build until this number is changed too.
static_assert(sizeof viewInfo / sizeof viewInfo[0] == 24, "select-view rows");

// The engine-data entries of "NMEA 2000"; their menu priorities differ from their views.
struct ENGINE_VIEW
{
    DB_TEXT_TABLE pName;
    // Passed to the menu as it stands, while the view to show is fixed in fun, so the two must be
    // kept in step by hand.
    MENU_PRIORITY pri;
    MENU_ACTION_FUNCTION* fun;
};
// These rows have no registered flag. They are listed without asking whether the view is active,
// and vSetView gives the bad click if it is not.
const ENGINE_VIEW s_aEngineViews[4] = {
    {VS_NMEA2K_One_Engine_View, MENU_NMEA2K_ONE_ENGINE_VIEW,
     &CViewSelectMenu::vSetView<NMEA2K_ONEENGINE_VIEW, FCID("IVN1")>},
    {VS_NMEA2K_Two_Engine_View, MENU_NMEA2K_TWO_ENGINE_VIEW,
     &CViewSelectMenu::vSetView<NMEA2K_ENGINE_VIEW, FCID("IVNE")>},
    {VS_NMEA2K_Data_Box, MENU_NMEA2K_DATA_VIEW, &CViewSelectMenu::vSetView<NMEA2K_DATA_VIEW, FCID("IVND")>},
    {VS_NMEA2K_Gauge_View, MENU_NMEA2K_GAUGE_VIEW,
     &CViewSelectMenu::vSetView<NMEA2K_GAGUE_VIEW, FCID("IVNG")>},
};
} // namespace

namespace
{
struct GAUGE_RANGE
{
    // Limits are held as float, and bGetRange hands them out as whole numbers.
    float minV;
    float maxV;
    UNIT_TYPE unit;
    DATA_ID dataId;
};
// Three rows per datum. The limits are round figures for each unit, not conversions of one
// another: 200 km/h would be about 124 mph or 108 knots, but the rows end at 120 and 100.
#define SPEED_ROWS(id)                                                                                       \
    {0, 200, U_KPH, id}, {0, 120, U_MPH, id},                                                                \
    {                                                                                                        \
        0, 100, U_KNOTS, id                                                                                  \
    }
// The upper limits nearly agree, as 120 °C is 248 °F, but the Fahrenheit scale starts at 50, which
// is 10 °C, and not at the freezing point.
#define ENGINE_TEMP_ROWS(id)                                                                                 \
    {0, 120, U_CELSIUS, id},                                                                                 \
    {                                                                                                        \
        50, 250, U_FAHRENHEIT, id                                                                            \
    }
#define LOW_PRESSURE_ROWS(id)                                                                                \
    {0, 200, U_KPA, id},                                                                                     \
    {                                                                                                        \
        0, 40, U_PSI, id                                                                                     \
    }
// 500 kPa is about 72.5 psi, so the psi scale ends at the next round figure, 80.
#define OIL_PRESSURE_ROWS(id)                                                                                \
    {0, 500, U_KPA, id},                                                                                     \
    {                                                                                                        \
        0, 80, U_PSI, id                                                                                     \
    }
// Searched from the top by datum and unit together. A second row for the same pair would never be
// reached.
const GAUGE_RANGE sGaugeRange[] = {
    SPEED_ROWS(DID_AVG_SOG),
    SPEED_ROWS(DID_GPS_SOG),
    SPEED_ROWS(DID_STW),
    SPEED_ROWS(DID_AVG_STW),
    SPEED_ROWS(DID_APPARENT_WIND),
    {0, 100, U_KPH, DID_TRUE_WIND},
    {0, 60, U_MPH, DID_TRUE_WIND},
    {0, 60, U_KNOTS, DID_TRUE_WIND},
    {0, 40, U_CELSIUS, DID_SEA_TEMP},
    {30, 110, U_FAHRENHEIT, DID_SEA_TEMP},
    {-30, 50, U_CELSIUS, DID_AIR_TEMP},
    {-20, 120, U_FAHRENHEIT, DID_AIR_TEMP},
    ENGINE_TEMP_ROWS(DID_OIL_TEMP_0),
    ENGINE_TEMP_ROWS(DID_OIL_TEMP_1),
    ENGINE_TEMP_ROWS(DID_ENGINE_TEMP_0),
    ENGINE_TEMP_ROWS(DID_ENGINE_TEMP_1),
    {950, 1050, U_KPA, DID_BARO_PRESSURE},
    {28, 32, U_PSI, DID_BARO_PRESSURE},
    LOW_PRESSURE_ROWS(DID_COOLANT_PRESSURE_0),
    LOW_PRESSURE_ROWS(DID_COOLANT_PRESSURE_1),
    LOW_PRESSURE_ROWS(DID_BOOST_PRESSURE_0),
    LOW_PRESSURE_ROWS(DID_BOOST_PRESSURE_1),
    OIL_PRESSURE_ROWS(DID_OIL_PRESSURE_0),
    OIL_PRESSURE_ROWS(DID_OIL_PRESSURE_1),
    {0, 80, U_LITRES, DID_FUEL_RATE_0},
    {0, 20, U_USGALLONS, DID_FUEL_RATE_0},
    {0, 80, U_LITRES, DID_FUEL_RATE_1},
    {0, 20, U_USGALLONS, DID_FUEL_RATE_2},
};
#undef SPEED_ROWS
#undef ENGINE_TEMP_ROWS
#undef LOW_PRESSURE_ROWS
#undef OIL_PRESSURE_ROWS
// The macros hide how many rows there are: five SPEED_ROWS give 15, four ENGINE_TEMP_ROWS 8, four
// LOW_PRESSURE_ROWS 8, two OIL_PRESSURE_ROWS 4, and 13 are written out, 48 in all.
static_assert(sizeof sGaugeRange / sizeof sGaugeRange[0] == 48, "gauge ranges");
} // namespace

// For example, DID_STW in U_KNOTS gives 0 and 100, while DID_STW in U_CELSIUS has no row and gives
// FALSE.
BOOLEAN bGetRange(DATA_ID dataId, UNIT_TYPE unit, S32* minV, S32* maxV)
{
    for (const GAUGE_RANGE& r : sGaugeRange)
        if (r.dataId == dataId && r.unit == unit)
        {
            // Either output may be null when the caller wants only the other limit or just the
            // answer whether a range exists. The cast cuts toward zero, and as the present limits
            // are whole numbers nothing is lost.
            if (minV) *minV = (S32)r.minV;
            if (maxV) *maxV = (S32)r.maxV;
            return TRUE;
        }
    return FALSE;
}

CViewSelectMenu* CViewSelectMenu::pGetInstance(void)
{
    if (!pInstance) pInstance = new CViewSelectMenu();
    return pInstance;
}

void CViewSelectMenu::vSetViewRegisteration(LAYER_ID LayerID, BOOLEAN bRegister)
{
    // A view without a row here changes nothing, so the caller need not know which views the menu
    // lists.
    for (VIEW& r : viewInfo)
        if (r.pri == LayerID) r.bRegistered = bRegister;
}

void CViewSelectMenu::vRegisterMenuItem(void)
{
    (void)U_MENU_bRegisterExpressMenu(SELECT_VIEW, FULL);
    // Static storage keeps these arrays alive after the method returns, so the pointers passed to
    // the menu calls stay good.
    static const DB_TEXT_TABLE s_aChart[] = {View_Chart}, s_aSystem[] = {View_System},
                               s_aEngine[] = {View_NMEA2000};
    (void)U_MENU_bRegisterHotSubMenuWithNoArrow(View_Chart, nullptr, MENU_NMEA2K_TO_CHART_VIEW, 1, s_aChart,
                                                s_aChart, M_BASIC, SELECT_VIEW, FULL);
    (void)U_MENU_bRegisterHotSubMenuWithNoArrow(View_System, nullptr, MENU_NMEA2K_TO_SYSTEM_VIEW, 1,
                                                s_aSystem, s_aSystem, M_BASIC, SELECT_VIEW, FULL);
    for (VIEW& r : viewInfo)
    {
        // The view task's own list is read again, so the menu lists the views registered at
        // this moment also where a report of the view task is missing; the row's item must
        // exist and be valid (its value does not matter).
        r.bRegistered = T_VIEW_bIsLayerActive(r.pri);
        // Preset to FALSE, so an item whose validity was not filled in counts as invalid.
        BOOLEAN bValid = FALSE;
        // The tests run left to right, so the database is asked only for rows whose view is
        // active. A row that fails any of them is left out of this build.
        if (!r.bRegistered || !H_DATABASE_bFetch(r.fcid, nullptr, &bValid, nullptr) || !bValid) continue;
        (void)U_MENU_bRegisterHotSubMenuActionMenu(r.pSubMenuItem, r.pParentMenuItem, nullptr,
                                                   (MENU_PRIORITY)r.pri, r.fun, FALSE, M_BASIC);
    }
    U32 engines = 0;
    // Exactly 1 is needed. A missing value, 0 or 2 leaves the engine-data sub-menu out.
    if (H_DATABASE_bFetchU32(FCID("SNID"), &engines, nullptr, nullptr) && engines == 1)
    {
        (void)U_MENU_bRegisterHotSubMenuWithNoArrow(View_NMEA2000, nullptr, MENU_NMEA2K_TO_DATA_VIEW, 1,
                                                    s_aEngine, s_aEngine, M_BASIC, SELECT_VIEW, FULL);
        for (const ENGINE_VIEW& e : s_aEngineViews)
            (void)U_MENU_bRegisterHotSubMenuActionMenu(e.pName, View_NMEA2000, nullptr, e.pri, e.fun, FALSE,
                                                       M_BASIC);
    }
}

// Results are ignored because many of the items named here may not be in the menu.
void CViewSelectMenu::vUnRegisterMenuItem(void)
{
    // Walks the whole table without looking at bRegistered: the flag may have changed since the
    // menu was built, and going by it could leave an old entry behind.
    for (const VIEW& r : viewInfo)
        (void)U_MENU_bUnregisterSubMenuItem(r.pParentMenuItem, r.pSubMenuItem);
    for (const ENGINE_VIEW& e : s_aEngineViews)
        (void)U_MENU_bUnregisterSubMenuItem(View_NMEA2000, e.pName);
    // The sub-menus go after their entries, the reverse of the order in which they were
    // registered.
    for (DB_TEXT_TABLE name : {View_Sonar, View_Chart, View_NMEA2000, View_System})
        (void)U_MENU_bUnregisterHotMenuItem(name, SELECT_VIEW, FULL);
}

void GUI_vRegisterSelectViewMenu(void)
{
    CViewSelectMenu::pGetInstance()->vRegisterMenuItem();
}

void GUI_vUnRegisterSelectViewMenu(void)
{
    CViewSelectMenu::pGetInstance()->vUnRegisterMenuItem();
}

void GUI_vSetViewRegisteration(LAYER_ID LayerID, BOOLEAN bRegister)
{
    // May run before the menu was ever opened, in which case it makes the instance.
    CViewSelectMenu::pGetInstance()->vSetViewRegisteration(LayerID, bRegister);
}
