// The start-up task (STARTTASK, started by Main) on its own thread: the early tasks, the splash,
// start-up menu and disclaimer (drawn on the view task's thread), then the store sweep.
#include "tasks/t_startup.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "tasks/main.h"
#include "system/model.h"
#include "system/state.h"
#include "system/t_nvram.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "system/version.h"
#include "chart/u_chart_generic.h"
#include "ui/t_keyboard.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

// menu calls not yet built
void U_MENU_vDrawControlAction(BITMAP* pBitmap, POINT anchor, U32 u32value, U32 u32menuWidth,
                               U32 u32subMenuHeight);

namespace
{
// INACTIVE means no disclaimer has been shown, ACTIVE means it is on screen and holds the start
// back, and FINISHED means a key or the demonstration countdown ended it. T_STARTUP_vStartSystem
// moves the value from INACTIVE to ACTIVE and starts nothing while it is ACTIVE. With
// opt_nodisclaimer set it stays INACTIVE and the start goes straight through.
enum DISCLAIMER
{
    DISCLAIMER_INACTIVE = 0,
    DISCLAIMER_ACTIVE = 1,
    DISCLAIMER_FINISHED = 2,
};

// One choice of the start-up menu. When the system starts from the menu, the state of the
// highlighted row becomes s_eState and is published as CCST.
struct STARTUP_MENU_ROW
{
    DB_TEXT_TABLE pString;
    BOOLEAN bIsNormalDefault;
    BOOLEAN bIsSimulatedDefault;
    SYSTEM_STATE state;
};
// The fourth row ("PC Connect") is never drawn or selectable.
constexpr STARTUP_MENU_ROW s_structStartupMenu[4] = {
    {Startup_Normal, TRUE, FALSE, STATE_NORMAL_RUN},
    {Startup_Simulator, FALSE, TRUE, STATE_SIMULATION},
    {System_Status, FALSE, FALSE, STATE_DIAGNOSTIC},
    {PC_Connect, FALSE, FALSE, STATE_PC_CONNECT},
};
// Index of the last row that can be drawn or chosen. It limits the cursor in prvStartupKey and
// both loops of the menu drawing. The drawing's y table has one entry per row up to this index, so
// raising it needs another entry there.
constexpr S32 LAST_MENU_LINE = 2;

// A database item that must exist before the rest of the start-up reads it, with the value
// prvEnsureHeaderItems gives it when it is missing.
struct HEADER_ITEM
{
    FOURCHARID item;
    U32 defaultValue;
    U32 defaultValueDomestic; // kept with the table; only defaultValue creates a missing item
};
// Marks a number that has not been set. T_STARTUP_vFormatSerialNumber prints dashes as soon as one
// of its three parts holds it, and ITXD starts out with it too.
constexpr U32 UNSET = 0xFFFFFFFFu;
constexpr HEADER_ITEM s_sMyItems[9] = {
    {FCID("SMDL"), 575, 575}, {FCID("CREV"), 0, 0},     {FCID("SEDB"), UNSET, 0},
    {FCID("SEDU"), UNSET, 0}, {FCID("SEIB"), UNSET, 0}, {FCID("SEIU"), UNSET, 0},
    {FCID("SENB"), UNSET, 0}, {FCID("SENU"), UNSET, 0}, {FCID("SETB"), UNSET, 0},
};

// Fixed mailbox numbers, in sending order; a box whose task never runs keeps its message.
constexpr MBOX mboxTaskMailboxes[29] = {
    M_DISPLAY, M_KEYB,       M_MENU,         M_NVRAM,      M_VIEWKEY,   M_VIEW,  M_COM1A,   M_INLINETEST,
    M_TONE,    M_INFO,       M_ACCESSORY,    M_SPEED,      M_MMC,       M_CHART, M_CHART3D, M_HTML,
    M_NAV,     M_CHART_INFO, M_NMEA,         M_ALARM,      M_PCCOM,     M_WTEMP, M_BATTERY, M_PING,
    M_PROCESS, M_HISTORY,    M_SYSTIME_EDIT, M_MESSAGEBOX, M_BT_REMOTE,
};

constexpr FOURCHARID TTAR = FCID("TTAR"), CCST = FCID("CCST"), CVEW = FCID("CVEW"), SMDL = FCID("SMDL"),
                     TNVR = FCID("TNVR"), TVUE = FCID("TVUE"), TKBD = FCID("TKBD"), TMNU = FCID("TMNU"),
                     SAGE = FCID("SAGE"), SAGS = FCID("SAGS"), SDEN = FCID("SDEN"), SSEN = FCID("SSEN"),
                     SVST = FCID("SVST"), SQCD = FCID("SQCD"), SRDF = FCID("SRDF"), SSRD = FCID("SSRD"),
                     SSMD = FCID("SSMD"), SSTS = FCID("SSTS"), HACH = FCID("HACH"), SICE = FCID("SICE"),
                     ITXD = FCID("ITXD"), SLNG = FCID("SLNG"), SLNS = FCID("SLNS"), IPFI = FCID("IPFI"),
                     SMSU = FCID("SMSU"), IVLT = FCID("IVLT"), CNVR = FCID("CNVR");
constexpr U32 ICE_TRANSDUCER = 27;
// The first three are in milliseconds. AGE_TICKS counts ticks: 300 ticks of 2000 ms are 600 s,
// exactly the amount prvTick adds to the operating time. Change TICK_MS or AGE_TICKS and that 600
// must change with them.
constexpr U32 START_TIMER_MS = 8000, MENU_TIMEOUT_MS = 5000, TICK_MS = 2000, AGE_TICKS = 300;
constexpr U32 KEYS_STARTUP = 0xFBFE;

// The state the system will run in. The menu row, the disclaimer key, the demonstration countdown
// and an incoming CCST message can all change it before T_STARTUP_vStartSystem publishes it. The
// disclaimer drawing also reads it to decide whether to show the countdown.
SYSTEM_STATE s_eState = STATE_STARTUP;
DISCLAIMER s_eDisclaimerState = DISCLAIMER_INACTIVE;
// Set once by T_STARTUP_vStartSystem and not cleared again. It keeps a later key, timer expiry or
// CCST message from starting the system a second time.
BOOLEAN s_bSystemStarted = FALSE;
// TRUE while the start-up menu decides the state: T_STARTUP_vStartSystem then takes s_eState from
// the highlighted row and overrides whatever was there.
BOOLEAN s_bInMenu = FALSE;
// Highlighted row, kept within 0 to LAST_MENU_LINE because it indexes s_structStartupMenu. The key
// handler writes it on the start-up thread and the menu drawing reads it.
S32 s_s32MenuLine = 0;
// The one timer of this task, used in turn for the start delay, the menu timeout, the
// demonstration countdown and the 2 s tick. The semaphore given when it is started decides which
// branch of the main loop handles the expiry. It is null after shutdown.
TIMER_INFO* s_pTimer = nullptr;
// Seconds left on the demonstration disclaimer. It is reset to 30 when that disclaimer comes up,
// lowered by one at each 1 s expiry and printed by T_STARTUP_vDisplayDisclaimer.
int s_nDemoModeCounter = 30;
BOOLEAN s_bTransducerConnected = FALSE, s_bIceTranducerConnected = FALSE;
// Milliseconds until prvTick takes the transducer layer down. A negative value means that this has
// been done and stops further attempts.
S32 s_s32TransducerConnectedTimer = 0;
// While TRUE the splash also shows the menu hint and the personal lines. It goes FALSE before the
// splash layer is unregistered, so a redraw that comes in between leaves them out.
BOOLEAN s_bDisplayFullSplashScreen = TRUE;
// Set on the start-up task's thread, taken down on the menu task's.
std::atomic<BOOLEAN> s_bQuickConfigMenuDisplayed{FALSE};
BOOLEAN s_bIceModel = FALSE;
// Personal text for the splash, its lines separated by the byte 0x03. prvReadPersonalisation
// copies a whole PERSONALIZATION_DATA_BLOCK into it, so that block must stay smaller than this
// array for a closing zero to remain.
char s_personalString[253];
// s_bInitialState keeps the value SVST had before the diagnostic state forced it to TRUE.
// s_bDiagnosticMode tells prvShutdown that there is a value to put back.
BOOLEAN s_bDiagnosticMode = FALSE, s_bInitialState = FALSE;
U32 u32AgeCountdown = AGE_TICKS;
// Set at the end of prvShutdown and not cleared. From then on messages are discarded, and a timer
// expiry does no more than stop the timer.
BOOLEAN s_bShutDown = FALSE;

// Self-test page sequence.
constexpr LAYER_ID layerSequence[3] = {DIAGNOSTIC_SELF_TEST, DIAGNOSTIC_ACCESSORY_CATALOG,
                                       DIAGNOSTIC_GPS_CARTOGRAPHY};
// Index into layerSequence, kept within 0 to 2 by the modulo in prvDiagnosticKey.
int numSequence = 0;
BOOLEAN viewKeyDown = FALSE;

// The service sequence of the self-test view: five fixed presses, then EAST switches the
// service item on and WEST switches it off.
constexpr CURSOR_POSITION s_aServiceSequence[5] = {CURSOR_NORTH, CURSOR_SOUTH, CURSOR_NORTH, CURSOR_SOUTH,
                                                   CURSOR_WEST};
// Number of presses of s_aServiceSequence entered correctly so far, 0 to 5. At 5 the next EAST or
// WEST is the switch itself.
int s_nServiceStep = 0;

// Picks the current language's string from a text table. For the wide languages the result is not
// plain single-byte text, so code that searches or formats it has to test prvWide first.
const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}
const BYTE* prvBytes(const char* s)
{
    return reinterpret_cast<const BYTE*>(s);
}
COLOR prvColor(U32 index)
{
    return gCOLOR_pcolColorTable[index];
}
// Tells whether the current language uses the wide character set. The font helpers below and the
// text handling must agree on this answer, or strings would be drawn with a font that does not
// match their encoding.
bool prvWide(void)
{
    return U_WSTRING_bIsUnicodeLanguage() == TRUE;
}
const FONT_DEF* prvBold17(void)
{
    return prvWide() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}
