// Helpers of the menu tests: the tests' own text records, key messages into the menu task's
// mailbox, the state record under its mutex, and a fixture that empties every table.
#pragma once
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "support/dev_root.h"
#include "support/key_message.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "ui/t_menu.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Text records of the tests' own items, compared by address like every menu name.
#define TEXT(name, english) const char* const name[27] = {english}
TEXT(tAlarms, "Alarms");
TEXT(tNav, "Navigation");
TEXT(tSound, "Sound Control");
TEXT(tOff, "Off");
TEXT(tAlarmsOnly, "Alarms Only");
TEXT(tOn, "On");
TEXT(tGain, "Gain");
TEXT(tA, "A");
TEXT(tB, "B");
TEXT(tC, "C");
TEXT(tD, "D");
TEXT(tSub1, "Sub 1");
TEXT(tSubName, "Sub menu");
TEXT(tInfo, "Info");
TEXT(tFloat, "Float");
TEXT(tSingle, "Single");
TEXT(tQuick, "Quick");

constexpr FOURCHARID STMD = FCID("STMD"), TFLT = FCID("TFLT"), TINT = FCID("TINT"), CUSR = FCID("CUSR"),
                     CVEW = FCID("CVEW"), CVAS = FCID("CVAS");
// Labels and values pair up by index, so the two arrays must keep the same length and order: a
// stored 0 goes with tOff, 1 with tAlarmsOnly and 2 with tOn.
const DB_TEXT_TABLE s_soundChoices[] = {tOff, tAlarmsOnly, tOn};
const U32 s_soundValues[] = {0, 1, 2};

// Returns once the menu task has handled everything sent before: command 19 changes nothing
// and is acknowledged when disposed of.
void Sync(void)
{
    auto* m = static_cast<MSG_ADD_SUB_MENU*>(H_MEMORY_pvMalloc(sizeof(MSG_ADD_SUB_MENU)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_REGISTER_SUB_MENU;
    // A return of 0 means the mailbox did not take the message, so it still belongs to this
    // function and is freed here; otherwise it must not be touched again.
    if (L_MBOX_SendWaitTicks(M_MENU, m, NORMAL_PRIORITY, SEMA_VIEW_INFO, 10000) == 0) H_MEMORY_vFree(m);
}

enum Click
{
    NONE,
    GOOD,
    BAD
};

// Sets both click semaphores pending before sending, so a click left from an earlier key cannot be
// counted. Sync then waits until the menu task has handled the key, and a semaphore that reads -5
// has been signalled since.
Click Key(U32 key, KEY_STATE state, CURSOR_POSITION cursor = (CURSOR_POSITION)0, U32 count = 0)
{
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    EXPECT_TRUE(KeyMessage_bSend(M_MENU, key, state, cursor, count));
    Sync();
    // BAD is tested first, so a key that signals both semaphores counts as BAD.
    if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5) return BAD;
    if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5) return GOOD;
    return NONE;
}

