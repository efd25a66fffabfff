// The countdown timer on the clock seam: its set-up dialog driven by key events to the alarm
// task, the menu actions run as the menu task runs them, and the once-a-second check called
// as the info task calls it.
#include "alarm_env.h"
#include "graphics/g_buffers.h"
#include "info/t_alarm.h"
#include "info/t_alarm_priv.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "support/dev_root.h"
#include "support/menu_capture.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "graphics/texts.h"
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
S32 Itaw(void)
{
    // Stays -1 when the fetch delivers nothing, a value no test expects.
    S32 v = -1;
    (void)H_DATABASE_bFetchS32(FCID("ITAW"), &v, nullptr, nullptr);
    return v;
}

U32 Staw(void)
{
    // Stays at the largest U32 when the fetch delivers nothing, so a missing entry cannot pass for
    // a duration of 0.
    U32 v = 0xFFFFFFFF;
    (void)H_DATABASE_bFetchU32(FCID("STAW"), &v, nullptr, nullptr);
    return v;
}

// The caption the last menu request registered in slot 524 of the Alarms tab ("" when the
// requests since the last call registered none there).
std::string TimerEntry(void)
{
    std::string entry;
    // Taking empties the capture, so some tests call this only to drop old requests. A later match
    // overwrites an earlier one.
    for (const MenuRequest& r : MenuCapture_Take())
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.item.descriptor.menuPriority == MENU_ALARM_TIMER_START)
            entry = MenuCapture_Text(r.name);
    return entry;
}

// Looks for one event and ignores order and repeats: a layer put up and then withdrawn answers
// true for both values of bOn.
bool Has(const std::vector<std::pair<LAYER_ID, bool>>& v, LAYER_ID layer, bool bOn)
{
    for (const auto& e : v)
        if (e.first == layer && e.second == bOn) return true;
    return false;
}

// Sets the duration in the set-up dialog and saves it (Save row, east).
void SetDuration(U32 h, U32 m, U32 s)
{
    T_ALARM_vInitTimer();
    const U32 values[3] = {h, m, s};
    for (U32 row = 0; row < 3; ++row)
    {
        // The dialog may open with any duration. Values stop at 0, so 60 steps west are enough for
        // minutes and seconds up to 59 and hours up to 23.
        for (int i = 0; i < 60; ++i)
            AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_WEST);
        // No release is sent between presses: a held pad steps only when the dialog is redrawn,
        // and nothing draws here.
        for (U32 i = 0; i < values[row]; ++i)
            AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
        AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    }
    // The loop's three steps south led from the hours to the row below the seconds; this fourth
    // one reaches Save.
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    (void)AlarmEnv_Click();
}

// Starts and ends each test with no timer running and no mail, menu request or click pending.
class Timer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AlarmEnv_Reset();
        T_ALARM_vClearTimer();
        // Stopping the timer can itself send mail and menu requests, so a second reset drops those
        // too.
        AlarmEnv_Reset();
    }
    void TearDown() override
    {
        T_ALARM_vClearTimer();
        AlarmEnv_Reset();
    }
    // As a member it is in place before SetUp and until after TearDown. The tests count on time
    // moving only through L_CLOCK_vTestAdvance.
    FrozenClock m_clock;
};

