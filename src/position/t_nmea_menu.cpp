// The NMEA task's menus and layers: the Setup selectors at run, the GPS diagnostic view with
// its information layer, the Nav tab and the GPS source choice at the first detection, the
// compass items while a compass is known, and the two states of the calibration action.
// NMEA task thread (the menu calls only post messages).
#include "graphics/g_icons.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"

namespace
{
// Shared by the talker and GPS rate selectors as well as the off/on ones, so the meaning of 0 and
// 1 follows the order of each text table: a stored 1 is On, GP or 10 Hz. Reordering a text table
// changes what settings already stored mean.
const U32 s_aOffOnValues[2] = {0, 1};
const DB_TEXT_TABLE s_aOffOn[2] = {Off, On};
const DB_TEXT_TABLE s_aTalkers[2] = {NMEA_Talker_IN, NMEA_Talker_GP};
const DB_TEXT_TABLE s_aGpsRates[2] = {NMEA_5_Hz, NMEA_10_Hz};
// Goes to the slider without a row count, so the zero row has to stay last, after the one real
// range of -30 to 30.
const MENU_LIMITS s_aOffsetLimits[] = {{U_NONE, -30.0f, 30.0f, 1.0f}, {U_NONE, 0, 0, 0}};

// A failed fetch, an entry not flagged valid and a stored zero all give false.
bool prvNonZero(FOURCHARID id)
{
    U32 v = 0;
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchU32(id, &v, &b, nullptr) && b && v != 0;
}
} // namespace

// SNOE is the master switch that the output code reads before it sends anything. SGPO holds a rate
// (0 for 5 Hz, 1 for 10 Hz) and is a different entry from SNGE, which gates the GPS sentences.
void T_NMEA_vCreateMenus(void)
{
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_0183_Output, Setup, MENU_NMEA_OUTPUT, FCID("SNOE"), 2,
                                           s_aOffOn, s_aOffOnValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_Talker_ID, Setup, MENU_NMEA_TALKER_ID, FCID("SNTP"), 2,
                                           s_aTalkers, s_aOffOnValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_GPS_Output, Setup, MENU_GPS_OUTPUT, FCID("SGPO"), 2,
                                           s_aGpsRates, s_aOffOnValues, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_GPS_GLONASS, Setup, MENU_GPS_GLONASS, FCID("SGSC"), 2,
                                           s_aOffOn, s_aOffOnValues, M_ADVANCED);
}

// The information layer names DIAGNOSTIC_GPS_CARTOGRAPHY as its user, so the view of that id is
// registered first. The three texts go to the view alone and may be null.
void T_NMEA_vRegisterDiagnosticLayers(DB_TEXT_TABLE pPlayback, DB_TEXT_TABLE pSimulation, DB_TEXT_TABLE pShop)
{
    (void)U_VIEW_bRegisterLayer(T_NMEA_vDrawDiagnosticView, DIAGNOSTIC_GPS_CARTOGRAPHY, USED_BY_NONE, 0,
                                FCID("SVGD"), FALSE, pPlayback, pSimulation, pShop);
    (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView,
                                INFO_GPS_DIAGNOSTIC_LAYER, DIAGNOSTIC_GPS_CARTOGRAPHY, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
}

// Builds the list from GPSE and GPSI, then takes the old item out and registers it again with the
// new count. With GPSE zero and GPSI nonzero, n ends at 2 and the choices are Auto and Internal.
void T_NMEA_vRegenerateGPSSourcePriorityMenu(void)
{
    // Static, so the pointers given to the menu still point to live tables after the return. Both
    // tables are filled in step, text and value at the same index.
    static DB_TEXT_TABLE s_aChoices[3];
    static U32 s_aValues[3];
    U32 n = 0;
    s_aChoices[n] = NMEA_Auto;
    s_aValues[n++] = ID_AUTO_SELECT;
    if (prvNonZero(FCID("GPSE")))
    {
        s_aChoices[n] = NMEA_External_GPS;
        s_aValues[n++] = ID_EXTERNAL_GPS;
    }
    if (prvNonZero(FCID("GPSI")))
    {
        s_aChoices[n] = NMEA_Internal_GPS;
        s_aValues[n++] = ID_INTERNAL_GPS;
    }
    (void)U_MENU_bUnregisterMainMenuItem(NMEA_GPS_Receiver_Override, Nav);
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_GPS_Receiver_Override, Nav, MENU_GPS_RECEIVER_OVERRIDE,
                                           FCID("SGPP"), n, s_aChoices, s_aValues, M_ADVANCED);
}

void T_NMEA_vFirstDetectionMenus(void)
{
    T_NMEA_vRegisterDiagnosticLayers(nullptr, nullptr, nullptr);
    (void)U_MENU_bRegisterTab(Nav, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
    // Comes after the tab registration because this item is placed in the Nav tab.
    T_NMEA_vRegenerateGPSSourcePriorityMenu();
}

// Call with TRUE when a compass becomes known and FALSE when it is gone; both items come and go
// together.
void T_NMEA_vCompassMenus(BOOLEAN bOn)
{
    if (!bOn)
    {
        (void)U_MENU_bUnregisterMainMenuItem(NMEA_Heading_Offset, Nav);
        (void)U_MENU_bUnregisterMainMenuItem(NMEA_Heading_Line, Nav);
        return;
    }
    (void)U_MENU_bRegisterMainSliderMenu(NMEA_Heading_Offset, Nav, MENU_HEADING_OFFSET, FCID("SCHO"),
                                         s_aOffsetLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_Heading_Line, Nav, MENU_HEADING_LINE, FCID("SNHL"), 2,
                                           s_aOffOn, s_aOffOnValues, M_ADVANCED);
}

// Start and Stop share one menu id and one tab, so the opposite action is removed before the
// wanted one is added. While a calibration runs, Stop is the one on offer.
void T_NMEA_vCalibrationMenu(BOOLEAN bRunning)
{
    (void)U_MENU_bUnregisterMainMenuItem(
        bRunning ? NMEA_Compass_Calibration_Start : NMEA_Compass_Calibration_Stop, Accessories);
    if (bRunning)
        (void)U_MENU_bRegisterMainActionMenu(NMEA_Compass_Calibration_Stop, Accessories,
                                             MENU_COMPASS_CALIBRATION, T_NMEA_vCompassCalibrationStop, FALSE,
                                             M_ADVANCED);
    else
        (void)U_MENU_bRegisterMainActionMenu(NMEA_Compass_Calibration_Start, Accessories,
                                             MENU_COMPASS_CALIBRATION, T_NMEA_vCompassCalibrationStart, FALSE,
                                             M_ADVANCED);
}
