#include "position/t_btremote.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "system/error.h"
#include "system/h_database.h"
#include "ui/t_keyboard.h"
#include "ui/u_keyboard.h"
#include "system/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/texts.h"
#include "system/u_taskmbox.h"
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#define BTREMOTE_FILE "./Working/SOURCE/t_btremote"

static constexpr FOURCHARID TBTR = FCID("TBTR"), IBTR = FCID("IBTR"), IBTD = FCID("IBTD"),
                            SK01 = FCID("SK01"), SK05 = FCID("SK05"), SK52 = FCID("SK52"),
                            SK53 = FCID("SK53"), SK54 = FCID("SK54"), SK62 = FCID("SK62"),
                            SK63 = FCID("SK63"), SK64 = FCID("SK64"), CVEW = FCID("CVEW"),
                            CVAS = FCID("CVAS"), IPCS = FCID("IPCS"), YMSS = FCID("YMSS"),
                            SIUF = FCID("SIUF"), IPEN = FCID("IPEN"), SICE = FCID("SICE"),
                            CCST = FCID("CCST"), TVUE = FCID("TVUE"), TMNU = FCID("TMNU"),
                            TKBD = FCID("TKBD");

static constexpr U32 kHoldMs = 1000;
static constexpr U64 kSilenceMs = 46000; // a remote silent this long is gone

// ---- action tables ---------------------------------------------------------------------

