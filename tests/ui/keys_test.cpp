// Key routing and the keyboard task's poll, driven through the key FIFO of the host root:
// rank order, cursor folding, long presses, the held-Power countdown.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/key_fifo.h"
#include "support/ui_env.h"
#include "lsvc/l_mbox.h"
#include "lsvc/h_memory.h"
#include "system/h_database.h"
#include "ui/t_display.h"
#include "ui/t_keyboard.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include <gtest/gtest.h>

extern DevRoot* g_pRoot;

namespace
{
class Keys : public ::testing::Test
{
  protected:
    static KeyFifo* s_pKeys;
    static void SetUpTestSuite() { s_pKeys = new KeyFifo(g_pRoot->Dir()); }
    static void TearDownTestSuite()
    {
        delete s_pKeys;
        s_pKeys = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pKeys->ok());
        (void)UiEnv_vTakeKeys(M_NAV);
        (void)UiEnv_vTakeKeys(M_CHART);
    }
    void TearDown() override
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0x3FF);
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0x3FF);
        (void)U_KEYBOARD_bUnregisterKeys(M_CHART, 0x3FF);
        UiEnv_vSyncKeyboard();
    }
    // Takes box's key events until a release comes (a few seconds at most).
    static bool ReleaseReaches(MBOX box)
    {
        return WaitFor(
            [box]
            {
                for (const MSG_KEY_CHANGE& e : UiEnv_vTakeKeys(box))
                    if (e.state == KEY_UP) return true;
                return false;
            });
    }
    // Press and release, each held until the keyboard task's poll has seen it.
    static void Tap(DKEY_ID key, HKEY_ID hKey)
    {
        ASSERT_TRUE(s_pKeys->press(key));
        ASSERT_TRUE(WaitFor([hKey] { return H_KEYBOARD_bIsDown(hKey) != FALSE; }));
        ASSERT_TRUE(s_pKeys->release(key));
        ASSERT_TRUE(WaitFor([hKey] { return H_KEYBOARD_bIsDown(hKey) == FALSE; }));
    }
};
KeyFifo* Keys::s_pKeys = nullptr;

TEST_F(Keys, KeyGoesToTheHigherRankAndBackToTheLowerWhenItLeaves)
{
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_CHART, KEY_BIT_ZOOM_IN, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_VIEW));
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_ZOOM_IN, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_MENU));
    UiEnv_vSyncKeyboard();
    Tap(DKEY_ZOOM_IN, HKEY_ZOOM_IN);
    std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_NAV, 2);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].key, (U32)KEY_BIT_ZOOM_IN);
    EXPECT_EQ(k[0].state, KEY_DOWN);
    EXPECT_EQ(k[1].state, KEY_UP);

    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_ZOOM_IN));
    UiEnv_vSyncKeyboard();
    Tap(DKEY_ZOOM_IN, HKEY_ZOOM_IN);
    EXPECT_EQ(UiEnv_vWaitKeys(M_CHART, 2).size(), 2u);
    EXPECT_TRUE(UiEnv_vTakeKeys(M_NAV).empty());
}

// Equal ranks: the later registrant gets the key; once it leaves, the earlier one gets it
// back with its own repeat.
TEST_F(Keys, EqualRanksServeTheLaterAndGiveTheKeyBackWithItsOwnRepeat)
{
    FrozenClock frozen;
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_CHART, KEY_BIT_GOTO, KEY_CHANGE, TRUE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_MENU));
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_GOTO, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_MENU));
    UiEnv_vSyncKeyboard();
    // Held past the first repeat's time: the press and the release, no repeat.
    ASSERT_TRUE(s_pKeys->press(DKEY_GOTO));
    ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
    L_CLOCK_vTestAdvance(600);
    L_CLOCK_Sleep(200);
    ASSERT_TRUE(s_pKeys->release(DKEY_GOTO));
    std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_NAV, 1);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].state, KEY_UP) << "no repeat for the later registrant";
    EXPECT_TRUE(UiEnv_vTakeKeys(M_CHART).empty());

    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_GOTO));
    UiEnv_vSyncKeyboard();
    ASSERT_TRUE(s_pKeys->press(DKEY_GOTO));
    ASSERT_EQ(UiEnv_vWaitKeys(M_CHART, 1).size(), 1u);
    L_CLOCK_vTestAdvance(600);
    k = UiEnv_vWaitKeys(M_CHART, 1);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].state, KEY_DOWN) << "the earlier registrant's repeat";
    ASSERT_TRUE(s_pKeys->release(DKEY_GOTO));
    ASSERT_TRUE(ReleaseReaches(M_CHART));
    EXPECT_TRUE(UiEnv_vTakeKeys(M_NAV).empty());
}

