// The Bluetooth remote task (BTREMOTETASK, started by Main) on its own thread; its message
// boxes and remote layer are drawn on the view task's thread.
#include "position/t_btremote.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "nav/t_nav.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "ui/t_keyboard.h"
#include "ui/u_keyboard.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#define BTREMOTE_FILE "./Working/SOURCE/t_btremote"

// Names of database items and of the mailboxes that U_TASKMBOX_mboxFetch looks up. The SK names
// hold a key setting each: the third character is the view digit and the fourth the key digit, so
// SK52 is view 5, key 2, as prvIsKeySetting reads them.
static constexpr FOURCHARID TBTR = FCID("TBTR"), IBTR = FCID("IBTR"), IBTD = FCID("IBTD"),
                            SK01 = FCID("SK01"), SK05 = FCID("SK05"), SK52 = FCID("SK52"),
                            SK53 = FCID("SK53"), SK54 = FCID("SK54"), SK62 = FCID("SK62"),
                            SK63 = FCID("SK63"), SK64 = FCID("SK64"), CVEW = FCID("CVEW"),
                            CVAS = FCID("CVAS"), IPCS = FCID("IPCS"), YMSS = FCID("YMSS"),
                            SIUF = FCID("SIUF"), IPEN = FCID("IPEN"), SICE = FCID("SICE"),
                            CCST = FCID("CCST"), TVUE = FCID("TVUE"), TMNU = FCID("TMNU"),
                            TKBD = FCID("TKBD");

// The comparison with this is strict: a key released exactly 1000 ms after its press still counts
// as short.
static constexpr U32 kHoldMs = 1000;
static constexpr U64 kSilenceMs = 46000; // a remote silent this long is gone

// ---- action tables ---------------------------------------------------------------------