// A fresh value that any writer may replace.
void SetStored(FOURCHARID id, U32 v)
{
    H_DATABASE_vDeleteEntry(id);
    (void)H_DATABASE_bUpdateEverythingU32(id, v, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// Sends the press only; a test that needs the release sends KEY_UP through Key itself.
Click Press(U32 key)
{
    return Key(key, KEY_DOWN);
}

// One cursor step (press and release) after the quiet time that follows opening and Up/Down.
Click Cursor(CURSOR_POSITION dir)
{
    // The fixture freezes the clock, so the quiet time passes only when it is advanced by hand.
    if (dir == CURSOR_EAST || dir == CURSOR_WEST) L_CLOCK_vTestAdvance(600);
    const Click c = Key(KEY_BIT_CURSOR, KEY_DOWN, dir, 1);
    (void)Key(KEY_BIT_CURSOR, KEY_UP, dir, 0);
    // The result is that of the press; the release sets the semaphores pending again and its own
    // click is dropped.
    return c;
}

// Frees the items but leaves pFirstItem pointing at freed memory, so the caller must reset the
// list afterwards, as SetUp does by overwriting the whole record.
void FreeList(MENU_LIST& l)
{
    for (menu_item* p = l.pFirstItem; p;)
    {
        // The link is read before the item that holds it is freed.
        menu_item* n = p->pNextMenu;
        H_MEMORY_vFree(p);
        p = n;
    }
}

// The plain auto return type makes the result a copy, built while the mutex is still held.
template <class F> auto State(F fn)
{
    L_MUTEX_Guard g(RES_MENU);
    return fn(T_MENU_rState());
}

inline std::vector<std::string> Shown(void)
{
    return State(
        [](MENU_TASK_STATE& s)
        {
            std::vector<std::string> v;
            for (int i = 0; i < s.s_numActiveMenuItems; ++i)
                v.push_back(s.s_activeMenuList[i]->pMenuTitle[0]);
            return v;
        });
}

// Takes no lock itself, so for a list in the live record call it from inside State.
inline std::vector<std::string> Titles(const MENU_LIST& l)
{
    std::vector<std::string> v;
    for (const menu_item* p = l.pFirstItem; p; p = p->pNextMenu)
        v.push_back(p->pMenuTitle[0]);
    return v;
}

inline ACTIVE_MENU Active(void)
{
    return State([](MENU_TASK_STATE& s) { return s.s_activeMenu; });
}

inline S32 Highlight(void)
{
    return State([](MENU_TASK_STATE& s) { return s.s_activeMenuItemIndex; });
}

class Menu : public ::testing::Test
{
  protected:
    FrozenClock clock;
    void SetUp() override
    {
        // Handles messages left by the previous test before the tables are emptied, and does so
        // before taking the mutex, which the menu task may need to finish them.
        Sync();
        L_MUTEX_Guard g(RES_MENU);
        MENU_TASK_STATE& s = T_MENU_rState();
        for (auto& t : s.s_mainMenuTabs)
            FreeList(t.list);
        for (auto& h : s.s_hotMenus)
            FreeList(h.list);
        for (auto& m : s.s_subMenus)
            FreeList(m.list);
        for (auto& m : s.s_infoMenus)
            FreeList(m.list);
        for (auto& m : s.s_floatingMenus)
            FreeList(m.list);
        FreeList(s.s_savedHotMenuItems);
        FreeList(s.s_singleCenteredMenus.list);
        FreeList(s.s_quickMenu);
        if (s.s_pExitTimer)
        {
            (void)L_TIMER_Stop(s.s_pExitTimer);
            (void)L_TIMER_Release(s.s_pExitTimer);
        }
        // Clears the dangling list heads and the released timer's pointer in one go, so it must
        // follow the frees and precede the two settings below.
        s = MENU_TASK_STATE{};
        s.s_activeInfoMenu = -1;
        s.s_bShowMenuList = TRUE;
        (void)H_DATABASE_bUpdateEverythingU32(CUSR, M_BASIC, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(CVEW, 39, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(CVAS, SPLIT_FULL_WINDOW, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    }
    // The Setup tab with the sound-control selector on STMD = 0.
    static void SoundSetup(void)
    {
        SetStored(STMD, 0);
        ASSERT_TRUE(U_MENU_bRegisterTab(tAlarms, ALARM_TAB_PRIORITY, nullptr, M_BASIC));
        // The :: is needed because testing::Test has a member called Setup that would hide the
        // text record.
        ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
        ASSERT_TRUE(U_MENU_bRegisterMainSelectorMenu(tSound, ::Setup, MENU_TONE_MODE, STMD, 3, s_soundChoices,
                                                     s_soundValues, M_BASIC));
        // On return the registrations have been handled, so tests can send keys at once.
        Sync();
    }
};

} // namespace