TEST_F(Keys, PressOnlyRegistrantKeepsTheReleaseFromTheOneBelowAndTwiceRegisteredStaysHeld)
{
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_CHART, KEY_BIT_MARK, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_BASIC));
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_POP_UP));
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_POP_UP));
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_MARK));
    UiEnv_vSyncKeyboard();
    Tap(DKEY_MARK, HKEY_MARK);
    Tap(DKEY_MARK, HKEY_MARK);
    std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_NAV, 2);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].state, KEY_DOWN);
    EXPECT_EQ(k[1].state, KEY_DOWN);
    UiEnv_vSyncKeyboard();
    EXPECT_TRUE(UiEnv_vTakeKeys(M_CHART).empty());
}

// Every event goes to the head of its key's list as it stands at the event: when an alarm
// takes every key (press only) while Mark is held, the release reaches neither the task that
// had the press nor the alarm; once the alarm has gone, the release of a press it took goes to
// the task below.
TEST_F(Keys, AReleaseGoesToTheHeadAtItsTimeWhoeverHadThePress)
{
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_CHART, KEY_BIT_MARK, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_EXCLUSIVE));
    UiEnv_vSyncKeyboard();
    ASSERT_TRUE(s_pKeys->press(DKEY_MARK));
    ASSERT_TRUE(WaitFor([] { return H_KEYBOARD_bIsDown(HKEY_MARK) != FALSE; }));
    ASSERT_EQ(UiEnv_vWaitKeys(M_CHART, 1).size(), 1u);
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, 0x3FE, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM));
    UiEnv_vSyncKeyboard();
    ASSERT_TRUE(s_pKeys->release(DKEY_MARK));
    ASSERT_TRUE(WaitFor([] { return H_KEYBOARD_bIsDown(HKEY_MARK) == FALSE; }));
    UiEnv_vSyncKeyboard();
    EXPECT_TRUE(UiEnv_vTakeKeys(M_CHART).empty()) << "the release went past the head";
    EXPECT_TRUE(UiEnv_vTakeKeys(M_NAV).empty());

    // The alarm takes the next press and goes before the release.
    ASSERT_TRUE(s_pKeys->press(DKEY_MARK));
    ASSERT_TRUE(WaitFor([] { return H_KEYBOARD_bIsDown(HKEY_MARK) != FALSE; }));
    ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(M_NAV, 0x3FE));
    UiEnv_vSyncKeyboard();
    ASSERT_TRUE(s_pKeys->release(DKEY_MARK));
    std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_CHART, 1);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].state, KEY_UP);
    EXPECT_TRUE(UiEnv_vTakeKeys(M_NAV).empty());
}

