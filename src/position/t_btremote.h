// The Bluetooth remote task: the connection to the remote's dongle (hello, heartbeat,
// operating mode, one pending message with acknowledgement and one resend), the seven remote
// keys turned into actions on the unit (zoom, chart settings, marks, man-overboard, power
// off, view keys) and the key assignment settings SKvk. Mailbox 71 (TBTR).
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "system/datadict.h"
#include "ui/u_view.h"

enum REMOTE_MSG_TYPE
{
    BLUETOOTH_TYPE_NONE = 0,
    BLUETOOTH_TYPE_BUTTON = 1,
    BLUETOOTH_TYPE_STATUS = 2,
    BLUETOOTH_TYPE_ACK = 3,
    BLUETOOTH_TYPE_HB = 4,
    BLUETOOTH_TYPE_HELLO = 5,
    BLUETOOTH_TYPE_SET_MODE = 6,
    BLUETOOTH_TYPE_BAUDRATE = 7,
    BLUETOOTH_TYPE_POLLINGRATE = 8,
    BLUETOOTH_TYPE_CHECKSUM = 9
};

enum REMOTE_KEY
{
    REMOTE_KEY_NONE = -2,
    REMOTE_KEY_WAITING_FOR_RELEASE = -1,
    REMOTE_KEY_MARK = 0,
    REMOTE_KEY_MINUS = 1,
    REMOTE_KEY_PLUS = 2,
    REMOTE_KEY_MENU = 3,
    REMOTE_KEY_DATA_BOX = 4,
    REMOTE_KEY_VIEW1 = 5,
    REMOTE_KEY_VIEW2 = 6,
    REMOTE_KEY_COUNT = 7
};

enum REMOTE_KEY_STATE
{
    REMOTE_KEY_RELEASE = 0,
    REMOTE_KEY_PRESS = 1
};

enum REMOTE_STATUS_TYPE
{
    REMOTE_STATUS_TYPE_NONE = 0,
    REMOTE_STATUS_TYPE_OP_MODE = 1,
    REMOTE_STATUS_TYPE_BATTERY = 2,
    REMOTE_STATUS_TYPE_ID_PAIRED = 3,
    REMOTE_STATUS_TYPE_DONGLE_VERSION = 4,
    REMOTE_STATUS_TYPE_REMOTE_VERSION = 5,
    REMOTE_STATUS_TYPE_DONGLE_SERIAL = 6,
    REMOTE_STATUS_TYPE_REMOTE_SERIAL = 7
};

enum REMOTE_SET_MODE
{
    REMOTE_MODE_NONE = 0,
    REMOTE_MODE_FACTORY_TEST = 1,
    REMOTE_MODE_NORMAL_OPERATION = 2,
    REMOTE_MODE_DEBUG = 3,
    REMOTE_MODE_PAIRING = 4,
    REMOTE_MODE_RESET = 5,
    REMOTE_MODE_FACTORY_RESET = 6,
    REMOTE_MODE_REPROGRAMMING = 16
};

enum BT_OP_MODE
{
    BT_OP_MODE_NOT_PRESENT = -1,
    BT_OP_MODE_FACTORY = 0,
    BT_OP_MODE_DEBUG = 1,
    BT_OP_MODE_PAIRING = 2,
    BT_OP_MODE_NOT_PAIRED = 3,
    BT_OP_MODE_SCANNING = 4,
    BT_OP_MODE_NORMAL = 5,
    BT_OP_MODE_IDLE = 6
};

enum REMOTE_KEY_VIEW
{
    REMOTE_VIEW_INVALID = -1,
    REMOTE_VIEW_SONAR_2D = 0,
    REMOTE_VIEW_SONAR_DI = 1,
    REMOTE_VIEW_SONAR_SI = 2,
    REMOTE_VIEW_SONAR_360 = 3,
    REMOTE_VIEW_CHART_NAV = 4,  // a Zuriderev chart
    REMOTE_VIEW_CHART_VYRN = 5, // a lake-chart card or the built-in vector-tile chart
    REMOTE_VIEW_RADAR = 6,
    REMOTE_VIEW_COUNT = 7
};

enum VISUAL_CONFIRMATION_TYPE
{
    VISUAL_CONF_NONE = 0,
    VISUAL_CONF_MENU = 1,
    VISUAL_CONF_MESSAGEBOX = 2
};

// Received (Cmd CMD_ID_BLUETOOTH_REMOTE_RX), from the NMEA task's parser.
struct MSG_BLUETOOTH_REMOTE_BUTTON
{
    GENERIC_MESSAGE Header;
    REMOTE_MSG_TYPE eMsgtype;
    REMOTE_KEY eRemoteKey;
    REMOTE_KEY_STATE eRemoteKeyState;
    U32 u32Timestamp; // milliseconds of the receiving clock
};
struct MSG_BLUETOOTH_REMOTE_STATUS
{
    GENERIC_MESSAGE Header;
    REMOTE_MSG_TYPE eMsgtype;
    REMOTE_STATUS_TYPE eStatusType;
    U8 au8Status[8]; // characters as received
};
// ACK (value: checksum of the acknowledged sentence), HB (battery 0..100), HELLO, CHECKSUM
// (from the NMEA task: the checksum of the sentence it sent for us); sent to the NMEA task
// (Cmd CMD_ID_BLUETOOTH_REMOTE_TX) as STATUS, SET_MODE, BAUDRATE or POLLINGRATE.
struct MSG_BLUETOOTH_REMOTE_GENERIC
{
    GENERIC_MESSAGE Header;
    REMOTE_MSG_TYPE eMsgtype;
    U8 u8Value;
};

// One action of a remote key.
struct REMOTE_KEY_ACTION
{
    BOOLEAN bAction;                        // call pfn instead of stepping a menu
    void (*pfn)(void);                      // the action
    FOURCHARID fcid;                        // setting the menu edits
    VISUAL_CONFIRMATION_TYPE eConf;         // how the change is confirmed
    const char* const* pString;             // menu item and confirmation title (text table)
    const char* const* pLocationMenuString; // menu branch of the item, or none
    U32 u32AddMenuIndex;                    // 0: the item is in the unit's menus; else own menu kind
};

// Rows of the "Wireless Remote" check boxes (the menu context of a check box is its row).
struct REMOTE_MENU_MAP
{
    U32 u32MenuPosition; // option value
    FOURCHARID fcid;     // SK setting
    BOOLEAN bIsSelected;
};
constexpr U32 BT_MENU_COUNT = 26;

void T_BTREMOTE_vMain(void);
// Menu callbacks (menu task's thread): the check box of row u32Context; choosing it selects
// that row alone among its setting's rows and publishes the setting.
BOOLEAN T_BTREMOTE_bIsSelected(U32 u32Context);
BOOLEAN T_BTREMOTE_bSelect(U32 u32Context);
// Action of "Sync New Remote": asks the dongle to pair.
void T_BTREMOTE_vSyncNewRemote(void);
// Layer draw functions (view task's thread): the full-screen data bar (layer 271) and the
// confirmation box or the sync dialog (layer 272, one at a time).
void T_BTREMOTE_vDrawRemoteInfoLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_BTREMOTE_vRenderMessageBox(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_BTREMOTE_vRenderSyncMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Key actions.
void T_BTREMOTE_vChartZoom(void);
void T_BTREMOTE_vMOB(void);
void T_BTREMOTE_vPowerOff(void);