// clang-format off
static const REMOTE_KEY_ACTION s_KeyAction_MarkHold[] = {
    {TRUE, T_BTREMOTE_vPowerOff, 0, VISUAL_CONF_NONE, BTR_Power_Off, nullptr, 0},
    {TRUE, T_BTREMOTE_vMOB, 0, VISUAL_CONF_NONE, BTR_MOB, nullptr, 0},
};
// The position of an entry is the option number kept in the database setting, because prvAction
// indexes the table with it. Reordering or inserting entries changes the meaning of settings
// already stored, and s_RemoteMenuMap, prvRowText, the row groups and the skip masks of the setup
// methods have to change along with it.
static const REMOTE_KEY_ACTION s_KeyActionChartVyrn_PlusMinus[] = {
    {TRUE, T_BTREMOTE_vChartZoom, 0, VISUAL_CONF_NONE, BTR_Zoom, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SNCR"), VISUAL_CONF_MENU, BTR_Casting_Rings, BTR_Nav, 0},
    {FALSE, nullptr, FCID("SCDC"), VISUAL_CONF_MENU, BTR_Depth_Colors, BTR_JQ_Chart, 0},
    {FALSE, nullptr, FCID("SCHZ"), VISUAL_CONF_MENU, BTR_Shallow_Water_Highlight, BTR_JQ_Chart, 0},
    {FALSE, nullptr, FCID("SCHD"), VISUAL_CONF_MENU, BTR_Depth_Highlight, BTR_JQ_Chart, 0},
};
// Both the short press (SK53) and the held press (SK54) of Menu pick from this one table. The last
// column is the u32AddMenuIndex: nonzero means this task builds the selector menu itself in
// T_BTREMOTE_vAddUnhandledMenu, 0 means the unit already has a menu of that name.
static const REMOTE_KEY_ACTION s_KeyActionChartVyrn_Menu[] = {
    {FALSE, nullptr, FCID("SVOS"), VISUAL_CONF_MESSAGEBOX, BTR_Vessel_Offset, BTR_Chart, 1},
    {FALSE, nullptr, FCID("SCOR"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Orientation, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SNWP"), VISUAL_CONF_MESSAGEBOX, BTR_Waypoint_Proximity_Flags, BTR_Nav, 9},
};
// Options 0 to 2 belong to SK62. Zoom is the only entry run as a function here; the other two have
// a FOURCHARID and a menu, and are changed by sending cursor keys to the menu task.
static const REMOTE_KEY_ACTION s_KeyActionChartNav_PlusMinus[] = {
    {TRUE, T_BTREMOTE_vChartZoom, 0, VISUAL_CONF_NONE, BTR_Zoom, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SNCR"), VISUAL_CONF_MENU, BTR_Casting_Rings, BTR_Nav, 0},
    {FALSE, nullptr, FCID("SCSD"), VISUAL_CONF_MENU, BTR_Shaded_Depth, BTR_Chart, 0},
};
// Serves SK63 for the short press and SK64 for the held one. Option 3, the aerial overlay, is
// offered only while s_bOrvaneCardEnabled is set; T_BTREMOTE_vSetupChartZuriderevMenu hides its
// rows and resets a setting that still points to it.
static const REMOTE_KEY_ACTION s_KeyActionChartNav_Menu[] = {
    {FALSE, nullptr, FCID("SCDL"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Detail_Level, BTR_Chart, 0},
    {TRUE, T_CHART_vChartDeclutter, 0, VISUAL_CONF_MESSAGEBOX, BTR_Chart_Declutter, nullptr, 0},
    {FALSE, nullptr, FCID("SCOR"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Orientation, BTR_Chart, 0},
    {FALSE, nullptr, FCID("SPCO"), VISUAL_CONF_MESSAGEBOX, BTR_Chart_Aerial_Overlay, BTR_Rorozire, 3},
    {FALSE, nullptr, FCID("SNWP"), VISUAL_CONF_MESSAGEBOX, BTR_Waypoint_Proximity_Flags, BTR_Nav, 9},
};
// clang-format on

template <size_t N> static const REMOTE_KEY_ACTION* prvAction(const REMOTE_KEY_ACTION (&t)[N], U32 u32Option)
{
    // The option comes from the database, so it may lie beyond the table. N is deduced from the
    // table passed in, and callers treat the null result as "this key does nothing".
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
// Word indexes into a row of s_u32ViewKeyDefs. The remaining words are not addressed by name.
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

// Splits a setting name into its two digits, the first character being the lowest byte. SK53 gives
// view 5 and key 3. SK01 is accepted as the one setting of view 0, while SK05 and other names with
// view 0 are refused, as are keys outside 2 to 4 for views 1 to 7. On a false result view and key
// may have been overwritten already, so callers must not use them then.
static bool prvIsKeySetting(FOURCHARID fcid, int& view, int& key)
{
    const char c0 = (char)fcid, c1 = (char)(fcid >> 8), c2 = (char)(fcid >> 16), c3 = (char)(fcid >> 24);
    if (c0 != 'S' || c1 != 'K' || c2 < '0' || c2 > '7' || c3 < '0' || c3 > '9') return false;
    view = c2 - '0';
    key = c3 - '0';
    return (view == 0 && key == 1) || (view >= 1 && key >= 2 && key <= 4);
}

// Copies a setting's value into the table the key handlers read. It is reached from the defaults,
// from a reset of a left-out option and from each new-data message, so a choice made in the menu
// arrives here by way of the database. Names that are not key settings are ignored, and the value
// is stored unchecked because prvAction tests the range on use.
static void T_BTREMOTE_vSetSelected(FOURCHARID fcid, U32 value)
{
    int view = 0, key = 0;
    if (!prvIsKeySetting(fcid, view, key)) return;
    if (view == 0)
    {
        // Holding Mark does the same in every view, so its one setting is written to all rows.
        // prvHeldAction relies on this when it reads row 0 whatever view is showing.
        for (U32* row : s_u32ViewKeyDefs)
            row[KEYDEF_MARK_HOLD] = value;
        return;
    }
    // The view digit is not the row number and has to go through s_aDigitView: digit 5 leads to
    // the REMOTE_VIEW_CHART_VYRN row and digit 6 to REMOTE_VIEW_CHART_NAV. Digit 0 has returned
    // above, so the INVALID entry is not used as an index.
    U32* row = s_u32ViewKeyDefs[s_aDigitView[view]];
    if (key == 2) row[1] = row[KEYDEF_PLUS_MINUS] = value;
    if (key == 3) row[KEYDEF_MENU] = value;
    if (key == 4) row[KEYDEF_MENU_HOLD] = value;
}

// ---- task state --------------------------------------------------------------------------

static REMOTE_KEY s_eKey = REMOTE_KEY_NONE, s_eLastKey = REMOTE_KEY_NONE;
// Taken from the press message itself, not from the time it was handled, so a backlog in the
// mailbox does not lengthen the measured hold.
static U32 s_u32KeyPressTimestamp = 0;
// s_bDoubleKeyPress blocks further presses after View1 and View2 were down together, until a
// release arrives. s_bLastKeyPressAndHold remembers whether the previous Mark, Menu or Data Box
// press was a hold, so that a change between short and held clears the old confirmation.
static BOOLEAN s_bDoubleKeyPress = FALSE, s_bLastKeyPressAndHold = FALSE;
// Moves to IDLE at the first message from the remote, whatever its type, and from then on follows
// the reported modes. A mode equal to this one is not handled again.
static BT_OP_MODE s_eBtOpMode = BT_OP_MODE_NOT_PRESENT;
static BOOLEAN s_bRemoteConnected = FALSE;
// Monotonic milliseconds of the last remote message while s_bRemoteHeard: the calendar clock
// jumps when GPS time sets it and must not end a live connection.
static U64 s_u64LastBluetoothRemoteHB = 0;
static BOOLEAN s_bRemoteHeard = FALSE;
static U32 s_u32BatteryStatus = 0;
// Together with s_u8LastValue this is the pending message, kept for one repeat until its
// acknowledgement comes. BLUETOOTH_TYPE_NONE means nothing is waiting.
static REMOTE_MSG_TYPE s_eLastMsgType = BLUETOOTH_TYPE_NONE;
static U8 s_u8LastValue = 0, s_u8LastMessageChecksum = 0;
static BOOLEAN s_bResent = FALSE; // the pending message went out a second time
// A non-null pointer means the timer is held, even when a one-shot has already fired. The handlers
// of fired timers therefore cancel first, otherwise T_BTREMOTE_vStartTimer would take the timer as
// running and do nothing. The heartbeat pointer doubles as the sign that the greeting was sent.
static TIMER_INFO *s_pButtonTimer = nullptr, *s_pAckTimer = nullptr, *s_pHbTimer = nullptr,
                  *s_pConfTimer = nullptr;
// Name of the menu opened for a MENU confirmation, needed later to unregister it. Shared with
// other threads under RES_BT_REMOTE, as are s_bMenuActive, s_pMessageBoxString and s_pMessageBox.
static const char* const* s_pMenuString = nullptr;
static BOOLEAN s_bMenuActive = FALSE;
static const char* const* s_pMessageBoxString = nullptr;
// The confirmation box of layer 272; the view task reads it under RES_BT_REMOTE.
struct CONF_MSG_BOX
{
    DB_TEXT_TABLE pTitle;
    // Written by the view task on each draw with the selected value, cut to 47 characters and the
    // terminator.
    char cStatement[48];
    const ICON* pTitleIcon;
    int nLines;
    LINEOFTEXT lines[1];
};
// Owned by this task: allocated in prvSetUpConfirmation and freed in
// T_BTREMOTE_vClearVisualConfirmation. Null means no box is up.
static CONF_MSG_BOX* s_pMessageBox = nullptr;
static BOOLEAN s_bDataFlashOn = FALSE;
// TRUE from the start of pairing until it succeeds or a unit key cancels it. While it is set,
// closing the data bar must leave the unit keys registered, since the dialog needs them too.
static BOOLEAN s_bSyncMessage = FALSE;
static std::atomic<BOOLEAN> s_bSyncComplete{FALSE}; // read by the view task's draw of layer 272
static BOOLEAN s_bDataBarDisplayOn = FALSE;
static U32 s_u32DataBarPage = 1;
// Copies of the database items CVEW and CVAS. T_BTREMOTE_eActiveView compares the split with 2 for
// the left half and 3 for the right.
static U32 s_eCurrentView = 0, s_eActiveSplit = 0;
static BOOLEAN s_bDongleConnectedMenuSetup = FALSE;
static BOOLEAN s_bOrvaneCardEnabled = FALSE;
static U32 s_u32ChartSelect = 0, s_u32SystemState = 0, s_u32Ymss = 0, s_u32Siuf = 0;
static BOOLEAN s_bInIceMode = FALSE;

// ---- timers --------------------------------------------------------------------------------

struct BT_TIMER
{
    SEMA sema;
    // Address of the static that holds the running timer. The table is constant, but the timers it
    // points to change.
    TIMER_INFO** pp;
    // A recur of 0 makes a one-shot timer.
    TICKS start, recur;
    BOOLEAN bRestart; // a start while running restarts it
    const char* pcFatal;
};
// Only the confirmation timer restarts when it is started again, so a box stays up for the full
// time after the last change instead of the first. A second start of any other timer leaves the
// running one as it is.
static const BT_TIMER s_aTimers[] = {
    {SEMA_TIMER_BT_BUTTON, &s_pButtonTimer, 1000, 0, FALSE,
     "T_BTREMOTE_vStartTimer Button Timer - Out of timers"},
    {SEMA_TIMER_BT_ACK, &s_pAckTimer, 1000, 0, FALSE, "T_BTREMOTE_vStartTimer ACK Timer - Out of timers"},
    {SEMA_TIMER_BT_HB, &s_pHbTimer, 15000, 15000, FALSE,
     "T_BTREMOTE_vStartTimer Heartbeat Timer - Out of timers"},
    {SEMA_TIMER_BT_CONF, &s_pConfTimer, 2000, 0, TRUE,
     "T_BTREMOTE_vStartTimer Confirmation Timer - Out of timers"},
};

// Looks a timer up by the semaphore it signals. Start and cancel do nothing for a semaphore that
// is not in the table.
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
    // Being out of timers is treated as fatal: the error is logged with the text of the timer
    // concerned and the unit is reset.
    if (!*t->pp)
    {
        ERROR_error(BTREMOTE_FILE, __LINE__, t->pcFatal);
        U_RESET_vReset(0, 0);
    }
}

static void T_BTREMOTE_vCancelTimer(int nSema)
{
    const BT_TIMER* t = prvTimer(nSema);
    // Cancelling a timer that is not held is harmless, so key handlers cancel without checking
    // first.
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
    // The no-wait allocation keeps this task from blocking; a shortage shows up as a null pointer
    // and the message is dropped.
    auto* m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC*>(
        H_MEMORY_pvMallocNoWait(sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    if (!m) return;
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
    m->eMsgtype = s_eLastMsgType;
    m->u8Value = s_u8LastValue;
    // A successful send hands the memory to the receiver. A refused message still belongs to this
    // task and is freed here.
    if (L_MBOX_Send(M_NMEA, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

// Replaces whatever message was pending, so only the latest one can be repeated. Clearing
// s_bResent gives the new message its own single repeat.
static void prvSend(REMOTE_MSG_TYPE eType, U8 u8Value)
{
    s_eLastMsgType = eType;
    s_u8LastValue = u8Value;
    s_bResent = FALSE;
    prvSendPending();
}

// Posts one key change as if it came from the unit's own keys. For keys without a direction the
// callers pass a cursor of 0. Without memory or room in the mailbox the key is lost without
// notice.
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

// Sends down and up as two separate messages in that order, with no hold in between.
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
    // Reads the direction from s_eKey, so it has to run while the accepted key is still stored
    // there, as it is in the press branch of prvButton. Anything but Plus zooms out.
    const U32 key = s_eKey == REMOTE_KEY_PLUS ? KEY_BIT_ZOOM_IN : KEY_BIT_ZOOM_OUT;
    prvSendKeyPress(M_NAV, key, (CURSOR_POSITION)0);
}

void T_BTREMOTE_vMOB(void)
{
    (void)L_SEMA_Signal(SEMA_KEYBOARD_LONG_GOTO);
}

void T_BTREMOTE_vPowerOff(void)
{
    // Returns without effect if no mailbox is found under TKBD.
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

// The remote's own single centred menus, for settings the unit's menus do not hold.
static void T_BTREMOTE_vAddUnhandledMenu(const REMOTE_KEY_ACTION* a, BOOLEAN bDisplayMenu,
                                         BOOLEAN bLoopValues)
{
    // u32AddMenuIndex picks the list: 1 gives Off and On, 3 gives the three land choices, 9 gives
    // Hidden and Visible. Any other index registers nothing.
    static const DB_TEXT_TABLE s_aOffOn[] = {Off, On};
    static const DB_TEXT_TABLE s_aLand[] = {Hidden, BTR_Land, BTR_Land_Water};
    static const DB_TEXT_TABLE s_aHidden[] = {Hidden, Visible};
    static const U32 s_aValues[] = {0, 1, 2};
    const DB_TEXT_TABLE* list = a->u32AddMenuIndex == 1   ? s_aOffOn
                                : a->u32AddMenuIndex == 3 ? s_aLand
                                : a->u32AddMenuIndex == 9 ? s_aHidden
                                                          : nullptr;
    if (!list) return;
    // The length has to match the list chosen above: three entries for index 3, two for the
    // others. The stored value is the position in the list, so choosing BTR_Land_Water writes 2.
    const U32 n = a->u32AddMenuIndex == 3 ? 3 : 2;
    (void)U_MENU_bRegisterSingleCenteredMenuSelectorMenu(a->pString, a->fcid, n, list, s_aValues,
                                                         bDisplayMenu, bLoopValues);
}

// bDisplay FALSE opens the menu without showing it, which lets the cursor keys change the setting
// while the box shows the result. bLoop says whether stepping past the last value goes on at the
// first.
static void prvOpenMenu(const REMOTE_KEY_ACTION* a, BOOLEAN bDisplay, BOOLEAN bLoop)
{
    if (a->u32AddMenuIndex != 0)
        T_BTREMOTE_vAddUnhandledMenu(a, bDisplay, bLoop);
    else
        U_MENU_vActivateSingleCenteredMenu(a->pString, (LAYER_ID)s_eCurrentView, bDisplay, bLoop,
                                           a->pLocationMenuString);
}

// The box, the pairing dialog and the completion notice all use INFO_BT_CONF_LAYER, so whoever
// replaces one by another removes the layer first. The semaphore asks for a redraw.
static void prvRegisterConfLayer(DRAW_FUNCTION* pfn)
{
    (void)U_VIEW_bRegisterLayer(pfn, INFO_BT_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

static void prvRemoveConfLayer(void)
{
    (void)U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// What the confirmation shows is taken under RES_BT_REMOTE; the menu calls come after it is
// released, since the menu task holds its own lock while it asks the check boxes here.
static void T_BTREMOTE_vClearVisualConfirmation(void)
{
    // The completion notice has no box or menu behind it and only needs its layer removed. The
    // flag is cleared after the layer is gone, so that a draw in between still shows the notice.
    if (s_bSyncComplete)
    {
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_CONF);
        prvRemoveConfLayer();
        s_bSyncComplete = FALSE;
        return;
    }
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    // From here to the unlock the shared state is copied to locals and cleared in one go. The
    // renderer then finds a null s_pMessageBox and no longer touches the memory that is freed
    // further down.
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_CONF);
    CONF_MSG_BOX* box = s_pMessageBox;
    s_pMessageBox = nullptr;
    const BOOLEAN bMenu = s_bMenuActive;
    // The name must be saved before both pointers are cleared, because the menu is unregistered by
    // name after the lock has been released.
    const DB_TEXT_TABLE shown = s_pMenuString ? s_pMenuString : s_pMessageBoxString;
    s_bMenuActive = FALSE;
    s_pMenuString = nullptr;
    s_pMessageBoxString = nullptr;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    if (box)
    {
        // Taking the layer away comes before the free, and the pointer was already cleared under
        // the lock, so no draw can reach the freed box.
        prvRemoveConfLayer();
        H_MEMORY_vFree(box);
    }
    if (bMenu)
    {
        T_MENU_vDoRemoveSingleCenteredMenu();
        if (shown) (void)U_MENU_bUnregisterSingleCenteredMenu(shown);
    }
}

// Shows the change being made: the setting's menu for a MENU confirmation, the menu hidden
// behind a box for a MESSAGEBOX one.
static void prvSetUpConfirmation(const REMOTE_KEY_ACTION* a, BOOLEAN bLoop)
{
    if (a->eConf == VISUAL_CONF_MENU)
    {
        // With repeated presses the menu opened by the first one stays up, and the following
        // cursor keys go to it.
        if (s_bMenuActive) return;
        (void)L_MUTEX_Lock(RES_BT_REMOTE);
        s_pMenuString = a->pString;
        s_bMenuActive = TRUE;
        (void)L_MUTEX_Unlock(RES_BT_REMOTE);
        prvOpenMenu(a, TRUE, bLoop);
    }
    else if (a->eConf == VISUAL_CONF_MESSAGEBOX)
    {
        (void)L_MUTEX_Lock(RES_BT_REMOTE);
        s_pMessageBoxString = a->pString;
        // Only the first press creates the box and opens the hidden menu. Later ones find the box
        // in place and just update the name.
        const bool bNew = s_pMessageBox == nullptr;
        if (bNew)
        {
            s_pMessageBox = static_cast<CONF_MSG_BOX*>(H_MEMORY_pvMallocNoWait(sizeof(CONF_MSG_BOX)));
            if (s_pMessageBox)
            {
                std::memset(static_cast<void*>(s_pMessageBox), 0, sizeof *s_pMessageBox);
                s_pMessageBox->pTitle = a->pString;
                s_pMessageBox->pTitleIcon = &Remote_Confirm_icon;
            }
            // Set even when the allocation failed: the hidden menu is opened all the same, so the
            // setting still changes, and the flag makes sure the menu is removed later.
            s_bMenuActive = TRUE;
        }
        const bool bBox = s_pMessageBox != nullptr;
        (void)L_MUTEX_Unlock(RES_BT_REMOTE);
        // The menu calls and the layer registration are made after the unlock, for the same lock
        // order as in T_BTREMOTE_vClearVisualConfirmation.
        if (!bNew) return;
        prvOpenMenu(a, FALSE, bLoop);
        if (bBox) prvRegisterConfLayer(T_BTREMOTE_vRenderMessageBox);
    }
}

// The unit keys go to this task while the data bar or the sync dialog is up.
static void prvRegisterUnitKeys(void)
{
    (void)U_KEYBOARD_bRegisterKeys(M_BT_REMOTE, 0xFFEE, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_BT_REMOTE, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
}

static void prvDataBar(BOOLEAN bOn)
{
    // Handlers switch the bar off without asking whether it is on, so an unchanged state must
    // return early and leave layers and key registrations alone.
    if (bOn == s_bDataBarDisplayOn) return;
    s_bDataBarDisplayOn = bOn;
    if (bOn)
    {
        (void)U_VIEW_bRegisterLayer(T_BTREMOTE_vDrawRemoteInfoLayer, INFO_BT_REMOTE_LAYER, USED_BY_ALL, 0, 0,
                                    TRUE, nullptr, nullptr, nullptr);
        prvRegisterUnitKeys();
    }
    else
    {
        (void)U_VIEW_bUnRegisterLayer(INFO_BT_REMOTE_LAYER);
        // The bar shares its key registration with the pairing dialog. Dropping the keys while the
        // dialog is up would leave it without a way to cancel.
        if (!s_bSyncMessage) (void)U_KEYBOARD_bUnregisterKeys(M_BT_REMOTE, 0xFFFE);
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

static void prvDataBarOff(void)
{
    prvDataBar(FALSE);
}

// ---- keys --------------------------------------------------------------------------------

// "Chart" of the view table: the Veltramore row for a lake-chart card or the vector-tile
// chart, the Zuriderev row otherwise.
static REMOTE_KEY_VIEW prvChartView(void)
{
    // Asked anew on each key, so a change of the chart source takes effect without the view
    // changing.
    return U_CHART_GENERIC_bIsChartTarnwolden() || U_CHART_GENERIC_bIsChartTamrisk() ? REMOTE_VIEW_CHART_VYRN
                                                                                     : REMOTE_VIEW_CHART_NAV;
}

// Translates the view number and the active half of a split screen into a row of the key table.
// View 51 with the right half active (split 3) gives the chart row, with the left half sonar 2D.
// View 49 is the reverse: left gives the chart, right gives INVALID. Unlisted views are INVALID as
// well, and the Menu and +/- keys then do nothing.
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
    // In the split views the test names one half and the other result covers everything else,
    // including a split value that is neither 2 nor 3.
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

// Called for both press and release. Only the two chart rows have actions; in other views the keys
// are ignored. An action with a function runs on the press. For a setting the press sends KEY_DOWN
// to the menu task and the release KEY_UP, so the menu task sees how long the key is held. Plus
// steps with CURSOR_EAST, Minus with CURSOR_WEST.
static void T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_STATE eState)
{
    const REMOTE_KEY_VIEW view = T_BTREMOTE_eActiveView();
    if (view != REMOTE_VIEW_CHART_NAV && view != REMOTE_VIEW_CHART_VYRN) return;
    const U32 option = s_u32ViewKeyDefs[view][KEYDEF_PLUS_MINUS];
    const REMOTE_KEY_ACTION* a = view == REMOTE_VIEW_CHART_NAV
                                     ? prvAction(s_KeyActionChartNav_PlusMinus, option)
                                     : prvAction(s_KeyActionChartVyrn_PlusMinus, option);
    if (!a) return;
    // Must come before the cursor key is sent, since that key is meant for the menu opened here.
    // Looping is off because the two keys reach both ends of the list.
    prvSetUpConfirmation(a, FALSE);
    if (eState == REMOTE_KEY_PRESS && a->bAction)
    {
        if (a->pfn) a->pfn();
        return;
    }
    if (prvTaskReady(TMNU))
        prvSendKey(M_MENU, KEY_BIT_CURSOR, eState == REMOTE_KEY_PRESS ? KEY_DOWN : KEY_UP,
                   s_eKey == REMOTE_KEY_PLUS ? CURSOR_EAST : CURSOR_WEST);
    // The time the confirmation stays up counts from the release, so it is started here and not on
    // the press.
    if (eState == REMOTE_KEY_RELEASE) T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

// Handles short and held Menu presses alike; the caller passes the option of the one or the other.
// A setting advances by one value per press.
static void T_BTREMOTE_vKeyMenu(REMOTE_KEY_VIEW view, U32 u32Option)
{
    if (view != REMOTE_VIEW_CHART_NAV && view != REMOTE_VIEW_CHART_VYRN) return;
    const REMOTE_KEY_ACTION* a = view == REMOTE_VIEW_CHART_NAV
                                     ? prvAction(s_KeyActionChartNav_Menu, u32Option)
                                     : prvAction(s_KeyActionChartVyrn_Menu, u32Option);
    if (!a) return;
    // Looping is on here because the key steps in one direction only, and without it the last
    // value would be a dead end.
    prvSetUpConfirmation(a, TRUE);
    if (a->bAction)
    {
        if (a->pfn) a->pfn();
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
        return;
    }
    if (prvTaskReady(TMNU)) prvSendKeyPress(M_MENU, KEY_BIT_CURSOR, CURSOR_EAST);
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

// Option 0 powers the unit off and option 1 marks man overboard. As 0 is the default of SK01,
// holding Mark switches the unit off until another choice is made.
static void T_BTREMOTE_vKeyMark(U32 u32Option)
{
    const REMOTE_KEY_ACTION* a = prvAction(s_KeyAction_MarkHold, u32Option);
    if (a && a->pfn) a->pfn();
}

// A mark at the boat or the cursor belongs to the navigation task, which is not running yet.
static void prvMarkShortPress(void)
{
    T_NAV_vHandleMark();
}

// Runs the action of a long press. It is reached from the button timer while the key is still
// down, or from the release if that is handled before the timer. Setting s_eKey in both callers
// keeps one hold from acting twice.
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

// Turns press and release messages into actions. A press is accepted only when no other key is
// pending, and s_eKey then carries it to the release or to the hold timer. Plus, Minus and the
// View keys act on the press; Mark, Menu and Data Box wait until short and long can be told apart.
static void prvButton(const MSG_BLUETOOTH_REMOTE_BUTTON* m)
{
    // A button can come only from a remote that is linked, so the first one marks it connected.
    // IBTR is published on this change alone, not for each key.
    if (!s_bRemoteConnected)
    {
        s_bRemoteConnected = TRUE;
        prvPublish(IBTR, 1, P_NORMAL);
    }
    const REMOTE_KEY key = m->eRemoteKey;
    // Must precede any use of the key, which arrives from outside as a plain number.
    if (key < REMOTE_KEY_MARK || key > REMOTE_KEY_VIEW2) return;
    if (m->eRemoteKeyState == REMOTE_KEY_PRESS)
    {
        // The second View key of a pair does not act itself. It clears the pending key and sets
        // the flag that ignores presses up to the next release.
        const bool bViewPair = (key == REMOTE_KEY_VIEW1 && s_eKey == REMOTE_KEY_VIEW2) ||
                               (key == REMOTE_KEY_VIEW2 && s_eKey == REMOTE_KEY_VIEW1);
        if (bViewPair)
        {
            T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
            s_eKey = REMOTE_KEY_NONE;
            s_bDoubleKeyPress = TRUE;
            return;
        }
        // Ignores a second key while one is down, and also new presses after a hold has fired,
        // because s_eKey is then REMOTE_KEY_WAITING_FOR_RELEASE.
        if (s_bDoubleKeyPress || s_eKey != REMOTE_KEY_NONE) return;
        s_eKey = key;
        const auto plusMinus = [](REMOTE_KEY k) { return k == REMOTE_KEY_PLUS || k == REMOTE_KEY_MINUS; };
        // Clears the old confirmation when the user turns to another key. Plus and Minus count as
        // one key here: Minus after Plus keeps the open menu and steps back in it, while Menu
        // after Plus closes it. The first press since start also clears.
        if (s_eLastKey == REMOTE_KEY_NONE || (plusMinus(key) && !plusMinus(s_eLastKey)) ||
            (!plusMinus(key) && key != s_eLastKey))
            T_BTREMOTE_vClearVisualConfirmation();
        s_eLastKey = key;
        s_u32KeyPressTimestamp = m->u32Timestamp;
        switch (key)
        {
        case REMOTE_KEY_MARK:
        case REMOTE_KEY_MENU:
            // Any key but Data Box takes the data bar down; Data Box itself has to find the bar's
            // state unchanged at its release in order to toggle it.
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
    // The release works on s_eKey, the key accepted at the press. If that is NONE or
    // WAITING_FOR_RELEASE the switch does nothing, and the end of the method makes the next press
    // possible.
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
        // Measured between the two message stamps: a press at 5000 and a release at 6000 is short,
        // a release at 6001 is a hold.
        const BOOLEAN bHold = H_TICK_u32ElapsedTime(s_u32KeyPressTimestamp, m->u32Timestamp) > kHoldMs;
        // Short and held presses of Menu belong to different settings, so the confirmation of the
        // one must not stay up for the other.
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
            prvDataBar(!s_bDataBarDisplayOn);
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
    // Releases the fired one-shot so that the next press can start a new one.
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
    // Accepted keys start at REMOTE_KEY_MARK; a lower value means there is no key left to act on.
    if (s_eKey < REMOTE_KEY_MARK) return;
    if (!s_bLastKeyPressAndHold) T_BTREMOTE_vClearVisualConfirmation();
    s_bLastKeyPressAndHold = TRUE;
    prvHeldAction(s_eKey);
    // Marks the hold as done. The later release then matches no case and only resets s_eKey to
    // NONE.
    s_eKey = REMOTE_KEY_WAITING_FOR_RELEASE;
}

// ---- connection ----------------------------------------------------------------------------

static void prvRegisterMenus(void);

// Callers guard this with a null s_pHbTimer, so the timer and the status message are started once.
// The menus have their own flag and are registered a single time.
static void prvStartHeartbeatAndHello(void)
{
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_HB);
    if (!s_bDongleConnectedMenuSetup) prvRegisterMenus();
    prvSend(BLUETOOTH_TYPE_STATUS, 1);
}

// Reacts to a change of the dongle's mode. IBTR tells whether a remote is connected and IBTD
// whether the dongle is present. Any mode proves the dongle is there, so each branch after the
// language test publishes IBTD as 1.
static void T_BTREMOTE_vHandleBtOpMode(BT_OP_MODE eMode)
{
    // For languages from LANGUAGE_JAPANESE on, the remote is reported as not connected, and
    // neither the heartbeat nor the menus are started from here.
    if (nCurrentLanguage() >= LANGUAGE_JAPANESE)
    {
        s_bRemoteConnected = FALSE;
        prvPublish(IBTR, 0, P_NORMAL);
        return;
    }
    if (eMode == BT_OP_MODE_NORMAL)
    {
        // Normal mode while the pairing dialog is up means that pairing succeeded. The dialog's
        // layer is removed, then the flags are changed, and only then is the layer registered
        // again, so its renderer finds s_bSyncComplete set and draws the notice. The confirmation
        // timer takes it down.
        if (s_bSyncMessage)
        {
            s_bRemoteConnected = TRUE;
            prvPublish(IBTR, 1, P_NORMAL);
            prvRemoveConfLayer();
            s_bSyncMessage = FALSE;
            s_bSyncComplete = TRUE;
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            prvRegisterConfLayer(T_BTREMOTE_vRenderMessageBox); // "Remote Syncing is Complete"
            T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
        }
        // The dialog no longer needs the unit keys at this point; they are kept only if the data
        // bar still uses them.
        if (!s_bDataBarDisplayOn) (void)U_KEYBOARD_bUnregisterKeys(M_BT_REMOTE, 0xFFFE);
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

// Accepts both letter cases; -1 marks a character that is not a hexadecimal digit.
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
    // Every message counts as a sign of life, not only the heartbeat type, and it is noted before
    // the type is looked at.
    s_u64LastBluetoothRemoteHB = L_CLOCK_qwGetTimeInMillis();
    s_bRemoteHeard = TRUE;
    // The first message brings the mode out of NOT_PRESENT and so starts the heartbeat, the menus
    // and the greeting, even if no status message has come yet.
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
        // The mode is sent as two hexadecimal characters: "1A" gives 1 * 16 + 10 = 26.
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
        // Only an acknowledgement with the checksum of the last message clears the pending one.
        // The timer is stopped in either case.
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
        // The sender reports the checksum of the message just sent. It is kept to match the
        // acknowledgement, and the wait for that begins now.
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
    // This was the second attempt, so the message is given up. The sequence is send, wait, repeat,
    // wait, drop.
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
    // Runs at each heartbeat tick, so a lost remote is noticed at the first tick at or after 46000
    // ms of silence, not at that very moment.
    if (!s_bRemoteHeard || L_CLOCK_qwGetTimeInMillis() - s_u64LastBluetoothRemoteHB < kSilenceMs) return;
    s_bRemoteConnected = FALSE;
    prvPublish(IBTR, 0, P_NORMAL);
    prvPublish(IBTD, 0, P_NORMAL);
    // Stops the loss from being published again at each tick; the next message sets the flag once
    // more.
    s_bRemoteHeard = FALSE;
}

// ---- settings and menus ----------------------------------------------------------------------

static void prvSelectRow(FOURCHARID fcid, U32 value)
{
    // Makes the rows of one setting exclusive: for SK53 and value 2, rows 5 and 6 are cleared and
    // row 7 is set. A value that matches no row leaves them all cleared. The caller must hold
    // RES_BT_REMOTE.
    for (REMOTE_MENU_MAP& row : s_RemoteMenuMap)
        if (row.fcid == fcid) row.bIsSelected = row.u32MenuPosition == value ? TRUE : FALSE;
}

// Publishes the default of each key setting and then brings this task's copies in line with the
// database. It runs at start with the default-setting priority and on a position reset with normal
// priority.
static void T_BTREMOTE_vSetDefaults(BOOLEAN bSetFactoryDefaults)
{
    const U32 p = bSetFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    prvPublish(SK01, 0, p);
    for (char view = '1'; view <= '7'; ++view)
    {
        prvPublish(FOURCHARID('S', 'K', view, '2'), 0, p);
        // Defaults are option 0 throughout, except for view 2, whose short and held Menu settings
        // start at option 1.
        prvPublish(FOURCHARID('S', 'K', view, '3'), view == '2' ? 1 : 0, p);
        prvPublish(FOURCHARID('S', 'K', view, '4'), view == '2' ? 1 : 0, p);
    }
    prvPublish(SK05, 0, p);
    for (FOURCHARID fcid : {SK01, SK52, SK53, SK54, SK62, SK63, SK64})
    {
        // The value is read back instead of assuming the default, so that the check boxes and the
        // key table follow what the database really holds. If the fetch leaves v untouched, option
        // 0 applies.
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
    // The menu hands back the context given at registration, which is the row number of
    // s_RemoteMenuMap.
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
    // The row is copied so that publishing can happen after the unlock. Only the check boxes are
    // changed here; the key table follows when the published value comes back to this task as new
    // data.
    const REMOTE_MENU_MAP row = s_RemoteMenuMap[u32Context];
    prvSelectRow(row.fcid, row.u32MenuPosition);
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    prvPublish(row.fcid, row.u32MenuPosition, P_NORMAL);
    return TRUE;
}

// Run as a menu action, it puts a request for pairing mode in place and opens the dialog. The
// outcome arrives later: a change to normal mode completes it, a unit key cancels it.
void T_BTREMOTE_vSyncNewRemote(void)
{
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    s_eLastMsgType = BLUETOOTH_TYPE_SET_MODE;
    s_u8LastValue = REMOTE_MODE_PAIRING;
    s_bResent = FALSE;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    T_MENU_vRemoveMenus();
    // The keys are claimed only after the menus are gone and before the dialog is drawn, so its
    // cancel key works from the start.
    prvRegisterUnitKeys();
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    s_bSyncMessage = TRUE;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    prvRegisterConfLayer(T_BTREMOTE_vRenderSyncMessage);
    prvSendPending();
}

// ---- "Wireless Remote" menus ---------------------------------------------------------------

static void prvSelectCheck(U32 u32Context)
{
    (void)T_BTREMOTE_bSelect(u32Context);
}

// A check-box row is named after its action.
static DB_TEXT_TABLE prvRowText(U32 row)
{
    // The limits follow the order of s_RemoteMenuMap. The short and held Menu rows lie behind each
    // other and share one table, hence the remainder: row 9 gives (9 - 5) % 3 = 1, the chart
    // orientation, and row 22 gives (22 - 14) % 5 = 3, the aerial overlay. Rows must stay below
    // BT_MENU_COUNT, as there is no check.
    if (row < 5) return s_KeyActionChartVyrn_PlusMinus[row].pString;
    if (row < 11) return s_KeyActionChartVyrn_Menu[(row - 5) % 3].pString;
    if (row < 14) return s_KeyActionChartNav_PlusMinus[row - 11].pString;
    if (row < 24) return s_KeyActionChartNav_Menu[(row - 14) % 5].pString;
    return s_KeyAction_MarkHold[row - 24].pString;
}

// The sub-menus of check boxes and their rows of s_RemoteMenuMap.
struct ROW_GROUP
{
    DB_TEXT_TABLE pSubMenu;
    // Both ends are included.
    U32 u32First, u32Last;
};
static const ROW_GROUP s_aVyrnRows[] = {{BTR_Chart_Veltramore_PlusMinus, 0, 4},
                                        {BTR_Chart_Veltramore_Menu, 5, 7},
                                        {BTR_Chart_Veltramore_Menu_Hold, 8, 10}};
static const ROW_GROUP s_aNavRows[] = {{BTR_Chart_Zuriderev_PlusMinus, 11, 13},
                                       {BTR_Chart_Zuriderev_Menu, 14, 18},
                                       {BTR_Chart_Zuriderev_Menu_Hold, 19, 23}};
static const ROW_GROUP s_aOptionRows[] = {{BTR_Mark_Hold, 24, 25}};

// Removes the groups' rows, then (bRegister) registers those not in u32Skip (bit per row).
template <size_t N> static void prvRows(const ROW_GROUP (&g)[N], U32 u32Skip, BOOLEAN bRegister)
{
    // All rows are taken out first, including those never registered, so a rebuild neither doubles
    // an entry nor leaves one that is now skipped.
    for (const ROW_GROUP& r : g)
        for (U32 row = r.u32First; row <= r.u32Last; ++row)
            (void)U_MENU_bUnregisterSubMenuItem(r.pSubMenu, prvRowText(row));
    if (!bRegister) return;
    for (const ROW_GROUP& r : g)
        for (U32 row = r.u32First; row <= r.u32Last; ++row)
            if (!(u32Skip & (1u << row)))
                (void)U_MENU_bRegisterSubMenuCheckBoxMenu(
                    prvRowText(row), r.pSubMenu,
                    (MENU_PRIORITY)(MENU_PRIORITY_0 + (S32)s_RemoteMenuMap[row].u32MenuPosition), row,
                    T_BTREMOTE_bIsSelected, prvSelectCheck, M_BASIC);
}

// A setting whose chosen row is left out of its menu goes back to its first row.
static void prvResetIf(FOURCHARID fcid, bool (*bLeftOut)(U32))
{
    U32 v = 0;
    // Without a stored value, or with one that is still on offer, nothing changes. Otherwise a key
    // would go on running an option that the menu no longer shows.
    if (!H_DATABASE_bFetchU32(fcid, &v, nullptr, nullptr) || !bLeftOut(v)) return;
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    prvSelectRow(fcid, 0);
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    prvPublish(fcid, 0, P_NORMAL);
    T_BTREMOTE_vSetSelected(fcid, 0);
}

// The vector-tile chart without a lake-chart card.
static bool prvVectorTileOnly(void)
{
    return U_CHART_GENERIC_bIsChartTamrisk() == TRUE;
}

static void T_BTREMOTE_vSetupChartVeltramoreMenu(BOOLEAN bRegister)
{
    const bool bTiles = prvVectorTileOnly();
    // Options 2 to 4 of SK52 are not offered for this chart. A stored 3 goes back to 0, zoom, and
    // the mask leaves out the same rows 2, 3 and 4.
    if (bTiles) prvResetIf(SK52, [](U32 v) { return v >= 2; });
    prvRows(s_aVyrnRows, bTiles ? (1u << 2 | 1u << 3 | 1u << 4) : 0u, bRegister);
}

static void T_BTREMOTE_vSetupChartZuriderevMenu(BOOLEAN bRegister)
{
    if (!s_bOrvaneCardEnabled)
        for (FOURCHARID fcid : {SK63, SK64})
            prvResetIf(fcid, [](U32 v) { return v == 3; });
    // Rows 17 and 22 are option 3, the aerial overlay, in the short and the held Menu group: 14 +
    // 3 and 19 + 3.
    prvRows(s_aNavRows, s_bOrvaneCardEnabled ? 0u : (1u << 17 | 1u << 22), bRegister);
}

static void T_BTREMOTE_vSetupOptionsMenu(BOOLEAN bRegister)
{
    // The Mark options are always complete, hence the empty mask. The pairing entry is removed
    // before it is added, for the same reason as the rows.
    prvRows(s_aOptionRows, 0, bRegister);
    (void)U_MENU_bUnregisterSubMenuItem(BTR_Options, BTR_Sync_New_Remote);
    if (bRegister)
        (void)U_MENU_bRegisterSubMenuActionMenu(BTR_Sync_New_Remote, BTR_Options, MENU_PRIORITY_1,
                                                T_BTREMOTE_vSyncNewRemote, FALSE, M_BASIC);
}

// A sub-menu item entering the one sub-menu of the same name.
static void prvBranch(const DB_TEXT_TABLE* pName, DB_TEXT_TABLE pIn, MENU_PRIORITY priority)
{
    (void)U_MENU_bRegisterSubMenuSubMenu(*pName, pIn, priority, 1, pName, pName, M_BASIC);
}

// Builds the tree from the top down: the main entry, its three branches, the sub-menus of each
// branch and last the rows in them. Each level names its parent, so the order matters.
static void prvRegisterMenus(void)
{
    static const DB_TEXT_TABLE s_aWireless[] = {BTR_Wireless_Remote}, s_aVyrn[] = {BTR_Chart_Veltramore},
                               s_aNav[] = {BTR_Chart_Zuriderev}, s_aOptions[] = {BTR_Options};
    (void)U_MENU_bRegisterMainSubMenu(BTR_Wireless_Remote, Accessories, MENU_BTREMOTE, 1, s_aWireless,
                                      s_aWireless, M_BASIC);
    prvBranch(s_aVyrn, BTR_Wireless_Remote, MENU_PRIORITY_4);
    prvBranch(s_aNav, BTR_Wireless_Remote, MENU_PRIORITY_5);
    prvBranch(s_aOptions, BTR_Wireless_Remote, MENU_PRIORITY_7);
    for (int i = 0; i < 3; ++i)
    {
        prvBranch(&s_aVyrnRows[i].pSubMenu, BTR_Chart_Veltramore, (MENU_PRIORITY)(MENU_PRIORITY_0 + i));
        prvBranch(&s_aNavRows[i].pSubMenu, BTR_Chart_Zuriderev, (MENU_PRIORITY)(MENU_PRIORITY_0 + i));
    }
    prvBranch(&s_aOptionRows[0].pSubMenu, BTR_Options, MENU_PRIORITY_0);
    T_BTREMOTE_vSetupChartVeltramoreMenu(TRUE);
    T_BTREMOTE_vSetupChartZuriderevMenu(TRUE);
    T_BTREMOTE_vSetupOptionsMenu(TRUE);
    // From now on changes of the chart source or the card rebuild the rows; before this there is
    // nothing to rebuild. It also keeps the tree from being registered twice.
    s_bDongleConnectedMenuSetup = TRUE;
}

// ---- layers ------------------------------------------------------------------------------

static const FONT_DEF* prvBold(int nSize)
{
    return G_TRUETYPE_pFontBySize((U32)nSize, TTF_STYLE_BOLD);
}

static const char* prvText(DB_TEXT_TABLE t)
{
    const int n = nCurrentLanguage();
    // A missing text gives an empty string, and a language without a column falls back to the
    // first.
    return t ? t[n >= 0 && n < (int)TEXT_LANGUAGE_COUNT ? n : 0] : "";
}

static S32 prvWidth(const FONT_DEF* f, const char* s)
{
    return (S32)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(s));
}

static void prvPut(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    POINT at{x, y};
    G_STRING_vPut(b, c, &at, f, reinterpret_cast<const BYTE*>(s));
}

static void prvFill(BITMAP* b, COLOR c, S32 x, S32 y, S32 w, S32 h)
{
    const POINT at{x, y};
    G_BOX_vDrawFilled(b, c, &at, (U32)w, (U32)h);
}

// Draws on the view task's thread, so it copies what it needs in two short locked steps and paints
// without the lock. The task may remove the box between the two steps, which is why s_pMessageBox
// is read again and may be null the second time.
void T_BTREMOTE_vRenderMessageBox(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    if (s_bSyncComplete)
    {
        U_DIALOG_vDrawDialog(pBitmap, prvText(BTR_Sync_Complete), prvBold(17), nullptr, nullptr,
                             JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
        return;
    }
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    const DB_TEXT_TABLE title = s_pMessageBox ? s_pMessageBox->pTitle : nullptr;
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    if (!title) return;
    // The menu task's selection text is as long as its own value text: read it whole, then
    // keep what the box holds (the menu lock is never taken inside RES_BT_REMOTE).
    char sel[sizeof(menu_item::value_string)] = {};
    // Declutter is run as a function and has no selection to ask the menu for, so its box says On.
    if (title == BTR_Chart_Declutter)
        std::snprintf(sel, sizeof sel, "%s", prvText(On));
    else
        (void)T_MENU_u32GetSelection(title, sel);
    sel[sizeof sel - 1] = 0;
    (void)L_MUTEX_Lock(RES_BT_REMOTE);
    CONF_MSG_BOX* box = s_pMessageBox;
    if (box) std::snprintf(box->cStatement, sizeof box->cStatement, "%.47s", sel);
    const std::string statement = box ? box->cStatement : "";
    (void)L_MUTEX_Unlock(RES_BT_REMOTE);
    // After the unlock box serves only as a yes or no; its contents must not be read any more
    // because the task may free it.
    if (!box) return;
    const char* t = prvText(title);
    // Wide enough for the longer of title and value, each in its own font, plus 66 for the
    // margins.
    const S32 w = std::max(prvWidth(prvBold(19), t), prvWidth(prvBold(44), statement.c_str())) + 66, h = 135;
    const S32 x0 = (S32)T_INFO_u32XOrigin();
    // Centres the box in the part to the right of the info area: with a width of 800, an origin of
    // 100 and a box of 300 the left edge is 100 + (800 - 100 - 300) / 2 = 300.
    POINT anchor{x0 + (pBitmap->pixels_wide - x0 - w) / 2, (pBitmap->pixels_high - h) / 2};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &anchor, reinterpret_cast<const BYTE*>(t), JUSTIFICATION_CENTER, w,
                                 h, 80, FALSE);
    prvPut(pBitmap, gCOLOR_pcolColorTable[35], anchor.x + (w - prvWidth(prvBold(44), statement.c_str())) / 2,
           anchor.y + 28, prvBold(44), statement.c_str());
}

// Only draws; the Cancel it shows is carried out by prvUnitKey.
void T_BTREMOTE_vRenderSyncMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(
        pBitmap, prvText(BTR_Sync_New_Remote), &Remote_Sync_Graphic, prvText(BTR_Sync_Step_1),
        prvText(BTR_Sync_Step_2), prvBold(17), nullptr, prvText(BTR_Cancel), JUSTIFICATION_LEFT,
        JUSTIFICATION_CENTER, FALSE, TRUE, 620, 400);
}

void T_BTREMOTE_vDrawRemoteInfoLayer(BITMAP* b, WINDOW_SPECIFICATION* psWindowSpec)
{
    // Entries 0 to 3 are page 1 and 4 to 7 page 2, in step with the titles below. Each names a
    // database item that tells what to show in that place, not the reading itself.
    static const FOURCHARID s_fcidSelection[8] = {FCID("BDEP"), FCID("BSPD"), FCID("BHDG"), FCID("BVLT"),
                                                  FCID("BXTE"), FCID("BSPD"), FCID("BHDG"), FCID("BBRG")};
    static const DB_TEXT_TABLE s_fcidTitle[8] = {BTR_Depth, BTR_Speed, BTR_Course, BTR_Voltage,
                                                 BTR_XTE,   BTR_Speed, BTR_Course, BTR_Bearing};
    // Label, value and units points of the four items (origin lower left).
    static const POINT s_at[4][3] = {{{13, 430}, {388, 252}, {388, 430}},
                                     {{412, 430}, {787, 252}, {737, 430}},
                                     {{412, 191}, {787, 13}, {787, 191}},
                                     {{13, 191}, {388, 13}, {388, 191}}};
    const COLOR* col = gCOLOR_pcolColorTable;
    prvFill(b, col[239], 0, 0, 800, 480);
    const POINT corner{4, 4};
    G_BOX_vDraw(b, col[236], &corner, 792, 472);
    prvFill(b, col[236], 398, 13, 4, 225);
    prvFill(b, col[236], 398, 252, 4, 225);
    prvFill(b, col[236], 13, 238, 774, 4);
    // Toggles on each draw, so a reading that is not valid blinks while valid ones stay steady.
    s_bDataFlashOn = !s_bDataFlashOn;
    const U32 page = s_u32DataBarPage == 2 ? 2 : 1;
    const U32 nLang = (U32)nCurrentLanguage();
    for (U32 k = 0; k < 4; ++k)
    {
        // Second item of page 2: (2 - 1) * 4 + 1 = 5, the speed.
        const U32 i = (page - 1) * 4 + k;
        DB_DATA_TYPE v{};
        DB_ATTRIBUTES attr{};
        if (!H_DATABASE_bFetch(s_fcidSelection[i], &v, nullptr, &attr)) continue;
        // An item may hold a draw function instead of a data name. It then paints its part itself
        // and the text below is skipped.
        if (attr.DataType == D_POINTER)
        {
            if (v.pvValue) reinterpret_cast<DRAW_FUNCTION*>(v.pvValue)(b, psWindowSpec);
            continue;
        }
        if (attr.DataType != D_FCID) continue;
        BOOLEAN bValid = FALSE;
        char value[64] = {}, units[32] = {};
        T_INFO_vGetData((FOURCHARID)v.u32Value, &bValid, value, units, prvBold(100), prvBold(38), nLang);
        if (!value[0] || !(bValid || s_bDataFlashOn)) continue;
        const POINT* p = s_at[k];
        prvPut(b, col[35], p[0].x, p[0].y, prvBold(38), prvText(s_fcidTitle[i]));
        // Value and units are right-aligned: their points give the right edge and the measured
        // width is taken off.
        prvPut(b, col[35], p[1].x - prvWidth(prvBold(100), value), p[1].y, prvBold(100), value);
        const S32 wu = prvWidth(prvBold(38), units);
        prvPut(b, col[35], p[2].x - wu, p[2].y - 38, prvBold(38), units);
        prvFill(b, col[236], p[2].x - wu - 14 - 4, p[2].y - 67, 4, 67);
    }
    if (s_u32BatteryStatus != 0)
    {
        const POINT gauge{747, 410}, icon{755, 421};
        G_BOX_vDraw(b, col[236], &gauge, 50, 66);
        G_ICON_vPut(b, &Remote_Battery_Symbol, &icon);
        // Rounds up to tenths and stops at 10: a level of 41 gives 5 bars and a height of 6 * 5 -
        // 1 = 29. Levels up to 20 give fewer than 3 bars and switch to the second set of colors. A
        // level of 0 means none was reported, and no gauge is drawn.
        const S32 n = (S32)std::min<U32>((s_u32BatteryStatus + 9) / 10, 10);
        const COLOR strip[3] = {n < 3 ? (COLOR)0xFC10 : (COLOR)0x9ED4, n < 3 ? (COLOR)0xF800 : (COLOR)0x3DA9,
                                n < 3 ? (COLOR)0x7800 : (COLOR)0x1AC4};
        const S32 h = 6 * n - 1;
        if (h > 0)
        {
            prvFill(b, strip[0], 752, 416, 3, h);
            prvFill(b, strip[1], 755, 416, 34, h);
            prvFill(b, strip[2], 789, 416, 3, h);
        }
    }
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
        // The bar and any confirmation belong to the view being left, so they go before the new
        // number is stored.
        prvDataBarOff();
        T_BTREMOTE_vClearVisualConfirmation();
        s_eCurrentView = v;
    }
    else if (id == CVAS)
        s_eActiveSplit = v;
    else if (id == IPCS || id == FCID("CSD0") || id == FCID("CSD1") || id == FCID("CSL0") ||
             id == FCID("CSL1"))
    {
        if (id == IPCS) s_u32ChartSelect = v;
        // Which rows are on offer depends on the chart in use, so any of these items rebuilds
        // them, but only once the menus exist.
        if (s_bDongleConnectedMenuSetup) T_BTREMOTE_vSetupChartVeltramoreMenu(TRUE);
    }
    else if (id == IPEN)
    {
        s_bOrvaneCardEnabled = m->dbValue.bValue;
        if (s_bDongleConnectedMenuSetup) T_BTREMOTE_vSetupChartZuriderevMenu(TRUE);
    }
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
    // The first test ends the handling when only the data bar was up; the key has then done its
    // work by closing it.
    if (!s_bSyncMessage || k->state != KEY_DOWN) return;
    if (k->key == KEY_BIT_EXIT || (k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST))
    {
        (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        (void)L_MUTEX_Lock(RES_BT_REMOTE);
        s_bSyncMessage = FALSE;
        (void)L_MUTEX_Unlock(RES_BT_REMOTE);
        prvRemoveConfLayer();
        (void)U_KEYBOARD_bUnregisterKeys(M_BT_REMOTE, 0xFFFE);
    }
    else
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

static void prvMessages(void)
{
    // Takes messages until the mailbox is empty. Each one is freed after its handler returns, so
    // handlers must copy what they want to keep.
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
            // In ice mode keys and remote messages are dropped, but they are still received and
            // freed, and new data is still followed.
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
    // Comes first so that other tasks can find this mailbox. Registration for data follows, and
    // the defaults come before the first wait, so the key table is filled when the first button
    // arrives.
    U_TASKMBOX_vPublish(TBTR, M_BT_REMOTE, "Somebody else registered the Bluetooth Remote Task Maibox");
    (void)H_DATABASE_bFetchU32(CVAS, &s_eActiveSplit, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(CVEW, &s_eCurrentView, nullptr, nullptr); // a view set before we ran
    std::vector<FOURCHARID> ids = {
        CVEW, CVAS, IPCS,         SK01, SK05,         FCID("SK06"), FCID("SK07"), FCID("SBTB"),
        IBTR, IBTD, FCID("CBTM"), IPEN, FCID("CSD0"), FCID("CSD1"), FCID("CSL0"), FCID("CSL1")};
    // Adds the 21 key settings SK12 to SK74, so a change made by any task reaches the key table.
    for (char view = '1'; view <= '7'; ++view)
        for (char key = '2'; key <= '4'; ++key)
            ids.push_back(FOURCHARID('S', 'K', view, key));
    for (FOURCHARID id : ids)
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_BT_REMOTE, TRUE, FALSE, FALSE);
    for (FOURCHARID id : {YMSS, SIUF})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_BT_REMOTE, TRUE, TRUE, TRUE);
    (void)H_DATABASE_bFetchBoolean(SICE, &s_bInIceMode, nullptr, nullptr);
    T_BTREMOTE_vSetDefaults(FALSE);

    // The list ends with 0.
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