// A task that takes a key while it is held never saw that press: it gets no repeat of it, only
// its release, and its own next press repeats. The task that got the press keeps its repeats
// through a registration made and taken back above it meanwhile.
TEST_F(Keys, AHeldKeyRepeatsOnlyForTheTaskThatGotItsPress)
{
    FrozenClock frozen;
    auto hold = [](MBOX to, S64 ms)
    {
        L_CLOCK_vTestAdvance(ms);
        L_CLOCK_Sleep(200);
        UiEnv_vSyncKeyboard();
        return UiEnv_vTakeKeys(to);
    };
    // As the start-up menu gives the cursor to the quick set-up while Right is held.
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_CHART, KEY_BIT_CURSOR, KEY_DOWN, FALSE, FALSE, CURSOR_4,
                                         REGISTER_STARTUP));
    UiEnv_vSyncKeyboard();
    ASSERT_TRUE(s_pKeys->press(DKEY_CURSOR_RIGHT));
    ASSERT_EQ(UiEnv_vWaitKeys(M_CHART, 1).size(), 1u);
    ASSERT_TRUE(
        U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU));
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(M_CHART, KEY_BIT_CURSOR));
    UiEnv_vSyncKeyboard();
    EXPECT_TRUE(hold(M_NAV, 600).empty()) << "a repeat of a press the task never saw";
    ASSERT_TRUE(s_pKeys->release(DKEY_CURSOR_RIGHT));
    std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_NAV, 1);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].state, KEY_UP);

    // Its own press repeats, also after another task took the key above it and gave it back.
    ASSERT_TRUE(s_pKeys->press(DKEY_CURSOR_RIGHT));
    ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_CHART, KEY_BIT_CURSOR, KEY_DOWN, FALSE, FALSE, CURSOR_4,
                                         REGISTER_STARTUP));
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(M_CHART, KEY_BIT_CURSOR));
    UiEnv_vSyncKeyboard();
    k = hold(M_NAV, 600);
    ASSERT_FALSE(k.empty()) << "no repeat for the task that got the press";
    EXPECT_EQ(k[0].state, KEY_DOWN);
    EXPECT_EQ(k[0].cursor, CURSOR_EAST);
    ASSERT_TRUE(s_pKeys->release(DKEY_CURSOR_RIGHT));
    ASSERT_TRUE(ReleaseReaches(M_NAV));
    EXPECT_TRUE(UiEnv_vTakeKeys(M_CHART).empty());
}

TEST_F(Keys, CursorKeysFoldIntoOneKeyWithADirection)
{
    // 0x11: Power is not alone, so only the cursor record is made.
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR | KEY_BIT_POWER, KEY_CHANGE, FALSE, FALSE,
                                         CURSOR_4, REGISTER_DIAGNOSTIC));
    UiEnv_vSyncKeyboard();
    const struct
    {
        DKEY_ID key;
        CURSOR_POSITION dir;
    } cases[] = {{DKEY_CURSOR_UP, CURSOR_NORTH},
                 {DKEY_CURSOR_DOWN, CURSOR_SOUTH},
                 {DKEY_CURSOR_LEFT, CURSOR_WEST},
                 {DKEY_CURSOR_RIGHT, CURSOR_EAST}};
    for (const auto& c : cases)
    {
        Tap(c.key, HKEY_CURSOR);
        std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_NAV, 2);
        ASSERT_EQ(k.size(), 2u) << c.dir;
        EXPECT_EQ(k[0].key, (U32)KEY_BIT_CURSOR);
        EXPECT_EQ(k[0].state, KEY_DOWN);
        EXPECT_EQ(k[0].cursor, c.dir);
        EXPECT_EQ(k[1].state, KEY_UP);
    }
    Tap(DKEY_POWER, HKEY_POWER); // Power stays with the display task
    UiEnv_vSyncKeyboard();
    EXPECT_TRUE(UiEnv_vTakeKeys(M_NAV).empty());
}

TEST_F(Keys, LongGoToFiresOnceForARepeatingKeyWithoutAcceleration)
{
    FrozenClock frozen;
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_GOTO, KEY_CHANGE, TRUE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_DIALOG_BOX));
    UiEnv_vSyncKeyboard();
    (void)L_SEMA_SetPending(SEMA_KEYBOARD_LONG_GOTO);
    ASSERT_TRUE(s_pKeys->press(DKEY_GOTO));
    ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
    // Repeats come with count 1 each: they must not restart the press.
    L_CLOCK_vTestAdvance(600);
    ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
    L_CLOCK_vTestAdvance(1000);
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 5000), 0);
    L_CLOCK_vTestAdvance(2000);
    ASSERT_TRUE(UiEnv_vWaitKeys(M_NAV, 1).size() >= 1u); // the repeats still reach the registrant
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 200), -1) << "once per press";
    ASSERT_TRUE(s_pKeys->release(DKEY_GOTO));
    ASSERT_TRUE(ReleaseReaches(M_NAV));
}