TEST_F(Timer, FiveSecondsCountDownThenTheAlarmClearsItselfOnTheThirtyFirstTick)
{
    SetDuration(0, 0, 5);
    EXPECT_EQ(Staw(), 5u);
    EXPECT_TRUE(Has(AlarmEnv_Take().layers, ALARM_TIMER_LAYER, false)) << "Save closes the dialog";
    T_ALARM_vStartTimer();
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_EQ(TimerEntry(), "Stop Timer");
    for (S32 left = 5; left >= 0; --left)
    {
        T_ALARM_vCheckTimer();
        EXPECT_EQ(Itaw(), left);
        // The checks fall at 0, 1000 ... 5000 ms and read 5, 4 ... 0. The last step adds just 1
        // ms, since the run is not over at exactly 5000.
        L_CLOCK_vTestAdvance(left > 0 ? 1000 : 1);
    }
    T_ALARM_vCheckTimer(); // one millisecond past the end
    // The check hands the alarm to the alarm task, so its output is complete only after a sync.
    AlarmEnv_Sync();
    AlarmOutput out = AlarmEnv_Take();
    EXPECT_TRUE(Has(out.layers, ALARM_TIMER_WARNING_LAYER, true));
    EXPECT_TRUE(Has(out.layers, ALARM_LAYER, true)) << "TIMER_ALARM is in the alarm list";
    EXPECT_EQ(out.tones, std::vector<TONE_SEQUENCE>{TONE_ALARM_ALERT});
    EXPECT_TRUE(T_ALARM_bTimerAwaitsConfirmation());
    // The confirmation has to survive 30 checks one second apart; the check after this loop is the
    // 31st.
    for (int tick = 1; tick <= 30; ++tick)
    {
        L_CLOCK_vTestAdvance(1000);
        T_ALARM_vCheckTimer();
        ASSERT_TRUE(T_ALARM_bTimerAwaitsConfirmation()) << "tick " << tick;
    }
    L_CLOCK_vTestAdvance(1000);
    T_ALARM_vCheckTimer();
    EXPECT_FALSE(T_ALARM_bTimerAwaitsConfirmation()) << "the 31st tick clears it";
    // Clearing by key gives a good click, so silence here shows that the timeout did it.
    EXPECT_EQ(AlarmEnv_Click(), 0) << "without a click";
    EXPECT_EQ(TimerEntry(), "Start Timer");
    AlarmEnv_Sync();
    out = AlarmEnv_Take();
    EXPECT_TRUE(Has(out.layers, ALARM_TIMER_WARNING_LAYER, false));
    EXPECT_TRUE(Has(out.layers, ALARM_LAYER, false)) << "TIMER_ALARM withdrawn";
    EXPECT_EQ(Itaw(), 5) << "the duration is shown again";
}

TEST_F(Timer, RepeatRunsTheDurationAgainAndClearStopsIt)
{
    SetDuration(0, 0, 3);
    T_ALARM_vStartTimer();
    // A single step past the 3000 ms is enough; the checks in between are not needed for the run
    // to end.
    L_CLOCK_vTestAdvance(3001);
    T_ALARM_vCheckTimer();
    AlarmEnv_Sync();
    (void)AlarmEnv_Take();
    (void)AlarmEnv_Click();
    (void)TimerEntry();
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 0) << "Exit is ignored while the confirmation waits";
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_NORTH);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST); // Repeat
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_FALSE(T_ALARM_bTimerAwaitsConfirmation());
    EXPECT_EQ(TimerEntry(), "Stop Timer");
    AlarmEnv_Sync();
    EXPECT_TRUE(Has(AlarmEnv_Take().layers, ALARM_LAYER, false)) << "the alarm and its tone go";
    // The new run counts from the moment of Repeat, and the clock has not moved since, so the full
    // 3 seconds are left.
    T_ALARM_vCheckTimer();
    EXPECT_EQ(Itaw(), 3);
    L_CLOCK_vTestAdvance(3001);
    T_ALARM_vCheckTimer();
    AlarmEnv_Sync();
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_WEST); // Clear
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_FALSE(T_ALARM_bTimerAwaitsConfirmation());
    EXPECT_EQ(TimerEntry(), "Start Timer");
}

