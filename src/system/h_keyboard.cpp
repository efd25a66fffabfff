// The key state layer over the key reader's slots, polled by the keyboard task on its own
// thread; the navigation task sets its cursor-key mode.
#include "system/h_keyboard.h"
#include "lsvc/l_timer.h"
#include "platform/dd_keyboard.h"
#include <atomic>

namespace
{
// The record of one logical key, indexed by HKEY_ID. Only state is atomic, so it is the one field
// another thread can read; the others rely on their calls staying on one thread.
struct H_KEY_STATE
{
    std::atomic<KEY_STATE> state{}; // 0 before the first poll; read on other threads too
    CURSOR_POSITION cursor;
    CURSOR_MODE c_mode;
    BOOLEAN changed; // an event is pending
    BOOLEAN repeat;
    BOOLEAN accelerate;
    S32 count_down;         // ms to the next repeat, 0 = none
    BOOLEAN repeat_ended;   // the press held now repeats no more
    U32 acceleration_count; // the event's repeat count
    U32 elapsed;            // ms stamp of the last repeat computation
};
} // namespace

static H_KEY_STATE s_keyState[HKEY_NUM_KEYS];
static std::atomic<U32> s_keyType{3};

// The simple keys in poll order with their driver slots.
static constexpr struct
{
    // HKEY_CURSOR has no row because H_KEYBOARD_bProcessKeys folds its four slots into one key.
    HKEY_ID hKey;
    DKEY_ID slot;
} s_aSimpleKeys[] = {
    {HKEY_POWER, DKEY_POWER}, {HKEY_MENU, DKEY_MENU},       {HKEY_VIEW, DKEY_VIEW},
    {HKEY_EXIT, DKEY_EXIT},   {HKEY_ZOOM_IN, DKEY_ZOOM_IN}, {HKEY_ZOOM_OUT, DKEY_ZOOM_OUT},
    {HKEY_MARK, DKEY_MARK},   {HKEY_INFO, DKEY_INFO},       {HKEY_GOTO, DKEY_GOTO},
};

// Direction by code up | down << 1 | left << 2 | right << 3.
static constexpr CURSOR_POSITION s_aeCursorByCode[16] = {
    CURSOR_UP,      CURSOR_NORTH,      CURSOR_SOUTH,      CURSOR_ILLEGAL,
    CURSOR_WEST,    CURSOR_NORTH_WEST, CURSOR_SOUTH_WEST, CURSOR_ILLEGAL,
    CURSOR_EAST,    CURSOR_NORTH_EAST, CURSOR_SOUTH_EAST, CURSOR_ILLEGAL,
    CURSOR_ILLEGAL, CURSOR_ILLEGAL,    CURSOR_ILLEGAL,    CURSOR_ILLEGAL};

// Starts the wait before the first repeat. For HKEY_CURSOR both count_down writes hit the same
// field, so their order matters: the second must win over the 500.
static void prvStartRepeat(HKEY_ID hKey)
{
    s_keyState[hKey].count_down = 500;
    // Written whichever key starts: another repeating key restarts the cursor's wait.
    s_keyState[HKEY_CURSOR].count_down = s_keyType.load() == 3 ? 200 : 400;
    s_keyState[hKey].acceleration_count = 1;
    // Sets the stamp the countdown is measured from; the returned time is dropped.
    s_keyState[hKey].elapsed = 0;
    (void)L_TIMER_GetElapsed(&s_keyState[hKey].elapsed);
}

// Feeds one sampled level into a key; TRUE when that raised a press, release or repeat event.
// Repeats count measured time, not polls, so a late poll does not stretch the wait.
static BOOLEAN H_KEYBOARD_bCheck(HKEY_ID hKey, BOOLEAN down)
{
    H_KEY_STATE& k = s_keyState[hKey];
    if (!down)
    {
        // The initial state 0 is not KEY_UP, so the first poll raises an event even for a released
        // key; H_KEYBOARD_vInit discards it.
        if (k.state == KEY_UP) return FALSE;
        k.state = KEY_UP;
        k.changed = TRUE;
        k.repeat_ended = FALSE;
        return TRUE;
    }
    if (k.state != KEY_DOWN)
    {
        k.state = KEY_DOWN;
        k.changed = TRUE;
        k.repeat_ended = FALSE;
        if (k.repeat) prvStartRepeat(hKey);
        return TRUE;
    }
    if (!k.repeat || k.count_down == 0 || k.repeat_ended) return FALSE;
    k.count_down -= (S32)L_TIMER_GetElapsed(&k.elapsed);
    if (k.count_down > 0) return FALSE;
    // With 10 ms left and 25 ms elapsed, count_down falls to -15, the repeat fires and the next
    // wait is 110 ms.
    k.count_down += 125; // an overshoot shortens the next wait
    k.changed = TRUE;
    if (k.accelerate) k.acceleration_count++;
    return TRUE;
}