// The long Go To press needs more than 1499 ms; a press signals it once.
TEST_F(Keys, LongGoToNeedsMoreThan1499Milliseconds)
{
    FrozenClock frozen;
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_GOTO, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_DIALOG_BOX));
    UiEnv_vSyncKeyboard();
    const struct
    {
        S64 heldMs;
        bool fires;
    } cases[] = {{1400, false}, {1525, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.heldMs);
        (void)L_SEMA_SetPending(SEMA_KEYBOARD_LONG_GOTO);
        ASSERT_TRUE(s_pKeys->press(DKEY_GOTO));
        ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
        L_CLOCK_vTestAdvance(c.heldMs);
        if (c.fires)
        {
            EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 5000), 0);
        }
        EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYBOARD_LONG_GOTO, 300), -1);
        ASSERT_TRUE(s_pKeys->release(DKEY_GOTO));
        ASSERT_EQ(UiEnv_vWaitKeys(M_NAV, 1).size(), 1u);
    }
}

TEST_F(Keys, PowerHeldAMomentShowsTheCountdownAndReleaseRemovesIt)
{
    FrozenClock frozen;
    ASSERT_TRUE(s_pKeys->press(DKEY_POWER));
    ASSERT_TRUE(WaitFor([] { return H_KEYBOARD_bIsDown(HKEY_POWER) != FALSE; }));
    L_CLOCK_vTestAdvance(1200);
    ASSERT_TRUE(WaitFor([] { return T_VIEW_bIsLayerActive(SHUTDOWN_LAYER) != FALSE; }));
    ASSERT_TRUE(s_pKeys->release(DKEY_POWER));
    ASSERT_TRUE(WaitFor([] { return T_VIEW_bIsLayerActive(SHUTDOWN_LAYER) == FALSE; }));
}
TEST_F(Keys, StandbySwallowsEveryKeyButPowerWhichEndsIt)
{
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_ZOOM_IN, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                         REGISTER_MENU));
    T_DISPLAY_vStandbyMode(TRUE);
    UiEnv_vSyncKeyboard();
    BOOLEAN standby = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("CSBM"), &standby, nullptr, nullptr));
    EXPECT_TRUE(standby);
    EXPECT_EQ(g_pRoot->Read("sys/class/pwm/ehrpwm.2:0/run").substr(0, 1), "0");
    Tap(DKEY_ZOOM_IN, HKEY_ZOOM_IN);
    Tap(DKEY_POWER, HKEY_POWER);
    ASSERT_TRUE(WaitFor(
        [&] { return H_DATABASE_bFetchBoolean(FCID("CSBM"), &standby, nullptr, nullptr) && !standby; }));
    EXPECT_EQ(g_pRoot->Read("sys/class/pwm/ehrpwm.2:0/run").substr(0, 1), "1");
    UiEnv_vSyncKeyboard();
    EXPECT_TRUE(UiEnv_vTakeKeys(M_NAV).empty()) << "the zoom key went to the display task";
    Tap(DKEY_ZOOM_IN, HKEY_ZOOM_IN);
    EXPECT_EQ(UiEnv_vWaitKeys(M_NAV, 2).size(), 2u);
}

TEST_F(Keys, RestoreDefaultsWritesTheItemsAndResetsEveryOtherTask)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SBAK"), 4, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TTST"), M_CHART, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    T_KEYBOARD_vRestoreFactoryDefaults();
    U32 v = 0;
    BOOLEAN b = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SBAK"), &v, nullptr, nullptr));
    EXPECT_EQ(v, 10u);
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SDBV"), &b, nullptr, nullptr) && b);
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SRDF"), &b, nullptr, nullptr) && b);
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SCDW"), &b, nullptr, nullptr) && !b);
    int resets = 0;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART))
    {
        resets += m->Cmd == CMD_ID_RESET_POS;
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_EQ(resets, 1);
    H_DATABASE_vDeleteEntry(FCID("TTST"));
}
} // namespace