TEST_F(Timer, TheDialogStopsAtItsLimitsAndAsksBeforeDroppingAChange)
{
    SetDuration(0, 0, 0);
    T_ALARM_vStartTimer();
    EXPECT_EQ(AlarmEnv_Click(), 'b') << "a duration of 0 does not start";
    T_ALARM_vInitTimer();
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_WEST);
    EXPECT_EQ(AlarmEnv_Click(), 'b') << "hours at 0";
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_NORTH);
    EXPECT_EQ(AlarmEnv_Click(), 'b') << "the first row";
    // From 0, these 22 steps reach 22; the next one is the last accepted, giving 23, and the one
    // after it is refused.
    for (int i = 0; i < 22; ++i)
        AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(AlarmEnv_Click(), 'g') << "hours 23";
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(AlarmEnv_Click(), 'b') << "hours stop at 23";
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    // 59 steps take the minutes from 0 to 59, so the 60th is the one refused.
    for (int i = 0; i < 59; ++i)
        AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    (void)AlarmEnv_Click();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(AlarmEnv_Click(), 'b') << "minutes stop at 59";
    AlarmEnv_Key(KEY_BIT_MARK);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    (void)AlarmEnv_Take();
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_TRUE(AlarmEnv_Take().layers.empty()) << "Save Changes? shows over the open dialog";
    // While the question is open a second Exit is refused, so it cannot stand for either answer.
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_WEST); // No
    EXPECT_EQ(AlarmEnv_Click(), 'g');
    EXPECT_TRUE(Has(AlarmEnv_Take().layers, ALARM_TIMER_LAYER, false));
    // The edited value was 23 hours 59 minutes; a refused start shows that none of it was kept.
    T_ALARM_vStartTimer();
    EXPECT_EQ(AlarmEnv_Click(), 'b') << "No restored the duration 0";

    // Unchanged, Exit closes at once; Yes saves.
    T_ALARM_vInitTimer();
    AlarmEnv_Key(KEY_BIT_EXIT);
    EXPECT_TRUE(Has(AlarmEnv_Take().layers, ALARM_TIMER_LAYER, false));
    T_ALARM_vInitTimer();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    AlarmEnv_Key(KEY_BIT_EXIT);
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST); // Yes
    // One step east on the hours row is 3600 seconds. With no timer running, ITAW shows the same
    // duration.
    EXPECT_EQ(Staw(), 3600u);
    EXPECT_EQ(Itaw(), 3600);
}

// A run that spans the wrap of the 32-bit millisecond clock.
TEST_F(Timer, ARunAcrossTheClockWrapEndsAfterItsDuration)
{
    SetDuration(0, 0, 10);
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // Signed 64-bit, because the clock may have to go either way to reach 0xFFFFF000, which is
    // 4096 ms before the wrap.
    const S64 shift = (S64)0xFFFFF000u - (S64)now;
    L_CLOCK_vTestAdvance(shift);
    ASSERT_EQ(H_TICK_u32ReadFreeRunningTimerInMilliSeconds(), 0xFFFFF000u);
    T_ALARM_vStartTimer();
    T_ALARM_vCheckTimer();
    EXPECT_EQ(Itaw(), 10);
    L_CLOCK_vTestAdvance(0x1000); // the clock reads 0
    T_ALARM_vCheckTimer();
    // 10000 - 4096 = 5904 ms remain, and the display drops the part second. The end time has
    // itself wrapped to 5904, so comparing it plainly with the start reading would end the run at
    // once.
    EXPECT_EQ(Itaw(), 5) << "5904 ms left";
    L_CLOCK_vTestAdvance(5904);
    T_ALARM_vCheckTimer();
    EXPECT_FALSE(T_ALARM_bTimerAwaitsConfirmation()) << "it ends at 5904, not before";
    EXPECT_EQ(Itaw(), 0);
    L_CLOCK_vTestAdvance(1);
    T_ALARM_vCheckTimer();
    EXPECT_TRUE(T_ALARM_bTimerAwaitsConfirmation());
    // Takes back every step, the last two being 5904 + 1 = 5905, so that later tests do not start
    // beside the wrap.
    L_CLOCK_vTestAdvance(-(shift + 0x1000 + 5905));
}