BOOLEAN H_KEYBOARD_bProcessKeys(void)
{
    BOOLEAN slots[DKEY_NUM_KEYS];
    DD_KEYBOARD_vGetState(slots);
    BOOLEAN bAny = FALSE;
    for (const auto& sk : s_aSimpleKeys)
        if (H_KEYBOARD_bCheck(sk.hKey, slots[sk.slot])) bAny = TRUE;

    // Up with left gives 1 | 4 = 5, CURSOR_NORTH_WEST; up with down gives 3, CURSOR_ILLEGAL.
    unsigned code = (slots[DKEY_CURSOR_UP] ? 1u : 0u) | (slots[DKEY_CURSOR_DOWN] ? 2u : 0u) |
                    (slots[DKEY_CURSOR_LEFT] ? 4u : 0u) | (slots[DKEY_CURSOR_RIGHT] ? 8u : 0u);
    CURSOR_POSITION dir = s_aeCursorByCode[code];
    H_KEY_STATE& c = s_keyState[HKEY_CURSOR];
    // The four diagonal codes. A refused combination still counts as a held key below, so it is
    // pressed and repeats with CURSOR_ILLEGAL.
    if (c.c_mode == CURSOR_4 && (code == 5 || code == 6 || code == 9 || code == 10)) dir = CURSOR_ILLEGAL;
    // Stored before the key check, so a release event carries CURSOR_UP, not the last direction.
    // Turning while held leaves the countdown running.
    if (dir != c.cursor)
    {
        c.cursor = dir;
        c.changed = TRUE;
    }
    if (H_KEYBOARD_bCheck(HKEY_CURSOR, code != 0)) bAny = TRUE;
    return bAny;
}

void H_KEYBOARD_vInit(void)
{
    DD_KEYBOARD_vInit();
    for (H_KEY_STATE& k : s_keyState)
    {
        k.accelerate = FALSE;
        k.c_mode = NOT_CURSOR_KEY;
        k.cursor = CURSOR_UP;
        k.repeat = FALSE;
        k.elapsed = 0;
    }
    // Must precede the poll: otherwise a diagonal held at start would be stored as allowed, and
    // the next poll would report a change to CURSOR_ILLEGAL.
    s_keyState[HKEY_CURSOR].c_mode = CURSOR_4;
    (void)H_KEYBOARD_bProcessKeys();
    for (H_KEY_STATE& k : s_keyState)
        k.changed = FALSE;
}

// Each key has one pending flag, not a queue: a press and release between two fetches come out as
// a single KEY_UP event. Call until FALSE to drain all keys; the outputs are then left untouched.
BOOLEAN H_KEYBOARD_bFetchKeyEvent(HKEY_ID* phKey, KEY_STATE* pState, U32* pu32RepeatCount,
                                  CURSOR_POSITION* pCursor)
{
    for (int i = 0; i < HKEY_NUM_KEYS; ++i)
    {
        H_KEY_STATE& k = s_keyState[i];
        if (!k.changed) continue;
        k.changed = FALSE;
        if (phKey) *phKey = (HKEY_ID)i;
        if (pState) *pState = k.state;
        if (pu32RepeatCount) *pu32RepeatCount = k.acceleration_count;
        if (pCursor) *pCursor = k.cursor;
        return TRUE;
    }
    return FALSE;
}

// Drops the key's pending event. With bRepeat a key already held begins a fresh wait at once,
// without needing a new press.
void H_KEYBOARD_vSetupKey(HKEY_ID key, BOOLEAN bRepeat, BOOLEAN bAccelerate, CURSOR_MODE cursor_mode)
{
    if ((int)key < 0 || key >= HKEY_NUM_KEYS) return;
    H_KEY_STATE& k = s_keyState[key];
    k.repeat = bRepeat;
    k.accelerate = bAccelerate;
    k.c_mode = cursor_mode;
    k.changed = FALSE;
    k.repeat_ended = FALSE;
    if (!bRepeat)
    {
        k.elapsed = 0;
        k.count_down = 0;
        k.acceleration_count = 0;
    }
    else
        prvStartRepeat(key);
}

void H_KEYBOARD_vEndRepeat(HKEY_ID hKey)
{
    if ((int)hKey < 0 || hKey >= HKEY_NUM_KEYS) return;
    H_KEY_STATE& k = s_keyState[hKey];
    // H_KEYBOARD_bCheck clears this mark at the next release or press.
    if (k.state == KEY_DOWN) k.repeat_ended = TRUE;
}

void H_KEYBOARD_vSetCursorKeyMode(U32 hKey)
{
    // Read only when a repeat wait starts, so a countdown already running keeps its length.
    s_keyType.store(hKey);
}

BOOLEAN H_KEYBOARD_bIsDown(HKEY_ID hKey)
{
    if ((int)hKey < 0 || hKey >= HKEY_NUM_KEYS) return FALSE;
    return s_keyState[hKey].state == KEY_DOWN;
}

BOOLEAN H_KEYBOARD_bIsPowerPressed(void)
{
    return DD_KEYBOARD_bPowerSlot();
}
