// The keyboard task: the 25 ms key poll, key registration and routing, the long Go To and
// Mark presses, the held-Power countdown, shutdown and reset requests and "Restore Defaults".
// It also plays the shop demo (t_demo.cpp), on its own thread.
#include "ui/t_keyboard.h"
#include "ui/t_demo.h"
#include "platform/dd_keyboard.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/u_reset.h"
#include "system/h_database.h"
#include "system/h_keyboard.h"
#include "lsvc/h_memory.h"
#include "system/h_shutdown.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_shutdown.h"
#include "system/u_taskmbox.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include <atomic>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// One registration of one key.
struct KEY_USER
{
    U32 key_ID;
    KEY_USAGE usage;
    KEY_STATE state;
    CURSOR_MODE cursor_mode;
    BOOLEAN repeat;
    BOOLEAN accelerate;
    MBOX mailbox;
    U32 flag;
    KEY_USER* next;
};

// Registration lists, highest rank first; among equal ranks the newest first.
KEY_USER *s_pKeyPower = nullptr, *s_pKeyMenu = nullptr, *s_pKeyExit = nullptr, *s_pKeyView = nullptr,
         *s_pKeyCursor = nullptr, *s_pKeyZoomIn = nullptr, *s_pKeyZoomOut = nullptr, *s_pKeyMark = nullptr,
         *s_pKeyGoto = nullptr, *s_pKeyInfo = nullptr;

struct KEY_CROSS_REFERENCE
{
    HKEY_ID hKey;
    U32 KeyName; // the key bit
    KEY_USER** pListHead;
};
// By HKEY_ID.
const KEY_CROSS_REFERENCE s_crossKey[HKEY_NUM_KEYS] = {
    {HKEY_POWER, KEY_BIT_POWER, &s_pKeyPower},
    {HKEY_MENU, KEY_BIT_MENU, &s_pKeyMenu},
    {HKEY_EXIT, KEY_BIT_EXIT, &s_pKeyExit},
    {HKEY_VIEW, KEY_BIT_VIEW, &s_pKeyView},
    {HKEY_CURSOR, KEY_BIT_CURSOR, &s_pKeyCursor},
    {HKEY_ZOOM_IN, KEY_BIT_ZOOM_IN, &s_pKeyZoomIn},
    {HKEY_ZOOM_OUT, KEY_BIT_ZOOM_OUT, &s_pKeyZoomOut},
    {HKEY_MARK, KEY_BIT_MARK, &s_pKeyMark},
    {HKEY_GOTO, KEY_BIT_GOTO, &s_pKeyGoto},
    {HKEY_INFO, KEY_BIT_INFO, &s_pKeyInfo},
};
static_assert(sizeof s_crossKey / sizeof s_crossKey[0] == HKEY_NUM_KEYS, "one row per key");
// The heads last applied to the key state layer (Power is never set up).
KEY_USER* s_apAppliedHead[HKEY_NUM_KEYS] = {};

// Filing orders of the two messages.
constexpr HKEY_ID s_aRegisterOrder[] = {HKEY_MENU,     HKEY_VIEW, HKEY_EXIT, HKEY_CURSOR, HKEY_ZOOM_IN,
                                        HKEY_ZOOM_OUT, HKEY_MARK, HKEY_GOTO, HKEY_INFO};
constexpr HKEY_ID s_aUnregisterOrder[] = {HKEY_POWER,   HKEY_VIEW,     HKEY_MENU, HKEY_EXIT, HKEY_CURSOR,
                                          HKEY_ZOOM_IN, HKEY_ZOOM_OUT, HKEY_MARK, HKEY_GOTO, HKEY_INFO};

enum SHUTDOWN_MESSAGE
{
    FIRST_SHUTDOWN_MESSAGE = 1,
    SECOND_SHUTDOWN_MESSAGE = 2,
    LAST_SHUTDOWN_MESSAGE = 3,
};
enum SHUTDOWN_TYPE
{
    POWER_DOWN = 1,
    RESET = 2,
};