// Stop Timer and the factory reset leave alone the keys that a shown alarm holds.
TEST_F(Timer, StoppingKeepsTheKeysOfAShownAlarm)
{
    // A full minute on a standing clock, so the timer cannot end and raise its own alarm during
    // the test.
    SetDuration(0, 1, 0);
    T_ALARM_vStartTimer();
    ALARM_SET_MESSAGE m{};
    m.Priority = AIS_CPA_ALARM;
    m.pMessageString = "AIS Alarm";
    AlarmEnv_Raise(m);
    (void)AlarmEnv_Take();
    T_ALARM_vClearTimer();
    // Allocated rather than local, because this send does not wait and the mail must outlive the
    // call.
    auto* reset = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *reset = GENERIC_MESSAGE{};
    reset->Cmd = CMD_ID_RESET_POS;
    ASSERT_EQ(L_MBOX_Send(M_ALARM, reset, NORMAL_PRIORITY, 0), 0);
    AlarmEnv_Sync();
    // Registering keys again is allowed; a single release would take them from the alarm still on
    // show.
    for (const auto& k : AlarmEnv_Take().keys)
        EXPECT_TRUE(k.second) << "keys " << k.first << " released";
    // The duration was 60, so 0 also proves that the reset message was handled.
    EXPECT_EQ(Staw(), 0u);
}

TEST_F(Timer, AStoredDurationOutsideADayIsNotTaken)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STAW"), 100000, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    // A day has 86400 seconds, so 100000 is out of range. The refused start below shows the timer
    // is left with a duration of 0.
    T_ALARM_vLoadTimer();
    T_ALARM_vStartTimer();
    EXPECT_EQ(AlarmEnv_Click(), 'b');
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STAW"), 3725, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    T_ALARM_vLoadTimer();
    T_ALARM_vClearTimer();
    // 3725 is 1 h 2 min 5 s, inside a day; stopping the timer publishes the loaded duration.
    EXPECT_EQ(Itaw(), 3725);
}

// The menu task, the info task, the view task and the alarm task at once.
TEST_F(Timer, FourThreadsShareTheTimerState)
{
    SetDuration(0, 0, 2);
    std::atomic<bool> stop{false};
    BITMAP* b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    // Starts and stops with no pause between, so the other threads meet the state in the middle of
    // a change.
    std::thread menu(
        [&]
        {
            while (!stop)
            {
                T_ALARM_vStartTimer();
                T_ALARM_vClearTimer();
                TestSleepMs(1);
            }
        });
    std::thread info(
        [&]
        {
            while (!stop)
            {
                // This thread alone moves the clock, by less than the 2 second duration at a time,
                // so checks can land inside a run as well as past its end.
                L_CLOCK_vTestAdvance(700);
                T_ALARM_vCheckTimer();
                TestSleepMs(1);
            }
        });
    std::thread view(
        [&]
        {
            WINDOW_SPECIFICATION ws{};
            while (!stop)
            {
                T_ALARM_vDrawTimer(b, &ws);
                T_ALARM_vDrawTimerWarning(b, &ws);
            }
        });
    // The stand-ins are emptied as the messages come, as their tasks would.
    for (int i = 0; i < 400; ++i)
    {
        // The alarm task is the fourth party: each key is handled there before the call returns,
        // 400 times over.
        AlarmEnv_Key(KEY_BIT_CURSOR, i % 2 ? CURSOR_EAST : CURSOR_WEST);
        (void)AlarmEnv_Take();
        (void)MenuCapture_Take();
    }
    stop = true;
    // All three threads use locals of this test by reference, and destroying an unjoined
    // std::thread ends the program, so they are joined before anything else.
    menu.join();
    info.join();
    view.join();
    // Whatever state the threads stopped in, this brings it to a known one: nothing to confirm,
    // and the saved 2 seconds on display.
    T_ALARM_vClearTimer();
    AlarmEnv_Sync();
    EXPECT_FALSE(T_ALARM_bTimerAwaitsConfirmation());
    EXPECT_EQ(Itaw(), 2);
}
} // namespace
