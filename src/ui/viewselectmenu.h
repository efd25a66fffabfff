// The select-view menu: the express menu of the pseudo-view VIRTUAL_DISPLAY_VIEW_LAYER, with
// the sub-menus "Chart", "System" and, for units with engine data, "NMEA 2000", listing the
// views the user can jump to. Choosing an entry switches that view on and makes it current.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include "ui/u_view.h"

// The data an engine-data gauge can show, for its default range.
enum DATA_ID
{
    DID_AVG_SOG = 0,
    DID_GPS_SOG,
    DID_STW,
    DID_AVG_STW,
    DID_APPARENT_WIND,
    DID_TRUE_WIND,
    DID_SEA_TEMP,
    DID_AIR_TEMP,
    DID_OIL_TEMP_0,
    DID_OIL_TEMP_1,
    DID_ENGINE_TEMP_0,
    DID_ENGINE_TEMP_1,
    DID_BARO_PRESSURE,
    DID_COOLANT_PRESSURE_0,
    DID_COOLANT_PRESSURE_1,
    DID_BOOST_PRESSURE_0,
    DID_BOOST_PRESSURE_1,
    DID_OIL_PRESSURE_0,
    DID_OIL_PRESSURE_1,
    DID_FUEL_RATE_0,
    DID_FUEL_RATE_1,
    DID_FUEL_RATE_2,
    NUMBER_OF_DATA_IDS
};

class CViewSelectMenu
{
  public:
    // The one instance, made on first use and never destroyed.
    static CViewSelectMenu* pGetInstance(void);
    // Marks every row of the view as registered (or not) with a display item.
    void vSetViewRegisteration(LAYER_ID LayerID, BOOLEAN bRegister);
    // Registers the express menu, its sub-menus and the entries of the registered views.
    void vRegisterMenuItem(void);
    // Removes every entry, the engine-data entries and the express items.
    void vUnRegisterMenuItem(void);
    static BOOLEAN bMoreThenOneEngine(void) { return TRUE; }
    // The action of each entry (menu task's thread): the view's item written TRUE, the view
    // made current and the menus closed; the bad click when the view has gone since.
    template <LAYER_ID View, FOURCHARID Item> static void vSetView(void);

  private:
    CViewSelectMenu() = default;
    static CViewSelectMenu* pInstance;
};

// The default gauge range of a datum in a unit, truncated to whole numbers: TRUE from the
// first matching row, FALSE (and the outputs untouched) when no row matches.
BOOLEAN bGetRange(DATA_ID dataId, UNIT_TYPE unit, S32* minV, S32* maxV);

// Any thread. Opening the menu is: unregister, register, activate the express menu of 351.
void GUI_vRegisterSelectViewMenu(void);
void GUI_vUnRegisterSelectViewMenu(void);
// Called by the view task when a view with a display item is registered or removed.
void GUI_vSetViewRegisteration(LAYER_ID LayerID, BOOLEAN bRegister);