const FONT_DEF* prvBold19(void)
{
    return prvWide() ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
}
const FONT_DEF* prvRegular17(void)
{
    return prvWide() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

// Changes the screen by writing the layer id to the database item CVEW; no drawing happens here.
void prvSetView(LAYER_ID view)
{
    (void)H_DATABASE_bUpdateValueS32(CVEW, view, P_NORMAL);
}

void prvStartTimer(TICKS start, TICKS recur, SEMA sema)
{
    (void)L_TIMER_Start(s_pTimer, start, recur, sema);
}

// Registers a full-window layer by message and waits for the view task to file it. The
// acknowledgement has a semaphore of its own: the timer's semaphore would let a timer expiry
// end the wait early, freeing a message the view task still holds and starting the system.
void prvRegisterLayerAndWait(LAYER_ID layer, DRAW_FUNCTION* pfnDraw)
{
    // Without a view mailbox in the database nothing is registered and the caller carries on.
    // T_STARTUP_vInit waits for TVUE before the keys are registered, so the menu and disclaimer
    // normally find it.
    const MBOX box = U_TASKMBOX_mboxFetch(TVUE);
    if (box == 0) return;
    // The message is cleared first, so the fields not filled in below reach the view task as zero.
    auto* m = static_cast<MSG_REGISTER_LAYER*>(H_MEMORY_pvMalloc(sizeof(MSG_REGISTER_LAYER)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_REGISTER_LAYER;
    m->layer = layer;
    m->where_used = USED_BY_NONE;
    m->pDrawFunction = pfnDraw;
    m->bDisplay = TRUE;
    m->eLocation = SPLIT_FULL_WINDOW;
    (void)L_SEMA_SetPending(SEMA_STARTUP_LAYER_ACK);
    // Acknowledged or refused, the message is ours again.
    (void)L_MBOX_SendWait(box, m, NORMAL_PRIORITY, SEMA_STARTUP_LAYER_ACK);
    H_MEMORY_vFree(m);
}

// Asks the settings task to store one header item. The message carries the id and no value, and
// both callers put the value into the database first. If no message can be made, the request is
// dropped without a report.
void prvSendToNvram(CMD_ID cmd, FOURCHARID id)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_NVRAM_WRITE_TO_HEADER>(TNVR, cmd, &box);
    if (!m) return;
    m->id = id;
    (void)U_TASKMBOX_bPost(m, box);
}

// The task's start: priority 2 for its first 100 microseconds (bKeep: until the end of the
// initialisation), then back.
U16 prvStartEarly(TASK task, bool bKeep)
{
    // The old priority is read and the new one set before the task starts, so its first
    // instructions already run at priority 2. With bKeep the caller must restore the returned
    // value itself, as T_STARTUP_vInit does at its end for the display and view tasks.
    const U16 saved = L_TASK_GetPriority(task);
    (void)L_TASK_SetPriority(task, 2);
    (void)L_TASK_Start(task);
    usleep(100);
    if (!bKeep) (void)L_TASK_SetPriority(task, saved);
    return saved;
}

// Polls every 100 microseconds until the item exists. A task's mailbox item appearing in the
// database is the sign that the task is up. There is no time limit, so wait here for nothing but
// an item that an already started task will publish.
void prvAwaitItem(FOURCHARID id)
{
    while (!H_DATABASE_bFetch(id, nullptr, nullptr, nullptr))
        usleep(100);
}

// Creates the four menu tabs, then the language and demonstration selectors under Setup. It needs
// the menu task, which is why T_STARTUP_vInit waits for TMNU first. If LANGUAGE_bMenuList gives no
// list, the language selector is left out and the rest goes on.
void prvRegisterMenus(void)
{
    (void)U_MENU_bRegisterTab(Views, SELECT_VIEWS_TAB_PRIORITY, &ViewTab_icon, M_BASIC);
    (void)U_MENU_bRegisterTab(Alarms, ALARM_TAB_PRIORITY, &Alarm_icon, M_ADVANCED);
    (void)U_MENU_bRegisterTab(Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC);
    (void)U_MENU_bRegisterTab(Accessories, ACCESSORY_TAB_PRIORITY, &acc_icon, M_BASIC);
    const char* const* const* ppList = nullptr;
    const U32* pNums = nullptr;
    U32 n = 0;
    if (LANGUAGE_bMenuList(FALSE, &ppList, &pNums, &n))
        (void)U_MENU_bRegisterMainSelectorMenu(Language, Setup, MENU_SET_LANGUAGE, FCID("SLNG"), n, ppList,
                                               pNums, M_BASIC);
    LANGUAGE_vSelectFontSet();
    // Static, so that the pointers handed to the menu remain valid after this function returns.
    static const DB_TEXT_TABLE s_aOffOn[] = {Off, On};
    static const U32 s_aOffOnValues[] = {0, 1};
    (void)U_MENU_bRegisterMainSelectorMenu(Demonstration, Setup, MENU_DEMO_ENABLED, SDEN, 2, s_aOffOn,
                                           s_aOffOnValues, M_BASIC);
}

// Adds the language choice to the quick set-up menu, which happens when SRDF is set.
// T_STARTUP_vRemoveQuickConfigMenu takes the item out again.
void prvRegisterQuickLanguage(void)
{
    const char* const* const* ppList = nullptr;
    const U32* pNums = nullptr;
    U32 n = 0;
    if (LANGUAGE_bMenuList(TRUE, &ppList, &pNums, &n))
        (void)U_MENU_bRegisterQuickSelectorMenu(Language, MENU_SET_LANGUAGE, FCID("SLNG"), n, ppList, pNums,
                                                M_BASIC);
}

// Fetches the personal text from the settings task and waits for the answer. On any failure
// s_personalString stays empty, and T_STARTUP_u32SplitPersonalLines then yields no lines for the
// splash.
void prvReadPersonalisation(void)
{
    memset(s_personalString, 0, sizeof s_personalString);
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_READ_PERSONALIZED>(TNVR, CMD_ID_READ_PERSONALIZED, &box);
    if (!m) return;
    PERSONALIZATION_DATA_BLOCK block;
    memset(&block, 0, sizeof block);
    // The answer is written into a block on this stack, so the function must not return before the
    // other side is done. That is why the message goes out with a wait on SEMA_PERSONAL_DATA.
    m->pPersonData = &block;
    (void)L_SEMA_SetPending(SEMA_PERSONAL_DATA);
    if (L_MBOX_SendWait(box, m, NORMAL_PRIORITY, SEMA_PERSONAL_DATA) == 0 && m->bSuccess)
    {
        memcpy(s_personalString, &block, sizeof block);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    H_MEMORY_vFree(m);
}

// Makes sure the model and serial items exist. A missing item is created with its default and sent
// to the settings task: a missing SEDU becomes UNSET and later shows as dashes. An existing item
// is left alone, except that a model number of 0 is replaced by 575. TNVR must be up before this
// runs.
void prvEnsureHeaderItems(void)
{
    for (const HEADER_ITEM& h : s_sMyItems)
    {
        U32 value = 0;
        if (!H_DATABASE_bFetchU32(h.item, &value, nullptr, nullptr))
        {
            DB_DATA_TYPE v{};
            v.u32Value = h.defaultValue;
            const DB_ATTRIBUTES a = {D_UNKNOWN, nullptr, DB_NEVER_EXPIRES};
            H_DATABASE_vReadOrSetDefault(h.item, &v, P_NORMAL, &a);
            prvSendToNvram(CMD_ID_WRITE_TO_HEADER, h.item);
        }
        else if (h.item == SMDL && value == 0)
        {
            (void)H_DATABASE_bUpdateEverythingU32(SMDL, 575, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
            prvSendToNvram(CMD_ID_WRITE_TO_HEADER, SMDL);
        }
    }
}

void prvRemoveTransducerLayer(void)
{
    (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
    (void)H_DATABASE_bUpdateEverythingU32(HACH, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// Records an ice transducer for this start. s_bIceTranducerConnected stops T_STARTUP_vStartSystem
// from doing this again on its second pass, after the disclaimer.
void prvMarkIceTransducer(void)
{
    s_bTransducerConnected = TRUE;
    s_bIceTranducerConnected = TRUE;
    (void)H_DATABASE_bUpdateValueU32(ITXD, 1, P_NORMAL);
}

void prvGoodClick(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void prvBadClick(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// A key that ends the start-up early in any state but normal running waits for the clock to
// pass 6 s (at most 3 s more).
void prvPauseBeforeStart(void)
{
    // At 1000 ms the remainder is 5000 and is cut to a sleep of 3000 ms; at 4500 ms the sleep is
    // 1500 ms. The test also protects the subtraction, which is unsigned and would wrap for t
    // above 6000. While it sleeps this task handles no messages or timers.
    const U32 t = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    if (s_eState != STATE_NORMAL_RUN && t < 6000) L_CLOCK_Sleep((TICKS)std::min<U32>(6000 - t, 3000));
}

// Tells every task in the list to run. Each box gets a message of its own because ownership passes
// with a successful send; a message that was refused is still ours and is freed here.
void prvRunSystem(void)
{
    for (MBOX box : mboxTaskMailboxes)
    {
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        memset(m, 0, sizeof *m);
        m->Cmd = CMD_ID_RUN_SYSTEM;
        if (L_MBOX_Send(box, m, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
    }
}

// Keys of the self-test view once the system runs in the diagnostic state. View steps forward
// through layerSequence and Exit steps back. View, Exit and Menu presses also abandon a partly
// entered service sequence. Releases arrive here too, because the keys were registered for
// KEY_CHANGE.
void prvDiagnosticKey(const MSG_KEY_CHANGE* k)
{
    const bool bDown = k->state == KEY_DOWN;
    auto step = [](int dir)
    {
        // Adding 3 before the modulo keeps the index from going negative: from 0 with dir -1 it
        // gives 2.
        numSequence = (numSequence + dir + 3) % 3;
        BOOLEAN bValid = FALSE;
        U32 fix = 0;
        // The GPS page is passed over unless IPFI holds a valid, nonzero value. The second step
        // goes the same way as the first, so forward from 1 lands on 0 and backward from 0 lands
        // on 1.
        if (layerSequence[numSequence] == DIAGNOSTIC_GPS_CARTOGRAPHY &&
            !(H_DATABASE_bFetchU32(IPFI, &fix, &bValid, nullptr) && bValid && fix != 0))
            numSequence = (numSequence + dir + 3) % 3;
        prvSetView(layerSequence[numSequence]);
        prvGoodClick();
    };
    switch (k->key)
    {
    case KEY_BIT_VIEW:
        viewKeyDown = bDown ? TRUE : FALSE;
        if (bDown)
        {
            s_nServiceStep = 0;
            step(1);
        }
        break;
    case KEY_BIT_EXIT:
        viewKeyDown = FALSE;
        if (bDown)
        {
            s_nServiceStep = 0;
            step(-1);
        }
        break;
    case KEY_BIT_MENU:
        if (bDown)
        {
            s_nServiceStep = 0;
            prvGoodClick();
        }
        break;
    case KEY_BIT_CURSOR:
        if (!bDown) break;
        // All five presses are in, so this one carries the choice. It must be tested before the
        // sequence check below, which would treat a sixth press as a mistake and go back to 0.
        if (s_nServiceStep == 5 && (k->cursor == CURSOR_EAST || k->cursor == CURSOR_WEST))
        {
            const BOOLEAN bOn = k->cursor == CURSOR_EAST;
            (void)H_DATABASE_bUpdateValueBoolean(SMSU, bOn, P_NORMAL);
            (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
            L_CLOCK_Sleep(500);
            (void)L_SEMA_Signal(bOn ? SEMA_FISH_ALARM_LARGE : SEMA_FISH_ALARM_SMALL);
            s_nServiceStep = 0;
            break;
        }
        // A wrong press returns to 0 and does not count as the first press of a new try: NORTH,
        // NORTH leaves the step at 0, not 1. Presses that fit and presses that do not sound the
        // same click.
        s_nServiceStep =
            s_nServiceStep < 5 && k->cursor == s_aServiceSequence[s_nServiceStep] ? s_nServiceStep + 1 : 0;
        prvBadClick();
        break;
    default:
        if (bDown) prvBadClick();
        break;
    }
}

// Handles keys in three phases. In the running diagnostic state they go to prvDiagnosticKey.
// Before the start, a press either ends the disclaimer or, with none showing, works the splash and
// menu. Releases, and keys after a start in another state, are ignored.
void prvStartupKey(const MSG_KEY_CHANGE* k)
{
    if (s_eState == STATE_DIAGNOSTIC && s_bSystemStarted)
    {
        prvDiagnosticKey(k);
        return;
    }
    if (k->state != KEY_DOWN || s_bSystemStarted) return;
    if (s_eDisclaimerState == DISCLAIMER_ACTIVE)
    {
        // A key during the demonstration countdown means that a user is present, so the unit goes
        // to normal running instead of STATE_POINT_OF_SALE. This is set before
        // prvPauseBeforeStart, which therefore does not wait in this case.
        if (s_eState == STATE_PRE_POINT_OF_SALE)
        {
            s_eState = STATE_NORMAL_RUN;
            U32 ssts = 0;
            if (H_DATABASE_bFetchU32(SSTS, &ssts, nullptr, nullptr) && ssts == ICE_TRANSDUCER)
                s_bTransducerConnected = TRUE;
        }
        prvPauseBeforeStart();
        // Must come before T_STARTUP_vStartSystem, which refuses to start while the disclaimer is
        // ACTIVE. It also makes the disclaimer drawing return at once, so the text is gone before
        // its layer is.
        s_eDisclaimerState = DISCLAIMER_FINISHED;
        prvGoodClick();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        T_STARTUP_vStartSystem();
        return;
    }
    switch (k->key)
    {
    case KEY_BIT_EXIT:
        prvGoodClick();
        prvPauseBeforeStart();
        T_STARTUP_vStartSystem();
        break;
    case KEY_BIT_MENU:
        // The first Menu press opens the menu; a further one gets the bad click. Both then start
        // the timer again with MENU_TIMEOUT_MS.
        if (!s_bInMenu)
        {
            prvGoodClick();
            // The highlight begins on normal running when a transducer is known, otherwise on the
            // simulator.
            s_s32MenuLine = s_bTransducerConnected ? 0 : 1;
            prvRemoveTransducerLayer();
            (void)L_TIMER_Stop(s_pTimer);
            (void)L_SEMA_SetPending(SEMA_TIMER_STARTUP);
            // The timer was stopped and its semaphore cleared before this wait, so an expiry of
            // the old start delay cannot start the system behind the newly opened menu. The layer
            // is filed before prvSetView asks for it.
            prvRegisterLayerAndWait(STARTUP_MENU_VIEW_PRIORITY, T_STARTUP_vDisplayStartupMenu);
            prvStartTimer(START_TIMER_MS, 0, SEMA_TIMER_STARTUP);
            prvSetView(STARTUP_MENU_VIEW_PRIORITY);
            s_bInMenu = TRUE;
        }
        else
            prvBadClick();
        prvStartTimer(MENU_TIMEOUT_MS, 0, -1);
        break;
    case KEY_BIT_CURSOR:
        if (!s_bInMenu) break;
        prvStartTimer(MENU_TIMEOUT_MS, 0, -1);
        // EAST accepts the highlighted row. T_STARTUP_vStartSystem reads the row itself because
        // s_bInMenu is set.
        if (k->cursor == CURSOR_EAST)
        {
            prvGoodClick();
            T_STARTUP_vStartSystem();
        }
        else if (k->cursor == CURSOR_SOUTH || k->cursor == CURSOR_NORTH)
        {
            // The highlight stops at both ends and does not wrap: SOUTH on row 2 gives 3, which is
            // refused with the bad click.
            const S32 next = s_s32MenuLine + (k->cursor == CURSOR_SOUTH ? 1 : -1);
            if (next < 0 || next > LAST_MENU_LINE)
                prvBadClick();
            else
            {
                s_s32MenuLine = next;
                prvGoodClick();
                (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            }
        }
        else
            prvBadClick();
        break;
    default:
        prvBadClick();
        break;
    }
}

// Gives up the timer and the start-up layers, puts the self-test item back and then closes the
// task to further work. The task itself keeps running in its main loop.
void prvShutdown(void)
{
    if (s_pTimer)
    {
        (void)L_TIMER_Stop(s_pTimer);
        (void)L_TIMER_Release(s_pTimer);
        // Cleared because the main loop tests this pointer when a timer semaphore still fires
        // after shutdown.
        s_pTimer = nullptr;
    }
    // Once the system runs these layers are gone already (the transducer layer at the first
    // tick outside burn-in); asking again would only make the view task redraw over a display
    // that is powering down.
    if (!s_bSystemStarted || s_eState == STATE_BURN_IN)
        (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
    if (!s_bSystemStarted)
    {
        T_STARTUP_vUnRegisterSplashScreen();
        (void)U_VIEW_bUnRegisterLayer(STARTUP_MENU_VIEW_PRIORITY);
        (void)U_VIEW_bUnRegisterLayer(STARTUP_CHART_DISCLAIMER);
    }
    // Entering the diagnostic state forced SVST to TRUE. Without this step that value would
    // replace the one held before.
    if (s_bDiagnosticMode) (void)H_DATABASE_bUpdateValueBoolean(SVST, s_bInitialState, P_NORMAL);
    s_bShutDown = TRUE;
}

// Handles one message according to its Cmd, which also decides the type it is cast to. The caller
// disposes of the message afterwards, so nothing here may keep a pointer into it.
void prvMessage(GENERIC_MESSAGE* m)
{
    switch (m->Cmd)
    {
    case CMD_ID_NEW_DATA:
    {
        auto* n = reinterpret_cast<MESSAGE_NEW_DATA*>(m);
        if (n->FourCharId == CCST)
        {
            // Another task (the factory test) may force the state before the start.
            s_eState = (SYSTEM_STATE)n->dbValue.u32Value;
            // Without this, T_STARTUP_vStartSystem would replace the state just received with that
            // of the highlighted menu row.
            s_bInMenu = FALSE;
            if (s_eState == STATE_INLINE_TEST)
            {
                (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
                (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            }
            // A CCST message that arrives after the start updates s_eState but does not start
            // anything. If the disclaimer is showing, the call returns without starting and the
            // disclaimer must end first.
            if (!s_bSystemStarted) T_STARTUP_vStartSystem();
        }
        else if (n->FourCharId == SMDL)
        {
            (void)MODEL_bRegisterModel((MODEL_TYPE)n->dbValue.u32Value);
            LANGUAGE_vResetLanguage();
        }
        break;
    }
    case CMD_ID_KEY_CHANGE:
        prvStartupKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
        break;
    case CMD_ID_SHUTDOWN:
        prvShutdown();
        break;
    default:
        break;
    }
}

// After the shutdown messages are disposed of unread.
void prvMessages(void)
{
    // Empties the mailbox in one pass. The shutdown flag is tested for each message, so those
    // queued behind a shutdown message are dropped in the same pass.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_STARTUP))
    {
        if (!s_bShutDown) prvMessage(m);
        H_MEMORY_vDumpMail(m);
    }
}

// The 2 s housekeeping once the system runs: it has the database send out invalid data, advances
// the operating time and retires the transducer layer.
void prvTick(void)
{
    H_DATABASE_vSendAllInvalidData();
    U32 age = 0;
    // The countdown moves only when SAGE can be read. After 300 ticks both items get the old value
    // plus 600 s, so a unit switched off between two updates loses up to ten minutes.
    if (H_DATABASE_bFetchU32(SAGE, &age, nullptr, nullptr) && --u32AgeCountdown == 0)
    {
        u32AgeCountdown = AGE_TICKS;
        (void)H_DATABASE_bUpdateValueU32(SAGE, age + 600, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(SAGS, age + 600, P_NORMAL);
    }
    // The timer starts at 0, so the first ordinary tick takes it to -2000, removes the layer and
    // ends the matter. In burn-in each tick first sets it to 4000 and leaves it at 2000, which
    // keeps the layer up until burn-in is over.
    if (!s_bTransducerConnected)
    {
        U32 state = 0;
        if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) && state == STATE_BURN_IN)
            s_s32TransducerConnectedTimer = 4000;
        if (s_s32TransducerConnectedTimer >= 0)
        {
            s_s32TransducerConnectedTimer -= (S32)TICK_MS;
            if (s_s32TransducerConnectedTimer <= 0)
            {
                prvRemoveTransducerLayer();
                (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            }
        }
    }
}

// SEMA_TIMER_STARTUP has two uses. While the disclaimer is ACTIVE an expiry is one second of the
// demonstration countdown; otherwise the start delay has run out with no key pressed, and the
// system starts.
void prvStartTimerFired(void)
{
    if (s_eDisclaimerState == DISCLAIMER_ACTIVE)
    {
        if (--s_nDemoModeCounter <= 0)
        {
            // Both values are set before the start. FINISHED makes T_STARTUP_vStartSystem skip its
            // first block and go on to publish STATE_POINT_OF_SALE.
            s_eDisclaimerState = DISCLAIMER_FINISHED;
            s_eState = STATE_POINT_OF_SALE;
            if (!MODEL_bIceModel())
            {
                (void)H_DATABASE_bUpdateValueBoolean(SICE, FALSE, P_NORMAL);
                log_me("[%d]%s: change ice mode to open water", __LINE__, "T_STARTUP_vMain");
            }
            T_STARTUP_vStartSystem();
        }
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    if (!s_bSystemStarted) T_STARTUP_vStartSystem();
}
} // namespace

// ---- the task --------------------------------------------------------------------------

void T_STARTUP_vInit(void)
{
    // Brings the early tasks up in the order they depend on each other: display, view with the
    // splash, settings, keyboard, then menu. Each of the last four is awaited through its database
    // item before its services are used. Moving a step ahead of its wait would address a task that
    // has not yet published its mailbox.
    if (H_DATABASE_bUpdateEverythingU32(TTAR, M_STARTUP, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the Startup Task Mailbox");
    s_bTransducerConnected = FALSE;
    (void)H_DATABASE_bUpdateEverythingU32(ITXD, UNSET, P_NORMAL, D_UNSIGNED32, nullptr, DB_NEVER_EXPIRES);
    for (FOURCHARID id : {FCID("ECPM"), FCID("ELPM"), FCID("ENPM")})
        (void)H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(SLNG, 0, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(SLNS, 0, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(CCST, STATE_STARTUP, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bRegisterForDataWithConditions(CCST, M_STARTUP, TRUE, FALSE, FALSE);
    (void)G_TRUETYPE_bInit();
    // English fonts serve until the language has been dealt with, which happens further down in
    // prvRegisterMenus and LANGUAGE_vCheckLanguage.
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);

    s_pTimer = L_TIMER_Allocate();
    if (!s_pTimer) ERROR_FATAL("NO TIMER");
    (void)L_SEMA_SetPending(SEMA_TIMER_STARTUP);
    // The 8 s start delay begins here, so the rest of the initialisation counts against it. An
    // expiry in the meantime is not acted on until T_STARTUP_vMain enters its wait loop.
    prvStartTimer(START_TIMER_MS, 0, SEMA_TIMER_STARTUP);

    // The display and view tasks keep the raised priority through the whole initialisation. Their
    // old values are held here and restored near the end.
    const U16 displayPriority = prvStartEarly(DISPTASK, true);
    (void)L_SEMA_Wait(SEMA_DISPINIT_COMPLETE);
    const U16 viewPriority = prvStartEarly(VIEWTASK, true);
    prvAwaitItem(TVUE);
    T_STARTUP_vRegisterSplashScreen();
    prvSetView(STARTUP_SPLASH_VIEW_PRIORITY);
    for (TASK t : {ADCTASK, VIEWKEYTASK, NVRTASK})
        (void)prvStartEarly(t, false);

    // Tries 50 times with 49 sleeps of 100 ms between, so about 4.9 s pass before the failure is
    // fatal. Unlike prvAwaitItem this also wants a valid, nonzero mailbox, since the next two
    // calls send to it.
    for (int attempt = 0;; ++attempt)
    {
        U32 box = 0;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetchU32(TNVR, &box, &bValid, nullptr) && bValid && box != 0) break;
        if (attempt == 49) ERROR_FATAL("STARTUP: Where's tNVRAM");
        L_CLOCK_Sleep(100);
    }
    prvEnsureHeaderItems();
    prvReadPersonalisation();

    (void)prvStartEarly(KBDTASK, false);
    prvAwaitItem(TKBD);
    (void)U_KEYBOARD_bRegisterKeys(M_STARTUP, KEYS_STARTUP, KEY_DOWN, FALSE, FALSE, CURSOR_4,
                                   REGISTER_STARTUP);

    U32 model = 0;
    BOOLEAN bValid = FALSE;
    // prvEnsureHeaderItems has already created or corrected SMDL, so a missing or invalid model at
    // this point is treated as fatal.
    if (!H_DATABASE_bFetchU32(SMDL, &model, &bValid, nullptr) || !bValid) ERROR_FATAL("Registering for SMDL");
    (void)MODEL_bRegisterModel((MODEL_TYPE)model);
    (void)H_DATABASE_bRegisterForDataWithConditions(SMDL, M_STARTUP, TRUE, FALSE, FALSE);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    (void)VERSION_bDetectVersionChange();

    // Zero is the starting age for a unit that has none stored. SAGS begins as a copy of SAGE, and
    // prvTick later moves both together.
    DB_DATA_TYPE age{};
    const DB_ATTRIBUTES ageAttr = {D_TIME, Time_of_Operation, 18000};
    H_DATABASE_vReadOrSetDefault(SAGE, &age, P_NORMAL, &ageAttr);
    (void)H_DATABASE_bUpdateEverythingU32(SAGS, age.u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);

    s_bIceModel = MODEL_bIceModel();
    (void)H_DATABASE_bUpdateValueBoolean(SDEN, TRUE, P_UNOWNED);
    (void)H_DATABASE_bUpdateValueBoolean(SSEN, FALSE, P_UNOWNED);

    (void)prvStartEarly(MENUTASK, false);
    prvAwaitItem(TMNU);
    prvRegisterMenus();

    // SVST is read or created first because the self-test layer below is registered with it.
    // T_STARTUP_vStartSystem sets it to TRUE when the diagnostic state is chosen.
    DB_DATA_TYPE svst{};
    const DB_ATTRIBUTES svstAttr = {D_UNKNOWN, Self_Test, DB_NEVER_EXPIRES};
    H_DATABASE_vReadOrSetDefault(SVST, &svst, P_NORMAL, &svstAttr);
    (void)U_VIEW_bRegisterLayer(T_STARTUP_vDrawSelfTestView, DIAGNOSTIC_SELF_TEST, USED_BY_NONE, 0, SVST,
                                FALSE, Diag_Playback, Diag_Simulation, Diag_Simulation);
    (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_SELF_TEST_LAYER,
                                DIAGNOSTIC_SELF_TEST, 0, 0, TRUE, nullptr, nullptr, nullptr);
    LANGUAGE_vCheckLanguage();

    // No SQCD item means the unit has not been set up. Defaults are restored now, and SSRD is left
    // TRUE so that T_STARTUP_vStartSystem restores them once more just before the tasks run.
    if (!H_DATABASE_bFetch(SQCD, nullptr, nullptr, nullptr))
    {
        (void)H_DATABASE_bUpdateValueBoolean(SQCD, FALSE, P_NORMAL);
        (void)H_DATABASE_bUpdateValueBoolean(SSRD, TRUE, P_NORMAL);
        T_KEYBOARD_vRestoreFactoryDefaults();
    }
    BOOLEAN bQuick = FALSE;
    if (H_DATABASE_bFetchBoolean(SRDF, &bQuick, nullptr, nullptr) && bQuick)
    {
        (void)H_DATABASE_bUpdateEverythingU32(SSMD, 0, P_DEFAULT_SETTING, D_DEPTH, nullptr, DB_NEVER_EXPIRES);
        prvRegisterQuickLanguage();
    }
    s_bTransducerConnected = FALSE;
    // Zero makes the first prvTick outside burn-in remove the transducer layer.
    s_s32TransducerConnectedTimer = 0;
    BOOLEAN bDemo = FALSE;
    // With the demonstration item on, the disclaimer will count down to STATE_POINT_OF_SALE unless
    // a key is pressed. Otherwise the unit heads for normal running.
    s_eState = H_DATABASE_bFetchBoolean(SDEN, &bDemo, nullptr, nullptr) && bDemo ? STATE_PRE_POINT_OF_SALE
                                                                                 : STATE_NORMAL_RUN;
    (void)L_TASK_SetPriority(DISPTASK, displayPriority);
    (void)L_TASK_SetPriority(VIEWTASK, viewPriority);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    s_eDisclaimerState = DISCLAIMER_INACTIVE;
}

// Runs twice when a disclaimer is due: the first call shows it and returns, and the second, with
// the disclaimer FINISHED, does the start. The keys, the start timer and a CCST message all lead
// here. The first block does not test s_bSystemStarted, so do not call this in the INACTIVE state
// once the system runs.
void T_STARTUP_vStartSystem(void)
{
    U32 ssts = 0;
    (void)H_DATABASE_bFetchU32(SSTS, &ssts, nullptr, nullptr);
    if (s_eDisclaimerState == DISCLAIMER_INACTIVE)
    {
        if (s_bInMenu)
        {
            s_eState = s_structStartupMenu[s_s32MenuLine].state;
            if (s_eState == STATE_NORMAL_RUN && ssts == ICE_TRANSDUCER) prvMarkIceTransducer();
        }
        // Normal running, simulation and the demonstration need the disclaimer. Other states, such
        // as the diagnostic one, fall through to the start in the same call.
        if (!opt_nodisclaimer && (s_eState == STATE_NORMAL_RUN || s_eState == STATE_SIMULATION ||
                                  s_eState == STATE_PRE_POINT_OF_SALE))
        {
            (void)L_TIMER_Stop(s_pTimer);
            (void)L_SEMA_SetPending(SEMA_TIMER_STARTUP);
            // Timer and semaphore are cleared first, so that a leftover expiry of the start delay
            // is not counted as a second of the countdown.
            prvRegisterLayerAndWait(STARTUP_CHART_DISCLAIMER, T_STARTUP_vDisplayDisclaimer);
            prvSetView(STARTUP_CHART_DISCLAIMER);
            s_eDisclaimerState = DISCLAIMER_ACTIVE;
            // The demonstration alone gets a timer here, expiring every second from 30 down. In
            // the other two states the timer stays stopped and the disclaimer waits for a key.
            if (s_eState == STATE_PRE_POINT_OF_SALE)
            {
                s_nDemoModeCounter = 30;
                prvStartTimer(1000, 1000, SEMA_TIMER_STARTUP);
            }
        }
    }
    if (!s_bSystemStarted && s_eDisclaimerState != DISCLAIMER_ACTIVE)
    {
        s_bSystemStarted = TRUE;
        (void)L_TIMER_Stop(s_pTimer);
        // Covers a start without the menu, such as Exit or the start delay. The menu path has
        // already marked the transducer in the first block.
        if (!s_bIceTranducerConnected && ssts == ICE_TRANSDUCER && s_eState == STATE_NORMAL_RUN)
            prvMarkIceTransducer();
        if (s_bInMenu) s_eState = s_structStartupMenu[s_s32MenuLine].state;
        (void)H_DATABASE_bUpdateEverythingU32(CCST, s_eState, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        (void)U_KEYBOARD_bUnregisterKeys(M_STARTUP, KEY_MASK_ALL_BUT_POWER);
        if (s_eState == STATE_DIAGNOSTIC)
        {
            BOOLEAN v = FALSE;
            (void)H_DATABASE_bFetchBoolean(SVST, &v, nullptr, nullptr);
            // Kept for prvShutdown, and read before the update below overwrites it with TRUE.
            s_bInitialState = v;
            s_bDiagnosticMode = TRUE;
            (void)H_DATABASE_bUpdateValueBoolean(SVST, TRUE, P_NORMAL);
            (void)U_KEYBOARD_bRegisterKeys(M_STARTUP, KEYS_STARTUP, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                           REGISTER_SYSTEM_STATUS);
            prvSetView(DIAGNOSTIC_SELF_TEST);
        }
        if (s_eState == STATE_NORMAL_RUN || s_eState == STATE_SIMULATION)
        {
            if (!H_DATABASE_bFetch(SQCD, nullptr, nullptr, nullptr))
            {
                (void)H_DATABASE_bUpdateValueBoolean(SSRD, TRUE, P_NORMAL);
                T_KEYBOARD_vRestoreFactoryDefaults();
            }
            BOOLEAN bQuick = FALSE;
            // SRDF asks for the quick set-up menu. SQCD goes FALSE here and becomes TRUE when
            // T_STARTUP_vRemoveQuickConfigMenu records the set-up as done.
            if (H_DATABASE_bFetchBoolean(SRDF, &bQuick, nullptr, nullptr) && bQuick)
            {
                (void)H_DATABASE_bUpdateValueBoolean(SQCD, FALSE, P_NORMAL);
                L_CLOCK_Sleep(1000);
                // Marked first: an Exit taken by the menu task as soon as the menu is up
                // must find it to record the quick set-up as done.
                s_bQuickConfigMenuDisplayed = TRUE;
                T_MENU_vActivateQuickMenu();
                (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            }
        }
        BOOLEAN bRestore = FALSE, bValid = FALSE;
        // A one-time request: SSRD is cleared after the restore, so it is not repeated until
        // something sets it again.
        if (H_DATABASE_bFetchBoolean(SSRD, &bRestore, &bValid, nullptr) && bValid && bRestore)
        {
            T_KEYBOARD_vRestoreFactoryDefaults();
            (void)H_DATABASE_bUpdateValueBoolean(SSRD, FALSE, P_NORMAL);
        }
        // The tasks are told to run after the state is published and the defaults are restored, so
        // they begin with settled values.
        prvRunSystem();
        // The same timer now serves the 2 s tick. It signals SEMA_TIMER_DBPOLL, which leads to
        // prvTick instead of prvStartTimerFired.
        if (!L_TIMER_Start(s_pTimer, TICK_MS, TICK_MS, SEMA_TIMER_DBPOLL)) ERROR_FATAL("Timer Problems");
        s_bDisplayFullSplashScreen = FALSE;
        (void)U_VIEW_bUnRegisterLayer(STARTUP_SPLASH_VIEW_PRIORITY);
        (void)U_VIEW_bUnRegisterLayer(STARTUP_MENU_VIEW_PRIORITY);
        (void)U_VIEW_bUnRegisterLayer(STARTUP_CHART_DISCLAIMER);
        log_me("startup: system running");
    }
    (void)L_TASK_SetPriority(0, 100);
}

// The task's body: initialise, report that to Main, then wait for one semaphore at a time and
// handle it. Keys, messages, countdown and tick are all handled on this one thread, so the
// handlers do not run at the same time as each other.
void T_STARTUP_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    T_STARTUP_vInit();
    MAIN_vSetStartupTaskInitialized();
    // The list must end with 0.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_STARTUP, SEMA_TIMER_DBPOLL, SEMA_TIMER_STARTUP,
                                       SEMA_PERSONAL_DATA, 0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_MBOX_STARTUP)
            prvMessages();
        else if (s_bShutDown)
        {
            // After shutdown a timer only stops itself.
            if (s_pTimer) (void)L_TIMER_Stop(s_pTimer);
            (void)L_SEMA_SetPending((SEMA)fired);
        }
        else if (fired == SEMA_TIMER_STARTUP)
            prvStartTimerFired();
        else if (fired == SEMA_TIMER_DBPOLL)
            prvTick();
    }
}

// Burn-in counts as detected whatever the flag says, so that state can run without a transducer.
BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void)
{
    return s_eState == STATE_BURN_IN ? TRUE : s_bTransducerConnected;
}

void T_STARTUP_vRemoveQuickConfigMenu(void)
{
    // The exchange reads and clears the flag in one step, so of several callers exactly one takes
    // the menu down and the others return. Setting SRDF to FALSE and SQCD to TRUE afterwards
    // records that the quick set-up is done.
    if (!s_bQuickConfigMenuDisplayed.exchange(FALSE)) return;
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_MASK_ALL_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(QUICK_CONFIGURE_LAYER);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    (void)U_MENU_bUnregisterQuickMenuItem(Language);
    (void)H_DATABASE_bUpdateValueBoolean(SRDF, FALSE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(SQCD, TRUE, P_NORMAL);
}

void T_STARTUP_vRegisterSplashScreen(void)
{
    (void)U_VIEW_bRegisterLayer(T_STARTUP_vDisplaySplashScreen, STARTUP_SPLASH_VIEW_PRIORITY, USED_BY_NONE, 0,
                                0, TRUE, nullptr, nullptr, nullptr);
}

void T_STARTUP_vUnRegisterSplashScreen(void)
{
    s_bDisplayFullSplashScreen = FALSE;
    (void)U_VIEW_bUnRegisterLayer(STARTUP_SPLASH_VIEW_PRIORITY);
}

// ---- the screens -----------------------------------------------------------------------

U32 T_STARTUP_u32SplitPersonalLines(const char* pcText, const char* apcStart[4], U32 au32Length[4])
{
    // Cuts the text at each 0x03 byte without copying: the results point into pcText, have no
    // closing zero and must be used with their lengths. "AB", two separators and "C" give three
    // lines of lengths 2, 0 and 1. Text after a fourth separator is dropped.
    if (!pcText || !*pcText) return 0;
    U32 n = 0;
    const char* p = pcText;
    while (n < 4)
    {
        const char* end = strchr(p, 0x03);
        apcStart[n] = p;
        au32Length[n] = (U32)(end ? end - p : strlen(p));
        ++n;
        if (!end) break;
        p = end + 1;
    }
    return n;
}

// Joins the three serial parts with leading zeros: 123, 4 and 56 give 00123040056. If one part is
// missing or UNSET the result is dashes, so a partial number is not shown.
void T_STARTUP_vFormatSerialNumber(char* pcOut, size_t u32Size)
{
    U32 a = 0, b = 0, c = 0;
    if (!H_DATABASE_bFetchU32(FCID("SEDU"), &a, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("SEIU"), &b, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("SENU"), &c, nullptr, nullptr) || a == UNSET || b == UNSET || c == UNSET)
    {
        snprintf(pcOut, u32Size, "-----");
        return;
    }
    snprintf(pcOut, u32Size, "%05u%02u%04u", a, b, c);
}

// Draws the picture at once, and the logo and texts when SLNG exists and the model is 575. The
// splash is registered before the settings are read, so early redraws may stop after the picture,
// and a later SEMA_VIEW_UPDATE completes it.
void T_STARTUP_vDisplaySplashScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    const POINT origin = {0, 0};
    G_IMAGE32_vPutOld(pBitmap, &startup_splash_picture, &origin);
    U32 model = 0;
    if (!H_DATABASE_bFetch(SLNG, nullptr, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(SMDL, &model, nullptr, nullptr) || model != 575)
        return;
    const S32 width = (S32)pBitmap->pixels_wide;
    // Heights count up from the bottom edge here, so this centres the logo and puts its top at
    // 221.
    const POINT logo = {(width - (S32)startup_logo.nWidth) / 2, 221 - (S32)startup_logo.nHeight};
    G_IMAGE32_vPutOld(pBitmap, &startup_logo, &logo);
    U32 u32Block = 0;
    bool bBlock = false;
    const FONT_DEF* bold17 = prvBold17();
    if (s_bDisplayFullSplashScreen)
    {
        char hint[160];
        U_WSTRING_vAscii2Unicode(hint, prvText(Press_Menu_For_Startup_Options), sizeof hint, FALSE);
        POINT at = {0, 30};
        const FONT_DEF* bold14 =
            prvWide() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
        u32Block =
            U_DIALOG_u32DrawMessageBlock(pBitmap, hint, bold14, 0, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
                                         &at, (U32)width, prvColor(199), prvColor(196));
        bBlock = true;
        const char* starts[4];
        U32 lengths[4];
        const U32 n = T_STARTUP_u32SplitPersonalLines(s_personalString, starts, lengths);
        const S32 h = (S32)G_STRING_u32GetHeight(bold17);
        for (U32 i = 0; i < n; ++i)
        {
            // An empty line draws nothing but keeps its place, because y comes from i and n.
            if (lengths[i] == 0) continue;
            // Text beyond 240 characters is cut. The 484 bytes of line have room for those
            // characters at two bytes each plus a terminator.
            char narrow[241], line[484];
            const U32 len = std::min<U32>(lengths[i], 240);
            memcpy(narrow, starts[i], len);
            narrow[len] = 0;
            U_WSTRING_vNarrow2Unicode(line, narrow, sizeof line);
            // Centres the block of n lines on 418 - h, first line on top. With h = 20 and two
            // lines, the first is at 398 and the second at 378.
            const S32 y = 418 - h - (S32)(n * h) / 2 + (S32)(n - 1 - i) * h;
            POINT p = {(width - (S32)G_STRING_u32GetWidth(bold17, prvBytes(line))) / 2, y};
            G_STRING_vPut(pBitmap, 0xE600, &p, bold17, prvBytes(line));
        }
    }
    // The mark sits just above the hint block, so it needs the value that drawing the hint
    // returned.
    if (MODEL_bInternationalModel2() && bBlock)
    {
        char b[8];
        U_WSTRING_vAscii2Unicode(b, "B", sizeof b, FALSE);
        POINT p = {pBitmap->s32ClipRight - (S32)G_STRING_u32GetWidth(bold17, prvBytes(b)), (S32)u32Block + 1};
        G_STRING_vPut(pBitmap, prvColor(32), &p, bold17, prvBytes(b));
    }
}

// Draws the menu from s_structStartupMenu with the row s_s32MenuLine highlighted. It keeps no
// state of its own: the key handler changes the row and signals SEMA_VIEW_UPDATE.
void T_STARTUP_vDisplayStartupMenu(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const S32 width = (S32)pBitmap->pixels_wide;
    POINT origin = {0, 0};
    G_BOX_vDrawFilled(pBitmap, prvColor(77), &origin, (U32)width, pBitmap->pixels_high);
    const FONT_DEF* bold17 = prvBold17();
    const FONT_DEF* regular17 = prvRegular17();
    U32 widest = 0;
    for (S32 i = 0; i <= LAST_MENU_LINE; ++i)
        widest =
            std::max(widest, G_STRING_u32GetWidth(bold17, prvBytes(prvText(s_structStartupMenu[i].pString))));
    // The boxes are one and a half times the widest label plus 72, limited to the bitmap width: a
    // label of 160 gives 312. The bold font is measured although the rows are drawn in the regular
    // one.
    const S32 W = std::min<S32>((S32)(widest * 3 / 2) + 72, width);

    POINT hint = {272, psWindowSpec->drawWindow.s32ClipBottom + 63};
    G_STRING_vPut(pBitmap, prvColor(35), &hint, prvBold19(), prvBytes(prvText(Press_Right_Cursor_To_Select)));
    const POINT keys = {183, 33};
    G_IMAGE32_vPutOld(pBitmap, &startup_cursor_keys, &keys);

    POINT box = {266, 301};
    G_BOX_vDraw(pBitmap, prvColor(0), &box, (U32)W, 40);
    POINT in1 = {267, 302};
    G_BOX_vDrawFilled(pBitmap, prvColor(238), &in1, (U32)(W - 2), 38);
    G_BOX_vDraw(pBitmap, prvColor(236), &in1, (U32)(W - 2), 38);
    POINT in2 = {268, 303};
    G_BOX_vDrawFilled(pBitmap, prvColor(238), &in2, (U32)(W - 4), 36);
    // The end x is the last pixel inside the inner box, which is W - 4 wide: for W = 312 the line
    // runs from 268 to 575.
    POINT a = {268, 303}, b = {268 + W - 5, 303};
    G_LINE_vDraw(pBitmap, prvColor(239), &a, &b);
    a.y = b.y = 303 + 35;
    G_LINE_vDraw(pBitmap, prvColor(239), &a, &b);
    // The header is placed by its longest word.
    const char* header = prvText(Start_Up_Options);
    U32 longest = 0;
    // Wide text cannot be split at single space bytes, so the whole header is measured instead.
    if (prvWide())
        longest = G_STRING_u32GetWidth(bold17, prvBytes(header));
    else
    {
        char word[64];
        for (const char* p = header; *p;)
        {
            // Takes one word up to the next space, cut to 63 characters for measuring. The run of
            // spaces after it is skipped, so p moves forward on every pass and the loop ends.
            size_t n = strcspn(p, " ");
            snprintf(word, sizeof word, "%.*s", (int)std::min<size_t>(n, 63), p);
            longest = std::max(longest, G_STRING_u32GetWidth(bold17, prvBytes(word)));
            p += n;
            while (*p == ' ')
                ++p;
        }
    }
    // Leaves a quarter of the spare width on the left, not half: W = 312 and a longest word of 100
    // give x = 267 + 53 = 320.
    POINT title = {267 + (W - (S32)longest) / 4, 314};
    G_STRING_vPut(pBitmap, prvColor(35), &title, bold17, prvBytes(header));

    // Rows from top to bottom, 54 apart to match the row height of 54, so neighbours touch without
    // a gap.
    static const S32 s_aLineY[3] = {247, 193, 139};
    for (S32 i = 0; i <= LAST_MENU_LINE; ++i)
    {
        const S32 x = 266, y = s_aLineY[i];
        if (i == s_s32MenuLine)
        {
            // Three frames, each one pixel further in, make a border 3 thick. The fill below is
            // therefore 6 smaller in both directions.
            for (S32 k = 0; k < 3; ++k)
            {
                POINT f = {x + k, y + k};
                G_BOX_vDraw(pBitmap, prvColor(241), &f, (U32)(W - 2 * k), (U32)(54 - 2 * k));
            }
            POINT f = {x + 3, y + 3};
            G_BOX_vDrawFilled(pBitmap, prvColor(237), &f, (U32)(W - 6), 48);
            U_MENU_vDrawControlAction(pBitmap, POINT{x - 1, y + 1}, 0, (U32)W, 34);
        }
        else
        {
            POINT f = {x, y};
            G_BOX_vDrawFilled(pBitmap, prvColor(237), &f, (U32)W, 54);
            POINT s = {x + 10, y}, e = {x + W - 10, y};
            G_LINE_vDraw(pBitmap, prvColor(236), &s, &e);
        }
        POINT t = {x + 10, y + 32};
        G_STRING_vPut(pBitmap, prvColor(35), &t, regular17,
                      prvBytes(prvText(s_structStartupMenu[i].pString)));
    }
}

void T_STARTUP_vDisplayDisclaimer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    // Between the key press and the removal of the layer a redraw may still come in; it then draws
    // nothing.
    if (s_eDisclaimerState == DISCLAIMER_FINISHED) return;
    const S32 width = (S32)pBitmap->pixels_wide, height = (S32)pBitmap->pixels_high;
    const bool bWide = prvWide();
    // The margin from which the inner frame and the text widths are worked out, doubled for the
    // wide fonts.
    const S32 m = bWide ? 20 : 10;
    POINT origin = {0, 0};
    G_BOX_vDrawFilled(pBitmap, prvColor(76), &origin, (U32)width, (U32)height);
    G_BOX_vDrawRounded(pBitmap, prvColor(199), &origin, (U32)width, (U32)height, 3);
    POINT inner = {m, m};
    G_BOX_vDrawRounded(pBitmap, prvColor(199), &inner, (U32)(width - 2 * m), (U32)(height - 2 * m), 2);
    // The text as on the splash hint: colour 196 on the disclaimer's own background.
    const COLOR bg = prvColor(76), fg = prvColor(196);
    const FONT_DEF* bold26 = bWide ? arialuni_size26_font_def_ptr : myriad_pro_bold_size26_font_def_ptr;
    const FONT_DEF* regular17 = prvRegular17();

    POINT at = {2 * m, 394};
    (void)U_DIALOG_u32DrawMessageBlock(pBitmap, prvText(Disclaimer_Warning), bold26, 0, JUSTIFICATION_CENTER,
                                       JUSTIFICATION_BOTTOM, &at, (U32)(width - 4 * m), bg, fg);
    const char* chart =
        MODEL_bDomesticModel() ? prvText(Disclaimer_Chart_Domestic) : prvText(Disclaimer_Chart_International);
    at = {2 * m, 271};
    (void)U_DIALOG_u32DrawMessageBlock(pBitmap, chart, regular17, 0, JUSTIFICATION_CENTER,
                                       JUSTIFICATION_BOTTOM, &at, (U32)(width - 6 * m), bg, fg);
    const char* resp = nCurrentLanguage() == LANGUAGE_JAPANESE ? prvText(Disclaimer_Japanese_Warning)
                                                               : prvText(Disclaimer_Responsibility);
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    // The lines are extracted here just for their count. The text starts lower the more lines it
    // has: 3 lines with an ascender of 16 give y = 150.
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(resp, lines, regular17, (U16)(width - 4 * m), FALSE);
    at = {2 * m, 198 - (S32)n * (S32)regular17->u32Ascender};
    (void)U_DIALOG_u32DrawMessageBlock(pBitmap, resp, regular17, 0, JUSTIFICATION_CENTER,
                                       JUSTIFICATION_BOTTOM, &at, (U32)(width - 6 * m), bg, fg);
    at = {2 * m, 30};
    (void)U_DIALOG_u32DrawMessageBlock(pBitmap, prvText(Press_Exit_To_Continue), prvBold19(), 0,
                                       JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &at, (U32)(width - 4 * m),
                                       bg, fg);
    // The countdown line belongs to the demonstration alone. prvStartTimerFired lowers the number
    // and asks for a redraw each second.
    if (s_eState == STATE_PRE_POINT_OF_SALE)
    {
        char number[8], text[256];
        snprintf(number, sizeof number, "%2d", s_nDemoModeCounter);
        const char* tmpl = prvText(Demonstration_Mode_In_Seconds);
        if (bWide)
        {
            char* args[1] = {number};
            U_WSTRING_vReplaceCrossHatchWithNString(tmpl, text, sizeof text, args, 1, TRUE, FALSE);
        }
        else
        {
            // Replaces the first "##" of the template with the two-character number: "in ## s" at
            // 9 becomes "in ", " 9" and " s". A template without the mark is shown unchanged.
            const char* hash = strstr(tmpl, "##");
            if (hash)
                snprintf(text, sizeof text, "%.*s%s%s", (int)(hash - tmpl), tmpl, number, hash + 2);
            else
                snprintf(text, sizeof text, "%s", tmpl);
        }
        at = {0, height - 5};
        (void)U_DIALOG_u32DrawMessageBlock(pBitmap, text, prvBold19(), 0, JUSTIFICATION_CENTER,
                                           JUSTIFICATION_TOP, &at, (U32)width, bg, fg);
    }
}

namespace
{
// One row of the self-test view: label, leader line, value ending at x = 779.
void prvSelfTestRow(BITMAP* pBitmap, S32 x0, S32 y, const char* label, const char* value)
{
    // The label must already be in the current language's encoding, while the value must be narrow
    // text, because it is converted here before it is measured and drawn.
    const FONT_DEF* regular17 = prvRegular17();
    const FONT_DEF* bold17 = prvBold17();
    char wide[128];
    U_WSTRING_vNarrow2Unicode(wide, value, sizeof wide);
    const S32 labelEnd = x0 + 21 + (S32)G_STRING_u32GetWidth(regular17, prvBytes(label));
    const S32 valueStart = 779 - (S32)G_STRING_u32GetWidth(bold17, prvBytes(wide));
    POINT p = {x0 + 21, y};
    G_STRING_vPut(pBitmap, prvColor(35), &p, regular17, prvBytes(label));
    // The leader keeps 10 pixels clear on both sides and is left out if nothing would remain. A
    // label ending at 600 and a value starting at 700 give a line from 610 to 690; a value
    // starting at 615 gives none.
    if (valueStart - 10 > labelEnd + 10)
    {
        POINT a = {labelEnd + 10, y}, b = {valueStart - 10, y};
        G_LINE_vDraw(pBitmap, prvColor(236), &a, &b);
    }
    POINT v = {valueStart, y};
    G_STRING_vPut(pBitmap, prvColor(241), &v, bold17, prvBytes(wide));
}
} // namespace

// Draws the status panel from T_INFO_u32XOrigin to the right edge, then nine rows 45 apart from y
// = 387 down to 27. The values are read from the database at each redraw, and one that cannot be
// read shows as dashes in most rows. The value buffer is reused, so each row must be drawn before
// the next is formatted.
void T_STARTUP_vDrawSelfTestView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    const S32 x0 = (S32)T_INFO_u32XOrigin();
    POINT origin = {0, 0};
    G_BOX_vDrawFilled(pBitmap, prvColor(238), &origin, 800, 480);
    POINT panel = {x0, 0};
    G_BOX_vDraw(pBitmap, prvColor(32), &panel, (U32)(800 - x0), 480);
    POINT inner = {x0 + 1, 1};
    G_BOX_vDraw(pBitmap, prvColor(236), &inner, (U32)(800 - x0 - 2), 478);
    POINT body = {x0 + 2, 2};
    G_BOX_vDrawFilled(pBitmap, prvColor(237), &body, (U32)(800 - x0 - 4), 476 - 38);
    POINT bar = {x0 + 2, 440};
    G_BOX_vDrawFilled(pBitmap, prvColor(238), &bar, (U32)(800 - x0 - 4), 38);
    static const U32 s_aBarColors[3] = {239, 32, 236};
    for (S32 i = 0; i < 3; ++i)
    {
        POINT a = {x0 + 2, 439 - i}, b = {797, 439 - i};
        G_LINE_vDraw(pBitmap, prvColor(s_aBarColors[i]), &a, &b);
    }
    const FONT_DEF* bold19 = prvBold19();
    const char* title = prvText(System_Status);
    POINT t = {x0 + (800 - x0 - (S32)G_STRING_u32GetWidth(bold19, prvBytes(title))) / 2, 452};
    G_STRING_vPut(pBitmap, prvColor(35), &t, bold19, prvBytes(title));

    char value[64], label[96];
    // The view claims only what was checked: the settings store came up.
    BOOLEAN bNvram = FALSE;
    // Passed needs both that CNVR exists and that it is TRUE; otherwise the row shows dashes
    // rather than a failure.
    const bool bChecked = H_DATABASE_bFetchBoolean(CNVR, &bNvram, nullptr, nullptr) && bNvram;
    prvSelfTestRow(pBitmap, x0, 387, prvText(Self_Test), bChecked ? "Passed" : "-----");
    T_STARTUP_vFormatSerialNumber(value, sizeof value);
    prvSelfTestRow(pBitmap, x0, 342, prvText(Serial_Number), value);
    U32 model = 0;
    const char* modelText = H_DATABASE_bFetchU32(SMDL, &model, nullptr, nullptr)
                                ? MODEL_pcFetchModelText((MODEL_TYPE)model)
                                : nullptr;
    prvSelfTestRow(pBitmap, x0, 297, prvText(Model_Label), modelText ? modelText : "-----");
    const VERSION_INFO* ver = VERSION_pversion_infoGetCurrentVersion();
    char versionText[64] = "-----";
    // Converted to narrow text because prvSelfTestRow expects it that way and widens it again
    // itself.
    if (ver) U_WSTRING_vUnicode2Ascii(versionText, ver->version, sizeof versionText, FALSE);
    prvSelfTestRow(pBitmap, x0, 252, prvText(Software_Version), versionText);
    const U32 dataVersion = U_CHART_GENERIC_u32GetTamriskDataVersionNumber("/usr/lorvat");
    // The copy stops 16 bytes short of the buffer to leave room for the version number appended
    // below. That number is added from version 2 upwards.
    U_WSTRING_vw_strncpy(label, prvText(Tarnwolden), sizeof label - 16, FALSE);
    if (dataVersion >= 2)
    {
        snprintf(value, sizeof value, " %d ", (int)dataVersion);
        U_WSTRING_vAscii2UnicodeCat(label, value, sizeof label);
    }
    const char* sw = U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber();
    prvSelfTestRow(pBitmap, x0, 207, label, sw ? sw : "----");
    F32 volts = 0;
    if (H_DATABASE_bFetchFloat(IVLT, &volts, nullptr, nullptr))
        snprintf(value, sizeof value, "%0.1f V", (double)volts);
    else
        snprintf(value, sizeof value, "-----");
    prvSelfTestRow(pBitmap, x0, 162, prvText(Voltage), value);
    U32 age = 0;
    (void)H_DATABASE_bFetchU32(SAGE, &age, nullptr, nullptr);
    // SAGE is in seconds and the division drops the remainder, so 5400 s shows as 1 hrs.
    snprintf(value, sizeof value, "%u hrs", age / 3600);
    prvSelfTestRow(pBitmap, x0, 117, prvText(Total_Time), value);
    prvSelfTestRow(pBitmap, x0, 72, prvText(IP_Address), "-----");
    prvSelfTestRow(pBitmap, x0, 27, prvText(MAC_Address), "-----");
}