constexpr FOURCHARID TKBD = FCID("TKBD"), TDSP = FCID("TDSP"), SMDL = FCID("SMDL"), CKCK = FCID("CKCK"),
                     CDSM = FCID("CDSM"), SDBV = FCID("SDBV"), SBAK = FCID("SBAK"), SRDF = FCID("SRDF"),
                     SCDW = FCID("SCDW"), SCIW = FCID("SCIW");
constexpr TICKS POLL_MS = 25, LONG_PRESS_MS = 1499;

TIMER_INFO* s_pPollTimer = nullptr;

// A long press is signalled once: the stamp is taken when the key goes down, and the press is
// marked once it has fired.
struct LONG_PRESS
{
    U64 stamp;
    bool down;
    bool triggered;
};
LONG_PRESS goto_timer = {}, mark_key_timer = {}, power_down_timer = {};
int keypress_time = 0; // power-hold stage 0, 1, 2
std::atomic<int> s_shutdown_message{FIRST_SHUTDOWN_MESSAGE};
char s_byteShutdownMessageBuffer[100];

U64 prvNow(void)
{
    return L_CLOCK_qwGetTimeInTicks();
}

// ---- registration lists -----------------------------------------------------------------

void prvInsert(KEY_USER** head, KEY_USER* r)
{
    KEY_USER** at = head;
    while (*at && (U32)(*at)->usage > (U32)r->usage)
        at = &(*at)->next;
    r->next = *at;
    *at = r;
}

void prvRemoveFirst(KEY_USER** head, MBOX mailbox)
{
    for (KEY_USER** at = head; *at; at = &(*at)->next)
        if ((*at)->mailbox == mailbox)
        {
            KEY_USER* gone = *at;
            *at = gone->next;
            H_MEMORY_vFree(gone);
            return;
        }
}

// Per key, the mailbox of the head its last press was routed to (0: nobody held the key).
MBOX s_aPressOwner[HKEY_NUM_KEYS] = {};
bool s_abRoutedDown[HKEY_NUM_KEYS] = {};

void T_KEYBOARD_vReConfigure(void)
{
    for (HKEY_ID k : s_aRegisterOrder)
    {
        KEY_USER* head = *s_crossKey[k].pListHead;
        if (head == s_apAppliedHead[k]) continue;
        s_apAppliedHead[k] = head;
        if (head)
            H_KEYBOARD_vSetupKey(k, head->repeat, head->accelerate, head->cursor_mode);
        else
            H_KEYBOARD_vSetupKey(k, FALSE, FALSE, CURSOR_4);
        // A task that takes a key while it is held never saw that press: it gets no repeats
        // of it (a Right held from the start-up menu into the quick set-up stepped its
        // language), only its release; its own next press repeats as it asked.
        if (head && H_KEYBOARD_bIsDown(k) && head->mailbox != s_aPressOwner[k]) H_KEYBOARD_vEndRepeat(k);
    }
}

void prvRegister(const MSG_REGISTER_FOR_KEYS* m)
{
    auto add = [m](HKEY_ID k)
    {
        auto* r = static_cast<KEY_USER*>(H_MEMORY_pvMalloc(sizeof(KEY_USER)));
        *r = {s_crossKey[k].KeyName, m->usage,   m->state, m->cursor_mode, m->repeat,
              m->accelerate,         m->mailbox, m->flag,  nullptr};
        prvInsert(s_crossKey[k].pListHead, r);
    };
    const U32 keys = m->keys & 0x3FF;
    if (keys == KEY_BIT_POWER)
        add(HKEY_POWER); // Power is registered only alone
    else
        for (HKEY_ID k : s_aRegisterOrder)
            if (keys & s_crossKey[k].KeyName) add(k);
    T_KEYBOARD_vReConfigure();
}

void prvUnregister(const MSG_UNREGISTER_FOR_KEYS* m)
{
    for (HKEY_ID k : s_aUnregisterOrder)
        if (m->keys & s_crossKey[k].KeyName) prvRemoveFirst(s_crossKey[k].pListHead, m->mailbox);
    T_KEYBOARD_vReConfigure();
}

} // namespace