// clang-format off
static const REMOTE_KEY_ACTION s_KeyAction_MarkHold[] = {
    {TRUE, T_BTREMOTE_vPowerOff, 0, VISUAL_CONF_NONE, BTR_Power_Off, nullptr, 0},
    {TRUE, T_BTREMOTE_vMOB, 0, VISUAL_CONF_NONE, BTR_MOB, nullptr, 0},
};
static const REMOTE_KEY_ACTION s_KeyActionChartVyrn_PlusMinus[] = {
    {TRUE, T_BTREMOTE_vChartZoom, 0, VISUAL_CONF_NONE, BTR_Zoom, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SNCR"), VISUAL_CONF_MENU, BTR_Casting_Rings, BTR_Nav, 0},
    {FALSE, nullptr, FCID("SCDC"), VISUAL_CONF_MENU, BTR_Depth_Colors, BTR_JQ_Chart, 0},
    {FALSE, nullptr, FCID("SCHZ"), VISUAL_CONF_MENU, BTR_Shallow_Water_Highlight, BTR_JQ_Chart, 0},
    {FALSE, nullptr, FCID("SCHD"), VISUAL_CONF_MENU, BTR_Depth_Highlight, BTR_JQ_Chart, 0},
};
static const REMOTE_KEY_ACTION s_KeyActionChartVyrn_Menu[] = {
    {FALSE, nullptr, FCID("SVOS"), VISUAL_CONF_MESSAGEBOX, BTR_Vessel_Offset, BTR_Chart, 1},
    {FALSE, nullptr, FCID("SCOR"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Orientation, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SNWP"), VISUAL_CONF_MESSAGEBOX, BTR_Waypoint_Proximity_Flags, BTR_Nav, 9},
};
static const REMOTE_KEY_ACTION s_KeyActionChartNav_PlusMinus[] = {
    {TRUE, T_BTREMOTE_vChartZoom, 0, VISUAL_CONF_NONE, BTR_Zoom, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SNCR"), VISUAL_CONF_MENU, BTR_Casting_Rings, BTR_Nav, 0},
    {FALSE, nullptr, FCID("SCSD"), VISUAL_CONF_MENU, BTR_Shaded_Depth, BTR_Chart, 0},
};
// The declutter action belongs to the chart task, which is not running yet: no action.
static const REMOTE_KEY_ACTION s_KeyActionChartNav_Menu[] = {
    {FALSE, nullptr, FCID("SCDL"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Detail_Level, BTR_Chart, 0},
    {TRUE, nullptr, 0, VISUAL_CONF_MESSAGEBOX, BTR_Chart_Declutter, nullptr, 0},
    {FALSE, nullptr, FCID("SCOR"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Orientation, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SPCO"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Aerial_Overlay, BTR_Rorozire, 3},
    {FALSE, nullptr, FCID("SNWP"), VISUAL_CONF_MESSAGEBOX, BTR_Waypoint_Proximity_Flags, BTR_Nav, 9},
};
// clang-format on

template <size_t N> static const REMOTE_KEY_ACTION* prvAction(const REMOTE_KEY_ACTION (&t)[N], U32 u32Option)
{
    return u32Option < N ? &t[u32Option] : nullptr;
}

// ---- menu map and key assignments --------------------------------------------------------

// clang-format off
static REMOTE_MENU_MAP s_RemoteMenuMap[BT_MENU_COUNT] = {
    {0, SK52, FALSE}, {1, SK52, FALSE}, {2, SK52, FALSE}, {3, SK52, FALSE}, {4, SK52, FALSE},
    {0, SK53, FALSE}, {1, SK53, FALSE}, {2, SK53, FALSE},
    {0, SK54, FALSE}, {1, SK54, FALSE}, {2, SK54, FALSE},
    {0, SK62, FALSE}, {1, SK62, FALSE}, {2, SK62, FALSE},
    {0, SK63, FALSE}, {1, SK63, FALSE}, {2, SK63, FALSE}, {3, SK63, FALSE}, {4, SK63, FALSE},
    {0, SK64, FALSE}, {1, SK64, FALSE}, {2, SK64, FALSE}, {3, SK64, FALSE}, {4, SK64, FALSE},
    {0, SK01, FALSE}, {1, SK01, FALSE},
};
// clang-format on

// One row per REMOTE_KEY_VIEW: word 1 and 2 the +/- option, 3 the Menu option, 7 the held
// Mark option, 10 the held Menu option.
static U32 s_u32ViewKeyDefs[REMOTE_VIEW_COUNT][14];
enum
{
    KEYDEF_PLUS_MINUS = 2,
    KEYDEF_MENU = 3,
    KEYDEF_MARK_HOLD = 7,
    KEYDEF_MENU_HOLD = 10
};

// The view of a setting's view digit (1..7): sonar 2D, DI, SI, 360, Veltramore, Zuriderev, radar.
static const REMOTE_KEY_VIEW s_aDigitView[8] = {
    REMOTE_VIEW_INVALID,   REMOTE_VIEW_SONAR_2D,   REMOTE_VIEW_SONAR_DI,  REMOTE_VIEW_SONAR_SI,
    REMOTE_VIEW_SONAR_360, REMOTE_VIEW_CHART_VYRN, REMOTE_VIEW_CHART_NAV, REMOTE_VIEW_RADAR};

static bool prvIsKeySetting(FOURCHARID fcid, int& view, int& key)
{
    const char c0 = (char)fcid, c1 = (char)(fcid >> 8), c2 = (char)(fcid >> 16), c3 = (char)(fcid >> 24);
    if (c0 != 'S' || c1 != 'K' || c2 < '0' || c2 > '7' || c3 < '0' || c3 > '9') return false;
    view = c2 - '0';
    key = c3 - '0';
    return (view == 0 && key == 1) || (view >= 1 && key >= 2 && key <= 4);
}

static void T_BTREMOTE_vSetSelected(FOURCHARID fcid, U32 value)
{
    int view = 0, key = 0;
    if (!prvIsKeySetting(fcid, view, key)) return;
    if (view == 0)
    {
        for (U32* row : s_u32ViewKeyDefs)
            row[KEYDEF_MARK_HOLD] = value;
        return;
    }
    U32* row = s_u32ViewKeyDefs[s_aDigitView[view]];
    if (key == 2) row[1] = row[KEYDEF_PLUS_MINUS] = value;
    if (key == 3) row[KEYDEF_MENU] = value;
    if (key == 4) row[KEYDEF_MENU_HOLD] = value;
}

// ---- task state --------------------------------------------------------------------------

static REMOTE_KEY s_eKey = REMOTE_KEY_NONE, s_eLastKey = REMOTE_KEY_NONE;
static U32 s_u32KeyPressTimestamp = 0;
static BOOLEAN s_bDoubleKeyPress = FALSE, s_bLastKeyPressAndHold = FALSE;
static BT_OP_MODE s_eBtOpMode = BT_OP_MODE_NOT_PRESENT;
static BOOLEAN s_bRemoteConnected = FALSE;
// Monotonic milliseconds of the last remote message while s_bRemoteHeard: the calendar clock
// jumps when GPS time sets it and must not end a live connection.
static U64 s_u64LastBluetoothRemoteHB = 0;
static BOOLEAN s_bRemoteHeard = FALSE;
static U32 s_u32BatteryStatus = 0;
static REMOTE_MSG_TYPE s_eLastMsgType = BLUETOOTH_TYPE_NONE;
static U8 s_u8LastValue = 0, s_u8LastMessageChecksum = 0;
static BOOLEAN s_bResent = FALSE; // the pending message went out a second time
static TIMER_INFO *s_pButtonTimer = nullptr, *s_pAckTimer = nullptr, *s_pHbTimer = nullptr,
                  *s_pConfTimer = nullptr;
static const char* const* s_pMenuString = nullptr;
static BOOLEAN s_bMenuActive = FALSE;
static const char* const* s_pMessageBoxString = nullptr;
static BOOLEAN s_bSyncMessage = FALSE, s_bSyncComplete = FALSE;
static BOOLEAN s_bDataBarDisplayOn = FALSE;
static U32 s_u32DataBarPage = 1;
static U32 s_eCurrentView = 0, s_eActiveSplit = 0;
static BOOLEAN s_bDongleConnectedMenuSetup = FALSE;
static BOOLEAN s_bOrvaneCardEnabled = FALSE;
static U32 s_u32ChartSelect = 0, s_u32SystemState = 0, s_u32Ymss = 0, s_u32Siuf = 0;
static BOOLEAN s_bInIceMode = FALSE;

// ---- timers --------------------------------------------------------------------------------

struct BT_TIMER
{
    SEMA sema;
    TIMER_INFO** pp;
    TICKS start, recur;
    BOOLEAN bRestart; // a start while running restarts it
    const char* pcFatal;
};
static const BT_TIMER s_aTimers[] = {
    {SEMA_TIMER_BT_BUTTON, &s_pButtonTimer, 1000, 0, FALSE,
     "T_BTREMOTE_vStartTimer Button Timer - Out of timers"},
    {SEMA_TIMER_BT_ACK, &s_pAckTimer, 1000, 0, FALSE, "T_BTREMOTE_vStartTimer ACK Timer - Out of timers"},
    {SEMA_TIMER_BT_HB, &s_pHbTimer, 15000, 15000, FALSE,
     "T_BTREMOTE_vStartTimer Heartbeat Timer - Out of timers"},
    {SEMA_TIMER_BT_CONF, &s_pConfTimer, 2000, 0, TRUE,
     "T_BTREMOTE_vStartTimer Confirmation Timer - Out of timers"},
};

static const BT_TIMER* prvTimer(int nSema)
{
    for (const BT_TIMER& t : s_aTimers)
        if (t.sema == nSema) return &t;
    return nullptr;
}

static void T_BTREMOTE_vStartTimer(int nSema)
{
    const BT_TIMER* t = prvTimer(nSema);
    if (!t) return;
    if (*t->pp)
    {
        if (t->bRestart) (void)L_TIMER_Start(*t->pp, t->start, t->recur, t->sema);
        return;
    }
    *t->pp = L_TIMER_Start(nullptr, t->start, t->recur, t->sema);
    if (!*t->pp)
    {
        ERROR_error(BTREMOTE_FILE, __LINE__, t->pcFatal);
        U_RESET_vReset(0, 0);
    }
}

static void T_BTREMOTE_vCancelTimer(int nSema)
{
    const BT_TIMER* t = prvTimer(nSema);
    if (!t || !*t->pp) return;
    (void)L_TIMER_Stop(*t->pp);
    (void)L_TIMER_Release(*t->pp);
    *t->pp = nullptr;
}

// ---- sending -----------------------------------------------------------------------------

static void prvPublish(FOURCHARID fcid, U32 value, U32 priority)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, value, priority, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// The pending message to the NMEA task; without memory it is dropped (no sentence, so no
// checksum report and no acknowledgement timer).
static void prvSendPending(void)
{
    auto* m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(
        H_MEMORY_pvMallocNoWait(sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    if (!m) return;
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
    m->eMsgtype = s_eLastMsgType;
    m->u8Value = s_u8LastValue;
    if (L_MBOX_Send(M_NMEA, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

static void prvSend(REMOTE_MSG_TYPE eType, U8 u8Value)
{
    s_eLastMsgType = eType;
    s_u8LastValue = u8Value;
    s_bResent = FALSE;
    prvSendPending();
}

static void prvSendKey(MBOX mbox, U32 key, KEY_STATE state, CURSOR_POSITION cursor)
{
    auto* m = static_cast<MSG_KEY_CHANGE*>(H_MEMORY_pvMallocNoWait(sizeof(MSG_KEY_CHANGE)));
    if (!m) return;
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_KEY_CHANGE;
    m->key = key;
    m->state = state;
    m->count = 1;
    m->cursor = cursor;
    if (L_MBOX_Send(mbox, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

static void prvSendKeyPress(MBOX mbox, U32 key, CURSOR_POSITION cursor)
{
    prvSendKey(mbox, key, KEY_DOWN, cursor);
    prvSendKey(mbox, key, KEY_UP, cursor);
}

// A task's mailbox item can be fetched and is valid.
static bool prvTaskReady(FOURCHARID fcid)
{
    return U_TASKMBOX_mboxFetch(fcid) != 0;
}

// ---- actions -----------------------------------------------------------------------------

void T_BTREMOTE_vChartZoom(void)
{
    const U32 key = s_eKey == REMOTE_KEY_PLUS ? KEY_BIT_ZOOM_IN : KEY_BIT_ZOOM_OUT;
    prvSendKeyPress(M_NAV, key, (CURSOR_POSITION)0);
}

void T_BTREMOTE_vMOB(void)
{
    (void)L_SEMA_Signal(SEMA_KEYBOARD_LONG_GOTO);
}

void T_BTREMOTE_vPowerOff(void)
{
    const MBOX mbox = U_TASKMBOX_mboxFetch(TKBD);
    if (!mbox) return;
    auto* m = static_cast<MSG_INITIATE_SHUTDOWN*>(H_MEMORY_pvMallocNoWait(sizeof(MSG_INITIATE_SHUTDOWN)));
    if (!m) return;
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
    m->bReset = FALSE;
    m->bPowerOff = TRUE;
    if (L_MBOX_Send((MBOX)mbox, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

// ---- visual confirmation -------------------------------------------------------------------

static void T_BTREMOTE_vClearVisualConfirmation(void)
{
    if (s_bSyncComplete)
    {
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_CONF);
        s_bSyncComplete = FALSE;
        return;
    }
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_CONF);
    s_bMenuActive = FALSE;
    s_pMenuString = nullptr;
    s_pMessageBoxString = nullptr;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
}

// Remembers what the confirmation shows: the menu for a MENU confirmation, the box title for
// a MESSAGEBOX one.
static void prvSetUpConfirmation(const REMOTE_KEY_ACTION* a)
{
    if (a->eConf == VISUAL_CONF_NONE || s_bMenuActive) return;
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    if (a->eConf == VISUAL_CONF_MENU)
        s_pMenuString = a->pString;
    else
        s_pMessageBoxString = a->pString;
    s_bMenuActive = TRUE;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
}

static void prvDataBarOff(void)
{
    s_bDataBarDisplayOn = FALSE;
}

// ---- keys --------------------------------------------------------------------------------

// "Chart" of the view table: the Veltramore row for a lake-chart card or the vector-tile
// chart. The chart-source adapter that tells them apart is not running yet: Zuriderev.
static REMOTE_KEY_VIEW prvChartView(void)
{
    return REMOTE_VIEW_CHART_NAV;
}

static REMOTE_KEY_VIEW T_BTREMOTE_eActiveView(void)
{
    const bool bLeft = s_eActiveSplit == 2, bRight = s_eActiveSplit == 3;
    const REMOTE_KEY_VIEW chart = prvChartView();
    switch (s_eCurrentView)
    {
    case 21:
    case 26:
    case 29:
    case 31:
    case 32:
    case 68:
    case 69:
    case 70:
        return REMOTE_VIEW_SONAR_2D;
    case 22:
    case 34:
        return REMOTE_VIEW_SONAR_DI;
    case 23:
    case 36:
        return REMOTE_VIEW_SONAR_SI;
    case 24:
    case 59:
        return REMOTE_VIEW_SONAR_360;
    case 25:
        return bRight ? REMOTE_VIEW_SONAR_DI : REMOTE_VIEW_SONAR_2D;
    case 27:
    case 37:
        return bLeft ? REMOTE_VIEW_SONAR_SI : REMOTE_VIEW_SONAR_DI;
    case 28:
    case 35:
        return bRight ? REMOTE_VIEW_SONAR_SI : REMOTE_VIEW_SONAR_2D;
    case 30:
        return bRight ? REMOTE_VIEW_SONAR_360 : REMOTE_VIEW_SONAR_2D;
    case 33:
        return bLeft ? REMOTE_VIEW_SONAR_DI : REMOTE_VIEW_SONAR_SI;
    case 38:
        return bLeft ? REMOTE_VIEW_SONAR_SI : REMOTE_VIEW_SONAR_2D;
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 57:
    case 71:
    case 74:
        return chart;
    case 49:
    case 72:
        return bLeft ? chart : REMOTE_VIEW_INVALID;
    case 51:
    case 73:
        return bRight ? chart : REMOTE_VIEW_SONAR_2D;
    case 52:
        return bRight ? chart : REMOTE_VIEW_SONAR_DI;
    case 53:
    case 54:
        return bRight ? chart : REMOTE_VIEW_SONAR_SI;
    case 58:
        return bLeft ? chart : REMOTE_VIEW_SONAR_SI;
    case 104:
        return bRight ? chart : REMOTE_VIEW_INVALID;
    default:
        return REMOTE_VIEW_INVALID;
    }
}

static void T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_STATE eState)
{
    const REMOTE_KEY_VIEW view = T_BTREMOTE_eActiveView();
    if (view != REMOTE_VIEW_CHART_NAV && view != REMOTE_VIEW_CHART_VYRN) return;
    const U32 option = s_u32ViewKeyDefs[view][KEYDEF_PLUS_MINUS];
    const REMOTE_KEY_ACTION* a = view == REMOTE_VIEW_CHART_NAV
                                     ? prvAction(s_KeyActionChartNav_PlusMinus, option)
                                     : prvAction(s_KeyActionChartVyrn_PlusMinus, option);
    if (!a) return;
    prvSetUpConfirmation(a);
    if (eState == REMOTE_KEY_PRESS && a->bAction)
    {
        if (a->pfn) a->pfn();
        return;
    }
    if (prvTaskReady(TMNU))
        prvSendKey(M_MENU, KEY_BIT_CURSOR, eState == REMOTE_KEY_PRESS ? KEY_DOWN : KEY_UP,
                   s_eKey == REMOTE_KEY_PLUS ? CURSOR_EAST : CURSOR_WEST);
    if (eState == REMOTE_KEY_RELEASE) T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

static void T_BTREMOTE_vKeyMenu(REMOTE_KEY_VIEW view, U32 u32Option)
{
    if (view != REMOTE_VIEW_CHART_NAV && view != REMOTE_VIEW_CHART_VYRN) return;
    const REMOTE_KEY_ACTION* a = view == REMOTE_VIEW_CHART_NAV
                                     ? prvAction(s_KeyActionChartNav_Menu, u32Option)
                                     : prvAction(s_KeyActionChartVyrn_Menu, u32Option);
    if (!a) return;
    prvSetUpConfirmation(a);
    if (a->bAction)
    {
        if (a->pfn) a->pfn();
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
        return;
    }
    if (prvTaskReady(TMNU)) prvSendKeyPress(M_MENU, KEY_BIT_CURSOR, CURSOR_EAST);
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

static void T_BTREMOTE_vKeyMark(U32 u32Option)
{
    const REMOTE_KEY_ACTION* a = prvAction(s_KeyAction_MarkHold, u32Option);
    if (a && a->pfn) a->pfn();
}

// A mark at the boat or the cursor belongs to the navigation task, which is not running yet.
static void prvMarkShortPress(void)
{
    log_me("BTREMOTE: mark not placed: no navigation task");
}

static void prvHeldAction(REMOTE_KEY key)
{
    const REMOTE_KEY_VIEW view = T_BTREMOTE_eActiveView();
    if (key == REMOTE_KEY_MENU && view != REMOTE_VIEW_INVALID)
        T_BTREMOTE_vKeyMenu(view, s_u32ViewKeyDefs[view][KEYDEF_MENU_HOLD]);
    else if (key == REMOTE_KEY_DATA_BOX && s_bDataBarDisplayOn)
        s_u32DataBarPage = s_u32DataBarPage == 1 ? 2 : 1;
    else if (key == REMOTE_KEY_MARK)
        T_BTREMOTE_vKeyMark(s_u32ViewKeyDefs[0][KEYDEF_MARK_HOLD]);
}

static void prvButton(const MSG_BLUETOOTH_REMOTE_BUTTON* m)
{
    if (!s_bRemoteConnected)
    {
        s_bRemoteConnected = TRUE;
        prvPublish(IBTR, 1, P_NORMAL);
    }
    const REMOTE_KEY key = m->eRemoteKey;
    if (key < REMOTE_KEY_MARK || key > REMOTE_KEY_VIEW2) return;
    if (m->eRemoteKeyState == REMOTE_KEY_PRESS)
    {
        const bool bViewPair = (key == REMOTE_KEY_VIEW1 && s_eKey == REMOTE_KEY_VIEW2) ||
                               (key == REMOTE_KEY_VIEW2 && s_eKey == REMOTE_KEY_VIEW1);
        if (bViewPair)
        {
            T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
            s_eKey = REMOTE_KEY_NONE;
            s_bDoubleKeyPress = TRUE;
            return;
        }
        if (s_bDoubleKeyPress || s_eKey != REMOTE_KEY_NONE) return;
        s_eKey = key;
        const auto plusMinus = [](REMOTE_KEY k) { return k == REMOTE_KEY_PLUS || k == REMOTE_KEY_MINUS; };
        if (s_eLastKey == REMOTE_KEY_NONE || (plusMinus(key) && !plusMinus(s_eLastKey)) ||
            (!plusMinus(key) && key != s_eLastKey))
            T_BTREMOTE_vClearVisualConfirmation();
        s_eLastKey = key;
        s_u32KeyPressTimestamp = m->u32Timestamp;
        switch (key)
        {
        case REMOTE_KEY_MARK:
        case REMOTE_KEY_MENU:
            prvDataBarOff();
            T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_BUTTON);
            break;
        case REMOTE_KEY_MINUS:
        case REMOTE_KEY_PLUS:
            prvDataBarOff();
            T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_PRESS);
            break;
        case REMOTE_KEY_DATA_BOX:
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_BUTTON);
            break;
        case REMOTE_KEY_VIEW1:
        case REMOTE_KEY_VIEW2:
            prvDataBarOff();
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            if (prvTaskReady(TVUE))
                prvSendKeyPress(M_VIEWKEY, key == REMOTE_KEY_VIEW1 ? KEY_BIT_EXIT : KEY_BIT_VIEW,
                                (CURSOR_POSITION)0);
            break;
        default:
            break;
        }
        return;
    }
    s_bDoubleKeyPress = FALSE;
    switch (s_eKey)
    {
    case REMOTE_KEY_MINUS:
    case REMOTE_KEY_PLUS:
        T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_RELEASE);
        break;
    case REMOTE_KEY_MARK:
    case REMOTE_KEY_MENU:
    case REMOTE_KEY_DATA_BOX:
    {
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
        const BOOLEAN bHold = H_TICK_u32ElapsedTime(s_u32KeyPressTimestamp, m->u32Timestamp) > kHoldMs;
        if (bHold != s_bLastKeyPressAndHold) T_BTREMOTE_vClearVisualConfirmation();
        s_bLastKeyPressAndHold = bHold;
        if (bHold)
            prvHeldAction(s_eKey);
        else if (s_eKey == REMOTE_KEY_MENU)
        {
            const REMOTE_KEY_VIEW view = T_BTREMOTE_eActiveView();
            if (view != REMOTE_VIEW_INVALID) T_BTREMOTE_vKeyMenu(view, s_u32ViewKeyDefs[view][KEYDEF_MENU]);
        }
        else if (s_eKey == REMOTE_KEY_DATA_BOX)
            s_bDataBarDisplayOn = !s_bDataBarDisplayOn;
        else
            prvMarkShortPress();
        break;
    }
    default:
        break;
    }
    s_eKey = REMOTE_KEY_NONE;
}

static void prvButtonTimer(void)
{
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
    if (s_eKey < REMOTE_KEY_MARK) return;
    if (!s_bLastKeyPressAndHold) T_BTREMOTE_vClearVisualConfirmation();
    s_bLastKeyPressAndHold = TRUE;
    prvHeldAction(s_eKey);
    s_eKey = REMOTE_KEY_WAITING_FOR_RELEASE;
}

// ---- connection ----------------------------------------------------------------------------

static void prvStartHeartbeatAndHello(void)
{
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_HB);
    // The "Wireless Remote" menus are registered here once the menu task runs.
    s_bDongleConnectedMenuSetup = TRUE;
    prvSend(BLUETOOTH_TYPE_STATUS, 1);
}

static void T_BTREMOTE_vHandleBtOpMode(BT_OP_MODE eMode)
{
    if (nCurrentLanguage() >= LANGUAGE_JAPANESE)
    {
        s_bRemoteConnected = FALSE;
        prvPublish(IBTR, 0, P_NORMAL);
        return;
    }
    if (eMode == BT_OP_MODE_NORMAL)
    {
        if (s_bSyncMessage)
        {
            s_bRemoteConnected = TRUE;
            prvPublish(IBTR, 1, P_NORMAL);
            s_bSyncMessage = FALSE;
            s_bSyncComplete = TRUE;
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
        }
        prvPublish(IBTD, 1, P_NORMAL);
    }
    else if ((eMode >= BT_OP_MODE_FACTORY && eMode <= BT_OP_MODE_SCANNING) || eMode == BT_OP_MODE_IDLE)
    {
        s_bRemoteConnected = FALSE;
        prvPublish(IBTR, 0, P_NORMAL);
        prvPublish(IBTD, 1, P_NORMAL);
    }
    else
        prvPublish(IBTD, 1, P_NORMAL);
    if (!s_pHbTimer) prvStartHeartbeatAndHello();
    s_bDoubleKeyPress = FALSE;
}

static int prvHexDigit(U8 c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static void prvRemoteMessage(GENERIC_MESSAGE* pMsg)
{
    const auto* g = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(pMsg);
    s_u64LastBluetoothRemoteHB = L_CLOCK_qwGetTimeInMillis();
    s_bRemoteHeard = TRUE;
    if (s_eBtOpMode == BT_OP_MODE_NOT_PRESENT)
    {
        s_eBtOpMode = BT_OP_MODE_IDLE;
        T_BTREMOTE_vHandleBtOpMode(s_eBtOpMode);
    }
    switch (g->eMsgtype)
    {
    case BLUETOOTH_TYPE_BUTTON:
        prvButton(reinterpret_cast<MSG_BLUETOOTH_REMOTE_BUTTON*>(pMsg));
        break;
    case BLUETOOTH_TYPE_STATUS:
    {
        const auto* s = reinterpret_cast<MSG_BLUETOOTH_REMOTE_STATUS*>(pMsg);
        if (s->eStatusType != REMOTE_STATUS_TYPE_OP_MODE) break;
        const int hi = prvHexDigit(s->au8Status[0]), lo = prvHexDigit(s->au8Status[1]);
        if (hi < 0 || lo < 0) break; // not a mode
        const BT_OP_MODE eMode = (BT_OP_MODE)(hi * 16 + lo);
        if (eMode != s_eBtOpMode)
        {
            s_eBtOpMode = eMode;
            T_BTREMOTE_vHandleBtOpMode(eMode);
        }
        break;
    }
    case BLUETOOTH_TYPE_ACK:
        if (g->u8Value == s_u8LastMessageChecksum)
        {
            s_u8LastMessageChecksum = 0;
            s_eLastMsgType = BLUETOOTH_TYPE_NONE;
            s_u8LastValue = 0;
        }
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
        break;
    case BLUETOOTH_TYPE_HB:
        s_u32BatteryStatus = g->u8Value;
        break;
    case BLUETOOTH_TYPE_HELLO:
        if (!s_pHbTimer) prvStartHeartbeatAndHello();
        break;
    case BLUETOOTH_TYPE_CHECKSUM:
        s_u8LastMessageChecksum = g->u8Value;
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_ACK);
        break;
    default:
        break;
    }
}

// The acknowledgement did not come: the fired timer is released so that the next checksum
// report gets one again; the pending message goes out once more, and only once.
static void prvAckTimer(void)
{
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
    s_u8LastMessageChecksum = 0;
    if (s_eLastMsgType == BLUETOOTH_TYPE_NONE) return;
    if (s_bResent)
    {
        s_eLastMsgType = BLUETOOTH_TYPE_NONE;
        s_u8LastValue = 0;
        return;
    }
    s_bResent = TRUE;
    prvSendPending();
}

static void prvHeartbeat(void)
{
    if (!s_bRemoteHeard || L_CLOCK_qwGetTimeInMillis() - s_u64LastBluetoothRemoteHB < kSilenceMs) return;
    s_bRemoteConnected = FALSE;
    prvPublish(IBTR, 0, P_NORMAL);
    prvPublish(IBTD, 0, P_NORMAL);
    s_bRemoteHeard = FALSE;
}

// ---- settings and menus ----------------------------------------------------------------------

static void prvSelectRow(FOURCHARID fcid, U32 value)
{
    for (REMOTE_MENU_MAP& row : s_RemoteMenuMap)
        if (row.fcid == fcid) row.bIsSelected = row.u32MenuPosition == value ? TRUE : FALSE;
}

static void T_BTREMOTE_vSetDefaults(BOOLEAN bSetFactoryDefaults)
{
    const U32 p = bSetFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    prvPublish(SK01, 0, p);
    for (char view = '1'; view <= '7'; ++view)
    {
        prvPublish(FOURCHARID('S', 'K', view, '2'), 0, p);
        prvPublish(FOURCHARID('S', 'K', view, '3'), view == '2' ? 1 : 0, p);
        prvPublish(FOURCHARID('S', 'K', view, '4'), view == '2' ? 1 : 0, p);
    }
    prvPublish(SK05, 0, p);
    for (FOURCHARID fcid : {SK01, SK52, SK53, SK54, SK62, SK63, SK64})
    {
        U32 v = 0;
        (void)H_DATABASE_bFetchU32(fcid, &v, nullptr, nullptr);
        (void)L_MUTEX_Lock(RES_BT_REMOTE);
        prvSelectRow(fcid, v);
        (void)L_MUTEX_Unlock(RES_BT_REMOTE);
        prvPublish(fcid, v, P_NORMAL);
        T_BTREMOTE_vSetSelected(fcid, v);
    }
    (void)H_DATABASE_bFetchU32(IPCS, &s_u32ChartSelect, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(YMSS, &s_u32Ymss, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(SIUF, &s_u32Siuf, nullptr, nullptr);
    (void)H_DATABASE_bFetchBoolean(IPEN, &s_bOrvaneCardEnabled, nullptr, nullptr);
    s_bRemoteConnected = FALSE;
    prvPublish(IBTR, 0, p);
    prvPublish(IBTD, 0, p);
}

BOOLEAN T_BTREMOTE_bIsSelected(U32 u32Context)
{
    if (u32Context >= BT_MENU_COUNT) return FALSE;
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    const BOOLEAN b = s_RemoteMenuMap[u32Context].bIsSelected;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    return b;
}

BOOLEAN T_BTREMOTE_bSelect(U32 u32Context)
{
    if (u32Context >= BT_MENU_COUNT) return FALSE;
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    const REMOTE_MENU_MAP row = s_RemoteMenuMap[u32Context];
    prvSelectRow(row.fcid, row.u32MenuPosition);
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    prvPublish(row.fcid, row.u32MenuPosition, P_NORMAL);
    return TRUE;
}

void T_BTREMOTE_vSyncNewRemote(void)
{
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    s_bSyncMessage = TRUE;
    s_eLastMsgType = BLUETOOTH_TYPE_SET_MODE;
    s_u8LastValue = REMOTE_MODE_PAIRING;
    s_bResent = FALSE;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    prvSendPending();
}

static void prvNewData(const MESSAGE_NEW_DATA* m)
{
    const FOURCHARID id = m->FourCharId;
    const U32 v = m->dbValue.u32Value;
    int view = 0, key = 0;
    if (prvIsKeySetting(id, view, key))
        T_BTREMOTE_vSetSelected(id, v);
    else if (id == CVEW)
    {
        prvDataBarOff();
        T_BTREMOTE_vClearVisualConfirmation();
        s_eCurrentView = v;
    }
    else if (id == CVAS)
        s_eActiveSplit = v;
    else if (id == IPCS)
        s_u32ChartSelect = v;
    else if (id == IPEN)
        s_bOrvaneCardEnabled = m->dbValue.bValue;
    else if (id == YMSS)
        s_u32Ymss = v;
    else if (id == SIUF)
        s_u32Siuf = v;
}

// A unit key while the data bar or the sync dialog is up: the bar goes; EXIT or the cursor
// pad to the right closes the dialog, any other key is refused.
static void prvUnitKey(const MSG_KEY_CHANGE* k)
{
    prvDataBarOff();
    if (!s_bSyncMessage || k->state != KEY_DOWN) return;
    if (k->key == KEY_BIT_EXIT || (k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST))
    {
        (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        (void)L_MUTEX_Lock(RES_BT_REMOTE);
        s_bSyncMessage = FALSE;
        (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    }
    else
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

static void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_BT_REMOTE))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_SHUTDOWN:
            T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
            T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
            T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_HB);
            break;
        case CMD_ID_RESET_POS:
            T_BTREMOTE_vSetDefaults(TRUE);
            break;
        case CMD_ID_RUN_SYSTEM:
            (void)H_DATABASE_bFetchU32(CCST, &s_u32SystemState, nullptr, nullptr);
            break;
        case CMD_ID_KEY_CHANGE:
            if (!s_bInIceMode) prvUnitKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_BLUETOOTH_REMOTE_RX:
            if (!s_bInIceMode) prvRemoteMessage(m);
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}

void T_BTREMOTE_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(TBTR, M_BT_REMOTE, "Somebody else registered the Bluetooth Remote Task Maibox");
    (void)H_DATABASE_bFetchU32(CVAS, &s_eActiveSplit, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(CVEW, &s_eCurrentView, nullptr, nullptr); // a view set before we ran
    std::vector<FOURCHARID> ids = {
        CVEW, CVAS, IPCS,         SK01, SK05,         FCID("SK06"), FCID("SK07"), FCID("SBTB"),
        IBTR, IBTD, FCID("CBTM"), IPEN, FCID("CSD0"), FCID("CSD1"), FCID("CSL0"), FCID("CSL1")};
    for (char view = '1'; view <= '7'; ++view)
        for (char key = '2'; key <= '4'; ++key)
            ids.push_back(FOURCHARID('S', 'K', view, key));
    for (FOURCHARID id : ids)
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_BT_REMOTE, TRUE, FALSE, FALSE);
    for (FOURCHARID id : {YMSS, SIUF})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_BT_REMOTE, TRUE, TRUE, TRUE);
    (void)H_DATABASE_bFetchBoolean(SICE, &s_bInIceMode, nullptr, nullptr);
    T_BTREMOTE_vSetDefaults(FALSE);

    static const SEMA s_aWait[] = {SEMA_MBOX_BTREMOTE, SEMA_TIMER_BT_BUTTON, SEMA_TIMER_BT_ACK,
                                   SEMA_TIMER_BT_HB,   SEMA_TIMER_BT_CONF,   0};
    for (;;)
    {
        const ERC sema = L_SEMA_WaitMultiple(s_aWait);
        if (sema == SEMA_MBOX_BTREMOTE)
            prvMessages();
        else if (s_bInIceMode)
            continue;
        else if (sema == SEMA_TIMER_BT_BUTTON)
            prvButtonTimer();
        else if (sema == SEMA_TIMER_BT_ACK)
            prvAckTimer();
        else if (sema == SEMA_TIMER_BT_HB)
            prvHeartbeat();
        else if (sema == SEMA_TIMER_BT_CONF)
            T_BTREMOTE_vClearVisualConfirmation();
    }
}
