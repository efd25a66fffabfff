// The accessory task (ACCTASK, mailbox M_ACCESSORY published as TAUX): keeps the sorted list
// of the accessories the unit can use, shows which are connected on the "Accessory Test"
// page (layer DIAGNOSTIC_ACCESSORY_CATALOG), and switches the accessory power.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include "ui/u_view.h"

struct supportedAccessory
{
    DB_TEXT_TABLE pAccessoryName;
    BOOLEAN bConnected;
    FOURCHARID FourCharId; // the store item that tells presence
    U8 unitID;             // networked unit 1..30; 0 for a local sensor
    supportedAccessory* next;
    BOOLEAN bShowVer; // FALSE for every node made here
};
typedef supportedAccessory SUPPORTED_ACCESSORY;

// Task body.
void T_ACC_vMain(void);
// A new list of the built-in accessories (3 in UTF-16 languages, else 5), sorted by name in
// the current language; the old list's nodes are freed. Accessory task's thread.
void T_ACC_vInitSupportedAccessories(void);
// Adds the store's accessory items (ids beginning with 'X' that have a name) to the list,
// sorted; a name already listed is not added twice. Signals SEMA_VIEW_UPDATE.
void T_ACC_vFindAllSupportedAccessories(void);
// Sets bConnected of every node from accList on from the store.
void T_ACC_vUpdateConnectionStatus(SUPPORTED_ACCESSORY* accList);
void T_ACC_vUpdateAccessoryStatus(void);
// The list head (read-only; valid until the list is next rebuilt on the accessory task).
const SUPPORTED_ACCESSORY* T_ACC_pGetAccoryList(void);
// Draw function of the inventory page (view task's thread).
void T_ACC_vDrawInventoryView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Networked unit number of a store id: its third and fourth characters as a decimal number
// when both are digits and it lies in 1..30, else 0 (a local sensor).
U8 T_ACC_u8UnitOf(FOURCHARID id);