void T_KEYBOARD_vSendKeyChange(MBOX box, U32 key, KEY_STATE state, U32 count, CURSOR_POSITION cursor,
                               U32 flag, PRIORITY priority)
{
    auto* e = static_cast<MSG_KEY_CHANGE*>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    memset(e, 0, sizeof *e);
    e->Header.Cmd = CMD_ID_KEY_CHANGE;
    e->key = key;
    e->state = state;
    e->count = count;
    e->cursor = cursor;
    e->flag = flag;
    if (L_MBOX_Send(box, e, priority, 0) != 0) H_MEMORY_vFree(e);
}

BOOLEAN T_KEYBOARD_bFirstRegistrant(U32 u32KeyBit, MBOX mboxSkip, MBOX* pMailbox, U32* pu32Flag)
{
    for (const KEY_CROSS_REFERENCE& x : s_crossKey)
    {
        if (x.KeyName != u32KeyBit) continue;
        for (const KEY_USER* r = *x.pListHead; r; r = r->next)
        {
            if (r->mailbox == mboxSkip) continue;
            *pMailbox = r->mailbox;
            *pu32Flag = r->flag;
            return TRUE;
        }
    }
    return FALSE;
}

namespace
{

// One event to the head registrant of its key only. An event the head did not ask for is
// dropped, never passed on: a menu or an alarm that takes a key at KEY_DOWN thereby keeps the
// release of a press it did not see from the task below (a VIEW held into the select-view
// menu does not step the view on its release).
void prvRoute(HKEY_ID hKey, KEY_STATE state, U32 count, CURSOR_POSITION cursor)
{
    const KEY_USER* head = *s_crossKey[hKey].pListHead;
    if (state == KEY_DOWN && !s_abRoutedDown[hKey]) s_aPressOwner[hKey] = head ? head->mailbox : 0;
    s_abRoutedDown[hKey] = state == KEY_DOWN;
    if (!head)
    {
        if (state == KEY_DOWN) (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    if (state == KEY_UP && head->state != KEY_UP && head->state != KEY_CHANGE) return;
    if (state == KEY_DOWN && head->state != KEY_DOWN && head->state != KEY_CHANGE) return;
    T_KEYBOARD_vSendKeyChange(head->mailbox, head->key_ID, state, count, cursor, head->flag,
                              EXTREMELY_HIGH_PRIORITY);
}

// ---- shutdown ---------------------------------------------------------------------------

void prvShutdownSequence(SHUTDOWN_TYPE type)
{
    static const FOURCHARID s_aNoKill[] = {TDSP, TKBD, FCID("TSND"), 0};
    U_SHUTDOWN_vShutdown(s_aNoKill);
    const MBOX display = U_TASKMBOX_mboxFetch(TDSP);
    if (display != 0)
    {
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        memset(m, 0, sizeof *m);
        m->Cmd = CMD_ID_SHUTDOWN;
        // A display task that does not answer within 500 ms keeps the message; we go on.
        if (L_MBOX_SendWaitTicks(display, m, SHUTDOWN_PRIORITY, SEMA_SHUTDOWN_KEYB, 500) == 0)
            H_MEMORY_vFree(m);
    }
    if (type == RESET) U_RESET_vReset(TRUE, FALSE);
    for (int i = 0; i < 20 && H_KEYBOARD_bIsPowerPressed(); ++i)
        L_CLOCK_Sleep(250);
    H_SHUTDOWN_vShutdown();
}

void prvSetCountdown(SHUTDOWN_MESSAGE which)
{
    s_shutdown_message = which;
    log_me("[%d]%s: shutdown countdown %s", __LINE__, "T_KEYBOARD_vMain",
           which == FIRST_SHUTDOWN_MESSAGE    ? "2"
           : which == SECOND_SHUTDOWN_MESSAGE ? "1"
                                              : "0");
}

void prvHeldPower(void)
{
    const U64 t = prvNow() - power_down_timer.stamp;
    if (t < 1000) return;
    if (keypress_time == 0)
    {
        keypress_time = 1;
        prvSetCountdown(FIRST_SHUTDOWN_MESSAGE);
        (void)U_VIEW_bRegisterLayer(T_KEYBOARD_vDrawShutdownMessage, SHUTDOWN_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                    nullptr, nullptr, nullptr);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE); // shown now, also on a screen nothing else redraws
    }
    if (t >= 2000 && keypress_time == 1)
    {
        keypress_time = 2;
        prvSetCountdown(SECOND_SHUTDOWN_MESSAGE);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    if (t >= 3000 && keypress_time == 2)
    {
        prvSetCountdown(LAST_SHUTDOWN_MESSAGE);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        prvShutdownSequence(POWER_DOWN);
    }
}

void prvCheckLong(LONG_PRESS& p, SEMA sema)
{
    if (p.triggered || prvNow() - p.stamp <= LONG_PRESS_MS) return;
    p.triggered = true;
    (void)L_SEMA_Signal(sema);
}

void prvStamp(LONG_PRESS& p, KEY_STATE state)
{
    if (state == KEY_DOWN && !p.down)
    {
        p.stamp = prvNow();
        p.triggered = false;
    }
    p.down = state == KEY_DOWN;
}

void prvPoll(void)
{
    if (H_KEYBOARD_bProcessKeys())
    {
        T_DEMO_vKeyNotice();
        HKEY_ID k;
        KEY_STATE state;
        U32 count;
        CURSOR_POSITION cursor;
        while (H_KEYBOARD_bFetchKeyEvent(&k, &state, &count, &cursor))
        {
            if (k == HKEY_GOTO)
                prvStamp(goto_timer, state);
            else if (k == HKEY_MARK)
                prvStamp(mark_key_timer, state);
            else if (k == HKEY_POWER)
            {
                prvStamp(power_down_timer, state);
                if (state != KEY_DOWN && keypress_time != 0)
                {
                    keypress_time = 0;
                    (void)U_VIEW_bUnRegisterLayer(SHUTDOWN_LAYER);
                    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
                }
            }
            prvRoute(k, state, count, cursor);
        }
    }
    if (H_KEYBOARD_bIsDown(HKEY_GOTO))
        prvCheckLong(goto_timer, SEMA_KEYBOARD_LONG_GOTO);
    else if (H_KEYBOARD_bIsDown(HKEY_POWER))
        prvHeldPower();
    else if (H_KEYBOARD_bIsDown(HKEY_MARK))
        prvCheckLong(mark_key_timer, SEMA_KEYBOARD_LONG_MARK);
}

// With every key up (and no fake key toggling by itself) nothing changes until the key reader
// signals a new record: the poll timer stops then and starts again at the next key.
bool s_bPolling = false;

void prvPollOrRest(void)
{
    if (!s_bPolling)
    {
        (void)L_TIMER_Start(s_pPollTimer, POLL_MS, POLL_MS, SEMA_TIMER_KEYB);
        s_bPolling = true;
    }
    prvPoll();
    if (opt_fakekey != OPT_FAKEKEY_NONE) return;
    for (int k = 0; k < HKEY_NUM_KEYS; ++k)
        if (H_KEYBOARD_bIsDown((HKEY_ID)k)) return;
    (void)L_TIMER_Stop(s_pPollTimer);
    s_bPolling = false;
}

void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        switch (m->Cmd)
        {
        case CMD_ID_SHUTDOWN:
            H_MEMORY_vDumpMail(m); // acknowledged before the sequence, which does not return
            prvShutdownSequence(POWER_DOWN);
            continue;
        case CMD_ID_NEW_DATA:
            T_DEMO_vNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_KEY_CHANGE:
            T_DEMO_vKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_REGISTER_FOR_KEYS:
            prvRegister(reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m));
            break;
        case CMD_ID_UNREGISTER_FOR_KEYS:
            prvUnregister(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m));
            break;
        case CMD_ID_INITIATE_SHUTDOWN:
        {
            const auto* s = reinterpret_cast<MSG_INITIATE_SHUTDOWN*>(m);
            const bool bPowerOff = s->bPowerOff && !s->bReset, bReset = s->bReset && !s->bPowerOff;
            H_MEMORY_vDumpMail(m);
            if (bPowerOff) prvShutdownSequence(POWER_DOWN);
            if (bReset) prvShutdownSequence(RESET);
            continue;
        }
        case CMD_ID_RUN_SYSTEM:
            (void)U_MENU_bRegisterMainActionMenu(Restore_Defaults, Setup, MENU_RESTORE_FACTORY_DEFAULTS,
                                                 T_KEYBOARD_vRestoreFactoryDefaults, TRUE, M_BASIC);
            T_DEMO_vRunSystem();
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

void T_KEYBOARD_vDrawShutdownMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    const int lang = nCurrentLanguage();
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    char* out = s_byteShutdownMessageBuffer;
    memset(out, 0, sizeof s_byteShutdownMessageBuffer);
    const int which = s_shutdown_message.load();
    if (which == LAST_SHUTDOWN_MESSAGE)
        U_WSTRING_vw_strncpy(out, Shutting_Down[lang], 98, FALSE);
    else
    {
        char digit[2] = {which == FIRST_SHUTDOWN_MESSAGE ? '2' : '1', 0};
        const char* text = Shutdown_in_seconds[lang];
        if (wide)
        {
            char* args[1] = {digit};
            // "#" or a braced "{...}" placeholder, as the language's text has it.
            U_WSTRING_vReplaceCrossHatchWithNString(text, out, sizeof s_byteShutdownMessageBuffer, args, 1,
                                                    FALSE, TRUE);
        }
        else
        {
            // Everything from "{" to the next "}" becomes the digit.
            size_t o = 0;
            for (const char* p = text; *p && o + 1 < sizeof s_byteShutdownMessageBuffer; ++p)
            {
                if (*p == '{')
                {
                    const char* close = strchr(p, '}');
                    if (close)
                    {
                        out[o++] = digit[0];
                        p = close;
                        continue;
                    }
                }
                out[o++] = *p;
            }
        }
    }
    const FONT_DEF* f = wide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, out, f, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_KEYBOARD_vRestoreFactoryDefaults(void)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(SDBV, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateValueU32(SBAK, 10, P_NORMAL);
    T_DEMO_vBroadcastResetPos();
    (void)H_DATABASE_bUpdateValueBoolean(SRDF, TRUE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(SCDW, FALSE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(SCIW, FALSE, P_NORMAL);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_KEYBOARD_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(TKBD, M_KEYB, "Somebody else registered the Keyboard Task Maibox");
    (void)H_DATABASE_bRegisterForDataWithConditions(SMDL, M_KEYB, TRUE, FALSE, FALSE);
    H_KEYBOARD_vInit();
    (void)H_DATABASE_bUpdateEverythingBoolean(CKCK, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    s_pPollTimer = L_TIMER_Allocate();
    (void)L_TIMER_Start(s_pPollTimer, 10, POLL_MS, SEMA_TIMER_KEYB);
    s_bPolling = true;
    DD_KEYBOARD_vSetWakeSemaphore(SEMA_TIMER_KEYB);
    (void)H_DATABASE_bUpdateEverythingBoolean(CDSM, FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);

    static const SEMA s_aWaitList[] = {SEMA_MBOX_KEYB, SEMA_TIMER_KEYB, SEMA_TIMER_POS,
                                       SEMA_SERIAL_KEYBOARD_DISABLE, 0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_MBOX_KEYB)
            prvMessages();
        else if (fired == SEMA_TIMER_KEYB)
            prvPollOrRest();
        else if (fired == SEMA_TIMER_POS)
            T_DEMO_vStep();
    }
}
